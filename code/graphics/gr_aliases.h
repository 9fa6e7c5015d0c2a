// Short names under which the drawing code of other subsystems calls single
// graphics operations of gr_screen. Each is the operation itself; the only
// conversion is gr_set_depth_mode, which takes a material depth mode.
#pragma once

#include "graphics/2d.h"
#include "graphics/material.h"

inline void gr_clear()
{
    gr_screen.op_clear();
}

inline void gr_reset_clip()
{
    gr_screen.op_reset_clip();
}

// Z-buffer modes of gr_screen: 0 off, 1 and 3 test and write, 2 test only.
// Returns the previous mode.
inline int gr_zbuffer_set(int mode)
{
    return gr_screen.op_set_zbuffer_mode(mode);
}

// True: depth test "less" with writes, depth buffer cleared; false: no test.
inline void gr_reset_depth_buffer(bool enable)
{
    gr_screen.op_clear_zbuffer(enable ? 1 : 0);
}

// Material depth modes (DEPTH_READ = 1 tests without writing) map onto the
// z-buffer modes (2 tests without writing): 1 and 2 trade places.
inline int gr_depth_mode_to_zbuffer_mode(int depth_mode)
{
    switch (depth_mode) {
    case DEPTH_READ:
        return 2;
    case DEPTH_WRITE:
        return 1;
    default:
        return depth_mode;
    }
}

// Takes and returns material depth modes (gr_depth_mode).
inline int gr_set_depth_mode(int depth_mode)
{
    const int previous = gr_screen.op_set_zbuffer_mode(gr_depth_mode_to_zbuffer_mode(depth_mode));
    return gr_depth_mode_to_zbuffer_mode(previous);
}

// Returns whether culling was on.
inline int gr_set_cull(bool cull)
{
    return gr_screen.op_set_culling(cull ? 1 : 0);
}

inline void gr_set_depth_bias(int bias)
{
    gr_screen.op_set_depth_bias(bias);
}

// GR_FILL_MODE_WIRE, anything else is solid.
inline void gr_set_polygon_mode(int mode)
{
    gr_screen.op_set_fill_mode(mode);
}

inline void gr_set_line_width(float width)
{
    gr_screen.op_set_line_width(width);
}

inline void gr_reset_render_states()
{
    gr_screen.op_reset_render_states();
}

// The alpha threshold of following draws: mode 0 switches it off.
inline int gr_reset_effect_state(int mode, float alpha)
{
    return gr_screen.op_set_alpha_mask(mode, alpha);
}

inline bool gr_query_capability(gr_capability capability)
{
    return gr_screen.op_has_capability(capability);
}

// Builds the shader variant ahead of its first use; its handle or -1.
inline int gr_prepare_shader(shader_type type, unsigned int flags)
{
    return gr_screen.op_find_or_create_shader(type, flags);
}

inline void gr_push_debug_group(const char* name)
{
    gr_screen.op_push_debug_group(name);
}

inline void gr_pop_debug_group()
{
    gr_screen.op_pop_debug_group();
}

inline void gr_begin_debug_group(const char* name)
{
    gr_screen.op_push_debug_group(name);
}

inline void gr_end_debug_group()
{
    gr_screen.op_pop_debug_group();
}

inline gr_buffer_handle gr_create_buffer(BufferType type, BufferUsageHint usage)
{
    return gr_screen.op_create_buffer(type, usage);
}

inline gr_buffer_handle gr_make_gpu_buffer(BufferType type, BufferUsageHint usage)
{
    return gr_screen.op_create_buffer(type, usage);
}

inline void gr_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
    gr_screen.op_update_buffer_data(handle, size, data);
}

inline void gr_fill_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
    gr_screen.op_update_buffer_data(handle, size, data);
}

inline void gr_delete_buffer(gr_buffer_handle handle)
{
    gr_screen.op_delete_buffer(handle);
}

inline void gr_update_transform_buffer(void* data, size_t size)
{
    gr_screen.op_update_transform_buffer(data, size);
}

inline void gr_bind_uniform_buffer(uniform_block_type block, size_t offset, size_t size, gr_buffer_handle buffer)
{
    gr_screen.op_bind_uniform_buffer(block, offset, size, buffer);
}

inline void gr_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
    int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)
{
    gr_screen.op_render_primitives(material_info, prim_type, layout, offset, n_verts, buffer_handle, buffer_offset);
}

inline void gr_render_particles(particle_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    gr_screen.op_render_primitives_particle(material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

inline void gr_render_distortion(distortion_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    gr_screen.op_render_primitives_distortion(material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

inline void gr_render_batched_bitmaps(batched_bitmap_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    gr_screen.op_render_primitives_batched(material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

inline void gr_render_model_buffer(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texture_index)
{
    gr_screen.op_render_model(material_info, vert_source, bufferp, texture_index);
}

inline void gr_render_model_instances(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texture_index, int count)
{
    gr_screen.op_render_model_instances(material_info, vert_source, bufferp, texture_index, count);
}

inline void gr_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer)
{
    gr_screen.op_render_rocket_primitives(material_info, prim_type, layout, n_indices, vertex_buffer, index_buffer);
}

inline void gr_draw_sphere(material* material_def, float radius)
{
    gr_screen.op_draw_sphere(material_def, radius);
}

inline void gr_post_effect_set(const char* name, int value, const vec3d* rgb)
{
    gr_screen.op_post_set_effect(name, value, rgb);
}

inline void gr_post_effects_reset()
{
    gr_screen.op_post_set_defaults();
}

inline int gr_new_query_object()
{
    return gr_screen.op_create_query();
}

inline void gr_issue_query(int query, QueryType type)
{
    gr_screen.op_issue_query(query, type);
}
