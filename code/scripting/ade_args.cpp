/*
 * Moves values between the Lua stack and engine variables one format character at a time, with the
 * header's templates driving the functions here. A reading starts in ade_args_read_begin, which
 * takes the one-shot settings and fills the state, then alternates ade_args_read_next with a typed
 * reader, and ends in ade_args_read_end once every destination had its turn. The readers take
 * their value at state.index and leave advancing it to the template. Pushing works alike but
 * carries just a count and the rest of the format. Objects are checked against the type ids in
 * their metatables before a payload address is handed out.
 */
#include "scripting/ade_args.h"

#include "scripting/ade_services.h"
#include "scripting/lua/LuaReference.h"

#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include <lua.hpp>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

int Ade_args_skip_count = 0;
// True turns off the upvalue lookup in read_function_name: once a Lua call has returned, level 0
// is the function still running, not the one that left the results, so its upvalue would name the
// wrong function.
bool Ade_args_reading_results = false;

namespace {

// Copies as much of the text as fits, always terminated: a script may call a
// function under a name of any length.
void copy_cut(char* dest, std::size_t size, const char* text)
{
    // Appends after the text already in dest, so dest has to be terminated before the first call.
    const std::size_t used = std::strlen(dest);
    // Besides stopping at a full buffer, this keeps the unsigned subtraction below from wrapping.
    // With size 128 and 120 characters used, room is 7 and the terminator lands at index 127 at
    // the latest.
    if (used + 1 >= size) {
        return;
    }
    const std::size_t room = size - used - 1;
    const std::size_t length = std::min(std::strlen(text), room);
    std::memcpy(dest + used, text, length);
    dest[used + length] = '\0';
}

// The name of the running native function, for the reports.
void read_function_name(lua_State* L, bool reading_results, char (&name)[128])
{
    name[0] = '\0';
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) != 0) {
        // The 'f' makes Lua push the function itself, which the upvalue lookup below needs at
        // index -1 and which has to be popped again.
        lua_getinfo(L, "nlf", &ar);
        if (ar.name != nullptr) {
            copy_cut(name, sizeof(name), ar.name);
        }
        // Lua gives -1 when no line is known, as for a C function, so the suffix appears only for
        // functions with line information.
        if (ar.currentline >= 0) {
            char line[32];
            std::snprintf(line, sizeof(line), " (Line %d)", ar.currentline);
            copy_cut(name, sizeof(name), line);
        }
        // The closures the installation makes carry their entry's name.
        if (name[0] == '\0' && !reading_results && lua_iscfunction(L, -1)) {
            if (lua_getupvalue(L, -1, 1) != nullptr) {
                if (lua_type(L, -1) == LUA_TSTRING) {
                    copy_cut(name, sizeof(name), lua_tostring(L, -1));
                }
                // lua_getupvalue pushes a value only when it returns non-null, so this pop belongs
                // inside the branch.
                lua_pop(L, 1);
            }
        }
        // Drops the function pushed by 'f'. ade_args_read_begin calls lua_gettop right afterwards,
        // and a leftover value would be counted as an argument.
        lua_pop(L, 1);
    }
    if (name[0] == '\0') {
        copy_cut(name, sizeof(name), "<UNKNOWN>");
    }
}

// The caller passes the whole closing clause, such as "number expected". The number in the message
// is the stack index, so positions skipped before the first value are included in it.
void report_wrong_type(lua_State* L, const ade_args_read_state& state, const char* expected)
{
    report_lua_error(L, "%s: Argument %d is an invalid type '%s'; %s", state.function_name, state.index,
        ade_type_name_at(L, state.index), expected);
}

// A number as the integer readers take it: truncated toward zero, clamped to
// the 32-bit range (a script may pass any number), NaN as 0.
int clamp_to_int(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined behaviour in C++.
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        // Written as a subtraction because 2147483648 does not fit an int, so negating that
        // literal would give a wider type.
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

} // namespace

// ---- Object type check ----

