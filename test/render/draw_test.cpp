/*
 * Checks the 3D drawing functions by what reaches the graphics back end: a test draws, then reads
 * the primitive type, material, layout and vertex bytes from the recorded call. Expected pixels
 * are worked out for a 640 x 480 canvas centred on (320, 240), with Projection_scale as a factor
 * where world sizes are projected. A test that expects a single draw several times over clears the
 * recorder in between, since the count covers what was recorded since the last clear.
 */
#include "bitmap_slots.h"
#include "render_test_util.h"

#include "render/3d.h"
#include "render/batching.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::GrCall;
using render_test::BitmapSlots;
using render_test::drawn_circles;
using render_test::drawn_lines;
using render_test::drawn_vertices;
using render_test::RenderTest;

// A count other than 1 fails the test without stopping it, and the last draw or null is returned,
// so callers assert on the pointer before using it. It points to a record of the recorder, hence
// the fresh call after each clear.
const GrCall* only_draw(const kest::testing::GrRecorder& rec)
{
    const auto calls = rec.calls_of("op_render_primitives");
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? nullptr : calls.back();
}

// Only the first component of the given format counts; a call without a layout gives false. For
// whole view_vertex records the tests expect the world position at 0, the screen position at 12,
// texture coordinates at 24 and the colour at 32.
bool layout_has(const GrCall& call, vertex_format format, std::size_t offset)
{
    if (!call.layout) {
        return false;
    }
    for (std::size_t i = 0; i < call.layout->num_components(); ++i) {
        const auto& c = call.layout->get_component(i);
        if (c.format == format) {
            return c.offset == offset;
        }
    }
    return false;
}

TEST_F(RenderTest, EmptyFrameDrawsNothing)
{
    // With nothing queued, neither value of the flag may lead to a draw or even to a new buffer.
    begin_frame();
    batching_draw_all(false);
    batching_draw_all(true);
    g3_finish_frame();

    EXPECT_EQ(render_test::draw_call_count(), 0u);
    EXPECT_EQ(rec().count("op_create_buffer"), 0u);
}

TEST_F(RenderTest, LineSegmentsCarryTheirColourAndDepthMode)
{
    begin_frame();
    gr_color translucent;
    // Alpha 128 of 255 has to select blending and reach the material as about 0.502.
    gr_color_init_alpha(&translucent, 255, 0, 0, 128, 1);
    const vec3d a = {1.0f, 2.0f, 3.0f};
    const vec3d b = {4.0f, 5.0f, 6.0f};

    g3_draw_primitives_in_color(&translucent, true, &a, &b);
    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_LINES);
    EXPECT_EQ(call->i(4), 2);
    EXPECT_EQ(call->mat->get_depth_mode(), DEPTH_READ);
    EXPECT_EQ(call->mat->get_blend_mode(), BLEND_ALPHA);
    EXPECT_FALSE(call->mat->get_cull_mode());
    EXPECT_FLOAT_EQ(call->mat->get_color().x, 1.0f);
    EXPECT_NEAR(call->mat->get_color().w, 128.0f / 255.0f, 1e-6f);
    ASSERT_TRUE(call->layout);
    EXPECT_EQ(call->layout->get_vertex_stride(), 12u);
    EXPECT_TRUE(layout_has(*call, FORMAT_POSITION3, 0));
    std::vector<float> data(6);
    // Argument 6 is the byte offset of the vertices in the buffer. Two points of three 4-byte
    // floats make 24 bytes, in step with the stride of 12.
    std::memcpy(data.data(), call->buffer_contents.data() + call->i(6), 24);
    EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));

    // An opaque colour draws without blending; the depth-less form without a test.
    rec().clear();
    g3_draw_line_3d_current(false, &a, &b);
    call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->mat->get_blend_mode(), BLEND_NONE);
    EXPECT_EQ(call->mat->get_depth_mode(), DEPTH_NONE);
    EXPECT_FLOAT_EQ(call->mat->get_color().w, 1.0f);

    rec().clear();
    g3_draw_line_3d_depth_current(&a, &b);
    call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->mat->get_depth_mode(), DEPTH_READ);
}

