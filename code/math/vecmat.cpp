/*
 * Does vector and orientation arithmetic: component-wise operations, normalising, projections,
 * building and repairing frames, and conversion to and from angles. The functions keep no state;
 * results go through the destination argument or the return value. Normalising rests on one length
 * helper that reports 0 for a null vector, and the callers choose between a fallback axis, a log
 * message and a false return. Frames follow right = up x forward and up = forward x right, and the
 * rotations read a matrix's rows as those axes, so a change of sign or order in one place affects
 * the others.
 */
#include "math/vecmat.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Lengths below this count as zero when re-orthonormalising (ten float epsilons).
constexpr float Vecmat_ortho_threshold = 1.1920929e-6f;

void vecmat_log_null_vector()
{
    log_printf("Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n");
}

// Length of v, or 0 when it is null.
inline float vecmat_length(const vec3d* v)
{
    float mag_sq = v->x * v->x + v->y * v->y + v->z * v->z;
    // Squaring can underflow: (1e-23, 0, 0) gives 0 here and counts as null although its x is not
    // zero. A NaN fails this test and passes on through the square root.
    if (mag_sq <= 0.0f) {
        return 0.0f;
    }
    return std::sqrt(mag_sq);
}

// The normalising core shared by the family: the length, or 0 for a null
// vector, in which case dest is (1, 0, 0).
inline float vecmat_normalize_core(vec3d* dest, const vec3d* src)
{
    float mag = vecmat_length(src);
    if (mag <= 0.0f) {
        *dest = vmd_x_vector;
        return 0.0f;
    }
    // The length is final before dest is first written, so dest may be src.
    float inv = 1.0f / mag;
    dest->x = src->x * inv;
    dest->y = src->y * inv;
    dest->z = src->z * inv;
    return mag;
}

// Returns by value, so the result can be assigned over either operand. The operand order fixes the
// handedness: for orthonormal rows, up x forward = right, forward x right = up and right x up =
// forward.
inline vec3d vecmat_cross(const vec3d& a, const vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float vecmat_sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

inline float vecmat_cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

} // namespace

// ---- Vector arithmetic ----

vec3d* vm_vec_copy(vec3d* dest, const vec3d* src)
{
    *dest = *src;
    return dest;
}

void vm_vec_add(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
    dest->x = src0->x + src1->x;
    dest->y = src0->y + src1->y;
    dest->z = src0->z + src1->z;
}

void vm_vec_add_in_place(vec3d* v, const vec3d* w)
{
    v->x += w->x;
    v->y += w->y;
    v->z += w->z;
}

void vm_vec_sub(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
    dest->x = src0->x - src1->x;
    dest->y = src0->y - src1->y;
    dest->z = src0->z - src1->z;
}

void vm_vec_sub_in_place(vec3d* v, const vec3d* w)
{
    v->x -= w->x;
    v->y -= w->y;
    v->z -= w->z;
}

void vm_vec_scale(vec3d* v, float k)
{
    v->x *= k;
    v->y *= k;
    v->z *= k;
}

void vm_vec_copy_scale(vec3d* dest, const vec3d* src, float k)
{
    dest->x = src->x * k;
    dest->y = src->y * k;
    dest->z = src->z * k;
}

// Each component is read before the same component is written, so dest may be a or b. The other
// scaled forms work the same way.
void vm_vec_scale_add(vec3d* dest, const vec3d* a, const vec3d* b, float k)
{
    dest->x = a->x + b->x * k;
    dest->y = a->y + b->y * k;
    dest->z = a->z + b->z * k;
}

void vm_vec_add_scaled(vec3d* v, const vec3d* w, float k)
{
    v->x += w->x * k;
    v->y += w->y * k;
    v->z += w->z * k;
}

void vm_vec_scale_sub(vec3d* dest, const vec3d* a, const vec3d* b, float k)
{
    dest->x = a->x - b->x * k;
    dest->y = a->y - b->y * k;
    dest->z = a->z - b->z * k;
}

void vm_vec_sub_scaled(vec3d* v, const vec3d* w, float k)
{
    v->x -= w->x * k;
    v->y -= w->y * k;
    v->z -= w->z * k;
}

void vm_vec_scale_ratio(vec3d* v, float n, float d)
{
    // The reciprocal is rounded before the product, so the result can differ from v * n / d in the
    // last bits. d must not be zero.
    float k = n * (1.0f / d);
    v->x *= k;
    v->y *= k;
    v->z *= k;
}

