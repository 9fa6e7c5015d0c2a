/*
 * Gives scripts access to the mission variables in Sexp_variables through handles that hold a slot
 * index and the variable's name. Each entry reads its arguments, checks the handle with isValid
 * and only then touches the slot, so a handle left over from a deleted variable cannot change what
 * now lies there. The property functions serve both reading and assignment: ade_setting tells the
 * two apart, and the result is taken from the slot after a change. The registrars at the end tie
 * the functions to the names scripts use.
 */
#include "scripting/api/objs/sexpvar.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"

#include "network/multi.h"
#include "osapi/dialogs.h"
#include "sexp/sexp_variables.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// An index outside the table is still kept in idx while the name stays empty; isValid refuses such
// a handle later, so the constructor needs no error path.
sexpvar_h::sexpvar_h(int index) : idx(index)
{
    // The cast turns a negative index into a very large number, so one comparison covers both
    // ends: -1 becomes 4294967295 with a 32-bit int.
    if (static_cast<unsigned int>(index) < static_cast<unsigned int>(MAX_SEXP_VARIABLES)) {
        // At most NAME_LENGTH - 1 characters are copied into an array that starts as zeros, so the
        // last byte stays the terminator even for a name that fills the field.
        std::strncpy(variable_name, Sexp_variables[index].variable_name, NAME_LENGTH - 1);
    }
}

bool sexpvar_h::isValid() const
{
    // A negative index fails the unsigned test.
    if (static_cast<unsigned int>(idx) >= static_cast<unsigned int>(MAX_SEXP_VARIABLES)) {
        return false;
    }
    // The range test above must come first, since this line indexes the table.
    const sexp_variable& var = Sexp_variables[idx];
    // Both parts matter. A handle made for "score" in slot 5 goes invalid when slot 5 holds
    // "lives", and becomes valid again if a variable named "score" is set in that slot.
    return (var.type & SEXP_VARIABLE_SET) != 0 && std::strcmp(var.variable_name, variable_name) == 0;
}

const ade_obj<sexpvar_h>& l_SEXPVariable()
{
    // Built on the first call, so the registrars below can use it during static initialisation
    // whatever the order of the source files.
    static const ade_obj<sexpvar_h> type("sexpvariable", "SEXP Variable handle");
    return type;
}

namespace {

// The enumeration values of the persistence and type constants.
constexpr int LE_SEXPVAR_CAMPAIGN_PERSISTENT = 22;
constexpr int LE_SEXPVAR_NOT_PERSISTENT = 23;
constexpr int LE_SEXPVAR_PLAYER_PERSISTENT = 24;
constexpr int LE_SEXPVAR_TYPE_NUMBER = 25;
constexpr int LE_SEXPVAR_TYPE_STRING = 26;

// Scripts get these constants as enumeration handles, not plain numbers; the callers pass -1 where
// there is no constant to give.
int push_enum(lua_State* L, int value)
{
    return ade_args_push(L, "o", l_Enum().wrap_value(enum_h(value)));
}

// Persistence is held in two bits of the variable's type word. An assignment sets one and clears
// the other, or clears both, so at most one is left set.
int sexpvar_persistence(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    enum_h value;
    if (!ade_args_read(L, "o|o", l_SEXPVariable().pointer_target(&handle), l_Enum().value_target(&value)) ||
        handle == nullptr || !handle->isValid()) {
        return push_enum(L, -1);
    }
    sexp_variable& var = Sexp_variables[handle->idx];
    if (ade_setting(L)) {
        switch (value.index) {
        case LE_SEXPVAR_PLAYER_PERSISTENT:
            var.type |= SEXP_VARIABLE_PLAYER_PERSISTENT;
            // Without this a variable that was campaign persistent would carry both bits.
            var.type &= ~SEXP_VARIABLE_CAMPAIGN_PERSISTENT;
            break;
        case LE_SEXPVAR_CAMPAIGN_PERSISTENT:
            var.type |= SEXP_VARIABLE_CAMPAIGN_PERSISTENT;
            var.type &= ~SEXP_VARIABLE_PLAYER_PERSISTENT;
            break;
        case LE_SEXPVAR_NOT_PERSISTENT:
            var.type &= ~(SEXP_VARIABLE_PLAYER_PERSISTENT | SEXP_VARIABLE_CAMPAIGN_PERSISTENT);
            break;
        // Another enumeration value leaves the bits alone, and the present persistence is given
        // back.
        default:
            break;
        }
    }
    // The player bit is tested first, so it decides if both bits happen to be set.
    if ((var.type & SEXP_VARIABLE_PLAYER_PERSISTENT) != 0) {
        return push_enum(L, LE_SEXPVAR_PLAYER_PERSISTENT);
    }
    if ((var.type & SEXP_VARIABLE_CAMPAIGN_PERSISTENT) != 0) {
        return push_enum(L, LE_SEXPVAR_CAMPAIGN_PERSISTENT);
    }
    return push_enum(L, LE_SEXPVAR_NOT_PERSISTENT);
}

// Works like sexpvar_persistence, on the number and string bits of the same type word; the
// persistence bits are not touched.
int sexpvar_type(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    enum_h value;
    if (!ade_args_read(L, "o|o", l_SEXPVariable().pointer_target(&handle), l_Enum().value_target(&value)) ||
        handle == nullptr || !handle->isValid()) {
        return push_enum(L, -1);
    }
    sexp_variable& var = Sexp_variables[handle->idx];
    // The value text stays as it is either way.
    if (ade_setting(L)) {
        if (value.index == LE_SEXPVAR_TYPE_NUMBER) {
            var.type |= SEXP_VARIABLE_NUMBER;
            // The opposite bit is cleared because sexpvar_value picks its result by these bits and
            // tests the number bit first.
            var.type &= ~SEXP_VARIABLE_STRING;
        } else if (value.index == LE_SEXPVAR_TYPE_STRING) {
            var.type |= SEXP_VARIABLE_STRING;
            var.type &= ~SEXP_VARIABLE_NUMBER;
        }
    }
    if ((var.type & SEXP_VARIABLE_NUMBER) != 0) {
        return push_enum(L, LE_SEXPVAR_TYPE_NUMBER);
    }
    if ((var.type & SEXP_VARIABLE_STRING) != 0) {
        return push_enum(L, LE_SEXPVAR_TYPE_STRING);
    }
    // Neither bit is set, so there is no type constant to name.
    return push_enum(L, -1);
}

// The variable's content is kept as text whatever its type. An assignment stores text, and the
// type bits alone decide whether a read gives a number or a string.
int sexpvar_value(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    const char* text = nullptr;
    // Declared at function level because text may point into it until the assignment below is
    // done. The longest int, -2147483648, takes 12 bytes with its terminator.
    char number_text[32] = {};
    // A number assigned is taken as an integer and stored as its decimal text.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        int number = 0;
        if (!ade_args_read(L, "o|i", l_SEXPVariable().pointer_target(&handle), &number)) {
            return 0;
        }
        std::snprintf(number_text, sizeof(number_text), "%d", number);
        text = number_text;
    } else if (!ade_args_read(L, "o|s", l_SEXPVariable().pointer_target(&handle), &text)) {
        return 0;
    }
    if (handle == nullptr || !handle->isValid()) {
        return 0;
    }
    // A client's variables follow the host's; there the assignment changes
    // nothing and the current value is given.
    if (ade_setting(L) && text != nullptr && !MULTIPLAYER_CLIENT) {
        sexp_variable_set_value(handle->idx, text, false);
    }
    // Read after the assignment, so the script gets what the slot holds now, not an echo of its
    // argument.
    const sexp_variable& var = Sexp_variables[handle->idx];
    if ((var.type & SEXP_VARIABLE_NUMBER) != 0) {
        // Leading blanks, a sign and the digits that follow; 0 without any.
        // Digits beyond the integer's range stop at its ends.
        const long long number = std::strtoll(var.text, nullptr, 10);
        // Text "12abc" gives 12, "abc" gives 0 and "99999999999" gives 2147483647. The clamp has
        // to come before the cast, which would otherwise change the value.
        return ade_args_push(L, "i", static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX)));
    }
    if ((var.type & SEXP_VARIABLE_STRING) != 0) {
        return ade_args_push(L, "s", var.text);
    }
    // A variable with neither type bit yields no result, which a script sees as nil.
    return 0;
}

