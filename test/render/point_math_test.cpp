/*
 * Takes points through the 3D pipeline and checks what comes out at each stage: world or view
 * coordinates become a vertex with clip codes, and a later call turns that vertex into canvas
 * pixels. The projection cases start in view space, so their expected pixels follow from the 640 x
 * 480 canvas, whereas the world cases depend on the eye set by begin_frame. The last test goes the
 * opposite way, from a pixel to a direction. The clip code table needs no frame and is a plain
 * TEST; the others use the fixture, whose teardown closes a frame left open.
 */
#include "render_test_util.h"

#include "render/3d.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using render_test::RenderTest;

TEST(ClipCodes, FollowTheSidesOfTheViewPyramid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        vec3d p;
        ubyte codes;
    };
    // The sides come from comparing x and y with z and -z. With z = -1 and x = 0, x is both above
    // -1 and below 1, so left and right are set together. With x = 2 the left test fails and right
    // alone remains. NaN fails both comparisons, so that axis contributes no bit.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0},
        {{0.0f, 0.0f, 0.0f}, 0},
        // On a side plane is inside.
        {{1.0f, 1.0f, 1.0f}, 0},
        {{-1.0f, -1.0f, 1.0f}, 0},
        {{1.5f, 0.0f, 1.0f}, CC_OFF_RIGHT},
        {{-1.5f, 0.0f, 1.0f}, CC_OFF_LEFT},
        {{0.0f, 1.5f, 1.0f}, CC_OFF_TOP},
        {{0.0f, -1.5f, 1.0f}, CC_OFF_BOT},
        {{2.0f, -2.0f, 1.0f}, CC_OFF_RIGHT | CC_OFF_BOT},
        // Behind the eye is always off a side as well.
        {{0.0f, 0.0f, -1.0f}, CC_BEHIND | CC_OFF_LEFT | CC_OFF_RIGHT | CC_OFF_BOT | CC_OFF_TOP},
        {{2.0f, 0.0f, -1.0f}, CC_BEHIND | CC_OFF_RIGHT | CC_OFF_BOT | CC_OFF_TOP},
        {{nan, 0.0f, -1.0f}, CC_BEHIND | CC_OFF_BOT | CC_OFF_TOP},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g3_compute_vector_codes(&c.p), c.codes) << c.p.x << " " << c.p.y << " " << c.p.z;
        view_vertex v = {};
        // Building the vertex leaves its codes at 0 even for a point outside the pyramid. They are
        // filled in by g3_compute_codes, which both stores and returns them.
        g3_vertex_from_view(&v, &c.p);
        EXPECT_EQ(v.codes, 0);
        EXPECT_EQ(g3_compute_codes(&v), c.codes);
        EXPECT_EQ(v.codes, c.codes);
    }
}

TEST_F(RenderTest, WorldPointsBecomeViewSpaceVertices)
{
    const vec3d eye = {10.0f, 0.0f, 0.0f};
    // Looking along world -x: rvec = +z... any orthonormal frame will do.
    const matrix orient = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f};
    begin_frame(eye, orient);

    // The offset from the eye is (-10, 0, 0), and the forward axis is (-1, 0, 0), which gives a
    // view depth of 10.
    const vec3d ahead = {0.0f, 0.0f, 0.0f};
    view_vertex v;
    // Stale flags are planted first to prove that the transform resets them; a leftover
    // PF_PROJECTED would make a later projection skip the vertex.
    v.flags = PF_TEMP_POINT | PF_PROJECTED;
    EXPECT_EQ(g3_vertex_from_world(&v, &ahead), 0);
    EXPECT_EQ(v.flags, 0);
    EXPECT_NEAR(v.world.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.world.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.world.z, 10.0f, 1e-6f);

    // Off to the eye's right by more than the visible half width.
    const vec3d right = {5.0f, 0.0f, 8.0f};
    EXPECT_EQ(g3_vertex_from_world(&v, &right), CC_OFF_RIGHT);
    EXPECT_NEAR(v.world.x, 8.0f * Projection_scale.x, 1e-5f);
    EXPECT_NEAR(v.world.z, 5.0f, 1e-5f);

    // The vector form returns the codes without a vertex.
    vec3d out;
    EXPECT_EQ(g3_vector_from_world(&out, &right), CC_OFF_RIGHT);
    EXPECT_NEAR(out.x, v.world.x, 1e-6f);

    // A direction ignores the eye position.
    const vec3d dir = {-1.0f, 0.0f, 0.0f};
    // Were the eye position subtracted here, the depth would be 11 instead of 1.
    EXPECT_EQ(g3_vertex_from_delta(&v, &dir), 0);
    EXPECT_NEAR(v.world.z, 1.0f, 1e-6f);
    EXPECT_NEAR(v.world.x, 0.0f, 1e-6f);
}

