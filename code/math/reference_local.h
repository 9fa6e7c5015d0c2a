// Plain reference versions of the module's hand-tuned routines. They define
// the expected results; the tests compare the tuned versions against them on
// random inputs. Not for use outside the math module and its tests.
#pragma once

#include "math/fvi.h"
#include "math/vecmat.h"

// Triple loop over the definition of the column-major product.
void vm_matrix4_multiply_reference(matrix4* dest, const matrix4* a, const matrix4* b);
// Gauss-Jordan elimination with partial pivoting in double precision; false
// (and the zero matrix) for a singular matrix.
bool vm_matrix4_inverse_reference(matrix4* dest, const matrix4* m);
// Loop over rows and columns of m * v.
void vm_vec4_transform_reference(vec4* dest, const vec4* v, const matrix4* m);
// Point in a convex polygon by same-side tests of every fan triangle in 3D,
// without projection; u and v by barycentric weights from triangle areas.
bool fvi_point_in_polygon_reference(const vec3d* point, int n, const vec3d* const* verts, const vec3d* normal,
    float* u_out, float* v_out, const uv_pair* uvs);
