/*
 * Moves the game ticker by hand and compares a motion profile's position and velocity with values
 * worked out on paper. set gives the start, set_goal or stop plans a run from the current state,
 * and get evaluates it at the ticker's time, so nothing moves between calls to advance.
 */
#include "physics/physics.h"

#include "io/timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The ticker is global, so it is reset on both sides of each test.
class MotionProfileTest : public ::testing::Test {
protected:
    void SetUp() override { stamp_reset(); }
    void TearDown() override { stamp_reset(); }

    // Moves the game ticker; the profile reads it.
    void advance(float seconds) { stamp_ticker += static_cast<int>(std::lround(seconds * 1000.0f)); }

    float pos_now(motion_profile& p)
    {
        float pos;
        p.get(&pos, nullptr);
        return pos;
    }
};

TEST_F(MotionProfileTest, EndsAtItsEndPositionAndVelocity)
{
    motion_profile p;
    p.set(2.0f);
    p.set_goal(12.0f, 4.0f, 1.0f, 1.0f, 0.5f);

    float pos, vel;
    p.get(&pos, &vel);
    EXPECT_FLOAT_EQ(pos, 2.0f);

    // Monotonic progress, and continuous at the end of the run.
    float last = 2.0f;
    // 39 steps of 0.1 stop just short of the 4 second run, where about 0.06 is still to go.
    for (int i = 0; i < 39; ++i) {
        advance(0.1f);
        p.get(&pos, &vel);
        EXPECT_GE(pos, last - 1e-5f) << i;
        last = pos;
    }
    EXPECT_NEAR(pos, 12.0f - 0.05f, 0.05f);
    advance(0.1f);
    p.get(&pos, &vel);
    EXPECT_FLOAT_EQ(pos, 12.0f);
    EXPECT_FLOAT_EQ(vel, 0.5f);
    // Past the end the profile coasts at its end velocity: 12 + 2 x 0.5 = 13.
    advance(2.0f);
    p.get(&pos, &vel);
    EXPECT_FLOAT_EQ(pos, 13.0f);
}

TEST_F(MotionProfileTest, PhasesOfLengthZeroAreSkipped)
{
    // No acceleration or deceleration time: a straight cruise, no division by 0.
    motion_profile p;
    p.set(0.0f);
    p.set_goal(10.0f, 2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(p.accel));
    EXPECT_TRUE(std::isfinite(p.decel));
    advance(1.0f);
    float pos, vel;
    p.get(&pos, &vel);
    // 10 units in 2 seconds is a speed of 5, so half the way is done after 1 second.
    EXPECT_FLOAT_EQ(pos, 5.0f);
    EXPECT_FLOAT_EQ(vel, 5.0f);

    // A stop without a deceleration time keeps its speed up to the end.
    p.stop(2.0f, 0.0f, 0.0f);
    // From position 5 at speed 5, two more seconds lead to 5 + 10 = 15.
    EXPECT_FLOAT_EQ(p.target, 15.0f);
    advance(1.0f);
    EXPECT_FLOAT_EQ(pos_now(p), 10.0f);
}

TEST_F(MotionProfileTest, ZeroTotalTimeJumpsAndAStandingTickerHoldsTheStart)
{
    motion_profile p;
    p.set(1.0f);
    p.set_goal(7.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(pos_now(p), 7.0f);
    // The jump also moves the start, so the next goal sets out from 7.
    EXPECT_FLOAT_EQ(p.start_pos, 7.0f);

    p.set_goal(9.0f, 3.0f, 1.0f, 1.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pos_now(p), 7.0f);
    }
}

TEST_F(MotionProfileTest, TotalShorterThanThePhasesBecomesOneAccelerationPhase)
{
    motion_profile p;
    p.set(0.0f);
    p.set_goal(4.0f, 2.0f, 2.0f, 1.0f, 0.0f);
    // The phases need 2 + 1 seconds but only 2 are given, so acceleration takes them all.
    EXPECT_FLOAT_EQ(p.accel_time, 2.0f);
    EXPECT_FLOAT_EQ(p.decel_time, 0.0f);
    advance(2.0f);
    EXPECT_FLOAT_EQ(pos_now(p), 4.0f);
}

TEST_F(MotionProfileTest, StopComesToRestWhereItSaid)
{
    motion_profile p;
    p.set(0.0f);
    p.set_goal(100.0f, 10.0f, 0.0f, 0.0f, 10.0f); // 10 per second
    advance(1.0f);
    p.stop(2.0f, 2.0f, 0.0f);
    // Position 10, plus 2 seconds at speed 10, minus the 0.5 x 10 x 2 = 10 lost by slowing evenly
    // to rest.
    EXPECT_FLOAT_EQ(p.target, 10.0f + 20.0f - 10.0f);
    advance(2.0f);
    float pos, vel;
    p.get(&pos, &vel);
    EXPECT_FLOAT_EQ(pos, 20.0f);
    EXPECT_FLOAT_EQ(vel, 0.0f);
}

} // namespace
