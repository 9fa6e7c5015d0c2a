// The cockpit displays drawn through the OpenGL back end (under Xvfb): the
// conditions that leave drawing alone, a cleared target, a background at the
// target's corner, and drawing back on the screen afterwards.
#include "ship/ship_cockpit.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "playerman/player.h"

#include "gl_draw_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using gl_draw_testing::GlDrawEnvironment;
using gl_draw_testing::Pixel;

namespace {

// Only the first three channels are compared, and the wide bounds (below 30, above 200) leave room
// for small rounding in the drawn colour.
bool green(const Pixel& p)
{
    return p[0] < 30 && p[1] > 200 && p[2] < 30;
}

bool black(const Pixel& p)
{
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

// Each test gets a 64 by 64 screen, one ship class and Ships[0] as the player's ship. The class
// starts without a cockpit model, and the display list starts empty, so a display added first has
// index 0.
class CockpitDisplayGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
        Ship_info.clear();
        Ship_info.emplace_back();
        Ships[0].ship_info_index = 0;
        Player_ship = &Ships[0];
        ship_cockpit_displays_reset();
    }

    void TearDown() override
    {
        // The displays are reset while the graphics environment still runs, and the player's
        // pointer is dropped before its ship loses the class. env.stop() has to stay last.
        ship_cockpit_displays_reset();
        Player_ship = nullptr;
        Ships[0].ship_info_index = -1;
        Ship_info.clear();
        env.stop();
    }

    // A render target painted red, so that a clear shows.
    static int red_target()
    {
        const int target = bm_new_render_target(32, 32, BMP_FLAG_RENDER_TARGET_DYNAMIC);
        EXPECT_GE(target, 0);
        EXPECT_TRUE(bm_switch_render_target(target));
        gl_draw_testing::gl_draw_clear(255, 0, 0);
        EXPECT_TRUE(bm_switch_render_target(-1));
        // With black as the clear colour, a display that is started reads black, while one that
        // was never cleared would still read red.
        gr_screen.op_set_clear_color(0, 0, 0);
        return target;
    }

    GlDrawEnvironment env;
};

TEST_F(CockpitDisplayGl, NothingHappensWithoutACockpitOrSuchADisplay)
{
    cockpit_display display;
    display.target = red_target();
    Cockpit_displays.push_back(display);
    Cockpit_displays_ready = true;

    EXPECT_EQ(ship_start_render_cockpit_display(0), -1) << "no cockpit model";
    // Ending a display whose start was refused must leave the screen, target -1, as the place to
    // draw.
    ship_end_render_cockpit_display(0);
    EXPECT_EQ(gr_screen.render_target, -1);

    // From here the class has a cockpit model, and each check breaks a single condition and then
    // mends it, so a refusal can have no other cause.
    Ship_info[0].cockpit_model_num = 0;
    EXPECT_EQ(ship_start_render_cockpit_display(1), -1) << "index equal to the count";
    Cockpit_displays_ready = false;
    EXPECT_EQ(ship_start_render_cockpit_display(0), -1) << "not set up";
    Cockpit_displays_ready = true;
    Cockpit_displays[0].target = -1;
    EXPECT_EQ(ship_start_render_cockpit_display(0), -1) << "no target";
    EXPECT_EQ(gr_screen.render_target, -1);
}

TEST_F(CockpitDisplayGl, ADisplayIsClearedAndShowsItsBackgroundAtTheCorner)
{
    Ship_info[0].cockpit_model_num = 0;
    cockpit_display bare;
    bare.target = red_target();
    cockpit_display with_background;
    with_background.target = red_target();
    // The 8 by 8 pixels take 256 bytes that start as zero, so blue and red stay 0 and the loop
    // sets only green and alpha.
    std::vector<std::uint8_t> pixels(8 * 8 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 1] = 255; // green (BGRA), opaque
        pixels[i + 3] = 255;
    }
    with_background.background = bm_create_from_pixels(32, 8, 8, pixels.data());
    ASSERT_GE(with_background.background, 0);
    Cockpit_displays = {bare, with_background};
    Cockpit_displays_ready = true;

    ASSERT_EQ(ship_start_render_cockpit_display(0), bare.target);
    EXPECT_EQ(gr_screen.render_target, bare.target);
    // Both targets were painted red, so black here proves that the start cleared the target. Two
    // far points are read, to catch a clear of only a part.
    EXPECT_TRUE(black(env.pixel(5, 5)));
    EXPECT_TRUE(black(env.pixel(30, 30)));
    ship_end_render_cockpit_display(0);
    EXPECT_EQ(gr_screen.render_target, -1);

    ASSERT_EQ(ship_start_render_cockpit_display(1), with_background.target);
    // The target holds its rows bottom-up, as textures do: its first row is
    // the last one read back.
    EXPECT_TRUE(green(env.pixel(2, 29))) << "the background at (0, 0)";
    // The background covers rows 0 to 7 of the target, which are read back as rows 31 down to 24.
    // Row 2 as read is row 29 of the target, well outside it.
    EXPECT_TRUE(black(env.pixel(2, 2)));
    EXPECT_TRUE(black(env.pixel(20, 20)));
    ship_end_render_cockpit_display(1);
    EXPECT_EQ(gr_screen.render_target, -1);
    // The targets are 32 wide, so 64 shows that the screen's size came back along with the render
    // target.
    EXPECT_EQ(gr_screen.width, 64) << "drawing is back on the screen";
}

} // namespace
