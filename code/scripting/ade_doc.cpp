/*
 * Builds the values that describe the scripting interface: type descriptions, argument overloads,
 * hook variables and operators. A type description is a tree: a simple type holds an identifier,
 * while the from_ functions wrap other descriptions as elements whose order depends on the kind.
 * ade_lookup_operator searches the operator table by metamethod name.
 */
#include "scripting/ade_doc.h"

#include <cstring>
#include <utility>

namespace scripting {

ade_type_info::ade_type_info(const char* single_type)
{
    // A null text leaves the members as their own initialisation set them; the kind becomes Simple
    // only for a given name.
    if (single_type == nullptr) {
        return;
    }
    Assertion(strchr(single_type, ',') == nullptr,
        "Type string '%s' may not contain commas! Use the intializer list instead.", single_type);
    _type = ade_type_info_type::Simple;
    _identifier = single_type;
}

ade_type_info::ade_type_info(QRT_string single_type) : _identifier(std::move(single_type))
{
    if (_identifier.empty()) {
        return;
    }
    Assertion(_identifier.find(',') == QRT_string::npos,
        "Type string '%s' may not contain commas! Use the intializer list instead.", _identifier.c_str());
    _type = ade_type_info_type::Simple;
}

ade_type_info::ade_type_info(ade_type_info&& other) noexcept
    : _type(other._type), _identifier(std::move(other._identifier)), _elements(std::move(other._elements)),
      _name(std::move(other._name))
{
    // A moved-from string has unspecified content, so the source is cleared explicitly. Its _type
    // stays as it was.
    other._identifier.clear();
    other._elements.clear();
    other._name.clear();
}

ade_type_info& ade_type_info::operator=(ade_type_info&& other) noexcept
{
    // Without this test a self-assignment would clear the object's own contents below.
    if (this != &other) {
        _type = other._type;
        _identifier = std::move(other._identifier);
        _elements = std::move(other._elements);
        _name = std::move(other._name);
        other._identifier.clear();
        other._elements.clear();
        other._name.clear();
    }
    return *this;
}

// The elements carry no labels, so their positions have to follow the convention of the kind, as
// the from_ functions set it.
ade_type_info::ade_type_info(ade_type_info_type type, std::vector<ade_type_info> elements)
    : _type(type), _elements(std::move(elements))
{
}

ade_type_info ade_type_info::from_tuple(std::vector<ade_type_info> tuple_types)
{
    // A tuple stands for several results; one result is written as its type.
    Assertion(tuple_types.size() >= 2, "Tuples must have more than one element!");
    return ade_type_info(ade_type_info_type::Tuple, std::move(tuple_types));
}

ade_type_info ade_type_info::from_array(const ade_type_array& array)
{
    return ade_type_info(ade_type_info_type::Array, {array.element_type});
}

ade_type_info ade_type_info::from_map(const ade_type_map& map)
{
    // Key first, value second; a reader of the description can tell them apart only by position.
    return ade_type_info(ade_type_info_type::Map, {map.key_type, map.value_type});
}

ade_type_info ade_type_info::from_iterator(const ade_type_iterator& iterator)
{
    return ade_type_info(ade_type_info_type::Iterator, {iterator.element_type});
}

ade_type_info ade_type_info::from_alternatives(std::vector<ade_type_info> alternatives)
{
    // Unlike from_tuple, this sets no minimum number of elements.
    return ade_type_info(ade_type_info_type::Alternative, std::move(alternatives));
}

ade_type_info ade_type_info::from_function(const ade_type_function& function)
{
    std::vector<ade_type_info> elements;
    elements.reserve(function.parameter_types.size() + 1);
    // Element 0 is the return type and the parameters follow in order: a function with two
    // parameters has three elements, one without parameters has one.
    elements.push_back(function.return_type);
    elements.insert(elements.end(), function.parameter_types.begin(), function.parameter_types.end());
    return ade_type_info(ade_type_info_type::Function, std::move(elements));
}

ade_type_info ade_type_info::from_varargs(const ade_type_varargs& varargs)
{
    return ade_type_info(ade_type_info_type::Varargs, {varargs.base_type});
}

DocumentationElement::~DocumentationElement() = default;

} // namespace scripting

ade_argument_overloads::ade_argument_overloads() : m_overloads{""} {}

ade_argument_overloads::ade_argument_overloads(const char* arguments)
    : m_overloads{arguments != nullptr ? arguments : ""}
{
}

ade_argument_overloads ade_argument_overloads::from_list(std::initializer_list<const char*> overloads)
{
    ade_argument_overloads result;
    // The default constructor has already put one entry in; without this the result would hold one
    // overload more than the list.
    result.m_overloads.clear();
    for (const char* text : overloads) {
        result.m_overloads.push_back(text != nullptr ? text : "");
    }
    return result;
}

const std::vector<hook_parameter_doc> Global_hook_variables = {
    {"Player", scripting::ade_type_info("object"),
        "The player object in a mission. Does not need to be a ship (e.g. in multiplayer). Not present if not in a "
        "game play state."},
};

// The bound is written out, so a new row needs it raised. Raising it without a row would leave a
// null metamethod, which the strcmp in ade_lookup_operator would read.
const ade_operator Ade_operators[17] = {
    {"__add", "+"},
    {"__sub", "-"},
    {"__mul", "*"},
    {"__div", "/"},
    {"__mod", "%"},
    {"__pow", "^"},
    {"__unm", "~"},
    {"__concat", ".."},
    {"__len", "#"},
    {"__eq", "=="},
    {"__lt", "<"},
    {"__le", "<="},
    {"__newindex", "="},
    {"__call", ""},
    {"__gc", "__gc"},
    {"__tostring", "(string)"},
    {"__indexer", "[]"},
};

// Matches the full metamethod name, case included: "__add" finds the row with "+", while "+"
// itself finds nothing. The result points into the static table, so the caller does not free it.
const ade_operator* ade_lookup_operator(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const ade_operator& op : Ade_operators) {
        if (std::strcmp(op.metamethod, name) == 0) {
            return &op;
        }
    }
    return nullptr;
}
