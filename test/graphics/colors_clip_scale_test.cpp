/*
 * Checks the numbers behind 2D drawing: clip rectangles, scaling between base units and pixels,
 * the centred area, colours and the gamma ramp. Much of this state lives in the global gr_screen,
 * so the fixture saves it, starts graphics on stub functions and puts it back afterwards. A test
 * calls start() for a surface size and mode, changes the state through the gr_ functions and reads
 * the fields back. The editor flag decides a lot there: an editor start leaves scaling off, while
 * other starts map the surface onto a smaller base resolution if it isn't native. The gamma test
 * works on plain arrays and needs no start.
 */
#include "graphics/2d.h"
#include "graphics/grstub.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// TearDown shuts graphics down while gr_screen still describes the running state, and restores the
// saved globals after that. In the other order the shutdown would work on the wrong screen record.
class ScreenGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = gr_screen;
        m_saved_kest = Kest_running;
        m_saved_stretch = Cmdline_stretch_menu;
        // The stub fills in the back end's functions and reports success, so gr_setup_screen can
        // finish without a real back end.
        gr_set_backend_start(
            GR_OPENGL,
            []() {
                gr_stub_backend_fill();
                return true;
            },
            []() {});
    }
    void TearDown() override
    {
        gr_shutdown();
        gr_set_backend_start(GR_OPENGL, nullptr, nullptr);
        gr_screen = m_saved;
        Kest_running = m_saved_kest;
        Cmdline_stretch_menu = m_saved_stretch;
    }

    // Graphics start-up for a w x h surface; editor says whether the engine
    // runs as the editor.
    static void start(int w, int h, float aspect, bool editor)
    {
        // Set before gr_setup_screen, whose choice of base size and scaling depends on it.
        Kest_running = editor;
        // A failed ASSERT leaves just this helper, so callers wrap start() in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(gr_setup_screen(w, h, 32, GR_OPENGL, aspect));
    }

private:
    screen m_saved;
    bool m_saved_kest = true;
    bool m_saved_stretch = false;
};

// The first line is the requested rectangle, the second the expected one in pixels.
struct ClipCase {
    int x, y, w, h;
    int offset_x, offset_y, clip_w, clip_h;
    bool scissor;
};

TEST_F(ScreenGeometryTest, ClipAreaIsClampedToTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(start(800, 600, 800.0f / 600.0f, true));

    // A corner past the edge is pulled back to the last pixel, and the size is cut to what is
    // left: from x = 700, 800 - 700 = 100 of the 300 columns remain. A negative corner moves to 0
    // but the size stays as asked, 100 and not 80.
    const ClipCase cases[] = {
        {900, 10, 50, 50, 799, 10, 1, 50, true},   // x past the edge: last column, width 1
        {10, 700, 5, 5, 10, 599, 5, 1, true},      // y past the edge
        {-20, -5, 100, 100, 0, 0, 100, 100, true}, // negative corner moves to 0
        {700, 500, 300, 300, 700, 500, 100, 100, true},
        {0, 0, 2000, 2000, 0, 0, 800, 600, false}, // the whole surface: no scissor
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const gr_scissor_rect scissor = gr_update_clip_fields(c.x, c.y, c.w, c.h, RESIZE_NONE);
        EXPECT_EQ(gr_screen.offset_x, c.offset_x);
        EXPECT_EQ(gr_screen.offset_y, c.offset_y);
        EXPECT_EQ(gr_screen.clip_width, c.clip_w);
        EXPECT_EQ(gr_screen.clip_height, c.clip_h);
        // The limits count from the clip area's own corner, so left is 0 and right is width - 1.
        EXPECT_EQ(gr_screen.clip_right, c.clip_w - 1);
        EXPECT_EQ(gr_screen.clip_bottom, c.clip_h - 1);
        EXPECT_EQ(gr_screen.clip_left, 0);
        EXPECT_EQ(gr_screen.clip_base_width, c.clip_w) << "no scaling: base units are pixels";
        EXPECT_EQ(gr_screen.offset_base_x, c.offset_x);
        EXPECT_FLOAT_EQ(gr_screen.clip_aspect, static_cast<float>(c.clip_w) / c.clip_h);
        EXPECT_FLOAT_EQ(gr_screen.clip_center_x, (c.clip_w - 1) * 0.5f);
        EXPECT_EQ(scissor.enabled, c.scissor);
        EXPECT_EQ(scissor.x, c.offset_x);
        EXPECT_EQ(scissor.w, c.clip_w);
    }

    gr_reset_clip_fields();
    EXPECT_EQ(gr_screen.offset_x, 0);
    EXPECT_EQ(gr_screen.clip_width, 800);
    EXPECT_EQ(gr_screen.clip_bottom, 599);
    EXPECT_FLOAT_EQ(gr_screen.clip_center_y, 299.5f);
}