float vm_vec_dot_product(const vec3d* a, const vec3d* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float vm_vec_dot3(const vec3d* v, float x, float y, float z)
{
    return v->x * x + v->y * y + v->z * z;
}

void vm_vec_cross(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
    Assertion(dest != src0 && dest != src1, "vm_vec_cross: the destination must differ from both sources");
    *dest = vecmat_cross(*src0, *src1);
}

float vm_vec_mag_squared(const vec3d* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float vm_vec_dist_squared(const vec3d* a, const vec3d* b)
{
    float dx = a->x - b->x;
    float dy = a->y - b->y;
    float dz = a->z - b->z;
    return dx * dx + dy * dy + dz * dz;
}

float vm_vec_mag(const vec3d* v)
{
    return vecmat_length(v);
}

float vm_vec_dist(const vec3d* a, const vec3d* b)
{
    float d_sq = vm_vec_dist_squared(a, b);
    if (d_sq <= 0.0f) {
        return 0.0f;
    }
    return std::sqrt(d_sq);
}

void vm_vec_avg(vec3d* dest, const vec3d* a, const vec3d* b)
{
    dest->x = (a->x + b->x) * 0.5f;
    dest->y = (a->y + b->y) * 0.5f;
    dest->z = (a->z + b->z) * 0.5f;
}

void vm_vec_avg_n(vec3d* dest, int n, const vec3d points[])
{
    Assert(n >= 1);
    // The sum is kept in a local, so dest may be one of the points.
    vec3d sum = vmd_zero_vector;
    for (int i = 0; i < n; ++i) {
        sum.x += points[i].x;
        sum.y += points[i].y;
        sum.z += points[i].z;
    }
    float inv = 1.0f / static_cast<float>(n);
    dest->x = sum.x * inv;
    dest->y = sum.y * inv;
    dest->z = sum.z * inv;
}

bool vm_vec_equal(const vec3d* a, const vec3d* b)
{
    return a->x == b->x && a->y == b->y && a->z == b->z;
}

bool vm_vec_points_differ(const vec3d* a, const vec3d* b)
{
    return vm_vec_dist(a, b) > 0.005f;
}

// ---- Normalising ----

float vm_vec_normalize_into(vec3d* dest, const vec3d* src)
{
    float mag = vecmat_normalize_core(dest, src);
    // The core reports a null vector as 0, which is turned into 1 here so that a caller dividing
    // by the returned length stays finite. dest already holds (1, 0, 0).
    if (mag <= 0.0f) {
        vecmat_log_null_vector();
        return 1.0f;
    }
    return mag;
}

float vm_vec_normalize(vec3d* v)
{
    return vm_vec_normalize_into(v, v);
}

float vm_vec_normalize_in_place(vec3d* v)
{
    float mag = vecmat_normalize_core(v, v);
    return mag <= 0.0f ? 1.0f : mag;
}

float vm_vec_unit_direction(vec3d* dest, const vec3d* to, const vec3d* from)
{
    vec3d delta;
    vm_vec_sub(&delta, to, from);
    // Coincident points give the direction (1, 0, 0) and a return of 1, so the return value alone
    // does not tell them from points one unit apart.
    float mag = vecmat_normalize_core(dest, &delta);
    return mag <= 0.0f ? 1.0f : mag;
}

bool vm_vec_normalize_if_longer(vec3d* dest, const vec3d* src, float min_len)
{
    float mag = vecmat_length(src);
    // A null vector has no direction to keep, whatever min_len allows.
    if (mag <= 0.0f || min_len > mag) {
        return false;
    }
    // A length equal to min_len gets this far; only a shorter one is refused.
    float inv = 1.0f / mag;
    dest->x = src->x * inv;
    dest->y = src->y * inv;
    dest->z = src->z * inv;
    return true;
}

// ---- Comparisons and checks ----

namespace {

inline bool vecmat_float_same(float a, float b)
{
    // The tolerance is absolute up to magnitude 1 and relative above it: near 1000 it is about
    // 1.2e-4. A NaN on either side never compares as the same.
    float tolerance = std::max(1.0f, std::max(std::fabs(a), std::fabs(b))) * FLOAT_EPSILON;
    return std::fabs(a - b) <= tolerance;
}

} // namespace

bool vm_vec_same(const vec3d* a, const vec3d* b)
{
    return vecmat_float_same(a->x, b->x) && vecmat_float_same(a->y, b->y) && vecmat_float_same(a->z, b->z);
}

// Compares the two halves of each cross product component instead of subtracting them, so the
// tolerance scales with the products. Opposite directions count as parallel: (1, 2, 3) and (-2,
// -4, -6) both give (-12, -6, -4). A zero vector is parallel to everything finite, which
// vm_matrix_fix relies on when it tests rows.
bool vm_vec_parallel(const vec3d* a, const vec3d* b)
{
    vec3d t1 = {a->y * b->z, a->z * b->x, a->x * b->y};
    vec3d t2 = {a->z * b->y, a->x * b->z, a->y * b->x};
    return vm_vec_same(&t1, &t2);
}

bool vm_vec_is_finite(const vec3d* v)
{
    return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

bool is_valid_matrix(const matrix* m)
{
    return vm_vec_is_finite(&m->fvec) && vm_vec_is_finite(&m->uvec) && vm_vec_is_finite(&m->rvec);
}

bool vm_matrix_is_identity(const matrix* m)
{
    for (int i = 0; i < 9; ++i) {
        if (m->a1d[i] != vmd_identity_matrix.a1d[i]) {
            return false;
        }
    }
    return true;
}

bool vm_matrix_is_identity_approx(const matrix* m)
{
    return vm_vec_same(&m->fvec, &vmd_identity_matrix.fvec) && vm_vec_same(&m->uvec, &vmd_identity_matrix.uvec) &&
           vm_vec_same(&m->rvec, &vmd_identity_matrix.rvec);
}

// Compares the cosine between matching rows with 1. Since the cosine falls by about half the
// squared angle, the limit corresponds to roughly 0.001 radians. The rows must be unit length: a
// matrix with rows of length 2 would differ even from itself.
bool vm_matrices_differ(const matrix* a, const matrix* b)
{
    constexpr float limit = 5e-7f;
    return std::fabs(vm_vec_dot_product(&a->uvec, &b->uvec) - 1.0f) > limit ||
           std::fabs(vm_vec_dot_product(&a->fvec, &b->fvec) - 1.0f) > limit ||
           std::fabs(vm_vec_dot_product(&a->rvec, &b->rvec) - 1.0f) > limit;
}

// ---- Projections and planes ----

float vm_vec_project_onto_unit(vec3d* dest, const vec3d* v, const vec3d* unit_vec)
{
    Assert(vm_vec_mag(unit_vec) > 0.999f && vm_vec_mag(unit_vec) < 1.001f);
    // Signed: negative when v points against unit_vec. It is computed before dest is written, so
    // dest may be v or unit_vec.
    float d = vm_vec_dot_product(v, unit_vec);
    vm_vec_copy_scale(dest, unit_vec, d);
    return d;
}

void vm_vec_project_onto_plane(vec3d* dest, const vec3d* v, const vec3d* unit_normal)
{
    Assert(vm_vec_mag(unit_normal) > 0.999f && vm_vec_mag(unit_normal) < 1.001f);
    float d = vm_vec_dot_product(v, unit_normal);
    vec3d result;
    vm_vec_scale_sub(&result, v, unit_normal, d);
    *dest = result;
}

void vm_vec_project_point_onto_plane(vec3d* dest, const vec3d* point, const vec3d* plane_normal,
    const vec3d* plane_point)
{
    Assert(vm_vec_mag(plane_normal) > 0.999f && vm_vec_mag(plane_normal) < 1.001f);
    vec3d delta;
    vm_vec_sub(&delta, point, plane_point);
    // The signed distance from the plane, which is then taken back along the normal. For the plane
    // y = 2 with normal (0, 1, 0), the point (3, 5, 1) gives d = 3 and lands on (3, 2, 1).
    float d = vm_vec_dot_product(&delta, plane_normal);
    vec3d result;
    vm_vec_scale_sub(&result, point, plane_normal, d);
    *dest = result;
}

void vm_vec_project_onto_plane_equation(vec3d* dest, const vec4* plane, const vec3d* point)
{
    vec3d n = {plane->x, plane->y, plane->z};
    // Dividing by the squared length of n makes any non-zero normal work. For the plane (0, 2, 0,
    // -4), that is y = 2, and the point (1, 5, 1), t = -(10 - 4) / 4 = -1.5, which moves y to 5 -
    // 3 = 2.
    float t = -(vm_vec_dot_product(&n, point) + plane->w) / vm_vec_dot_product(&n, &n);
    vec3d result;
    vm_vec_scale_add(&result, point, &n, t);
    *dest = result;
}

// Positive on the side the normal points to and negative behind it. The normal is not checked
// here; one that is not unit length scales the result by its length.
float vm_point_plane_distance(const vec3d* point, const vec3d* plane_normal, const vec3d* plane_point)
{
    vec3d delta;
    vm_vec_sub(&delta, point, plane_point);
    return vm_vec_dot_product(&delta, plane_normal);
}

// The result's length is twice the triangle's area, and it is zero when the points lie on one
// line. The order of the points picks the side: (0, 0, 0), (1, 0, 0), (1, 1, 0) gives (0, 0, 1),
// and the reverse order gives (0, 0, -1).
void vm_vec_perp(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
    Assert(dest != p0);
    Assert(dest != p1);
    Assert(dest != p2);
    vec3d t0;
    vec3d t1;
    vm_vec_sub(&t0, p1, p0);
    vm_vec_sub(&t1, p2, p1);
    *dest = vecmat_cross(t0, t1);
}

// Points on one line have no normal; the result is then (1, 0, 0), with nothing but the log
// message to show it.
void vm_vec_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
    vm_vec_perp(dest, p0, p1, p2);
    vm_vec_normalize(dest);
}

// ---- Rotation and matrix products ----

vec3d* vm_vec_rotate_by(vec3d* dest, const vec3d* src, const matrix* m)
{
    Assert(dest != src);
    // dest->x is written while src->x is still needed for the next two lines, hence the assertion
    // above.
    dest->x = src->x * m->rvec.x + src->y * m->rvec.y + src->z * m->rvec.z;
    dest->y = src->x * m->uvec.x + src->y * m->uvec.y + src->z * m->uvec.z;
    dest->z = src->x * m->fvec.x + src->y * m->fvec.y + src->z * m->fvec.z;
    return dest;
}

// Undoes vm_vec_rotate_by only while the rows of m are orthonormal, since the transpose is the
// inverse just in that case.
vec3d* vm_vec_rotate_transposed(vec3d* dest, const vec3d* src, const matrix* m)
{
    Assert(dest != src);
    dest->x = src->x * m->rvec.x + src->y * m->uvec.x + src->z * m->fvec.x;
    dest->y = src->x * m->rvec.y + src->y * m->uvec.y + src->z * m->fvec.y;
    dest->z = src->x * m->rvec.z + src->y * m->uvec.z + src->z * m->fvec.z;
    return dest;
}

void vm_matrix_transposed_copy(matrix* dest, const matrix* src)
{
    Assert(dest != src);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dest->a2d[i][j] = src->a2d[j][i];
        }
    }
}

