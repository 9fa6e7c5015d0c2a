/*
 * Answers two groups of geometric queries: collision tests against a polygon, and closest points
 * or crossings of lines. The moving-sphere tests share one start point and movement held at file
 * scope, so fvi_set_moving_sphere must run before them, and a later call replaces the query for
 * both. They solve for contact times as fractions of that movement, the plane test from linear
 * equations and the edge test from quadratics. The point-in-polygon test and the line queries
 * depend on their arguments alone.
 */
#include "math/fvi.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Start point and movement of the current moving-sphere query.
vec3d Fvi_sphere_start = {0.0f, 0.0f, 0.0f};
vec3d Fvi_sphere_movement = {0.0f, 0.0f, 0.0f};

// Projection axes for each dominant axis of a polygon normal, chosen so that
// the projected polygon keeps its winding when the normal component is
// positive.
constexpr int Fvi_projection_axes[3][2] = {{2, 1}, {0, 2}, {1, 0}};

// Rounding can push a discriminant that should be zero slightly negative; this turns it into a
// double root instead of a NaN.
inline float fvi_sqrt_or_zero(float v)
{
    return v <= 0.0f ? 0.0f : std::sqrt(v);
}

} // namespace

// Drops the normal's largest component to work in two dimensions, then writes the point as v0 +
// alpha * a + beta * b for each fan triangle, a and b being its edges from v0. The point is inside
// when both weights are non-negative and sum to at most 1. With fewer than three corners the loop
// never runs and the result is false.
bool fvi_point_in_polygon(const vec3d* point, int n, const vec3d* const* verts, const vec3d* normal, float* u_out,
    float* v_out, const uv_pair* uvs)
{
    float nx = std::fabs(normal->x);
    float ny = std::fabs(normal->y);
    float nz = std::fabs(normal->z);
    int axis;
    if (nx > ny) {
        axis = nx > nz ? 0 : 2;
    } else {
        axis = ny > nz ? 1 : 2;
    }
    int i1 = Fvi_projection_axes[axis][0];
    int i2 = Fvi_projection_axes[axis][1];
    // A negative component mirrors the projection, and swapping the axes restores the winding.
    // Normal (0, 0, -1) picks axis 2 and turns (y, x) into (x, y).
    if (!(normal->a1d[axis] > 0.0f)) {
        std::swap(i1, i2);
    }

    const vec3d* v0 = verts[0];
    float p1 = point->a1d[i1] - v0->a1d[i1];
    float p2 = point->a1d[i2] - v0->a1d[i2];

    for (int i = 2; i < n; ++i) {
        float a1 = verts[i - 1]->a1d[i1] - v0->a1d[i1];
        float a2 = verts[i - 1]->a1d[i2] - v0->a1d[i2];
        float b1 = verts[i]->a1d[i1] - v0->a1d[i1];
        float b2 = verts[i]->a1d[i2] - v0->a1d[i2];

        // Solve p = alpha * a + beta * b.
        float alpha;
        float beta = UNINITIALIZED_VALUE;
        // The general form divides by a1 to get alpha, so with a1 near zero the first coordinate
        // gives beta alone and the second gives alpha.
        if (a1 > -1e-4f && a1 < 1e-4f) {
            beta = p1 / b1;
            // The negated range test also rejects the NaN that a degenerate triangle produces from
            // 0 / 0.
            if (!(beta >= 0.0f && beta <= 1.0f)) {
                continue;
            }
            alpha = (p2 - beta * b2) / a2;
        } else {
            // Cramer's rule. For a = (2, 0), b = (2, 2) and p = (1.5, 0.5), beta is 1 / 4 = 0.25
            // and alpha is (1.5 - 0.5) / 2 = 0.5, which leaves 0.25 for v0.
            beta = (a1 * p2 - a2 * p1) / (b2 * a1 - a2 * b1);
            if (!(beta >= 0.0f && beta <= 1.0f)) {
                continue;
            }
            Assert(beta != UNINITIALIZED_VALUE);
            alpha = (p1 - beta * b1) / a1;
        }

        if (alpha >= 0.0f && alpha + beta <= 1.0f) {
            if (u_out != nullptr && v_out != nullptr && uvs != nullptr) {
                float gamma = 1.0f - alpha - beta;
                *u_out = alpha * uvs[i - 1].u + gamma * uvs[0].u + beta * uvs[i].u;
                *v_out = alpha * uvs[i - 1].v + gamma * uvs[0].v + beta * uvs[i].v;
            }
            return true;
        }
    }
    return false;
}

