/*
 * Checks the 4x4 matrix routines against values worked out by hand and against the 3x3 rotation
 * routines that must agree with them. Placements, views and an orthographic projection are built
 * and then applied to vectors, while inverse and multiply are checked against each other on random
 * placements. A tolerance of zero marks results that must come out exactly; small tolerances leave
 * room for float rounding.
 */
#include "math/vecmat.h"

#include "math_test_util.h"

#include <gtest/gtest.h>

#include <random>

using math_test::matrix4_near;
using math_test::matrix_near;
using math_test::vec_near;

namespace {

// Builds a rotation plus a translation, which is invertible whatever the draws are, so the caller
// can assert that the inverse succeeds. The generator is passed by reference and moves on, giving
// a new placement on each call.
matrix4 random_placement(std::mt19937& gen)
{
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
    // Braced initialisers are evaluated left to right, so a given seed assigns its draws to the
    // same angles each time. Halving keeps the first angle within 1.5 radians either way, just
    // short of a quarter turn.
    euler_angles a = {angle(gen) * 0.5f, angle(gen), angle(gen)};
    matrix m;
    vm_matrix_from_angles(&m, &a);
    vec3d p = {coord(gen), coord(gen), coord(gen)};
    matrix4 out;
    vm_matrix4_from_matrix_and_position(&out, &m, &p);
    return out;
}

} // namespace

TEST(Matrix4, PlacementLayoutAndItsParts)
{
    const vec3d p = {1.0f, 2.0f, 3.0f};
    matrix4 m;
    vm_matrix4_from_matrix_and_position(&m, &vmd_identity_matrix, &p);
    // The translation sits in elements 12 to 14 with a 1 after it, and pos names the same storage.
    EXPECT_EQ(m.a1d[12], 1.0f);
    EXPECT_EQ(m.a1d[13], 2.0f);
    EXPECT_EQ(m.a1d[14], 3.0f);
    EXPECT_EQ(m.a1d[15], 1.0f);
    EXPECT_EQ(m.pos.x, 1.0f);

    const euler_angles a = {0.2f, -0.4f, 1.3f};
    matrix orient;
    vm_matrix_from_angles(&orient, &a);
    vm_matrix4_from_matrix_and_position(&m, &orient, &p);
    // Applied to a local point it gives the world point.
    const vec4 local = {0.5f, -2.0f, 4.0f, 1.0f};
    vec4 world;
    vm_vec4_transform(&world, &local, &m);
    const vec3d local3 = {local.x, local.y, local.z};
    vec3d expected;
    // The transposed rotation takes local coordinates to world ones; adding p then repeats by hand
    // what the 4x4 transform does for a vector with w = 1.
    vm_vec_rotate_transposed(&expected, &local3, &orient);
    vm_vec_add_in_place(&expected, &p);
    EXPECT_TRUE(vec_near({world.x, world.y, world.z}, expected, 1e-5f));
    EXPECT_EQ(world.w, 1.0f);

    // A direction ignores the translation.
    vec3d dir;
    vm_vec_transform_direction(&dir, &local3, &m);
    // Taking p off again leaves only the rotated vector, which is what a direction should become.
    vm_vec_sub_in_place(&expected, &p);
    EXPECT_TRUE(vec_near(dir, expected, 1e-5f));

    vec3d pos;
    matrix back;
    vm_matrix4_get_position(&pos, &m);
    vm_matrix4_get_orientation(&back, &m);
    EXPECT_TRUE(vec_near(pos, p, 0.0f));
    EXPECT_TRUE(matrix_near(back, orient, 0.0f));
}

TEST(Matrix4, ViewMapsWorldIntoEyeFrame)
{
    const vec3d eye = {0.0f, 0.0f, -10.0f};
    matrix4 view;
    vm_matrix4_view(&view, &vmd_identity_matrix, &eye);
    const vec4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    vec4 out;
    vm_vec4_transform(&out, &origin, &view);
    // The eye stands at z = -10 and looks along +z, so the world origin lies 0 - (-10) = 10 units
    // ahead of it.
    EXPECT_TRUE(vec_near({out.x, out.y, out.z}, {0.0f, 0.0f, 10.0f}, 0.0f));

    // Same as the 3x3 rotation of the offset from the eye.
    const euler_angles a = {0.3f, 0.1f, -2.0f};
    matrix orient;
    vm_matrix_from_angles(&orient, &a);
    const vec3d eye2 = {5.0f, -3.0f, 8.0f};
    vm_matrix4_view(&view, &orient, &eye2);
    const vec4 q = {1.0f, 2.0f, 3.0f, 1.0f};
    vm_vec4_transform(&out, &q, &view);
    const vec3d q3 = {q.x, q.y, q.z};
    vec3d offset;
    // The offset is (1 - 5, 2 + 3, 3 - 8) = (-4, 5, -5), still in world axes until the rotation
    // below expresses it in the eye's frame.
    vm_vec_sub(&offset, &q3, &eye2);
    vec3d expected;
    vm_vec_rotate_by(&expected, &offset, &orient);
    EXPECT_TRUE(vec_near({out.x, out.y, out.z}, expected, 1e-5f));
}

