/*
 * Plays two generated movies through the OpenGL back end and reads pixels back to see where the
 * colour landed. One has planar YUV frames and the other packed RGBA. The screen has to exist
 * before the bitmap manager is set up on it, and each player is gone before that manager is
 * closed.
 */
#include "cutscene/player.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"

#include "game_folder.h"
#include "gl_testing.h"
#include "kest_testing.h"
#include "movie_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using cutscene_testing::put_movie;
using cutscene_testing::small_movie;

// The presenter on the OpenGL back end (Mesa under Xvfb): the movie's colour
// lands inside the drawn rectangle and nowhere else.
TEST(MoviePresenterGl, DrawsTheFramesColourIntoTheRectangle)
{
    kest::testing::GameFolder game;
    ASSERT_NO_FATAL_FAILURE(put_movie(game, "data/movies/planar.webm", small_movie()));
    ASSERT_NO_FATAL_FAILURE(put_movie(game, "data/movies/packed.mp4", small_movie("mov", "png", "rgba")));
    ASSERT_EQ(game.start(), 0);
    kest::testing::GlScreen screen(64, 64);
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    gi.reset_viewport_projection = gr_reset_viewport_projection;
    bm_set_graphics_interface(gi);
    bm_init();

    for (const char* name : {"planar", "packed.mp4"}) {
        SCOPED_TRACE(name);
        cutscene::MoviePlaybackOptions options;
        options.withAudio = false;
        auto player = cutscene::MoviePlayer::create(name, options);
        ASSERT_NE(player, nullptr);
        // Without this wait update(0) could find the buffers still filling. Playback would not
        // start, and there would be no current frame.
        while (!player->isReady()) {
            std::this_thread::yield();
        }
        player->update(0);
        ASSERT_NE(player->state().currentFrame, nullptr);

        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
        player->draw(16.0f, 16.0f, 48.0f, 48.0f);
        // (32, 32) is the middle of the rectangle from 16 to 48, and (4, 4) lies outside it. The
        // colour may be off by 16, because lossy coding and the conversion from YUV shift it
        // slightly.
        const auto inside = screen.read_pixel(32, 32);
        EXPECT_LE(std::abs(inside[0] - 200), 16);
        EXPECT_LE(std::abs(inside[1] - 40), 16);
        EXPECT_LE(std::abs(inside[2] - 40), 16);
        const auto outside = screen.read_pixel(4, 4);
        EXPECT_EQ(outside[0], 0);
        EXPECT_EQ(outside[1], 0);
        EXPECT_EQ(outside[2], 0);
        player->stopMovie();
    }

    bm_close();
    bm_set_graphics_interface(bm_graphics_interface());
    uniform_buffer_manager.reset();
}

} // namespace
