// The registry of everything scripts can reach: libraries, object types (the
// kinds of handle a script holds), functions, virtual variables and indexers.
// Static registration objects fill it before main; each entry keeps its index
// for the life of the program. A Lua state gets the registry installed with
// ade_install_entries: libraries become globals, object types metatables in
// the Lua registry, and member access goes through ade_index_handler.
#pragma once

#include "scripting/ade_doc.h"

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

struct lua_State;

// A native Lua function (lua_CFunction), without lua.h.
using ade_native_function = int (*)(lua_State* L);

// Index of no entry: the parent of a top-level entry, the base of a type
// without one.
constexpr std::uint32_t ADE_NO_INDEX = 0xFFFFFFFFu;

// The type names by Lua type code: "nil" (0) to "thread" (8), then "any" and
// "void".
extern const char* const Lua_value_type_names[11];

// The name of the Lua type of the value at the index; "Unknown" for a position
// without a value.
const char* ade_type_name_at(lua_State* L, int index);

// Receives the error text of each argument list the documentation cannot
// parse; may be empty.
using ade_doc_error_reporter = std::function<void(const QRT_string& error_text)>;

class ade_table_entry {
public:
    // Display name: the name, else the short name.
    const char* display_name() const { return name != nullptr ? name : short_name; }
    std::size_t child_count() const { return child_indices.size(); }

    // Registers a copy of the child under this entry and returns its index.
    std::uint32_t add_child(const ade_table_entry& child);

    // Installs the entry into the state: its value into the table at `members`
    // (or at `meta`, for metamethods and virtual variables), its metatable into
    // the Lua registry, then its children. 1, with the stack as it was found;
    // 0 when the metatable's name is taken (reported; no children installed).
    int SetTable(lua_State* L, int members, int meta);

    // The documentation element of the entry and its children, each argument
    // list parsed and checked against the registry's type names (a failing
    // text is kept as written and handed to the reporter). Null, after a
    // warning, for an entry without name and short name.
    std::unique_ptr<scripting::DocumentationElement> to_documentation(const ade_doc_error_reporter& reporter) const;

    // Static texts of the registering code; never owned.
    const char* name = nullptr;
    const char* short_name = nullptr;
    std::uint32_t index = ADE_NO_INDEX;
    std::uint32_t parent_index = ADE_NO_INDEX;
    std::uint32_t base_type_index = ADE_NO_INDEX;
    // SetTable creates a Lua value for the entry itself (all but object types).
    bool instanced = false;
    // 'o' library or object type, 'u' function or indexer, 'v' virtual variable.
    char kind = '\0';
    ade_native_function function = nullptr;
    // For an object type whose payload needs releasing: its "__gc" function and
    // the address of its registration object, handed to it as upvalue 3.
    void* destructor_data = nullptr;
    ade_native_function destructor = nullptr;
    ade_argument_overloads argument_overloads;
    const char* description = nullptr;
    scripting::ade_type_info return_type;
    const char* return_description = nullptr;
    // All zero: not deprecated.
    version_record deprecation_version;
    const char* deprecation_message = nullptr;
    // The entries whose parent this is, in registration order.
    std::vector<std::uint32_t> child_indices;
};

// Created on first use (so registrations may run in any order of static
// initialisation), filled before main, read-only afterwards.
class ade_entry_registry {
public:
    static ade_entry_registry& instance();

    // Appends a copy, sets its index and returns it; an object type's name
    // joins type_names.
    std::uint32_t add_entry(const ade_table_entry& entry);
    // An index out of range is a program error.
    ade_table_entry& entry(std::size_t idx);
    std::size_t entry_count() const { return _table_entries.size(); }
    // The 11 Lua type names, then every object type's name.
    const std::vector<QRT_string>& type_names() const { return _type_names; }

private:
    ade_entry_registry();

    std::vector<ade_table_entry> _table_entries;
    std::vector<QRT_string> _type_names;
};

// Installs every top-level entry, in index order, as globals of the state.
void ade_install_entries(lua_State* L);

// Appends the documentation of every top-level entry (libraries, then object
// types, each by name without regard to case) and the enumeration constants.
void ade_collect_documentation(scripting::ScriptingDocumentation& documentation,
    const ade_doc_error_reporter& reporter);

// The handler through which installed entries are read and assigned: the
// "__index" and "__newindex" of every registry metatable.
int ade_index_handler(lua_State* L);
// Message handler of protected calls: reports the error with the traceback
// and the stack dump, and leaves the error object it was given as the result.
int ade_lua_error_handler(lua_State* L);
// Stands in for an entry deprecated at or below the targeted version: reports
// the call on every call and returns nothing.
int ade_deprecated_function_stub(lua_State* L);

// Appends "\r\n<slot>: <description>" for every stack slot from the bottom;
// values of API types are named by their type. The stack is left as it was.
void ade_dump_lua_stack(lua_State* L, QRT_string& out);

// Makes the failure reports include the Lua stack dump. Called by the
// scripting start-up; reports made before it carry no dump.
void script_install_report_hooks();

// An object type's entry index joined to a payload to be pushed.
template <typename Payload>
struct ade_object_value {
    std::uint32_t index;
    Payload value;
};

