// The graphics front end: the screen record gr_screen, with the geometry of the
// drawing surface and the table of graphics operations that one back end fills
// at start-up, plus colours, clipping, base-resolution scaling and gamma.
// Everything here runs on the main thread.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/grtypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct vec3d;
struct matrix;
struct matrix4;
struct bitmap;
struct bitmap_slot;
class material;
class model_material;
class particle_material;
class distortion_material;
class shield_material;
class movie_material;
class batched_bitmap_material;
class nanovg_material;
class decal_material;
class interface_material;
class vertex_layout;
struct indexed_vertex_source;
struct vertex_buffer;

namespace os {
class Viewport;
struct ViewportProperties;
} // namespace os

// Screen modes (gr_screen.mode).
constexpr int GR_STUB = 100;
constexpr int GR_OPENGL = 104;
// Unfinished renderer: the stub operations with its own frame end.
constexpr int GR_VULKAN = 105;

// Resolution classes (gr_screen.res): which layout of the legacy interface art
// applies, for the base resolutions 640x480 and 1024x768.
constexpr int GR_640 = 0;
constexpr int GR_1024 = 1;

// Resize modes: how the coordinates of a 2D drawing call map to pixels.
constexpr int RESIZE_NONE = 0;        // real pixels
constexpr int RESIZE_STRETCH = 1;     // base units stretched to the whole screen
constexpr int RESIZE_CENTERED = 2;    // base units scaled into the centred area
constexpr int RESIZE_MENU = 3;        // interface units, aspect kept, menu offset
constexpr int RESIZE_MENU_ZOOMED = 4; // as RESIZE_MENU with the zoomed offset
constexpr int RESIZE_MENU_RAW = 5;    // menu factors, no offset

// gr_screen.blend_mode
constexpr int ALPHABLEND_NONE = 0;
constexpr int ALPHABLEND_FILTER = 1;

// gr_color::magic of an initialised colour.
constexpr int GR_COLOR_MAGIC = 0xAC01;

// A 2D drawing colour, remembered with the screen signature it was made under.
struct gr_color {
    int screen_sig;
    int is_alphacolor;
    int alphacolor; // always -1
    int magic;
    ubyte red;
    ubyte green;
    ubyte blue;
    ubyte alpha;
    ubyte ac_type; // blending kind of an alpha colour, 0 for opaque colours
    ubyte raw8;
};

// Colour of the shaded-rectangle drawing. The table is copied, never read.
struct gr_shader {
    int screen_sig;
    ubyte r, g, b, c;
    ubyte lookup[256];
};

// Features a back end may support (op_has_capability).
enum class gr_capability : std::int32_t {
    CAPABILITY_UNNAMED_0 = 0,
    CAPABILITY_NORMAL_MAP = 1,
    CAPABILITY_HEIGHT_MAP = 2,
    CAPABILITY_SOFT_PARTICLES = 3,
    CAPABILITY_DISTORTION = 4,
    CAPABILITY_POST_PROCESSING = 5,
    CAPABILITY_DEFERRED_LIGHTING = 6,
    CAPABILITY_UNNAMED_7 = 7,
    CAPABILITY_UNNAMED_8 = 8,
    CAPABILITY_GEOMETRY_EFFECTS = 9,
    CAPABILITY_TIMESTAMP_QUERY = 10,
    CAPABILITY_SEPARATE_BLEND = 11,
    CAPABILITY_PERSISTENT_BUFFER_MAPPING = 12,
    CAPABILITY_BPTC = 13,
};

// Values a back end reports (op_get_property).
enum class gr_property : std::int32_t {
    UNIFORM_BUFFER_OFFSET_ALIGNMENT = 0, // int
    UNIFORM_BUFFER_MAX_SIZE = 1,         // int
    MAX_ANISOTROPY = 2,                  // float, -1 when unsupported
};

// The two operations held as plain function pointers. Their unfilled state is
// these functions, which report the call as a programming error.
using gr_render_rocket_primitives_fn = void (*)(interface_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer);
using gr_create_viewport_fn = std::unique_ptr<os::Viewport> (*)(const os::ViewportProperties& props);
void gr_unfilled_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer);
std::unique_ptr<os::Viewport> gr_unfilled_create_viewport(const os::ViewportProperties& props);