TEST(Matrix4, OrthoOfTheUnitCube)
{
    const vec3d max = {1.0f, 1.0f, 1.0f};
    const vec3d min = {-1.0f, -1.0f, -1.0f};
    matrix4 m;
    vm_matrix4_ortho(&m, &max, &min);
    matrix4 expected = vmd_identity_matrix4;
    // The cube already spans -1 to 1, so x and y keep a scale of 1 and only the sign of z flips.
    expected.a1d[10] = -1.0f;
    EXPECT_TRUE(matrix4_near(m, expected, 0.0f));

    const vec3d max2 = {800.0f, 600.0f, 1.0f};
    const vec3d min2 = {0.0f, 0.0f, -1.0f};
    vm_matrix4_ortho(&m, &max2, &min2);
    // The x range 0 to 800 maps to -1 to 1, so 800 becomes 2 * 800 / 800 - 1 = 1, and 600 does the
    // same in y.
    const vec4 corner = {800.0f, 600.0f, 0.0f, 1.0f};
    vec4 out;
    vm_vec4_transform(&out, &corner, &m);
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
}

TEST(Matrix4, InverseAndMultiply)
{
    matrix4 inv;
    ASSERT_TRUE(vm_matrix4_inverse(&inv, &vmd_identity_matrix4));
    EXPECT_TRUE(matrix4_near(inv, vmd_identity_matrix4, 0.0f));

    matrix4 singular = vmd_identity_matrix4;
    singular.uvec = {0.0f, 0.0f, 0.0f, 0.0f};
    // Refilled with the identity so that the zeros expected below can only come from the failing
    // call, which has to clear its output.
    inv = vmd_identity_matrix4;
    EXPECT_FALSE(vm_matrix4_inverse(&inv, &singular));
    EXPECT_TRUE(matrix4_near(inv, vmd_zero_matrix4, 0.0f));

    std::mt19937 gen(5);
    for (int i = 0; i < 50; ++i) {
        matrix4 m = random_placement(gen);
        ASSERT_TRUE(vm_matrix4_inverse(&inv, &m));
        matrix4 product;
        vm_matrix4_multiply(&product, &m, &inv);
        // Translations reach 100, which magnifies rounding in the product, hence a wider tolerance
        // than for the identity products below.
        EXPECT_TRUE(matrix4_near(product, vmd_identity_matrix4, 1e-4f));

        matrix4 left;
        matrix4 right;
        vm_matrix4_multiply(&left, &vmd_identity_matrix4, &m);
        vm_matrix4_multiply(&right, &m, &vmd_identity_matrix4);
        EXPECT_TRUE(matrix4_near(left, m, 0.0f));
        EXPECT_TRUE(matrix4_near(right, m, 0.0f));
    }

    // a * b applies b first.
    const vec3d move = {1.0f, 0.0f, 0.0f};
    const euler_angles quarter = {0.0f, 0.0f, PI_2};
    matrix turn;
    vm_matrix_from_angles(&turn, &quarter);
    matrix4 translate;
    matrix4 rotate;
    vm_matrix4_from_matrix_and_position(&translate, &vmd_identity_matrix, &move);
    vm_matrix4_from_matrix_and_position(&rotate, &turn, &vmd_zero_vector);
    matrix4 both;
    vm_matrix4_multiply(&both, &translate, &rotate);
    const vec4 x = {1.0f, 0.0f, 0.0f, 1.0f};
    vec4 out;
    vm_vec4_transform(&out, &x, &both);
    // The turn takes x to (0, 0, -1) and the move then adds 1 in x. The opposite order would move
    // to (2, 0, 0) first and end at (0, 0, -2).
    EXPECT_TRUE(vec_near({out.x, out.y, out.z}, {1.0f, 0.0f, -1.0f}, 1e-6f));
}

TEST(Matrix4, SmallVectorHelpers)
{
    vec4 v = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(vm_vec4_dot(&v, 1.0f, 1.0f, 1.0f, 1.0f), 10.0f);
    // The scale covers w as well, taking it from 4 to 8.
    vm_vec4_scale(&v, 2.0f);
    EXPECT_EQ(v.w, 8.0f);
    EXPECT_EQ(v.x, 2.0f);
}
