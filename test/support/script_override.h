// Script overrides for engine tests: conditional-hook blocks whose override
// function is Lua code, added to the script state as a scripting table's
// "+Override:" would add them. Needs a Lua state in The_script_state.
#pragma once

#include "parse/parselo.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kest::testing {

// Adds a block of the action, narrowed by the conditions, with an empty hook
// function and the code as its override function; false when a condition,
// the code or the action does not take.
inline bool add_script_override(
    int action, const std::string& override_code, const std::vector<script_condition>& conditions = {})
{
    conditional_hook_block block;
    for (const script_condition& condition : conditions) {
        if (!block.add_condition(condition)) {
            return false;
        }
    }
    static std::string text;
    text = "[ ]\n+Override: [ " + override_code + " ]\n";
    load_default_file_text(text.c_str(), text.size());
    reset_parse_position();
    script_action entry;
    entry.action_type = action;
    script_parse(entry.hook, "test override");
    if (!entry.hook.hook_function.is_valid() || !entry.hook.override_function.is_valid() ||
        !block.add_action(entry)) {
        return false;
    }
    The_script_state.add_conditional_hook_block(std::move(block));
    return true;
}

// Runs Lua code in the script state; false when it fails.
inline bool run_script_code(const std::string& code)
{
    lua_State* L = The_script_state.get_lua_state();
    if (L == nullptr) {
        return false;
    }
    const bool ran = luaL_dostring(L, code.c_str()) == 0;
    lua_settop(L, 0);
    return ran;
}

// A global of the script state as text; "nil" when it is unset.
inline std::string script_global_text(const char* name)
{
    lua_State* L = The_script_state.get_lua_state();
    if (L == nullptr) {
        return "nil";
    }
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    const std::string value = text != nullptr ? text : "nil";
    lua_pop(L, 1);
    return value;
}

} // namespace kest::testing
