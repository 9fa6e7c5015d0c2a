#include "scripting/ade.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

using ::testing::HasSubstr;

namespace {

int ade_test_native(lua_State*)
{
    return 0;
}

} // namespace

class AdeStackDump : public ::testing::Test {
protected:
    void SetUp() override { L = luaL_newstate(); }
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
};

TEST_F(AdeStackDump, DescribesEveryValueAndLeavesTheStackAlone)
{
    static int anchor = 0;
    lua_pushnil(L);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "hi");
    lua_pushlightuserdata(L, &anchor);
    // A table with a number as its only key: the dump must not turn it into text.
    lua_newtable(L);
    lua_pushboolean(L, 1);
    lua_rawseti(L, -2, 7);
    // An empty table with a metatable that names no API type.
    lua_newtable(L);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    // A native function named by its first upvalue, and one without upvalues.
    lua_pushstring(L, "spawn");
    lua_pushcclosure(L, &ade_test_native, 1);
    lua_pushcfunction(L, &ade_test_native);
    lua_newuserdata(L, 8);
    lua_newuserdata(L, 8);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    lua_newthread(L);

    const int top = lua_gettop(L);
    std::string out = "before";
    ade_dump_lua_stack(L, out);

    EXPECT_EQ(out, "before"
                   "\r\n1: NIL"
                   "\r\n2: Boolean [1]"
                   "\r\n3: Number [2.500000]"
                   "\r\n4: String [hi]"
                   "\r\n5: Light userdata"
                   "\r\n6: Table w/ no metatable, First key: [7]"
                   "\r\n7: non-default Table"
                   "\r\n8: Function spawn()"
                   "\r\n9: Function"
                   "\r\n10: Userdata w/ no metatable"
                   "\r\n11: non-default Userdata"
                   "\r\n12: Thread");

    ASSERT_EQ(lua_gettop(L), top);
    const int types[] = {LUA_TNIL,      LUA_TBOOLEAN,  LUA_TNUMBER,   LUA_TSTRING,
                         LUA_TLIGHTUSERDATA, LUA_TTABLE, LUA_TTABLE, LUA_TFUNCTION,
                         LUA_TFUNCTION, LUA_TUSERDATA, LUA_TUSERDATA, LUA_TTHREAD};
    for (int i = 0; i < top; ++i) {
        EXPECT_EQ(lua_type(L, i + 1), types[i]) << "slot " << i + 1;
    }
    lua_pushnil(L);
    ASSERT_NE(lua_next(L, 6), 0);
    EXPECT_EQ(lua_type(L, -2), LUA_TNUMBER);
    lua_pop(L, 2);
}

TEST_F(AdeStackDump, EmptyStackAddsNothing)
{
    std::string out;
    ade_dump_lua_stack(L, out);
    EXPECT_EQ(out, "");
}

TEST_F(AdeStackDump, LuaErrorReportsCarryTheDumpOnceInstalled)
{
    script_install_report_hooks();
    kest::testing::ScopedExceptionMode exceptions;

    // Long enough to overflow a fixed buffer of the old kind.
    std::string long_text(3000, 'x');
    lua_pushstring(L, long_text.c_str());
    lua_pushnumber(L, 3);
    try {
        report_lua_error(L, "failed in %s", "hook");
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::LuaErrorException& e) {
        std::string separator(66, '-');
        // Without the debug library its nil stays on the stack for the dump.
        EXPECT_EQ(std::string(e.what()), "failed in hook\n\n" + separator + "\n\n" + separator + "\n\r\n1: String [" +
                                             long_text + "]\r\n2: Number [3.000000]\r\n3: NIL\n" + separator + "\n");
    }
    dialogs_set_lua_stack_dump(nullptr);
}
