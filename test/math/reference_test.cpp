// The hand-tuned routines against their plain reference versions on random
// inputs.
#include "math/reference_local.h"

#include "math_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using math_test::matrix4_near;

namespace {

// Fills each element independently, so the result is a general matrix and not a rigid placement.
// That exercises terms which a bottom row of 0, 0, 0, 1 would hide.
matrix4 random_matrix4(std::mt19937& gen)
{
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    matrix4 m;
    for (float& x : m.a1d) {
        x = value(gen);
    }
    return m;
}

// Distance from p to the line through a and b, in the plane z = 0.
float distance_to_line_2d(const vec3d& p, const vec3d& a, const vec3d& b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // The cross product divided by the line's length. For a = (0, 0), b = (2, 0) and p = (1, 3) it
    // is |1 * 0 - 3 * 2| / 2 = 3.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

} // namespace

TEST(MathReference, Matrix4MultiplyAndTransformMatchTheDefinition)
{
    std::mt19937 gen(101);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    for (int i = 0; i < 2000; ++i) {
        matrix4 a = random_matrix4(gen);
        matrix4 b = random_matrix4(gen);
        matrix4 fast;
        matrix4 plain;
        vm_matrix4_multiply(&fast, &a, &b);
        vm_matrix4_multiply_reference(&plain, &a, &b);
        // An element sums four products of up to 100 each, so it can near 400, where neighbouring
        // floats are about 3e-5 apart; 1e-3 leaves room for sums taken in a different order.
        ASSERT_TRUE(matrix4_near(fast, plain, 1e-3f));

        // w is random too, so the transform cannot treat the input as a point with w = 1.
        vec4 v = {value(gen), value(gen), value(gen), value(gen)};
        vec4 fast_v;
        vec4 plain_v;
        vm_vec4_transform(&fast_v, &v, &a);
        vm_vec4_transform_reference(&plain_v, &v, &a);
        for (int k = 0; k < 4; ++k) {
            ASSERT_NEAR(fast_v.a1d[k], plain_v.a1d[k], 1e-3f);
        }
    }
}

TEST(MathReference, Matrix4InverseMatchesGaussJordan)
{
    std::mt19937 gen(102);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        matrix4 m = random_matrix4(gen);
        matrix4 plain;
        ASSERT_TRUE(vm_matrix4_inverse_reference(&plain, &m));
        // Compare only where the problem is well conditioned enough for single
        // precision: the inverse's entries stay moderate.
        float largest = 0.0f;
        for (float x : plain.a1d) {
            largest = std::max(largest, std::fabs(x));
        }
        if (largest > 10.0f) {
            continue;
        }
        matrix4 fast;
        ASSERT_TRUE(vm_matrix4_inverse(&fast, &m));
        // The tolerance grows with the inverse's largest entry: 1e-4 up to an entry of 1, and 8e-4
        // for an entry of 8.
        ASSERT_TRUE(matrix4_near(fast, plain, 1e-4f * std::max(1.0f, largest)));
        ++compared;
    }
    // Guards against the skip above emptying the test: more than 1500 of the 2000 matrices must
    // really have been compared.
    EXPECT_GT(compared, 1500);

    matrix4 singular = random_matrix4(gen);
    singular.fvec = singular.rvec;
    // Starts as the identity so that the zeros checked below must have been written by the failing
    // call.
    matrix4 plain = vmd_identity_matrix4;
    EXPECT_FALSE(vm_matrix4_inverse_reference(&plain, &vmd_zero_matrix4));
    EXPECT_TRUE(matrix4_near(plain, vmd_zero_matrix4, 0.0f));
}