TEST_F(ScreenGeometryTest, ClipInBaseUnitsRoundsHalfAwayFromZero)
{
    // 1280x960 outside the editor: base 1024x768, 1.25 pixels per base unit.
    ASSERT_NO_FATAL_FAILURE(start(1280, 960, 4.0f / 3.0f, false));
    ASSERT_TRUE(gr_screen.scaling_active);
    ASSERT_EQ(gr_screen.res, GR_1024);
    ASSERT_EQ(gr_screen.base_width, 1024);

    gr_update_clip_fields(2, 6, 10, 2, RESIZE_STRETCH);
    EXPECT_EQ(gr_screen.offset_base_x, 2);
    EXPECT_EQ(gr_screen.clip_base_width, 10);
    // 2.5 -> 3, 7.5 -> 8, 12.5 -> 13, 2.5 -> 3
    EXPECT_EQ(gr_screen.offset_x, 3);
    EXPECT_EQ(gr_screen.offset_y, 8);
    EXPECT_EQ(gr_screen.clip_width, 13);
    EXPECT_EQ(gr_screen.clip_height, 3);

    // Pixel coordinates while scaling: the base fields follow by rounding.
    gr_update_clip_fields(5, 5, 10, 10, RESIZE_NONE);
    EXPECT_EQ(gr_screen.offset_x, 5);
    EXPECT_EQ(gr_screen.offset_base_x, 4);
    EXPECT_EQ(gr_screen.clip_base_width, 8);
    EXPECT_EQ(gr_screen.clip_base_right, 7); // 9 / 1.25 = 7.2

    // A base-unit clip past the base width clamps to the base limits.
    gr_update_clip_fields(1100, 0, 50, 768, RESIZE_STRETCH);
    // The corner stops at 1023, the last base column, which leaves a width of 1.
    EXPECT_EQ(gr_screen.offset_base_x, 1023);
    EXPECT_EQ(gr_screen.clip_base_width, 1);
}

TEST_F(ScreenGeometryTest, ScaleFunctionsRoundHalfAwayFromZero)
{
    ASSERT_NO_FATAL_FAILURE(start(1280, 960, 4.0f / 3.0f, false));

    // Each value is scaled by 1.25 and rounded by itself; -2.5 becoming -3 shows that halves go
    // away from zero, not upward.
    int x = 2, y = -2, w = 6, h = 1;
    EXPECT_TRUE(gr_scale_screen_coords(&x, &y, &w, &h, RESIZE_STRETCH));
    EXPECT_EQ(x, 3);  // 2.5
    EXPECT_EQ(y, -3); // -2.5
    EXPECT_EQ(w, 8);  // 7.5
    EXPECT_EQ(h, 1);  // 1.25

    // Null pointers are skipped, so a caller can scale a position alone.
    int only_x = 2, only_y = 4;
    EXPECT_TRUE(gr_scale_screen_coords(&only_x, &only_y, nullptr, nullptr, RESIZE_STRETCH));
    EXPECT_EQ(only_x, 3);
    EXPECT_EQ(only_y, 5);

    // The float version keeps the fraction.
    float fx = 2.0f, fw = 6.0f;
    EXPECT_TRUE(gr_scale_screen_coords_f(&fx, nullptr, &fw, nullptr, RESIZE_STRETCH));
    EXPECT_FLOAT_EQ(fx, 2.5f);
    EXPECT_FLOAT_EQ(fw, 7.5f);

    int ux = 3, uy = 10;
    EXPECT_TRUE(gr_unscale_screen_coords(&ux, &uy, RESIZE_STRETCH));
    EXPECT_EQ(ux, 2); // 2.4
    EXPECT_EQ(uy, 8);

    int nx = 2;
    EXPECT_FALSE(gr_scale_screen_coords(&nx, nullptr, nullptr, nullptr, RESIZE_NONE));
    EXPECT_EQ(nx, 2);
}