namespace luacpp {

bool convert_is_userdata_type(lua_State* L, int index, std::uint32_t type_index)
{
    // A relative index would shift with each push below, so it is made absolute first: -1 with
    // five values on the stack becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not
    // depend on the stack height and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) {
        index = lua_gettop(L) + index + 1;
    }
    ade_entry_registry& registry = ade_entry_registry::instance();
    // Without a usable "__adeid" the value is named by its Lua type.
    const char* given = ade_type_name_at(L, index);
    if (lua_getmetatable(L, index) != 0) {
        const int mt = lua_gettop(L);
        lua_pushstring(L, "__adeid");
        // The raw lookup sees only fields stored in the metatable itself, so no __index handler
        // can supply an id.
        lua_rawget(L, mt);
        // A missing field is no type: reading it as 0 would take any value
        // with a metatable for the type registered first.
        if (lua_isnumber(L, -1)) {
            const lua_Number id = lua_tonumber(L, -1);
            if (id == static_cast<lua_Number>(type_index)) {
                // Removes the id and the metatable, which leaves the stack as the caller had it.
                lua_pop(L, 2);
                return true;
            }
            // The id comes out of Lua as a floating-point number, so it has to be whole and within
            // the registry before it serves as an index. It is used just to name the given type in
            // the report.
            if (id >= 0 && std::floor(id) == id && id < static_cast<lua_Number>(registry.entry_count())) {
                given = registry.entry(static_cast<std::size_t>(id)).display_name();
            }
        }
        // Only the id goes; the metatable stays at mt for the second lookup.
        lua_pop(L, 1);
        lua_pushstring(L, "__adederivid");
        lua_rawget(L, mt);
        // A single parent id is compared, so a match needs the expected type to be the one named
        // in __adederivid; no chain of ancestors is walked.
        const bool derived = lua_isnumber(L, -1) && lua_tonumber(L, -1) == static_cast<lua_Number>(type_index);
        lua_pop(L, 2);
        if (derived) {
            return true;
        }
    }
    report_lua_error(L, "Argument %d is the wrong type of userdata; '%s' given, but '%s' expected", index,
        given != nullptr ? given : "Unknown", registry.entry(type_index).display_name());
    return false;
}

} // namespace luacpp

// ---- Reading ----

bool ade_args_read_begin(lua_State* L, const char* fmt, ade_args_read_state& state)
{
    // Both settings are copied and cleared before anything can fail, so a reading that stops early
    // does not pass them on to the next one.
    const int skip = Ade_args_skip_count;
    const bool reading_results = Ade_args_reading_results;
    Ade_args_skip_count = 0;
    Ade_args_reading_results = false;

    const char* bar = std::strchr(fmt, '|');
    // Counts a '*' like any other character: "o*i|f" requires 3 values, and a format without '|'
    // requires as many as it has characters.
    state.required = static_cast<int>(bar != nullptr ? bar - fmt : static_cast<std::ptrdiff_t>(std::strlen(fmt)));
    read_function_name(L, reading_results, state.function_name);

    // With 5 values on the stack and a skip count of 3, 2 are available, and the reading runs from
    // index 4 to index 5.
    const int available = lua_gettop(L) - skip;
    if (available < state.required) {
        report_lua_error(L,
            "Not enough arguments for '%s' - need %d, had %d. If you are using objects or handles, make sure that you "
            "are using \":\" to access member functions, rather than \".\"",
            state.function_name, state.required, available);
        return false;
    }
    state.count = 0;
    state.index = skip + 1;
    state.last = lua_gettop(L);
    state.optional = false;
    return true;
}

// Skipping "*|" ahead of an 'f' advances index and count by one, sets optional and returns 'f'.
// The end of the values is tested again on each round, so a '*' that uses up the last value ends
// the reading with 0.
int ade_args_read_next(ade_args_read_state& state, const char*& fmt)
{
    for (;;) {
        Assertion(strlen(fmt) > 0, "Format was empty but there were still parameters in the argument list!");
        if (*fmt == '\0') {
            return -1;
        }
        // Tested before a character is taken. Since ade_args_read_begin has checked the required
        // count, running out here normally means that the optional values were left out, which
        // counts as success.
        if (state.index > state.last) {
            return 0;
        }
        const char c = *fmt++;
        if (c == '*') {
            ++state.count;
            ++state.index;
        } else if (c == '|') {
            state.optional = true;
        } else {
            // The unsigned conversion keeps a character above 127 from turning negative and being
            // taken for the -1 of a used-up format.
            return static_cast<unsigned char>(c);
        }
    }
}

