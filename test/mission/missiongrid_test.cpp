#include "mission/missiongrid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

vec3d v(float x, float y, float z)
{
    vec3d r;
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
}

matrix looking(const vec3d& fvec)
{
    matrix m = {};
    m.fvec = fvec;
    vm_vec_normalize(&m.fvec);
    return m;
}

void expect_vec(const vec3d& got, float x, float y, float z)
{
    EXPECT_NEAR(got.x, x, 1e-3f);
    EXPECT_NEAR(got.y, y, 1e-3f);
    EXPECT_NEAR(got.z, z, 1e-3f);
}

} // namespace

TEST(Grid, DefaultGridSpansFiveHundredSquaresWithFiftyOneCoarseLines)
{
    grid* g = grid_build_default();
    ASSERT_EQ(g, &Main_grid);
    expect_vec(g->orient.uvec, 0, 1, 0);
    EXPECT_EQ(g->planeD, 0.0f);
    // Fine lattice: 100 squares of 5 centred on the origin.
    expect_vec(g->gpoints1[0], -250, 0, -250);
    expect_vec(g->gpoints2[0], -250, 0, 250);
    expect_vec(g->gpoints1[100], 250, 0, -250);
    expect_vec(g->gpoints4[100], 250, 0, 250);
    // Coarse lattice: lines 50 apart over 2,500 each way, 51 of them (0 .. 50).
    expect_vec(g->gpoints5[0], -1250, 0, -1250);
    expect_vec(g->gpoints5[50], 1250, 0, -1250);
    expect_vec(g->gpoints6[50], 1250, 0, 1250);
    expect_vec(g->gpoints7[50], -1250, 0, 1250);
    expect_vec(g->gpoints8[50], 1250, 0, 1250);
}

TEST(Grid, SizesFromNothingToTheLimitAndAllocationForTheCaller)
{
    vec3d f = v(0, 0, 3), r = v(2, 0, 0), c = v(1, 2, 3);
    std::unique_ptr<grid> g(grid_build(nullptr, &f, &r, &c, 0, 0, 1.0f));
    ASSERT_NE(g, nullptr);
    // A plane through c: up . c + planeD = 0.
    EXPECT_FLOAT_EQ(g->planeD, -2.0f);
    expect_vec(g->gpoints1[0], 1, 2, 3);
    expect_vec(g->gpoints2[0], 1, 2, 3);
    expect_vec(g->gpoints5[0], 1, 2, 3);
    expect_vec(g->gpoints8[0], 1, 2, 3);

    grid_build(g.get(), &f, &r, &c, 200, 200, 1.0f);
    expect_vec(g->gpoints1[200], 101, 2, -97);
    expect_vec(g->gpoints3[200], -99, 2, 103);
    expect_vec(g->gpoints5[100], 501, 2, -497);
}

TEST(Grid, HeightSetsThePowerOfTenScale)
{
    struct Case {
        float height;
        float square;
    } cases[] = {{24.9f, 1}, {25, 10}, {250, 100}, {-24.9f, 1}, {3e12f, 1e8f}};
    for (const auto& tc : cases) {
        grid* g = grid_build_default();
        vec3d eye = v(0, tc.height, 0);
        matrix m = looking(v(0, tc.height > 0 ? -1.0f : 1.0f, 0));
        grid_follow_viewer(g, &eye, &m, 1);
        EXPECT_EQ(g->square_size, tc.square) << tc.height;
    }
}

