// Four-by-four transforms in OpenGL's column order.
#include "math/vecmat.h"

#include "globalincs/pstypes.h"

void vm_matrix4_identity(matrix4* m)
{
    *m = vmd_identity_matrix4;
}

// The product applies b first and then a. With a scaling by 2 and b moving by (1, 0, 0), the
// result moves by 2 in x; with the two exchanged it moves by 1. dest must be a separate matrix
// from both inputs.
void vm_matrix4_multiply(matrix4* dest, const matrix4* a, const matrix4* b)
{
    Assert(dest != a && dest != b);
    // Column j of the product is a applied to column j of b: four columns of a
    // scaled and summed. Working on copies lets the compiler keep everything
    // in vector registers, free of aliasing worries.
    const matrix4 x = *a;
    const matrix4 y = *b;
    matrix4 out;
    for (int j = 0; j < 4; ++j) {
        for (int row = 0; row < 4; ++row) {
            out.a2d[j][row] = x.a2d[0][row] * y.a2d[j][0] + x.a2d[1][row] * y.a2d[j][1] +
                              x.a2d[2][row] * y.a2d[j][2] + x.a2d[3][row] * y.a2d[j][3];
        }
    }
    *dest = out;
}

// Each axis of m becomes a column, so the result takes local coordinates to the space that m and p
// are given in. Starting from the identity supplies the bottom row (0, 0, 0, 1), which the loop
// and the position do not touch.
void vm_matrix4_from_matrix_and_position(matrix4* dest, const matrix* m, const vec3d* p)
{
    *dest = vmd_identity_matrix4;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            dest->a2d[c][r] = m->a2d[c][r];
        }
    }
    dest->a1d[12] = p->x;
    dest->a1d[13] = p->y;
    dest->a1d[14] = p->z;
}

// Reads the translation column as it stands, without dividing by the element at 15.
void vm_matrix4_get_position(vec3d* dest, const matrix4* m)
{
    *dest = {m->a1d[12], m->a1d[13], m->a1d[14]};
}

// Copies the first three columns back into the axis vectors. Any scale in the matrix stays in
// them, since nothing is normalised here.
void vm_matrix4_get_orientation(matrix* dest, const matrix4* m)
{
    dest->rvec = {m->a1d[0], m->a1d[1], m->a1d[2]};
    dest->uvec = {m->a1d[4], m->a1d[5], m->a1d[6]};
    dest->fvec = {m->a1d[8], m->a1d[9], m->a1d[10]};
}

// Builds the inverse of the transform that vm_matrix4_from_matrix_and_position makes from the same
// eye. This relies on the orientation being orthonormal, because only then is its transpose its
// inverse.
void vm_matrix4_view(matrix4* dest, const matrix* eye_orient, const vec3d* eye_pos)
{
    *dest = vmd_identity_matrix4;
    // The rotation block is the transpose of the orientation, so that row i of
    // the product is the eye's axis i.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            dest->a2d[c][r] = eye_orient->a2d[r][c];
        }
    }
    // The eye position must itself be turned into eye axes before it is subtracted. For an
    // unrotated eye at (0, 0, 5) element 14 is -5, so a point at z = 8 lands at z = 3, in front
    // along fvec.
    dest->a1d[12] = -vm_vec_dot_product(eye_pos, &eye_orient->rvec);
    dest->a1d[13] = -vm_vec_dot_product(eye_pos, &eye_orient->uvec);
    dest->a1d[14] = -vm_vec_dot_product(eye_pos, &eye_orient->fvec);
}

// Maps the box to -1 to 1 on each axis. max and min must differ in every component, as each
// difference is a divisor.
void vm_matrix4_ortho(matrix4* dest, const vec3d* max, const vec3d* min)
{
    *dest = vmd_zero_matrix4;
    const float right = max->x;
    const float top = max->y;
    const float far_plane = max->z;
    const float left = min->x;
    const float bottom = min->y;
    const float near_plane = min->z;
    dest->a1d[0] = 2.0f / (right - left);
    dest->a1d[5] = 2.0f / (top - bottom);
    // The minus sign makes depth run along negative z: z = -near_plane gives -1 and z = -far_plane
    // gives 1. With planes 0 and 100, z = -25 gives 0.5 - 1 = -0.5.
    dest->a1d[10] = -2.0f / (far_plane - near_plane);
    dest->a1d[12] = -(right + left) / (right - left);
    dest->a1d[13] = -(top + bottom) / (top - bottom);
    dest->a1d[14] = -(far_plane + near_plane) / (far_plane - near_plane);
    dest->a1d[15] = 1.0f;
}

// Divides the adjugate by the determinant. The entries are gathered in a local array, so dest may
// be the same matrix as m; a singular m leaves dest all zero and returns false.
bool vm_matrix4_inverse(matrix4* dest, const matrix4* m)
{
    const float* a = m->a1d;
    float inv[16];

    // The adjugate, written out: inv[k] is the cofactor of the transposed
    // element, so inv * a = det * identity.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    // Every product here, and in inv[7] and inv[11], has a[3], a[7] or a[11] as a factor. A matrix
    // with those at zero therefore has an inverse with the same three zeros.
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];

    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    // Each product in inv[12] to inv[14] contains one translation element. For a pure move by (3,
    // 0, 0) only -a[12] * a[5] * a[10] remains, giving -3.
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expansion along the first column, whose cofactors sit in row 0 of the
    // adjugate.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a tiny determinant goes on and yields very large
    // entries.
    if (det == 0.0f) {
        *dest = vmd_zero_matrix4;
        return false;
    }
    float inv_det = 1.0f / det;
    for (int i = 0; i < 16; ++i) {
        dest->a1d[i] = inv[i] * inv_det;
    }
    return true;
}

// Takes v as a column vector, so w = 1 picks up the translation and w = 0 ignores it. The result
// is not divided by w. The copy of v allows dest and v to be the same vector.
void vm_vec4_transform(vec4* dest, const vec4* v, const matrix4* m)
{
    const float* a = m->a1d;
    const vec4 s = *v;
    dest->x = a[0] * s.x + a[4] * s.y + a[8] * s.z + a[12] * s.w;
    dest->y = a[1] * s.x + a[5] * s.y + a[9] * s.z + a[13] * s.w;
    dest->z = a[2] * s.x + a[6] * s.y + a[10] * s.z + a[14] * s.w;
    dest->w = a[3] * s.x + a[7] * s.y + a[11] * s.z + a[15] * s.w;
}

// Transforms v with an implied w of 0, so a finite translation adds nothing. The length follows
// any scale in the matrix, as the result is not normalised. The copy lets dest be v.
void vm_vec_transform_direction(vec3d* dest, const vec3d* v, const matrix4* m)
{
    const float* a = m->a1d;
    const vec3d s = *v;
    dest->x = s.x * a[0] + s.y * a[4] + s.z * a[8] + a[12] * 0.0f;
    dest->y = s.x * a[1] + s.y * a[5] + s.z * a[9] + a[13] * 0.0f;
    dest->z = s.x * a[2] + s.y * a[6] + s.z * a[10] + a[14] * 0.0f;
}

float vm_vec4_dot(const vec4* a, float x, float y, float z, float w)
{
    return a->x * x + a->y * y + a->z * z + a->w * w;
}

// w is scaled too, so for a non-zero k a homogeneous point still stands for the same position
// after division by w.
void vm_vec4_scale(vec4* v, float k)
{
    v->x *= k;
    v->y *= k;
    v->z *= k;
    v->w *= k;
}