TEST(MathReference, PointInPolygonMatchesSameSideTests)
{
    std::mt19937 gen(103);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> coord(-2.0f, 2.0f);
    int inside_count = 0;
    int outside_count = 0;
    for (int poly = 0; poly < 300; ++poly) {
        // A convex polygon: corners at increasing angles round a circle,
        // wound either way, turned to a random orientation.
        int n = 3 + static_cast<int>(unit(gen) * 6.0f);
        // With unit drawn from [0, 1), n lies between 3 and 8, which is the size of the arrays
        // here.
        float angles[8];
        for (int i = 0; i < n; ++i) {
            // Each corner stays in the first 80% of its own sector, so the angles strictly
            // increase and neighbours never coincide. With n = 4 a sector is 90 degrees and corner
            // 1 falls between 90 and 162.
            angles[i] = (static_cast<float>(i) + unit(gen) * 0.8f) * PI2 / static_cast<float>(n);
        }
        bool reversed = unit(gen) < 0.5f;
        vec3d flat[8];
        for (int i = 0; i < n; ++i) {
            // Reading the angles backwards reverses the winding without changing the shape.
            float a = angles[reversed ? n - 1 - i : i];
            flat[i] = {std::cos(a), std::sin(a), 0.0f};
        }
        euler_angles turn = {coord(gen), coord(gen), coord(gen)};
        matrix orient;
        vm_matrix_from_angles(&orient, &turn);
        vec3d corners[8];
        const vec3d* verts[8];
        uv_pair uvs[8];
        for (int i = 0; i < n; ++i) {
            vm_vec_rotate_transposed(&corners[i], &flat[i], &orient);
            verts[i] = &corners[i];
            uvs[i] = {unit(gen), unit(gen)};
        }
        // The flat polygon lies in z = 0, so after the turn its normal is the frame's forward row.
        // Flipping it half the time, independently of the winding, shows that the two routines
        // agree whichever way the normal points.
        vec3d normal = orient.fvec;
        if (unit(gen) < 0.5f) {
            vm_vec_scale(&normal, -1.0f);
        }

        for (int k = 0; k < 50; ++k) {
            // Coordinates reach 1.2 either way, a little beyond the unit circle holding the
            // corners, so points fall on both sides of the outline.
            vec3d flat_point = {coord(gen) * 0.6f, coord(gen) * 0.6f, 0.0f};
            // Skip points too close to an edge or a fan diagonal to decide in
            // single precision.
            bool ambiguous = false;
            for (int i = 0; i < n && !ambiguous; ++i) {
                const vec3d& a = flat[i];
                // The second test covers the diagonals from corner 0. For i = 0 its two ends
                // coincide and the distance is 0 / 0, a NaN that compares false, so only the edge
                // test counts there.
                ambiguous = distance_to_line_2d(flat_point, a, flat[(i + 1) % n]) < 1e-3f ||
                            distance_to_line_2d(flat_point, flat[0], a) < 1e-3f;
            }
            if (ambiguous) {
                continue;
            }
            vec3d point;
            // The same rotation as for the corners keeps the point in the polygon's plane.
            vm_vec_rotate_transposed(&point, &flat_point, &orient);
            // The corner values lie between 0 and 1, so -1 cannot result from interpolating inside
            // the polygon and shows up if only one routine writes its output.
            float fast_u = -1.0f;
            float fast_v = -1.0f;
            float plain_u = -1.0f;
            float plain_v = -1.0f;
            bool fast = fvi_point_in_polygon(&point, n, verts, &normal, &fast_u, &fast_v, uvs);
            bool plain = fvi_point_in_polygon_reference(&point, n, verts, &normal, &plain_u, &plain_v, uvs);
            ASSERT_EQ(fast, plain) << "polygon " << poly << " point " << k;
            if (fast) {
                ++inside_count;
                ASSERT_NEAR(fast_u, plain_u, 1e-3f);
                ASSERT_NEAR(fast_v, plain_v, 1e-3f);
            } else {
                ++outside_count;
            }
        }
    }
    // Agreement means little if nearly all points fall on one side, so both outcomes must be well
    // represented among the 15000 points drawn.
    EXPECT_GT(inside_count, 1000);
    EXPECT_GT(outside_count, 1000);
}
