/*
 * Exposes user options to Lua through two handle types, one wrapping a pointer to a registry
 * option and one holding a value as a pair of texts. Callbacks read their arguments into typed
 * targets, ask the option for its data and push the result back; the registrars at the end tie
 * each callback to a script name. Values travel as descriptions in both directions: scripts get
 * one from an option and hand it back to assign it or to find its place in a range. An assignment
 * only sets a pending change, and persisting is a separate call.
 */
#include "scripting/api/objs/option.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/lua/LuaTable.h"

#include "options/OptionRegistry.h"
#include "osapi/dialogs.h"

#include <utility>

// The type lives in a function-local static, so it is built on first use and the registrars below,
// which run during static initialisation, can refer to it without depending on the order of files.
const ade_obj<ValueDescription>& l_ValueDescription()
{
    static const ade_obj<ValueDescription> type("ValueDescription",
        "An option value that contains a displayable string and the serialized value.");
    return type;
}

const ade_obj<option_h>& l_Option()
{
    static const ade_obj<option_h> type("option", "Option handle");
    return type;
}

namespace {

// The enumeration values of the option types.
constexpr int LE_OPTION_TYPE_SELECTION = 78;
constexpr int LE_OPTION_TYPE_RANGE = 79;

// ---- ValueDescription ----

int value_description_tostring(lua_State* L)
{
    ValueDescription* value = nullptr;
    // A failed read and a null payload are handled alike. The null start value matters, since the
    // pointer is tested after the read.
    if (!ade_args_read(L, "o", l_ValueDescription().pointer_target(&value)) || value == nullptr) {
        // Returning 0 pushes no result, which a script sees as nil.
        return 0;
    }
    return ade_args_push(L, "s", value->display.c_str());
}

// Two values are the same value when their serialised texts are; the display
// texts may differ (another language, another display function).
int value_description_eq(lua_State* L)
{
    ValueDescription* first = nullptr;
    ValueDescription* second = nullptr;
    if (!ade_args_read(L, "oo", l_ValueDescription().pointer_target(&first),
            l_ValueDescription().pointer_target(&second)) ||
        first == nullptr || second == nullptr) {
        // Lua turns the missing result of a comparison metamethod into false, so a script sees an
        // unreadable operand as "not equal" and not as nil.
        return 0;
    }
    return ade_args_push(L, "b", first->serialized == second->serialized);
}

int value_description_display(lua_State* L)
{
    ValueDescription* value = nullptr;
    if (!ade_args_read(L, "o", l_ValueDescription().pointer_target(&value)) || value == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", value->display.c_str());
}

int value_description_serialized(lua_State* L)
{
    ValueDescription* value = nullptr;
    if (!ade_args_read(L, "o", l_ValueDescription().pointer_target(&value)) || value == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", value->serialized.c_str());
}

// Takes the description by value and moves it into the handle, so the script's copy is independent
// of the option and does not follow later changes of its value.
int push_value_description(lua_State* L, ValueDescription value)
{
    return ade_args_push(L, "o", l_ValueDescription().wrap_value(std::move(value)));
}

// ---- option ----

// The option of the handle argument; null (nothing to return) when the
// argument does not read or holds no option.
const options::OptionBase* read_option(lua_State* L)
{
    // A default handle holds a null option, so a handle that was read but is empty gives the same
    // null result as a failed read. Callers need one test only.
    option_h handle;
    if (!ade_args_read(L, "o", l_Option().value_target(&handle))) {
        return nullptr;
    }
    return handle.option;
}

int option_title(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    // The text pointer is used within this one expression. Keeping it in a variable first would
    // leave it dangling if the getter returns its string by value.
    return ade_args_push(L, "s", option->getTitle().c_str());
}

int option_description(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", option->getDescription().c_str());
}

int option_key(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", option->getConfigKey().c_str());
}

int option_category(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", option->getCategory().c_str());
}

int option_type(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    // Stays -1 if the option reports a type that the switch does not list; the script then gets an
    // enumeration handle made from -1 and not nil. A new option type needs its own case here.
    int value = -1;
    switch (option->getType()) {
    case options::OptionType::Range:
        value = LE_OPTION_TYPE_RANGE;
        break;
    case options::OptionType::Selection:
        value = LE_OPTION_TYPE_SELECTION;
        break;
    }
    return ade_args_push(L, "o", l_Enum().wrap_value(enum_h(value)));
}

// An assigned value becomes a pending change (a serialised text that is no
// JSON is dropped by the option); the result is the current value either way.
int option_value(lua_State* L)
{
    option_h handle;
    // Null unless a value was passed, which is how a plain read is told from an assignment
    // carrying a value.
    ValueDescription* assigned = nullptr;
    if (!ade_args_read(L, "o|o", l_Option().value_target(&handle), l_ValueDescription().pointer_target(&assigned)) ||
        handle.option == nullptr) {
        return 0;
    }
    // Both tests are needed: an assignment without a value changes nothing, and a value that is
    // present counts only when the script is really assigning.
    if (ade_setting(L) && assigned != nullptr) {
        handle.option->setValueDescription(*assigned);
    }
    // Asked for after the assignment and not echoed from the argument, so the script sees what the
    // option itself reports.
    return push_value_description(L, handle.option->getCurrentValueDescription());
}

int option_flags(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    // The table is built anew on every read, so a script that writes into it changes its own copy
    // and not the option's flags. A further flag needs its own line here and a mention in the
    // registrar's help text.
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    table.add_value("ForceMultiValueSelection",
        option->getFlags()[options::OptionFlag::ForceMultiValueSelection]);
    return ade_args_push(L, "t", table);
}

// Maps a position in a range to a value. Both ends are allowed: 0, 0.5 and 1 pass, while 1.5 or
// -0.1 reports an error and returns nothing.
int option_get_value_from_range(lua_State* L)
{
    option_h handle;
    float interpolant = 0.0f;
    if (!ade_args_read(L, "of", l_Option().value_target(&handle), &interpolant) || handle.option == nullptr) {
        return 0;
    }
    // The type is checked before the number, so calling this on a selection option reports the
    // wrong kind of option even if the interpolant is bad too.
    if (handle.option->getType() != options::OptionType::Range) {
        report_lua_error(L, "This option is not a range option!");
        return 0;
    }
    // Written so that a NaN is refused too.
    if (!(interpolant >= 0.0f && interpolant <= 1.0f)) {
        report_lua_error(L, "Invalid interpolant value %f!", static_cast<double>(interpolant));
        return 0;
    }
    return push_value_description(L, handle.option->getValueFromRange(interpolant));
}

// The inverse direction of option_get_value_from_range: takes a description and returns its
// position in the range. Here the value is a required argument, so a missing one ends the call
// with no result.
int option_get_interpolant_from_value(lua_State* L)
{
    option_h handle;
    ValueDescription* value = nullptr;
    if (!ade_args_read(L, "oo", l_Option().value_target(&handle), l_ValueDescription().pointer_target(&value)) ||
        handle.option == nullptr || value == nullptr) {
        return 0;
    }
    if (handle.option->getType() != options::OptionType::Range) {
        report_lua_error(L, "This option is not a range option!");
        return 0;
    }
    return ade_args_push(L, "f", handle.option->getInterpolantFromValue(*value));
}

int option_get_valid_values(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    // An option of another type is an error with no result, not an empty table, so scripts can
    // tell it from a selection without values.
    if (option->getType() != options::OptionType::Selection) {
        report_lua_error(L, "This option is not a selection option!");
        return 0;
    }
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    // Lua sequences start at 1, so three values get the keys 1, 2 and 3 and keep the order in
    // which the option lists them.
    int key = 1;
    // Each entry is moved out of the returned list into its handle. This relies on
    // getValidValues() returning a list of its own; if it returned a reference to stored values,
    // the move would empty them.
    for (ValueDescription& value : option->getValidValues()) {
        table.add_value(key++, l_ValueDescription().wrap_value(std::move(value)));
    }
    return ade_args_push(L, "t", table);
}

int option_persist_changes(lua_State* L)
{
    const options::OptionBase* option = read_option(L);
    if (option == nullptr) {
        return 0;
    }
    // Hands only this option to the registry, so pending changes of other options are not part of
    // the request. The registry's result goes to the script unchanged.
    return ade_args_push(L, "b", options::OptionRegistry::instance()->persistOption(*option));
}

// These objects exist for their constructors, which run during static initialisation. Calling the
// type accessor as an argument makes sure the type exists before anything is attached to it.
const ade_function_registrar ValueDescription_op_tostring("__tostring", &value_description_tostring, l_ValueDescription(), nullptr,
    "Value display string",
    "string", "The display string or nil on error");
const ade_function_registrar ValueDescription_op_eq("__eq", &value_description_eq, l_ValueDescription(), "ValueDescription other",
    "Compares two value descriptions",
    "boolean", "True if equal, false otherwise");
const ade_virtvar_registrar ValueDescription_Display("Display", &value_description_display, l_ValueDescription(), nullptr,
    "Value display string",
    "string", "The display string or nil on error");
// The serialized text is the one that decides equality, so scripts that store or compare values
// should use it and not the display text.
const ade_virtvar_registrar ValueDescription_Serialized("Serialized", &value_description_serialized, l_ValueDescription(), nullptr,
    "Serialized string value of the contained value",
    "string", "The serialized string or nil on error");
const ade_virtvar_registrar Option_Title("Title", &option_title, l_Option(), nullptr,
    "The title of this option (read-only)",
    "string", "The title or nil on error");
const ade_virtvar_registrar Option_Description("Description", &option_description, l_Option(), nullptr,
    "The description of this option (read-only)",
    "string", "The description or nil on error");
const ade_virtvar_registrar Option_Key("Key", &option_key, l_Option(), nullptr,
    "The configuration key of this option. This will be a unique string. (read-only)",
    "string", "The key or nil on error");
const ade_virtvar_registrar Option_Category("Category", &option_category, l_Option(), nullptr,
    "The category of this option. (read-only)",
    "string", "The category or nil on error");
const ade_virtvar_registrar Option_Type("Type", &option_type, l_Option(), nullptr,
    "The type of this option. One of the OPTION_TYPE_* values. (read-only)",
    "enumeration", "The enum or nil on error");
// The only variable here registered with an argument type, because it is the only one whose
// callback looks at ade_setting. The others pass nullptr and ignore an assigned value.
const ade_virtvar_registrar Option_Value("Value", &option_value, l_Option(), "ValueDescription",
    "The current value of this option.",
    "ValueDescription", "The current value or nil on error");
const ade_virtvar_registrar Option_Flags("Flags", &option_flags, l_Option(), nullptr,
    "Contains a list mapping a flag name to its value. Possible names are:<ul><li><b>ForceMultiValueSelection:</b> If true, a selection option with two values should be displayed the same as an option with more possible values</li></ul>",
    scripting::ade_type_info::from_map({"string", "boolean"}), "The table of flags values.");
const ade_function_registrar Option_getValueFromRange("getValueFromRange", &option_get_value_from_range, l_Option(), "number interpolant",
    "Gets a value from an option range. The specified value must be between 0 and 1.",
    "ValueDescription", "The value at the specifiedposition");
const ade_function_registrar Option_getInterpolantFromValue("getInterpolantFromValue", &option_get_interpolant_from_value, l_Option(), "ValueDescription value",
    "From a value description of this option, determines the range value.",
    "number", "The range value or 0 on error.");
const ade_function_registrar Option_getValidValues("getValidValues", &option_get_valid_values, l_Option(), nullptr,
    "Gets the valid values of this option. The order or the returned values must be maintained in the UI. This is only valid for selection or boolean options.",
    scripting::ade_type_info::from_array({"ValueDescription"}), "A table containing the possible values or nil on error.");
const ade_function_registrar Option_persistChanges("persistChanges", &option_persist_changes, l_Option(), nullptr,
    "Immediately persists any changes made to this specific option.",
    "boolean", "true if the change was applied successfully, false otherwise. nil on error.");

} // namespace
