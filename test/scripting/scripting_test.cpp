/*
 * Checks how a ScriptState keeps hook variables and what it does when no Lua state is attached.
 * Each variable name maps to a stack of Lua registry references: setting pushes a new reference,
 * popping drops the latest, and the tests read the values back through the registry. The Lua state
 * is created and owned by the test, and is declared before the ScriptState so that it is closed
 * after the latter is destroyed.
 */
#include "scripting/scripting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <vector>

namespace {

using lua_state_ptr = std::unique_ptr<lua_State, decltype(&lua_close)>;

} // namespace

// Without a session there is no registry to hold a value, so setting must not even create the
// name, and popping or running hooks must have no effect.
TEST(ScriptStateHooks, WithoutLuaNothingHappens)
{
    ScriptState state;
    state.set_hook_variable("Key", 's', "Shift-A");
    state.set_hook_variable("MouseButton", 'i', 1);
    EXPECT_TRUE(state.hook_variable_map.empty());
    EXPECT_EQ(state.run_conditional_hooks(CHA_KEYPRESSED), 0);
    state.pop_hook_variables({"Key", "MouseButton"});
    EXPECT_TRUE(state.hook_variable_map.empty());
}

TEST(ScriptStateHooks, VariablesStackAndPopBackToEmpty)
{
    lua_state_ptr L(luaL_newstate(), lua_close);
    ScriptState state(L.get());

    state.set_hook_variable("Key", 's', "A");
    state.set_hook_variable("Key", 's', "Shift-B");
    state.set_hook_variable("MouseButton", 'i', 4);
    EXPECT_EQ(lua_gettop(L.get()), 0) << "the values live in the registry, not on the stack";

    ASSERT_EQ(state.hook_variable_map["Key"].size(), 2u);
    // The map holds references and not values, so the value is fetched from the registry first.
    // The back of the vector is the current one.
    lua_rawgeti(L.get(), LUA_REGISTRYINDEX, state.hook_variable_map["Key"].back());
    EXPECT_STREQ(lua_tostring(L.get(), -1), "Shift-B");
    lua_rawgeti(L.get(), LUA_REGISTRYINDEX, state.hook_variable_map["MouseButton"].back());
    EXPECT_EQ(lua_tointeger(L.get(), -1), 4);
    lua_settop(L.get(), 0);

    state.pop_hook_variable("Key");
    lua_rawgeti(L.get(), LUA_REGISTRYINDEX, state.hook_variable_map["Key"].back());
    EXPECT_STREQ(lua_tostring(L.get(), -1), "A");
    lua_settop(L.get(), 0);

    // "Unknown" was never set; a pop list may name variables that have no value.
    state.pop_hook_variables({"Key", "MouseButton", "Unknown"});
    // The names stay with empty value stacks.
    EXPECT_TRUE(state.hook_variable_map["Key"].empty());
    EXPECT_TRUE(state.hook_variable_map["MouseButton"].empty());
    state.pop_hook_variable("Key"); // nothing left: no effect
    EXPECT_EQ(state.run_conditional_hooks(CHA_MOUSEMOVED), 0) << "no hook blocks are loaded";
}

// Object variables: every name gets a value (nil until scripts have an object
// handle), so a hook's pops leave the stacks as they were.
TEST(ScriptStateHooks, ObjectVariablesPushOneValuePerName)
{
    ScriptState without;
    without.push_hook_objects({{"Weapon", nullptr}});
    EXPECT_TRUE(without.hook_variable_map.empty());

    lua_state_ptr L(luaL_newstate(), lua_close);
    ScriptState state(L.get());
    // An outer value set beforehand shows that the null object is pushed over it, and that the pop
    // uncovers "older" again.
    state.set_hook_variable("Weapon", 's', "older");
    state.push_hook_objects({{"Weapon", nullptr}, {"Self", nullptr}});
    EXPECT_EQ(lua_gettop(L.get()), 0);
    EXPECT_EQ(state.hook_variable_map["Weapon"].size(), 2u);
    EXPECT_EQ(state.hook_variable_map["Self"].size(), 1u);
    state.pop_hook_variables({"Weapon", "Self"});
    ASSERT_EQ(state.hook_variable_map["Weapon"].size(), 1u);
    EXPECT_TRUE(state.hook_variable_map["Self"].empty());
    lua_rawgeti(L.get(), LUA_REGISTRYINDEX, state.hook_variable_map["Weapon"].back());
    EXPECT_STREQ(lua_tostring(L.get(), -1), "older");
}

// The callbacks need a live Lua state as their argument, so without one they are skipped.
TEST(ScriptStateHooks, ClearRunsTheDestroyCallbacksInOrderOnlyWithAState)
{
    std::vector<int> calls;
    ScriptState without;
    without.on_state_destroy([&calls](lua_State*) { calls.push_back(0); });
    without.clear();
    EXPECT_TRUE(calls.empty());

    lua_state_ptr L(luaL_newstate(), lua_close);
    ScriptState state(L.get());
    lua_State* seen = nullptr;
    state.on_state_destroy([&](lua_State* l) {
        seen = l;
        calls.push_back(1);
    });
    state.on_state_destroy([&calls](lua_State*) { calls.push_back(2); });
    state.set_hook_variable("Key", 's', "A");

    state.clear();
    // They run in the order they were added.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen, L.get());
    EXPECT_EQ(state.lua_session(), nullptr);
    EXPECT_TRUE(state.hook_variable_map.empty());
    // Clearing lets go of the session and the variables but keeps the callbacks registered.
    EXPECT_EQ(state.state_destroy_callbacks.size(), 2u);

    state.clear(); // no state any more: nothing runs again
    EXPECT_EQ(calls.size(), 2u);
}
