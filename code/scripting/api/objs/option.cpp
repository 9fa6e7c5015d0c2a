#include "scripting/api/objs/option.h"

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

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int value_description_tostring(lua_State*)
{
    return 0;
}

int value_description_eq(lua_State*)
{
    return 0;
}

int value_description_display(lua_State*)
{
    return 0;
}

int value_description_serialized(lua_State*)
{
    return 0;
}

int option_title(lua_State*)
{
    return 0;
}

int option_description(lua_State*)
{
    return 0;
}

int option_key(lua_State*)
{
    return 0;
}

int option_category(lua_State*)
{
    return 0;
}

int option_type(lua_State*)
{
    return 0;
}

int option_value(lua_State*)
{
    return 0;
}

int option_flags(lua_State*)
{
    return 0;
}

int option_get_value_from_range(lua_State*)
{
    return 0;
}

int option_get_interpolant_from_value(lua_State*)
{
    return 0;
}

int option_get_valid_values(lua_State*)
{
    return 0;
}

int option_persist_changes(lua_State*)
{
    return 0;
}

const ade_function_registrar ValueDescription_op_tostring("__tostring", &value_description_tostring, l_ValueDescription(), nullptr,
    "Value display string",
    "string", "The display string or nil on error");
const ade_function_registrar ValueDescription_op_eq("__eq", &value_description_eq, l_ValueDescription(), "ValueDescription other",
    "Compares two value descriptions",
    "boolean", "True if equal, false otherwise");
const ade_virtvar_registrar ValueDescription_Display("Display", &value_description_display, l_ValueDescription(), nullptr,
    "Value display string",
    "string", "The display string or nil on error");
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
