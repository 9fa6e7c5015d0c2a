/*
 * Checks the view state that a frame goes through: opening it, setting the eye, pushing and
 * popping instances, and closing it. That state lives in globals, so the tests compare the globals
 * directly or take a ViewSnapshot before a change and compare it after the undo. Instance tests
 * rely on strict pairing, where a pop must bring back the exact bytes saved by its push. Misuse is
 * checked through report_text, which works because the fixture makes failure reports throw.
 */
#include "render_test_util.h"

#include "render/3d.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using render_test::RenderTest;

using AssertException = os::dialogs::AssertException;
using WarningException = os::dialogs::WarningException;

// The arguments follow the member order of euler_angles, p, b, h, so the h angle comes last.
matrix orientation_from(float p, float b, float h)
{
    const euler_angles a = {p, b, h};
    matrix m;
    vm_matrix_from_angles(&m, &a);
    return m;
}

// A tolerance of 0 is allowed and demands exact equality, because EXPECT_NEAR accepts a difference
// equal to its bound.
void expect_vec_near(const vec3d& actual, const vec3d& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The reports name the failed check in their text.
template <typename Exception, typename Fn>
std::string report_text(Fn fn)
{
    // An exception of another type passes through and fails the test. When nothing is thrown, the
    // fallback text contains none of the searched conditions, so the caller's find check fails as
    // well.
    try {
        fn();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(nothing reported)";
}

// Everything the instance stack saves and restores.
struct ViewSnapshot {
    // The member order matters: take() fills the struct by position.
    matrix view_orientation;
    vec3d view_position;
    matrix light_orientation;
    vec3d light_origin;
    matrix object_orientation;
    vec3d object_origin;

    static ViewSnapshot take()
    {
        return {View_orientation, View_position, Light_orientation, Light_origin, Object_orientation, Object_origin};
    }
    bool operator==(const ViewSnapshot& o) const
    {
        // Comparing bytes works because the members consist of floats without gaps. It is stricter
        // than comparing values, since 0.0 and -0.0 differ, and that suits a restore which should
        // copy the saved state back unchanged.
        return std::memcmp(this, &o, sizeof(*this)) == 0;
    }
};

TEST_F(RenderTest, ZoomOneOn640x480GivesTheProjectionScale)
{
    begin_frame();

    EXPECT_EQ(Canvas_width, 640);
    EXPECT_EQ(Canvas_height, 480);
    EXPECT_FLOAT_EQ(Canvas_half_width, 320.0f);
    // The scales follow from this angle. Its half is about 0.698, and 1 / tan(0.698) gives 1.19175
    // for y; multiplying by 480 / 640 gives 0.89382 for x.
    EXPECT_FLOAT_EQ(Eye_fov, 1.3962635f);
    EXPECT_NEAR(Projection_scale.x, 0.89382f, 1e-5f);
    EXPECT_NEAR(Projection_scale.y, 1.19175f, 1e-5f);
    EXPECT_FLOAT_EQ(Projection_scale.z, 1.0f);
    // The scale is folded into the view matrix rows.
    expect_vec_near(View_orientation.rvec, {0.89382f, 0.0f, 0.0f}, 1e-5f);
    expect_vec_near(View_orientation.uvec, {0.0f, 1.19175f, 0.0f}, 1e-5f);
    // The plain matrix keeps unit rows, so code that needs a pure rotation can use it while
    // View_orientation carries the scale.
    expect_vec_near(Plain_view_orientation.uvec, {0.0f, 1.0f, 0.0f}, 0.0f);
}

TEST_F(RenderTest, FrameBeginTakesTheClipAreaAndSetsTheDepthBuffer)
{
    // An area that differs from the canvas in size and shape proves that the frame takes its
    // dimensions from the clip area.
    gr_set_clip_area(10, 20, 300, 200, RESIZE_NONE);
    rec().clear();

    g3_begin_frame(false);
    EXPECT_EQ(g3_open_frames(), 1);
    EXPECT_EQ(Canvas_width, 300);
    EXPECT_EQ(Canvas_height, 200);
    EXPECT_FLOAT_EQ(Aspect_scale.x, 200.0f / 300.0f);
    g3_finish_frame();
    EXPECT_EQ(g3_open_frames(), 0);

    g3_begin_frame(true);
    g3_finish_frame();

    const auto clears = rec().calls_of("op_clear_zbuffer");
    // A fatal check, since the lines below index both entries. The frame's flag arrives as the
    // first argument of the clear: false as 0, then true as 1.
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0]->i(0), 0);
    EXPECT_EQ(clears[1]->i(0), 1);
}

