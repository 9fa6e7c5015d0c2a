#include "scripting/scripting.h"

#include "globalincs/pstypes.h"

#include <lua.hpp>

ScriptState Script_system;
long long Script_frame_value = 0;

void ScriptState::push_hook_reference(const char* name)
{
    // luaL_ref pops the value pushed by the caller.
    const int ref = luaL_ref(m_lua, LUA_REGISTRYINDEX);
    hook_variable_map[name].push_back(ref);
}

void ScriptState::set_hook_variable(const char* name, char format, const char* value)
{
    Assertion(format == 's', "Hook variable '%s' given a text with format '%c'", name, format);
    if (m_lua == nullptr) {
        return;
    }
    lua_pushstring(m_lua, value != nullptr ? value : "");
    push_hook_reference(name);
}

void ScriptState::set_hook_variable(const char* name, char format, int value)
{
    Assertion(format == 'i', "Hook variable '%s' given an integer with format '%c'", name, format);
    if (m_lua == nullptr) {
        return;
    }
    lua_pushinteger(m_lua, value);
    push_hook_reference(name);
}

void ScriptState::push_hook_objects(std::initializer_list<std::pair<const char*, object*>> objects)
{
    if (m_lua == nullptr) {
        return;
    }
    for (const auto& entry : objects) {
        // Every name gets a value, so that popping the names stays balanced.
        lua_pushnil(m_lua);
        push_hook_reference(entry.first);
    }
}

void ScriptState::set_hitpos_hook_variable(const vec3d& position)
{
    (void)position;
    if (m_lua == nullptr) {
        return;
    }
    // Scripts have no vector type yet: the variable holds nil.
    lua_pushnil(m_lua);
    push_hook_reference("Hitpos");
}

void ScriptState::set_hook_variable(const char* name, const ship_subsys_handle& subsystem)
{
    (void)subsystem;
    if (m_lua == nullptr) {
        return;
    }
    // Scripts have no subsystem type yet: the variable holds nil.
    lua_pushnil(m_lua);
    push_hook_reference(name);
}

void ScriptState::pop_hook_variable(const char* name)
{
    if (m_lua == nullptr) {
        return;
    }
    auto it = hook_variable_map.find(name);
    if (it == hook_variable_map.end() || it->second.empty()) {
        return;
    }
    luaL_unref(m_lua, LUA_REGISTRYINDEX, it->second.back());
    // The empty stack stays behind, as the hooks expect.
    it->second.pop_back();
}

void ScriptState::pop_hook_variables(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        pop_hook_variable(name);
    }
}

int ScriptState::run_conditional_hooks(int action, object* objp, int more_data)
{
    (void)action;
    (void)objp;
    (void)more_data;
    if (m_lua == nullptr) {
        return 0;
    }
    // Conditional-hook blocks are loaded with the scripting core's tables; no
    // block exists before then, so none can run.
    return 0;
}

bool ScriptState::conditional_hook_overrides(int action, object* objp) const
{
    for (const override_condition& condition : override_conditions) {
        if (condition(action, objp)) {
            return true;
        }
    }
    return false;
}

void ScriptState::add_override_condition(override_condition condition)
{
    override_conditions.push_back(std::move(condition));
}

void ScriptState::clear_override_conditions()
{
    override_conditions.clear();
}

void ScriptState::on_state_destroy(state_destroy_callback callback)
{
    state_destroy_callbacks.push_back(std::move(callback));
}

void ScriptState::clear()
{
    if (m_lua != nullptr) {
        for (const auto& entry : hook_variable_map) {
            for (int ref : entry.second) {
                luaL_unref(m_lua, LUA_REGISTRYINDEX, ref);
            }
        }
    }
    hook_variable_map.clear();
    if (m_lua == nullptr) {
        return;
    }
    for (const auto& callback : state_destroy_callbacks) {
        callback(m_lua);
    }
    m_lua = nullptr;
}
