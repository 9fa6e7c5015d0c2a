#include "math/vecmat.h"

#include "math_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using math_test::matrix_near;
using math_test::vec_near;

namespace {

const vec3d Vel_limit = {1.0f, 1.0f, 1.0f};
const vec3d Acc_limit = {2.0f, 2.0f, 2.0f};

} // namespace

TEST(TurnAxisAngle, RoundTripsIncludingHalfTurns)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.01f, 3.1f);
    for (int i = 0; i < 100; ++i) {
        vec3d axis = {coord(gen), coord(gen), coord(gen)};
        vm_vec_normalize(&axis);
        float theta_in = angle(gen);
        matrix m;
        vm_matrix_from_axis_angle(&m, &axis, theta_in);
        float theta;
        vec3d axis_out;
        vm_matrix_to_axis_angle(&m, &theta, &axis_out);
        EXPECT_NEAR(theta, theta_in, 2e-3f);
        EXPECT_TRUE(vec_near(axis_out, axis, 2e-3f));
    }

    // Right-hand rule: a quarter turn about z takes x to y.
    matrix m;
    vm_matrix_from_axis_angle(&m, &vmd_z_vector, PI_2);
    EXPECT_TRUE(vec_near(m.rvec, vmd_y_vector, 1e-6f));

    vec3d half_axis = {0.0f, 0.6f, 0.8f};
    vm_matrix_from_axis_angle(&m, &half_axis, PI);
    float theta;
    vec3d axis_out;
    vm_matrix_to_axis_angle(&m, &theta, &axis_out);
    EXPECT_EQ(theta, PI);
    EXPECT_NEAR(std::fabs(vm_vec_dot_product(&axis_out, &half_axis)), 1.0f, 1e-5f);

    vm_matrix_to_axis_angle(&vmd_identity_matrix, &theta, &axis_out);
    EXPECT_EQ(theta, 0.0f);
    EXPECT_TRUE(vec_near(axis_out, vmd_x_vector, 0.0f));
}

