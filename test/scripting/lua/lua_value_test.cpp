/*
 * Checks how registry references are taken, shared and given back on a fresh Lua state per test. A
 * value on the stack is turned into a reference by from_stack, which leaves the stack alone, and
 * is then bound to a LuaValue or LuaFunction. Copies of a wrapper share the reference, and its
 * registry slot is freed when the last of them goes. References taken through a coroutine belong
 * to the main state, which init_main_thread must have recorded first.
 */
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

namespace {

class LuaValues : public ::testing::Test {
protected:
    LuaValues() : m_state(luaL_newstate(), lua_close), L(m_state.get())
    {
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
    }

    // Whether the registry slot holds a value of the type.
    bool slot_holds(int slot, int type)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot);
        const bool holds = lua_type(L, -1) == type;
        lua_pop(L, 1);
        return holds;
    }

    std::unique_ptr<lua_State, decltype(&lua_close)> m_state;
    lua_State* L;
};

} // namespace

TEST_F(LuaValues, ANilReferenceHoldsNoSlot)
{
    lua_pushnil(L);
    auto reference = luacpp::UniqueLuaReference::from_stack(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(reference->get_ref(), LUA_REFNIL);
    EXPECT_TRUE(reference->is_valid());

    luacpp::LuaValue value;
    value.bind_reference(reference);
    EXPECT_EQ(value.get_value_type(), luacpp::ValueType::NIL);
    // A nil reference still pushes a value, unlike a handle without a reference, whose push_onto
    // returns false and adds nothing.
    ASSERT_TRUE(value.push_onto(L));
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);

    EXPECT_THROW(luacpp::UniqueLuaReference(nullptr, 1), luacpp::LuaException);
    EXPECT_THROW(luacpp::UniqueLuaReference(L, LUA_NOREF), luacpp::LuaException);
}

TEST_F(LuaValues, TheLastCopyFreesTheSlot)
{
    lua_pushnumber(L, 42);
    luacpp::LuaValue first;
    first.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(first.get_value_type(), luacpp::ValueType::NUMBER);
    // The slot number is noted while a wrapper still exists, so the registry can be looked at
    // after both are gone.
    const int slot = first.get_reference()->get_ref();

    // Kept on the heap so that the test decides when the copy is destroyed.
    auto second = std::make_unique<luacpp::LuaValue>(first);
    first = luacpp::LuaValue();
    EXPECT_TRUE(slot_holds(slot, LUA_TNUMBER)) << "a copy still holds it";
    second.reset();
    EXPECT_FALSE(slot_holds(slot, LUA_TNUMBER));

    lua_pushstring(L, "text");
    auto reference = luacpp::UniqueLuaReference::from_stack(L, -1);
    lua_pop(L, 1);
    EXPECT_TRUE(reference->release());
    // Only the first release gives the slot back; a repeat answers false, so a slot that may have
    // been handed out again isn't freed twice.
    EXPECT_FALSE(reference->release());
    EXPECT_FALSE(reference->is_valid());
}

TEST_F(LuaValues, AFunctionHandleTakesFunctionsOnly)
{
    luacpp::LuaFunction function;
    lua_newtable(L);
    EXPECT_THROW(function.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1)), luacpp::LuaException);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_FALSE(function.has_reference());

    function.bind_reference(nullptr);
    EXPECT_EQ(function.get_state(), nullptr);
    EXPECT_FALSE(function.push_onto(L));
    EXPECT_EQ(lua_gettop(L), 0);

    lua_getglobal(L, "print");
    function.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(function.get_value_type(), luacpp::ValueType::FUNCTION);
    EXPECT_TRUE(function.has_reference());
}

TEST_F(LuaValues, AValueTakenInACoroutineOutlivesIt)
{
    lua_State* thread = lua_newthread(L);
    EXPECT_EQ(luacpp::get_main_thread(thread), L);
    EXPECT_EQ(lua_gettop(thread), 0);

    lua_pushstring(thread, "kept");
    luacpp::LuaValue value;
    value.bind_reference(luacpp::UniqueLuaReference::from_stack(thread, -1));
    lua_pop(thread, 1);
    // The value records the main state, so it stays usable once the coroutine it came from is
    // collected.
    EXPECT_EQ(value.get_state(), L);

    lua_pop(L, 1); // the coroutine
    lua_gc(L, LUA_GCCOLLECT, 0);
    ASSERT_TRUE(value.push_onto(L));
    EXPECT_STREQ(lua_tostring(L, -1), "kept");
    lua_pop(L, 1);
}