bool ade_args_read_end(ade_args_read_state& state, const char* fmt)
{
    // Reached only when every destination had a value. The stack is not consulted, so a trailing
    // '*' adds to count whether or not a value stands there.
    for (; *fmt != '\0'; ++fmt) {
        if (*fmt == '*') {
            ++state.index;
            ++state.count;
        } else if (*fmt == '|') {
            state.optional = true;
        } else {
            report_error(LOCATION, "Invalid format string '%s'!", fmt);
            return false;
        }
    }
    Assertion(strlen(fmt) == 0, "No class parameters left but format is not empty!");
    return true;
}

bool ade_args_read_bool_value(lua_State* L, ade_args_read_state& state, char fmt, bool* dest)
{
    Assertion(fmt == 'b', "Invalid character '%c' for boolean type!", fmt);
    // Takes real booleans only, without Lua's truthiness: nil, 0 or a string is reported.
    if (!lua_isboolean(L, state.index)) {
        report_wrong_type(L, state, "boolean expected");
        return false;
    }
    *dest = lua_toboolean(L, state.index) != 0;
    return true;
}

bool ade_args_read_int_value(lua_State* L, ade_args_read_state& state, char fmt, int* dest)
{
    Assertion(fmt == 'i' || fmt == 'x', "Invalid character '%c' for number type!", fmt);
    // lua_isnumber also accepts strings that convert to a number, so "12" reads as 12.
    if (!lua_isnumber(L, state.index)) {
        report_wrong_type(L, state, "number expected");
        return false;
    }
    const double value = static_cast<double>(lua_tonumber(L, state.index));
    // Scales to 16.16 fixed point: 1.5 becomes 98304. 40000 would give 2621440000, beyond the int
    // range, and is clamped to 2147483647.
    if (fmt == 'x') {
        *dest = clamp_to_int(static_cast<double>(static_cast<float>(value) * 65536.0f));
    } else {
        *dest = clamp_to_int(value);
    }
    return true;
}

bool ade_args_read_float_value(lua_State* L, ade_args_read_state& state, char fmt, float* dest)
{
    Assertion(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
    if (!lua_isnumber(L, state.index)) {
        report_wrong_type(L, state, "number expected");
        return false;
    }
    *dest = static_cast<float>(lua_tonumber(L, state.index));
    return true;
}

bool ade_args_read_cstr_value(lua_State* L, ade_args_read_state& state, char fmt, const char** dest)
{
    Assertion(fmt == 's', "Invalid character '%c' for string type!", fmt);
    // Numbers pass this test too; lua_tolstring then turns the number on the stack into a string
    // in place.
    if (!lua_isstring(L, state.index)) {
        report_wrong_type(L, state, "string expected");
        return false;
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, state.index, &length);
    if (unicode_text_mode) {
        const char* end = text + length;
        const char* invalid = utf8::find_invalid(text, end);
        // find_invalid returns end when the whole text is valid. Otherwise the script gets a
        // report, yet the reading succeeds with a fixed replacement text, a literal that does not
        // depend on the stack.
        if (invalid != end) {
            if (invalid == text) {
                report_lua_error(L, "An invalid UTF-8 encoding sequence was detected! The first invalid character "
                                    "was as the start of the string.");
            } else {
                // Quotes at most the 32 bytes before the error: with the bad byte at offset 50,
                // bytes 18 to 49 are shown.
                const char* start = invalid - text > 32 ? invalid - 32 : text;
                const std::string before(start, invalid);
                report_lua_error(L,
                    "An invalid UTF-8 encoding sequence was detected! The error was detected directly after this "
                    "string \"%s\".",
                    before.c_str());
            }
            *dest = "Invalid UTF-8 sequence detected!";
            return true;
        }
    }
    *dest = text;
    return true;
}

bool ade_args_read_table_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaTable* dest)
{
    Assertion(fmt == 't', "Invalid character '%c' for table type!", fmt);
    if (!lua_istable(L, state.index)) {
        report_wrong_type(L, state, "table expected.");
        return false;
    }
    dest->bind_reference(luacpp::UniqueLuaReference::from_stack(L, state.index));
    return true;
}

