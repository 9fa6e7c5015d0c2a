// The script API on the harness's fixture mission through a real Lua state:
// the wing handle's members, and the scripted HUD gauge calling the render
// function a script set with its drawing handle.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/hudgauge.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/wing.h"

#include "game_harness.h"

#include "hud/hud.h"
#include "hud/hudscripting.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

using kest::testing::GameHarness;

namespace {

// The tests speak to Lua through globals and the stack of a state made anew for each test. Results
// stay in slots 1, 2 and so on until the next run() empties the stack, so they must be read, or
// copied, before another chunk runs.
class ScriptApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
    }
    void TearDown() override
    {
        // Gauges can hold references to functions inside L, so both clears come before lua_close;
        // a reference released after it would reach into a state that is gone.
        hud_scripting_gauges_clear();
        hud_default_gauges.clear();
        lua_close(L);
    }

    void set_wing(int index)
    {
        // The index goes into the handle unchecked by this helper, which lets a test wrap
        // Num_wings or -1. lua_setglobal pops the pushed handle, so the stack is left as it was.
        ade_args_push(L, "o", l_Wing().wrap_value(index));
        lua_setglobal(L, "w");
    }
    // Runs the chunk and leaves its results on the emptied stack.
    void run(const std::string& chunk)
    {
        // Without this, leftovers of an earlier chunk would shift the results away from slot 1.
        // The ASSERT ends just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    object_h ship_at(int slot)
    {
        // The handle is copied out of the userdata's bytes, so it outlives the Lua value. A fatal
        // assertion cannot be used in a function returning a value; a slot of the wrong type
        // therefore fails the test and yields a default handle.
        object_h h;
        EXPECT_EQ(lua_type(L, slot), LUA_TUSERDATA);
        if (lua_type(L, slot) == LUA_TUSERDATA) {
            std::memcpy(&h, lua_touserdata(L, slot), sizeof(h));
        }
        return h;
    }
    static int alpha_wing()
    {
        for (int i = 0; i < Num_wings; ++i) {
            if (std::strcmp(Wings[i].name, "Alpha") == 0) {
                return i;
            }
        }
        return -1;
    }

    GameHarness m_game;
    lua_State* L = nullptr;
};

TEST_F(ScriptApi, AHandlePastTheLastWingIsInvalidEverywhere)
{
    // Valid indices run from 0 to Num_wings - 1, so this is the nearest one past the end.
    set_wing(Num_wings);
    ASSERT_NO_FATAL_FAILURE(run("return w:isValid(), w.Name, #w, w[0], w[1], w[2]"));
    ASSERT_EQ(lua_gettop(L), 6);
    EXPECT_EQ(lua_toboolean(L, 1), 0);
    EXPECT_STREQ(lua_tostring(L, 2), "");
    EXPECT_EQ(lua_tonumber(L, 3), 0);
    // Slots 4 to 6 hold w[0], w[1] and w[2]: an invalid wing still gives ship handles, but empty
    // ones.
    for (int slot = 4; slot <= 6; ++slot) {
        const object_h h = ship_at(slot);
        EXPECT_EQ(h.objp, nullptr);
        EXPECT_EQ(h.sig, -1);
    }
    set_wing(-1);
    ASSERT_NO_FATAL_FAILURE(run("return w:isValid()"));
    EXPECT_EQ(lua_toboolean(L, 1), 0);
}

TEST_F(ScriptApi, WingShipsCountFromOne)
{
    const int alpha = alpha_wing();
    ASSERT_GE(alpha, 0);
    const wing& w = Wings[alpha];
    // Lua indices run from 1 to n, so both w[0] and w[n + 1] lie just outside.
    const int n = w.current_count;
    ASSERT_GT(n, 0);
    set_wing(alpha);
    ASSERT_NO_FATAL_FAILURE(run("return w:isValid(), w.Name, #w, w[0], w[1], w[" + std::to_string(n + 1) + "]"));
    EXPECT_EQ(lua_toboolean(L, 1), 1);
    EXPECT_STREQ(lua_tostring(L, 2), "Alpha");
    EXPECT_EQ(lua_tonumber(L, 3), n);
    EXPECT_EQ(ship_at(4).objp, nullptr) << "index 0";
    const object_h first = ship_at(5);
    // Lua's w[1] is ship_index[0], which is an index into Ships; that ship's objnum then leads to
    // the object the handle must point at.
    EXPECT_EQ(first.objp, &Objects[Ships[w.ship_index[0]].objnum]);
    EXPECT_EQ(first.sig, first.objp->signature);
    EXPECT_EQ(ship_at(6).objp, nullptr) << "index n + 1";
}

TEST_F(ScriptApi, AssignedNamesKeepThirtyOneCharacters)
{
    const int alpha = alpha_wing();
    set_wing(alpha);
    ASSERT_NO_FATAL_FAILURE(run("w.Name = string.rep('x', 40) return w.Name"));
    EXPECT_EQ(std::string(lua_tostring(L, 1)), std::string(31, 'x'));
    // The wing is read directly as well, so the cut is shown to happen in the stored name and not
    // just in what Lua gets back. The handle was made from an index, so it still finds the wing
    // once its name is no longer Alpha.
    EXPECT_EQ(std::string(Wings[alpha].name), std::string(31, 'x'));
    ASSERT_NO_FATAL_FAILURE(run("w.Name = 'Gold' return w.Name"));
    EXPECT_STREQ(lua_tostring(L, 1), "Gold");
}

