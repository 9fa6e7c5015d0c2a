// The JSON document of the scripting documentation, for tools that complete
// or check scripts. A text jansson refuses (not UTF-8) leaves its member out.
#include "scripting/doc_output.h"

#include "libs/jansson/json.h"

#include <fstream>

namespace scripting {
namespace {

// Takes over the value's reference; a null value (a refused text) is left out.
void set_member(json_t* object, const char* key, json_t* value)
{
    // json_object_set_new releases the value even when it fails, so a caller must not free what it
    // passed in. Setting the same key again replaces the earlier value.
    if (value != nullptr) {
        json_object_set_new(object, key, value);
    }
}

// Takes over the reference as set_member does. A null entry is dropped and the array closes up: of
// three texts with the second refused, the third ends at index 1, so positions need not match the
// source list.
void append(json_t* array, json_t* value)
{
    if (value != nullptr) {
        json_array_append_new(array, value);
    }
}

// The text goes over as a C string and so ends at its first zero character. The null that jansson
// gives for bad UTF-8 is meant to reach set_member or append, which absorb it.
json_t* text(const QRT_string& value)
{
    return json_string(value.c_str());
}

// A null pointer becomes an empty string, so the member is still written, unlike a refused text.
json_t* text(const char* value)
{
    return json_string(value != nullptr ? value : "");
}

// Declared ahead because types_to_json and type_to_json call each other.
json_t* type_to_json(const ade_type_info& type);

// Converts the elements from index from onwards; a start at or past the end gives an empty array,
// not null.
json_t* types_to_json(const std::vector<ade_type_info>& types, std::size_t from)
{
    json_t* array = json_array();
    for (std::size_t i = from; i < types.size(); ++i) {
        append(array, type_to_json(types[i]));
    }
    return array;
}

// A void or simple type becomes a bare string, and the others become an object whose "type" member
// names the kind. Nested types recurse until they reach such a string: a map from string to a list
// of number gives type "map", key "string", and as value an object of type "list" with element
// "number".
json_t* type_to_json(const ade_type_info& type)
{
    const std::vector<ade_type_info>& elements = type.elements();
    json_t* object = nullptr;
    switch (type.getType()) {
    case ade_type_info_type::Empty:
        return json_string("void");
    case ade_type_info_type::Simple:
        return text(type.getIdentifier());
    case ade_type_info_type::Tuple:
        object = json_object();
        set_member(object, "type", json_string("tuple"));
        set_member(object, "elements", types_to_json(elements, 0));
        return object;
    case ade_type_info_type::Array:
        object = json_object();
        set_member(object, "type", json_string("list"));
        // at() throws when the element is missing, so a list must carry its element type at index
        // 0.
        set_member(object, "element", type_to_json(elements.at(0)));
        return object;
    case ade_type_info_type::Map:
        object = json_object();
        set_member(object, "type", json_string("map"));
        // The order of the elements is fixed: key type at 0, value type at 1.
        set_member(object, "key", type_to_json(elements.at(0)));
        set_member(object, "value", type_to_json(elements.at(1)));
        return object;
    case ade_type_info_type::Iterator:
        object = json_object();
        set_member(object, "type", json_string("iterator"));
        set_member(object, "element", type_to_json(elements.at(0)));
        return object;
    case ade_type_info_type::Alternative:
        object = json_object();
        set_member(object, "type", json_string("alternative"));
        set_member(object, "elements", types_to_json(elements, 0));
        return object;
    case ade_type_info_type::Function: {
        object = json_object();
        set_member(object, "type", json_string("function"));
        // Element 0 is the return type and the parameters follow. The elements boolean, number,
        // string give returnType "boolean" and two parameters, hence the loop's start at 1.
        set_member(object, "returnType", type_to_json(elements.at(0)));
        json_t* parameters = json_array();
        for (std::size_t i = 1; i < elements.size(); ++i) {
            json_t* parameter = json_object();
            // A parameter's name is read from its own type record, next to the type it describes.
            set_member(parameter, "name", text(elements[i].getName()));
            set_member(parameter, "type", type_to_json(elements[i]));
            append(parameters, parameter);
        }
        set_member(object, "parameters", parameters);
        return object;
    }
    case ade_type_info_type::Generic:
        object = json_object();
        set_member(object, "type", json_string("generic"));
        // Element 0 is the base type; the type arguments start at 1, which is why types_to_json is
        // given that offset.
        set_member(object, "baseType", type_to_json(elements.at(0)));
        set_member(object, "parameters", types_to_json(elements, 1));
        return object;
    case ade_type_info_type::Varargs:
        object = json_object();
        set_member(object, "type", json_string("varargs"));
        set_member(object, "baseType", type_to_json(elements.at(0)));
        return object;
    }
    // Each case above returns, so only a value outside the listed kinds gets here. The null makes
    // the caller leave out the member or entry.
    report_error(LOCATION, "Unknown type type!");
    return nullptr;
}

// Serves both the hookVars of an action and the globalVars of the document, so a change of shape
// here shows in both places.
json_t* hook_variables_to_json(const std::vector<hook_parameter_doc>& variables)
{
    json_t* array = json_array();
    for (const hook_parameter_doc& variable : variables) {
        json_t* object = json_object();
        set_member(object, "name", text(variable.name));
        set_member(object, "description", text(variable.description));
        set_member(object, "type", type_to_json(variable.type));
        append(array, object);
    }
    return array;
}

// Gives one of two shapes that readers must tell apart: a string for an overload that has a simple
// text, otherwise an array with one object per argument, empty when there are none.
json_t* overload_to_json(const DocumentationOverload& overload)
{
    // The simple text wins: when it is set, the parameters are not looked at.
    if (!overload.simple.empty()) {
        return text(overload.simple);
    }
    json_t* arguments = json_array();
    for (const doc_argument& argument : overload.parameters) {
        json_t* object = json_object();
        set_member(object, "type", type_to_json(argument.arg_type));
        set_member(object, "name", text(argument.arg_name));
        set_member(object, "default", text(argument.default_value));
        set_member(object, "optional", json_boolean(argument.optional));
        set_member(object, "description", text(argument.comment));
        append(arguments, object);
    }
    return arguments;
}

const char* element_type_name(ElementType type)
{
    switch (type) {
    case ElementType::Library:
        return "library";
    case ElementType::Class:
        return "class";
    case ElementType::Function:
        return "function";
    case ElementType::Operator:
        return "operator";
    case ElementType::Property:
        return "property";
    default:
        return "unknown";
    }
}

// Writes the members common to all kinds, then those of the element's kind, then its children by
// recursion.
json_t* element_to_json(const DocumentationElement& element)
{
    json_t* object = json_object();
    set_member(object, "name", text(element.name));
    set_member(object, "shortName", text(element.shortName));
    set_member(object, "description", text(element.description));
    set_member(object, "type", json_string(element_type_name(element.type)));

    // The type tag alone decides the static_casts below, so it must agree with the element's real
    // class; a wrong tag would be undefined behaviour.
    switch (element.type) {
    case ElementType::Class:
        set_member(object, "superClass", text(static_cast<const DocumentationElementClass&>(element).superClass));
        break;
    case ElementType::Function:
    case ElementType::Operator: {
        const auto& function = static_cast<const DocumentationElementFunction&>(element);
        set_member(object, "returnType", type_to_json(function.returnType));
        set_member(object, "returnDocumentation", text(function.returnDocumentation));
        // A single overload with a simple text is written as that string itself. Everything else
        // is an array over the overloads: two simple overloads give two strings, and one overload
        // with two parsed arguments gives an array holding one array of two objects.
        if (function.overloads.size() == 1 && !function.overloads.front().simple.empty()) {
            set_member(object, "parameters", text(function.overloads.front().simple));
        } else {
            json_t* overloads = json_array();
            for (const DocumentationOverload& overload : function.overloads) {
                append(overloads, overload_to_json(overload));
            }
            set_member(object, "parameters", overloads);
        }
        break;
    }
    case ElementType::Property: {
        const auto& property = static_cast<const DocumentationElementProperty&>(element);
        set_member(object, "getterType", type_to_json(property.getterType));
        // The setter type is written as plain text, while the getter type goes through
        // type_to_json and may be an object.
        set_member(object, "setterType", text(property.setterType));
        set_member(object, "returnDocumentation", text(property.returnDocumentation));
        break;
    }
    default:
        break;
    }

    json_t* children = json_array();
    // Each element gets a children array, empty for a leaf. The recursion ends only if no element
    // is its own descendant.
    for (const auto& child : element.children) {
        append(children, element_to_json(*child));
    }
    set_member(object, "children", children);
    return object;
}

} // namespace

void output_documentation_json(const ScriptingDocumentation& documentation, const std::string& path)
{
    // Opened before anything is built, so a bad path costs no work. Binary mode keeps the line
    // ends the same on each platform.
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file) {
        return;
    }

