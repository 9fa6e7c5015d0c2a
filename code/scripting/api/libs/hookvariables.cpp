// The "HookVariables" library: the values a firing hook hands to its scripts,
// read by name ("hv.Ship"), and its "Globals" sub-library, which lists the
// names that hold a value now.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace {

// Reads start at hook_variables_of, which finds the map of the script state that owns the calling
// Lua state, so nothing is kept between calls. Each map entry pairs a name with a stack of values,
// and scripts see the value at its back. Assignments are turned away by both indexers. The
// registrars at the end bind the functions to the two libraries, which stand first because statics
// in one file are built in order.
const ade_library_registrar l_HookVar("HookVariables", nullptr, "hv", "Hook variables repository");
const ade_library_registrar l_HookVar_Globals("Globals", &l_HookVar, nullptr, nullptr);

// The hook variables of the script system the state belongs to; null for a
// state no script system made.
const hook_variable_map* hook_variables_of(lua_State* L)
{
    const ScriptState* state = ScriptState::from_lua_state(L);
    return state != nullptr ? &state->get_hook_variables() : nullptr;
}

int l_HookVar_indexer_f(lua_State* L)
{
    const char* name = nullptr;
    // The star in the format steps over the library value that Lua passes first.
    if (!ade_args_read(L, "*s", &name) || name == nullptr || ade_setting(L)) {
        return 0;
    }
    const hook_variable_map* variables = hook_variables_of(L);
    if (variables == nullptr) {
        return 0;
    }
    // Returning 0 pushes nothing, so an unknown name, an empty stack and a null or invalid top
    // value all read as nil.
    const auto found = variables->find(name);
    if (found == variables->end() || found->second.empty() || !found->second.back() ||
        !found->second.back()->is_valid()) {
        return 0;
    }
    found->second.back()->push_onto(L);
    return 1;
}

int l_HookVar_Globals_indexer_f(lua_State* L)
{
    int index = 0;
    if (!ade_args_read(L, "*i", &index) || ade_setting(L) || index < 1) {
        return ade_args_push(L, "s", "");
    }
    const hook_variable_map* variables = hook_variables_of(L);
    if (variables == nullptr) {
        return ade_args_push(L, "s", "");
    }
    // Counts just the names that hold a value, from 1. With A empty, B and C filled and visited in
    // that order, index 1 gives B, 2 gives C and 3 the empty string. Positions shift as stacks
    // fill or empty.
    int count = 0;
    for (const auto& entry : *variables) {
        if (entry.second.empty()) {
            continue;
        }
        if (++count == index) {
            return ade_args_push(L, "s", entry.first);
        }
    }
    return ade_args_push(L, "s", "");
}

int l_HookVar_Globals_len_f(lua_State* L)
{
    const hook_variable_map* variables = hook_variables_of(L);
    return ade_args_push(L, "i", variables != nullptr ? hook_variable_count(*variables) : 0);
}

const ade_indexer_registrar HookVar_indexer(&l_HookVar_indexer_f, l_HookVar, "string variableName",
    "Retrieves a hook variable value", "any", "The hook variable value or nil if hook variable is not defined");
const ade_indexer_registrar HookVar_Globals_indexer(&l_HookVar_Globals_indexer_f, l_HookVar_Globals, "number Index",
    "Array of current HookVariable names", "string", "Hookvariable name, or empty string if invalid index specified");
const ade_function_registrar HookVar_Globals_len("__len", &l_HookVar_Globals_len_f, l_HookVar_Globals, nullptr,
    "Number of HookVariables", "number", "Number of HookVariables");

} // namespace