void fvi_set_moving_sphere(const vec3d* start, const vec3d* movement)
{
    Fvi_sphere_start = *start;
    Fvi_sphere_movement = *movement;
}

// The sphere overlaps the plane between the two times at which the centre's signed distance is
// plus and minus radius, so plane_normal must have unit length. True with a hit_time at or below
// zero means contact already existed at the start, and hit_point is then unwritten.
bool fvi_moving_sphere_plane(vec3d* hit_point, float radius, const vec3d* plane_normal, const vec3d* plane_point,
    float* hit_time, float* cross_time)
{
    const vec3d& p0 = Fvi_sphere_start;
    const vec3d& d = Fvi_sphere_movement;

    float dn = vm_vec_dot_product(&d, plane_normal);
    if (std::fabs(static_cast<double>(dn)) <= 1e-30) {
        return false;
    }

    vec3d to_plane;
    vm_vec_sub(&to_plane, plane_point, &p0);
    float s = vm_vec_dot_product(plane_normal, &to_plane);
    // Starting 10 above the plane with radius 2 and moving 20 straight down, s is -10 and dn is
    // -20, giving 0.4 and 0.6. Which of the two comes first depends on the side of approach, hence
    // the min and max.
    float t_a = (s + radius) / dn;
    float t_b = (s - radius) / dn;
    float t_in = std::min(t_a, t_b);
    float t_out = std::max(t_a, t_b);

    *hit_time = t_in;
    if (t_in > 0.0f && t_in < 1.0f) {
        vec3d centre;
        vm_vec_scale_add(&centre, &p0, &d, t_in);
        vm_vec_project_point_onto_plane(hit_point, &centre, plane_normal, plane_point);
    }
    *cross_time = t_out - t_in;
    return t_in < 1.0f && t_out > 0.0f;
}

