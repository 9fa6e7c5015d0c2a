/*
 * Checks vector and matrix routines against results small enough to work out by hand, and against
 * identities that must hold for seeded random orientations, such as rotating into a frame and
 * back. A matrix holds its right, up and forward rows in that order, and a proper frame satisfies
 * uvec = fvec x rvec. Refused input is tested through assertion_text, which turns a raised
 * assertion into a string that can be searched for the failed condition. Outputs often start with
 * odd values, so a missing write, or a write on refusal, shows up.
 */
#include "math/vecmat.h"

#include "math_test_util.h"

#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using math_test::matrix_near;
using math_test::vec_near;

namespace {

// Compared with the whole captured log, so one extra line, or the same message logged twice, fails
// the test as surely as a missing one.
const char* const Null_vector_message = "Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n";

// Runs body and returns the assertion text it raised ("" when none).
template <typename F>
std::string assertion_text(F body)
{
    // Has to outlive the call to body: while it exists a failed assertion arrives as the
    // AssertException caught below.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        body();
    } catch (const os::dialogs::AssertException& e) {
        // The text is copied into the returned string before the exception object goes away.
        return e.what();
    }
    return "";
}

// Pitch stays within 1.5, short of pi/2 (about 1.5708), so the forward row is never vertical and
// heading and bank stay distinct. The generator is taken by reference, so successive calls
// continue one sequence instead of repeating the same orientation.
matrix random_orientation(std::mt19937& gen)
{
    std::uniform_real_distribution<float> pitch(-1.5f, 1.5f);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    // Braces evaluate their elements from left to right, which fixes the order of the three draws;
    // as function arguments the order would be open.
    euler_angles a = {pitch(gen), angle(gen), angle(gen)};
    matrix m;
    vm_matrix_from_angles(&m, &a);
    return m;
}

} // namespace

TEST(VecmatNormalize, NullVectorBecomesXAxisAndOnlyTheLoggingFormsSaySo)
{
    // Spans the whole test. Each take must also empty the log, or the last check for an empty text
    // would see the earlier messages again.
    math_test::LogCapture log;
    const vec3d null_vec = vmd_zero_vector;
    vec3d dest = {5.0f, 5.0f, 5.0f};

    // The reported length is 1 and not the true 0, which agrees with the unit vector that replaces
    // the null one.
    EXPECT_EQ(vm_vec_normalize_into(&dest, &null_vec), 1.0f);
    EXPECT_TRUE(vec_near(dest, vmd_x_vector, 0.0f));
    EXPECT_EQ(log.take(), Null_vector_message);

    vec3d v = vmd_zero_vector;
    EXPECT_EQ(vm_vec_normalize(&v), 1.0f);
    EXPECT_TRUE(vec_near(v, vmd_x_vector, 0.0f));
    EXPECT_EQ(log.take(), Null_vector_message);

    v = vmd_zero_vector;
    EXPECT_EQ(vm_vec_normalize_in_place(&v), 1.0f);
    EXPECT_TRUE(vec_near(v, vmd_x_vector, 0.0f));
    const vec3d p = {1.0f, 2.0f, 3.0f};
    // Passing the same point twice makes the difference exactly zero, the null case of this
    // routine; it answers with the x axis but logs nothing.
    EXPECT_EQ(vm_vec_unit_direction(&dest, &p, &p), 1.0f);
    EXPECT_TRUE(vec_near(dest, vmd_x_vector, 0.0f));
    EXPECT_EQ(log.take(), "");
}

TEST(VecmatNormalize, NonNullVectorsReturnTheirLength)
{
    const vec3d src = {3.0f, 0.0f, -4.0f};
    vec3d dest;
    // The length is sqrt(9 + 16) = 5, and dividing by it gives 3/5 = 0.6 and -4/5 = -0.8.
    EXPECT_FLOAT_EQ(vm_vec_normalize_into(&dest, &src), 5.0f);
    EXPECT_TRUE(vec_near(dest, {0.6f, 0.0f, -0.8f}, 1e-7f));

    const vec3d to = {1.0f, 2.0f, 5.0f};
    const vec3d from = {1.0f, 2.0f, 3.0f};
    // The end point comes before the start point: (1, 2, 5) - (1, 2, 3) = (0, 0, 2), so the length
    // is 2 and the direction +z. Swapped arguments would give -z.
    EXPECT_FLOAT_EQ(vm_vec_unit_direction(&dest, &to, &from), 2.0f);
    EXPECT_TRUE(vec_near(dest, vmd_z_vector, 0.0f));
}

