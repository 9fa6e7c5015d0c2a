// Vectors, orientation matrices and four-by-four transforms: the plain value
// types that place and orient everything in the engine, and the free functions
// over them. Nothing here allocates or keeps state beyond the shared constants.
#pragma once

#include "math/floating.h"

// A position or direction. Readable by name or as an array of three floats.
struct vec3d {
    union {
        struct {
            float x, y, z;
        };
        float a1d[3];
    };
};

struct vec2d {
    union {
        struct {
            float x, y;
        };
        float a1d[2];
    };
};

// Pitch, bank and heading in radians.
struct euler_angles {
    float p, b, h;
};
using angles = euler_angles;

// An orientation: the object's local right, up and forward axes expressed in
// world coordinates, one per row. Rotating a world vector by it gives local
// coordinates; rotating by its transpose gives world coordinates.
struct matrix {
    union {
        struct {
            vec3d rvec, uvec, fvec;
        };
        vec3d vec[3];
        float a2d[3][3];
        float a1d[9];
    };
};

struct vec4 {
    union {
        struct {
            float x, y, z, w;
        };
        float a1d[4];
    };
};

// A 4x4 transform in OpenGL's column order: element k lies in column k / 4,
// row k % 4, so the translation is elements 12 to 14. For a placement the
// columns are (right, 0), (up, 0), (forward, 0) and (position, 1).
struct matrix4 {
    union {
        struct {
            vec4 rvec, uvec, fvec, pos;
        };
        vec4 vec[4];
        float a2d[4][4]; // [column][row]
        float a1d[16];
    };
};

// Shared constants, never written.
inline constexpr vec3d vmd_zero_vector = {0.0f, 0.0f, 0.0f};
inline constexpr vec3d vmd_x_vector = {1.0f, 0.0f, 0.0f};
inline constexpr vec3d vmd_y_vector = {0.0f, 1.0f, 0.0f};
inline constexpr vec3d vmd_z_vector = {0.0f, 0.0f, 1.0f};
inline constexpr matrix vmd_identity_matrix = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr matrix vmd_zero_matrix = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr matrix4 vmd_zero_matrix4 = {};
inline constexpr matrix4 vmd_identity_matrix4 = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Component access that stays valid for every shape of the types above.
static_assert(sizeof(vec3d) == 3 * sizeof(float) && sizeof(matrix) == 9 * sizeof(float), "packed layouts");
static_assert(sizeof(vec4) == 4 * sizeof(float) && sizeof(matrix4) == 16 * sizeof(float), "packed layouts");

// Every operation takes its destination first. Unless a declaration says
// otherwise the destination may be one of the sources; where it may not, an
// assertion guards it. A vector of zero length handed to a normalising
// operation becomes (1, 0, 0); the operations marked "logs" also write
// "Null vec3d in vec3d normalize." to the debug log.