TEST_F(ScriptApi, StoringShipsChangesOnlyTheSlot)
{
    const int alpha = alpha_wing();
    const wing& w = Wings[alpha];
    ASSERT_GE(w.current_count, 2);
    // Copied as numbers because w refers to the live wing, whose first slot is overwritten further
    // down.
    const int first = w.ship_index[0];
    const int second = w.ship_index[1];
    set_wing(alpha);

    // An invalid handle changes nothing and gives the slot's ship.
    ASSERT_NO_FATAL_FAILURE(run("local nobody = w[0] w[1] = nobody return w[1]"));
    EXPECT_EQ(w.ship_index[0], first);
    EXPECT_EQ(ship_at(1).objp, &Objects[Ships[first].objnum]);

    // A valid one takes the slot at once; the count stays.
    ASSERT_NO_FATAL_FAILURE(run("w[1] = w[2] return w[1], #w"));
    // Both slots now name the second ship: storing neither swaps the two nor refuses a duplicate.
    EXPECT_EQ(w.ship_index[0], second);
    EXPECT_EQ(ship_at(1).objp, &Objects[Ships[second].objnum]);
    EXPECT_EQ(lua_tonumber(L, 2), w.current_count);
}

TEST_F(ScriptApi, ScriptedGaugeCallsItsFunctionOncePerRenderWithItsHandle)
{
    // The list owns the gauge, so the reference below holds until the list is cleared in TearDown.
    hud_default_gauges.push_back(std::make_unique<HudGaugeScripting>());
    auto& gauge = static_cast<HudGaugeScripting&>(*hud_default_gauges.back());

    EXPECT_NO_THROW(gauge.render(0.0f)) << "without a function nothing happens";

    ASSERT_NO_FATAL_FAILURE(run("calls = 0\n"
                                "function draw(...)\n"
                                "  calls = calls + 1\n"
                                "  count = select('#', ...)\n"
                                "  handle = ...\n"
                                "end\n"
                                "return draw"));
    // Slot 1 holds draw, returned by the chunk. The gauge gets its own reference, so the function
    // stays reachable for it after the stack is emptied.
    gauge.renderFunction().bind_reference(luacpp::UniqueLuaReference::from_stack(L, 1));
    lua_settop(L, 0);
    for (int i = 0; i < 3; ++i) {
        gauge.render(0.0f);
    }
    ASSERT_NO_FATAL_FAILURE(run("return calls, count, handle"));
    EXPECT_EQ(lua_tonumber(L, 1), 3);
    EXPECT_EQ(lua_tonumber(L, 2), 1);
    ASSERT_EQ(lua_type(L, 3), LUA_TUSERDATA);
    HudGauge* drawn = nullptr;
    // The userdata's bytes hold a pointer to the gauge, so the pointer is copied out and compared
    // by address.
    std::memcpy(&drawn, lua_touserdata(L, 3), sizeof(drawn));
    EXPECT_EQ(drawn, &gauge);
    ASSERT_TRUE(lua_getmetatable(L, 3));
    lua_getfield(L, -1, "__adeid");
    EXPECT_EQ(lua_tonumber(L, -1), l_HudGaugeDrawFuncs().index()) << "a HudGaugeDrawFunctions value";

    hud_scripting_gauges_clear();
    // The gauge itself is still in the list and can be rendered; it has lost its function, so the
    // count stays at 3.
    gauge.render(0.0f);
    ASSERT_NO_FATAL_FAILURE(run("return calls"));
    EXPECT_EQ(lua_tonumber(L, 1), 3) << "cleared: nothing is called";
}

TEST_F(ScriptApi, AFailingRenderFunctionDoesNotStopTheHud)
{
    HudGaugeScripting gauge;
    ASSERT_NO_FATAL_FAILURE(run("return function() error('cannot draw') end"));
    gauge.renderFunction().bind_reference(luacpp::UniqueLuaReference::from_stack(L, 1));
    lua_settop(L, 0);
    EXPECT_NO_THROW(gauge.render(0.0f));
    // Neither the error message nor the handle passed to the function may remain on the stack, or
    // it would grow with every failing frame.
    EXPECT_EQ(lua_gettop(L), 0);
    gauge.clearScriptReferences();
}

TEST_F(ScriptApi, ScriptedGaugeNamesLongerThanThirtyOneAreCut)
{
    HudGaugeScripting gauge;
    // The counter is global and may already be above zero, so the test compares against its value
    // at the start.
    const int warnings = Parse_warning_count;
    const std::string exact(31, 'n');
    gauge.setName(exact.c_str());
    EXPECT_EQ(std::string(gauge.customName()), exact);
    EXPECT_EQ(Parse_warning_count, warnings);

    // 31 + 9 = 40 characters: the cut leaves exactly the run of a's, and the whole call adds one
    // warning.
    const std::string long_name = std::string(31, 'a') + "bcdefghij";
    gauge.setName(long_name.c_str());
    EXPECT_EQ(std::string(gauge.customName()), std::string(31, 'a'));
    EXPECT_EQ(Parse_warning_count, warnings + 1);
}

} // namespace