void vm_matrix_transpose(matrix* m)
{
    // The diagonal stays in place and each off-diagonal pair is swapped once. For an orthonormal
    // matrix this is also the inverse.
    std::swap(m->a2d[0][1], m->a2d[1][0]);
    std::swap(m->a2d[0][2], m->a2d[2][0]);
    std::swap(m->a2d[1][2], m->a2d[2][1]);
}

void vm_matrix_multiply(matrix* dest, const matrix* src0, const matrix* src1)
{
    Assertion(dest!=src0 && dest!=src1, "vm_matrix_multiply: the destination must differ from both sources");
    // The three rows are written one after another while src0 is read for each of them, so a
    // shared destination would spoil the later rows.
    vm_vec_rotate_transposed(&dest->rvec, &src1->rvec, src0);
    vm_vec_rotate_transposed(&dest->uvec, &src1->uvec, src0);
    vm_vec_rotate_transposed(&dest->fvec, &src1->fvec, src0);
}

void vm_matrix_add(matrix* m, const matrix* n)
{
    for (int i = 0; i < 9; ++i) {
        m->a1d[i] += n->a1d[i];
    }
}

void vm_matrix_outer_product(matrix* dest, const vec3d* v)
{
    // A copy, because v may point at a row of dest.
    vec3d c = *v;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dest->a2d[i][j] = c.a1d[i] * c.a1d[j];
        }
    }
}

