// Primitives drawn through the OpenGL back end and read back: colours, blend
// modes, primitive kinds, culling, depth and fill state, screenshots.
#include "gl_draw_fixture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropengldraw.h"

#include "graphics/render.h"
#include "osapi/osapi.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace gl_draw_testing;

namespace {

int gl_draw_test_channel(float value)
{
    return static_cast<int>(std::lround(std::min(std::max(value, 0.0f), 1.0f) * 255.0f));
}

} // namespace

// Each case gets its own environment, so GL state and bitmaps do not carry over from one case to
// the next.
class GlDraw : public ::testing::Test {
protected:
    // A failed assertion inside start() only leaves start(); the wrapper passes the failure on, so
    // the test body does not run on a half-started back end.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(env.start()); }
    void TearDown() override { env.stop(); }

    GlDrawEnvironment env;
};

TEST_F(GlDraw, DefaultMaterialTriangleHasItsColour)
{
    gl_draw_clear(0, 0, 0);
    material mat = gl_draw_flat_material(200 / 255.0f, 30 / 255.0f, 90 / 255.0f, 1.0f);
    gl_draw_primitives(mat, PRIM_TYPE_TRIS, {{8.0f, 8.0f, 0.0f}, {56.0f, 8.0f, 0.0f}, {8.0f, 56.0f, 0.0f}});

    // The long edge is x + y = 64: (16, 16) lies inside it and (48, 48) beyond, while (4, 30) is
    // left of the edge at x = 8.
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(16, 16), 200, 30, 90, 1));
    // Beyond the hypotenuse and outside the triangle.
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(48, 48), 0, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(4, 30), 0, 0, 0, 0));
}

TEST_F(GlDraw, BlendModesMixWithTheClearColour)
{
    // Must equal the clear colour 40, 160, 220 used in the loop, since the expected values are
    // computed from it.
    const float dst[3] = {40 / 255.0f, 160 / 255.0f, 220 / 255.0f};
    const float src[3] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    const float a = 102 / 255.0f;

    struct blend_case {
        gr_alpha_blend mode;
        float (*mix)(float s, float d, float a);
    };
    // Each entry pairs a mode with its formula for one channel. For red, BLEND_ALPHA gives 200 *
    // 0.4 + 40 * 0.6 = 104. BLEND_ALPHA_SRC_COLOR weights the destination by the source colour
    // instead of alpha: 80 + 40 * (1 - 200 / 255), about 89. Additive green reaches 260 and
    // saturates at 255.
    const blend_case cases[] = {
        {BLEND_NONE, [](float s, float, float) { return s; }},
        {BLEND_ADDITIVE, [](float s, float d, float) { return s + d; }},
        {BLEND_ALPHA_ADDITIVE, [](float s, float d, float a) { return s * a + d; }},
        {BLEND_ALPHA, [](float s, float d, float a) { return s * a + d * (1.0f - a); }},
        {BLEND_ALPHA_SRC_COLOR, [](float s, float d, float a) { return s * a + d * (1.0f - s); }},
        {BLEND_PREMULTIPLIED, [](float s, float d, float a) { return s + d * (1.0f - a); }},
    };
    for (const blend_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        gl_draw_clear(40, 160, 220);
        material mat = gl_draw_flat_material(src[0], src[1], src[2], a, c.mode);
        gl_draw_primitives(mat, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f));
        // The default tolerance of 2 absorbs rounding differences between this arithmetic and the
        // GPU's.
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), gl_draw_test_channel(c.mix(src[0], dst[0], a)),
            gl_draw_test_channel(c.mix(src[1], dst[1], a)), gl_draw_test_channel(c.mix(src[2], dst[2], a))));
    }
}