// For each edge, finds when the centre first comes within radius of its infinite line and checks
// that the contact lies on the segment; failing that, it tries the two ends as spheres. The
// earliest contact wins, and a tie keeps the edge met first in the loop. Neither output is written
// when the result is false.
bool fvi_moving_sphere_edges(vec3d* hit_point, float radius, int n, const vec3d* const* verts, float* hit_time)
{
    const vec3d& p0 = Fvi_sphere_start;
    const vec3d& d = Fvi_sphere_movement;
    const float r = radius;
    const float c = vm_vec_dot_product(&d, &d);
    float best = FLT_MAX;

    for (int i = 0; i < n; ++i) {
        const vec3d* a = verts[i];
        const vec3d* b = verts[(i + 1) % n];

        vec3d e;
        vec3d w;
        vm_vec_sub(&e, b, a);
        vm_vec_sub(&w, &p0, a);
        float J = vm_vec_dot_product(&e, &e);
        float H = vm_vec_dot_product(&e, &d);
        float I = vm_vec_dot_product(&w, &e);
        float wd = vm_vec_dot_product(&w, &d);
        float ww = vm_vec_dot_product(&w, &w);

        // When does the centre come within r of the edge's infinite line?
        float M = H * H - J * c;
        float K = H * I - J * wd;
        float Q = J * r * r + I * I - J * ww;
        float N = K * K - Q * M;
        if (N <= 0.0f) {
            continue;
        }
        float root_n = std::sqrt(N);
        float t = std::min((-K - root_n) / M, (root_n - K) / M);

        bool try_edge = true;
        if (t >= -0.05f && t < 0.0f) {
            // A slight overlap at the start counts as a touch at the start.
            t = 1e-6f;
        } else if (!(t >= 0.0f && t <= 1.0f)) {
            try_edge = false;
        }

        vec3d candidate_point;
        float candidate_time = FLT_MAX;
        bool have_candidate = false;

        if (try_edge) {
            // A corner lies on the edge's line and cannot be touched before the line is, so an
            // earlier contact rules out the whole edge.
            if (best <= t) {
                continue;
            }
            vec3d centre;
            vm_vec_scale_add(&centre, &p0, &d, t);
            float MJ = M * J;
            // The roots of this second quadratic are the positions along the edge, as fractions of
            // it, that belong to the entry and exit times. The distance check picks the one that
            // fits the centre at t.
            float P = (I * c - H * wd) * J;
            float G = P * P - (2.0f * I * wd * H + H * H * r * r - H * H * ww - I * I * c) * MJ;
            float root_g = fvi_sqrt_or_zero(G);
            const float roots[2] = {(-P + root_g) / MJ, (-P - root_g) / MJ};
            for (float s : roots) {
                if (!(s >= 0.0f && s <= 1.0f)) {
                    continue;
                }
                vec3d x;
                vm_vec_scale_add(&x, a, &e, s);
                if (std::fabs(vm_vec_dist_squared(&x, &centre) - r * r) < 0.2f * r) {
                    candidate_point = x;
                    candidate_time = t;
                    have_candidate = true;
                    break;
                }
            }
        }

        if (!have_candidate) {
            // The corner spheres of the edge's two ends.
            float sphere_v0 = UNINITIALIZED_VALUE;
            float sphere_v1 = UNINITIALIZED_VALUE;
            const vec3d* corners[2] = {a, b};
            float* corner_times[2] = {&sphere_v0, &sphere_v1};
            for (int k = 0; k < 2; ++k) {
                vec3d from_corner;
                vm_vec_sub(&from_corner, &p0, corners[k]);
                float e_dot = vm_vec_dot_product(&from_corner, &d);
                // Discriminant of the centre's distance to the corner being r. The smaller root is
                // the entry; a corner already overlapped at the start has it at or below zero and
                // is not counted.
                float disc = e_dot * e_dot - (vm_vec_dot_product(&from_corner, &from_corner) - r * r) * c;
                if (disc > 0.0f) {
                    float root = std::sqrt(disc);
                    float tv = std::min((-e_dot - root) / c, (root - e_dot) / c);
                    if (tv > 0.0f && tv < 1.0f) {
                        *corner_times[k] = tv;
                    }
                }
            }
            if (sphere_v0 != UNINITIALIZED_VALUE && sphere_v1 != UNINITIALIZED_VALUE) {
                if (sphere_v0 <= sphere_v1) {
                    candidate_point = *a;
                    candidate_time = sphere_v0;
                } else {
                    candidate_point = *b;
                    candidate_time = sphere_v1;
                }
            } else if (sphere_v0 != UNINITIALIZED_VALUE) {
                Assert(sphere_v0 != UNINITIALIZED_VALUE);
                candidate_point = *a;
                candidate_time = sphere_v0;
            } else if (sphere_v1 != UNINITIALIZED_VALUE) {
                Assert(sphere_v1 != UNINITIALIZED_VALUE);
                candidate_point = *b;
                candidate_time = sphere_v1;
            } else {
                continue;
            }
        }

        if (best > candidate_time) {
            *hit_point = candidate_point;
            best = candidate_time;
        }
    }

    if (best <= 1.0f) {
        *hit_time = best;
        return true;
    }
    return false;
}

void vm_closest_point_on_line(const vec3d* p0, const vec3d* q, const vec3d* p1, vec3d* out, float* dist_sq)
{
    if (vm_vec_equal(p0, p1)) {
        *out = vmd_zero_vector;
        return;
    }
    vec3d line;
    vm_vec_sub(&line, p1, p0);
    vec3d unit;
    float len = vm_vec_normalize_into(&unit, &line);
    vec3d to_q;
    vm_vec_sub(&to_q, q, p0);
    // Signed distance from p0 along the line. For p0 at the origin, p1 = (10, 0, 0) and q = (3, 4,
    // 0) it is 30 / 10 = 3, so the squared distance is 16.
    float t = vm_vec_dot_product(&to_q, &line) / len;
    vec3d foot;
    vm_vec_scale_add(&foot, p0, &unit, t);
    float d_sq = vm_vec_dist_squared(&foot, q);
    *out = foot;
    if (dist_sq != nullptr) {
        *dist_sq = d_sq;
    }
}