TEST_F(RenderTest, SpheresArePlacedByInstanceAndScaledByRadius)
{
    begin_frame();
    gr_push_view_transform(&vmd_zero_vector, &vmd_identity_matrix);
    // Taken after the push above, so the comparison at the end holds only if the sphere calls pop
    // all they push.
    const std::size_t depth_before = gr_model_matrix_stack.depth();

    // What the back end sees as the model transform while it draws.
    std::vector<matrix4> transforms;
    auto recording = gr_screen.op_draw_sphere;
    // The matrix stack is back to its old state once a sphere call returns, so the wrapper copies
    // the transform during the draw and then passes the call on to the recorder. It refers to
    // locals of this test, so the saved function has to be put back before they go out of scope.
    gr_screen.op_draw_sphere = [&](material* mat, float radius) {
        transforms.push_back(gr_model_matrix_stack.get_transform());
        recording(mat, radius);
    };

    gr_color green;
    gr_color_init_rgb(&green, 0, 255, 0);
    const vec3d pos = {1.0f, 2.0f, 3.0f};
    g3_draw_sphere_color_scaled(&green, &pos, 4.0f);
    g3_draw_sphere_color(&green, &pos, 4.0f);
    g3_draw_sphere_at(&pos, 1.0f);
    gr_screen.op_draw_sphere = recording;

    const auto spheres = rec().calls_of("op_draw_sphere");
    ASSERT_EQ(spheres.size(), 3u);
    ASSERT_EQ(transforms.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(spheres[0]->f(1)), 4.0f);
    EXPECT_EQ(spheres[0]->mat->get_depth_mode(), DEPTH_FULL);
    EXPECT_EQ(spheres[0]->mat->get_blend_mode(), BLEND_NONE);
    EXPECT_FLOAT_EQ(spheres[0]->mat->get_color().y, 1.0f);
    EXPECT_FLOAT_EQ(spheres[0]->mat->get_color().x, 0.0f);
    // Scaled: a unit sphere blown up by the radius at the position.
    EXPECT_FLOAT_EQ(transforms[0].a1d[0], 4.0f);
    // Elements 0, 5 and 10 are the scale on the diagonal; 12 to 14 are the position (1, 2, 3).
    EXPECT_FLOAT_EQ(transforms[0].a1d[10], 4.0f);
    EXPECT_FLOAT_EQ(transforms[0].a1d[12], 1.0f);
    EXPECT_FLOAT_EQ(transforms[0].a1d[14], 3.0f);
    // Unscaled: the radius is the back end's business.
    EXPECT_FLOAT_EQ(transforms[1].a1d[0], 1.0f);
    EXPECT_FLOAT_EQ(transforms[1].a1d[13], 2.0f);
    // Radius 1 pushes no scale at all; the current colour is white.
    EXPECT_FLOAT_EQ(transforms[2].a1d[5], 1.0f);
    EXPECT_FLOAT_EQ(spheres[2]->mat->get_color().x, 1.0f);

    EXPECT_EQ(gr_model_matrix_stack.depth(), depth_before);
    EXPECT_EQ(instance_depth, 0);
    EXPECT_FALSE(gr_scale_matrix_set);
}

