// The script system's own Lua state on the harness's fixture mission, stepped
// frame by frame the way the game does: each frame ends with the frame end
// (gr_present_frame), which drains the frame executor and fires "On Frame".
// Chunks run as protected calls; their results come back as texts. Script
// errors are answered and kept for the tests.
#pragma once

#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade_args.h"
#include "scripting/scripting.h"

#include "game_harness.h"

#include "executor/Executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/startup/frame.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace scripting_test {

class ScriptFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        m_noninteractive = Cmdline_noninteractive;
        // The harness answers nothing; script errors are answered here.
        Cmdline_noninteractive = false;
        ASSERT_TRUE(The_script_state.create_lua_state());
        L = The_script_state.get_lua_state();
        m_reports.take();
    }
    void TearDown() override
    {
        The_script_state.clear();
        gs_current_stack = -1;
        Cmdline_noninteractive = m_noninteractive;
    }

    // One game frame, ended as the game ends it.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_game.step();
            gr_present_frame();
        }
    }

    // Runs the chunk as it is; its results as tostring() shows them ("nil"
    // for nil, numbers by %.10g). A chunk that fails is a test failure.
    std::vector<std::string> run(const std::string& chunk)
    {
        return run_lua(L, chunk, chunk, [this](int index) { return show(index); });
    }
    std::string one(const std::string& chunk)
    {
        const std::vector<std::string> results = run(chunk);
        return results.empty() ? "<none>" : results.front();
    }
    // The results joined by ", ", "" for none.
    std::string all(const std::string& chunk)
    {
        std::string text;
        for (const std::string& result : run(chunk)) {
            text += (text.empty() ? "" : ", ") + result;
        }
        return text;
    }
    std::string show(int index)
    {
        switch (lua_type(L, index)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER: {
            char text[64];
            std::snprintf(text, sizeof(text), "%.10g", lua_tonumber(L, index));
            return text;
        }
        case LUA_TSTRING:
            return lua_tostring(L, index);
        default:
            break;
        }
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        // Handles without a name of their own show as their type.
        if (text.rfind("userdata:", 0) == 0) {
            return "userdata";
        }
        return text;
    }

    std::vector<std::string> reports() { return m_reports.take(); }

    kest::testing::GameHarness m_game;
    LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    bool m_noninteractive = true;
};

} // namespace scripting_test
