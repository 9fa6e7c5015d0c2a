/*
 * Runs the flight physics on a single record without a game around it and compares velocity,
 * position and orientation with hand-worked values. Each test sets flags and fields on pi, calls a
 * physics function and reads the same record back; physics_info_defaults returns it to a known
 * state between cases, so flags are set after it. Timed effects end by moving the global ticker.
 * Global switches changed inside a test are put back at its end.
 */
#include "physics/physics.h"

#include "globalincs/switches.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kest::testing::LogCapture;

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // Each search resumes one character after the last hit, so overlapping matches count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stamp_reset();
        Ai_framerate_independent_turning = true;
        physics_info_defaults(&pi);
    }
    void TearDown() override { stamp_reset(); }

    physics_record pi;
    // Starting from identity, the object's own axes coincide with the world's.
    matrix orient = vmd_identity_matrix;
};

TEST_F(PhysicsTest, ImpulsesAboveTheSpeedLimitAreCutTo440UnlessUnlimited)
{
    const vec3d impulse = {0.0f, 0.0f, 6000.0f}; // mass 10: to speed 600
    // A hit at the centre has no lever arm and so adds no spin.
    const vec3d centre = vmd_zero_vector;
    {
        LogCapture log;
        physics_apply_whack(&impulse, &centre, &pi, &orient, &pi.inverse_inertia);
        std::string text = log.text();
        // The search text stops after the first decimal, so the rest of the message is left open.
        EXPECT_EQ(count_of(text, "speed reset in physics_apply_whack [speed: 600.0"), 1) << text;
    }
    // 6000 / 10 gives 600, which is cut to 440 along the same direction, in the ramp velocity as
    // well.
    EXPECT_FLOAT_EQ(pi.vel.z, 440.0f);
    EXPECT_FLOAT_EQ(pi.vel.x, 0.0f);
    EXPECT_FLOAT_EQ(pi.ramp_vel.z, 440.0f);
    EXPECT_TRUE(pi.flags & Physics::Reduced_damp);

    physics_info_defaults(&pi);
    pi.flags = Physics::No_speed_limit;
    physics_apply_whack(&impulse, &centre, &pi, &orient, &pi.inverse_inertia);
    EXPECT_FLOAT_EQ(pi.vel.z, 600.0f);
}

TEST_F(PhysicsTest, ShockActsUpToRadiusFifty)
{
    const vec3d dir = {1.0f, 0.0f, 0.0f};
    const vec3d mins = {-1.0f, -1.0f, -1.0f}, maxs = {1.0f, 1.0f, 1.0f};

    // Just past 50 nothing may change, neither the flags nor the stamp.
    physics_apply_shock(&dir, 1000.0f, &pi, &orient, &mins, &maxs, 50.1f);
    EXPECT_EQ(pi.flags, 0u);
    EXPECT_EQ(pi.shockwave_stamp, 0);

    // At 50 the scale is 0: the object shakes for the period but is not pushed.
    physics_apply_shock(&dir, 1000.0f, &pi, &orient, &mins, &maxs, 50.0f);
    EXPECT_TRUE(pi.flags & Physics::In_shockwave);
    EXPECT_TRUE(pi.flags & Physics::Reduced_damp);
    EXPECT_EQ(pi.shockwave_stamp, stamp_from_now(2000));
    EXPECT_FLOAT_EQ(pi.vel.x, 0.0f);

    // Inside the inner radius the full push: 8 along the direction.
    physics_info_defaults(&pi);
    physics_apply_shock(&dir, 1000.0f, &pi, &orient, &mins, &maxs, 5.0f);
    EXPECT_FLOAT_EQ(pi.vel.x, 8.0f);
    EXPECT_FLOAT_EQ(pi.shockwave_shake_amp, 0.1f);
}

