// The target monitor's 3D view and the hardpoints view through the OpenGL
// back end: the target's model, drawn unlit in its texture colour, stays
// inside the monitor's viewport however large it appears and out of the
// opaque part of the monitor's mask; the player's hull is an outline in the
// gauge colour within the gauge's rectangle.
#include "hud/hudtargetbox.h"

#include "hud/hudflight.h"
#include "hud/hudparse.h"

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "localization/localize.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include "gl_draw_fixture.h"
#include "hud_test_support.h"
#include "imagewriters.h"
#include "modelwriter.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using gl_draw_testing::GlDrawEnvironment;

namespace {

// Both gauges below get this same base resolution, so their positions and sizes can be read as
// screen pixels when the results are counted.
constexpr int Screen_w = 640;
constexpr int Screen_h = 480;

// The tolerance of 6 per channel absorbs small rounding in drawing and read-back: for a channel of
// 200, anything from 194 to 206 matches.
bool near(const gl_draw_testing::Pixel& p, const std::array<uint8_t, 3>& c)
{
    return std::abs(p[0] - c[0]) <= 6 && std::abs(p[1] - c[1]) <= 6 && std::abs(p[2] - c[2]) <= 6;
}

// Draws the monitor (with the mask when named) showing a weapon of a class
// drawn with the wedge, 50 ahead of the viewer, and counts the pixels of the
// wedge's colour inside the region and outside it.
void draw_monitor(const char* mask, int region_x1, int region_x2, int* inside, int* outside, int* white = nullptr)
{
    // These switches are globals that outlive the test, so their old values are kept here and put
    // back after the environment stops.
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = true;
    const bool post = Gr_post_processing_enabled;
    Gr_post_processing_enabled = false;

    GlDrawEnvironment env;
    env.game().put("data/fonts/font01.vf", hud_testing::fixed_width_font(8, 16));
    env.game().put("data/fonts/font02.vf", hud_testing::fixed_width_font(10, 20));
    env.game().put("data/fonts/font03.vf", hud_testing::fixed_width_font(1, 2));
    // One solid colour over the whole texture lets a pixel be recognised as the model by its
    // colour alone; the count further down takes its reference from the same function.
    env.game().put("data/maps/wedge.png", modelwriter::solid_png(modelwriter::sample_texture_colour("wedge")));
    env.game().put("data/models/wedge.pof", modelwriter::encode(modelwriter::sample_wedge()));
    if (mask != nullptr) {
        imagewriters::ApngImage image;
        // The mask has the viewport's own size, 80 by 60, so its column 40 falls on screen column
        // 110 + 40 = 150.
        image.width = 80;
        image.height = 60;
        imagewriters::ApngFrame frame;
        frame.width = 80;
        frame.height = 60;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                // Opaque on the left half: the model is kept out there.
                const uint8_t a = x < 40 ? 255 : 0;
                // The opaque part is white, so if the mask itself reached the screen it would show
                // up in the white count below.
                frame.rgba.insert(frame.rgba.end(), {255, 255, 255, a});
            }
        }
        image.frames.push_back(frame);
        env.game().put(std::string("data/hud/") + mask + ".png", imagewriters::apng_encode(image));
    }
    // ASSERT macros can only return from a void function, which is why the counts go back through
    // pointers. The callers wrap this function in the same macro, so a failure here ends them too.
    ASSERT_NO_FATAL_FAILURE(env.start(Screen_w, Screen_h));
    gr_heap_init();
    gr_init_lighting();
    font::fonts_init();
    obj_init();

    // A weapon of a class drawn with the wedge, 50 ahead of a viewer.
    const std::size_t saved_classes = Weapon_info.size();
    // The new class goes at the end, so the existing class indices stay valid and shrinking the
    // vector to saved_classes removes it again.
    Weapon_info.emplace_back();
    weapon_info& wip = Weapon_info.back();
    std::strcpy(wip.name, "Wedge Dart");
    wip.model_num = model_load_file("wedge.pof");
    EXPECT_GE(wip.model_num, 0);
    const object_flags none;
    const vec3d viewer_pos = {{{0.0f, 0.0f, 0.0f}}};
    const vec3d target_pos = {{{0.0f, 0.0f, 50.0f}}};
    const int viewer = obj_create(OBJ_OBSERVER, -1, 0, &vmd_identity_matrix, &viewer_pos, 1.0f, none);
    const int target = obj_create(OBJ_WEAPON, -1, 0, &vmd_identity_matrix, &target_pos, 15.0f, none);
    EXPECT_GE(viewer, 0);
    EXPECT_GE(target, 0);
    obj_commit_created_objects();
    // The object was created with instance 0, so slot 0 must describe it: the class just added,
    // whose index is the last one, and the object number pointing back.
    Weapons[0].weapon_info_index = static_cast<int>(Weapon_info.size()) - 1;
    Weapons[0].objnum = target;
    // The head of the used list is no object to chase, which leaves the weapon's own model as the
    // one to show.
    Weapons[0].homing_object = &obj_used_list;

    Player_obj = &Objects[viewer];
    Player_ship = nullptr;
    Player_ai = &Ai_info[0];
    Player_ai->target_objnum = target;
    const int saved_detail = Detail_settings.target_view_model;
    // With 0 here the monitor would draw no model at all and the inside count would stay 0.
    Detail_settings.target_view_model = 1;
    targetbox_wireframe_mode = 0;
    targetbox_static_playing = false;
    Eye_zoom = 1.0f;
    const bool xstr = Xstr_inited;
    Xstr_inited = true;

    HudGaugeTargetBox box;
    box.setBaseResolution(Screen_w, Screen_h);
    // Together with the viewport offset and size below, this puts the viewport at columns 110 to
    // 189 and rows 70 to 129.
    box.setPosition(100, 60);
    box.setViewportOffset(10, 10);
    box.setViewportSize(80, 60);
    // The name lands at row 60 + 150 = 210, below the viewport's last row.
    box.setNameOffset(0, 150);
    if (mask != nullptr) {
        box.loadBitmaps("", mask, "", "TargetStatic");
    }
    box.initialize();

    gl_draw_testing::gl_draw_clear(0, 0, 0);
    box.render(0.0f);

    const auto colour = modelwriter::sample_texture_colour("wedge");
    *inside = 0;
    *outside = 0;
    for (int y = 0; y < Screen_h; ++y) {
        for (int x = 0; x < Screen_w; ++x) {
            // This count is only added to, so the caller must start it at 0, whereas inside and
            // outside are reset above.
            if (white != nullptr && near(env.pixel(x, y), {255, 255, 255})) {
                ++*white;
            }
            if (!near(env.pixel(x, y), colour)) {
                continue;
            }
            // The upper bounds are exclusive. The rows are tied to the box's placement above and
            // the columns come from the caller, so moving the box means changing both.
            const bool in_region = x >= region_x1 && x < region_x2 && y >= 70 && y < 130;
            (in_region ? *inside : *outside) += 1;
        }
    }

    Detail_settings.target_view_model = saved_detail;
    Xstr_inited = xstr;
    Player_obj = nullptr;
    Player_ai->target_objnum = -1;
    Player_ai = nullptr;
    Weapon_info.resize(saved_classes);
    font::fonts_close();
    // Models are unloaded before the heap they were loaded under is shut down, and the environment
    // stops last, the reverse of the setup.
    model_unload_all();
    gr_heap_shutdown();
    env.stop();
    Gr_post_processing_enabled = post;
    Cmdline_noninteractive = noninteractive;
}

} // namespace

