// A ship class's model drawn by a script as the tech room shows it, through
// the OpenGL back end on the game harness's mission: the gunship shows in its
// rectangle and the screen around it stays clear.
#include "scripting/api/objs/handles.h"

#include "game_harness.h"
#include "gl_testing.h"

#include "graphics/2d.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <memory>

using kest::testing::GameHarness;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

bool lit(const std::array<std::uint8_t, 4>& p)
{
    return p[0] + p[1] + p[2] > 30;
}

TEST(TechModelGl, TheGunshipShowsInItsRectangleOnly)
{
    std::unique_ptr<kest::testing::GlScreen> screen;
    auto game = std::make_unique<GameHarness>();
    game->set_graphics_start([&screen] {
        screen = std::make_unique<kest::testing::GlScreen>(Width, Height);
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        gr_heap_init();
        return true;
    });
    ASSERT_TRUE(game->start()) << game->load_log();
    const int gunship = ship_info_lookup(GameHarness::Turret_class);
    ASSERT_GE(gunship, 0);
    Ship_info[static_cast<std::size_t>(gunship)].closeup_pos = {{{0.0f, 0.0f, -30.0f}}};

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    ade_args_push(L, "o", l_ShipClass().wrap_value(gunship));
    lua_setglobal(L, "sc");

    gr_screen.op_set_clear_color(0, 0, 0);
    gr_screen.op_clear();
    ASSERT_EQ(luaL_dostring(L, "return sc:renderTechModel(200, 120, 440, 360, 0, 0, 0, 1)"), 0)
        << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);

    int inside = 0;
    int outside = 0;
    for (int y = 0; y < Height; y += 2) {
        for (int x = 0; x < Width; x += 2) {
            const bool in_rectangle = x >= 200 && x < 440 && y >= 120 && y < 360;
            if (lit(screen->read_pixel(x, y))) {
                ++(in_rectangle ? inside : outside);
            }
        }
    }
    EXPECT_GT(inside, 1000) << "the gunship's pixels";
    EXPECT_EQ(outside, 0) << "the screen outside stays clear";

    // The harness unloads the models and bitmaps before graphics stops.
    game.reset();
    gr_heap_shutdown();
    uniform_buffer_manager.reset();
    screen.reset();
}

} // namespace