TEST_F(ScreenGeometryTest, EditorModeSwitchesScalingOff)
{
    ASSERT_NO_FATAL_FAILURE(start(1280, 960, 4.0f / 3.0f, true));
    EXPECT_FALSE(gr_screen.scaling_active);
    EXPECT_EQ(gr_screen.res, GR_640);
    // In the editor the base is the surface itself, so base units and pixels are the same.
    EXPECT_EQ(gr_screen.base_width, 1280);

    int x = 10, y = 10, w = 10, h = 10;
    // False tells the caller that nothing was scaled.
    EXPECT_FALSE(gr_scale_screen_coords(&x, &y, &w, &h, RESIZE_STRETCH));
    float fx = 10.0f, fy = 10.0f;
    EXPECT_FALSE(gr_scale_screen_coords_f(&fx, &fy, nullptr, nullptr, RESIZE_MENU));
    EXPECT_FALSE(gr_unscale_screen_coords(&x, &y, RESIZE_STRETCH));
    EXPECT_FALSE(gr_unscale_screen_coords_f(&fx, &fy));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(fx, 10.0f);

    // With a render target bound the factors apply even without scaling.
    gr_screen.render_target = 3;
    // The start-up factors exist although scaling is off, and a bound target brings them into use:
    // 10 * 2 = 20.
    EXPECT_TRUE(gr_scale_screen_coords(&x, nullptr, nullptr, nullptr, RESIZE_STRETCH));
    EXPECT_EQ(x, 20); // 1280 / 640
    // Back to no target, so that the shutdown in TearDown does not find the made-up one.
    gr_screen.render_target = -1;
}

TEST_F(ScreenGeometryTest, InitialScaleOfAWideScreen)
{
    ASSERT_NO_FATAL_FAILURE(start(640, 480, 4.0f / 3.0f, false));
    EXPECT_FALSE(gr_screen.scaling_active) << "the native base resolution needs no scaling";
    gr_shutdown();

    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 16.0f / 9.0f, false));
    EXPECT_EQ(gr_screen.res, GR_1024);
    EXPECT_TRUE(gr_screen.scaling_active);
    EXPECT_EQ(gr_screen.base_width, 1024);
    EXPECT_EQ(gr_screen.base_height, 768);
    const gr_screen_scale& scale = gr_get_screen_scale();
    // 1920 / 1024 = 1.875 fills the width, while the menu uses 1080 / 768 = 1.40625 both ways. The
    // menu is then 1440 pixels wide, which leaves (1920 - 1440) / 2 = 240 on each side.
    EXPECT_FLOAT_EQ(scale.sx, 1.875f);
    EXPECT_FLOAT_EQ(scale.mx, 1.40625f); // aspect kept: the 4:3 menu fills the height
    EXPECT_FLOAT_EQ(scale.my, 1.40625f);
    EXPECT_NEAR(scale.menu_x, 240.0f, 0.01f);
    EXPECT_FLOAT_EQ(scale.menu_y, 0.0f);
    gr_shutdown();

    // The switch has to be set before start(), which works out the menu factors.
    Cmdline_stretch_menu = true;
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 16.0f / 9.0f, false));
    EXPECT_FLOAT_EQ(gr_get_screen_scale().mx, 1.875f);
    EXPECT_FLOAT_EQ(gr_get_screen_scale().menu_x, 0.0f);
}