TEST(VecmatNormalize, NormalizeIfLongerNeverDividesANullVector)
{
    const vec3d src = {0.0f, 2.0f, 0.0f};
    vec3d dest = {7.0f, 7.0f, 7.0f};
    // The minimum is inclusive: a vector of length 2 passes a minimum of 2.
    EXPECT_TRUE(vm_vec_normalize_if_longer(&dest, &src, 2.0f));
    EXPECT_TRUE(vec_near(dest, vmd_y_vector, 0.0f));

    dest = {7.0f, 7.0f, 7.0f};
    // On refusal dest must keep its old contents, which is why it is refilled with sevens first.
    EXPECT_FALSE(vm_vec_normalize_if_longer(&dest, &src, 2.5f));
    EXPECT_TRUE(vec_near(dest, {7.0f, 7.0f, 7.0f}, 0.0f));

    // A minimum of 0 would otherwise let the null vector through to 0 / 0.
    const vec3d null_vec = vmd_zero_vector;
    EXPECT_FALSE(vm_vec_normalize_if_longer(&dest, &null_vec, 0.0f));
    // With a negative minimum a length of 0 counts as longer, so the null vector needs a refusal
    // of its own and not just a stricter comparison.
    EXPECT_FALSE(vm_vec_normalize_if_longer(&dest, &null_vec, -1.0f));
    EXPECT_TRUE(vec_near(dest, {7.0f, 7.0f, 7.0f}, 0.0f));
}

TEST(VecmatCompare, VecSameToleranceIsAbsoluteBelowOneAndRelativeAbove)
{
    struct Case {
        float a, b;
        bool same;
    };
    // Floats just above 0.5 are about 6e-8 apart, so adding 1e-7 lands two steps up (1.19e-7,
    // same) and 2.4e-7 four steps up (2.38e-7, different). Near 1000 a step is about 6.1e-5: one
    // step is 6.1e-8 of the value and passes, three steps are 1.8e-7 of it and fail. An absolute
    // limit would refuse both.
    const Case cases[] = {
        {1e-8f, 0.0f, true},
        {0.5f, 0.5f + 1e-7f, true},
        {0.5f, 0.5f + 2.4e-7f, false},
        {1000.0f, 1000.00006f, true},
        {1000.0f, 1000.0002f, false},
        {-1000.0f, -1000.0002f, false},
        {0.0f, -0.0f, true},
    };
    for (const Case& c : cases) {
        // The pair is tried on one axis at a time with the others zero, so a comparison that
        // skipped a component would be caught.
        for (int axis = 0; axis < 3; ++axis) {
            vec3d a = vmd_zero_vector;
            vec3d b = vmd_zero_vector;
            a.a1d[axis] = c.a;
            b.a1d[axis] = c.b;
            EXPECT_EQ(vm_vec_same(&a, &b), c.same) << c.a << " vs " << c.b << " on axis " << axis;
        }
    }
    const vec3d a = {1.0f, 2.0f, 3.0f};
    const vec3d b = {1.0f, 2.0f, 3.0f + 1e-6f};
    EXPECT_FALSE(vm_vec_equal(&a, &b));
    EXPECT_TRUE(vm_vec_equal(&a, &a));
}