void vm_matrix_identity(matrix* m)
{
    *m = vmd_identity_matrix;
}

bool vm_matrix_inverse(matrix* dest, const matrix* m)
{
    double a[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Working from a copy lets dest be m.
            a[i][j] = m->a2d[i][j];
        }
    }
    // Cofactors of the first row give the determinant.
    double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // Tests for exactly zero. A nearly singular matrix passes and gives very large elements, so
    // true does not promise a well-conditioned result.
    if (det == 0.0) {
        *dest = vmd_zero_matrix;
        return false;
    }
    double inv = 1.0 / det;
    double r[3][3];
    // The adjugate, meaning the transposed cofactors, divided by the determinant; that is why c01
    // and c02 go down the first column. For the diagonal (2, 4, 5), c00 is 20 and det is 40, which
    // gives r[0][0] = 0.5.
    r[0][0] = c00 * inv;
    r[1][0] = c01 * inv;
    r[2][0] = c02 * inv;
    r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dest->a2d[i][j] = static_cast<float>(r[i][j]);
        }
    }
    return true;
}

// ---- Orientation construction and repair ----

void vm_matrix_from_forward(matrix* m)
{
    vec3d* fvec = &m->fvec;
    vec3d* rvec = &m->rvec;
    vec3d* uvec = &m->uvec;
    if (fvec->x == 0.0f && fvec->z == 0.0f) {
        // Straight up or down (or null): any horizontal right vector will do.
        *rvec = vmd_x_vector;
        if (fvec->y >= 0.0f) {
            *uvec = {0.0f, 0.0f, -1.0f};
        } else {
            *uvec = {0.0f, 0.0f, 1.0f};
        }
        return;
    }
    *rvec = {fvec->z, 0.0f, -fvec->x};
    // Right is world up x forward, so it stays horizontal, which is what leaves the frame without
    // bank. Forward (0, 0, 1) gives right (1, 0, 0) and up (0, 1, 0). fvec is not normalised here,
    // so up takes on its length.
    vm_vec_normalize(rvec);
    *uvec = vecmat_cross(*fvec, *rvec);
}

