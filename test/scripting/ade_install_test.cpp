// The registry installed into a Lua state: libraries as globals under both
// names, handle types as metatables, member access through the index handler
// (functions, virtual variables, indexers, metamethods), deprecated entries,
// name clashes, and the stack dump that names handle types.
#include "ade_test_types.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

using scripting_test::AdeState;
using scripting_test::Last_member_call;

namespace {

using AdeInstall = AdeState;

} // namespace

TEST_F(AdeInstall, LibrariesAreGlobalsUnderBothNames)
{
    ASSERT_NO_FATAL_FAILURE(run("return tl.f == testlib.f, testlib.f(), type(testlib)"));
    EXPECT_EQ(lua_toboolean(L, 1), 1);
    EXPECT_STREQ(lua_tostring(L, 2), "f called");
    EXPECT_STREQ(lua_tostring(L, 3), "userdata");

    // Assigning to a function's name changes nothing and says nothing.
    ASSERT_NO_FATAL_FAILURE(run("local before = testlib.f testlib.f = 5 return testlib.f == before"));
    EXPECT_EQ(lua_toboolean(L, 1), 1);
    EXPECT_TRUE(m_reports.take().empty());

    // A name clash leaves the second library without members.
    EXPECT_EQ(m_install_reports,
        (std::vector<std::string>{"ade_table_entry::SetTable - Couldn't create metatable for table entry 'testdup' - "
                                  "does a Lua object already exist with this name?"}));
    ASSERT_NO_FATAL_FAILURE(run("return testdup.g()"));
    EXPECT_STREQ(lua_tostring(L, 1), "g called") << "the first keeps its members";
}

TEST_F(AdeInstall, VirtualVariablesAndIndexersLearnWhetherTheyAreAssigned)
{
    struct access_case {
        const char* chunk;
        bool setting;
        int arguments;
        const char* result;
    };
    const access_case cases[] = {
        {"return testlib.Var", false, 1, "false"},
        {"testlib.Var = true return 'assigned'", true, 2, "assigned"},
        {"return h.Value", false, 1, "7"},
        {"h.Value = 9 return h.Value", false, 1, "9"},
        {"return h.key", false, 2, "key:9"},
        {"return h[3]", false, 2, "3:9"},
        {"h[3] = 1 return 'assigned'", true, 3, "assigned"},
    };
    set_handle(7);
    for (const access_case& c : cases) {
        SCOPED_TRACE(c.chunk);
        Last_member_call = scripting_test::member_call();
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        EXPECT_GE(Last_member_call.calls, 1);
        EXPECT_EQ(Last_member_call.setting, c.setting);
        EXPECT_EQ(Last_member_call.arguments, c.arguments);
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        EXPECT_STREQ(lua_tostring(L, -1), c.result);
    }
    EXPECT_TRUE(m_reports.take().empty());
}

// The index handler hands its arguments on to the member: a script that calls
// it with many values gets them all there, without writing past the stack.
TEST_F(AdeInstall, TheIndexHandlerHandsOnAnyNumberOfArguments)
{
    set_handle(7);
    // A virtual variable gets the handle and the values; an indexer also the key.
    const struct {
        const char* member;
        int values;
        int arguments;
    } cases[] = {{"Value", 400, 401}, {"key", 400, 402}, {"Value", 3000, 3001}, {"key", 3000, 3002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.values));
        Last_member_call = scripting_test::member_call();
        ASSERT_NO_FATAL_FAILURE(run("local t = {} for i = 1, " + std::to_string(c.values) +
                                    " do t[i] = 1 end local index = getmetatable(h).__index return index(h, '" +
                                    c.member + "', unpack(t))"));
        EXPECT_EQ(Last_member_call.calls, 1);
        EXPECT_EQ(Last_member_call.arguments, c.arguments);
    }
    EXPECT_TRUE(m_reports.take().empty());

    // Copies beyond what Lua gives one native call: reported, nothing called.
    Last_member_call = scripting_test::member_call();
    ASSERT_NO_FATAL_FAILURE(run("local index = getmetatable(h).__index return index(h, 'key', unpack({}, 1, 7000))"));
    EXPECT_EQ(Last_member_call.calls, 0);
    EXPECT_EQ(m_reports.take().size(), 1u);
}

