// The fixture of the Mission, Campaign, Tables and Parsing library tests: the
// harness's mission running, the script system's Lua state (the whole
// scripting interface installed), and chunks of Lua run in it with their
// results shown as text. Script errors are answered and kept for the tests.
#pragma once

#include "lua_error_capture.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/scripting.h"

#include "game_harness.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace scripting_test {

class MissionLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        The_script_state.clear();
        Game_current_mission_filename[0] = '\0';
    }

    // Starts the harness with the files put so far and opens the Lua state.
    void start(const std::string& mission = kest::testing::GameHarness::fixture_mission())
    {
        ASSERT_TRUE(m_game.start(mission)) << m_game.load_log();
        open_lua();
    }
    void open_lua()
    {
        ASSERT_TRUE(The_script_state.create_lua_state());
        L = The_script_state.get_lua_state();
        // The harness answers nothing; script errors are answered here.
        Cmdline_noninteractive = false;
        m_reports.take();
        m_game.read_new_log();
    }

    // Runs the chunk as a function body; its results as text, "nil" for nil,
    // "(x, y, z)" for a vector, "userdata" for other handles.
    std::vector<std::string> run(const std::string& chunk)
    {
        lua_settop(L, 0);
        if (luaL_loadstring(L, ("return (function() " + chunk + " end)()").c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return {};
        }
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
            lua_settop(L, 0);
            return {};
        }
        std::vector<std::string> results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            results.push_back(show(i));
        }
        lua_settop(L, 0);
        return results;
    }
    // The first result, "<none>" when there is none.
    std::string one(const std::string& chunk)
    {
        const std::vector<std::string> results = run(chunk);
        return results.empty() ? "<none>" : results.front();
    }
    // The results joined by '|'.
    std::string all(const std::string& chunk)
    {
        std::string joined;
        for (const std::string& result : run(chunk)) {
            joined += (joined.empty() ? "" : "|") + result;
        }
        return joined;
    }

    std::string show(int index)
    {
        if (lua_isnil(L, index)) {
            return "nil";
        }
        if (lua_isboolean(L, index)) {
            return lua_toboolean(L, index) ? "true" : "false";
        }
        if (lua_type(L, index) == LUA_TNUMBER) {
            char text[64];
            std::snprintf(text, sizeof(text), "%.10g", lua_tonumber(L, index));
            return text;
        }
        if (lua_type(L, index) == LUA_TSTRING) {
            return lua_tostring(L, index);
        }
        if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
            lua_getfield(L, -1, "__adeid");
            const int id = static_cast<int>(lua_tonumber(L, -1));
            lua_pop(L, 2);
            if (id == static_cast<int>(l_Vector().index())) {
                const vec3d& v = *static_cast<const vec3d*>(lua_touserdata(L, index));
                char text[96];
                std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", static_cast<double>(v.x),
                              static_cast<double>(v.y), static_cast<double>(v.z));
                return text;
            }
            return "userdata";
        }
        return lua_typename(L, lua_type(L, index));
    }

    // The Lua error reports since the last call.
    std::vector<std::string> errors() { return m_reports.take(); }
    // The warnings logged since the last read of the log.
    std::vector<std::string> warnings()
    {
        const std::string log = m_game.read_new_log();
        std::vector<std::string> found;
        const std::string mark = "WARNING: \"";
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            const std::size_t begin = at + mark.size();
            const std::size_t end = log.find("\" at ", begin);
            found.push_back(log.substr(begin, end == std::string::npos ? end : end - begin));
        }
        return found;
    }

    kest::testing::GameHarness m_game;
    LuaErrorCapture m_reports;
    lua_State* L = nullptr;
};

} // namespace scripting_test
