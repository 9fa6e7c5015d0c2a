/*
 * Checks the random helpers: the base generator and its counted draws, the shift register, values
 * hashed from a seed, and random directions and points. Tests that draw from the base generator
 * seed it first, so their sequences repeat. Single draws are checked against range, length or
 * angle bounds, and hashed results also by calling twice with the same seed. rand_call_count is
 * shared state, so tests compare its value before and after a call and not its absolute value.
 */
#include "math/random.h"
#include "math/staticrand.h"

#include "math_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

using math_test::vec_near;

namespace {

// Converts the angle from radians to degrees. The inputs need not be unit vectors: one caller
// below passes two of length 5.
float degrees_between(const vec3d& a, const vec3d& b)
{
    return vm_vec_delta_angle(&a, &b, nullptr) / ANG_TO_RAD;
}

// A seed after which the base generator's next value is its top value.
unsigned int seed_before_top_value()
{
    // The loop has no upper limit and ends only when a seed is found. The search leaves the
    // generator just past the top value, so callers must seed again with the result before
    // drawing.
    for (unsigned int seed = 0;; ++seed) {
        kest_srand(seed);
        if (kest_rand() == KEST_RAND_MAX) {
            return seed;
        }
    }
}

} // namespace

TEST(RandomBase, FifteenBitRangeAndRepeatableSequences)
{
    kest_srand(1234);
    int lowest = KEST_RAND_MAX;
    int highest = 0;
    // With 32768 possible values, 200000 draws average about six per value, enough for both ends
    // of the range to turn up with this fixed seed.
    for (int i = 0; i < 200000; ++i) {
        int v = kest_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, KEST_RAND_MAX);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, KEST_RAND_MAX);

    kest_srand(99);
    int first[5];
    for (int& v : first) {
        v = kest_rand();
    }
    kest_srand(99);
    for (int v : first) {
        EXPECT_EQ(kest_rand(), v);
    }
}

TEST(RandomBase, CountedDrawsSkipTheTopValue)
{
    unsigned int seed = seed_before_top_value();
    kest_srand(seed);
    int before = rand_call_count;
    float f = rand_float01();
    // The first draw is the top value and is rejected, so one result costs two counted draws.
    // Accepting it would let the fraction reach 1.
    EXPECT_EQ(rand_call_count - before, 2);
    EXPECT_LT(f, 1.0f);
    EXPECT_GE(f, 0.0f);

    kest_srand(seed);
    before = rand_call_count;
    EXPECT_LT(rand_counted(), KEST_RAND_MAX);
    EXPECT_EQ(rand_call_count - before, 2);

    kest_srand(7);
    for (int i = 0; i < 10000; ++i) {
        // The range is half open: the fraction behind it stays below 1, so -2 may be returned but
        // 3 may not.
        float r = rand_float_range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LT(r, 3.0f);
    }
}

TEST(RandomBase, ShiftRegisterSequence)
{
    // Nothing seeds the register here, so these values assume its starting state. Each is the
    // previous one shifted right by one bit.
    EXPECT_EQ(lfsr_next(), 0x6000);
    EXPECT_EQ(lfsr_next(), 0x3000);
    EXPECT_EQ(lfsr_next(), 0x1800);
}

TEST(RandomHashed, SameSeedSameValue)
{
    kest_srand(5);
    int before = rand_call_count;
    hashed_rand_table_init();
    // Filling the table takes 64 counted draws from the base generator, so the seed set above also
    // fixes the table's contents.
    EXPECT_EQ(rand_call_count - before, 64);

    // Different seeds may share a value: here a seed and its negative do, and so do two seeds that
    // lie 0x2000 apart.
    EXPECT_EQ(hashed_rand_int(-5), hashed_rand_int(5));
    EXPECT_EQ(hashed_rand_int(0x1234), hashed_rand_int(0x1234 + 0x2000));
    EXPECT_EQ(hashed_rand_int(77), hashed_rand_int(77));
    // The most negative seed is still a valid seed.
    int v = hashed_rand_int(INT_MIN);
    // INT_MIN has no positive counterpart in an int, so simply negating it would overflow; the
    // result must still lie in 0 to 2^30 - 1.
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1 << 30);

    std::set<int> distinct;
    for (int seed = 0; seed < 4096; ++seed) {
        int value = hashed_rand_int(seed);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 1 << 30);
        distinct.insert(value);
        float f = hashed_rand_float(seed);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // The fraction must be a whole number of 1/65536 steps. Multiplying by a power of two is
        // exact in float, so 0.25 gives exactly 16384 and the floor comparison needs no tolerance.
        float steps = f * 65536.0f;
        ASSERT_EQ(steps, std::floor(steps));
        float r = hashed_rand_range(seed, 10.0f, 20.0f);
        ASSERT_GE(r, 10.0f);
        ASSERT_LT(r, 20.0f);
    }
    // Collisions are allowed, but 4096 seeds must still give more than 1000 different values.
    EXPECT_GT(distinct.size(), 1000u);
}