void vm_vector_2_matrix(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
    Assert(fvec != NULL);
    // The frame is built in a local, so the input vectors may be rows of dest. When both uvec and
    // rvec are given, uvec decides and rvec is ignored.
    matrix temp = vmd_identity_matrix;
    temp.fvec = *fvec;

    if (uvec != nullptr) {
        temp.rvec = vecmat_cross(*uvec, temp.fvec);
        if (vm_vec_same(&temp.rvec, &vmd_zero_vector)) {
            // Up parallel to forward (or zero) says nothing about the roll.
            vm_matrix_from_forward(&temp);
        } else {
            vm_vec_normalize(&temp.rvec);
            // The given up need not be perpendicular to forward; rebuilding it from forward and
            // right makes it so.
            temp.uvec = vecmat_cross(temp.fvec, temp.rvec);
        }
    } else if (rvec != nullptr) {
        temp.uvec = vecmat_cross(temp.fvec, *rvec);
        vm_vec_normalize(&temp.uvec);
        // Recomputed for the same reason: the caller's right vector may lean along forward.
        temp.rvec = vecmat_cross(temp.uvec, temp.fvec);
    } else {
        vm_matrix_from_forward(&temp);
    }
    *dest = temp;
}

void vm_vector_2_matrix_normalizing(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
    Assert(fvec != NULL);
    vec3d f;
    vec3d u;
    vec3d r;
    vm_vec_normalize_into(&f, fvec);
    if (uvec != nullptr) {
        vm_vec_normalize_into(&u, uvec);
    }
    if (rvec != nullptr) {
        vm_vec_normalize_into(&r, rvec);
    }
    // Absent vectors are passed on as null, since u and r are uninitialised in that case and the
    // choice of branch depends on the pointers.
    vm_vector_2_matrix(dest, &f, uvec != nullptr ? &u : nullptr, rvec != nullptr ? &r : nullptr);
}