TEST_F(RenderTest, ScreenDiscsAreDrawnUnlessBehindOrUnprojectable)
{
    begin_frame();
    // Off the right edge, but in front of the eye.
    const vec3d off_right = {20.0f, 0.0f, 10.0f};
    view_vertex v;
    // x / z = 2 is past the right view plane, where x = z, and projects to 320 + 2 * 320 = 960.
    g3_vertex_from_view(&v, &off_right);
    g3_compute_codes(&v);
    ASSERT_EQ(v.codes, CC_OFF_RIGHT);
    g3_draw_screen_disc_at_vertex(&v, 1.0f);

    auto circles = drawn_circles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FLOAT_EQ(circles[0].x, static_cast<float>(static_cast<int>(v.screen_x)));
    EXPECT_FLOAT_EQ(circles[0].y, 240.0f);
    // The diameter loses its fraction before it is halved, so the radius comes in steps of half a
    // pixel.
    const int diameter = static_cast<int>(2.0f * Projection_scale.x * 320.0f / 10.0f);
    EXPECT_NEAR(circles[0].radius, diameter * 0.5f, 1e-4f);

    rec().clear();
    const vec3d behind = {0.0f, 0.0f, -10.0f};
    g3_vertex_from_view(&v, &behind);
    g3_compute_codes(&v);
    g3_draw_screen_disc_at_vertex(&v, 1.0f);
    const vec3d at_eye = {0.0f, 0.0f, 0.0f};
    // At depth 0 there is nothing to divide by, so the disc has to be dropped for want of a
    // projection.
    g3_vertex_from_view(&v, &at_eye);
    g3_draw_screen_disc_at_vertex(&v, 1.0f);
    // The world-point form also skips points off the sides.
    g3_draw_screen_disc_at_point(&off_right, 1.0f);
    EXPECT_TRUE(drawn_circles().empty());

    const vec3d ahead = {0.0f, 0.0f, 20.0f};
    g3_draw_screen_disc_at_point(&ahead, 2.0f);
    circles = drawn_circles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FLOAT_EQ(circles[0].x, 320.0f);
}

TEST_F(RenderTest, RodOfTwoPointsIsAStripOfFourVertices)
{
    const vec3d eye = {0.0f, 0.0f, -10.0f};
    begin_frame(eye);
    gr_color clr;
    gr_color_init_alpha(&clr, 10, 20, 30, 40, 1);
    const vec3d points[2] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};

    g3_draw_rod(2, points, 0.5f, &clr);

    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_TRI_STRIP);
    EXPECT_EQ(call->mat->get_depth_mode(), DEPTH_READ);
    EXPECT_EQ(call->mat->get_blend_mode(), BLEND_ALPHA);
    EXPECT_TRUE(layout_has(*call, FORMAT_POSITION3, 0));
    EXPECT_TRUE(layout_has(*call, FORMAT_COLOR4, 32));
    const auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 4u);
    // The line runs along x, the eye looks along z: the strip is 0.5 wide in y.
    EXPECT_NEAR(std::fabs(verts[0].world.y - verts[1].world.y), 0.5f, 0.01f);
    // Each point gives a pair of vertices: 0 and 1 at x = -1, 2 and 3 at x = 1. u tells the two
    // sides of the strip apart, while v has reached 1 at the second point.
    EXPECT_FLOAT_EQ(verts[0].world.x, -1.0f);
    EXPECT_FLOAT_EQ(verts[2].world.x, 1.0f);
    EXPECT_FLOAT_EQ(verts[0].u, 1.0f);
    EXPECT_FLOAT_EQ(verts[1].u, 0.0f);
    EXPECT_FLOAT_EQ(verts[2].v, 1.0f);
    EXPECT_EQ(verts[3].r, 10);
    EXPECT_EQ(verts[3].a, 40);
}

TEST_F(RenderTest, RodWithTooManyPointsIsReported)
{
    begin_frame();
    gr_color clr;
    gr_color_init_rgb(&clr, 1, 2, 3);
    // A point needs two vertices, so 51 points ask for 102, over the limit named in the assertion.
    // The report is thrown as an exception here, and it has to come before any draw.
    std::vector<vec3d> points(51);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {static_cast<float>(i), 0.0f, 10.0f};
    }
    try {
        g3_draw_rod(51, points.data(), 1.0f, &clr);
        ADD_FAILURE() << "no report";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("(num_points * 2) <= MAX_ROD_VERTS"), std::string::npos);
    }
    EXPECT_EQ(render_test::draw_call_count(), 0u);
}

