// The 3D pipeline: a 3D frame with its eye and nested local frames
// ("instances"), world points turned into view-space vertices with clip codes
// and projected to canvas pixels, lines clipped against the view pyramid, and
// the small 3D drawing operations built on them. All drawing goes through the
// graphics front end. Everything here runs on the rendering (main) thread.
#pragma once

#include "render/view_vertex.h"

#include "graphics/grtypes.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct gr_color;
class material;

// ---- View state ----
// One set for the process. The eye and scale state survives the frame that
// set it, so screen-to-direction conversions may use the last frame's view.

// Open 3D frames: 0 outside a frame, 1 inside.
extern int G3_count;

// Size of the front end's clip area, taken at frame begin.
extern int Canvas_width;
extern int Canvas_height;
extern float Canvas_half_width;
extern float Canvas_half_height;

// (canvas height x screen aspect factor / canvas width, 1, 1), taken at frame begin.
extern vec3d Aspect_scale;

// The eye as passed to g3_setup_eye, in world space.
extern vec3d Eye_position;
extern matrix Eye_orientation;
// The eye orientation without the projection scale; turns screen directions
// back into world space.
extern matrix Plain_view_orientation;
// Zoom x 1.3962635: radians, a zoom of 1 is 80 degrees.
extern float Eye_fov;
// The zoom passed to the eye set-up, kept twice: other subsystems set the eye
// again with the same zoom, and the HUD saves and restores the second.
extern float Eye_zoom;
extern float Proj_zoom;
// Aspect scale with x and y multiplied by 1 / tan(field of view / 2).
extern vec3d Projection_scale;

// The eye in the current local frame.
extern vec3d View_position;
// Current local frame to scaled view space: its rows are the eye's rvec, uvec,
// fvec in the current local frame, multiplied by the projection scale, so the
// visible region is |x| <= z, |y| <= z.
extern matrix View_orientation;

// Orientation and world-space origin of the current local frame, for the
// lighting code: local = orientation x (world - origin).
extern matrix Light_orientation;
extern vec3d Light_origin;
// The same kept a second time for the model renderer.
extern matrix Object_orientation;
extern vec3d Object_origin;

constexpr int MAX_INSTANCE_DEPTH = 10;
// Entries of the instance stack in use.
extern int instance_depth;

// ---- Frame set-up ----

// Opens a frame on the current clip area. depth: depth testing on with a
// cleared depth buffer, else off.
void g3_begin_frame(bool depth);
void g3_finish_frame();
int g3_open_frames();

// Requires an open frame; may be called again inside the same frame.
void g3_setup_eye(const vec3d* eye_pos, const matrix* eye_orient, float zoom);
// Recomputes the projection scaling of the current view matrix.
void g3_rescale_view();

// Enters a local frame at pos (null: the current origin) with orient (null:
// identity), relative to the current frame. set_api also pushes the model
// transform of the graphics front end; the matching pop must pass the same
// flag. A push beyond MAX_INSTANCE_DEPTH is reported and ignored, and so is
// its matching pop.
void g3_push_instance(const vec3d* pos, const matrix* orient, bool set_api);
// The orientation rows from the matrix4's three axis columns, the position
// from its translation, set_api on.
void g3_push_instance_matrix4(const matrix4* transform);
void g3_pop_instance(bool set_api);

// ---- Point transformation, clip codes and projection ----

// Points transformed from world space since start-up.
extern uint G3_rotation_count;

// World point to view-space vertex; stores and returns the clip codes and
// clears the flags. Needs no open frame.
ubyte g3_vertex_from_world(view_vertex* dest, const vec3d* src);
// The same into a vector; returns the codes. dest must not be src.
ubyte g3_vector_from_world(vec3d* dest, const vec3d* src);
// A world direction (no translation) to a view-space vertex.
ubyte g3_vertex_from_delta(view_vertex* dest, const vec3d* dir);
// Copies a view-space point; codes and flags 0. Returns 0.
int g3_vertex_from_view(view_vertex* dest, const vec3d* src);
ubyte g3_compute_codes(view_vertex* p);
ubyte g3_compute_vector_codes(const vec3d* p);

// Projects once (PF_PROJECTED); a point not in front of the eye gets
// PF_OVERFLOW and no screen position. Returns the flags.
ubyte g3_vertex_to_screen(view_vertex* p);

// Unit world-space direction from the eye through canvas pixel (sx, sy).
void g3_screen_to_direction(vec3d* dest, int sx, int sy);
// The same with the last frame's state, after it has been closed.
void g3_screen_to_direction_unchecked(vec3d* dest, int sx, int sy);

// ---- Line clipping ----

constexpr int G3_TEMP_POOL_SIZE = 25;

// A record from the frame's temporary pool with flags exactly PF_TEMP_POINT,
// or null (reported) when all G3_TEMP_POOL_SIZE are taken.
view_vertex* g3_get_temp_vertex();
// Gives a pool record back; a record that is not one is reported and kept out.
void g3_free_temp_vertex(view_vertex* p);
void g3_refill_temp_pool();
// Records taken from the pool and not given back.
int g3_temp_vertices_in_use();