// Comparing t, a distance, with len tells which end was passed: on a segment of length 10, t = 12
// returns 1 and out lies 2 beyond p1. Coincident ends leave dist unwritten.
int vm_closest_point_on_segment(const vec3d* q, const vec3d* p0, const vec3d* p1, vec3d* out, float* dist)
{
    if (vm_vec_equal(p0, p1)) {
        *out = vmd_zero_vector;
        return -1;
    }
    vec3d line;
    vm_vec_sub(&line, p1, p0);
    vec3d unit;
    float len = vm_vec_normalize_into(&unit, &line);
    vec3d to_q;
    vm_vec_sub(&to_q, q, p0);
    float t = vm_vec_dot_product(&to_q, &line) / len;
    vec3d foot;
    vm_vec_scale_add(&foot, p0, &unit, t);
    if (dist != nullptr) {
        *dist = vm_vec_dist(&foot, q);
    }
    *out = foot;
    if (t < 0.0f) {
        return -1;
    }
    if (t > len) {
        return 1;
    }
    return 0;
}

void vm_project_point_on_line(const vec3d* p0, vec3d* out, const vec3d* p1, const vec3d* q)
{
    vec3d d;
    vm_vec_sub(&d, p1, p0);
    if (vm_vec_is_null(&d)) {
        *out = *q;
        return;
    }
    float len = vm_vec_normalize(&d);
    if (len < 0.01f) {
        // Too short a line to give a reliable direction.
        *out = *q;
        return;
    }
    vec3d to_q;
    vm_vec_sub(&to_q, q, p0);
    vec3d foot;
    vm_vec_scale_add(&foot, p0, &d, vm_vec_dot_product(&d, &to_q));
    *out = foot;
}

// m is perpendicular to d1 and to n, so projecting onto it cancels both the position on the second
// line and the gap between the lines, leaving t alone. The divisor equals the squared length of n,
// which is why parallel directions are excluded.
void vm_closest_point_between_lines(const vec3d* p0, vec3d* out, const vec3d* d0, const vec3d* p1, const vec3d* d1)
{
    vec3d n;
    vm_vec_cross(&n, d0, d1);
    vec3d m;
    vm_vec_cross(&m, d1, &n);
    vec3d between;
    vm_vec_sub(&between, p1, p0);
    float t = vm_vec_dot_product(&between, &m) / vm_vec_dot_product(d0, &m);
    vec3d result;
    vm_vec_scale_add(&result, p0, d0, t);
    *out = result;
}

// Crossing both sides of p0 + t * d0 = p1 + s * d1 with d1 removes s and leaves k = t * n, so
// lines that meet have k along n. With d0 = (2, 0, 0), d1 = (0, 1, 0) and p1 - p0 = (6, 1, 0), k
// is (0, 0, 6), n is (0, 0, 2) and t is 12 / 4 = 3. t_out is written only when 0 is returned.
int vm_line_intersection_param(float* t_out, const vec3d* p0, const vec3d* p1, const vec3d* d0, const vec3d* d1)
{
    vec3d n;
    vm_vec_cross(&n, d0, d1);
    if (vm_vec_same(&n, &vmd_zero_vector)) {
        return -1;
    }
    vec3d between;
    vm_vec_sub(&between, p1, p0);
    vec3d k;
    vm_vec_cross(&k, &between, d1);
    if (!vm_vec_parallel(&k, &n)) {
        return -2;
    }
    // k = t * n; projecting onto n keeps the sign of t.
    *t_out = vm_vec_dot_product(&k, &n) / vm_vec_dot_product(&n, &n);
    return 0;
}
