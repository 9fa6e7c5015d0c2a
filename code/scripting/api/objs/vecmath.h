// The scripts' value types of space: "vector", three floats held by value (a
// position, direction or velocity), and "orientation", a rotation held both as
// a matrix and as pitch, bank and heading, whichever was set last being the
// one that counts until the other is read.
#pragma once

#include "scripting/ade.h"

#include "math/vecmat.h"

// Which representation of an orientation handle is behind.
enum orientation_state : int {
    ORIENT_CURRENT = 0,      // matrix and angles agree
    ORIENT_MATRIX_STALE = 1, // the angles were set last
    ORIENT_ANGLES_STALE = 2, // the matrix was set last
};

// The payload of "orientation". A value: entries that return one make a new
// handle; reading a stale representation rebuilds it in place.
struct orientation_handle {
    int state = ORIENT_ANGLES_STALE;
    ::matrix matrix = vmd_identity_matrix;
    ::euler_angles angles = {0.0f, 0.0f, 0.0f};

    // The identity.
    orientation_handle() = default;
    explicit orientation_handle(const ::matrix& m) : state(ORIENT_ANGLES_STALE), matrix(m) {}
    explicit orientation_handle(const ::euler_angles& a) : state(ORIENT_MATRIX_STALE), angles(a) {}
    // From a forward vector and an optional up and right vector, each
    // normalised first (a null one becomes (1, 0, 0) and is logged).
    orientation_handle(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);

    // The matrix, rebuilt from the angles first when they were set last.
    const ::matrix* GetMatrix();
    // The angles, extracted from the matrix first when it was set last.
    const ::euler_angles* GetAngles();
};

const ade_obj<vec3d>& l_Vector();
const ade_obj<orientation_handle>& l_Matrix();