TEST(VecmatCompare, ParallelFiniteAndMatrixChecks)
{
    const vec3d a = {1.0f, 2.0f, 3.0f};
    // This is a scaled by -2: opposite directions count as parallel.
    const vec3d b = {-2.0f, -4.0f, -6.0f};
    const vec3d c = {0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(vm_vec_parallel(&a, &b));
    EXPECT_FALSE(vm_vec_parallel(&a, &c));
    // The null vector has no direction, yet it is expected to count as parallel.
    EXPECT_TRUE(vm_vec_parallel(&vmd_zero_vector, &a));

    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The bad value moves through x, y and z, and covers NaN and both infinities, so checking a
    // single component or a single sign is not enough.
    const vec3d bad[] = {{nan, 0, 0}, {0, nan, 0}, {0, 0, -inf}, {inf, 0, 0}};
    for (const vec3d& v : bad) {
        EXPECT_FALSE(vm_vec_is_finite(&v));
        matrix m = vmd_identity_matrix;
        // One bad row among two good ones must be enough to reject the matrix.
        m.uvec = v;
        EXPECT_FALSE(is_valid_matrix(&m));
    }
    EXPECT_TRUE(is_valid_matrix(&vmd_identity_matrix));

    matrix nearly = vmd_identity_matrix;
    // An offset of 1e-8 separates the exact test from the approximate one, and it is also too
    // small for vm_matrices_differ below.
    nearly.uvec.x = 1e-8f;
    EXPECT_FALSE(vm_matrix_is_identity(&nearly));
    EXPECT_TRUE(vm_matrix_is_identity_approx(&nearly));
    EXPECT_TRUE(vm_matrix_is_identity(&vmd_identity_matrix));

    EXPECT_FALSE(vm_matrices_differ(&vmd_identity_matrix, &nearly));
    matrix turned;
    // A pitch of 0.01 changes entries by about sin(0.01) = 0.01, far beyond rounding, so the
    // matrices must now count as different.
    vm_matrix_from_pitch(&turned, 0.01f);
    EXPECT_TRUE(vm_matrices_differ(&vmd_identity_matrix, &turned));
}

// A double goes to a float only where a finite float holds it: up to half a
// float step past the largest float it rounds to that float, and the rest is
// refused with the float left as it was.
TEST(FloatFromDouble, TakesWhatAFiniteFloatHoldsAndRefusesTheRest)
{
    const float largest = std::numeric_limits<float>::max();
    // The largest float is 0x1.fffffep127 and the halfway point to the next step is
    // 0x1.ffffffp127. The double just below halfway still rounds down to the largest float, while
    // halfway itself would round to infinity and is refused. Tiny values such as 1e-50 are not
    // refused; they become 0.
    const struct {
        double in;
        bool taken;
        float out;
    } cases[] = {
        {1.5, true, 1.5f},
        {-0.1, true, -0.1f},
        {1e-50, true, 0.0f},
        {static_cast<double>(largest), true, largest},
        {0x1.fffffefffffffp127, true, largest},
        {-0x1.fffffefffffffp127, true, -largest},
        {0x1.ffffffp127, false, 7.0f},
        {-1e39, false, 7.0f},
        {std::numeric_limits<double>::infinity(), false, 7.0f},
        {std::numeric_limits<double>::quiet_NaN(), false, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The 7 is what refused cases expect back, so any write on refusal is seen.
        float out = 7.0f;
        EXPECT_EQ(fl_from_double(c.in, &out), c.taken);
        EXPECT_EQ(out, c.out);
    }
}

TEST(VecmatArithmetic, LengthsDistancesAndAverages)
{
    const vec3d a = {1.0f, 2.0f, 2.0f};
    const vec3d b = {4.0f, 6.0f, 2.0f};
    EXPECT_FLOAT_EQ(vm_vec_mag(&a), 3.0f);
    // The difference is (3, 4, 0), hence 5.
    EXPECT_FLOAT_EQ(vm_vec_dist(&a, &b), 5.0f);
    EXPECT_EQ(vm_vec_mag(&vmd_zero_vector), 0.0f);
    EXPECT_TRUE(vm_vec_points_differ(&a, &b));
    // A gap of 0.004 still counts as the same point, so this comparison is far coarser than
    // vm_vec_same.
    const vec3d close = {1.0f, 2.0f, 2.004f};
    EXPECT_FALSE(vm_vec_points_differ(&a, &close));

    const vec3d points[] = {{0, 0, 0}, {3, 0, 0}, {0, 6, 0}};
    vec3d avg;
    vm_vec_avg_n(&avg, 3, points);
    EXPECT_TRUE(vec_near(avg, {1.0f, 2.0f, 0.0f}, 1e-6f));

    vec3d v = a;
    // Destination and first source are the same vector, which this routine must allow: (1, 2, 2) +
    // 2 * (4, 6, 2) = (9, 14, 6).
    vm_vec_scale_add(&v, &v, &b, 2.0f);
    EXPECT_TRUE(vec_near(v, {9.0f, 14.0f, 6.0f}, 0.0f));
    // Scales by the quotient 1 / 2, so every component is halved.
    vm_vec_scale_ratio(&v, 1.0f, 2.0f);
    EXPECT_TRUE(vec_near(v, {4.5f, 7.0f, 3.0f}, 0.0f));

    vec3d cross;
    vm_vec_cross(&cross, &vmd_x_vector, &vmd_y_vector);
    EXPECT_TRUE(vec_near(cross, vmd_z_vector, 0.0f));
    v = vmd_x_vector;
    // Unlike the scaled addition above, a cross product reads each source component more than
    // once, so writing into a source would spoil later terms; the alias is refused.
    EXPECT_NE(assertion_text([&] { vm_vec_cross(&v, &v, &vmd_y_vector); }), "");
}

TEST(VecmatProjection, UnitBoundsAreExclusive)
{
    const vec3d v = {1.0f, 1.0f, 1.0f};
    vec3d dest;
    // The first two lengths are the limits themselves and must fail, since both comparisons are
    // strict; 0.5 is plainly outside.
    const float bad_lengths[] = {0.999f, 1.001f, 0.5f};
    for (float len : bad_lengths) {
        const vec3d unit = {0.0f, len, 0.0f};
        // Searching for the condition itself proves that this length check fired and not some
        // other assertion.
        EXPECT_NE(assertion_text([&] { vm_vec_project_onto_unit(&dest, &v, &unit); })
                      .find("vm_vec_mag(unit_vec) > 0.999f && vm_vec_mag(unit_vec) < 1.001f"),
            std::string::npos)
            << len;
        EXPECT_NE(assertion_text([&] { vm_vec_project_onto_plane(&dest, &v, &unit); })
                      .find("vm_vec_mag(unit_normal) > 0.999f && vm_vec_mag(unit_normal) < 1.001f"),
            std::string::npos);
        EXPECT_NE(assertion_text([&] { vm_vec_project_point_onto_plane(&dest, &v, &unit, &v); })
                      .find("vm_vec_mag(plane_normal) > 0.999f && vm_vec_mag(plane_normal) < 1.001f"),
            std::string::npos);
    }
    // A length slightly off 1 has to pass, because normalised vectors carry rounding errors.
    const vec3d just_inside = {0.0f, 1.0009f, 0.0f};
    EXPECT_EQ(assertion_text([&] { vm_vec_project_onto_unit(&dest, &v, &just_inside); }), "");
}

TEST(VecmatProjection, ProjectionsAndPlanes)
{
    const vec3d v = {2.0f, 3.0f, 4.0f};
    vec3d dest = v;
    // The return value is the component along the unit vector, here y = 3, and the projection may
    // overwrite its own source.
    EXPECT_FLOAT_EQ(vm_vec_project_onto_unit(&dest, &dest, &vmd_y_vector), 3.0f);
    EXPECT_TRUE(vec_near(dest, {0.0f, 3.0f, 0.0f}, 0.0f));

    vm_vec_project_onto_plane(&dest, &v, &vmd_y_vector);
    EXPECT_TRUE(vec_near(dest, {2.0f, 0.0f, 4.0f}, 0.0f));

    const vec3d plane_point = {0.0f, 1.0f, 0.0f};
    // The plane is y = 1, so only y changes, from 3 to 1. The distance checked next is 3 - 1 = 2,
    // positive on the side the normal points to.
    vm_vec_project_point_onto_plane(&dest, &v, &vmd_y_vector, &plane_point);
    EXPECT_TRUE(vec_near(dest, {2.0f, 1.0f, 4.0f}, 0.0f));
    EXPECT_FLOAT_EQ(vm_point_plane_distance(&v, &vmd_y_vector, &plane_point), 2.0f);

    // y = 1 written as 0x + 2y + 0z - 2 = 0, a normal of length 2.
    const vec4 plane = {0.0f, 2.0f, 0.0f, -2.0f};
    // The normal need not be a unit vector here. For y = 3 the equation gives 2 * 3 - 2 = 4;
    // divided by the squared normal length 4 that is 1, and one normal (0, 2, 0) subtracted leaves
    // y = 1.
    vm_vec_project_onto_plane_equation(&dest, &plane, &v);
    EXPECT_TRUE(vec_near(dest, {2.0f, 1.0f, 4.0f}, 1e-6f));

    const vec3d p0 = {0, 0, 0};
    const vec3d p1 = {2, 0, 0};
    const vec3d p2 = {2, 3, 0};
    // The edges (2, 0, 0) and (0, 3, 0) give a cross product of length 6, twice the triangle's
    // area. vm_vec_perp keeps that length, whereas vm_vec_normal scales it to 1.
    vm_vec_perp(&dest, &p0, &p1, &p2);
    EXPECT_TRUE(vec_near(dest, {0.0f, 0.0f, 6.0f}, 0.0f));
    vm_vec_normal(&dest, &p0, &p1, &p2);
    EXPECT_TRUE(vec_near(dest, vmd_z_vector, 0.0f));
    vec3d alias = p1;
    EXPECT_EQ(assertion_text([&] { vm_vec_perp(&alias, &p0, &alias, &p2); }).find("dest != p1") != std::string::npos,
        true);
}

TEST(VecmatRotation, RotateByGivesLocalAndTransposedGivesWorld)
{
    // A fixed seed makes mt19937 repeat its numbers, but the standard leaves the distributions'
    // method open, so the tolerances must hold for any orientation drawn.
    std::mt19937 gen(11);
    for (int i = 0; i < 50; ++i) {
        matrix m = random_orientation(gen);
        const vec3d world = {1.5f, -2.0f, 0.25f};
        vec3d local;
        vm_vec_rotate_by(&local, &world, &m);
        // Each local coordinate is the dot product of the world vector with one row of the matrix.
        EXPECT_NEAR(local.x, vm_vec_dot_product(&world, &m.rvec), 1e-6f);
        EXPECT_NEAR(local.z, vm_vec_dot_product(&world, &m.fvec), 1e-6f);
        vec3d back;
        // The transpose of a rotation is its inverse, so this undoes the step above up to
        // rounding.
        vm_vec_rotate_transposed(&back, &local, &m);
        EXPECT_TRUE(vec_near(back, world, 1e-5f));
    }
    vec3d v = vmd_x_vector;
    EXPECT_NE(assertion_text([&] { vm_vec_rotate_by(&v, &v, &vmd_identity_matrix); }).find("\"dest != src\""),
        std::string::npos);
    EXPECT_NE(assertion_text([&] { vm_vec_rotate_transposed(&v, &v, &vmd_identity_matrix); }), "");
}

TEST(VecmatRotation, MultiplyComposesFramesAndRefusesAliases)
{
    std::mt19937 gen(12);
    for (int i = 0; i < 50; ++i) {
        matrix a = random_orientation(gen);
        matrix b = random_orientation(gen);
        matrix ab;
        vm_matrix_multiply(&ab, &a, &b);
        // Local coordinates in b's frame, taken to a's parent frame, equal the
        // same coordinates taken through the product.
        const vec3d local = {0.3f, -1.0f, 2.0f};
        vec3d in_a;
        // The right-hand factor is applied first, then the left: b takes the vector into a's
        // frame, and a takes it to the world.
        vm_vec_rotate_transposed(&in_a, &local, &b);
        vec3d world_two_steps;
        vm_vec_rotate_transposed(&world_two_steps, &in_a, &a);
        vec3d world_product;
        vm_vec_rotate_transposed(&world_product, &local, &ab);
        EXPECT_TRUE(vec_near(world_product, world_two_steps, 1e-5f));
    }
    matrix m = vmd_identity_matrix;
    // Writing into a factor would overwrite entries still needed for later sums, so dest may be
    // neither source.
    EXPECT_NE(assertion_text([&] { vm_matrix_multiply(&m, &m, &vmd_identity_matrix); })
                  .find("dest!=src0 && dest!=src1"),
        std::string::npos);
    EXPECT_NE(assertion_text([&] { vm_matrix_transposed_copy(&m, &m); }).find("dest != src"), std::string::npos);

    matrix t = random_orientation(gen);
    matrix copy;
    // The copy has to be made before the in-place form changes t. Both only move entries, so they
    // must agree exactly.
    vm_matrix_transposed_copy(&copy, &t);
    vm_matrix_transpose(&t);
    EXPECT_TRUE(matrix_near(copy, t, 0.0f));
}

TEST(VecmatRotation, InverseOfRotationIsTransposeAndSingularGivesZero)
{
    std::mt19937 gen(13);
    matrix m = random_orientation(gen);
    matrix inv;
    // ASSERT stops the test here on failure, since the comparison below would mean nothing without
    // an inverse.
    ASSERT_TRUE(vm_matrix_inverse(&inv, &m));
    matrix t;
    vm_matrix_transposed_copy(&t, &m);
    EXPECT_TRUE(matrix_near(inv, t, 1e-6f));

    // Not a rotation: its determinant is 2 * 12 + 1 * 1 = 25, so returning the transpose would
    // fail here.
    const matrix general = {2.0f, 0.0f, 1.0f, 1.0f, 3.0f, 0.0f, 0.0f, 1.0f, 4.0f};
    ASSERT_TRUE(vm_matrix_inverse(&inv, &general));
    // inv * general = identity, row by column.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += inv.a2d[i][k] * general.a2d[k][j];
            }
            EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-6f);
        }
    }

    // Starts as the identity so that the zero matrix expected after a failure must have been
    // written by the call.
    inv = vmd_identity_matrix;
    EXPECT_FALSE(vm_matrix_inverse(&inv, &vmd_zero_matrix));
    EXPECT_TRUE(matrix_near(inv, vmd_zero_matrix, 0.0f));
    // The second row is twice the first, so the determinant is 0 although no row is zero.
    const matrix rank_two = {1, 2, 3, 2, 4, 6, 0, 1, 0};
    EXPECT_FALSE(vm_matrix_inverse(&inv, &rank_two));
}