// The name can only be read. It is part of what identifies a handle, so a rename would turn every
// handle that carries the old name invalid.
int sexpvar_name(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_SEXPVariable().pointer_target(&handle), &new_name) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "s", "");
    }
    // An attempted rename is reported and the slot is left as it is.
    if (ade_setting(L) && new_name != nullptr) {
        report_lua_error(L, "Reassigning SEXP variable names is not supported.  (Tried to rename %s to %s.)",
            handle->variable_name, new_name);
    }
    return ade_args_push(L, "s", Sexp_variables[handle->idx].variable_name);
}

int sexpvar_tostring(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_SEXPVariable().pointer_target(&handle)) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Sexp_variables[handle->idx].variable_name);
}

int sexpvar_is_valid(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_SEXPVariable().pointer_target(&handle)) || handle == nullptr) {
        // No result here, as opposed to false: the argument was not a usable handle at all.
        return 0;
    }
    return ade_args_push(L, "b", handle->isValid());
}

// The validity check before the deletion keeps an outdated handle from deleting a different
// variable that has since taken the slot.
int sexpvar_delete(lua_State* L)
{
    sexpvar_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_SEXPVariable().pointer_target(&handle)) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    sexp_variable_delete(handle->idx);
    return ade_args_push(L, "b", true);
}

// Each registrar calls l_SEXPVariable() for its argument, so the type exists before an entry is
// attached to it.
const ade_virtvar_registrar Sexpvar_name("Name", &sexpvar_name, l_SEXPVariable(), "string", "SEXP Variable name.",
    "string", "SEXP Variable name, or empty string if handle is invalid");
const ade_virtvar_registrar Sexpvar_persistence("Persistence", &sexpvar_persistence, l_SEXPVariable(),
    "enumeration", "SEXP Variable persistance, uses SEXPVAR_*_PERSISTENT enumerations", "enumeration",
    "SEXPVAR_*_PERSISTENT enumeration, or invalid numeration if handle is invalid");
const ade_virtvar_registrar Sexpvar_type("Type", &sexpvar_type, l_SEXPVariable(), "enumeration",
    "SEXP Variable type, uses SEXPVAR_TYPE_* enumerations", "enumeration",
    "SEXPVAR_TYPE_* enumeration, or invalid numeration if handle is invalid");
const ade_virtvar_registrar Sexpvar_value("Value", &sexpvar_value, l_SEXPVariable(), "number/string",
    "SEXP variable value", "string",
    "SEXP variable contents, or nil if the variable is of an invalid type or the handle is invalid");
const ade_function_registrar Sexpvar_tostring("__tostring", &sexpvar_tostring, l_SEXPVariable(), nullptr,
    "Returns SEXP name", "string", "SEXP name, or empty string if handle is invalid");
const ade_function_registrar Sexpvar_is_valid("isValid", &sexpvar_is_valid, l_SEXPVariable(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Sexpvar_delete("delete", &sexpvar_delete, l_SEXPVariable(), nullptr,
    "Deletes a SEXP Variable", "boolean", "True if successful, false if the handle is invalid");

} // namespace
