/*
 * Drives the shared view, model, projection and texture matrices through their push, pop and set
 * calls, then compares the resulting globals with values worked out by hand. Because that state is
 * global, the fixture resets it around every test, and each test starts with one entry on the
 * modelview stack. Transforms are checked by sending a point through the matrix and comparing it
 * with plain vector arithmetic. Viewport changes are read back from the recorder, which logs the
 * calls by name with their integer arguments.
 */
#include "graphics/matrix.h"

#include "graphics/2d.h"

#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using kest::testing::GrRecorder;

// Column-order product applied to a point.
vec3d matrix_test_apply(const matrix4& m, const vec3d& p)
{
    // Elements 12 to 14 are added unscaled, as the translation. The fourth row is ignored, so this
    // suits view and model matrices but not a perspective projection.
    return {m.a1d[0] * p.x + m.a1d[4] * p.y + m.a1d[8] * p.z + m.a1d[12],
        m.a1d[1] * p.x + m.a1d[5] * p.y + m.a1d[9] * p.z + m.a1d[13],
        m.a1d[2] * p.x + m.a1d[6] * p.y + m.a1d[10] * p.z + m.a1d[14]};
}

matrix matrix_test_random_orientation(std::mt19937& rng)
{
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    // Each initializer completes before the next one begins, so a is drawn before b and a fixed
    // seed gives a repeatable sequence.
    const float a = angle(rng), b = angle(rng);
    // Two rotations combined keep the rows orthonormal.
    matrix m;
    // With a = b = 0 the rows are (1,0,0), (0,1,0) and (0,0,1), the identity.
    m.rvec = {std::cos(a), std::sin(a), 0.0f};
    m.uvec = {-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b)};
    m.fvec = {std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b), std::cos(b)};
    return m;
}

void matrix_test_expect_near(const vec3d& a, const vec3d& b)
{
    // The tolerance is absolute, which suits the coordinates used here, tens of units at most.
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

vec3d matrix_test_sub(const vec3d& a, const vec3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float matrix_test_dot(const vec3d& a, const vec3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The depths and flags are set by hand after the reset, so that a test which stopped
        // halfway cannot leave a view, scale or 2D state behind.
        gr_reset_matrices();
        modelview_matrix_depth = 1;
        htl_view_matrix_set = false;
        htl_2d_matrix_set = false;
        htl_2d_matrix_depth = 0;
        gr_proj_matrix_set = false;
        gr_scale_matrix_set = false;
    }
    void TearDown() override { SetUp(); }

    // Constructed before SetUp runs and destroyed after TearDown. The tests' expected values rely
    // on the 800 by 600 size, as in 2 / 800 and 600 - 50 - 300.
    GrRecorder rec{800, 600};
};

TEST_F(MatrixTest, ViewMapsWorldPointsIntoEyeSpaceAndEnvironmentIsItsRotationTransposed)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        const matrix orient = matrix_test_random_orientation(rng);
        const vec3d eye = {float(i) * 3.0f - 10.0f, 5.0f, -2.0f * float(i)};
        const vec3d p = {1.0f + float(i), -4.0f, 9.0f};

        gr_push_view_transform(&eye, &orient);
        const vec3d d = matrix_test_sub(p, eye);
        // Eye space looks down negative z, so the forward component is negated: a point 5 units
        // ahead along fvec ends up at z = -5.
        matrix_test_expect_near(matrix_test_apply(gr_view_matrix, p),
            {matrix_test_dot(orient.rvec, d), matrix_test_dot(orient.uvec, d), -matrix_test_dot(orient.fvec, d)});
        EXPECT_EQ(modelview_matrix_depth, 2);
        EXPECT_TRUE(htl_view_matrix_set);
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) {
                // The indices are swapped on one side only. For a pure rotation the transpose is
                // also the inverse, so this part turns eye-space directions back into world space.
                EXPECT_EQ(gr_env_matrix.a2d[c][r], gr_view_matrix.a2d[r][c]);
            }
        }

        matrix4 made;
        gr_make_view_matrix(&made, &eye, &orient);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(made.a1d[k], gr_view_matrix.a1d[k]);
        }
        // Popping in every round brings the depth back to 1, which the next round's check for 2
        // depends on.
        gr_pop_view_transform();
        EXPECT_EQ(modelview_matrix_depth, 1);
    }
}

