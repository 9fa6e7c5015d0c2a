// Intersection tests and closest-point queries: point in polygon, a moving
// sphere against a plane and against polygon edges (for model collision), and
// point-to-line and line-to-line queries.
#pragma once

#include "math/vecmat.h"

// A parameter not yet computed.
constexpr float UNINITIALIZED_VALUE = -1234567.8f;

// One texture coordinate pair of a polygon corner.
struct uv_pair {
    float u, v;
};

// Whether point, assumed on the polygon's plane, lies inside the convex
// polygon verts[0..n-1] (tested as the fan from verts[0]; a point on a shared
// fan edge is inside). When u_out, v_out and uvs are all given, the texture
// coordinates at the point are interpolated from the corners. Outputs are
// untouched on a miss.
bool fvi_point_in_polygon(const vec3d* point, int n, const vec3d* const* verts, const vec3d* normal, float* u_out,
    float* v_out, const uv_pair* uvs);

// The moving-sphere tests below read the start point and the movement (end
// minus start) of the current collision query, set here first by the model
// collision code. Times are fractions of the movement.
void fvi_set_moving_sphere(const vec3d* start, const vec3d* movement);

// First touch of the moving sphere with the plane. False, with nothing
// written, when moving parallel to it. Otherwise hit_time is the entry time
// and cross_time the time spent crossing; hit_point (the foot on the plane of
// the centre at entry) is written only for an entry within (0, 1). True when
// the sphere overlaps the plane at some time of the movement.
bool fvi_moving_sphere_plane(vec3d* hit_point, float radius, const vec3d* plane_normal, const vec3d* plane_point,
    float* hit_time, float* cross_time);
// First touch of the moving sphere with the polygon's edges or corners;
// hit_point is the touched point of the polygon.
bool fvi_moving_sphere_edges(vec3d* hit_point, float radius, int n, const vec3d* const* verts, float* hit_time);

// Foot of q on the line through p0 and p1, and its squared distance from q.
// Coincident p0 and p1 give the zero vector and leave dist_sq unwritten.
void vm_closest_point_on_line(const vec3d* p0, const vec3d* q, const vec3d* p1, vec3d* out, float* dist_sq);
// Foot of q on the line through p0 and p1 (never clamped to the segment);
// returns -1 before p0, 1 beyond p1, else 0. dist (may be null) receives the
// distance from q. Coincident p0 and p1 give the zero vector and -1.
int vm_closest_point_on_segment(const vec3d* q, const vec3d* p0, const vec3d* p1, vec3d* out, float* dist);
// Foot of q on the line through p0 and p1; q itself when the two lie closer
// than 0.01.
void vm_project_point_on_line(const vec3d* p0, vec3d* out, const vec3d* p1, const vec3d* q);
// The point of the line p0 + t*d0 closest to the line p1 + s*d1. The lines
// must not be parallel.
void vm_closest_point_between_lines(const vec3d* p0, vec3d* out, const vec3d* d0, const vec3d* p1, const vec3d* d1);
// Where the line p0 + t*d0 meets the line p1 + s*d1: returns 0 and the signed
// t (negative when they meet behind p0), -1 for parallel lines, -2 for lines
// that do not meet.
int vm_line_intersection_param(float* t_out, const vec3d* p0, const vec3d* p1, const vec3d* d0, const vec3d* d1);