TEST_F(GlDraw, FanDrawsAFanAndUnknownKindsDrawFans)
{
    // A quarter disc around (32, 32) towards the lower right.
    std::vector<gl_draw_vertex> fan = {{32.0f, 32.0f, 0.0f}};
    // Nine rim points in steps of a sixteenth of pi run from 0 to 90 degrees. As y grows
    // downwards, positive sines lead to the lower part of the screen.
    for (int i = 0; i <= 8; ++i) {
        const double angle = i * 3.14159265358979 / 16.0;
        fan.push_back({32.0f + 24.0f * static_cast<float>(std::cos(angle)),
            32.0f + 24.0f * static_cast<float>(std::sin(angle)), 0.0f});
    }

    // The second value is cast from a plain number to stand for an unknown kind; it must give the
    // same picture as the fan.
    for (const primitive_type prim : {PRIM_TYPE_TRI_FAN, static_cast<primitive_type>(7)}) {
        SCOPED_TRACE(static_cast<int>(prim));
        gl_draw_clear(0, 0, 0);
        material mat = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
        gl_draw_primitives(mat, prim, fan);
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(44, 36), 255, 255, 255, 0)); // near the first edge
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(36, 44), 255, 255, 255, 0)); // near the last edge
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(40, 40), 255, 255, 255, 0));
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(24, 40), 0, 0, 0, 0));      // left of the centre
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(40, 24), 0, 0, 0, 0));      // above the centre
        // About 29 pixels from the centre, against a radius of 24.
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(52, 52), 0, 0, 0, 0));      // beyond the arc
    }
}

TEST_F(GlDraw, CullingDropsOneWindingOnly)
{
    // The left triangle runs clockwise on screen, the right one the other way.
    const std::vector<gl_draw_vertex> triangles = {{4.0f, 4.0f, 0.0f}, {28.0f, 4.0f, 0.0f}, {4.0f, 28.0f, 0.0f},
        {36.0f, 4.0f, 0.0f}, {36.0f, 28.0f, 0.0f}, {60.0f, 4.0f, 0.0f}};

    // The run without culling is the control: it shows that both triangles can be drawn at all.
    for (const bool cull : {false, true}) {
        SCOPED_TRACE(cull);
        gl_draw_clear(0, 0, 0);
        material mat = gl_draw_flat_material(0.0f, 1.0f, 0.0f, 1.0f);
        mat.set_cull_mode(cull);
        gl_draw_primitives(mat, PRIM_TYPE_TRIS, triangles);
        const bool left = env.pixel(8, 8)[1] == 255;
        const bool right = env.pixel(40, 8)[1] == 255;
        if (cull) {
            // Exactly one triangle must remain; which winding is dropped is left open.
            EXPECT_NE(left, right);
            EXPECT_TRUE(kest::testing::GlScreen::is_enabled(GL_CULL_FACE));
        } else {
            EXPECT_TRUE(left && right);
        }
    }
}

TEST_F(GlDraw, DepthModesTestAndWriteAsTheyName)
{
    // Eye z 0.5 lies in front of eye z -0.5 in the pixel projection.
    const auto near_quad = gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f, 0.5f);
    const auto far_quad = gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f, -0.5f);

    // The near quad is always drawn first, so the far quad ends up on top unless the depth test
    // rejects it. That makes the final colour tell whether the test and the earlier write both
    // took effect.
    struct depth_case {
        gr_depth_mode first;
        gr_depth_mode second;
        bool far_hidden;
    };
    const depth_case cases[] = {
        {DEPTH_FULL, DEPTH_FULL, true},  // tested and written: the far quad stays behind
        {DEPTH_FULL, DEPTH_NONE, false}, // no test: the far quad covers it
        {DEPTH_NONE, DEPTH_FULL, false}, // nothing written first: the far quad passes
        {DEPTH_WRITE, DEPTH_READ, true}, // written without test, then tested
    };
    for (const depth_case& c : cases) {
        // Packs both modes into one number for the failure message, the first mode in the tens.
        SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
        gl_draw_clear(0, 0, 0);
        // Without this, depth written by the previous case would decide the outcome of the next.
        gr_screen.op_clear_zbuffer(1);
        material red = gl_draw_flat_material(1.0f, 0.0f, 0.0f, 1.0f);
        red.set_depth_mode(c.first);
        gl_draw_primitives(red, PRIM_TYPE_TRIS, near_quad);
        material blue = gl_draw_flat_material(0.0f, 0.0f, 1.0f, 1.0f);
        blue.set_depth_mode(c.second);
        gl_draw_primitives(blue, PRIM_TYPE_TRIS, far_quad);
        if (c.far_hidden) {
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), 255, 0, 0, 0));
        } else {
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), 0, 0, 255, 0));
        }
    }
}