TEST(TargetBoxGl, TheTargetsModelIsDrawnOnlyInsideTheViewport)
{
    int inside = 0;
    int outside = 0;
    // Columns 110 to 189 span the full viewport, 80 by 60 or 4800 pixels. The threshold of 200 is
    // about 4 percent of that, enough to show the model was drawn without fixing its shape.
    ASSERT_NO_FATAL_FAILURE(draw_monitor(nullptr, 110, 190, &inside, &outside));
    EXPECT_GT(inside, 200) << "the model fills much of the viewport";
    EXPECT_EQ(outside, 0) << "nothing of it outside";
}

TEST(TargetBoxGl, WithAMaskTheModelIsDrawnOnlyWhereTheMaskIsClear)
{
    int inside = 0;
    int outside = 0;
    int white = 0;
    // The region starts at 150, so model pixels in columns 110 to 149, under the opaque half,
    // count as outside. One check thus covers both the mask and the viewport's edges.
    ASSERT_NO_FATAL_FAILURE(draw_monitor("mask", 150, 190, &inside, &outside, &white));
    EXPECT_EQ(white, 0) << "the mask itself is not drawn";
    EXPECT_GT(inside, 100) << "the clear half of the mask shows the model";
    EXPECT_EQ(outside, 0) << "the opaque half and the outside show nothing of it";
}

