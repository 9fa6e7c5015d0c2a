/*
 * Computes matrix products, inverses, vector transforms and the point-in-polygon test by direct
 * textbook methods, with the same parameters as the routines in matrix4.cpp and fvi.cpp. The
 * functions are independent and keep no state. The inverse and the polygon test work in double and
 * round to float only when storing results.
 */
#include "math/reference_local.h"

#include <cmath>
#include <utility>

// Element (row, col) is row of a times column col of b. The sums go to a local matrix, so dest may
// be a or b.
void vm_matrix4_multiply_reference(matrix4* dest, const matrix4* a, const matrix4* b)
{
    matrix4 result = vmd_zero_matrix4;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a->a2d[k][row] * b->a2d[col][k];
            }
            result.a2d[col][row] = sum;
        }
    }
    *dest = result;
}

// Gauss-Jordan elimination: row operations that turn the left half into the identity turn the
// right half into the inverse. m is fully read before dest is written, so both may be the same
// matrix.
bool vm_matrix4_inverse_reference(matrix4* dest, const matrix4* m)
{
    // Augmented [A | I] with A[row][col].
    double work[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            work[row][col] = m->a2d[col][row];
            work[row][col + 4] = row == col ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            // Taking the largest remaining entry avoids dividing by zero or by a needlessly small
            // pivot. A first column of (0, 2, 0, 0) brings row 1 to the top. If even the largest
            // is zero, the matrix is singular.
            if (std::fabs(work[row][col]) > std::fabs(work[pivot][col])) {
                pivot = row;
            }
        }
        if (work[pivot][col] == 0.0) {
            *dest = vmd_zero_matrix4;
            return false;
        }
        if (pivot != col) {
            for (int k = 0; k < 8; ++k) {
                std::swap(work[pivot][k], work[col][k]);
            }
        }
        // Saved first, because the loop overwrites the pivot itself when k reaches col.
        double inv = 1.0 / work[col][col];
        for (int k = 0; k < 8; ++k) {
            work[col][k] *= inv;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) {
                continue;
            }
            // Also saved first: the subtraction clears work[row][col] when k reaches col, and
            // later columns still need the factor.
            double f = work[row][col];
            for (int k = 0; k < 8; ++k) {
                work[row][k] -= f * work[col][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            dest->a2d[col][row] = static_cast<float>(work[row][col + 4]);
        }
    }
    return true;
}

void vm_vec4_transform_reference(vec4* dest, const vec4* v, const matrix4* m)
{
    vec4 result;
    for (int row = 0; row < 4; ++row) {
        float sum = 0.0f;
        for (int col = 0; col < 4; ++col) {
            sum += m->a2d[col][row] * v->a1d[col];
        }
        result.a1d[row] = sum;
    }
    *dest = result;
}

namespace {

// Twice the signed area of triangle (a, b, c) as seen along normal.
double reference_signed_area(const vec3d* a, const vec3d* b, const vec3d* c, const vec3d* normal)
{
    double e0[3] = {double(b->x) - a->x, double(b->y) - a->y, double(b->z) - a->z};
    double e1[3] = {double(c->x) - a->x, double(c->y) - a->y, double(c->z) - a->z};
    double cross[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    return cross[0] * normal->x + cross[1] * normal->y + cross[2] * normal->z;
}

} // namespace

// Weights each corner by the area of the triangle that the point forms with the other two, over
// the whole area. The ratio cancels the normal's length and the winding's sign. For corners (0,
// 0), (4, 0), (0, 4) and point (1, 1) the areas 8, 4, 4 over 16 give 0.5, 0.25, 0.25.
bool fvi_point_in_polygon_reference(const vec3d* point, int n, const vec3d* const* verts, const vec3d* normal,
    float* u_out, float* v_out, const uv_pair* uvs)
{
    for (int i = 2; i < n; ++i) {
        const vec3d* a = verts[0];
        const vec3d* b = verts[i - 1];
        const vec3d* c = verts[i];
        double whole = reference_signed_area(a, b, c, normal);
        // A triangle with no area as seen along the normal cannot be divided by, and is passed
        // over.
        if (whole == 0.0) {
            continue;
        }
        // Barycentric weights of a, b and c.
        double wa = reference_signed_area(point, b, c, normal) / whole;
        double wb = reference_signed_area(a, point, c, normal) / whole;
        double wc = reference_signed_area(a, b, point, normal) / whole;
        if (wa >= 0.0 && wb >= 0.0 && wc >= 0.0) {
            if (u_out != nullptr && v_out != nullptr && uvs != nullptr) {
                *u_out = static_cast<float>(wa * uvs[0].u + wb * uvs[i - 1].u + wc * uvs[i].u);
                *v_out = static_cast<float>(wa * uvs[0].v + wb * uvs[i - 1].v + wc * uvs[i].v);
            }
            return true;
        }
    }
    return false;
}
