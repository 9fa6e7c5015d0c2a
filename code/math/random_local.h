// The cone helper shared by the counted and the hashed random routines.
// Not for use outside the math module.
#pragma once

#include "math/vecmat.h"

// dest = frame.rvec * (r cos phi) + frame.uvec * (r sin phi) + frame.fvec * z:
// a point of the cone around frame's forward row.
void random_cone_direction(vec3d* dest, const matrix* frame, float z, float r, float phi);