namespace {

bool lit(const gl_draw_testing::Pixel& p)
{
    // One channel above 40 is enough, so faint traces at the edges of a line are ignored.
    return p[0] > 40 || p[1] > 40 || p[2] > 40;
}

} // namespace

TEST(HardpointsGl, TheHullIsAnOutlineInTheGaugeColourInsideTheGaugesRectangle)
{
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = true;
    const bool post = Gr_post_processing_enabled;
    Gr_post_processing_enabled = false;

    GlDrawEnvironment env;
    env.game().put("data/maps/wedge.png", modelwriter::solid_png(modelwriter::sample_texture_colour("wedge")));
    env.game().put("data/models/wedge.pof", modelwriter::encode(modelwriter::sample_wedge()));
    ASSERT_NO_FATAL_FAILURE(env.start(Screen_w, Screen_h));
    gr_heap_init();
    gr_init_lighting();
    obj_init();

    const std::size_t saved_classes = Ship_info.size();
    Ship_info.emplace_back();
    ship_info& sip = Ship_info.back();
    sip.model_num = model_load_file("wedge.pof");
    ASSERT_GE(sip.model_num, 0);
    sip.closeup_pos = {{{0.0f, 0.0f, -40.0f}}};
    sip.closeup_zoom = 0.5f;
    const vec3d at = {{{0.0f, 0.0f, 0.0f}}};
    const int objnum = obj_create(OBJ_SHIP, -1, 0, &vmd_identity_matrix, &at, 15.0f, object_flags());
    ASSERT_GE(objnum, 0);
    obj_commit_created_objects();
    // The test overwrites slot 0, so the whole entry is copied and written back at the end.
    const ship saved_ship = Ships[0];
    Ships[0].objnum = objnum;
    Ships[0].ship_info_index = static_cast<int>(Ship_info.size()) - 1;
    // With no banks and the weapon display off, the hull is all the gauge has to show, so every
    // lit pixel can be held to the gauge colour.
    Ships[0].weapons.num_primary_banks = 0;
    Ships[0].weapons.num_secondary_banks = 0;
    Player_obj = &Objects[objnum];
    Player_ship = &Ships[0];

    HudGaugeHardpoints gauge;
    gauge.setBaseResolution(Screen_w, Screen_h);
    gauge.setPosition(100, 100);
    gauge.setSize(200, 200);
    gauge.setLineWidth(1.0f);
    gauge.setShowWeapons(false, false);
    gauge.updateColor(0, 255, 0);
    gauge.initialize();

    gl_draw_testing::gl_draw_clear(0, 0, 0);
    gauge.render(0.0f);

    int inside = 0;
    int outside = 0;
    int green = 0;
    for (int y = 0; y < Screen_h; ++y) {
        for (int x = 0; x < Screen_w; ++x) {
            const auto p = env.pixel(x, y);
            if (!lit(p)) {
                continue;
            }
            // Position 100 plus size 200 gives 100 to 299 on both axes.
            const bool in_rect = x >= 100 && x < 300 && y >= 100 && y < 300;
            (in_rect ? inside : outside) += 1;
            // Green pixels are counted wherever they lie, so three of them outside the rectangle
            // would make this count exceed inside by three. The limits of 40 and 20 accept a
            // dimmed green but no mixed colour.
            green += p[1] > 40 && p[0] < 20 && p[2] < 20 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 50) << "an outline is drawn";
    EXPECT_EQ(green, inside) << "all of it in the gauge colour";
    EXPECT_EQ(outside, 0) << "nothing outside the gauge";
    // This is the centre of the rectangle, where a filled hull would leave a lit pixel.
    EXPECT_FALSE(lit(env.pixel(200, 200))) << "the hull's inside stays empty";

    Player_obj = nullptr;
    Player_ship = nullptr;
    Ships[0] = saved_ship;
    Ship_info.resize(saved_classes);
    model_unload_all();
    gr_heap_shutdown();
    env.stop();
    Gr_post_processing_enabled = post;
    Cmdline_noninteractive = noninteractive;
}
