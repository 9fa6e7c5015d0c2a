// The script API's types and the exchange of values with scripts: each type
// ("wing", "ship", ...) is a Lua userdata with a metatable that routes reads,
// assignments, indexing and the length operator to the type's members; the
// members read their arguments and push their results by format strings.
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

namespace scripting {

using ade_function = int (*)(lua_State* L);

class ade_type;

// A value of an API type handed to ade_get_args (to be filled) or to
// ade_set_args (to be pushed).
struct ade_odata {
    const ade_type* type;
    void* buf;
    std::size_t size;
};

class ade_type {
public:
    ade_type(const char* name, const char* description, std::size_t size);
    ade_type(const ade_type&) = delete;
    ade_type& operator=(const ade_type&) = delete;

    struct member {
        std::string name;
        std::string description;
        std::string arguments;
        std::string result_type;
        std::string result_text;
        ade_function function = nullptr;
        bool variable = false;
    };

    // A method (called as handle:name(...)), a variable (read as handle.name,
    // assigned as handle.name = value), or an operator: "__len" (#handle) and
    // "__indexer" (handle[i], handle[i] = value).
    void add_member(const char* name, const char* description, const char* arguments, const char* result_type,
        const char* result_text, ade_function function, bool variable);

    const char* name() const { return m_name; }
    const char* description() const { return m_description; }
    std::size_t size() const { return m_size; }
    const std::vector<member>& members() const { return m_members; }
    const member* find(const char* name) const;

private:
    const char* m_name;
    const char* m_description;
    std::size_t m_size;
    std::vector<member> m_members;
};

template <typename T>
class ade_obj : public ade_type {
public:
    ade_obj(const char* name, const char* description) : ade_type(name, description, sizeof(T)) {}
    ade_odata Get(T* out) const { return {this, out, sizeof(T)}; }
    ade_odata Set(const T& value) const { return {this, const_cast<T*>(&value), sizeof(T)}; }
};

// Every API type, in the order they were defined.
const std::vector<const ade_type*>& ade_types();

// Installs the metatables of every API type in the state.
void ade_register_types(lua_State* L);

// Reads the arguments from stack slot 1 on by the format: "o" a value of the
// type given by the matching ade_odata, "i" an int, "f" a float, "s" a text
// (const char**), "b" a bool; the arguments after "|" may be left out.
// Returns how many were read; 0 (with a Lua error report) when a required
// argument is missing or one has the wrong type.
int ade_get_args(lua_State* L, const char* format, ...);
// Pushes values by the same format ("b" and "i" take an int, "f" a double,
// "s" a text, "o" an ade_odata); returns how many.
int ade_set_args(lua_State* L, const char* format, ...);

// Within a member: true when the script assigns rather than reads.
bool ade_setting();

} // namespace scripting