TEST_F(RenderTest, OrientedQuadsPlaceTheirCornersInTheQuadsPlane)
{
    begin_frame();
    material mat;
    mat.set_texture_map(TM_BASE, 7);

    // A zero half size draws nothing, and checks nothing else.
    g3_draw_oriented_quad(&mat, nullptr, nullptr, 0.0f, 1.0f);
    // The position and orientation passed above are null, so the size must be tested before either
    // is read.
    EXPECT_EQ(render_test::draw_call_count(), 0u);

    const vec3d pos = {10.0f, 20.0f, 30.0f};
    const matrix turned = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    // The sizes are half extents. With rvec (0, 0, -1) and uvec (0, 1, 0), vertex 0 is (10, 20,
    // 30) + 2 * rvec + 1 * uvec = (10, 21, 28), and vertex 2, opposite, is (10, 19, 32).
    g3_draw_oriented_quad(&mat, &pos, &turned, 2.0f, 1.0f);
    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_TRI_FAN);
    EXPECT_EQ(call->mat->get_texture_map(TM_BASE), 7);
    EXPECT_TRUE(layout_has(*call, FORMAT_POSITION3, 0));
    EXPECT_TRUE(layout_has(*call, FORMAT_TEXCOORD2, 24));
    const auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 4u);
    // (+w, +h) lies along the quad's rvec (world -z) and uvec (world +y).
    EXPECT_FLOAT_EQ(verts[0].world.z, 28.0f);
    EXPECT_FLOAT_EQ(verts[0].world.y, 21.0f);
    EXPECT_FLOAT_EQ(verts[0].u, 1.0f);
    EXPECT_FLOAT_EQ(verts[0].v, 0.0f);
    EXPECT_FLOAT_EQ(verts[2].world.z, 32.0f);
    EXPECT_FLOAT_EQ(verts[2].world.y, 19.0f);
    EXPECT_FLOAT_EQ(verts[2].v, 1.0f);

    // Facing a normal: the quad lies across it at the local origin.
    rec().clear();
    // The normal is 5 long on purpose of the check below: corners still at 1 from the centre show
    // that its length does not scale the quad.
    const vec3d normal = {0.0f, 0.0f, 5.0f};
    g3_draw_quad_facing_normal(&mat, 1.0f, &normal, 1.0f);
    call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    for (const view_vertex& v : drawn_vertices(*call)) {
        EXPECT_NEAR(v.world.z, 0.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(v.world.x), 1.0f, 1e-6f);
    }
}