TEST_F(RenderTest, UnbalancedFramesAreReported)
{
    g3_begin_frame(true);
    // The refused begin leaves the first frame open, which is why the single finish below
    // succeeds.
    EXPECT_NE(report_text<AssertException>([] { g3_begin_frame(true); }).find("G3_count == 0"), std::string::npos);
    g3_finish_frame();

    // Closing a frame that is not open reports and leaves no frame open.
    EXPECT_NE(report_text<AssertException>([] { g3_finish_frame(); }).find("G3_count == 0"), std::string::npos);
    EXPECT_EQ(G3_count, 0);
    EXPECT_THROW(g3_setup_eye(&vmd_zero_vector, &vmd_identity_matrix, 1.0f), AssertException);
}

TEST_F(RenderTest, EyeSetUpKeepsTheEyeAndResetsTheLightAndObjectFrames)
{
    g3_begin_frame(true);
    const vec3d first_pos = {5.0f, 6.0f, 7.0f};
    g3_setup_eye(&first_pos, &vmd_identity_matrix, 1.0f);
    const matrix turn = orientation_from(0.3f, 0.1f, 1.2f);
    // With an instance open, the light and object frames differ from the world frame. Otherwise
    // the identity checks below would pass even if the second eye set-up reset nothing.
    g3_push_instance(&first_pos, &turn, false);

    const vec3d pos = {1.0f, -2.0f, 3.0f};
    const matrix orient = orientation_from(0.2f, -0.4f, 0.7f);
    g3_setup_eye(&pos, &orient, 0.5f);

    EXPECT_TRUE(vm_vec_equal(&Eye_position, &pos));
    EXPECT_TRUE(vm_vec_equal(&View_position, &pos));
    EXPECT_EQ(std::memcmp(&Eye_orientation, &orient, sizeof(matrix)), 0);
    EXPECT_EQ(std::memcmp(&Plain_view_orientation, &orient, sizeof(matrix)), 0);
    // The zoom is stored twice and also multiplies the field of view, so 0.5 halves the angle.
    EXPECT_FLOAT_EQ(Eye_zoom, 0.5f);
    EXPECT_FLOAT_EQ(Proj_zoom, 0.5f);
    EXPECT_FLOAT_EQ(Eye_fov, 0.5f * 1.3962635f);

    // The eye set-up starts the lighting and model frames at the world frame,
    // whatever instance was open.
    EXPECT_TRUE(vm_matrix_is_identity(&Light_orientation));
    EXPECT_TRUE(vm_vec_equal(&Light_origin, &vmd_zero_vector));
    EXPECT_TRUE(vm_matrix_is_identity(&Object_orientation));
    EXPECT_TRUE(vm_vec_equal(&Object_origin, &vmd_zero_vector));

    vec3d scaled_rvec = orient.rvec;
    vm_vec_scale(&scaled_rvec, Projection_scale.x);
    expect_vec_near(View_orientation.rvec, scaled_rvec);
}