// The point where the segment from the inner vertex to the outer one crosses
// the plane of clip-code bit plane_flag, as a pool record with its codes; null
// when the pool is exhausted.
view_vertex* g3_clip_edge_to_plane(int plane_flag, const view_vertex* on_pnt, const view_vertex* off_pnt);
// Cuts both ends into every plane of codes_or (the ends share no outside
// bit). Ends replaced by cut points are pool records the caller gives back;
// when the pool runs out the cutting stops with the ends as far as they got.
void g3_clip_segment(view_vertex** p0, view_vertex** p1, ubyte codes_or);

// Draws the visible part of a view-space line as a 2D line in the current
// colour. The caller's vertices change only in their projection fields.
int g3_draw_line_clipped(view_vertex* p0, view_vertex* p1);

// ---- 3D drawing operations ----

constexpr int MAX_ROD_VERTS = 100;

// A line segment between two points of the current local frame, depth-tested
// (without writing) when depth is set.
void g3_draw_primitives_in_color(const gr_color* clr, bool depth, const vec3d* p0, const vec3d* p1);
void g3_draw_line_3d_current(bool depth, const vec3d* p0, const vec3d* p1);
void g3_draw_line_3d_depth_current(const vec3d* p0, const vec3d* p1);

// Spheres through the front end's sphere operation. The scaled forms place a
// unit sphere scaled by the radius; the others leave the radius to the front
// end.
void g3_draw_sphere_at(const vec3d* pos, float radius);
void g3_draw_sphere_color_scaled(const gr_color* clr, const vec3d* pos, float radius);
void g3_draw_sphere_color(const gr_color* clr, const vec3d* pos, float radius);
void g3_draw_sphere_current(const vec3d* pos, float radius);

// A filled 2D circle of the world radius's projected size.
void g3_draw_screen_disc_at_vertex(view_vertex* pnt, float radius);
void g3_draw_screen_disc_at_point(const vec3d* pnt, float radius);

// A camera-facing strip of the given width through num_points points (at most
// MAX_ROD_VERTS / 2 are drawn).
void g3_draw_rod(int num_points, const vec3d* pvecs, float width, const gr_color* clr);

// A textured quad of half sizes width x height centred on pos in the plane of
// orient's rvec and uvec; nothing when either half size is 0.
void g3_draw_oriented_quad(material* mat, const vec3d* pos, const matrix* ori, float width, float height);
// The same at the local origin, facing along normal.
void g3_draw_quad_facing_normal(material* mat, float width, const vec3d* normal, float height);

// A screen-aligned square (stretched to the bitmap's aspect) of the material's
// base texture, clipped to the clip area.
void g3_draw_billboard(material* mat, view_vertex* pnt, float radius);
// The whole-pixel screen rectangle the billboard would cover and the larger
// side of the bitmap; 0 after writing, 1 (nothing written) when the point
// cannot be projected.
int g3_billboard_screen_rect(int texture, view_vertex* pnt, float radius, int* x, int* y, int* w, int* h,
    int* size);
// The animation level (0 the finest) to show for a billboard of radius size
// at pos, from the width w it covers on screen and the larger side S of the
// level-0 bitmap: 3 up to S/8, 2 up to S/2 (S/3 unless finest), 1 up to
// near_factor times S, else 0. Behind the eye a point as far away straight
// ahead is measured and one level coarser shown. 1 when it cannot be
// projected or there is no bitmap. Opens a frame at the eye when none is open.
int g3_billboard_detail_level(int bitmap, const vec3d* pos, float size, bool finest, float near_factor);

// A textured quad stretched in screen space between two points; max_len > 1
// limits its screen length.
void g3_draw_beam_sprite(material* mat, const vec3d* start, float start_width, const vec3d* end, float end_width,
    float max_len);

// The line where the world's horizontal plane through the eye meets the screen.
void g3_draw_world_horizon();

// The HUD shield quadrant gradient: six points in base-resolution pixels.
void g3_draw_shield_quadrant_icon(const gr_color* clr, const int coords[6][2]);
void g3_draw_shield_quadrant_icon_current(const int coords[6][2]);

// Vertex records drawn with the material: world positions of the current
// local frame, or screen positions when is_2d is set; with texture
// coordinates, or with vertex colours.
void gr_draw_vertex_list(material* mat, const view_vertex* verts, int count, primitive_type prim_type, bool is_2d);
void gr_draw_vertex_list_colored(material* mat, const view_vertex* verts, int count, primitive_type prim_type,
    bool is_2d);
void g3_draw_single_triangle(material* mat, const view_vertex* v0, const view_vertex* v1, const view_vertex* v2);
void g3_draw_colored_line_list(const view_vertex* verts, material* mat, int count);

// True when the eye lies on the side of the plane its normal points to.
bool g3_faces_eye(const vec3d* plane_point, const vec3d* plane_normal);
// Distance along the ray to the plane moved by offset along its normal, with
// the point reached (optional); -FLT_MAX for a ray parallel to the plane.
float g3_ray_plane_distance(const vec3d* plane_point, const vec3d* plane_normal, const vec3d* ray_origin,
    const vec3d* ray_direction, float offset, vec3d* point_out);
// The point at polar and azimuth fractions (of pi and 2 pi) on a sphere.
void g3_point_from_sphere_angles(vec3d* out, float radius, float polar_fraction, float azimuth_fraction);