// The fields of the screen record: geometry in pixels unless named "base"
// (units of the base resolution), clip area and current 2D drawing state.
struct screen_fields {
    int signature = 0;
    int width = 0, height = 0;
    int base_width = 0, base_height = 0;
    int zoomed_base_width = 0, zoomed_base_height = 0;
    int center_width = 0, center_height = 0;
    int center_x = 0, center_y = 0;
    // Copies of the ten fields above, taken at initialisation and kept by the
    // render-target switch to restore the screen's geometry.
    int saved_width = 0, saved_height = 0;
    int saved_base_width = 0, saved_base_height = 0;
    int saved_zoomed_base_width = 0, saved_zoomed_base_height = 0;
    int saved_center_width = 0, saved_center_height = 0;
    int saved_center_x = 0, saved_center_y = 0;
    int res = 0;
    int mode = 0;
    float pixel_aspect = 0.0f;
    float clip_aspect = 0.0f;
    int bits_per_pixel = 0;
    int bytes_per_pixel = 0;
    int offset_x = 0, offset_y = 0;
    int offset_base_x = 0, offset_base_y = 0;
    int clip_width = 0, clip_height = 0;
    int clip_base_width = 0, clip_base_height = 0;
    float clip_center_x = 0.0f, clip_center_y = 0.0f;
    int clip_left = 0, clip_right = 0, clip_top = 0, clip_bottom = 0;
    int clip_base_left = 0, clip_base_right = 0, clip_base_top = 0, clip_base_bottom = 0;
    int blend_mode = 0;
    int bitmap_mode = 0;
    int current_bitmap = 0;
    gr_color current_color = {};
    gr_color clear_color = {};
    gr_shader current_shader = {};
    float bitmap_alpha = 0.0f;
    bool scaling_active = false;
    int render_target = 0;
    int render_target_face = 0;
    int envmap_target = 0;
    float line_width = 0.0f;
};