TEST_F(PhysicsTest, ZeroTimeConstantJumpsAndConstVelocityOnlyTranslates)
{
    vec3d pos = vmd_zero_vector;
    pi.side_slip_time_const = 0.0f;
    // The side time constant applies to the forward axis only with this flag; without it that axis
    // is undamped, as the reduced damping test shows.
    pi.flags = Physics::Damp_forward;
    pi.desired_vel = {3.0f, 0.0f, 10.0f};
    physics_simulate_velocity(&pos, &pi, 0.5f, &orient);
    EXPECT_FLOAT_EQ(pi.vel.x, 3.0f);
    EXPECT_FLOAT_EQ(pi.vel.z, 10.0f);
    // The new velocity counts for the whole step: 3 x 0.5 = 1.5, and 10 x 0.5 = 5 forward.
    EXPECT_FLOAT_EQ(pos.x, 1.5f);
    EXPECT_FLOAT_EQ(pos.z, 5.0f);

    physics_info_defaults(&pi);
    pi.flags = Physics::Const_vel;
    pi.vel = {1.0f, 2.0f, 3.0f};
    pi.rotvel = {1.0f, 1.0f, 1.0f};
    pos = vmd_zero_vector;
    matrix o = vmd_identity_matrix;
    physics_simulate_step(&pos, &o, &pi, 2.0f);
    EXPECT_FLOAT_EQ(pos.x, 2.0f);
    EXPECT_FLOAT_EQ(pos.y, 4.0f);
    EXPECT_FLOAT_EQ(pos.z, 6.0f);
    // The spin set above must be ignored; comparing bytes shows that the matrix was not even
    // rounded.
    EXPECT_EQ(std::memcmp(&o, &vmd_identity_matrix, sizeof(o)), 0);
}

TEST_F(PhysicsTest, ExponentialApproachCoversItsIntegral)
{
    vec3d pos = vmd_zero_vector;
    pi.side_slip_time_const = 0.5f;
    pi.flags = Physics::Damp_forward;
    pi.desired_vel = {0.0f, 0.0f, 10.0f};
    physics_simulate_velocity(&pos, &pi, 1.0f, &orient);
    // One second at time constant 0.5 is two time constants. Velocity is 10 x (1 - e), about 8.65,
    // and position is its integral, about 5.68, not velocity times time.
    const float e = std::exp(-2.0f);
    EXPECT_NEAR(pi.vel.z, 10.0f - 10.0f * e, 1e-4f);
    EXPECT_NEAR(pos.z, 10.0f - 0.5f * 10.0f * (1.0f - e), 1e-4f);
}

TEST_F(PhysicsTest, ReducedDampingEndsWhenItsStampPasses)
{
    pi.flags = Physics::Reduced_damp;
    pi.reduced_damp_stamp = stamp_from_now(1000);
    pi.desired_vel = {0.0f, 0.0f, 10.0f};
    vec3d pos = vmd_zero_vector;

    // Running: forward damping 0.05 x 10 x 0.5.
    physics_simulate_velocity(&pos, &pi, 0.1f, &orient);
    // The product above is a time constant of 0.25, so 0.1 seconds reaches about 3.3 of the wanted
    // 10.
    EXPECT_NEAR(pi.vel.z, 10.0f * (1.0f - std::exp(-0.1f / 0.25f)), 1e-4f);
    EXPECT_TRUE(pi.flags & Physics::Reduced_damp);

    // Passed: cleared, and in the same step the forward axis is undamped.
    stamp_ticker += 1000;
    // Starting from rest again makes the undamped jump to 10 visible in a single step.
    pi.vel = vmd_zero_vector;
    physics_simulate_velocity(&pos, &pi, 0.1f, &orient);
    EXPECT_FALSE(pi.flags & Physics::Reduced_damp);
    EXPECT_FLOAT_EQ(pi.vel.z, 10.0f);
}