void vm_vec_make_perpendicular(vec3d* dest, const vec3d* unit_normal, const vec3d* hint)
{
    if (hint != nullptr) {
        vec3d projected;
        vm_vec_project_onto_plane(&projected, hint, unit_normal);
        // A hint that is zero or nearly along the normal leaves too little to give a direction,
        // and the world axes below are used instead.
        if (vecmat_length(&projected) >= Vecmat_ortho_threshold) {
            vm_vec_normalize(&projected);
            // Normalising a short projection magnifies its rounding error: a length of 1e-5 with
            // an error of 6e-8 along the normal ends with a component of 6e-3.
            if (std::fabs(vm_vec_dot_product(&projected, unit_normal)) > 1e-4f) {
                // Rounding left a visible component along n: project once more.
                vm_vec_project_onto_plane(&projected, &projected, unit_normal);
                vm_vec_normalize(&projected);
            }
            *dest = projected;
            return;
        }
    }
    Assert(vm_vec_mag(unit_normal) > 0.999f && vm_vec_mag(unit_normal) < 1.001f);
    vec3d result;
    vm_vec_scale_sub(&result, &vmd_z_vector, unit_normal, vm_vec_dot_product(&vmd_z_vector, unit_normal));
    if (vecmat_length(&result) >= Vecmat_ortho_threshold) {
        vm_vec_normalize(&result);
    } else {
        // The normal lies along z here, so y is already almost perpendicular to it and the
        // projection keeps a length of about 1.
        vm_vec_project_onto_plane(&result, &vmd_y_vector, unit_normal);
    }
    *dest = result;
}

// Forward has priority: it keeps its direction and up is bent to fit. With forward (0, 0, 2) and
// up (0, 1, 1) the results are (0, 0, 1) and (0, 1, 0). If forward is too short, up keeps its
// direction and forward is derived from it. Results are collected in locals, so the outputs may be
// the inputs.
void vm_orthonormalize_vectors(vec3d* f_out, vec3d* u_out, const vec3d* fvec, const vec3d* uvec, const matrix* m)
{
    vec3d f;
    vec3d u;
    float f_len = vecmat_length(fvec);
    float u_len = vecmat_length(uvec);
    if (f_len >= Vecmat_ortho_threshold) {
        vm_vec_copy_scale(&f, fvec, 1.0f / f_len);
        vm_vec_make_perpendicular(&u, &f, uvec);
    } else if (u_len >= Vecmat_ortho_threshold) {
        vm_vec_copy_scale(&u, uvec, 1.0f / u_len);
        vm_vec_make_perpendicular(&f, &u, fvec);
    } else {
        float r_len = vecmat_length(&m->rvec);
        if (r_len >= Vecmat_ortho_threshold) {
            vm_vec_copy_scale(&f, &m->rvec, 1.0f / r_len);
        } else {
            f = vmd_x_vector;
        }
        vm_vec_make_perpendicular(&u, &f, uvec);
    }
    *f_out = f;
    *u_out = u;
}

void vm_matrix_orthonormalize(matrix* m)
{
    vec3d f;
    vec3d u;
    vm_orthonormalize_vectors(&f, &u, &m->fvec, &m->uvec, m);
    // Computed from the finished unit pair, so right needs no normalising. The old right row is
    // not used beyond the fallback inside vm_orthonormalize_vectors.
    m->rvec = vecmat_cross(u, f);
    m->uvec = u;
    m->fvec = f;
}

void vm_matrix_fix(matrix* m)
{
    float f_len = vecmat_length(&m->fvec);
    float u_len = vecmat_length(&m->uvec);
    float r_len = vecmat_length(&m->rvec);

    // Forward first.
    if (f_len > 0.0f) {
        vm_vec_normalize(&m->fvec);
    } else if (u_len > 0.0f) {
        if (r_len > 0.0f && !vm_vec_parallel(&m->uvec, &m->rvec)) {
            // Right x up gives forward in this handedness; it needs two rows that are not
            // parallel, or the product would be null.
            m->fvec = vecmat_cross(m->rvec, m->uvec);
            vm_vec_normalize(&m->fvec);
        } else if (m->uvec.x == 0.0f && m->uvec.y == 0.0f && m->uvec.z != 0.0f) {
            // Up lies along z, so z cannot serve as forward.
            m->fvec = vmd_x_vector;
        } else {
            m->fvec = vmd_z_vector;
        }
    }

    // Then up, against the new forward.
    if (u_len > 0.0f && !vm_vec_parallel(&m->uvec, &m->fvec)) {
        vm_vec_normalize(&m->uvec);
    } else if (r_len > 0.0f && !vm_vec_parallel(&m->fvec, &m->rvec)) {
        m->uvec = vecmat_cross(m->fvec, m->rvec);
        vm_vec_normalize(&m->uvec);
    } else if (m->fvec.x == 0.0f && m->fvec.z == 0.0f && m->fvec.y != 0.0f) {
        // With forward vertical, the y axis used below would be parallel to it.
        m->uvec = {0.0f, 0.0f, -1.0f};
    } else {
        m->uvec = vmd_y_vector;
    }

    // Up is so far only known not to be parallel to forward, so the product can be shorter than 1
    // and has to be normalised. Up is then rebuilt from the two unit rows, which makes it
    // perpendicular to both.
    m->rvec = vecmat_cross(m->uvec, m->fvec);
    vm_vec_normalize(&m->rvec);
    m->uvec = vecmat_cross(m->fvec, m->rvec);
}