TEST_F(MatrixTest, NestedInstancesComposeAndPopsBelowTheBaseKeepOneEntry)
{
    std::mt19937 rng(3);
    const matrix view_orient = matrix_test_random_orientation(rng);
    const vec3d eye = {0.0f, 0.0f, -50.0f};
    gr_push_view_transform(&eye, &view_orient);

    const matrix outer_orient = matrix_test_random_orientation(rng);
    const vec3d outer_pos = {10.0f, 0.0f, 0.0f};
    const vec3d inner_pos = {0.0f, 2.0f, 0.0f};
    gr_push_instance_transform(&outer_pos, &outer_orient);
    gr_push_instance_transform(&inner_pos, nullptr);
    // Base entry, view and two instances make 4. The view does not go onto the model stack, which
    // therefore holds its base and the two instances, 3.
    EXPECT_EQ(modelview_matrix_depth, 4);
    EXPECT_EQ(gr_model_matrix_stack.depth(), 3u);

    // A local point goes through the inner offset, then the outer placement.
    const vec3d local = {1.0f, 1.0f, 1.0f};
    // A null orientation means offset only: (1,1,1) plus (0,2,0) gives (1,3,1), which the outer
    // orientation then rotates before outer_pos is added.
    const vec3d in_outer = {local.x + inner_pos.x, local.y + inner_pos.y, local.z + inner_pos.z};
    const vec3d world = {outer_pos.x + in_outer.x * outer_orient.rvec.x + in_outer.y * outer_orient.uvec.x +
                             in_outer.z * outer_orient.fvec.x,
        outer_pos.y + in_outer.x * outer_orient.rvec.y + in_outer.y * outer_orient.uvec.y +
            in_outer.z * outer_orient.fvec.y,
        outer_pos.z + in_outer.x * outer_orient.rvec.z + in_outer.y * outer_orient.uvec.z +
            in_outer.z * outer_orient.fvec.z};
    matrix_test_expect_near(matrix_test_apply(gr_modelview_matrix, local), matrix_test_apply(gr_view_matrix, world));

    gr_pop_instance_transform();
    gr_pop_instance_transform();
    gr_pop_instance_transform(); // one more than pushed
    EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
    // With only the base model entry left, the modelview must equal the view exactly.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(gr_modelview_matrix.a1d[k], gr_view_matrix.a1d[k]);
    }
}

TEST_F(MatrixTest, UnitScaleIsNotPushedAndItsPopDoesNothing)
{
    const vec3d eye = vmd_zero_vector;
    gr_push_view_transform(&eye, &vmd_identity_matrix);

    const vec3d unit = {1.0f, 1.0f, 1.0f};
    gr_push_scale_transform(&unit);
    EXPECT_EQ(modelview_matrix_depth, 2);
    // The skipped push added no entry, so this pop must not take the view's entry instead.
    gr_pop_scale_transform();
    EXPECT_EQ(modelview_matrix_depth, 2);

    const vec3d twice = {2.0f, 3.0f, 4.0f};
    gr_push_scale_transform(&twice);
    EXPECT_EQ(modelview_matrix_depth, 3);
    // Scaling gives (2,3,-4), and the identity view then negates z, giving 4.
    matrix_test_expect_near(matrix_test_apply(gr_modelview_matrix, {1.0f, 1.0f, -1.0f}), {2.0f, 3.0f, 4.0f});
    gr_pop_scale_transform();
    EXPECT_EQ(modelview_matrix_depth, 2);
    EXPECT_FALSE(gr_scale_matrix_set);
}