TEST_F(ScreenGeometryTest, CentredAreaKeepsTheRequestedAspect)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 4.0f / 3.0f, true));
    // A 4:3 area 1080 high is 1440 wide and sits (1920 - 1440) / 2 = 240 from the left.
    EXPECT_EQ(gr_screen.center_width, 1440);
    EXPECT_EQ(gr_screen.center_height, 1080);
    EXPECT_EQ(gr_screen.center_x, 240);
    EXPECT_EQ(gr_screen.center_y, 0);
    EXPECT_EQ(gr_screen.saved_center_x, 240);
}

TEST_F(ScreenGeometryTest, BaseResolutionScaleForAFourThreeLayoutOnSixteenNine)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 16.0f / 9.0f, true));

    // A zoom size of 0 x 0 means no zoom area.
    gr_set_base_resolution_scale(1024, 768, 0, 0, 1920, 1080, 1920, 1080);
    // A reference to the live factors, so the checks after each later call see the new values.
    const gr_screen_scale& scale = gr_get_screen_scale();
    EXPECT_FLOAT_EQ(scale.cx, 1.875f);
    EXPECT_FLOAT_EQ(scale.mx, scale.cx * (4.0f / 3.0f) / (16.0f / 9.0f));
    EXPECT_NEAR(scale.menu_x, (1920.0f - 1440.0f) / 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(scale.menu_y, 0.0f);
    EXPECT_TRUE(gr_screen.scaling_active);
    EXPECT_EQ(gr_screen.base_width, 1024);
    EXPECT_EQ(gr_screen.zoomed_base_width, 1024);

    // The last argument stretches the menu; the command-line switch below does the same without
    // it.
    gr_set_base_resolution_scale(1024, 768, 0, 0, 1920, 1080, 1920, 1080, true);
    EXPECT_FLOAT_EQ(scale.mx, scale.cx);
    EXPECT_FLOAT_EQ(scale.menu_x, 0.0f);

    Cmdline_stretch_menu = true;
    gr_set_base_resolution_scale(1024, 768, 0, 0, 1920, 1080, 1920, 1080);
    EXPECT_FLOAT_EQ(scale.mx, scale.cx);

    gr_restore_base_resolution_scale();
    EXPECT_FALSE(gr_screen.scaling_active);
    // Restoring gives the 640 x 480 base that belongs to the start-up factors, not the
    // surface-sized base an editor start shows.
    EXPECT_EQ(gr_screen.base_width, 640);
    EXPECT_EQ(gr_screen.zoomed_base_height, 480);
    EXPECT_FLOAT_EQ(scale.sx, 3.0f); // 1920 / 640, the start-up factors
}

TEST_F(ScreenGeometryTest, BaseResolutionScaleWithAZoomArea)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 16.0f / 9.0f, true));

    gr_set_base_resolution_scale(1024, 768, 1280, 720, 1920, 1080, 1920, 1080);
    const gr_screen_scale& scale = gr_get_screen_scale();
    // The zoom area sets the factor: 1920 / 1280 and 1080 / 720 are both 1.5.
    EXPECT_FLOAT_EQ(scale.mx, 1.5f);
    EXPECT_FLOAT_EQ(scale.my, 1.5f);
    // (1920 - 1024 * 1.5) / 2 = 192, and (1080 - 768 * 1.5) / 2 = -36 because the scaled layout is
    // taller than the screen.
    EXPECT_FLOAT_EQ(scale.menu_x, 192.0f);
    EXPECT_FLOAT_EQ(scale.menu_y, -36.0f);
    EXPECT_FLOAT_EQ(scale.zoomed_y, 0.0f) << "a negative offset falls back to the centre";
    // 36 pixels are lost at top and bottom, 24 base units each.
    EXPECT_EQ(gr_screen.zoomed_base_height, 720); // 768 - 48
    EXPECT_EQ(gr_screen.zoomed_base_width, 1024); // capped at the base width
}