// ---- Angles ----

void vm_matrix_from_sincos(matrix* m, float sinp, float cosp, float sinb, float cosb, float sinh, float cosh)
{
    // sinh and cosh are the sine and cosine of the heading, not hyperbolic functions. The rows
    // equal bank, then pitch, then heading in row-matrix order. Positive pitch points forward down
    // (fvec.y = -sinp), and a heading of pi/2 points it along +x.
    float sbsh = sinb * sinh;
    float cbch = cosb * cosh;
    float cbsh = cosb * sinh;
    float sbch = sinb * cosh;

    m->rvec.x = sbsh * sinp + cbch;
    m->rvec.y = sinb * cosp;
    m->rvec.z = sbch * sinp - cbsh;

    m->uvec.x = cbsh * sinp - sbch;
    m->uvec.y = cosb * cosp;
    m->uvec.z = cbch * sinp + sbsh;

    m->fvec.x = sinh * cosp;
    m->fvec.y = -sinp;
    m->fvec.z = cosh * cosp;
}

void vm_matrix_from_angles(matrix* m, const euler_angles* a)
{
    vm_matrix_from_sincos(m, vecmat_sin(a->p), vecmat_cos(a->p), vecmat_sin(a->b), vecmat_cos(a->b), vecmat_sin(a->h),
        vecmat_cos(a->h));
}

void vm_matrix_from_pitch(matrix* m, float p)
{
    float sp = vecmat_sin(p);
    float cp = vecmat_cos(p);
    m->rvec = vmd_x_vector;
    m->uvec = {0.0f, cp, sp};
    m->fvec = {0.0f, -sp, cp};
}

void vm_matrix_from_forward_and_bank(matrix* m, const vec3d* unit_forward, float bank)
{
    float sinp = -unit_forward->y;
    // The root is never negative, which places the pitch within a quarter turn of level. The
    // heading's sine and cosine come from dividing by it, so a vertical forward would divide by
    // zero, and a y beyond 1 in magnitude would give NaN.
    float cosp = static_cast<float>(std::sqrt(1.0 - static_cast<double>(unit_forward->y) * unit_forward->y));
    float sinh = unit_forward->x / cosp;
    float cosh = unit_forward->z / cosp;
    vm_matrix_from_sincos(m, sinp, cosp, vecmat_sin(bank), vecmat_cos(bank), sinh, cosh);
}

float vm_atan2(float y, float x)
{
    if (x == 0.0f) {
        if (y == 0.0f) {
            return 0.0f;
        }
        return y > 0.0f ? PI_2 : -PI_2;
    }
    double a = std::atan(static_cast<double>(y) / static_cast<double>(x));
    // atan covers only the right half plane, so the left half is moved by pi. For y = -1, x = -1
    // this gives 5pi/4, where std::atan2 would return -3pi/4.
    if (x < 0.0f) {
        a += M_PI;
    }
    return static_cast<float>(a);
}

void vm_matrix_to_angles(euler_angles* a, const matrix* m)
{
    a->h = vm_atan2(m->fvec.x, m->fvec.z);
    float sinh = vecmat_sin(a->h);
    float cosh = vecmat_cos(a->h);
    // A non-negative multiple of cos(pitch), taken from the larger of the two
    // heading terms for accuracy.
    float t;
    if (std::fabs(sinh) > std::fabs(cosh)) {
        t = m->fvec.x * sinh;
    } else {
        t = m->fvec.z * cosh;
    }
    double horizontal = std::sqrt(static_cast<double>(m->fvec.x) * m->fvec.x + static_cast<double>(m->fvec.z) * m->fvec.z);
    a->p = vm_atan2(-m->fvec.y, static_cast<float>(horizontal));
    // t is zero when forward has no horizontal part. Bank cannot be told from heading there, so it
    // is set to 0. Otherwise dividing both terms by t keeps their signs and their ratio, which is
    // all the arctangent uses.
    if (t == 0.0f) {
        a->b = 0.0f;
    } else {
        a->b = vm_atan2(m->rvec.y / t, m->uvec.y / t);
    }
}