bool ade_args_read_function_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaFunction* dest)
{
    Assertion(fmt == 'u', "Invalid character '%c' for function type!", fmt);
    if (!lua_isfunction(L, state.index)) {
        report_wrong_type(L, state, "function expected.");
        return false;
    }
    dest->bind_reference(luacpp::UniqueLuaReference::from_stack(L, state.index));
    // Errors of later calls from engine code are reported with the traceback.
    dest->set_error_function(luacpp::LuaFunction::from_c_closure(L, &ade_lua_error_handler, {}));
    return true;
}

bool ade_args_read_any_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaValue* dest)
{
    Assertion(fmt == 'a', "Invalid character '%c' for any type!", fmt);
    if (!luacpp::convert_is_valid_index(L, state.index)) {
        report_lua_error(L, "%s: Failed to get argument %d. Internal error.", state.function_name, state.index);
        return false;
    }
    dest->bind_reference(luacpp::UniqueLuaReference::from_stack(L, state.index));
    return true;
}

void* ade_args_object_payload(lua_State* L, const ade_args_read_state& state, char fmt, std::uint32_t type_index,
    std::size_t payload_size, bool& ok)
{
    Assertion(fmt == 'o', "Invalid character '%c' for object type!", fmt);
    // Cleared first, so each path that reports can return null without touching it; only a found
    // payload or an accepted nil sets it.
    ok = false;
    // Only a full userdata holds a payload; a light userdata's pointer could
    // point anywhere.
    if (lua_type(L, state.index) == LUA_TUSERDATA) {
        if (!luacpp::convert_is_userdata_type(L, state.index, type_index)) {
            return nullptr;
        }
        // The caller will read the block as its payload type, so a block shorter than that type is
        // refused even when its metatable names the right type.
        if (lua_objlen(L, state.index) < payload_size) {
            report_lua_error(L, "Argument %d is the wrong type of userdata; '%s' given, but '%s' expected",
                state.index, "userdata", ade_entry_registry::instance().entry(type_index).display_name());
            return nullptr;
        }
        ok = true;
        return lua_touserdata(L, state.index);
    }
    // A nil at a required position falls through to the report below.
    if (lua_isnil(L, state.index) && state.optional) {
        ok = true;
        return nullptr;
    }
    report_lua_error(L, "%s: Argument %d is an invalid type '%s'; type '%s' expected", state.function_name,
        state.index, ade_type_name_at(L, state.index), ade_entry_registry::instance().entry(type_index).display_name());
    return nullptr;
}

void* ade_destructor_payload(lua_State* L, std::size_t payload_size)
{
    // The third upvalue has to hold the object type's address; lua_touserdata gives null for
    // anything that is not userdata.
    const auto* type = static_cast<const ade_object_type*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (type == nullptr) {
        return nullptr;
    }
    ade_args_read_state state;
    // The format has no '|', so a nil is reported instead of accepted, and a null result covers
    // every failure. That is why ok is not looked at.
    if (!ade_args_read_begin(L, "o", state)) {
        return nullptr;
    }
    bool ok = false;
    return ade_args_object_payload(L, state, 'o', type->index(), payload_size, ok);
}

// ---- Pushing ----

char ade_args_push_next(lua_State* L, int& count, const char*& fmt)
{
    for (;;) {
        Assertion(strlen(fmt) > 0, "Format was empty but there were still parameters in the argument list!");
        if (*fmt == '\0') {
            return '\0';
        }
        const char c = *fmt++;
        if (c != '*') {
            return c;
        }
        // Each nil is counted because the total tells Lua how many results to take: "**i" pushes
        // two nils, adds 2 and returns 'i'.
        lua_pushnil(L);
        ++count;
    }
}