TEST(RandomHashed, DirectionsAreRepeatableAndInRange)
{
    // The length is 5 on purpose: the cone is measured from the unit direction (0, 0.6, 0.8), so
    // the call must cope with a direction that is not normalised.
    const vec3d dir = {0.0f, 3.0f, 4.0f};
    for (int seed = 0; seed < 500; ++seed) {
        vec3d a;
        vec3d b;
        hashed_rand_unit_vec(&a, seed);
        hashed_rand_unit_vec(&b, seed);
        ASSERT_TRUE(vec_near(a, b, 0.0f));
        ASSERT_NEAR(vm_vec_mag(&a), 1.0f, 1e-5f);

        hashed_rand_cone_range(seed, &a, 30.0f, &dir, 10.0f);
        hashed_rand_cone_range(seed, &b, 30.0f, &dir, 10.0f);
        ASSERT_TRUE(vec_near(a, b, 0.0f));
        float deg = degrees_between(a, {0.0f, 0.6f, 0.8f});
        // The hundredth of a degree absorbs rounding in the angle calculation.
        ASSERT_GE(deg, 10.0f - 0.01f);
        ASSERT_LE(deg, 30.0f + 0.01f);

        hashed_rand_perturb(seed, &a, &dir, 5.0f);
        hashed_rand_perturb(seed, &b, &dir, 5.0f);
        ASSERT_TRUE(vec_near(a, b, 0.0f));
        // Perturbing turns the vector but keeps the length of dir, which is 5.
        ASSERT_NEAR(vm_vec_mag(&a), 5.0f, 1e-4f);
        ASSERT_LE(degrees_between(a, dir), 15.0f);
    }
}

TEST(RandomDirections, UnitVectorsOffsetsAndSpheres)
{
    kest_srand(17);
    for (int i = 0; i < 1000; ++i) {
        vec3d v;
        vm_vec_random_unit(&v);
        ASSERT_NEAR(vm_vec_mag(&v), 1.0f, 1e-5f);
    }

    const euler_angles a = {0.4f, 0.2f, -1.0f};
    matrix frame;
    vm_matrix_from_angles(&frame, &a);
    const vec3d center = {10.0f, -5.0f, 2.0f};
    for (int i = 0; i < 500; ++i) {
        vec3d p;
        vm_vec_random_offset(&p, &center, 3.0f, &frame, true);
        vec3d offset;
        vm_vec_sub(&offset, &p, &center);
        ASSERT_NEAR(vm_vec_mag(&offset), 3.0f, 1e-4f);
        // With the last argument true the point lies on the circle of radius 3 round the centre,
        // in the plane perpendicular to the frame's forward row; with false it may fall anywhere
        // within that radius.
        ASSERT_NEAR(vm_vec_dot_product(&offset, &frame.fvec), 0.0f, 1e-4f);
        vm_vec_random_offset(&p, &center, 3.0f, &frame, false);
        ASSERT_LE(vm_vec_dist(&p, &center), 3.0f + 1e-4f);

        vm_vec_random_in_sphere(&p, &center, 2.0f, true);
        ASSERT_NEAR(vm_vec_dist(&p, &center), 2.0f, 1e-4f);
        vm_vec_random_in_sphere(&p, &center, 2.0f, false);
        ASSERT_LE(vm_vec_dist(&p, &center), 2.0f + 1e-4f);
    }
}

TEST(RandomDirections, ConesStayWithinTheirAngles)
{
    const vec3d dir = {1.0f, 1.0f, 0.0f};
    const vec3d unit_dir = {0.70710677f, 0.70710677f, 0.0f};
    for (int i = 0; i < 500; ++i) {
        vec3d v;
        vm_vec_random_in_cone(&v, &dir, 20.0f);
        ASSERT_NEAR(vm_vec_mag(&v), 1.0f, 1e-5f);
        ASSERT_LE(degrees_between(v, unit_dir), 20.0f + 0.01f);

        // Swapped bounds behave as ordered ones.
        vm_vec_random_in_cone_range(&v, &dir, 30.0f, 10.0f);
        float deg = degrees_between(v, unit_dir);
        ASSERT_GE(deg, 10.0f - 0.01f);
        ASSERT_LE(deg, 30.0f + 0.01f);
    }

    // With a frame its forward row is the cone's axis.
    matrix frame;
    vm_matrix_from_pitch(&frame, 0.7f);
    for (int i = 0; i < 200; ++i) {
        vec3d v;
        vm_vec_random_in_cone(&v, nullptr, 5.0f, &frame);
        ASSERT_LE(degrees_between(v, frame.fvec), 5.0f + 0.01f);
    }
}