TEST_F(RenderTest, BillboardsStretchToTheBitmapAndClipToTheClipArea)
{
    BitmapSlots slots;
    // The radius is half the height: at radius 1 this bitmap stands 2 units high and 2 * 64 / 32 =
    // 4 units wide.
    const int wide = slots.add(64, 32, 32);
    begin_frame();
    rec().clear();
    material mat;
    mat.set_texture_map(TM_BASE, wide);

    view_vertex v;
    const vec3d ahead = {0.0f, 0.0f, 10.0f};
    g3_vertex_from_world(&v, &ahead);
    g3_draw_billboard(&mat, &v, 1.0f);

    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_TRI_FAN);
    EXPECT_TRUE(layout_has(*call, FORMAT_POSITION2, 12));
    auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 4u);
    // 4 x 2 world units: as wide as the projections of x = -2 and x = 2.
    view_vertex left;
    view_vertex top;
    const vec3d left_edge = {-2.0f, 0.0f, 10.0f};
    const vec3d top_edge = {0.0f, 1.0f, 10.0f};
    g3_vertex_from_world(&left, &left_edge);
    g3_vertex_from_world(&top, &top_edge);
    g3_vertex_to_screen(&left);
    g3_vertex_to_screen(&top);
    EXPECT_NEAR(verts[0].screen_x, left.screen_x, 1e-3f);
    EXPECT_NEAR(verts[1].screen_x, 640.0f - left.screen_x, 1e-3f);
    EXPECT_NEAR(verts[0].screen_y, top.screen_y, 1e-3f);
    EXPECT_NEAR(verts[2].screen_y, 480.0f - top.screen_y, 1e-3f);
    EXPECT_FLOAT_EQ(verts[0].u, 0.0f);
    EXPECT_FLOAT_EQ(verts[2].u, 1.0f);
    // The depth written is 9.5, half a unit nearer than the centre, although the corners are sized
    // for depth 10.
    EXPECT_FLOAT_EQ(verts[0].screen_w, 1.0f / 9.5f);

    // The screen rectangle of the same billboard, in whole pixels.
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int size = 0;
    EXPECT_EQ(g3_billboard_screen_rect(wide, &v, 1.0f, &x, &y, &w, &h, &size), 0);
    EXPECT_EQ(w, static_cast<int>(4.0f * 320.0f / 10.0f * Projection_scale.x));
    EXPECT_EQ(h, static_cast<int>(2.0f * 240.0f / 10.0f * Projection_scale.y));
    EXPECT_EQ(x, static_cast<int>(320.0f - w / 2.0f));
    EXPECT_EQ(size, 64);

    // Half past the right edge: the texture is cut in proportion.
    rec().clear();
    // The expression comes to 10 / Projection_scale.x, which puts the centre at 320 + 320 = 640,
    // on the right border, with the right half of the billboard outside.
    const vec3d at_edge = {640.0f / 2.0f * 10.0f / 320.0f / Projection_scale.x, 0.0f, 10.0f};
    g3_vertex_from_world(&v, &at_edge);
    g3_draw_billboard(&mat, &v, 1.0f);
    call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    verts = drawn_vertices(*call);
    EXPECT_FLOAT_EQ(verts[1].screen_x, 639.0f);
    // The cut is at 639, the last pixel column and one short of the centre, so u ends slightly
    // below 0.5; the tolerance allows for that.
    EXPECT_NEAR(verts[1].u, 0.5f, 0.01f);

    // Wholly outside the clip area, or behind the eye: nothing.
    rec().clear();
    const vec3d far_right = {50.0f, 0.0f, 10.0f};
    g3_vertex_from_world(&v, &far_right);
    g3_draw_billboard(&mat, &v, 1.0f);
    const vec3d behind = {0.0f, 0.0f, -10.0f};
    g3_vertex_from_world(&v, &behind);
    g3_draw_billboard(&mat, &v, 1.0f);
    // A marker value: a result of 1 must leave the caller's variables as they were.
    x = -7;
    EXPECT_EQ(g3_billboard_screen_rect(wide, &v, 1.0f, &x, &y, &w, &h, &size), 1);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(render_test::draw_call_count(), 0u);
}

TEST_F(RenderTest, BillboardWithoutBitmapInformationIsSquare)
{
    begin_frame();
    material mat;
    // No bitmap slots are set up in this test, so handle 5 has no dimensions to give. The
    // billboard falls back to 2 x 2 units for radius 1, and the reported size is 0.
    mat.set_texture_map(TM_BASE, 5);
    view_vertex v;
    const vec3d ahead = {0.0f, 0.0f, 10.0f};
    g3_vertex_from_world(&v, &ahead);
    int x, y, w, h, size;
    ASSERT_EQ(g3_billboard_screen_rect(5, &v, 1.0f, &x, &y, &w, &h, &size), 0);
    EXPECT_EQ(w, static_cast<int>(2.0f * 320.0f / 10.0f * Projection_scale.x));
    EXPECT_EQ(h, static_cast<int>(2.0f * 240.0f / 10.0f * Projection_scale.y));
    EXPECT_EQ(size, 0);
}