TEST_F(GlDraw, WireFillDrawsOnlyTheEdges)
{
    // Pixel 8 has its centre at 8.5, so the edges fall squarely into column 8 and row 8 instead of
    // on the border between two pixels.
    const std::vector<gl_draw_vertex> triangle = {{8.5f, 8.5f, 0.0f}, {56.5f, 8.5f, 0.0f}, {8.5f, 56.5f, 0.0f}};
    for (const int fill : {GR_FILL_MODE_SOLID, GR_FILL_MODE_WIRE}) {
        SCOPED_TRACE(fill);
        gl_draw_clear(0, 0, 0);
        material mat = gl_draw_flat_material(1.0f, 1.0f, 0.0f, 1.0f);
        mat.set_fill_mode(fill);
        gl_draw_primitives(mat, PRIM_TYPE_TRIS, triangle);
        if (fill == GR_FILL_MODE_WIRE) {
            // The edges run through pixel centres.
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(8, 30), 255, 255, 0, 0));
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(30, 8), 255, 255, 0, 0));
            // Well inside the triangle, so only a solid fill may colour it.
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(20, 20), 0, 0, 0, 0));
        } else {
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(20, 20), 255, 255, 0, 0));
            EXPECT_TRUE(gl_draw_rgb_near(env.pixel(12, 30), 255, 255, 0, 0));
        }
    }
}

TEST_F(GlDraw, ScreenshotIsWrittenAsAnUprightPng)
{
    gl_draw_clear(0, 0, 255);
    material red = gl_draw_flat_material(1.0f, 0.0f, 0.0f, 1.0f);
    // Only the top 16 rows are red, so a picture stored upside down would be noticed.
    gl_draw_primitives(red, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 64.0f, 16.0f));

    // Hidden test windows keep no front buffer: read the back buffer, as
    // "-disable_pbo" does.
    const bool pbos = Use_PBOs;
    // A global switch, restored right after the screenshot so the change does not reach later
    // cases.
    Use_PBOs = false;
    gr_screen.op_save_screenshot("shot");
    Use_PBOs = pbos;

    const std::string path = std::string(preference_path()) + "screenshots/shot.png";
    png_image image = {};
    // libpng checks the version field, so it must be set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
    // The format comes before the allocation because PNG_IMAGE_SIZE depends on it: four bytes per
    // pixel make 64 * 64 * 4 = 16384 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);

    // The file's first rows are the top of the screen: red, then blue.
    auto at = [&](int x, int y) {
        // Rows are packed without padding, so (10, 2) starts at byte (2 * 64 + 10) * 4 = 552. The
        // size assertions above justify the fixed width of 64.
        const png_byte* p = &pixels[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(gl_draw_rgb_near(at(10, 2), 255, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(at(10, 60), 0, 0, 255, 0));
}

TEST_F(GlDraw, ScreenshotNamesWithFoldersAreRefused)
{
    gr_screen.op_save_screenshot("../escape");
    // Empty content is taken to mean that no file was written.
    EXPECT_FALSE(kest::testing::read_file(std::string(preference_path()) + "escape.png").size() > 0);
    EXPECT_FALSE(kest::testing::read_file(std::string(preference_path()) + "screenshots/../escape.png").size() > 0);
}

TEST_F(GlDraw, SphereOperationDrawsTheUnitSphere)
{
    gl_draw_clear(0, 0, 0);
    // Looking down +z from 3 units away with a 90 degree field of view: the
    // unit sphere covers tan(asin(1/3)) = 0.354 of the half height, 11.3 pixels.
    const vec3d eye = {{{0.0f, 0.0f, -3.0f}}};
    gr_set_perspective_projection(3.14159265f / 2.0f, 1.0f, 0.1f, 100.0f);
    // The view sits on top of the new projection; both are undone after the draw, in reverse
    // order.
    gr_push_view_transform(&eye, &vmd_identity_matrix);

    material mat = gl_draw_flat_material(1.0f, 0.0f, 0.0f, 1.0f);
    gr_screen.op_draw_sphere(&mat, 1.0f);

    gr_pop_view_transform();
    gr_reset_viewport_projection();

    // The samples bracket the radius of 11.3: (41, 32) is about 9.5 pixels from the centre and
    // (46, 32) about 14.5. The point (41, 41) is about 13.4 away, so a square outline would fail
    // there.
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), 255, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(41, 32), 255, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 23), 255, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(46, 32), 0, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 18), 0, 0, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(41, 41), 0, 0, 0, 0));
}

