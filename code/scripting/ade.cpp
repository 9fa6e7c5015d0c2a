#include "scripting/ade.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

const char* const Lua_value_type_names[11] = {"nil", "boolean", "light userdata", "number", "string", "table",
    "function", "userdata", "thread", "any", "void"};

const char* ade_type_name_at(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type < 0 || type > 10) {
        return "Unknown";
    }
    return Lua_value_type_names[type];
}

// ---- Registry ----

ade_entry_registry::ade_entry_registry() : _type_names(std::begin(Lua_value_type_names), std::end(Lua_value_type_names))
{
}

ade_entry_registry& ade_entry_registry::instance()
{
    static ade_entry_registry registry;
    return registry;
}

std::uint32_t ade_entry_registry::add_entry(const ade_table_entry& entry)
{
    const auto idx = static_cast<std::uint32_t>(_table_entries.size());
    _table_entries.push_back(entry);
    _table_entries.back().index = idx;
    if (entry.kind == 'o' && !entry.instanced) {
        _type_names.emplace_back(entry.name != nullptr ? entry.name : "");
    }
    return idx;
}

ade_table_entry& ade_entry_registry::entry(std::size_t idx)
{
    Assertion(idx < _table_entries.size(), "Invalid index %zu specified!", idx);
    return _table_entries[idx];
}

std::uint32_t ade_table_entry::add_child(const ade_table_entry& child)
{
    ade_table_entry copy = child;
    copy.parent_index = index;
    const std::uint32_t parent = index;
    ade_entry_registry& registry = ade_entry_registry::instance();
    const std::uint32_t child_index = registry.add_entry(copy);
    // The addition may have moved every entry, this one included.
    registry.entry(parent).child_indices.push_back(child_index);
    return child_index;
}

// ---- Registration objects ----

namespace {

std::uint32_t add_to_parent(const ade_registrar& parent, const ade_table_entry& entry)
{
    return ade_entry_registry::instance().entry(parent.index()).add_child(entry);
}

void check_member_name(const char* name)
{
    Assertion(strcmp(name, "__gc") != 0, "__gc is a reserved function name! An API function may not use it!");
}

} // namespace

ade_library_registrar::ade_library_registrar(const char* name, const ade_library_registrar* parent,
    const char* short_name, const char* description)
{
    ade_table_entry entry;
    entry.name = name;
    entry.short_name = short_name;
    entry.description = description;
    entry.kind = 'o';
    entry.instanced = true;
    m_index = parent != nullptr ? add_to_parent(*parent, entry) : ade_entry_registry::instance().add_entry(entry);
}

ade_object_type::ade_object_type(const char* name, const char* description)
    : ade_object_type(name, description, nullptr, nullptr)
{
}

ade_object_type::ade_object_type(const char* name, const char* description, const ade_object_type& base)
    : ade_object_type(name, description, &base, nullptr)
{
}

ade_object_type::ade_object_type(const char* name, const char* description, const ade_object_type* base,
    ade_native_function destructor)
{
    ade_table_entry entry;
    entry.name = name;
    entry.description = description;
    entry.kind = 'o';
    entry.instanced = false;
    if (base != nullptr) {
        entry.base_type_index = base->index();
    }
    if (destructor != nullptr) {
        entry.destructor = destructor;
        entry.destructor_data = this;
    }
    m_index = ade_entry_registry::instance().add_entry(entry);
}

ade_function_registrar::ade_function_registrar(const char* name, ade_native_function function,
    const ade_registrar& parent, ade_argument_overloads arguments, const char* description,
    scripting::ade_type_info return_type, const char* return_description, version_record deprecation_version,
    const char* deprecation_message)
{
    check_member_name(name);
    ade_table_entry entry;
    entry.name = name;
    entry.kind = 'u';
    entry.instanced = true;
    entry.function = function;
    entry.argument_overloads = std::move(arguments);
    entry.description = description;
    entry.return_type = std::move(return_type);
    entry.return_description = return_description;
    entry.deprecation_version = deprecation_version;
    entry.deprecation_message = deprecation_message;
    m_index = add_to_parent(parent, entry);
}

ade_virtvar_registrar::ade_virtvar_registrar(const char* name, ade_native_function function,
    const ade_registrar& parent, const char* argument, const char* description, scripting::ade_type_info return_type,
    const char* return_description, version_record deprecation_version, const char* deprecation_message)
{
    check_member_name(name);
    ade_table_entry entry;
    entry.name = name;
    entry.kind = 'v';
    entry.instanced = true;
    entry.function = function;
    entry.argument_overloads = ade_argument_overloads(argument);
    entry.description = description;
    entry.return_type = std::move(return_type);
    entry.return_description = return_description;
    entry.deprecation_version = deprecation_version;
    entry.deprecation_message = deprecation_message;
    m_index = add_to_parent(parent, entry);
}

ade_indexer_registrar::ade_indexer_registrar(ade_native_function function, const ade_registrar& parent,
    ade_argument_overloads arguments, const char* description, scripting::ade_type_info return_type,
    const char* return_description)
{
    ade_table_entry entry;
    entry.name = "__indexer";
    entry.kind = 'u';
    entry.instanced = true;
    entry.function = function;
    entry.argument_overloads = std::move(arguments);
    entry.description = description;
    entry.return_type = std::move(return_type);
    entry.return_description = return_description;
    m_index = add_to_parent(parent, entry);
}

bool ade_setting(lua_State* L)
{
    return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}