TEST(VecmatOrientation, MatrixFromForwardAlone)
{
    struct Case {
        vec3d forward;
        vec3d rvec, uvec;
    };
    // The first two cases are vertical forwards, where no horizontal right vector follows from the
    // forward, and x is expected. In each case up is forward x right, as in (0, 1, 0) x (1, 0, 0)
    // = (0, 0, -1).
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        matrix m = vmd_zero_matrix;
        m.fvec = c.forward;
        vm_matrix_from_forward(&m);
        EXPECT_TRUE(vec_near(m.rvec, c.rvec, 1e-7f));
        EXPECT_TRUE(vec_near(m.uvec, c.uvec, 1e-7f));
    }
    // The right vector of any other forward is horizontal.
    matrix m;
    // Only the forward row is set; the other two hold no value yet, so the routine must work from
    // this row alone. Its length is 1: 0.2304 + 0.36 + 0.4096.
    m.fvec = {0.48f, 0.6f, 0.64f};
    vm_matrix_from_forward(&m);
    EXPECT_EQ(m.rvec.y, 0.0f);
    EXPECT_NEAR(vm_vec_dot_product(&m.rvec, &m.fvec), 0.0f, 1e-6f);
}

TEST(VecmatOrientation, VectorToMatrixWithUpOrRight)
{
    const vec3d forward = {0.0f, 0.0f, 1.0f};
    const vec3d right = {0.0f, 1.0f, 0.0f};
    matrix m;
    // Up is omitted and right is given, so up is derived as forward x right: (0, 0, 1) x (0, 1, 0)
    // = (-1, 0, 0).
    vm_vector_2_matrix(&m, &forward, nullptr, &right);
    EXPECT_TRUE(vec_near(m.uvec, {-1.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(vec_near(m.rvec, {0.0f, 1.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(vec_near(m.fvec, forward, 0.0f));

    const vec3d tilted = {0.6f, 0.0f, 0.8f};
    const vec3d parallel_up = {1.2f, 0.0f, 1.6f};
    matrix with_up;
    matrix without;
    // The up vector is twice the forward one and says nothing about roll, so the result must be
    // the one built from forward alone.
    vm_vector_2_matrix(&with_up, &tilted, &parallel_up);
    vm_vector_2_matrix(&without, &tilted);
    EXPECT_TRUE(matrix_near(with_up, without, 0.0f));

    // The given up vector picks the roll: the result's up lies in its plane.
    const vec3d up = {1.0f, 1.0f, 0.0f};
    vm_vector_2_matrix(&m, &forward, &up);
    EXPECT_TRUE(vec_near(m.uvec, {0.70710677f, 0.70710677f, 0.0f}, 1e-6f));
    EXPECT_NEAR(vm_vec_mag(&m.rvec), 1.0f, 1e-6f);

    // The normalising form tolerates any lengths.
    const vec3d long_forward = {0.0f, 0.0f, 10.0f};
    const vec3d long_up = {0.0f, 3.0f, 0.0f};
    vm_vector_2_matrix_normalizing(&m, &long_forward, &long_up);
    EXPECT_TRUE(matrix_near(m, vmd_identity_matrix, 1e-7f));

    // Up and right may be left out, but a null forward is refused.
    EXPECT_NE(assertion_text([&] { vm_vector_2_matrix(&m, nullptr); }).find("fvec != NULL"), std::string::npos);
}

TEST(VecmatOrientation, OrthonormalizeRepairsDrift)
{
    std::mt19937 gen(21);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (int i = 0; i < 50; ++i) {
        matrix m = random_orientation(gen);
        // Kept from before the noise, to check later that the repair stays close to the original
        // direction.
        const vec3d f = m.fvec;
        for (float& x : m.a1d) {
            x += noise(gen);
        }
        vm_matrix_orthonormalize(&m);
        EXPECT_NEAR(vm_vec_mag(&m.rvec), 1.0f, 1e-5f);
        EXPECT_NEAR(vm_vec_mag(&m.uvec), 1.0f, 1e-5f);
        EXPECT_NEAR(vm_vec_mag(&m.fvec), 1.0f, 1e-5f);
        EXPECT_NEAR(vm_vec_dot_product(&m.fvec, &m.uvec), 0.0f, 1e-5f);
        // Lengths and right angles alone would also accept a mirrored frame; forward x right = up
        // rules that out.
        vec3d fxr;
        vm_vec_cross(&fxr, &m.fvec, &m.rvec);
        EXPECT_TRUE(vec_near(fxr, m.uvec, 1e-5f));
        // Noise of 0.05 on each component can tilt forward by about 5 degrees, a cosine of 0.996,
        // so 0.99 leaves some room without accepting an unrelated direction.
        EXPECT_GT(vm_vec_dot_product(&m.fvec, &f), 0.99f);
    }

    // Zero forward: the up row leads.
    matrix m = {0, 0, 0, 0, 2, 0, 0, 0, 0};
    // Only an up row of length 2 is given, and a complete unit frame is expected from it.
    vm_matrix_orthonormalize(&m);
    EXPECT_TRUE(vec_near(m.uvec, vmd_y_vector, 1e-7f));
    EXPECT_TRUE(vec_near(m.fvec, vmd_z_vector, 1e-7f));
    EXPECT_TRUE(vec_near(m.rvec, vmd_x_vector, 1e-7f));
}

TEST(VecmatOrientation, FixRepairsZeroAndParallelRows)
{
    matrix m = vmd_identity_matrix;
    m.fvec = vmd_zero_vector;
    vm_matrix_fix(&m);
    EXPECT_TRUE(matrix_near(m, vmd_identity_matrix, 1e-7f));

    // Up parallel to forward: up falls back to the right row.
    m = {1, 0, 0, 0, 0, 3, 0, 0, 2};
    // Right is (1, 0, 0), while up (0, 0, 3) and forward (0, 0, 2) point the same way. Forward x
    // right gives (0, 1, 0), so the identity results.
    vm_matrix_fix(&m);
    EXPECT_TRUE(matrix_near(m, vmd_identity_matrix, 1e-7f));

    // Nothing to go on but a right row.
    m = {0, 5, 0, 0, 0, 0, 0, 0, 0};
    {
        // The inner block limits the capture to this one call.
        math_test::LogCapture log;
        vm_matrix_fix(&m);
    }
    // With so little input the result is not a rotation: right is normalised and the other rows
    // stay zero. Callers cannot count on a full frame here.
    EXPECT_TRUE(vec_near(m.rvec, vmd_x_vector, 0.0f));
    EXPECT_TRUE(vec_near(m.uvec, vmd_zero_vector, 0.0f));
    EXPECT_TRUE(vec_near(m.fvec, vmd_zero_vector, 0.0f));
}

TEST(VecmatAngles, AnglesToMatrixAndBackRoundTrip)
{
    std::mt19937 gen(31);
    std::uniform_real_distribution<float> pitch(-1.5f, 1.5f);
    // Bank and heading stay just inside (-1.571, 4.712), the range of the arctangent. An angle
    // drawn outside would come back a whole turn off and fail, although it means the same
    // orientation.
    std::uniform_real_distribution<float> bank(-1.5f, 4.6f);
    std::uniform_real_distribution<float> heading(-1.5f, 4.6f);
    for (int i = 0; i < 200; ++i) {
        euler_angles a = {pitch(gen), bank(gen), heading(gen)};
        matrix m;
        vm_matrix_from_angles(&m, &a);
        euler_angles back;
        vm_matrix_to_angles(&back, &m);
        // The program's arctangent returns (-pi/2, 3pi/2), the range drawn.
        EXPECT_NEAR(back.p, a.p, 2e-4f);
        EXPECT_NEAR(back.b, a.b, 2e-4f);
        EXPECT_NEAR(back.h, a.h, 2e-4f);

        euler_angles asin_back;
        vm_matrix_to_angles_asin(&asin_back, &m);
        matrix again;
        // The arcsine form may name the same turn with other angles, so matrices are compared and
        // not the angles.
        vm_matrix_from_angles(&again, &asin_back);
        EXPECT_TRUE(matrix_near(again, m, 2e-4f));
    }
}

TEST(VecmatAngles, ConversionRangesAndSpecialCases)
{
    euler_angles a;
    vm_matrix_to_angles(&a, &vmd_identity_matrix);
    EXPECT_EQ(a.p, 0.0f);
    EXPECT_EQ(a.b, 0.0f);
    EXPECT_EQ(a.h, 0.0f);

    const euler_angles h225 = {0.0f, 0.0f, 225.0f * ANG_TO_RAD};
    matrix m;
    vm_matrix_from_angles(&m, &h225);
    vm_matrix_to_angles(&a, &m);
    // 225 degrees is 5pi/4. The arcsine form below reports the same heading one turn lower, 5pi/4
    // - 2pi = -3pi/4.
    EXPECT_NEAR(a.h, 5.0f * PI / 4.0f, 1e-5f);
    vm_matrix_to_angles_asin(&a, &m);
    EXPECT_NEAR(a.h, -3.0f * PI / 4.0f, 1e-5f);

    // Straight down: the arcsine form puts the whole turn in the heading.
    const euler_angles down = {PI_2, 0.3f, 0.5f};
    vm_matrix_from_angles(&m, &down);
    vm_matrix_to_angles_asin(&a, &m);
    // At this pitch bank and heading turn about the same line and cannot be told apart, so bank is
    // reported as 0.
    EXPECT_FLOAT_EQ(a.p, PI_2);
    EXPECT_EQ(a.b, 0.0f);

    struct Atan {
        float y, x, expected;
    };
    // With both arguments at -1 the result is 5pi/4, where std::atan2 gives -3pi/4; 0 over 0 is
    // defined as 0.
    const Atan atans[] = {
        {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, PI_2}, {-1.0f, 0.0f, -PI_2}, {1.0f, 1.0f, PI / 4.0f},
        {1.0f, -1.0f, 3.0f * PI / 4.0f}, {-1.0f, -1.0f, 5.0f * PI / 4.0f}, {-1.0f, 1.0f, -PI / 4.0f},
    };
    for (const Atan& t : atans) {
        EXPECT_NEAR(vm_atan2(t.y, t.x), t.expected, 1e-6f) << t.y << ", " << t.x;
    }

    // Pitch alone, sine and cosine forms agree with the angle form.
    matrix from_pitch;
    vm_matrix_from_pitch(&from_pitch, 0.4f);
    const euler_angles pitch_only = {0.4f, 0.0f, 0.0f};
    vm_matrix_from_angles(&m, &pitch_only);
    EXPECT_TRUE(matrix_near(from_pitch, m, 1e-7f));

    const euler_angles any = {0.3f, -0.7f, 2.0f};
    vm_matrix_from_angles(&m, &any);
    matrix from_forward;
    // The forward row already fixes pitch and heading, so only the bank has to be supplied.
    vm_matrix_from_forward_and_bank(&from_forward, &m.fvec, any.b);
    EXPECT_TRUE(matrix_near(from_forward, m, 1e-5f));

    matrix dummy;
    EXPECT_NE(assertion_text([&] { vm_matrix_to_angles_asin(nullptr, &dummy); }).find("a != NULL"),
        std::string::npos);
}

TEST(VecmatAngles, RotateByAnglesTurnsInOwnFrame)
{
    // A heading turn of a pitched frame happens about the frame's own up axis.
    matrix m;
    vm_matrix_from_pitch(&m, 0.5f);
    // Copied first, because the rotation below changes m in place.
    const vec3d up_before = m.uvec;
    const euler_angles turn = {0.0f, 0.0f, 0.3f};
    vm_matrix_rotate_by_angles(&m, &turn);
    EXPECT_TRUE(vec_near(m.uvec, up_before, 1e-6f));

    matrix expected;
    const euler_angles combined_first = {0.5f, 0.0f, 0.0f};
    matrix pitched;
    vm_matrix_from_angles(&pitched, &combined_first);
    matrix heading;
    vm_matrix_from_angles(&heading, &turn);
    // The turn is the right-hand factor, so it acts in the pitched frame. With the factors swapped
    // it would turn about the world's up axis, and the up row would move.
    vm_matrix_multiply(&expected, &pitched, &heading);
    EXPECT_TRUE(matrix_near(m, expected, 1e-6f));
}

TEST(VecmatAngles, RotatePointAboutAxis)
{
    const vec3d point = {1.0f, 0.0f, 0.0f};
    vec3d dest;
    // Fixes the sign: a positive quarter turn about +z carries +x to -y, clockwise when seen from
    // the tip of the axis.
    vm_rotate_point_about_axis(&dest, &point, PI_2, &vmd_zero_vector, &vmd_z_vector);
    EXPECT_TRUE(vec_near(dest, {0.0f, -1.0f, 0.0f}, 1e-6f));

    // About a line away from the origin: distance to the line and position
    // along it stay the same.
    const vec3d axis_point = {2.0f, 3.0f, -1.0f};
    vec3d axis_dir = {1.0f, 2.0f, 2.0f};
    // The projections further down assert a unit normal; (1, 2, 2) has length 3.
    vm_vec_normalize(&axis_dir);
    const vec3d p = {-1.0f, 4.0f, 5.0f};
    vm_rotate_point_about_axis(&dest, &p, 1.1f, &axis_point, &axis_dir);
    vec3d before;
    vec3d after;
    vm_vec_sub(&before, &p, &axis_point);
    vm_vec_sub(&after, &dest, &axis_point);
    EXPECT_NEAR(vm_vec_dot_product(&before, &axis_dir), vm_vec_dot_product(&after, &axis_dir), 1e-5f);
    EXPECT_NEAR(vm_vec_mag(&before), vm_vec_mag(&after), 1e-5f);
    vec3d before_flat;
    vec3d after_flat;
    // Removing the part along the axis leaves the two arms of the turn, and the angle between them
    // is the angle of rotation. It carries no sign; the quarter turn above covers the direction.
    vm_vec_project_onto_plane(&before_flat, &before, &axis_dir);
    vm_vec_project_onto_plane(&after_flat, &after, &axis_dir);
    EXPECT_NEAR(vm_vec_angle_between(&before_flat, &after_flat), 1.1f, 1e-4f);
}

TEST(VecmatAngles, AnglesBetweenVectors)
{
    const vec3d a = vmd_x_vector;
    const vec3d b = vmd_y_vector;
    // Without a reference vector the angle is unsigned. With one, its sign tells whether x cross y
    // points along the reference: +z gives pi/2, -z gives -pi/2.
    EXPECT_NEAR(vm_vec_delta_angle(&a, &b, nullptr), PI_2, 1e-6f);
    EXPECT_NEAR(vm_vec_delta_angle(&a, &b, &vmd_z_vector), PI_2, 1e-6f);
    const vec3d minus_z = {0.0f, 0.0f, -1.0f};
    EXPECT_NEAR(vm_vec_delta_angle(&a, &b, &minus_z), -PI_2, 1e-6f);

    // This rounds to the next float above 1, so the dot product leaves the arccosine's domain. The
    // clamped form returns 0, the other one NaN.
    const vec3d past_one = {1.0000001f, 0.0f, 0.0f};
    EXPECT_EQ(vm_vec_delta_angle(&past_one, &a, nullptr), 0.0f);
    EXPECT_TRUE(std::isnan(vm_vec_delta_angle_unclamped(&past_one, &a, nullptr)));

    const vec3d long_a = {0.0f, 0.0f, 5.0f};
    const vec3d long_b = {3.0f, 0.0f, 3.0f};
    EXPECT_NEAR(vm_vec_angle_between(&long_a, &long_b), PI / 4.0f, 1e-6f);
}

TEST(VecmatAngles, AngleBetweenAVectorAndItselfIsNeverNan)
{
    // Normalising rounds; the dot product of a unit vector with itself often
    // lands just above 1.
    std::mt19937 gen(41);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    for (int i = 0; i < 1000; ++i) {
        vec3d v = {coord(gen), coord(gen), coord(gen)};
        vec3d opposite;
        // A factor of -2 gives an opposite vector of another length, testing the lower end of the
        // arccosine's domain, near -1.
        vm_vec_copy_scale(&opposite, &v, -2.0f);
        float same = vm_vec_angle_between(&v, &v);
        ASSERT_FALSE(std::isnan(same)) << v.x << ", " << v.y << ", " << v.z;
        // The arccosine is steep near 1: a dot product one float step low, 1 - 6e-8, already gives
        // an angle of about 3.5e-4, so a much tighter limit would fail on rounding alone.
        ASSERT_LT(same, 1e-3f);
        ASSERT_NEAR(vm_vec_angle_between(&v, &opposite), PI, 1e-3f);
    }
}