TEST_F(ScreenGeometryTest, RestoreWhileDrawingIntoARenderTargetKeepsTheBaseGeometry)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, 16.0f / 9.0f, true));
    gr_screen.render_target = 7;

    gr_set_base_resolution_scale(1024, 768, 0, 0, 1920, 1080, 1920, 1080);
    EXPECT_EQ(gr_screen.base_width, 1920) << "the base geometry is left alone while a target is bound";

    // A marker width: it survives the restore, though the factors go back to 1920 / 640 = 3.
    gr_screen.base_width = 512;
    gr_restore_base_resolution_scale();
    EXPECT_FLOAT_EQ(gr_get_screen_scale().sx, 3.0f);
    EXPECT_EQ(gr_screen.base_width, 512);
    gr_screen.render_target = -1;
}

TEST_F(ScreenGeometryTest, ScreenSizeChangeResetsGeometryAndClip)
{
    ASSERT_NO_FATAL_FAILURE(start(1024, 768, 4.0f / 3.0f, true));
    // A small clip area comes first, so the checks show that the size change replaces it.
    gr_update_clip_fields(10, 10, 20, 20, RESIZE_NONE);

    gr_set_screen_size(800, 500);
    EXPECT_EQ(gr_screen.width, 800);
    EXPECT_EQ(gr_screen.base_height, 500);
    EXPECT_EQ(gr_screen.zoomed_base_width, 800);
    EXPECT_EQ(gr_screen.center_width, 800);
    EXPECT_EQ(gr_screen.saved_width, 800);
    EXPECT_EQ(gr_screen.saved_base_height, 500);
    EXPECT_EQ(gr_screen.offset_x, 0);
    EXPECT_EQ(gr_screen.clip_width, 800);
    EXPECT_EQ(gr_screen.clip_bottom, 499);
    EXPECT_FLOAT_EQ(gr_screen.clip_aspect, 1.6f);
}

TEST_F(ScreenGeometryTest, ColoursClampAndFollowTheScreenSignature)
{
    ASSERT_NO_FATAL_FAILURE(start(800, 600, 800.0f / 600.0f, true));

    gr_color opaque;
    // Components out of range are held at 0 and 255 here; gr_set_color_rgb below asserts instead.
    gr_color_init_rgb(&opaque, -5, 300, 128);
    EXPECT_EQ(opaque.red, 0);
    EXPECT_EQ(opaque.green, 255);
    EXPECT_EQ(opaque.blue, 128);
    EXPECT_EQ(opaque.alpha, 255);
    EXPECT_EQ(opaque.is_alphacolor, 0);
    EXPECT_EQ(opaque.alphacolor, -1);
    EXPECT_EQ(opaque.magic, 0xAC01);
    EXPECT_EQ(opaque.screen_sig, gr_screen.signature);

    gr_color glass;
    gr_color_init_alpha(&glass, 10, 20, 30, 400, 1);
    EXPECT_EQ(glass.alpha, 255);
    EXPECT_EQ(glass.ac_type, 1);
    EXPECT_EQ(glass.is_alphacolor, 1);

    // A graphics restart takes a new signature; the colours are recomputed on
    // their next use and keep their components.
    gr_shutdown();
    ASSERT_NO_FATAL_FAILURE(start(800, 600, 800.0f / 600.0f, true));
    ASSERT_NE(glass.screen_sig, gr_screen.signature);
    // Changed after creation, so the checks can tell a colour recomputed from its present
    // components from one reset to its first values, where alpha would be 255.
    glass.alpha = 99;
    gr_set_current_color(&glass);
    EXPECT_EQ(glass.screen_sig, gr_screen.signature);
    EXPECT_EQ(glass.alpha, 99);
    EXPECT_EQ(glass.ac_type, 1);
    EXPECT_EQ(gr_screen.current_color.red, 10);
    EXPECT_EQ(gr_screen.current_color.alpha, 99);

    gr_set_current_color(&opaque);
    EXPECT_EQ(opaque.screen_sig, gr_screen.signature);
    EXPECT_EQ(opaque.green, 255);
    EXPECT_EQ(gr_screen.current_color.is_alphacolor, 0);

    gr_set_color_rgb(1, 2, 3);
    EXPECT_EQ(gr_screen.current_color.blue, 3);
#if KEST_EXTRA_CHECKS
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_set_color_rgb(256, 0, 0), os::dialogs::AssertException);
#endif

    gr_shader shade;
    gr_init_shader(&shade, 1, 2, 3, 4);
    EXPECT_EQ(shade.c, 4);
    gr_screen.current_shader.r = 9;
    gr_reset_current_shader();
    EXPECT_EQ(gr_screen.current_shader.r, 0);
    EXPECT_EQ(gr_screen.current_shader.screen_sig, gr_screen.signature);
}

