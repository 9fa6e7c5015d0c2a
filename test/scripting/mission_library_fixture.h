// The fixture of the Mission, Campaign, Tables and Parsing library tests: the
// harness's mission running, the script system's Lua state (the whole
// scripting interface installed), and chunks of Lua run in it with their
// results shown as text. Script errors are answered and kept for the tests.
#pragma once

#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/scripting.h"

#include "game_harness.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace scripting_test {

class MissionLibraryTest : public ::testing::Test {
protected:
    // A chunk of Lua and its results joined by '|'.
    struct lua_case {
        std::string chunk;
        std::string result;
    };

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }
    void TearDown() override
    {
        The_script_state.clear();
        Game_current_mission_filename[0] = '\0';
    }

    // Starts the harness with the files put so far and opens the Lua state.
    void start(const std::string& mission = kest::testing::GameHarness::fixture_mission())
    {
        ASSERT_TRUE(m_game.start(mission)) << m_game.load_log();
        ASSERT_NO_FATAL_FAILURE(open_lua());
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
        return run_lua_body(L, chunk, [this](int index) { return snippet_value_text(L, index, "%.10g"); });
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
    // Each case's chunk gives its results.
    void expect_all(const std::vector<lua_case>& cases)
    {
        for (const lua_case& c : cases) {
            SCOPED_TRACE(c.chunk);
            EXPECT_EQ(all(c.chunk), c.result);
        }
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