TEST_F(PhysicsTest, AiOrientationIsTakenWithinRateLimitsAndDroppedBeyond)
{
    matrix goal;
    const euler_angles a = {0.0f, 0.0f, 0.5f};
    vm_matrix_from_angles(&goal, &a);

    pi.ai_desired_orient = goal;
    pi.desired_rotvel = {0.0f, 1.0f, 0.0f};
    pi.rotvel = {0.0f, 1.4f, 0.0f}; // within 1.5 x max (1.0)
    matrix o = vmd_identity_matrix;
    // 1.4 is under the limit of 1.5, so the orientation becomes the goal outright and the rotation
    // takes the wanted rate. The stored goal is then zeroed, which marks it as used.
    physics_simulate_rotation(&o, &pi, 0.1f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(o.a1d[i], goal.a1d[i], 1e-6f);
    }
    EXPECT_FLOAT_EQ(pi.rotvel.y, 1.0f);
    EXPECT_EQ(std::memcmp(&pi.ai_desired_orient, &vmd_zero_matrix, sizeof(matrix)), 0);

    pi.ai_desired_orient = goal;
    pi.desired_rotvel = {0.0f, 1.0f, 0.0f};
    // 1.6 exceeds 1.5, so the goal is not taken and the wanted rate is zeroed, leaving the spin to
    // die away.
    pi.rotvel = {0.0f, 1.6f, 0.0f}; // beyond: dropped, slowing toward zero
    o = vmd_identity_matrix;
    physics_simulate_rotation(&o, &pi, 0.1f);
    EXPECT_LT(pi.rotvel.y, 1.6f);
    EXPECT_GT(pi.rotvel.y, 0.0f);
    EXPECT_FLOAT_EQ(pi.desired_rotvel.y, 0.0f);
    // The object still turned toward the goal during the step, but fell short of its heading of
    // 0.5.
    EXPECT_GT(o.fvec.x, 0.0f);
    EXPECT_LT(o.fvec.x, std::sin(0.5f));
}

TEST_F(PhysicsTest, EditorStepTurnsHeadingAboutTheWorldVerticalWithoutBank)
{
    // Pitched down 0.4 rad; then a heading turn and a bank request.
    matrix o;
    const euler_angles pitched = {0.4f, 0.0f, 0.0f};
    vm_matrix_from_angles(&o, &pitched);
    // The height of the forward vector must survive a turn about the world's vertical; a turn
    // about the tilted object's own axis would change it.
    const float elevation = o.fvec.y;

    // Without rotational damping the wanted rate applies at once: 0.8 x 0.5 is a 0.4 rad turn.
    pi.rotdamp = 0.0f;
    pi.desired_rotvel = {0.0f, 0.8f, 1.5f};
    vec3d pos = vmd_zero_vector;
    physics_simulate_step_editor(&pos, &o, &pi, 0.5f);

    // The forward vector keeps its elevation and has swung sideways; the
    // right vector stays level (no bank).
    EXPECT_NEAR(o.fvec.y, elevation, 1e-5f);
    EXPECT_GT(std::fabs(o.fvec.x), 0.1f);
    EXPECT_NEAR(o.rvec.y, 0.0f, 1e-5f);

    // The game's step banks on the same request.
    matrix g = vmd_identity_matrix;
    physics_info_defaults(&pi);
    pi.rotdamp = 0.0f;
    pi.desired_rotvel = {0.0f, 0.0f, 1.5f};
    physics_simulate_step(&pos, &g, &pi, 0.5f);
    // 1.5 x 0.5 is 0.75 rad of bank, which lifts or lowers the right vector well beyond 0.1.
    EXPECT_GT(std::fabs(g.rvec.y), 0.1f);
}

TEST_F(PhysicsTest, ControlsRampForwardVelocityAndClampInputs)
{
    pi.flags = Physics::Ramps_velocity;
    // With no acceleration time the ramp reaches full forward speed within the one call.
    pi.forward_accel_time = 0.0f;
    control_info ci{};
    ci.forward = 3.0f;
    ci.heading = -2.0f;
    physics_apply_controls(&orient, &pi, &ci, 0.1f);
    // Inputs are clamped to the range -1 to 1 in the caller's own structure, so ci itself shows
    // the result.
    EXPECT_FLOAT_EQ(ci.forward, 1.0f);
    EXPECT_FLOAT_EQ(ci.heading, -1.0f);
    EXPECT_FLOAT_EQ(pi.desired_rotvel.y, -1.0f);
    EXPECT_FLOAT_EQ(pi.ramp_vel.z, 100.0f);
    EXPECT_FLOAT_EQ(pi.desired_vel.z, 100.0f);

    // Without ramping the desired velocity is the current one.
    physics_info_defaults(&pi);
    pi.vel = {1.0f, 2.0f, 3.0f};
    ci = control_info{};
    ci.forward = 1.0f;
    physics_apply_controls(&orient, &pi, &ci, 0.1f);
    EXPECT_FLOAT_EQ(pi.desired_vel.z, 3.0f);
}

