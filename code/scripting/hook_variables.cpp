// Hook variables: the values a firing hook hands to its scripts, one stack of
// Lua value references per name, the current value last. A firing pushes
// before it runs the scripts and pops what it pushed afterwards, so a hook
// fired from inside a script leaves the outer hook's values as they were.
#include "scripting/scripting.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

namespace {

// The format of one value: the character and its terminator.
struct one_value_format {
    explicit one_value_format(char c) : text{c, '\0'} {}
    char text[2];
};

} // namespace

void ScriptState::push_top_as_hook_variable(const char* name)
{
    auto reference = luacpp::UniqueLuaReference::from_stack(m_lua, -1);
    lua_pop(m_lua, 1);
    m_hook_variables[name].push_back(std::move(reference));
}

void ScriptState::set_hook_variable(const char* name, char format, const char* value)
{
    if (m_lua == nullptr || format == '\0') {
        return;
    }
    ade_args_push(m_lua, one_value_format(format).text, value);
    push_top_as_hook_variable(name);
}

void ScriptState::set_hook_variable(const char* name, char format, int value)
{
    if (m_lua == nullptr || format == '\0') {
        return;
    }
    ade_args_push(m_lua, one_value_format(format).text, value);
    push_top_as_hook_variable(name);
}

void ScriptState::set_hook_variable(const char* name, char format, bool value)
{
    if (m_lua == nullptr || format == '\0') {
        return;
    }
    ade_args_push(m_lua, one_value_format(format).text, value);
    push_top_as_hook_variable(name);
}

void ScriptState::set_hook_object(const char* name, object* objp)
{
    if (m_lua == nullptr) {
        return;
    }
    const int objnum = Ade_services.object_number != nullptr ? Ade_services.object_number(objp) : -1;
    ade_push_object_by_number(m_lua, objnum);
    push_top_as_hook_variable(name);
}

void ScriptState::push_hook_objects(std::initializer_list<std::pair<const char*, object*>> objects)
{
    for (const auto& entry : objects) {
        set_hook_object(entry.first, entry.second);
    }
}

void ScriptState::set_hook_message(const char* name, int message_num)
{
    if (m_lua == nullptr) {
        return;
    }
    if (Ade_services.push_message != nullptr) {
        Ade_services.push_message(m_lua, message_num);
    } else {
        lua_pushnil(m_lua);
    }
    push_top_as_hook_variable(name);
}

void ScriptState::set_hitpos_hook_variable(const vec3d& position)
{
    if (m_lua == nullptr) {
        return;
    }
    if (Ade_services.push_vector != nullptr) {
        Ade_services.push_vector(m_lua, position);
    } else {
        // Every firing pops what it set, so the name gets a value either way.
        lua_pushnil(m_lua);
    }
    push_top_as_hook_variable("Hitpos");
}

void ScriptState::set_hook_variable(const char* name, const ship_subsys_handle& subsystem)
{
    if (m_lua == nullptr) {
        return;
    }
    if (Ade_services.push_subsystem != nullptr) {
        Ade_services.push_subsystem(m_lua, subsystem);
    } else {
        lua_pushnil(m_lua);
    }
    push_top_as_hook_variable(name);
}

void ScriptState::pop_hook_variable(const char* name)
{
    if (m_lua == nullptr) {
        return;
    }
    // The entry is made when missing: an empty stack stands for an unset name.
    auto& values = m_hook_variables[name];
    if (!values.empty()) {
        values.pop_back();
    }
}

void ScriptState::pop_hook_variables(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        pop_hook_variable(name);
    }
}
