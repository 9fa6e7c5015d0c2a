/*
 * Gathers the three point arguments into a local array, so that one loop can both check and copy
 * each in order.
 */
#include "math/spline.h"

#include "globalincs/pstypes.h"

#include <cstddef>

void spline_curve_from_points(spline_curve* curve, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
    const vec3d* const _pts[SPLINE_CURVE_MAX_POINTS] = {p0, p1, p2};

    curve->num_pts = SPLINE_CURVE_MAX_POINTS;
    for (int idx = 0; idx < SPLINE_CURVE_MAX_POINTS; ++idx) {
        Assert(_pts[idx] != NULL);
        curve->pts[idx] = *_pts[idx];
    }
}