TEST(TurnAxis, TimeToReachFollowsTheSymmetricProfile)
{
    // From rest, never reaching the limit: accelerate half way, brake the rest.
    EXPECT_NEAR(vm_axis_time_to_reach(1.0f, 0.0f, 100.0f, 1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(vm_axis_time_to_reach(-1.0f, 0.0f, 100.0f, 1.0f), 2.0f, 1e-5f);
    // Limited to 0.5: half a second up, 1.5 s cruising, half a second down.
    EXPECT_NEAR(vm_axis_time_to_reach(1.0f, 0.0f, 0.5f, 1.0f), 2.5f, 1e-5f);
    // Already at speed toward the goal is quicker than starting from rest.
    EXPECT_LT(vm_axis_time_to_reach(1.0f, 0.4f, 0.5f, 1.0f), 2.5f);
}

TEST(TurnAxis, CoastsWithoutAccelerationAndStopsOnTheGoal)
{
    float w = 0.7f;
    EXPECT_FLOAT_EQ(vm_axis_turn_step(&w, false, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f), 0.35f);
    EXPECT_EQ(w, 0.7f);
    w = 0.7f;
    EXPECT_FLOAT_EQ(vm_axis_turn_step(&w, false, 1.0f, 0.5f, 1.0f, -1.0f, 1.0f), 0.35f);
    EXPECT_EQ(w, 0.7f);

    // A goal small enough to be reached within the step ends exactly there.
    w = 0.0f;
    float covered = vm_axis_turn_step(&w, false, 0.01f, 1.0f, 1.0f, 2.0f, 1.0f);
    EXPECT_EQ(covered, 0.01f);
    EXPECT_EQ(w, 0.0f);
    w = 0.0f;
    covered = vm_axis_turn_step(&w, false, -0.01f, 1.0f, 1.0f, 2.0f, 1.0f);
    EXPECT_EQ(covered, -0.01f);
    EXPECT_EQ(w, 0.0f);

    // Over the limit: the excess speed is shed at the full acceleration first.
    w = 3.0f;
    covered = vm_axis_turn_step(&w, false, 10.0f, 0.25f, 1.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(w, 2.5f);
    EXPECT_FLOAT_EQ(covered, 3.0f * 0.25f - 0.5f * 2.0f * 0.25f * 0.25f);
}

TEST(TurnAxis, ProfileRespectsLimitsOverManySteps)
{
    const float vmax = 1.0f;
    const float acc = 2.0f;
    const float dt = 0.05f;
    for (float goal : {3.0f, -3.0f, 0.3f}) {
        float w = 0.0f;
        float remaining = goal;
        int steps = 0;
        while ((remaining != 0.0f || w != 0.0f) && steps < 1000) {
            float w_before = w;
            float covered = vm_axis_turn_step(&w, false, remaining, dt, vmax, acc, 1.0f);
            EXPECT_LE(std::fabs(w), vmax * 1.0001f) << "goal " << goal << " step " << steps;
            // A step that starts braking late may use a little more than the
            // acceleration to stay on the profile.
            EXPECT_LE(std::fabs(w - w_before), acc * dt * 1.1f) << "goal " << goal << " step " << steps;
            // Never past the goal.
            EXPECT_LE(std::fabs(covered), std::fabs(remaining) * 1.0001f + 1e-6f);
            remaining -= covered;
            ++steps;
        }
        EXPECT_LT(steps, 1000) << "goal " << goal;
        EXPECT_NEAR(remaining, 0.0f, 1e-4f);
    }
}

TEST(TurnVector, SyncSlowsShortAxesButBankFreeKeepsBank)
{
    const vec3d r = {1.0f, 0.2f, 0.2f};
    vec3d plain_step;
    vec3d w = vmd_zero_vector;
    vm_turn_step_vector(&r, &w, 0.1f, &plain_step, &Vel_limit, &Acc_limit, false, false, false);

    vec3d sync_step;
    w = vmd_zero_vector;
    vm_turn_step_vector(&r, &w, 0.1f, &sync_step, &Vel_limit, &Acc_limit, false, false, true);
    EXPECT_FLOAT_EQ(sync_step.x, plain_step.x);
    EXPECT_LT(sync_step.y, plain_step.y);
    EXPECT_LT(sync_step.z, plain_step.z);
    // Proportional progress: the short axes move at the pace of the long one.
    float tx = vm_axis_time_to_reach(r.x, 0.0f, 1.0f, 2.0f);
    float ty = vm_axis_time_to_reach(r.y, 0.0f, 1.0f, 2.0f);
    EXPECT_NEAR(sync_step.y / plain_step.y, ty / tx, 1e-4f);

    vec3d bank_free_step;
    w = vmd_zero_vector;
    vm_turn_step_vector(&r, &w, 0.1f, &bank_free_step, &Vel_limit, &Acc_limit, true, false, true);
    EXPECT_FLOAT_EQ(bank_free_step.y, sync_step.y);
    EXPECT_FLOAT_EQ(bank_free_step.z, plain_step.z);

    // Synchronised axes arrive together (to within a few steps, as the pace
    // is re-planned every step); alone the short axis would be done early.
    auto steps_to_finish = [&](bool sync, int* x_done, int* y_done) {
        vec3d remaining = r;
        vec3d w_axes = vmd_zero_vector;
        *x_done = -1;
        *y_done = -1;
        for (int i = 0; i < 200 && (*x_done < 0 || *y_done < 0); ++i) {
            vec3d goal = {remaining.x, remaining.y, 0.0f};
            vec3d step;
            vm_turn_step_vector(&goal, &w_axes, 0.05f, &step, &Vel_limit, &Acc_limit, false, false, sync);
            vm_vec_sub_in_place(&remaining, &step);
            if (*x_done < 0 && std::fabs(remaining.x) < 1e-4f && w_axes.x == 0.0f) {
                *x_done = i;
            }
            if (*y_done < 0 && std::fabs(remaining.y) < 1e-4f && w_axes.y == 0.0f) {
                *y_done = i;
            }
        }
    };
    int x_sync;
    int y_sync;
    steps_to_finish(true, &x_sync, &y_sync);
    int x_alone;
    int y_alone;
    steps_to_finish(false, &x_alone, &y_alone);
    ASSERT_GE(x_sync, 0);
    ASSERT_GE(y_sync, 0);
    EXPECT_EQ(x_sync, x_alone);
    EXPECT_LE(std::abs(x_sync - y_sync), 4);
    EXPECT_LT(y_alone * 2, y_sync);
}

TEST(TurnTowardOrient, AtGoalAndAtRestReturnsTheGoal)
{
    const euler_angles a = {0.3f, 0.2f, 1.0f};
    matrix orient;
    vm_matrix_from_angles(&orient, &a);
    matrix next = vmd_zero_matrix;
    vec3d w_out = {9.0f, 9.0f, 9.0f};
    vm_turn_toward_orient(&orient, &orient, 0.1f, &vmd_zero_vector, &next, &w_out, &Vel_limit, &Acc_limit, false,
        false);
    EXPECT_TRUE(matrix_near(next, orient, 0.0f));
    EXPECT_TRUE(vec_near(w_out, vmd_zero_vector, 0.0f));

    vm_turn_toward_forward(&orient.fvec, &orient, 0.1f, &vmd_zero_vector, 0.0f, &next, &w_out, &Vel_limit, &Acc_limit,
        false);
    EXPECT_TRUE(matrix_near(next, orient, 0.0f));
    EXPECT_TRUE(vec_near(w_out, vmd_zero_vector, 0.0f));
}

TEST(TurnTowardOrient, ReachesTheGoalWithinTheLimits)
{
    const euler_angles goal_angles = {0.4f, -0.3f, 1.2f};
    matrix goal;
    vm_matrix_from_angles(&goal, &goal_angles);
    matrix orient = vmd_identity_matrix;
    vec3d w = vmd_zero_vector;
    const float dt = 0.05f;
    int steps = 0;
    for (; steps < 400; ++steps) {
        vec3d w_before = w;
        // In and out may be the same objects.
        vm_turn_toward_orient(&goal, &orient, dt, &w, &orient, &w, &Vel_limit, &Acc_limit, true, true);
        for (int i = 0; i < 3; ++i) {
            ASSERT_LE(std::fabs(w.a1d[i]), Vel_limit.a1d[i] * 1.001f) << "step " << steps;
        }
        vec3d dw;
        vm_vec_sub(&dw, &w, &w_before);
        // The velocity is also re-expressed in the turned frame, which adds a
        // little; the limit still bounds it closely.
        ASSERT_LE(vm_vec_mag(&dw), vm_vec_mag(&Acc_limit) * dt * 1.05f) << "step " << steps;
        if (!vm_matrices_differ(&orient, &goal) && vm_vec_mag(&w) == 0.0f) {
            break;
        }
    }
    EXPECT_LT(steps, 400);
    EXPECT_TRUE(matrix_near(orient, goal, 1e-5f));
}

TEST(TurnTowardForward, OppositeGoalAtRestPitchesOver)
{
    const vec3d goal = {0.0f, 0.0f, -1.0f};
    matrix next;
    vec3d w_out;
    vm_turn_toward_forward(&goal, &vmd_identity_matrix, 0.1f, &vmd_zero_vector, 0.0f, &next, &w_out, &Vel_limit,
        &Acc_limit, false);
    // A turn about the right axis: right stays, forward tips up or down.
    EXPECT_TRUE(vec_near(next.rvec, vmd_x_vector, 1e-6f));
    EXPECT_NE(next.fvec.y, 0.0f);
    EXPECT_EQ(next.fvec.x, 0.0f);
    EXPECT_GT(w_out.x, 0.0f);
    EXPECT_EQ(w_out.y, 0.0f);

    // Already turning about up: the half turn continues that way.
    const vec3d turning = {0.0f, 0.5f, 0.0f};
    vm_turn_toward_forward(&goal, &vmd_identity_matrix, 0.1f, &turning, 0.0f, &next, &w_out, &Vel_limit, &Acc_limit,
        false);
    EXPECT_TRUE(vec_near(next.uvec, vmd_y_vector, 1e-6f));
    EXPECT_GT(next.fvec.x, 0.0f);
}

TEST(TurnTowardForward, TurnsTowardTheGoalAndBanks)
{
    vec3d goal = {1.0f, 0.5f, 1.0f};
    vm_vec_normalize(&goal);
    matrix orient = vmd_identity_matrix;
    vec3d w = vmd_zero_vector;
    float bank_left = 0.5f;
    float previous_angle = vm_vec_delta_angle(&orient.fvec, &goal, nullptr);
    for (int i = 0; i < 300; ++i) {
        matrix next;
        vm_turn_toward_forward(&goal, &orient, 0.05f, &w, bank_left, &next, &w, &Vel_limit, &Acc_limit, true);
        float angle = vm_vec_delta_angle(&next.fvec, &goal, nullptr);
        ASSERT_LE(angle, previous_angle + 1e-4f) << "step " << i;
        previous_angle = angle;
        orient = next;
        vm_matrix_orthonormalize(&orient);
        bank_left = 0.0f;
    }
    EXPECT_LT(previous_angle, 1e-3f);
    EXPECT_LT(vm_vec_mag(&w), 1e-3f);
}

TEST(TurnSingleAngles, WrappedDifferenceAndStepping)
{
    EXPECT_NEAR(vm_angle_delta_wrapped(1.0f, 5.5f), 5.5f - 1.0f - PI2, 1e-6f);
    EXPECT_NEAR(vm_angle_delta_wrapped(5.5f, 1.0f), 1.0f - 5.5f + PI2, 1e-6f);
    EXPECT_NEAR(vm_angle_delta_wrapped(0.5f, -0.5f), -1.0f, 1e-6f);
    EXPECT_NEAR(vm_angle_delta_wrapped(0.5f, PI2 + 1.0f), 0.5f, 1e-6f);

    // Without avoid_pi the short way round, through 2pi.
    float angle = 0.5f;
    EXPECT_NEAR(vm_angle_step_toward(&angle, 6.0f, 0.1f, false), 6.0f - 0.5f - PI2, 1e-6f);
    EXPECT_NEAR(angle, 0.4f, 1e-6f);

    // With avoid_pi from 4 to 1: upward through 2pi, never down through pi.
    angle = 4.0f;
    bool passed_pi = false;
    for (int i = 0; i < 100 && angle != 1.0f; ++i) {
        float before = angle;
        vm_angle_step_toward(&angle, 1.0f, 0.2f, true);
        if (before > PI && angle < PI && angle > 1.5f) {
            passed_pi = true;
        }
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, PI2);
    }
    EXPECT_EQ(angle, 1.0f);
    EXPECT_FALSE(passed_pi);
    angle = 4.0f;
    vm_angle_step_toward(&angle, 1.0f, 0.2f, true);
    EXPECT_NEAR(angle, 4.2f, 1e-6f);

    // Within one step the target is taken exactly.
    angle = 2.0f;
    vm_angle_step_toward(&angle, 2.05f, 0.1f, false);
    EXPECT_EQ(angle, 2.05f);
}
