#include "math/fvi.h"

#include "math_test_util.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using math_test::vec_near;

namespace {

// The unit square in the x-y plane, corners counter-clockwise seen from +z.
struct UnitSquare {
    vec3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const vec3d* verts[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    uv_pair uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
};

// A large square so that only the near edge can be reached.
struct BigSquare {
    vec3d corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const vec3d* verts[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
};

} // namespace

TEST(FviPointInPolygon, InsideOutsideForEitherNormalSide)
{
    UnitSquare sq;
    struct Case {
        vec3d point;
        bool inside;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, true},
        {{0.2f, 0.7f, 0}, true},
        {{0.7f, 0.2f, 0}, true},
        {{0.3f, 0.3f, 0}, true},  // on the diagonal shared by both fan triangles
        {{0.0f, 0.5f, 0}, true},  // on an outer edge
        {{1.0f, 1.0f, 0}, true},  // a corner
        {{1.1f, 0.5f, 0}, false},
        {{0.5f, -0.1f, 0}, false},
        {{-0.01f, -0.01f, 0}, false},
        {{2.0f, 2.0f, 0}, false},
    };
    const vec3d up = {0, 0, 1};
    const vec3d down = {0, 0, -1};
    for (const Case& c : cases) {
        EXPECT_EQ(fvi_point_in_polygon(&c.point, 4, sq.verts, &up, nullptr, nullptr, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
        EXPECT_EQ(fvi_point_in_polygon(&c.point, 4, sq.verts, &down, nullptr, nullptr, nullptr), c.inside)
            << c.point.x << ", " << c.point.y << " with the normal reversed";
    }
}

TEST(FviPointInPolygon, EveryDominantAxisAndTextureCoordinates)
{
    UnitSquare sq;
    // Rotate the square into the y-z plane and the x-z plane.
    for (int axis = 0; axis < 3; ++axis) {
        vec3d corners[4];
        const vec3d* verts[4];
        for (int i = 0; i < 4; ++i) {
            const vec3d& c = sq.corners[i];
            corners[i] = axis == 0 ? vec3d{0, c.x, c.y} : axis == 1 ? vec3d{c.y, 0, c.x} : c;
            verts[i] = &corners[i];
        }
        vec3d normal = vmd_zero_vector;
        normal.a1d[axis] = 1.0f;
        vec3d inside = axis == 0 ? vec3d{0, 0.25f, 0.75f} : axis == 1 ? vec3d{0.75f, 0, 0.25f} : vec3d{0.25f, 0.75f, 0};
        vec3d outside = inside;
        outside.a1d[(axis + 1) % 3] += 1.0f;
        float u = -1.0f;
        float v = -1.0f;
        EXPECT_TRUE(fvi_point_in_polygon(&inside, 4, verts, &normal, &u, &v, sq.uvs)) << "axis " << axis;
        EXPECT_NEAR(u, 0.25f, 1e-6f);
        EXPECT_NEAR(v, 0.75f, 1e-6f);
        u = -1.0f;
        EXPECT_FALSE(fvi_point_in_polygon(&outside, 4, verts, &normal, &u, &v, sq.uvs)) << "axis " << axis;
        EXPECT_EQ(u, -1.0f);
    }
}

TEST(FviMovingSphere, PlaneEntryCrossingAndParallelMotion)
{
    const vec3d normal = {0, 0, 1};
    const vec3d origin = {0, 0, 0};
    vec3d hit = {7, 7, 7};
    float hit_time = 42.0f;
    float cross_time = 42.0f;

    const vec3d start = {2, 3, 10};
    const vec3d down = {0, 0, -20};
    fvi_set_moving_sphere(&start, &down);
    EXPECT_TRUE(fvi_moving_sphere_plane(&hit, 1.0f, &normal, &origin, &hit_time, &cross_time));
    EXPECT_FLOAT_EQ(hit_time, 0.45f);
    EXPECT_FLOAT_EQ(cross_time, 0.1f);
    EXPECT_TRUE(vec_near(hit, {2, 3, 0}, 1e-6f));

    // Moving parallel: nothing written.
    const vec3d sideways = {5, 0, 0};
    fvi_set_moving_sphere(&start, &sideways);
    hit_time = 42.0f;
    EXPECT_FALSE(fvi_moving_sphere_plane(&hit, 1.0f, &normal, &origin, &hit_time, &cross_time));
    EXPECT_EQ(hit_time, 42.0f);

    // Overlapping at the start and moving away: a touch, but no hit point.
    const vec3d touching = {0, 0, 0.5f};
    const vec3d away = {0, 0, 10};
    fvi_set_moving_sphere(&touching, &away);
    hit = {7, 7, 7};
    EXPECT_TRUE(fvi_moving_sphere_plane(&hit, 1.0f, &normal, &origin, &hit_time, &cross_time));
    EXPECT_LT(hit_time, 0.0f);
    EXPECT_TRUE(vec_near(hit, {7, 7, 7}, 0.0f));

    // Stopping short of the plane.
    const vec3d short_move = {0, 0, -5};
    fvi_set_moving_sphere(&start, &short_move);
    EXPECT_FALSE(fvi_moving_sphere_plane(&hit, 1.0f, &normal, &origin, &hit_time, &cross_time));
}

TEST(FviMovingSphere, EdgesAndCorners)
{
    UnitSquare sq;
    vec3d hit;
    float hit_time = 42.0f;

    // Sliding in the plane toward the edge x = 0.
    const vec3d start = {-2.0f, 0.5f, 0.0f};
    const vec3d move = {4.0f, 0.0f, 0.0f};
    fvi_set_moving_sphere(&start, &move);
    ASSERT_TRUE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_NEAR(hit_time, 0.375f, 1e-4f);
    EXPECT_TRUE(vec_near(hit, {0.0f, 0.5f, 0.0f}, 1e-3f));

    // Coming down onto an edge from above.
    const vec3d above = {0.5f, -0.2f, 3.0f};
    const vec3d fall = {0.0f, 0.0f, -4.0f};
    fvi_set_moving_sphere(&above, &fall);
    ASSERT_TRUE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_TRUE(vec_near(hit, {0.5f, 0.0f, 0.0f}, 1e-3f));
    // Touches when the centre is 0.5 from (0.5, 0, 0): z = sqrt(0.25 - 0.04).
    EXPECT_NEAR(hit_time, (3.0f - std::sqrt(0.21f)) / 4.0f, 1e-3f);

    // Diagonally toward a corner: the corner sphere is touched first.
    const vec3d diag_start = {-2.0f, -2.0f, 0.0f};
    const vec3d diag = {4.0f, 4.0f, 0.0f};
    fvi_set_moving_sphere(&diag_start, &diag);
    ASSERT_TRUE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_TRUE(vec_near(hit, {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_NEAR(hit_time, (2.0f - 0.5f / std::sqrt(2.0f)) / 4.0f, 1e-4f);

    // Passing well clear.
    const vec3d clear_start = {-2.0f, 5.0f, 0.0f};
    fvi_set_moving_sphere(&clear_start, &move);
    hit_time = 42.0f;
    EXPECT_FALSE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_EQ(hit_time, 42.0f);
}

TEST(FviMovingSphere, SlightStartOverlapCountsAsATouchAtTheStart)
{
    BigSquare sq;
    const vec3d move = {1.0f, 0.0f, 0.0f};
    vec3d hit;
    float hit_time = 42.0f;

    // The cylinder round the edge x = 0 was entered at t = -0.03.
    const vec3d start_03 = {-0.47f, 5.0f, 0.0f};
    fvi_set_moving_sphere(&start_03, &move);
    ASSERT_TRUE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_EQ(hit_time, 1e-6f);
    EXPECT_TRUE(vec_near(hit, {0.0f, 5.0f, 0.0f}, 1e-3f));

    // At t = -0.06 it is no edge touch, and no corner is in reach.
    const vec3d start_06 = {-0.44f, 5.0f, 0.0f};
    fvi_set_moving_sphere(&start_06, &move);
    hit_time = 42.0f;
    EXPECT_FALSE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_EQ(hit_time, 42.0f);

    // Near a corner the corner sphere is still tried: touched at t = 0.04.
    const vec3d near_corner = {-0.44f, 0.3f, 0.0f};
    fvi_set_moving_sphere(&near_corner, &move);
    ASSERT_TRUE(fvi_moving_sphere_edges(&hit, 0.5f, 4, sq.verts, &hit_time));
    EXPECT_NEAR(hit_time, 0.04f, 1e-4f);
    EXPECT_TRUE(vec_near(hit, {0.0f, 0.0f, 0.0f}, 0.0f));
}

TEST(FviClosestPoints, OnLineAndSegment)
{
    const vec3d p0 = {0, 0, 0};
    const vec3d p1 = {4, 0, 0};
    struct Case {
        vec3d q;
        int where;
        vec3d foot;
        float dist;
    };
    const Case cases[] = {
        {{2, 3, 0}, 0, {2, 0, 0}, 3.0f},
        {{6, 0, 4}, 1, {6, 0, 0}, 4.0f},  // beyond p1, not clamped
        {{-1, 1, 0}, -1, {-1, 0, 0}, 1.0f},
        {{4, 2, 0}, 0, {4, 0, 0}, 2.0f},
    };
    for (const Case& c : cases) {
        vec3d out;
        float dist = -1.0f;
        EXPECT_EQ(vm_closest_point_on_segment(&c.q, &p0, &p1, &out, &dist), c.where);
        EXPECT_TRUE(vec_near(out, c.foot, 1e-6f));
        EXPECT_FLOAT_EQ(dist, c.dist);

        float dist_sq = -1.0f;
        vm_closest_point_on_line(&p0, &c.q, &p1, &out, &dist_sq);
        EXPECT_TRUE(vec_near(out, c.foot, 1e-6f));
        EXPECT_FLOAT_EQ(dist_sq, c.dist * c.dist);

        vm_project_point_on_line(&p0, &out, &p1, &c.q);
        EXPECT_TRUE(vec_near(out, c.foot, 1e-6f));
    }

    // Coincident ends.
    const vec3d q = {1, 2, 3};
    vec3d out = {9, 9, 9};
    float dist_sq = -1.0f;
    EXPECT_EQ(vm_closest_point_on_segment(&q, &p1, &p1, &out, nullptr), -1);
    EXPECT_TRUE(vec_near(out, vmd_zero_vector, 0.0f));
    vm_closest_point_on_line(&p1, &q, &p1, &out, &dist_sq);
    EXPECT_EQ(dist_sq, -1.0f);
    // Too short a line to project on.
    const vec3d almost = {4.005f, 0, 0};
    vm_project_point_on_line(&p1, &out, &almost, &q);
    EXPECT_TRUE(vec_near(out, q, 0.0f));
}

TEST(FviClosestPoints, BetweenLines)
{
    const vec3d p0 = {0, 0, 0};
    const vec3d d0 = {1, 0, 0};
    const vec3d p1 = {2, 0, 3};
    const vec3d d1 = {0, 1, 0};
    vec3d out;
    vm_closest_point_between_lines(&p0, &out, &d0, &p1, &d1);
    EXPECT_TRUE(vec_near(out, {2, 0, 0}, 1e-6f));
}

TEST(FviLineIntersection, SignedParameterAndFailureCodes)
{
    const vec3d p0 = {0, 0, 0};
    const vec3d d0 = {2, 0, 0};
    const vec3d d1 = {0, 1, 0};
    struct Case {
        vec3d p1;
        float t;
    };
    // Line 1 runs along y through p1; it meets line 0 at x = p1.x, t = x / 2.
    const Case cases[] = {
        {{3, 5, 0}, 1.5f},
        {{-3, 5, 0}, -1.5f},  // behind p0: the parameter keeps its sign
        {{-0.5f, -2, 0}, -0.25f},
        {{0, 7, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        float t = 99.0f;
        EXPECT_EQ(vm_line_intersection_param(&t, &p0, &c.p1, &d0, &d1), 0);
        EXPECT_FLOAT_EQ(t, c.t) << c.p1.x;
    }

    float t = 99.0f;
    const vec3d parallel = {-4, 0, 0};
    const vec3d elsewhere = {0, 1, 0};
    EXPECT_EQ(vm_line_intersection_param(&t, &p0, &elsewhere, &d0, &parallel), -1);
    const vec3d skew_point = {3, 0, 1};
    EXPECT_EQ(vm_line_intersection_param(&t, &p0, &skew_point, &d0, &d1), -2);
    EXPECT_EQ(t, 99.0f);
}
