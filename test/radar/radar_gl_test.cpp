// The orb radar drawn through the OpenGL back end: its three rings in their
// colours round the white centre dot, read back from the screen.
#include "radar/radarorb.h"

#include "localization/localize.h"
#include "playerman/player.h"

#include "gl_draw_fixture.h"
#include "../hud/hud_test_support.h"

#include <gtest/gtest.h>

using gl_draw_testing::GlDrawEnvironment;

namespace {

// The values index the five counters of the test below, so a new hue needs a larger array there.
enum class Hue { none, orange, green, purple, white };

// The tests run in a fixed order: white and near-black are taken out first, so the comparisons
// after them see coloured pixels. (200, 120, 40) falls as r > g > b with 200 > 2 * 40 and is
// orange; (120, 110, 100) falls the same way, but 120 is not above 200, so it counts as none.
Hue hue_of(const gl_draw_testing::Pixel& p)
{
    const int r = p[0];
    const int g = p[1];
    const int b = p[2];
    if (r > 150 && g > 150 && b > 150) {
        return Hue::white;
    }
    if (r + g + b < 30) {
        return Hue::none;
    }
    if (r > g && g > b && r > 2 * b) {
        return Hue::orange;
    }
    if (g > r && g > b) {
        return Hue::green;
    }
    if (b > r && r > g) {
        return Hue::purple;
    }
    return Hue::none;
}

} // namespace

TEST(OrbRadarGl, RingsShowInTheirColoursRoundTheCentreDot)
{
    GlDrawEnvironment env;
    env.game().put("data/hud/orbback.ani", hud_testing::animation(2, 120, 120, 10, 0));
    ASSERT_NO_FATAL_FAILURE(env.start(640, 480));
    // Saved only after the environment has started, since a failed start returns from the test
    // before any global has changed.
    const int skill = Game_skill_level;
    Game_skill_level = 0; // no player ship: the sensors are ignored
    const bool xstr = Xstr_inited;
    Xstr_inited = true;
    radar_blip_lists_clear();

    HudGaugeRadarOrb orb;
    orb.setBaseResolution(640, 480);
    orb.setPosition(100, 60);
    orb.loadBackground("orbback");
    orb.updateColor(0, 0, 0, 255);
    orb.setActive(true);
    orb.initialize();

    gl_draw_testing::gl_draw_clear(0, 0, 0);
    orb.render(0.0f);

    int counts[5] = {};
    // The gauge stands at (100, 60) and its background is 120 by 120, so the scan covers just that
    // square.
    for (int y = 60; y < 180; ++y) {
        for (int x = 100; x < 220; ++x) {
            ++counts[static_cast<int>(hue_of(env.pixel(x, y)))];
        }
    }
    EXPECT_GT(counts[static_cast<int>(Hue::orange)], 20) << "the xy ring";
    EXPECT_GT(counts[static_cast<int>(Hue::green)], 20) << "the xz ring";
    EXPECT_GT(counts[static_cast<int>(Hue::purple)], 20) << "the yz ring";
    int white_near_centre = 0;
    // The centre is (100 + 60, 60 + 60) = (160, 120); the window reaches 8 pixels to each side.
    for (int y = 112; y <= 128; ++y) {
        for (int x = 152; x <= 168; ++x) {
            white_near_centre += hue_of(env.pixel(x, y)) == Hue::white ? 1 : 0;
        }
    }
    EXPECT_GT(white_near_centre, 4) << "the centre dot";
    // The window lies inside the scanned square, so equal counts mean that no white pixel lies
    // elsewhere in it.
    EXPECT_EQ(counts[static_cast<int>(Hue::white)], white_near_centre) << "white only at the centre";
    for (int x = 0; x < 90; x += 7) {
        EXPECT_EQ(hue_of(env.pixel(x, 120)), Hue::none) << "nothing outside the radar, x " << x;
    }
    Game_skill_level = skill;
    Xstr_inited = xstr;
}