void ade_args_push_end(const char* fmt)
{
    // A '*' after the last value is not turned into a nil; it trips this assertion, whereas
    // ade_args_read_end accepts one.
    Assertion(strlen(fmt) == 0, "No class parameters left but format is not empty!");
}

void ade_args_push_bool_value(lua_State* L, char fmt, bool value)
{
    Assertion(fmt == 'b', "Invalid format character '%c' for boolean type!", fmt);
    lua_pushboolean(L, value ? 1 : 0);
}

void ade_args_push_int_value(lua_State* L, char fmt, long long value)
{
    Assertion(fmt == 'i' || fmt == 'x', "Invalid character '%c' for number type!", fmt);
    if (fmt == 'x') {
        // 16.16 fixed point through 32-bit float arithmetic: about 24
        // significant bits.
        const float product = static_cast<float>(value) * (1.0f / 65536.0f);
        // Reverses the scaling of the reader: 98304 is pushed as 1.5.
        lua_pushnumber(L, static_cast<lua_Number>(product));
        return;
    }
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void ade_args_push_float_value(lua_State* L, char fmt, double value)
{
    Assertion(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
    // Both characters push the value without narrowing it to float, unlike the reader, which
    // stores a float.
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void ade_args_push_cstr_value(lua_State* L, char fmt, const char* value)
{
    Assertion(fmt == 's', "Invalid format character '%c' for string type!", fmt);
    luacpp::convert_push_cstring(L, value);
}

void ade_args_push_string_value(lua_State* L, char fmt, const QRT_string& value)
{
    Assertion(fmt == 's', "Invalid format character '%c' for string type!", fmt);
    luacpp::convert_push_string(L, value);
}

namespace {

void push_reference(lua_State* L, const luacpp::LuaValue& value)
{
    // One format character has to leave one Lua value, or the count returned to Lua would not
    // match the stack. The nil stands in when the wrapper has nothing to push.
    if (!value.push_onto(L)) {
        lua_pushnil(L);
    }
}

} // namespace

void ade_args_push_table_value(lua_State* L, char fmt, const luacpp::LuaTable& value)
{
    Assertion(fmt == 't', "Invalid format character '%c' for table type!", fmt);
    push_reference(L, value);
}

void ade_args_push_function_value(lua_State* L, char fmt, const luacpp::LuaFunction& value)
{
    Assertion(fmt == 'u', "Invalid format character '%c' for function type!", fmt);
    push_reference(L, value);
}

void ade_args_push_any_value(lua_State* L, char fmt, const luacpp::LuaValue& value)
{
    Assertion(fmt == 'a', "Invalid format character '%c' for any type!", fmt);
    push_reference(L, value);
}

// The block's bytes are uninitialised while its metatable is already set, so the caller has to
// construct the payload before a script can reach the object. The block stays on the stack, which
// keeps it from being collected meanwhile.
void* ade_args_new_object(lua_State* L, char fmt, std::uint32_t type_index, std::size_t payload_size)
{
    Assertion(fmt == 'o', "Invalid format character '%c' for object type!", fmt);
    void* block = lua_newuserdata(L, payload_size);
    const ade_table_entry& entry = ade_entry_registry::instance().entry(type_index);
    // Metatables are found in the Lua registry under the type's display name, so a type has to be
    // stored there under that same name before its objects are pushed.
    lua_getfield(L, LUA_REGISTRYINDEX, entry.display_name() != nullptr ? entry.display_name() : "");
    lua_setmetatable(L, -2);
    return block;
}

// ---- Game objects ----

ade_services Ade_services;

int ade_push_object_by_number(lua_State* L, int objnum)
{
    // The object code is reached through a service pointer; while none is set, scripts get a
    // single nil.
    if (Ade_services.push_object_by_number != nullptr) {
        return Ade_services.push_object_by_number(L, objnum);
    }
    lua_pushnil(L);
    return 1;
}