// Stands in for the profile flag through the hook; a null hook means the flag is off.
bool glide_decay_requires_thrust()
{
    return true;
}

TEST_F(PhysicsTest, GlidingWithoutThrustKeepsSpeedAboveTheCapOnlyWithTheProfileFlag)
{
    for (bool flag : {false, true}) {
        physics_info_defaults(&pi);
        pi.flags = Physics::Ramps_velocity | Physics::Gliding;
        pi.glide_cap = 50.0f;
        pi.vel = {0.0f, 0.0f, 80.0f};
        Physics_glide_decay_requires_thrust_hook = flag ? glide_decay_requires_thrust : nullptr;
        control_info ci{};
        physics_apply_controls(&orient, &pi, &ci, 0.1f);
        // Speed 80 is over the cap of 50. Without the hook the wanted speed drops to the cap; with
        // it, and no thrust given, 80 is kept.
        EXPECT_FLOAT_EQ(vm_vec_mag(&pi.desired_vel), flag ? 80.0f : 50.0f) << flag;
    }
    // The hook is global and would otherwise carry over into later tests.
    Physics_glide_decay_requires_thrust_hook = nullptr;
}

TEST_F(PhysicsTest, RotationLimitsApplyOnlyOutsideTheEditor)
{
    pi.flags = Physics::Ramps_velocity;
    pi.rotvel = {3.0f, -2.0f, 0.5f};
    EXPECT_FALSE(physics_limit_rotvel(&pi)); // the editor never limits
    // Limits apply only while this is false, so it is switched off here and on again at the end.
    Kest_running = false;
    EXPECT_TRUE(physics_limit_rotvel(&pi));
    EXPECT_FLOAT_EQ(pi.rotvel.x, 1.9f);
    EXPECT_FLOAT_EQ(pi.rotvel.y, -0.9f);
    // 0.5 is within its limit and passes unchanged.
    EXPECT_FLOAT_EQ(pi.rotvel.z, 0.5f);
    pi.flags = Physics::Dead_damp;
    // Under Dead_damp the limit is far higher: 20 is cut to 16.2, where the ordinary case cut 3 to
    // 1.9.
    pi.rotvel = {20.0f, 0.0f, 0.0f};
    EXPECT_TRUE(physics_limit_rotvel(&pi));
    EXPECT_FLOAT_EQ(pi.rotvel.x, 16.2f);
    Kest_running = true;
}

TEST_F(PhysicsTest, BoxMassAndPointInertia)
{
    const vec3d mins = {-1.0f, -2.0f, -3.0f}, maxs = {1.0f, 2.0f, 3.0f};
    physics_mass_from_box(&mins, &pi, &maxs);
    // The box measures 2 x 4 x 6, a volume of 48.
    EXPECT_NEAR(pi.mass, 4.65f * std::pow(0.12f * 48.0f, 2.0f / 3.0f), 1e-4f);
    // A solid box has inertia m x (4² + 6²) / 12 about x, and the record stores the inverse, 12 /
    // (52 m).
    EXPECT_NEAR(pi.inverse_inertia.rvec.x, 12.0f / (52.0f * pi.mass), 1e-7f);
    EXPECT_FLOAT_EQ(pi.inverse_inertia.rvec.y, 0.0f);

    // The function adds to the matrix it is given, so the sum has to start from zero.
    matrix inertia = vmd_zero_matrix;
    const vec3d p = {1.0f, 2.0f, 3.0f};
    physics_add_point_inertia(&inertia, &p, 2.0f);
    // Diagonal terms are mass times the squared distance from the axis: 2 x (4 + 9) = 26 about x.
    // The others are minus mass times two coordinates: -2 x 1 x 2 = -4 and -2 x 2 x 3 = -12.
    EXPECT_FLOAT_EQ(inertia.a2d[0][0], 26.0f);
    EXPECT_FLOAT_EQ(inertia.a2d[1][1], 20.0f);
    EXPECT_FLOAT_EQ(inertia.a2d[2][2], 10.0f);
    EXPECT_FLOAT_EQ(inertia.a2d[0][1], -4.0f);
    EXPECT_FLOAT_EQ(inertia.a2d[2][1], -12.0f);
}

} // namespace
