// The three-point spline record the multiplayer object interpolation fills
// with three positions of an object's path, one record per interpolated
// object.
#pragma once

#include "math/vecmat.h"

constexpr int SPLINE_CURVE_MAX_POINTS = 3;

// Owns nothing; embedded in its user's records.
struct spline_curve {
    vec3d pts[SPLINE_CURVE_MAX_POINTS];
    int num_pts = 0;
};

// Fills the record with copies of the three points, in the order given, and
// sets the count to 3. A null point is a program error (an assertion).
void spline_curve_from_points(spline_curve* curve, const vec3d* p0, const vec3d* p1, const vec3d* p2);