TEST_F(AdeInstall, MembersAndMetamethodsOfHandles)
{
    set_handle(4);
    ASSERT_NO_FATAL_FAILURE(run("return h:name(), #h, getmetatable(h).__adeid"));
    EXPECT_STREQ(lua_tostring(L, 1), "testobj");
    EXPECT_EQ(lua_tonumber(L, 2), 4);
    EXPECT_EQ(lua_tonumber(L, 3), scripting_test::l_TestObj().index());

    // An error inside a virtual variable is reported at once; the script gets
    // the error object.
    ASSERT_NO_FATAL_FAILURE(run("return h.Fail"));
    EXPECT_NE(std::string(lua_tostring(L, 1)).find("member failed"), std::string::npos);
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("LUA ERROR: "), std::string::npos) << reports[0];

    // A type without members gets no metatable.
    lua_getfield(L, LUA_REGISTRYINDEX, "testbare");
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(AdeInstall, MissingMembersAreReportedAndReadAsNil)
{
    struct missing_case {
        const char* chunk;
        const char* report;
    };
    const missing_case cases[] = {
        {"return other.nothing", "Could not find index 'nothing' in type 'testother'"},
        {"return testlib.nothing", "Could not find index 'nothing' in type 'testlib'"},
        {"return setmetatable({}, {__index = getmetatable(h).__index}).nothing", "Could not find index 'nothing'"},
    };
    ade_args_push(L, "o", scripting_test::l_TestOther().wrap_value(1));
    lua_setglobal(L, "other");
    set_handle(1);
    for (const missing_case& c : cases) {
        SCOPED_TRACE(c.chunk);
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        EXPECT_TRUE(lua_isnil(L, 1));
        EXPECT_EQ(m_reports.take(), (std::vector<std::string>{c.report}));
    }

    // A script's own table with an API metatable keeps its fields and takes
    // new ones (the type has no indexer to take them).
    ASSERT_NO_FATAL_FAILURE(
        run("local t = setmetatable({own = 1}, getmetatable(other)) t.added = 2 return t.own, t.added, "
            "rawget(t, 'added'), t:name()"));
    EXPECT_EQ(lua_tonumber(L, 1), 1);
    EXPECT_EQ(lua_tonumber(L, 2), 2);
    EXPECT_EQ(lua_tonumber(L, 3), 2);
    EXPECT_STREQ(lua_tostring(L, 4), "testother");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(AdeInstall, DeprecatedEntriesAreReplacedFromTheirVersionOn)
{
    const std::string report = "Deprecated function 'old' has been called that is not available in the targetted "
                               "engine version. Check the documentation for a possible replacement.";
    struct target_case {
        version_record target;
        bool replaced;
    };
    const version_record deprecated = scripting_test::Old_function_deprecation;
    const target_case cases[] = {
        {{deprecated.major, deprecated.minor, deprecated.build, 99}, true},
        {{deprecated.major + 1, 0, 0, 0}, true},
        {{deprecated.major - 1, 9, 9, 0}, false},
        {{}, false},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(version_format(c.target));
        lua_close(L);
        L = luaL_newstate();
        luaL_openlibs(L);
        Game_settings_target_version = c.target;
        ade_install_entries(L);
        m_reports.take();
        scripting_test::Old_function_calls = 0;
        ASSERT_NO_FATAL_FAILURE(run("testlib.old() testlib.old()"));
        EXPECT_EQ(scripting_test::Old_function_calls, c.replaced ? 0 : 2);
        const std::vector<std::string> expected = c.replaced ? std::vector<std::string>{report, report}
                                                             : std::vector<std::string>();
        EXPECT_EQ(m_reports.take(), expected);
    }
}

TEST_F(AdeInstall, TheStackDumpNamesHandleTypes)
{
    lua_pushnil(L);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "s");
    lua_newtable(L);
    ade_args_push(L, "o", scripting_test::l_TestObj().wrap_value(3));
    lua_getglobal(L, "testlib");
    lua_getglobal(L, "testlib");
    lua_getfield(L, -1, "f");
    lua_remove(L, -2);
    const int top = lua_gettop(L);

    QRT_string out;
    ade_dump_lua_stack(L, out);
    EXPECT_EQ(out, "\r\n1: NIL"
                   "\r\n2: Boolean [1]"
                   "\r\n3: Number [2.500000]"
                   "\r\n4: String [s]"
                   "\r\n5: Table w/ no metatable"
                   "\r\n6: Userdata [testobj]"
                   "\r\n7: Userdata [testlib]"
                   "\r\n8: Function f()");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_type(L, 6), LUA_TUSERDATA);
}