// The screen record: the fields, followed by the graphics operations in table
// order. A back end fills the operations; an empty function member throws
// std::bad_function_call when called.
struct screen : screen_fields {
    std::function<void()> op_present_frame;
    std::function<void(int x, int y, int w, int h, int resize_mode)> op_set_clip;
    std::function<void()> op_reset_clip;
    std::function<void()> op_clear;
    std::function<void(const char* name)> op_save_screenshot;
    std::function<int()> op_get_zbuffer_mode;
    std::function<int(int mode)> op_set_zbuffer_mode;
    std::function<void(int enable)> op_clear_zbuffer;
    std::function<int(int mode)> op_set_stencil_mode;
    std::function<void()> op_clear_stencil;
    std::function<int(int mode, float alpha)> op_set_alpha_mask;
    std::function<int()> op_save_screen;
    std::function<void(int bitmap)> op_restore_screen;
    std::function<void(int bitmap)> op_free_saved_screen;
    std::function<void(int front, int w, int h, ubyte* data)> op_read_region;
    std::function<int(int on)> op_set_culling;
    std::function<int(int on)> op_set_color_writes;
    std::function<int(int bitmap, int is_aabitmap)> op_preload_texture;
    std::function<void(int r, int g, int b)> op_set_clear_color;
    std::function<void(bitmap_slot* slot, bool release)> op_bm_free_texture;
    std::function<void(bitmap_slot* slot)> op_bm_on_create;
    std::function<void(bitmap_slot* slot)> op_bm_init_slot;
    std::function<void()> op_bm_begin_paging;
    std::function<bool(int handle, bitmap* bm)> op_bm_on_data;
    std::function<int(int handle, int* w, int* h, int* bpp, int* mipmap_levels, int flags)> op_bm_make_render_target;
    std::function<int(int handle, int face)> op_bm_set_render_target;
    std::function<void(int mode)> op_set_texture_addressing;
    std::function<gr_buffer_handle(BufferType type, BufferUsageHint usage)> op_create_buffer;
    std::function<void(gr_buffer_handle handle)> op_delete_buffer;
    std::function<void(gr_buffer_handle handle, size_t size, const void* data)> op_update_buffer_data;
    std::function<void(gr_buffer_handle handle, size_t offset, size_t size, const void* data)>
        op_update_buffer_data_offset;
    std::function<void*(gr_buffer_handle handle)> op_map_buffer;
    std::function<void(gr_buffer_handle handle, size_t offset, size_t size)> op_flush_mapped_buffer;
    std::function<void(void* data, size_t size)> op_update_transform_buffer;
    std::function<void(const char* name, int value, const vec3d* rgb)> op_post_set_effect;
    std::function<void()> op_post_set_defaults;
    std::function<void()> op_post_begin;
    std::function<void()> op_post_end;
    std::function<void()> op_post_save_zbuffer;
    std::function<void()> op_post_restore_zbuffer;
    std::function<void()> op_deferred_lighting_begin;
    std::function<void()> op_deferred_lighting_end;
    std::function<void()> op_deferred_lighting_finish;
    std::function<void()> op_scene_texture_begin;
    std::function<void()> op_scene_texture_end;
    std::function<void()> op_copy_effect_texture;
    std::function<void(int bias)> op_set_depth_bias;
    std::function<void(int mode)> op_set_fill_mode;
    std::function<void(float width)> op_set_line_width;
    std::function<void(material* material_def, float radius)> op_draw_sphere;
    std::function<int(shader_type type, unsigned int flags)> op_find_or_create_shader;
    std::function<void(const std::function<void(size_t done, size_t total)>& progress)> op_rebuild_all_shaders;
    std::function<void()> op_reset_render_states;
    std::function<void(int bitmap, int bpp, const ubyte* data, int w, int h)> op_update_texture;
    std::function<void(void* data_out, int bitmap)> op_read_texture;
    std::function<void(matrix4* shadow_view, const matrix* light_orient)> op_shadow_map_begin;
    std::function<void()> op_shadow_map_end;
    std::function<void()> op_begin_decal_pass;
    std::function<void()> op_end_decal_pass;
    std::function<void(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
        size_t texture_index)>
        op_render_model;
    std::function<void(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
        gr_buffer_handle buffer_handle, int n_verts)>
        op_render_shield_impact;
    std::function<void(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
        int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)>
        op_render_primitives;
    std::function<void(particle_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
        int n_verts, gr_buffer_handle buffer_handle)>
        op_render_primitives_particle;
    std::function<void(distortion_material* material_info, primitive_type prim_type, vertex_layout* layout,
        int offset, int n_verts, gr_buffer_handle buffer_handle)>
        op_render_primitives_distortion;
    std::function<void(movie_material* material_info, primitive_type prim_type, vertex_layout* layout, int n_verts,
        gr_buffer_handle buffer, size_t buffer_offset)>
        op_render_movie;
    std::function<void(batched_bitmap_material* material_info, primitive_type prim_type, vertex_layout* layout,
        int offset, int n_verts, gr_buffer_handle buffer_handle)>
        op_render_primitives_batched;
    std::function<void(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
        int n_verts, gr_buffer_handle buffer_handle)>
        op_render_nanovg;
    std::function<void(decal_material* material_info, primitive_type prim_type, vertex_layout* layout, int num_elements,
        const indexed_vertex_source& buffers)>
        op_render_decals;
    gr_render_rocket_primitives_fn op_render_rocket_primitives = gr_unfilled_render_rocket_primitives;
    std::function<bool(gr_capability capability)> op_has_capability;
    std::function<bool(gr_property property, void* destination)> op_get_property;
    std::function<void(const char* name)> op_push_debug_group;
    std::function<void()> op_pop_debug_group;
    std::function<int()> op_create_query;
    std::function<void(int query, QueryType type)> op_issue_query;
    std::function<bool(int query)> op_query_available;
    std::function<std::uint64_t(int query)> op_get_query_result;
    std::function<void(int query)> op_delete_query;
    gr_create_viewport_fn op_create_viewport = gr_unfilled_create_viewport;
    std::function<void(os::Viewport* viewport)> op_activate_viewport;
    std::function<void(uniform_block_type block, size_t offset, size_t size, gr_buffer_handle buffer)>
        op_bind_uniform_buffer;
    std::function<void*()> op_create_fence;
    std::function<bool(void* fence, std::uint64_t timeout_ns)> op_wait_fence;
    std::function<void(void* fence)> op_delete_fence;
    std::function<void(int x, int y, int w, int h)> op_set_viewport;
    // Draws the texture group as op_render_model does, count times in one
    // call: the model shader takes each instance's submodel transforms from
    // the offsets the bound element points to. Left empty by a back end that
    // cannot, and the model queue then draws every instance on its own.
    std::function<void(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
        size_t texture_index, int count)>
        op_render_model_instances;
};

extern screen gr_screen;

// Empties every operation member (the two pointer members return to their
// unfilled functions); the fields are left alone.
void gr_clear_operations();

// ---- Start-up state ----

// Set while the graphics layer is running (between start-up and shut-down).
extern bool gr_inited;

// ---- Renderer state the model renderer shares ----

// The scene is drawn in linear light for post-processing (set by the back
// end's scene frame): shaders convert sRGB colours.
extern bool Hdr_rendering_active;
// Set by the back end between the begin and the end of a shadow map pass.
extern bool Shadow_map_pass_active;
// While set, models are drawn without their glow points; the model renderer
// reads it, the shadow map pass sets it for its duration.
extern bool Glowpoint_override;

// Fills gr_screen for a w x h surface of the given depth (16 or 32), screen
// mode and aspect (width / height of the centred area), and starts the back
// end of the mode. Returns false when the back end cannot start.
bool gr_setup_screen(int w, int h, int bits_per_pixel, int mode, float aspect);

