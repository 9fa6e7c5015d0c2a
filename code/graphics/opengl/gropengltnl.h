// Material set-up of the OpenGL back end: turns a material into GL state
// before a draw: the program variant of its kind and flags, blending, depth,
// culling, fill, depth bias, texture addressing, clipping, stencil and colour
// masks, the textures of each kind at their fixed units, the samplers and the
// kind's "genericData" block. The state stays for the following draw.
// Context thread only.
#pragma once

#include "graphics/material.h"
#include "graphics/opengl/gl_loader.h"

// The shadow maps' colour texture array (0 without shadows) and the texture
// of the submodel transform buffer (0 while there is none).
extern GLuint Shadow_map_texture;
GLuint opengl_get_transform_buffer_texture();
// Side of the shadow map textures in texels, 0 while there are none.
int opengl_shadow_texture_size();

// Start-up: the transform buffer, the shadow framebuffer (when shadows are on;
// a failure turns them off) and the deferred light-volume meshes. Shut-down
// deletes the vertex arrays, the shadow textures and every buffer.
void opengl_tnl_init();
void opengl_tnl_shutdown();
// size x size x 4 layers of depth and colour; false (logged, nothing kept)
// when the framebuffer is incomplete.
bool opengl_create_shadow_framebuffer(int size, GLenum color_format);

// op_update_transform_buffer, op_shadow_map_begin, op_shadow_map_end,
// op_render_model, op_render_model_instances and op_set_viewport.
void gr_opengl_update_transform_buffer(void* data, size_t size);
void gr_opengl_shadow_map_begin(matrix4* shadow_view_matrix, const matrix* light_orient);
void gr_opengl_shadow_map_end();
void gr_opengl_render_model(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texi);
void gr_opengl_render_model_instances(model_material* material_info, indexed_vertex_source* vert_source,
    vertex_buffer* bufferp, size_t texi, int count);
void gr_opengl_set_viewport(int x, int y, int width, int height);

// Material stencil comparisons and operations in GL terms; other values are
// fatal errors.
GLenum opengl_convert_stencil_function(stencil_comparison compare);
GLenum opengl_convert_stencil_op(stencil_operation op);

// The part every kind shares.
void opengl_tnl_set_material(material* material_info, bool set_base_map, bool set_clipping);

void opengl_tnl_set_material_particle(particle_material* material_info);
void opengl_tnl_set_material_distortion(distortion_material* material_info);
void opengl_tnl_set_material_movie(movie_material* material_info);
void opengl_tnl_set_material_decal(decal_material* material_info);
void opengl_tnl_set_material_interface(interface_material* material_info);
void opengl_tnl_set_material_nanovg(nanovg_material* material_info);
void opengl_tnl_set_material_batched(batched_bitmap_material* material_info);
void opengl_tnl_set_model_material(model_material* material_info);