TEST_F(GlDraw, OneSavedScreenAtATime)
{
    const int saved = gr_screen.op_save_screen();
    ASSERT_GE(saved, 0);
    EXPECT_TRUE(bm_is_valid(saved));
    // While one copy is held, a second save is refused with -1.
    EXPECT_EQ(gr_screen.op_save_screen(), -1);

    // The copy is released although -1 is passed, so the argument does not select it.
    gr_screen.op_free_saved_screen(-1);
    EXPECT_FALSE(bm_is_valid(saved));

    // Without a copy, restoring clears the screen.
    material mat = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
    // White everywhere first, so that the dark green afterwards can only come from the restore.
    gl_draw_primitives(mat, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f));
    gr_screen.op_set_clear_color(0, 40, 0);
    gr_screen.op_restore_screen(-1);
    // The copy was read from the front buffer; look at the back buffer again.
    kgl::glReadBuffer(GL_BACK);
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(32, 32), 0, 40, 0, 0));
}

TEST_F(GlDraw, ClipPlaneOfTheDefaultMaterialCutsTheDraw)
{
    // The unclipped pass runs first and shows that the left half is normally drawn and the clip
    // distance is off.
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped);
        gl_draw_clear(0, 0, 0);
        material mat = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
        if (clipped) {
            // Keeps x >= 32.
            mat.set_clip_plane({{{1.0f, 0.0f, 0.0f}}}, {{{32.0f, 0.0f, 0.0f}}});
        }
        gl_draw_primitives(mat, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f));
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(40, 32), 255, 255, 255, 0));
        // x = 24 lies on the side that is cut away, x = 40 on the side that is kept.
        const int left = clipped ? 0 : 255;
        EXPECT_TRUE(gl_draw_rgb_near(env.pixel(24, 32), left, left, left, 0));
        EXPECT_EQ(kest::testing::GlScreen::is_enabled(GL_CLIP_DISTANCE0), clipped);
    }
}

// Calls the callback directly with made-up messages, so neither a screen nor a driver is needed.
TEST(GlDiagnostics, DriverMessagesAreLoggedAndTheRenderersOwnDropped)
{
    kest::testing::LogCapture log;
    // The notification severity is expected to appear as "Unknown" in the log, yet the message is
    // still written.
    opengl_debug_callback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, 7, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
        "slow path", nullptr);
    opengl_debug_callback(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_ERROR, 8, GL_DEBUG_SEVERITY_HIGH, -1, "bad",
        nullptr);
    // Messages with the application as their source are dropped even at high severity.
    opengl_debug_callback(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 9, GL_DEBUG_SEVERITY_HIGH, -1,
        "own group", nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("OpenGL Debug: Source:OpenGL\tType:Performance\tID:7\tSeverity:Unknown\tMessage:slow path"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("OpenGL Debug: Source:Shader Compiler\tType:Error\tID:8\tSeverity:High\tMessage:bad"),
        std::string::npos);
    EXPECT_EQ(text.find("own group"), std::string::npos);
}