// A billboard on the eye's plane, or next to it, has sizes that are no
// numbers or past every screen: it has no rectangle, as one off screen.
TEST_F(RenderTest, BillboardAtTheEyeHasNoScreenRectangle)
{
    begin_frame();
    // Radius 1 at depth 0 divides to infinity and radius 0 to 0 / 0. At depth 1e-30 the width is
    // about 2 * 320 / 1e-30 = 6.4e32 before scaling, a finite float but far beyond int, and
    // converting it would be undefined behaviour. The sizes therefore have to be tested as floats
    // first.
    const struct {
        vec3d at;
        float radius;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f},
        {{0.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 1e-30f}, 1.0f},
        {{1e-30f, 0.0f, 1e-30f}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.z);
        view_vertex v;
        g3_vertex_from_world(&v, &c.at);
        int x = -7, y = -7, w = -7, h = -7, size = -7;
        EXPECT_EQ(g3_billboard_screen_rect(5, &v, c.radius, &x, &y, &w, &h, &size), 1);
        EXPECT_EQ(x, -7);
        EXPECT_EQ(w, -7);
        // The detail level takes the world point itself and must answer 1 for a billboard with no
        // rectangle.
        EXPECT_EQ(g3_billboard_detail_level(5, &c.at, c.radius, false, 1.0f), 1);
    }
    // Near but in front of the eye, a billboard still has its rectangle.
    view_vertex v;
    const vec3d near = {0.0f, 0.0f, 0.5f};
    g3_vertex_from_world(&v, &near);
    int x, y, w, h, size;
    EXPECT_EQ(g3_billboard_screen_rect(5, &v, 1.0f, &x, &y, &w, &h, &size), 0);
    // 2 * 320 / 0.5 = 1280 times Projection_scale.x: the rectangle is given in full, not cut to
    // the clip area.
    EXPECT_EQ(w, static_cast<int>(2.0f * 320.0f / 0.5f * Projection_scale.x));
}

TEST_F(RenderTest, ShortBeamIsDrawnAsASquareOfItsWidth)
{
    begin_frame();
    // At z = 10 a world width of 1 is ps.x * 320 * 0.1 pixels wide, and a view
    // x step of 1 moves 32 pixels.
    const float pixels_per_width = Projection_scale.x * 320.0f * 0.1f;
    // The width comes to 4 pixels and half_step to 1, so the ends project to x = 319 and 321. That
    // length of 2 is less than the width, so the beam becomes a 4 x 4 square around (320, 240),
    // from 318 to 322 and from 238 to 242.
    const float width = 4.0f / pixels_per_width;
    const float half_step = 1.0f / 32.0f / Projection_scale.x;
    const vec3d start = {-half_step, 0.0f, 10.0f};
    const vec3d end = {half_step, 0.0f, 10.0f};
    material mat;

    // The last argument limits the screen length; 0 here must not shrink the beam to nothing.
    g3_draw_beam_sprite(&mat, &start, width, &end, width, 0.0f);

    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_TRI_FAN);
    const auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 4u);
    // Corners run start to end along the lower edge, then back along the upper one, since screen y
    // grows downwards. u is 0 at the start and 1 at the end.
    const float xs[4] = {318.0f, 322.0f, 322.0f, 318.0f};
    const float ys[4] = {242.0f, 242.0f, 238.0f, 238.0f};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(verts[i].screen_x, xs[i], 1e-3f) << i;
        EXPECT_NEAR(verts[i].screen_y, ys[i], 1e-3f) << i;
        EXPECT_FLOAT_EQ(verts[i].u, us[i]);
        EXPECT_FLOAT_EQ(verts[i].screen_w, 0.1f);
    }

    // Both ends off the same side: nothing.
    rec().clear();
    const vec3d off0 = {30.0f, 0.0f, 10.0f};
    const vec3d off1 = {40.0f, 1.0f, 10.0f};
    g3_draw_beam_sprite(&mat, &off0, width, &off1, width, 0.0f);
    EXPECT_EQ(render_test::draw_call_count(), 0u);
}