void vm_matrix_to_angles_asin(euler_angles* a, const matrix* m)
{
    Assert(a != NULL);
    Assert(m != NULL);
    float s = -m->fvec.y;
    // Rounding can carry a unit row's y slightly past 1, where asin would return NaN.
    if (s <= -1.0f) {
        a->p = -PI_2;
    } else if (s >= 1.0f) {
        a->p = PI_2;
    } else {
        a->p = std::asin(s);
    }
    if (std::fabs(s) > 0.9999f) {
        // Looking nearly straight up or down: heading and bank coincide.
        a->b = 0.0f;
        // With bank 0 the right row is (cos h, 0, -sin h), so it still gives the heading while the
        // horizontal part of forward is too small to trust. The limit of 0.9999 is reached about
        // 0.8 degrees from vertical.
        a->h = std::atan2(-m->rvec.z, m->rvec.x);
    } else {
        a->h = std::atan2(m->fvec.x, m->fvec.z);
        a->b = std::atan2(m->rvec.y, m->uvec.y);
    }
}

void vm_matrix_rotate_by_angles(matrix* m, const euler_angles* a)
{
    matrix rotation;
    vm_matrix_from_angles(&rotation, a);
    matrix result;
    // Goes through a local because the product may not overwrite an operand. The orthonormalising
    // step below keeps rounding from building up over repeated turns.
    vm_matrix_multiply(&result, m, &rotation);
    *m = result;
    vm_matrix_orthonormalize(m);
}

// Moves the point into a frame whose forward is the axis, applies the angle as bank, and moves it
// back. The roll of that frame does not matter, as both moves use the same one. A point (1, 0, 0)
// turned by pi/2 about +z through the origin ends at (0, -1, 0), which fixes the sense of a
// positive angle.
void vm_rotate_point_about_axis(vec3d* dest, const vec3d* point, float angle, const vec3d* axis_point,
    const vec3d* axis_dir)
{
    matrix frame;
    vm_vector_2_matrix(&frame, axis_dir);
    euler_angles bank = {0.0f, angle, 0.0f};
    matrix rotation;
    vm_matrix_from_angles(&rotation, &bank);

    vec3d offset;
    vm_vec_sub(&offset, point, axis_point);
    vec3d local;
    vm_vec_rotate_by(&local, &offset, &frame);
    vec3d turned;
    vm_vec_rotate_by(&turned, &local, &rotation);
    vec3d world;
    vm_vec_rotate_transposed(&world, &turned, &frame);
    vm_vec_add(dest, axis_point, &world);
}

namespace {

float vecmat_signed_angle(double cosine, const vec3d* a, const vec3d* b, const vec3d* ref)
{
    float angle = static_cast<float>(std::acos(cosine));
    if (ref != nullptr) {
        vec3d t = vecmat_cross(*a, *b);
        // acos gives only 0 to pi, so the sign comes from the side of the cross product. A ref
        // perpendicular to it, or parallel inputs, leaves the angle positive.
        if (vm_vec_dot_product(&t, ref) < 0.0f) {
            angle = -angle;
        }
    }
    return angle;
}

} // namespace

float vm_vec_delta_angle(const vec3d* a, const vec3d* b, const vec3d* ref)
{
    // Two unit vectors can have a dot product just past 1 after rounding, and acos would then
    // return NaN.
    float c = std::clamp(vm_vec_dot_product(a, b), -1.0f, 1.0f);
    return vecmat_signed_angle(c, a, b, ref);
}

float vm_vec_delta_angle_unclamped(const vec3d* a, const vec3d* b, const vec3d* ref)
{
    return vecmat_signed_angle(vm_vec_dot_product(a, b), a, b, ref);
}

float vm_vec_angle_between(const vec3d* a, const vec3d* b)
{
    vec3d ua;
    vec3d ub;
    // A null input becomes (1, 0, 0) and is logged, so the angle is then measured from the x axis.
    vm_vec_normalize_into(&ua, a);
    vm_vec_normalize_into(&ub, b);
    // Rounding can carry the dot product of two unit vectors just past 1 (for
    // a vector and itself, about one time in four), where acos has no value.
    float c = std::clamp(vm_vec_dot_product(&ua, &ub), -1.0f, 1.0f);
    return std::acos(c);
}