    json_t* root = json_object();
    set_member(root, "version", json_integer(2));

    json_t* actions = json_array();
    for (const DocumentationAction& action : documentation.actions) {
        json_t* object = json_object();
        set_member(object, "name", text(action.name));
        set_member(object, "description", text(action.description));
        set_member(object, "hookVars", hook_variables_to_json(action.parameters));
        set_member(object, "overridable", json_boolean(action.overridable));
        append(actions, object);
    }
    set_member(root, "actions", actions);

    json_t* conditions = json_array();
    for (const QRT_string& condition : documentation.conditions) {
        append(conditions, text(condition));
    }
    set_member(root, "conditions", conditions);

    // Enumerations become one object keyed by name instead of an array, so of two entries with the
    // same name the later value stays.
    json_t* enums = json_object();
    for (const DocumentationEnum& enumeration : documentation.enumerations) {
        set_member(enums, enumeration.name.c_str(), json_integer(enumeration.value));
    }
    set_member(root, "enums", enums);

    set_member(root, "globalVars", hook_variables_to_json(documentation.globalVariables));

    json_t* elements = json_array();
    for (const auto& element : documentation.elements) {
        append(elements, element_to_json(*element));
    }
    set_member(root, "elements", elements);

    // Sorting the keys makes the text independent of the order of the set_member calls; arrays
    // keep the order of the record.
    const std::string serialised = json_dump_string(root, JSON_INDENT(2) | JSON_SORT_KEYS);
    // The root owns all that was attached to it, so this one release frees the whole tree. The
    // serialised text is a separate string and can still be written.
    json_decref(root);
    file << serialised;
}

} // namespace scripting
