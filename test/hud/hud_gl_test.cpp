// A custom gauge drawn through the OpenGL back end: its text at its position
// plus the text offset and its animation frame at its position, in the HUD
// colour, read back from the screen.
#include "hud/hudgauge.h"

#include "hud/hud.h"

#include "graphics/software/FontManager.h"
#include "io/timer.h"

#include "gl_draw_fixture.h"
#include "hud_test_support.h"

#include <gtest/gtest.h>

using gl_draw_testing::GlDrawEnvironment;

namespace {

// Full coverage: white in the HUD colour, darker where the gauge is not.
bool lit(const gl_draw_testing::Pixel& p)
{
    return p[0] > 60 && p[1] > 60 && p[2] > 60;
}

bool dark(const gl_draw_testing::Pixel& p)
{
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

} // namespace

TEST(HudGaugeGl, CustomGaugeDrawsItsTextAndItsFrameAtItsPosition)
{
    GlDrawEnvironment env;
    env.game().put("data/fonts/font01.vf", hud_testing::fixed_width_font(8, 16));
    env.game().put("data/fonts/font02.vf", hud_testing::fixed_width_font(10, 20));
    env.game().put("data/fonts/font03.vf", hud_testing::fixed_width_font(1, 2));
    env.game().put("data/hud/square.ani", hud_testing::animation(1, 8, 8, 10, 255));
    env.start(640, 480);
    font::fonts_init();

    // The text "AB" 40 base units below the frame; base and screen agree.
    HudGauge gauge(HUD_RADAR, false, 255, 255, 255, "Square", "AB", "square", 0, 40);
    gauge.setBaseResolution(640, 480);
    gauge.setPosition(100, 100);
    ASSERT_EQ(gauge.customFrameCount(), 1);
    stamp_ticker += 1; // the gauge's first flash stamp passes

    gl_draw_testing::gl_draw_clear(0, 0, 0);
    gauge.render(0.0f);

    EXPECT_TRUE(lit(env.pixel(103, 103))) << "the frame at the position";
    EXPECT_TRUE(lit(env.pixel(104, 148))) << "the first letter below it";
    EXPECT_TRUE(lit(env.pixel(112, 148))) << "the second letter";
    EXPECT_TRUE(dark(env.pixel(103, 125))) << "nothing between them";
    EXPECT_TRUE(dark(env.pixel(98, 103))) << "nothing left of the frame";
    EXPECT_TRUE(dark(env.pixel(300, 300)));

    font::fonts_close();
}
