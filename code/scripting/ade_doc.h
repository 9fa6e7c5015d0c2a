// What the scripting interface says about itself: the types of values scripts
// see, the argument lists of its functions, the documentation of hook
// variables, and the tree of documentation elements that the documentation
// writers walk. Plain data; nothing here touches a Lua state.
#pragma once

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace scripting {

enum class ade_type_info_type : std::int32_t {
    Empty = 0,
    Simple = 1,
    Tuple = 2,
    Array = 3,
    Map = 4,
    Iterator = 5,
    Alternative = 6,
    Function = 7,
    // Built by none of the constructors; the writers know how to show it.
    Generic = 8,
    Varargs = 9,
};

class ade_type_info;

// The records the kind constructors of ade_type_info take.
struct ade_type_array;
struct ade_type_map;
struct ade_type_iterator;
struct ade_type_function;
struct ade_type_varargs;

// The description of a type as scripts see it. A simple type is a name
// (never holding a comma); the other kinds are built from component types:
// Tuple (several results), Array (element), Map (key, value), Iterator
// (element), Alternative (choices), Function (return type, then the
// parameters, each named), Varargs (the type of each further argument).
class ade_type_info {
public:
    ade_type_info() = default;
    // Null gives an empty type; a comma in the name is a program error.
    ade_type_info(const char* single_type);
    // The empty text gives an empty type.
    ade_type_info(QRT_string single_type);

    ade_type_info(const ade_type_info&) = default;
    ade_type_info& operator=(const ade_type_info&) = default;
    // The source is left with empty texts and no elements.
    ade_type_info(ade_type_info&& other) noexcept;
    ade_type_info& operator=(ade_type_info&& other) noexcept;

    // Two or more results.
    static ade_type_info from_tuple(std::vector<ade_type_info> tuple_types);
    static ade_type_info from_array(const ade_type_array& array);
    static ade_type_info from_map(const ade_type_map& map);
    static ade_type_info from_iterator(const ade_type_iterator& iterator);
    static ade_type_info from_alternatives(std::vector<ade_type_info> alternatives);
    static ade_type_info from_function(const ade_type_function& function);
    static ade_type_info from_varargs(const ade_type_varargs& varargs);

    ade_type_info_type getType() const { return _type; }
    const QRT_string& getIdentifier() const { return _identifier; }
    const std::vector<ade_type_info>& elements() const { return _elements; }
    const QRT_string& getName() const { return _name; }
    void setName(QRT_string name) { _name = std::move(name); }
    bool isSimple() const { return _type == ade_type_info_type::Simple; }
    bool isEmpty() const { return _type == ade_type_info_type::Empty; }

private:
    ade_type_info(ade_type_info_type type, std::vector<ade_type_info> elements);

    ade_type_info_type _type = ade_type_info_type::Empty;
    QRT_string _identifier;
    std::vector<ade_type_info> _elements;
    QRT_string _name;
};

struct ade_type_array {
    ade_type_info element_type;
};
struct ade_type_map {
    ade_type_info key_type;
    ade_type_info value_type;
};
struct ade_type_iterator {
    ade_type_info element_type;
};
// Each parameter carries its name (ade_type_info::setName).
struct ade_type_function {
    ade_type_info return_type;
    std::vector<ade_type_info> parameter_types;
};
struct ade_type_varargs {
    ade_type_info base_type;
};

} // namespace scripting

// The argument-list texts of an API entry, one per overload. The texts are
// the registrations' static strings (not owned); a null text is kept as the
// empty text, so no element is null.
class ade_argument_overloads {
public:
    // One empty text.
    ade_argument_overloads();
    ade_argument_overloads(const char* arguments);
    static ade_argument_overloads from_list(std::initializer_list<const char*> overloads);

    const std::vector<const char*>& overloads() const { return m_overloads; }

private:
    std::vector<const char*> m_overloads;
};

// One variable a hook hands to its scripts.
struct hook_parameter_doc {
    const char* name = nullptr;
    scripting::ade_type_info type;
    const char* description = nullptr;
};

// The hook variables set independently of any hook ("Player").
extern const std::vector<hook_parameter_doc> Global_hook_variables;

// One documented argument of an overload.
struct doc_argument {
    scripting::ade_type_info arg_type;
    QRT_string arg_name;
    // As written; empty when there is none.
    QRT_string default_value;
    bool optional = false;
    QRT_string comment;
};

// A Lua metamethod and the symbol the documentation shows for it.
struct ade_operator {
    const char* metamethod;
    const char* symbol;
};

// The 17 operators, "__add" ("+") to "__indexer" ("[]").
extern const ade_operator Ade_operators[17];

// The operator whose metamethod name is exactly the text; null when none.
const ade_operator* ade_lookup_operator(const char* name);

namespace scripting {

enum class ElementType : std::int32_t {
    Unset = 0,
    Library = 1,
    Class = 2,
    Function = 3,
    Operator = 4,
    Property = 5,
};

// A node of the documentation tree: a library (a plain element), an object
// type, a function or operator, or a virtual variable. Owns its children.
class DocumentationElement {
public:
    DocumentationElement() = default;
    virtual ~DocumentationElement();
    DocumentationElement(const DocumentationElement&) = delete;
    DocumentationElement& operator=(const DocumentationElement&) = delete;

    ElementType type = ElementType::Unset;
    QRT_string name;
    QRT_string shortName;
    QRT_string description;
    // All zero: not deprecated.
    version_record deprecationVersion;
    QRT_string deprecationMessage;
    std::vector<std::unique_ptr<DocumentationElement>> children;
};

class DocumentationElementClass : public DocumentationElement {
public:
    // The object type this one derives from; empty when none.
    QRT_string superClass;
};

// One argument list of a function: the text as written when it did not parse,
// otherwise the parsed arguments.
struct DocumentationOverload {
    QRT_string simple;
    std::vector<doc_argument> parameters;
};

class DocumentationElementFunction : public DocumentationElement {
public:
    ade_type_info returnType;
    std::vector<DocumentationOverload> overloads;
    QRT_string returnDocumentation;
};

class DocumentationElementProperty : public DocumentationElement {
public:
    ade_type_info getterType;
    // The argument-list text of what may be assigned, as written.
    QRT_string setterType;
    QRT_string returnDocumentation;
};

struct DocumentationAction {
    QRT_string name;
    QRT_string description;
    std::vector<hook_parameter_doc> parameters;
    bool overridable = false;
};

struct DocumentationEnum {
    QRT_string name;
    std::int32_t value = 0;
};

// Everything the documentation writers show.
struct ScriptingDocumentation {
    QRT_string name;
    std::vector<QRT_string> conditions;
    std::vector<hook_parameter_doc> globalVariables;
    std::vector<DocumentationAction> actions;
    std::vector<std::unique_ptr<DocumentationElement>> elements;
    std::vector<DocumentationEnum> enumerations;
};

} // namespace scripting