// The back ends other than the stubs live above this module and register
// their start (true on success) and shut-down here before graphics start.
// The Vulkan start installs its own op_present_frame.
using gr_backend_start_fn = std::function<bool()>;
void gr_set_backend_start(int mode, gr_backend_start_fn start, std::function<void()> stop);

// Leaves graphics: puts the desktop gamma ramp back, shuts down the services
// graphics start-up brought up, stops the back end and marks the layer
// stopped. The operation members keep their targets until the next start.
void gr_shutdown();

// Graphics start-up (graphics/startup) installs the shut-down of the services
// it brought up above this module; the next gr_shutdown runs it once, before
// the back end stops.
void gr_set_services_shutdown(std::function<void()> stop);

// The window gained (true) or lost the input focus. Installed into the
// failure reports and the OS layer when graphics start.
void gr_window_activate(bool active);

// ---- Front-end wrappers ----

void gr_set_clip_area(int x, int y, int w, int h, int resize_mode);

// Appends the name of every post-processing effect in the manager's order;
// empties the list when no manager exists.
void gr_get_post_process_effect_names(std::vector<std::string>& names);

// "BPTC Texture Compression" for CAPABILITY_BPTC, else "Invalid Capability".
const char* gr_capability_name(gr_capability capability);

// Names of the capabilities that game data may require, looked up ignoring
// case by the game settings table.
struct gr_capability_def {
    const char* name;
    gr_capability capability;
};
extern const std::vector<gr_capability_def> gr_capabilities;

// ---- Colours ----

void gr_color_init_rgb(gr_color* clr, int r, int g, int b);
void gr_color_init_alpha(gr_color* clr, int r, int g, int b, int alpha, int ac_type);
// Recomputes a colour made under an earlier screen signature, then makes it
// the current drawing colour.
void gr_set_current_color(gr_color* clr);
void gr_set_color_rgb(int r, int g, int b);
void gr_init_shader(gr_shader* shade, int r, int g, int b, int c);
void gr_reset_current_shader();

// ---- Clipping (the work behind op_set_clip and op_reset_clip) ----

// The rectangle a back end limits drawing to, in pixels from the top-left
// corner of the surface; enabled is false when the clip area is the whole
// surface.
struct gr_scissor_rect {
    bool enabled;
    int x, y, w, h;
};

// Sets gr_screen's clip fields and offsets for a clip area given in the
// resize mode's units.
gr_scissor_rect gr_update_clip_fields(int x, int y, int w, int h, int resize_mode);
// Clip area = the whole surface, offsets 0.
void gr_reset_clip_fields();

// ---- Base-resolution scaling ----

// Real pixels per base unit and the menu placement; see gr_set_base_resolution_scale.
struct gr_screen_scale {
    float sx, sy;             // stretch factors
    float cx, cy;             // centred-area factors
    float mx, my;             // menu factors (aspect kept)
    float menu_x, menu_y;     // menu offset
    float zoomed_x, zoomed_y; // zoomed menu offset
};

const gr_screen_scale& gr_get_screen_scale();

// Computes the centred area, the resolution class, scaling_active and the
// screen scale for a w x h surface with the requested aspect, and stores the
// scale as the copy gr_restore_base_resolution_scale returns to.
void gr_init_screen_scale(int w, int h, float aspect);

// Base units to pixels (rounded half away from zero); null coordinates are
// skipped. False, with nothing changed, for RESIZE_NONE or when neither
// scaling is active nor a render target is bound.
bool gr_scale_screen_coords(int* x, int* y, int* w, int* h, int resize_mode);
bool gr_scale_screen_coords_f(float* x, float* y, float* w, float* h, int resize_mode);
// Pixels to base units; false when neither scaling is active nor a render
// target is bound.
bool gr_unscale_screen_coords(int* x, int* y, int resize_mode);
bool gr_unscale_screen_coords_f(float* x, float* y);

void gr_set_base_resolution_scale(int base_w, int base_h, int zoom_w, int zoom_h, int max_w, int max_h,
    int center_w, int center_h, bool force_stretch = false);
void gr_restore_base_resolution_scale();

// The drawing surface changed size (a viewport became current).
void gr_set_screen_size(int width, int height);

// ---- Gamma ----

extern float Gr_gamma;

// Fills ramp (red, green, blue, 256 entries each) for the gamma; saved_ramp is
// the desktop ramp in the same layout, or null when none was saved.
void gr_make_gamma_ramp(float gamma, const ushort* saved_ramp, ushort* ramp);

// Stores the gamma and sets the main window's gamma ramp (not in the editor).
void gr_apply_gamma(float gamma);