TEST_F(RenderTest, RescaleViewFoldsTheScaleIntoTheCurrentMatrixAgain)
{
    const matrix orient = orientation_from(0.2f, 0.0f, 0.5f);
    begin_frame(vmd_zero_vector, orient, 1.0f);
    // begin_frame has already scaled this matrix. Putting the unscaled orientation back keeps the
    // rows from being scaled twice, because g3_rescale_view starts from whatever the matrix
    // currently holds.
    View_orientation = orient;
    Eye_fov = 0.5f;

    g3_rescale_view();

    EXPECT_EQ(std::memcmp(&Plain_view_orientation, &orient, sizeof(matrix)), 0);
    // Half of the field of view is 0.25, so s is about 3.916; the x scale is three quarters of
    // that, about 2.937, from the 480 / 640 aspect.
    const float s = 1.0f / std::tan(0.25f);
    EXPECT_NEAR(Projection_scale.x, 0.75f * s, 1e-5f);
    EXPECT_NEAR(Projection_scale.y, s, 1e-5f);
    vec3d expected = orient.uvec;
    vm_vec_scale(&expected, s);
    expect_vec_near(View_orientation.uvec, expected);
}

// Inside nested instances a local point lands where its world position would.
TEST_F(RenderTest, NestedInstancesTransformLocalPointsLikeTheirWorldPositions)
{
    const vec3d eye_pos = {3.0f, -1.0f, -20.0f};
    const matrix eye_orient = orientation_from(0.1f, 0.2f, -0.3f);
    begin_frame(eye_pos, eye_orient);

    const vec3d pos1 = {4.0f, 5.0f, 6.0f};
    const matrix orient1 = orientation_from(0.5f, 0.3f, 0.9f);
    const vec3d pos2 = {-1.0f, 2.0f, 0.5f};
    const matrix orient2 = orientation_from(-0.7f, 1.1f, 0.2f);
    const vec3d local = {0.25f, -3.0f, 2.0f};

    // World position of the local point: pos1 + orient1^T (pos2 + orient2^T local).
    vec3d in_frame1;
    // The inner instance is applied first, and within each instance the rotation precedes the
    // translation. Swapping either order gives another world point.
    vm_vec_rotate_transposed(&in_frame1, &local, &orient2);
    vm_vec_add_in_place(&in_frame1, &pos2);
    vec3d world;
    vm_vec_rotate_transposed(&world, &in_frame1, &orient1);
    vm_vec_add_in_place(&world, &pos1);

    view_vertex expected;
    g3_vertex_from_world(&expected, &world);

    // One snapshot per level: popping must return to the first instance and then to the state
    // before both, not merely to an equivalent view.
    const ViewSnapshot top = ViewSnapshot::take();
    g3_push_instance(&pos1, &orient1, false);
    const ViewSnapshot first = ViewSnapshot::take();
    g3_push_instance(&pos2, &orient2, false);
    EXPECT_EQ(instance_depth, 2);

    view_vertex actual;
    g3_vertex_from_world(&actual, &local);
    // The two routes multiply in a different order and so round differently, hence a tolerance
    // instead of equality.
    expect_vec_near(actual.world, expected.world);

    // The lighting and object frames map the world point to the local one.
    for (const auto& frame : {std::make_pair(Light_orientation, Light_origin),
             std::make_pair(Object_orientation, Object_origin)}) {
        // Subtracting the frame's origin and then rotating by its matrix undoes both instances at
        // once, so each frame has to hold the combined transform and not just the innermost one.
        vec3d offset;
        vm_vec_sub(&offset, &world, &frame.second);
        vec3d back;
        vm_vec_rotate_by(&back, &offset, &frame.first);
        expect_vec_near(back, local);
    }

    g3_pop_instance(false);
    EXPECT_TRUE(ViewSnapshot::take() == first);
    g3_pop_instance(false);
    EXPECT_TRUE(ViewSnapshot::take() == top);
    EXPECT_EQ(instance_depth, 0);
}

TEST_F(RenderTest, InstanceWithoutPositionOrOrientationChangesNothing)
{
    begin_frame({1.0f, 2.0f, 3.0f}, orientation_from(0.4f, 0.5f, 0.6f));
    const ViewSnapshot before = ViewSnapshot::take();

    g3_push_instance(nullptr, nullptr, false);
    // The position must stay exact, while the rows are allowed a small rounding difference. The
    // pop still has to restore them bit for bit.
    expect_vec_near(View_position, before.view_position, 0.0f);
    for (int i = 0; i < 3; ++i) {
        expect_vec_near(View_orientation.vec[i], before.view_orientation.vec[i], 1e-6f);
    }
    g3_pop_instance(false);

    EXPECT_TRUE(ViewSnapshot::take() == before);
}