TEST_F(RenderTest, RotationCountGrowsByOnePerWorldTransform)
{
    begin_frame();
    const uint before = G3_rotation_count;
    const vec3d p = {1.0f, 2.0f, 3.0f};
    view_vertex v;
    vec3d out;
    g3_vertex_from_world(&v, &p);
    g3_vector_from_world(&out, &p);
    g3_vertex_from_delta(&v, &p);
    g3_vertex_from_view(&v, &p);
    g3_compute_codes(&v);
    // The two world transforms and the delta count; building from view space and computing codes
    // rotate nothing and leave the counter alone.
    EXPECT_EQ(G3_rotation_count - before, 3u);
}

TEST_F(RenderTest, ProjectionMapsViewSpaceToCanvasPixels)
{
    begin_frame();
    struct Case {
        vec3d view;
        float sx, sy, sw;
    };
    // With z in front, sx is 320 + 320 * x / z, sy is 240 - 240 * y / z and sw is 1 / z. The point
    // (5, -5, 10) gives 480, 360 and 0.1; y grows upward in view space but downward on the canvas.
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 320.0f, 240.0f, 0.1f},
        {{0.0f, 0.0f, 0.5f}, 320.0f, 240.0f, 1.0f}, // screen w is clamped to 1
        {{10.0f, 0.0f, 10.0f}, 640.0f, 240.0f, 0.1f},
        {{-10.0f, 10.0f, 10.0f}, 0.0f, 0.0f, 0.1f},
        {{5.0f, -5.0f, 10.0f}, 480.0f, 360.0f, 0.1f},
        // Off screen points still project.
        {{40.0f, 0.0f, 10.0f}, 1600.0f, 240.0f, 0.1f},
    };
    for (const Case& c : cases) {
        view_vertex v;
        g3_vertex_from_view(&v, &c.view);
        EXPECT_EQ(g3_vertex_to_screen(&v), PF_PROJECTED);
        EXPECT_FLOAT_EQ(v.screen_x, c.sx);
        EXPECT_FLOAT_EQ(v.screen_y, c.sy);
        EXPECT_FLOAT_EQ(v.screen_w, c.sw);
    }
}

TEST_F(RenderTest, PointsNotInFrontOfTheEyeDoNotProject)
{
    begin_frame();
    for (float z : {0.0f, -1.0f}) {
        view_vertex v;
        const vec3d p = {0.0f, 0.0f, z};
        g3_vertex_from_view(&v, &p);
        v.flags = PF_TEMP_POINT;
        // A marker value: a refused projection must leave the screen coordinates as they were and
        // add PF_OVERFLOW to the existing flags.
        v.screen_x = 123.0f;
        EXPECT_EQ(g3_vertex_to_screen(&v), PF_TEMP_POINT | PF_OVERFLOW);
        EXPECT_FLOAT_EQ(v.screen_x, 123.0f);
    }

    // The eye itself: codes 0, but no projection.
    view_vertex at_eye;
    EXPECT_EQ(g3_vertex_from_world(&at_eye, &vmd_zero_vector), 0);
    EXPECT_EQ(g3_vertex_to_screen(&at_eye), PF_OVERFLOW);
}

TEST_F(RenderTest, VertexIsProjectedOnlyOnce)
{
    begin_frame();
    view_vertex v;
    const vec3d p = {0.0f, 0.0f, 10.0f};
    g3_vertex_from_view(&v, &p);
    g3_vertex_to_screen(&v);
    // Projecting again would now give 640. The PF_PROJECTED flag stops that, so code that moves a
    // projected vertex has to clear the flag first.
    v.world.x = 10.0f;
    EXPECT_EQ(g3_vertex_to_screen(&v), PF_PROJECTED);
    EXPECT_FLOAT_EQ(v.screen_x, 320.0f);
}

TEST_F(RenderTest, ScreenToDirectionPointsThroughThePixel)
{
    const matrix orient = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    begin_frame({3.0f, 4.0f, 5.0f}, orient);

    vec3d centre;
    g3_screen_to_direction(&centre, 320, 240);
    EXPECT_NEAR(centre.x, 1.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-6f);

    // The left edge at mid height lies half the horizontal field of view
    // from the forward axis, on the eye's left.
    vec3d left;
    g3_screen_to_direction(&left, 0, 240);
    // At the canvas edge the scaled x equals z, so the tangent of the half angle is 1 /
    // Projection_scale.x.
    const float half_fov = std::atan(1.0f / Projection_scale.x);
    EXPECT_NEAR(std::acos(vm_vec_dot_product(&left, &orient.fvec)), half_fov, 1e-5f);
    EXPECT_LT(vm_vec_dot_product(&left, &orient.rvec), 0.0f);
    EXPECT_NEAR(vm_vec_mag(&left), 1.0f, 1e-6f);

    // The top row points up; after the frame the unchecked form still works.
    vec3d top;
    g3_screen_to_direction(&top, 320, 0);
    EXPECT_GT(top.y, 0.0f);
    g3_finish_frame();
    vec3d after;
    g3_screen_to_direction_unchecked(&after, 320, 0);
    EXPECT_TRUE(vm_vec_equal(&after, &top));
    EXPECT_THROW(g3_screen_to_direction(&after, 320, 0), os::dialogs::AssertException);
}

} // namespace
