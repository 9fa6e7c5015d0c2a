// Drawing of primitives by material kind: the OpenGL implementations of the
// render operations of gr_screen, and the one core draw that every
// non-indexed draw of the back end goes through. Context thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/material.h"
#include "graphics/opengl/gl_loader.h"
#include "graphics/vertex_layout.h"

#include <cstddef>

GLenum opengl_primitive_mode(primitive_type prim_type);

// Draws n_verts vertices from first_vertex of the buffer, whose vertex data
// starts at byte_offset (the layout's offsets are relative to it). The buffer
// must be valid: data not yet in a GPU buffer goes through
// opengl_render_primitives_immediate.
void opengl_render_primitives(primitive_type prim_type, vertex_layout* layout, int n_verts, gr_buffer_handle buffer,
    int first_vertex, size_t byte_offset);
// Appends the data to the immediate vertex buffer and draws it.
void opengl_render_primitives_immediate(primitive_type prim_type, vertex_layout* layout, int n_verts,
    const void* data, size_t size);

void gr_opengl_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset);
void gr_opengl_render_primitives_particle(particle_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle);
void gr_opengl_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle);
void gr_opengl_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle);
void gr_opengl_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle);
void gr_opengl_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, gr_buffer_handle buffer, size_t buffer_offset);
void gr_opengl_render_decals(decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int num_elements, const indexed_vertex_source& buffers);
void gr_opengl_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer);
void gr_opengl_render_shield_impact(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
    gr_buffer_handle buffer_handle, int n_verts);
// The radius is not used: callers scale the model transform by it.
void gr_opengl_draw_sphere(material* material_def, float radius);
void gr_opengl_begin_decal_pass();
void gr_opengl_end_decal_pass();

// Installs the drawing, texture, shader, screen-copy and diagnostic operations
// of the back end into gr_screen (part of the OpenGL start-up's filler).
void opengl_fill_draw_operations();