TEST_F(RenderTest, MatrixInstanceTakesTheAxisColumnsAndTheTranslation)
{
    begin_frame();
    vec3d eye = vmd_zero_vector;
    // The matrix form also pushes onto the renderer's model stack, which needs a view handed to
    // the renderer first; begin_frame alone does not provide one.
    gr_push_view_transform(&eye, &vmd_identity_matrix);

    const matrix orient = orientation_from(0.3f, -0.2f, 0.8f);
    const vec3d pos = {7.0f, 8.0f, 9.0f};
    matrix4 transform;
    vm_matrix4_from_matrix_and_position(&transform, &orient, &pos);

    g3_push_instance(&pos, &orient, false);
    // An ordinary push supplies the reference state. It is popped again so that the matrix form
    // starts from the same view.
    const ViewSnapshot expected = ViewSnapshot::take();
    g3_pop_instance(false);

    const std::size_t stack_depth = gr_model_matrix_stack.depth();
    g3_push_instance_matrix4(&transform);
    EXPECT_TRUE(ViewSnapshot::take() == expected);
    EXPECT_EQ(gr_model_matrix_stack.depth(), stack_depth + 1);
    // This instance added a model matrix, so its pop passes true to take that matrix off as well.
    g3_pop_instance(true);
    EXPECT_EQ(gr_model_matrix_stack.depth(), stack_depth);
}

TEST_F(RenderTest, ModelTransformInstanceNeedsTheViewHandedToTheRenderer)
{
    begin_frame();
    const vec3d pos = {1.0f, 0.0f, 0.0f};
    EXPECT_NE(report_text<AssertException>([&] { g3_push_instance(&pos, nullptr, true); }).find("htl_view_matrix_set"),
        std::string::npos);
}

TEST_F(RenderTest, InstanceStackRefusesAnEleventhEntryAndItsPop)
{
    begin_frame();
    const ViewSnapshot top = ViewSnapshot::take();

    for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
        // The differing x values give every level its own view position, so a pop that restored
        // the wrong level would show up in the snapshot comparison.
        const vec3d pos = {static_cast<float>(i), 1.0f, 2.0f};
        g3_push_instance(&pos, nullptr, false);
    }
    EXPECT_EQ(instance_depth, MAX_INSTANCE_DEPTH);
    const ViewSnapshot deepest = ViewSnapshot::take();

    const vec3d extra = {100.0f, 0.0f, 0.0f};
    EXPECT_NE(report_text<AssertException>([&] { g3_push_instance(&extra, nullptr, false); })
                  .find("instance_depth<MAX_INSTANCE_DEPTH"),
        std::string::npos);
    EXPECT_EQ(instance_depth, MAX_INSTANCE_DEPTH);
    // A refused push must not change the view either, or drawing would go on in a frame that has
    // no saved state to return to.
    EXPECT_TRUE(ViewSnapshot::take() == deepest);

    // The refused push's pop leaves the tenth frame in place; the ten real
    // pops then unwind to the top.
    g3_pop_instance(false);
    EXPECT_EQ(instance_depth, MAX_INSTANCE_DEPTH);
    EXPECT_TRUE(ViewSnapshot::take() == deepest);
    for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
        g3_pop_instance(false);
    }
    EXPECT_TRUE(ViewSnapshot::take() == top);

    // Popping the empty stack is reported and reads nothing below it.
    EXPECT_NE(report_text<AssertException>([] { g3_pop_instance(false); }).find("instance_depth >= 0"),
        std::string::npos);
    // The depth is back at 0 and not at -1, so a later push still starts at the first slot.
    EXPECT_EQ(instance_depth, 0);
    EXPECT_TRUE(ViewSnapshot::take() == top);
}

} // namespace