TEST(Grid, CentreSnapsToTenSquaresAndStaysNearTheFoot)
{
    struct Case {
        vec3d eye;
        vec3d look;
        vec3d center;
    } cases[] = {
        // Straight down: the foot point, snapped to multiples of 10 (halves away from zero).
        {v(-15, 10, 14.9f), v(0, -1, 0), v(-20, 0, 10)},
        {v(15, 10, -14.9f), v(0, -1, 0), v(20, 0, -10)},
        // A ray meeting the plane 1,000 away at scale 1: 50 from the foot towards it.
        {v(0, 10, 0), v(1000, -10, 0), v(50, 0, 0)},
    };
    for (const auto& tc : cases) {
        grid* g = grid_build_default();
        matrix m = looking(tc.look);
        grid_follow_viewer(g, &tc.eye, &m, 1);
        expect_vec(g->center, tc.center.x, tc.center.y, tc.center.z);
        EXPECT_EQ(g->square_size, 1.0f);
    }

    // Parallel to the plane, and looking away from it (the ray meets the plane
    // behind the eye): 100 ahead, projected; at 30 up the scale is 10 and
    // the centre snaps to hundreds.
    Case away[] = {
        {v(0, 30, 0), v(0, 0, 1), v(0, 0, 100)},
        {v(0, 30, 0), v(0, 1, 3), v(0, 0, 100)},
        {v(0, 30, 0), v(0, 1, -3), v(0, 0, -100)},
    };
    for (const auto& tc : away) {
        grid* g = grid_build_default();
        matrix m = looking(tc.look);
        grid_follow_viewer(g, &tc.eye, &m, 1);
        expect_vec(g->center, tc.center.x, tc.center.y, tc.center.z);
        EXPECT_EQ(g->square_size, 10.0f);
    }
}

TEST(Grid, FollowingRebuildsOnlyOnAChangeOrWhenForced)
{
    grid* g = grid_build_default();
    vec3d eye = v(3, 10, 3);
    matrix m = looking(v(0, -1, 0));
    grid_follow_viewer(g, &eye, &m, 1);
    expect_vec(g->gpoints1[0], -50, 0, -50);

    // A rebuild would restore the marked point; without force nothing changed.
    g->gpoints1[0] = v(7, 7, 7);
    grid_follow_viewer(g, &eye, &m, 0);
    expect_vec(g->gpoints1[0], 7, 7, 7);
    grid_follow_viewer(g, &eye, &m, 1);
    expect_vec(g->gpoints1[0], -50, 0, -50);
}

// An eye far out, at the ends of the float range, infinite or no number,
// looking down, along the plane or all but along it: the grid's centre,
// plane and lines stay numbers, and an eye at no finite place leaves the
// grid where it was.
TEST(Grid, FollowingAFarOrUndefinedEyeKeepsTheGridANumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const vec3d eyes[] = {
        v(1e20f, 1e20f, 1e20f),        v(0, 1e38f, 0), v(FLT_MAX, 10, 0), v(-FLT_MAX, -3e38f, FLT_MAX),
        v(FLT_MAX, FLT_MAX, -FLT_MAX), v(inf, 10, 0),  v(0, nan, 0)};
    const vec3d views[] = {v(0, -1, 0), v(1, -1e-30f, 0), v(-1, 1e-30f, 0), v(1, 0, 0), v(0.3f, 0.9f, -0.2f)};
    for (const vec3d& eye : eyes) {
        for (const vec3d& view : views) {
            SCOPED_TRACE(testing::Message() << "eye " << eye.x << ", " << eye.y << ", " << eye.z << " looking "
                                            << view.x << ", " << view.y << ", " << view.z);
            grid* g = grid_build_default();
            const vec3d near_eye = v(3, 10, 3);
            matrix down = looking(v(0, -1, 0));
            grid_follow_viewer(g, &near_eye, &down, 1);
            const vec3d centre = g->center;
            matrix m = looking(view);
            grid_follow_viewer(g, &eye, &m, 1);
            EXPECT_TRUE(vm_vec_is_finite(&g->center));
            EXPECT_TRUE(std::isfinite(g->planeD));
            EXPECT_TRUE(vm_vec_is_finite(&g->gpoints1[0]));
            EXPECT_TRUE(vm_vec_is_finite(&g->gpoints8[50]));
            if (!vm_vec_is_finite(&eye)) {
                EXPECT_EQ(std::memcmp(&centre, &g->center, sizeof(centre)), 0);
            }
        }
    }
    grid_build_default();
}
