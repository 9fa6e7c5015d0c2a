// A custom gauge drawn through the OpenGL back end: its text at its position
// plus the text offset and its animation frame at its position, in the HUD
// colour, read back from the screen.
#include "hud/hudgauge.h"

#include "hud/hud.h"
#include "hud/hudshield.h"

#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "modelwriter.h"
#include "samples.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "graphics/software/FontManager.h"
#include "io/timer.h"

#include "gl_draw_fixture.h"
#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    ASSERT_NO_FATAL_FAILURE(env.start(640, 480));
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

// A class flagged to generate its shield icon draws its model from above in
// the icon's 112 x 93 area and a band per shield quadrant along its edges.
TEST(HudGaugeGl, AGeneratedShieldIconDrawsTheModelFromAboveAndItsFourBands)
{
    const bool post = Gr_post_processing_enabled;
    Gr_post_processing_enabled = false;
    GlDrawEnvironment env;
    env.game().put("data/models/wedge.pof", modelwriter::encode(modelwriter::sample_wedge()));
    const auto wedge_colour = modelwriter::sample_texture_colour("wedge");
    env.game().put("data/maps/wedge.png", modelwriter::solid_png(wedge_colour));
    ASSERT_NO_FATAL_FAILURE(env.start(640, 480));
    gr_heap_init();
    gr_init_lighting();

    const int model = model_load_file("wedge.pof");
    ASSERT_GE(model, 0);
    Ship_info.emplace_back();
    ship_info& sip = Ship_info.back();
    sip.flags.set(Ship::Class_Flags::Generate_hud_icon);
    sip.model_num = model;
    sip.closeup_pos = {{{0.0f, 0.0f, -40.0f}}};
    sip.closeup_zoom = 0.5f;
    ASSERT_EQ(sip.shield_icon_index, SHIELD_ICON_NONE);

    object& obj = Objects[0];
    obj.type = OBJ_SHIP;
    obj.instance = 0;
    obj.n_quadrants = 4;
    obj.shield_quadrant.assign(4, 100.0f);
    obj.shield_quadrant[3] = 0.0f; // the left quadrant is down: no band there
    ship& shipp = Ships[0];
    shipp.objnum = 0;
    shipp.ship_info_index = static_cast<int>(Ship_info.size()) - 1;
    shipp.ship_max_shield_strength = 400.0f;
    Player_obj = &obj;
    hud_shield_hit_reset(&obj, &Shield_hit_data[SHIELD_HIT_PLAYER]);

    HudGaugeShieldPlayer gauge;
    gauge.setBaseResolution(640, 480);
    gauge.setPosition(100, 100);
    gl_draw_testing::gl_draw_clear(0, 0, 0);
    gauge.render(0.0f);

    const auto is_wedge = [&](const gl_draw_testing::Pixel& p) {
        return std::abs(p[0] - wedge_colour[0]) <= 4 && std::abs(p[1] - wedge_colour[1]) <= 4 &&
               std::abs(p[2] - wedge_colour[2]) <= 4;
    };
    // The wedge seen from above: 16 wide across, 22 long from top to bottom,
    // so taller than wide within the icon.
    EXPECT_TRUE(is_wedge(env.pixel(156, 146))) << "the model at the icon's centre";
    int wide = 0;
    int tall = 0;
    for (int i = 0; i < 112; ++i) {
        wide += is_wedge(env.pixel(100 + i, 146)) ? 1 : 0;
    }
    for (int i = 0; i < 93; ++i) {
        tall += is_wedge(env.pixel(156, 100 + i)) ? 1 : 0;
    }
    EXPECT_GT(wide, 10);
    EXPECT_GT(tall, wide);
    // Nothing of the model outside the icon's area.
    for (int i = 0; i < 640; i += 4) {
        ASSERT_FALSE(is_wedge(env.pixel(i, 96))) << i;
        ASSERT_FALSE(is_wedge(env.pixel(i, 196))) << i;
    }

    // The bands: lit along the top, right and bottom edges, dark on the left.
    EXPECT_TRUE(lit(env.pixel(156, 100))) << "top";
    EXPECT_TRUE(lit(env.pixel(211, 146))) << "right";
    EXPECT_TRUE(lit(env.pixel(156, 192))) << "bottom";
    EXPECT_TRUE(dark(env.pixel(100, 146))) << "left, quadrant down";
    EXPECT_TRUE(dark(env.pixel(300, 300)));

    Player_obj = nullptr;
    obj.type = OBJ_NONE;
    obj.n_quadrants = 0;
    obj.shield_quadrant.clear();
    shipp.objnum = -1;
    shipp.ship_info_index = -1;
    shipp.ship_max_shield_strength = 0.0f;
    Ship_info.pop_back();
    model_unload_all();
    gr_heap_shutdown();
    env.stop();
    Gr_post_processing_enabled = post;
}