TEST_F(MatrixTest, ProjectionsFlipForRenderTargetsAndSetTheClipViewport)
{
    gr_screen.op_set_clip(100, 50, 400, 300, RESIZE_NONE);
    // Drops the calls logged so far, so the count below covers the projection call alone.
    rec.clear();

    gr_set_perspective_projection(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    ASSERT_EQ(rec.count("op_set_viewport"), 1u);
    const auto* vp = rec.last("op_set_viewport");
    EXPECT_EQ(vp->i(0), 100);
    // The clip's y counts from the top and the viewport's from the bottom: 600 - 50 - 300 = 250.
    EXPECT_EQ(vp->i(1), 600 - 50 - 300);
    EXPECT_EQ(vp->i(2), 400);
    EXPECT_EQ(vp->i(3), 300);
    const float screen_m5 = gr_proj_matrix.a1d[5];
    EXPECT_GT(screen_m5, 0.0f);
    // The horizontal scale is the vertical one divided by the 4:3 aspect ratio.
    EXPECT_FLOAT_EQ(gr_proj_matrix.a1d[0], screen_m5 * 3.0f / 4.0f);
    // This element makes the clip-space w equal to -z, the distance in front of the eye.
    EXPECT_EQ(gr_proj_matrix.a1d[11], -1.0f);
    EXPECT_TRUE(gr_proj_matrix_set);

    gr_screen.render_target = 5;
    gr_set_perspective_projection(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    vp = rec.last("op_set_viewport");
    EXPECT_EQ(vp->i(1), 50) << "render targets use the clip offsets unflipped";
    EXPECT_FLOAT_EQ(gr_proj_matrix.a1d[5], -screen_m5);

    // Inside the scene, 2D drawing flips too; its pop restores the
    // bottom-left-origin viewport whatever the target.
    gr_push_2d_projection();
    // Positive here, whereas the pixel projection for the screen has -2 / 600.
    EXPECT_FLOAT_EQ(gr_proj_matrix.a1d[5], 2.0f / 600.0f);
    gr_pop_2d_projection();
    vp = rec.last("op_set_viewport");
    EXPECT_EQ(vp->i(1), 600 - 50 - 300);
    EXPECT_FLOAT_EQ(gr_proj_matrix.a1d[5], -screen_m5);
    // SetUp does not assign the render target itself, so the test puts it back.
    gr_screen.render_target = -1;
}

TEST_F(MatrixTest, TwoDimensionalProjectionOnlyInsideAScene)
{
    gr_reset_viewport_projection();
    const matrix4 pixel = gr_proj_matrix;
    // Pixel x from 0 to 800 maps to -1 to 1, and y from 0 to 600 maps to 1 down to -1, so the
    // origin is the top left corner.
    EXPECT_FLOAT_EQ(pixel.a1d[0], 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(pixel.a1d[5], -2.0f / 600.0f);
    EXPECT_FLOAT_EQ(pixel.a1d[12], -1.0f);
    EXPECT_FLOAT_EQ(pixel.a1d[13], 1.0f);
    // signbit also tells negative zero from zero, which an ordinary comparison cannot.
    EXPECT_TRUE(std::signbit(pixel.a1d[14]));

    rec.clear();
    // No perspective or view has been set yet, so the pair must leave both the viewport and the
    // flag alone.
    gr_push_2d_projection();
    gr_pop_2d_projection();
    EXPECT_EQ(rec.count("op_set_viewport"), 0u);
    EXPECT_FALSE(htl_2d_matrix_set);

    // A nonzero eye gives the view a translation (element 12 is -1), so the zero expected after
    // the 2D push shows that the view was really replaced.
    const vec3d eye = {1.0f, 2.0f, 3.0f};
    gr_set_perspective_projection(1.0f, 1.0f, 1.0f, 10.0f);
    gr_push_view_transform(&eye, &vmd_identity_matrix);
    const matrix4 view = gr_view_matrix;
    const matrix4 perspective = gr_proj_matrix;
    gr_push_2d_projection();
    EXPECT_EQ(htl_2d_matrix_depth, 1);
    EXPECT_EQ(gr_view_matrix.a1d[12], 0.0f);
    EXPECT_EQ(gr_proj_matrix.a1d[0], pixel.a1d[0]);
    gr_pop_2d_projection();
    EXPECT_EQ(htl_2d_matrix_depth, 0);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(gr_view_matrix.a1d[k], view.a1d[k]);
        EXPECT_EQ(gr_modelview_matrix.a1d[k], view.a1d[k]);
        EXPECT_EQ(gr_proj_matrix.a1d[k], perspective.a1d[k]);
    }
    gr_pop_view_transform();
}

TEST_F(MatrixTest, MatrixChangesMakeTheUniformsStaleButTexturePanningDoesNot)
{
    const vec3d eye = vmd_zero_vector;
    const auto stale_after = [](auto&& change) {
        // Set to true first, so the result is true only if the change itself cleared the flag.
        gr_matrix_uniforms_current = true;
        change();
        return !gr_matrix_uniforms_current;
    };
    EXPECT_TRUE(stale_after([] { gr_reset_viewport_projection(); }));
    EXPECT_TRUE(stale_after([&] { gr_push_view_transform(&eye, &vmd_identity_matrix); }));
    // A zero offset without orientation still counts as a change.
    EXPECT_TRUE(stale_after([&] { gr_push_instance_transform(&eye, nullptr); }));
    EXPECT_TRUE(stale_after([] { gr_pop_instance_transform(); }));
    EXPECT_TRUE(stale_after([] { gr_pop_view_transform(); }));
    EXPECT_FALSE(stale_after([] { gr_set_texture_panning(0.5f, 0.25f, true); }));
    EXPECT_EQ(gr_texture_matrix.a1d[12], 0.5f);
    EXPECT_EQ(gr_texture_matrix.a1d[13], 0.25f);
}

} // namespace
