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

namespace {

// The script a text stands for, or false when the text is refused.
bool script_code_of(const char* text, std::string& code)
{
    if (text == nullptr || text[0] == '{') {
        return false;
    }
    code = text;
    if (!code.empty() && code[0] == '[') {
        if (code.size() < 2 || code.back() != ']') {
            return false;
        }
        code = code.substr(1, code.size() - 2);
    }
    return true;
}

bool run_script_code(const std::string& code, const char* text, const char* chunk_name, script_value* result)
{
    lua_State* L = Script_system.lua_session();
    if (L == nullptr) {
        return false;
    }
    const std::string name = chunk_name != nullptr ? std::string(chunk_name) : std::string("String: ") + text;
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0 ||
        lua_pcall(L, 0, result != nullptr ? 1 : 0, 0) != 0) {
        log_printf_category("scripting", "Script '%s' failed: %s\n", name.c_str(),
                            lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no message)");
        lua_settop(L, top);
        return false;
    }
    if (result != nullptr) {
        *result = script_value();
        if (lua_type(L, -1) == LUA_TNUMBER) {
            result->present = true;
            result->is_number = true;
            result->number = lua_tonumber(L, -1);
        } else if (lua_type(L, -1) == LUA_TSTRING) {
            result->present = true;
            result->text = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);
    return true;
}

} // namespace

bool script_eval_text(const char* text, const char* chunk_name)
{
    std::string code;
    return script_code_of(text, code) && run_script_code(code, text, chunk_name, nullptr);
}

bool script_eval_text_with_result(const char* text, script_value& result, const char* chunk_name)
{
    result = script_value();
    std::string code;
    return script_code_of(text, code) && run_script_code("return " + code, text, chunk_name, &result);
}
