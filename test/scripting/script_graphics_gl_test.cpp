// The Graphics library drawing through the OpenGL back end (under an X
// server) on the game harness's mission, pixels read back: a rectangle drawn
// into a render target, a model drawn from a script camera, and a movie's
// frame at its own size. Pixels are compared with a tolerance.
#include "game_harness.h"
#include "gl_testing.h"
#include "mediawriter.h"
#include "wait_until.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/timestamp.h"
#include "scripting/lua/LuaUtil.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using kest::testing::GameHarness;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

bool lit(const std::array<std::uint8_t, 4>& p)
{
    return p[0] + p[1] + p[2] > 30;
}

bool near_colour(const std::array<std::uint8_t, 4>& p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
}

class ScriptGraphicsGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = std::make_unique<GameHarness>();
        mediawriter::Movie movie;
        std::string bytes;
        std::string error;
        ASSERT_TRUE(mediawriter::movie_encode(movie, bytes, &error)) << error;
        m_game->put_file("data/movies/red.webm", bytes);
        m_game->set_graphics_start([this] {
            m_screen = std::make_unique<kest::testing::GlScreen>(Width, Height);
            uniform_buffer_manager = std::make_unique<UniformBufferManager>();
            gr_heap_init();
            graphics::paths::PathRenderer::init();
            return true;
        });
        ASSERT_TRUE(m_game->start()) << m_game->load_log();
        // As the program's start-up has it: a render target gets its own
        // projection.
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        graphics.reset_viewport_projection = gr_reset_viewport_projection;
        bm_set_graphics_interface(graphics);
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
    }
    void TearDown() override
    {
        if (L != nullptr) {
            lua_close(L);
        }
        m_game.reset();
        if (m_screen != nullptr) {
            graphics::paths::PathRenderer::shutdown();
            gr_heap_shutdown();
            uniform_buffer_manager.reset();
            m_screen.reset();
        }
    }

    // Runs the chunk and returns its first result as tostring() gives it.
    std::string run(const std::string& chunk)
    {
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return tostring(((function() " + chunk + " end)()))").c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return {};
        }
        return lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
    }

    void clear_screen()
    {
        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
    }

    std::unique_ptr<GameHarness> m_game;
    std::unique_ptr<kest::testing::GlScreen> m_screen;
    lua_State* L = nullptr;
};

TEST_F(ScriptGraphicsGl, ARectangleLandsInTheRenderTarget)
{
    clear_screen();
    EXPECT_EQ(run("target = gr.createTexture(64, 64) return gr.setTarget(target)"), "true");
    EXPECT_EQ(gr_screen.width, 64);
    run("gr.clearScreen() gr.setColor(255, 0, 0) gr.drawRectangle(8, 8, 40, 56)");
    // Whichever way up the target is stored, these lie inside and outside.
    EXPECT_TRUE(near_colour(m_screen->read_pixel(20, 32), 255, 0, 0));
    EXPECT_TRUE(near_colour(m_screen->read_pixel(52, 32), 0, 0, 0));
    EXPECT_EQ(run("return gr.setTarget()"), "true");
    EXPECT_EQ(gr_screen.width, Width);
    EXPECT_FALSE(lit(m_screen->read_pixel(20, 32))) << "the screen itself stays clear";

    // The texture is drawn back onto the screen.
    run("gr.drawImage(target, 100, 100, 164, 164)");
    EXPECT_TRUE(near_colour(m_screen->read_pixel(120, 132), 255, 0, 0));
    EXPECT_FALSE(lit(m_screen->read_pixel(300, 300)));
}

TEST_F(ScriptGraphicsGl, AModelShowsInFrontOfTheScriptCamera)
{
    clear_screen();
    const std::string chunk = "local cam = gr.createCamera('view') gr.setCamera(cam) "
                              "local model = gr.loadModel('" +
                              std::string(GameHarness::Turret_model) +
                              "') local ahead = gr.getVectorFromCoords(320, 240, 80) "
                              "return gr.drawModel(model, ahead, gr.createCamera('o').Orientation)";
    EXPECT_EQ(run(chunk), "0");
    run("gr.setCamera()");
    int centre = 0;
    int edge = 0;
    for (int y = 0; y < Height; y += 4) {
        for (int x = 0; x < Width; x += 4) {
            if (lit(m_screen->read_pixel(x, y))) {
                ++((x > 160 && x < 480 && y > 120 && y < 360) ? centre : edge);
            }
        }
    }
    EXPECT_GT(centre, 50) << "the gunship's pixels round the centre";
    EXPECT_EQ(edge, 0);
}

TEST_F(ScriptGraphicsGl, AMovieFrameIsDrawnAtItsOwnSize)
{
    clear_screen();
    ASSERT_EQ(run("movie = gr.openMovie('red') return movie:isValid()"), "true");
    // The decoder fills its queues on its own thread: a bounded wait.
    ASSERT_TRUE(kest::testing::wait_until([&] { return run("return movie:isPlaybackReady()") == "true"; }));
    ade_args_push(L, "o", l_TimeSpan().wrap_value(std::int64_t{0}));
    lua_setglobal(L, "nothing");
    run("movie:update(nothing) movie:update(nothing) movie:drawMovie(100, 50)");
    // The fixture movie is 32 x 16 pixels of one red.
    EXPECT_TRUE(near_colour(m_screen->read_pixel(115, 57), 200, 40, 40));
    EXPECT_FALSE(lit(m_screen->read_pixel(140, 57))) << "right of the frame";
    EXPECT_FALSE(lit(m_screen->read_pixel(115, 70))) << "below it";
    run("movie:stop()");
}

} // namespace
