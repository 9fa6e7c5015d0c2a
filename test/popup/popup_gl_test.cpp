// One popup frame drawn through the OpenGL back end with the sample game's
// popup pictures, read back from the screen before the frame is shown.
#include "popup/popup.h"

#include "alphacolors/alphacolors.h"
#include "globalincs/switches.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "io/timer.h"
#include "localization/localize.h"

#include "fontwriter.h"
#include "gl_draw_fixture.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gl_draw_testing::GlDrawEnvironment;
using gl_draw_testing::Pixel;

TEST(PopupGl, FrameDrawsTheBackgroundAtItsPlace)
{
    GlDrawEnvironment env;
    const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
    for (const char* name : {"font01.vf", "font02.vf", "font03.vf"}) {
        env.game().put(std::string("data/fonts/") + name, std::string(font.begin(), font.end()));
    }
    const std::string sample = kest::testing::sample_data_dir() + "/data/interface/";
    for (const char* name : {"Pop2.pcx", "Pop_00.ani", "Pop_01.ani", "slider.ani"}) {
        env.game().put(std::string("data/interface/") + name, kest::testing::read_file(sample + name));
    }
    ASSERT_NO_FATAL_FAILURE(env.start(640, 480));
    if (!Timer_inited) {
        timer_start();
    }
    font::fonts_init();
    colors_table_init();

    const bool kest_running = Kest_running;
    const bool xstr_inited = Xstr_inited;
    Kest_running = false;
    Xstr_inited = true;
    gl_draw_testing::gl_draw_clear(0, 0, 0);
    Pixel corner{};
    Pixel inside{};
    Pixel outside{};
    Popup_test_answer = -1; // Escape, after the first frame is drawn
    Popup_test_frame_hook = [&](int) {
        // The popup read the screen behind it from the front buffer.
        kgl::glReadBuffer(GL_BACK);
        corner = env.pixel(129, 99);
        inside = env.pixel(140, 240);
        outside = env.pixel(127, 97);
    };
    EXPECT_EQ(popup_run(0, 2, "&Yes", "&No", "Quit the game?"), -1);
    Popup_test_frame_hook = nullptr;
    Popup_test_answer = 0;
    Kest_running = kest_running;
    Xstr_inited = xstr_inited;
    font::fonts_close();

    // The background's edge (120, 140, 200), its inside (20, 30, 70), and the
    // cleared screen beside it; the picture passes through 16-bit colour.
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(corner, 120, 140, 200, 8));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(inside, 20, 30, 70, 8));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(outside, 0, 0, 0, 4));
}

} // namespace
