// A ship class's model drawn as the tech room shows it, from a script, on the
// recording graphics back end: the clip rectangle, the one light, the draw
// parameters and what refuses to draw.
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/shipclass.h"
#include "scripting/api/objs/vecmath.h"

#include "game_harness.h"
#include "gr_recorder.h"
#include "lua_error_capture.h"

#include "graphics/2d.h"
#include "globalincs/switches.h"
#include "graphics/material.h"
#include "lighting/lighting.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

using kest::testing::GameHarness;
using kest::testing::GrRecorder;

namespace {

// Starts the harness on a recording graphics back end, opens a Lua state with the script library
// installed, and leaves three globals for the chunks: sc, a real ship class, nosc, a class handle
// with index -1, and ident, a matrix handle. Tests run their chunks through draws, which clears
// the recording first, so the calls read afterwards belong to the latest chunk alone.
class TechModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = std::make_unique<GameHarness>();
        // The recorder exists only once this callback has run, so it is registered before start().
        m_game->set_graphics_start([this] {
            m_recorder = std::make_unique<GrRecorder>(1024, 768);
            return true;
        });
        ASSERT_TRUE(m_game->start()) << m_game->load_log();
        // Script errors are answered, not fatal, while the test runs.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        m_class = ship_info_lookup(GameHarness::Turret_class);
        ASSERT_GE(m_class, 0);
        Ship_info[static_cast<std::size_t>(m_class)].closeup_pos = {{{0.0f, 0.0f, -40.0f}}};
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
        ade_args_push(L, "o", l_ShipClass().wrap_value(m_class));
        lua_setglobal(L, "sc");
        ade_args_push(L, "o", l_ShipClass().wrap_value(-1));
        lua_setglobal(L, "nosc");
        ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
        lua_setglobal(L, "ident");
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, and L may still be null then.
        // The state closes while the game is up, so finalizers of its objects find the game's data
        // in place.
        if (L != nullptr) {
            lua_close(L);
        }
        // The harness unloads the models before graphics stops.
        m_game.reset();
        m_recorder.reset();
        Cmdline_noninteractive = m_noninteractive;
    }

    // The chunk's first result as a boolean, with the recording cleared first.
    bool draws(const std::string& chunk)
    {
        m_recorder->clear();
        // With the stack emptied, index 1 is the chunk's first result and not a leftover of the
        // chunk before. A failed chunk leaves its message there, which Lua counts as true, so the
        // expectation and not the result reports it.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
        return lua_toboolean(L, 1) != 0;
    }

    scripting_test::LuaErrorCapture m_reports;
    std::unique_ptr<GrRecorder> m_recorder;
    // Declared after the recorder: members are destroyed in reverse order, so the game goes first
    // on that path too.
    std::unique_ptr<GameHarness> m_game;
    bool m_noninteractive = true;
    lua_State* L = nullptr;
    int m_class = -1;
};

TEST_F(TechModel, DrawsTheModelIntoItsRectangleUnderOneLight)
{
    ASSERT_TRUE(draws("return sc:renderTechModel(100, 50, 300, 250)"));

    const auto clips = m_recorder->calls_of("op_set_clip");
    ASSERT_FALSE(clips.empty());
    // The script gives two corners, the back end gets a corner and a size: 300 - 100 = 200 wide
    // and 250 - 50 = 200 high.
    const auto* clip = clips.front();
    EXPECT_EQ(clip->i(0), 100);
    EXPECT_EQ(clip->i(1), 50);
    EXPECT_EQ(clip->i(2), 200);
    EXPECT_EQ(clip->i(3), 200);
    EXPECT_EQ(clip->i(4), RESIZE_NONE);
    EXPECT_GE(m_recorder->count("op_reset_clip"), 1u) << "the whole screen again";

    ASSERT_EQ(Active_lights.size(), 1u);
    EXPECT_EQ(Active_lights[0].type, LT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(Active_lights[0].intensity, 0.65f);
    EXPECT_FLOAT_EQ(Active_lights[0].r, 1.0f);
    EXPECT_FLOAT_EQ(Active_lights[0].spec_b, 1.0f);

    const auto models = m_recorder->calls_of("op_render_model");
    ASSERT_FALSE(models.empty());
    for (const auto* call : models) {
        ASSERT_NE(call->mat, nullptr);
        const auto* drawn = dynamic_cast<const model_material*>(call->mat.get());
        ASSERT_NE(drawn, nullptr);
        EXPECT_FALSE(drawn->is_fogged());
        EXPECT_TRUE(drawn->is_lit());
    }

    // The second form takes an orientation handle. draws has cleared the recording, so the model
    // calls counted next are its own.
    EXPECT_TRUE(draws("return sc:renderTechModel2(0, 0, 64, 64, ident, 2)"));
    EXPECT_FALSE(m_recorder->calls_of("op_render_model").empty());
}

TEST_F(TechModel, RefusesWhatCannotBeDrawn)
{
    // In turn: a right edge left of the left one (300, 100), a bottom above the top (250, 50), no
    // orientation, and a class index of -1. Each is refused before the clip rectangle is touched.
    for (const char* chunk : {"return sc:renderTechModel(300, 50, 100, 250)",
             "return sc:renderTechModel(100, 250, 300, 50)", "return sc:renderTechModel2(0, 0, 64, 64)",
             "return nosc:renderTechModel(0, 0, 64, 64)"}) {
        EXPECT_FALSE(draws(chunk)) << chunk;
        EXPECT_EQ(m_recorder->count("op_render_model"), 0u) << chunk;
        EXPECT_EQ(m_recorder->count("op_set_clip"), 0u) << chunk;
    }
}

} // namespace