// ---- Vector arithmetic ----
vec3d* vm_vec_copy(vec3d* dest, const vec3d* src);
void vm_vec_add(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_add_in_place(vec3d* v, const vec3d* w);
void vm_vec_sub(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_sub_in_place(vec3d* v, const vec3d* w);
void vm_vec_scale(vec3d* v, float k);
void vm_vec_copy_scale(vec3d* dest, const vec3d* src, float k);
// dest = a + b * k
void vm_vec_scale_add(vec3d* dest, const vec3d* a, const vec3d* b, float k);
// v += w * k
void vm_vec_add_scaled(vec3d* v, const vec3d* w, float k);
// dest = a - b * k
void vm_vec_scale_sub(vec3d* dest, const vec3d* a, const vec3d* b, float k);
// v -= w * k
void vm_vec_sub_scaled(vec3d* v, const vec3d* w, float k);
// v = v * n / d
void vm_vec_scale_ratio(vec3d* v, float n, float d);
float vm_vec_dot_product(const vec3d* a, const vec3d* b);
float vm_vec_dot3(const vec3d* v, float x, float y, float z);
// dest must be neither source.
void vm_vec_cross(vec3d* dest, const vec3d* src0, const vec3d* src1);
float vm_vec_mag_squared(const vec3d* v);
float vm_vec_dist_squared(const vec3d* a, const vec3d* b);
float vm_vec_mag(const vec3d* v);
float vm_vec_dist(const vec3d* a, const vec3d* b);
void vm_vec_avg(vec3d* dest, const vec3d* a, const vec3d* b);
// Average of n points (n at least 1).
void vm_vec_avg_n(vec3d* dest, int n, const vec3d points[]);
// Exact equality of the three components.
bool vm_vec_equal(const vec3d* a, const vec3d* b);
// True when the points lie more than 0.005 apart.
bool vm_vec_points_differ(const vec3d* a, const vec3d* b);
// All three components below 1e-16 in magnitude: too short to give a direction.
inline bool vm_vec_is_null(const vec3d* v)
{
    return std::fabs(v->x) < 1e-16f && std::fabs(v->y) < 1e-16f && std::fabs(v->z) < 1e-16f;
}

// ---- Normalising ----
// Returns the length; logs and returns 1 for a null vector.
float vm_vec_normalize_into(vec3d* dest, const vec3d* src);
float vm_vec_normalize(vec3d* v);
// Silent for a null vector; returns the old length (1 for a null vector).
float vm_vec_normalize_in_place(vec3d* v);
// dest = unit vector from `from` toward `to`; returns the distance. Silent.
float vm_vec_unit_direction(vec3d* dest, const vec3d* to, const vec3d* from);
// Normalises only a vector at least min_len long; otherwise leaves dest alone
// and returns false. A null vector is never normalised.
bool vm_vec_normalize_if_longer(vec3d* dest, const vec3d* src, float min_len);

// ---- Comparisons and checks ----
// Per component |a - b| <= max(1, |a|, |b|) * 2^-23.
bool vm_vec_same(const vec3d* a, const vec3d* b);
bool vm_vec_parallel(const vec3d* a, const vec3d* b);
bool vm_vec_is_finite(const vec3d* v);
bool is_valid_matrix(const matrix* m);
bool vm_matrix_is_identity(const matrix* m);
bool vm_matrix_is_identity_approx(const matrix* m);
// True when any pair of corresponding rows is more than 5e-7 from parallel.
bool vm_matrices_differ(const matrix* a, const matrix* b);

// ---- Projections and planes ----
// The unit vectors and normals below must have a length within (0.999, 1.001).
float vm_vec_project_onto_unit(vec3d* dest, const vec3d* v, const vec3d* unit_vec);
void vm_vec_project_onto_plane(vec3d* dest, const vec3d* v, const vec3d* unit_normal);
void vm_vec_project_point_onto_plane(vec3d* dest, const vec3d* point, const vec3d* plane_normal,
    const vec3d* plane_point);
// plane = (a, b, c, d) of a*x + b*y + c*z + d = 0; the normal may have any
// non-zero length.
void vm_vec_project_onto_plane_equation(vec3d* dest, const vec4* plane, const vec3d* point);
float vm_point_plane_distance(const vec3d* point, const vec3d* plane_normal, const vec3d* plane_point);
// dest = (p1 - p0) x (p2 - p1); dest must be none of the points.
void vm_vec_perp(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);
// vm_vec_perp normalised (logs for a null result).
void vm_vec_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);

// ---- Rotation and matrix products ----
// World to local: (v.rvec, v.uvec, v.fvec). dest must not be src.
vec3d* vm_vec_rotate_by(vec3d* dest, const vec3d* src, const matrix* m);
// Local to world: x*rvec + y*uvec + z*fvec. dest must not be src.
vec3d* vm_vec_rotate_transposed(vec3d* dest, const vec3d* src, const matrix* m);
void vm_matrix_transposed_copy(matrix* dest, const matrix* src);
void vm_matrix_transpose(matrix* m);
// Each row of src1 taken as local coordinates in the frame src0 (in row-matrix
// algebra dest = src1 * src0). dest must be neither source.
void vm_matrix_multiply(matrix* dest, const matrix* src0, const matrix* src1);
void vm_matrix_add(matrix* m, const matrix* n);
void vm_matrix_outer_product(matrix* dest, const vec3d* v);
void vm_matrix_identity(matrix* m);
// Computed in double precision. A singular matrix gives false and the zero matrix.
bool vm_matrix_inverse(matrix* dest, const matrix* m);

// ---- Orientation construction, repair and angles ----
// Fills rvec and uvec of m from its fvec, with no bank.
void vm_matrix_from_forward(matrix* m);
// An orientation from a forward vector, used unchanged, and an optional up
// vector (which picks the roll) or right vector.
void vm_vector_2_matrix(matrix* dest, const vec3d* fvec, const vec3d* uvec = nullptr, const vec3d* rvec = nullptr);
// The same after normalising copies of the given vectors (logs for null ones).
void vm_vector_2_matrix_normalizing(matrix* dest, const vec3d* fvec, const vec3d* uvec = nullptr,
    const vec3d* rvec = nullptr);
void vm_matrix_orthonormalize(matrix* m);
// Unit forward f_out and perpendicular unit up u_out from fvec and uvec, with
// m's right row as the last fallback.
void vm_orthonormalize_vectors(vec3d* f_out, vec3d* u_out, const vec3d* fvec, const vec3d* uvec, const matrix* m);
// A unit vector perpendicular to the unit vector n, as close to hint (may be
// null) as possible.
void vm_vec_make_perpendicular(vec3d* dest, const vec3d* n, const vec3d* hint);
// Repairs a matrix whose rows may be zero or parallel.
void vm_matrix_fix(matrix* m);
void vm_matrix_from_angles(matrix* m, const euler_angles* a);
void vm_matrix_from_sincos(matrix* m, float sinp, float cosp, float sinb, float cosb, float sinh, float cosh);
void vm_matrix_from_pitch(matrix* m, float p);
// unit_forward must not point straight up or down.
void vm_matrix_from_forward_and_bank(matrix* m, const vec3d* unit_forward, float bank);
// Heading and bank in (-pi/2, 3pi/2) (the program's arctangent).
void vm_matrix_to_angles(euler_angles* a, const matrix* m);
// Heading and bank in (-pi, pi]; bank 0 when looking nearly straight up or down.
void vm_matrix_to_angles_asin(euler_angles* a, const matrix* m);
// Turns m by the angles in its own frame, then re-orthonormalises it.
void vm_matrix_rotate_by_angles(matrix* m, const euler_angles* a);
// Rotates point by angle radians about the line through axis_point along the
// unit vector axis_dir.
void vm_rotate_point_about_axis(vec3d* dest, const vec3d* point, float angle, const vec3d* axis_point,
    const vec3d* axis_dir);
// Arctangent of y / x with results in (-pi/2, 3pi/2).
float vm_atan2(float y, float x);
// Angle between two unit vectors, negative when (a x b) points against ref
// (ref may be null).
float vm_vec_delta_angle(const vec3d* a, const vec3d* b, const vec3d* ref);
// The same without clamping the dot product (NaN outside [-1, 1]).
float vm_vec_delta_angle_unclamped(const vec3d* a, const vec3d* b, const vec3d* ref);
// Angle between two vectors of any length.
float vm_vec_angle_between(const vec3d* a, const vec3d* b);

// ---- Rate-limited turning ----
// Angular velocities and their limits are in the object's frame: x about rvec,
// y about uvec, z about fvec. A rotation vector's direction is the axis and its
// length the angle.

// One turning step of dt seconds toward a goal forward direction, with
// bank_delta radians of bank still to do.
void vm_turn_toward_forward(const vec3d* goal_fvec, const matrix* orient, float dt, const vec3d* w_in, float bank_delta,
    matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool sync_axes);
// One turning step toward a goal orientation.
void vm_turn_toward_orient(const matrix* goal_orient, const matrix* orient, float dt, const vec3d* w_in,
    matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool sync_axes,
    bool no_overshoot);
// Advances the rotation r on three axes; w is updated. Returns step_out.
vec3d* vm_turn_step_vector(const vec3d* r, vec3d* w, float dt, vec3d* step_out, const vec3d* vel_limit,
    const vec3d* acc_limit, bool bank_free, bool no_overshoot, bool sync_axes);
// Time a symmetric accelerate, cruise, brake profile needs to stop on goal.
float vm_axis_time_to_reach(float goal, float w, float vmax, float acc);
// Angle covered on one axis in dt; w updated.
float vm_axis_turn_step(float* w, bool no_overshoot, float goal, float dt, float vmax, float acc, float scale);
// The accelerate, cruise, brake profile for the time t left in a step.
void vm_axis_turn_profile(float* w, float* covered, float goal, float t, float vmax, float acc);
void vm_matrix_to_axis_angle(const matrix* m, float* theta, vec3d* axis);
void vm_matrix_from_axis_angle(matrix* dest, const vec3d* axis, float angle);

// ---- Single angles, in [0, 2pi] ----
// target - current wrapped into (-pi, pi].
float vm_angle_delta_wrapped(float current, float target);
// Moves *angle toward target by at most max_step; with avoid_pi the move never
// passes through pi. Returns the difference used.
float vm_angle_step_toward(float* angle, float target, float max_step, bool avoid_pi);

// ---- Four-by-four transforms ----
void vm_matrix4_identity(matrix4* m);
// dest = a * b in column-major algebra; dest must be neither operand.
void vm_matrix4_multiply(matrix4* dest, const matrix4* a, const matrix4* b);
// The placement of orientation m at position p.
void vm_matrix4_from_matrix_and_position(matrix4* dest, const matrix* m, const vec3d* p);
void vm_matrix4_get_position(vec3d* dest, const matrix4* m);
void vm_matrix4_get_orientation(matrix* dest, const matrix4* m);
// The world-to-eye transform.
void vm_matrix4_view(matrix4* dest, const matrix* eye_orient, const vec3d* eye_pos);
// The orthographic projection of the box min = (left, bottom, near),
// max = (right, top, far); equal bounds give infinities.
void vm_matrix4_ortho(matrix4* dest, const vec3d* max, const vec3d* min);
// A singular matrix gives false and the zero matrix.
bool vm_matrix4_inverse(matrix4* dest, const matrix4* m);
void vm_vec4_transform(vec4* dest, const vec4* v, const matrix4* m);
// m * (v, 0): the direction v turned by m, without the translation.
void vm_vec_transform_direction(vec3d* dest, const vec3d* v, const matrix4* m);
float vm_vec4_dot(const vec4* a, float x, float y, float z, float w);
void vm_vec4_scale(vec4* v, float k);