TEST_F(RenderTest, LongBeamIsCutToTheMaximumScreenLength)
{
    begin_frame();
    const vec3d start = {0.0f, 0.0f, 10.0f};
    const vec3d end = {5.0f, 0.0f, 10.0f};
    material mat;
    // Uncut, the beam would be 5 * 32 = 160 pixels times Projection_scale.x. The limit of 50 pulls
    // in the far end only: the start stays at 320.
    g3_draw_beam_sprite(&mat, &start, 0.1f, &end, 0.1f, 50.0f);
    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    const auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 4u);
    EXPECT_NEAR(verts[1].screen_x - verts[0].screen_x, 50.0f, 1e-3f);
    EXPECT_NEAR(verts[0].screen_x, 320.0f, 1e-3f);
}

TEST_F(RenderTest, LevelEyeSeesTheHorizonThroughTheCanvasCentre)
{
    // The eye is 5 units up, yet the line stays at y = 240: the horizon depends on where the eye
    // looks, not on its height.
    begin_frame({0.0f, 5.0f, 0.0f}, vmd_identity_matrix);
    g3_draw_world_horizon();
    auto lines = drawn_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].x1, 0.0f);
    EXPECT_FLOAT_EQ(lines[0].y1, 240.0f);
    EXPECT_FLOAT_EQ(lines[0].x2, 639.0f);
    EXPECT_FLOAT_EQ(lines[0].y2, 240.0f);

    // Looking straight down, the horizon is nowhere on screen.
    rec().clear();
    // The rows are the right, up and forward vectors; forward is (0, -1, 0). Only the eye is set
    // up again, within the same frame.
    const matrix down = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    g3_setup_eye(&vmd_zero_vector, &down, 1.0f);
    g3_draw_world_horizon();
    EXPECT_TRUE(drawn_lines().empty());
}

TEST_F(RenderTest, ShieldIconIsAFadingStripInScreenSpace)
{
    gr_color clr;
    gr_color_init_alpha(&clr, 10, 20, 30, 200, 1);
    // These are pixel coordinates, used as they stand, so this test begins no frame and sets up no
    // eye.
    const int coords[6][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}, {10, 20}};

    g3_draw_shield_quadrant_icon(&clr, coords);

    const auto names = rec().names();
    ASSERT_FALSE(names.empty());
    // The debug group has to enclose all the other calls, so its push comes first and its pop
    // last.
    EXPECT_EQ(names.front(), "op_push_debug_group");
    EXPECT_EQ(rec().calls().front().s(0), "Render shield icon");
    EXPECT_EQ(names.back(), "op_pop_debug_group");
    const GrCall* call = only_draw(rec());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(1), PRIM_TYPE_TRI_STRIP);
    EXPECT_EQ(call->mat->get_blend_mode(), BLEND_ALPHA);
    EXPECT_EQ(call->mat->get_depth_mode(), DEPTH_NONE);
    EXPECT_TRUE(layout_has(*call, FORMAT_POSITION2, 12));
    EXPECT_TRUE(layout_has(*call, FORMAT_COLOR4, 32));
    const auto verts = drawn_vertices(*call);
    ASSERT_EQ(verts.size(), 6u);
    // Only vertices 1 and 3 keep the colour's alpha of 200; the other four are 0, so the strip
    // fades out towards them.
    const ubyte alphas[6] = {0, 200, 0, 200, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(verts[i].a, alphas[i]) << i;
        EXPECT_EQ(verts[i].g, 20);
        EXPECT_FLOAT_EQ(verts[i].screen_x, static_cast<float>(coords[i][0]));
        // The coordinates are already on the screen, so the records must be marked as projected
        // and carry no other flag.
        EXPECT_EQ(verts[i].flags, PF_PROJECTED);
    }
}