// An object type's entry index joined to the place a read handle goes: a copy
// of the payload into *value, or (a pointer target) the payload's address
// inside the Lua value into *pointer, valid while that value is on the stack.
template <typename Payload>
struct ade_object_target {
    std::uint32_t index;
    Payload* value;
    Payload** pointer;
};

// The registration objects. Each keeps, as its first field, the index of the
// entry it made; later registrations name their parent or base by it.
class ade_registrar {
public:
    std::uint32_t index() const { return m_index; }

protected:
    ade_registrar() = default;
    ~ade_registrar() = default;
    ade_registrar(const ade_registrar&) = delete;
    ade_registrar& operator=(const ade_registrar&) = delete;

    std::uint32_t m_index = ADE_NO_INDEX;
};

class ade_library_registrar : public ade_registrar {
public:
    // A library; without a parent it becomes a global. The short name, when
    // given, is a second name of the same library.
    ade_library_registrar(const char* name, const ade_library_registrar* parent, const char* short_name,
        const char* description);
};

class ade_object_type : public ade_registrar {
public:
    ade_object_type(const char* name, const char* description);
    // A type derived from `base`: its values are accepted where the base is
    // expected, and it answers every member of the base.
    ade_object_type(const char* name, const char* description, const ade_object_type& base);

protected:
    // `destructor`, when set, becomes the "__gc" of the type's values.
    ade_object_type(const char* name, const char* description, const ade_object_type* base,
        ade_native_function destructor);
};

// The payload of the value a "__gc" destructor was called with: the value is
// read as argument 1 by the type whose registration object is upvalue 3 of
// the running closure, through the argument reader, so a value of another
// type is reported and gives null.
void* ade_destructor_payload(lua_State* L, std::size_t payload_size);

// The "__gc" of a type whose payload owns resources: runs the payload's
// destructor in place. The block itself is Lua's and freed after the call.
template <typename Payload>
int ade_obj_destructor(lua_State* L)
{
    auto* payload = static_cast<Payload*>(ade_destructor_payload(L, sizeof(Payload)));
    if (payload != nullptr) {
        payload->~Payload();
    }
    return 0;
}

// An object type that knows its payload. Derived types carry their base's
// payload (or one derived from it), so a value read as the base is sound.
// A payload with a destructor (one owning strings, lists or smart pointers)
// gets it run when Lua collects the value. Declare each type through a
// first-use accessor, so that types, their bases and their members register
// in any order:
//     const ade_obj<object_handle>& l_Ship()
//     {
//         static const ade_obj<object_handle> type("ship", "Ship handle", l_Object());
//         return type;
//     }
template <typename Payload>
class ade_obj : public ade_object_type {
public:
    ade_obj(const char* name, const char* description)
        : ade_object_type(name, description, nullptr, payload_destructor())
    {
    }
    template <typename BasePayload>
    ade_obj(const char* name, const char* description, const ade_obj<BasePayload>& base)
        : ade_object_type(name, description, &base, payload_destructor())
    {
        static_assert(std::is_same<Payload, BasePayload>::value || std::is_base_of<BasePayload, Payload>::value,
            "a derived type's payload must be read soundly as its base's");
    }

    // Copies the payload, or takes it over when moved in.
    ade_object_value<Payload> wrap_value(const Payload& value) const { return {m_index, value}; }
    ade_object_value<Payload> wrap_value(Payload&& value) const { return {m_index, std::move(value)}; }
    ade_object_target<Payload> value_target(Payload* value) const
    {
        static_assert(std::is_copy_assignable<Payload>::value, "a payload that cannot be copied is read by pointer");
        return {m_index, value, nullptr};
    }
    ade_object_target<Payload> pointer_target(Payload** pointer) const { return {m_index, nullptr, pointer}; }

private:
    static ade_native_function payload_destructor()
    {
        return std::is_trivially_destructible<Payload>::value ? nullptr : &ade_obj_destructor<Payload>;
    }
};

class ade_function_registrar : public ade_registrar {
public:
    // A function of a library or object type; a name starting with "__" makes
    // it a metamethod of the parent. "__gc" is reserved.
    ade_function_registrar(const char* name, ade_native_function function, const ade_registrar& parent,
        ade_argument_overloads arguments, const char* description, scripting::ade_type_info return_type,
        const char* return_description, version_record deprecation_version = {},
        const char* deprecation_message = nullptr);
};

class ade_virtvar_registrar : public ade_registrar {
public:
    // A field whose reads and assignments call the function (ade_setting tells
    // which). `argument` documents what may be assigned.
    ade_virtvar_registrar(const char* name, ade_native_function function, const ade_registrar& parent,
        const char* argument, const char* description, scripting::ade_type_info return_type,
        const char* return_description, version_record deprecation_version = {},
        const char* deprecation_message = nullptr);
};

class ade_indexer_registrar : public ade_registrar {
public:
    // Access by key in brackets ("__indexer"), for reads and assignments.
    ade_indexer_registrar(ade_native_function function, const ade_registrar& parent,
        ade_argument_overloads arguments, const char* description, scripting::ade_type_info return_type,
        const char* return_description);
};

// Within a virtual variable or indexer: true when the script assigns rather
// than reads (upvalue 2 of the running closure).
bool ade_setting(lua_State* L);