TEST(GammaRamp, IsAPureFunctionOfGammaAndDesktopRamp)
{
    // A ramp is three channels of 256 entries, one after another.
    std::array<ushort, 768> identity;
    std::array<ushort, 768> desktop;
    for (int i = 0; i < 256; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            // A factor of 257 maps 0 to 255 exactly onto 0 to 65535.
            identity[channel * 256 + i] = static_cast<ushort>(i * 257);
            // The channels get a half, a third and a quarter of the identity, so mixing them up
            // would show.
            desktop[channel * 256 + i] = static_cast<ushort>((i * 257) / (channel + 2));
        }
    }
    std::array<ushort, 768> ramp;

    // Gamma 1 is a case of its own: the formula used below would give 2 * 16448 - 8224 = 24672 for
    // entry 64 of the first channel, not the desktop's 8224.
    gr_make_gamma_ramp(1.0f, desktop.data(), ramp.data());
    EXPECT_EQ(ramp, desktop) << "gamma 1 gives back the desktop ramp exactly";

    gr_make_gamma_ramp(1.0f, nullptr, ramp.data());
    EXPECT_EQ(ramp, identity);

    // Filled first, so the zeros must come from the call.
    ramp.fill(7);
    gr_make_gamma_ramp(0.0f, desktop.data(), ramp.data());
    EXPECT_EQ(ramp, (std::array<ushort, 768>{}));

    // Gamma 2 without a desktop ramp: 2 * round(sqrt(i / 255) * 65535) - i * 257.
    gr_make_gamma_ramp(2.0f, nullptr, ramp.data());
    struct Entry {
        int index;
        ushort value;
    };
    // Entry 64, for example, is 2 * 32832 - 16448 = 49216.
    for (const Entry& e : {Entry{0, 0}, Entry{64, 49216}, Entry{128, 59966}, Entry{255, 65535}}) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(ramp[channel * 256 + e.index], e.value) << "entry " << e.index << " channel " << channel;
        }
    }

    // Each channel is measured against its own desktop ramp, clamped at 0.
    gr_make_gamma_ramp(0.5f, desktop.data(), ramp.data());
    EXPECT_EQ(ramp[64], 32);     // 2 * 4128 - 16448 / 2
    EXPECT_EQ(ramp[200], 54928); // 2 * 40314 - 51400 / 2
    EXPECT_EQ(ramp[256 + 64], static_cast<ushort>(2 * 4128 - (64 * 257) / 3));
    // 2 * 101 - 2570 / 4 = 202 - 642 is below 0; without the clamp it would wrap to a large
    // ushort.
    EXPECT_EQ(ramp[512 + 10], 0);
}

} // namespace