TEST_F(RenderTest, VertexListsDescribeTheRecordsTheyHandOver)
{
    view_vertex v[3] = {};
    for (int i = 0; i < 3; ++i) {
        v[i].world = {static_cast<float>(i), 1.0f, 2.0f};
        v[i].r = static_cast<ubyte>(i);
    }
    material mat;
    // The triangle takes three separate pointers, but its vertices must arrive as one run of whole
    // records: stepping by the stride, the third one shows x = 2. The line list takes an array and
    // a count, here the first two of the three.
    g3_draw_single_triangle(&mat, &v[0], &v[1], &v[2]);
    g3_draw_colored_line_list(v, &mat, 2);

    const auto calls = rec().calls_of("op_render_primitives");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]->i(1), PRIM_TYPE_TRI_FAN);
    EXPECT_EQ(calls[0]->i(4), 3);
    EXPECT_TRUE(layout_has(*calls[0], FORMAT_POSITION3, 0));
    EXPECT_TRUE(layout_has(*calls[0], FORMAT_TEXCOORD2, 24));
    EXPECT_TRUE(layout_has(*calls[0], FORMAT_COLOR4, 32));
    EXPECT_EQ(calls[0]->layout->get_vertex_stride(), sizeof(view_vertex));
    EXPECT_EQ(drawn_vertices(*calls[0])[2].world.x, 2.0f);
    EXPECT_EQ(calls[1]->i(1), PRIM_TYPE_LINES);
    // The line list describes two components, so unlike the triangle it cannot carry position,
    // texture coordinates and colour together.
    EXPECT_EQ(calls[1]->layout->num_components(), 2u);
    EXPECT_EQ(drawn_vertices(*calls[1])[1].r, 1);
}

TEST_F(RenderTest, PlaneAndSphereGeometry)
{
    begin_frame({0.0f, 0.0f, -5.0f}, vmd_identity_matrix);
    const vec3d origin = vmd_zero_vector;
    const vec3d towards_eye = {0.0f, 0.0f, -1.0f};
    const vec3d away = {0.0f, 0.0f, 1.0f};
    // The eye is at z = -5, so the vector from the plane point to it is (0, 0, -5). Its dot
    // product with the normal is 5 for the first, facing, and -5 for the second.
    EXPECT_TRUE(g3_faces_eye(&origin, &towards_eye));
    EXPECT_FALSE(g3_faces_eye(&origin, &away));

    const vec3d ray_origin = {1.0f, 2.0f, -10.0f};
    const vec3d ray_dir = {0.0f, 0.0f, 2.0f};
    vec3d hit;
    // The distance counts lengths of ray_dir, which need not be a unit vector: from z = -10 to 0
    // at 2 a step is 5. An offset of 2 along the normal (0, 0, -1) moves the plane to z = -2,
    // giving 8 / 2 = 4; that call also shows that the hit point may be null.
    EXPECT_FLOAT_EQ(g3_ray_plane_distance(&origin, &towards_eye, &ray_origin, &ray_dir, 0.0f, &hit), 5.0f);
    EXPECT_FLOAT_EQ(hit.z, 0.0f);
    EXPECT_FLOAT_EQ(hit.x, 1.0f);
    // The offset moves the plane along its normal.
    EXPECT_FLOAT_EQ(g3_ray_plane_distance(&origin, &towards_eye, &ray_origin, &ray_dir, 2.0f, nullptr), 4.0f);
    const vec3d parallel = {1.0f, 0.0f, 0.0f};
    // A ray along the plane has a zero dot product with the normal. -FLT_MAX stands for no hit,
    // both as the result and in the hit point, so callers have to test for it before using either.
    EXPECT_EQ(g3_ray_plane_distance(&origin, &towards_eye, &ray_origin, &parallel, 0.0f, &hit), -FLT_MAX);
    EXPECT_EQ(hit.y, -FLT_MAX);

    vec3d p;
    g3_point_from_sphere_angles(&p, 2.0f, 0.5f, 0.25f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    // A first angle of 0 is the pole on the x axis, where the second angle has no effect; 0.7 is
    // as good as any other value.
    g3_point_from_sphere_angles(&p, 2.0f, 0.0f, 0.7f);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
}

} // namespace
