/*
 * Checks that filling a spline curve from three points overwrites its old contents in order, and
 * that a null point raises an assertion where assertions are compiled in.
 */
#include "math/spline.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares exactly, because the coordinates are expected to be copied and not calculated.
void expect_point(const vec3d& actual, const vec3d& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

} // namespace

TEST(SplineCurve, FillingReplacesEveryPointInOrderAndSetsTheCount)
{
    spline_curve curve;
    // Old points and a wrong count are planted first, so anything the fill leaves untouched shows
    // up.
    for (vec3d& p : curve.pts) {
        p = vec3d{{{-9.0f, -9.0f, -9.0f}}};
    }
    curve.num_pts = 7;

    const vec3d a = vec3d{{{1.0f, 2.0f, 3.0f}}};
    const vec3d b = vec3d{{{-4.5f, 0.0f, 6.25f}}};
    const vec3d c = vec3d{{{7.0f, -8.0f, 1e6f}}};
    spline_curve_from_points(&curve, &a, &b, &c);
    EXPECT_EQ(curve.num_pts, 3);
    expect_point(curve.pts[0], a);
    expect_point(curve.pts[1], b);
    expect_point(curve.pts[2], c);

    // One vector given three times.
    spline_curve_from_points(&curve, &b, &b, &b);
    EXPECT_EQ(curve.num_pts, 3);
    for (const vec3d& p : curve.pts) {
        expect_point(p, b);
    }
}

TEST(SplineCurve, ANullPointIsAnAssertion)
{
#if !KEST_EXTRA_CHECKS
    // The skip returns from the test, so the null calls below do not run in such a build.
    GTEST_SKIP() << "assertions are compiled out";
#endif
    kest::testing::ScopedExceptionMode exceptions;
    const vec3d a = vec3d{{{1.0f, 2.0f, 3.0f}}};
    // Each pass makes one of the three pointers null, so each position is checked separately.
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        spline_curve curve;
        try {
            spline_curve_from_points(&curve, missing == 0 ? nullptr : &a, missing == 1 ? nullptr : &a,
                missing == 2 ? nullptr : &a);
            FAIL() << "no assertion";
        } catch (const os::dialogs::AssertException& e) {
            // Matching the expression text ties the exception to the null check on the points and
            // not to some other assertion.
            EXPECT_NE(std::string(e.what()).find("_pts[idx] != NULL"), std::string::npos) << e.what();
        }
    }
}
