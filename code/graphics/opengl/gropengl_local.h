// What the parts of the OpenGL back end call of each other: the operations of
// the frame, clipping and raster state, the queries and fences, and the GPU
// buffers with the vertex-layout binding. Context thread only.
#pragma once

#include "graphics/2d.h"
#include "graphics/opengl/gl_loader.h"

#include <cstdint>

class vertex_layout;

// ---- Frame, clipping and raster state ----

// Last values set through the z-buffer and stencil operations.
extern int gr_zbuffer_enabled;
extern int gr_zbuffer_mode;
extern int gr_stencil_mode;
// Alpha below which the shaders discard fragments; 0 = none.
extern float gr_alpha_threshold;
// Cleared while the renderer's colour writes are off (op_set_color_writes).
extern bool gr_color_writes;

void gr_opengl_flip();
void gr_opengl_set_clip(int x, int y, int w, int h, int resize_mode);
void gr_opengl_reset_clip();
void gr_opengl_clear();
int gr_opengl_zbuffer_get();
int gr_opengl_zbuffer_set(int mode);
void gr_opengl_zbuffer_clear(int mode);
int gr_opengl_stencil_set(int mode);
void gr_opengl_stencil_clear();
int gr_opengl_alpha_mask_set(int mode, float alpha);
int gr_opengl_set_cull(int cull);
int gr_opengl_set_color_buffer(int mode);
void gr_opengl_set_clear_color(int r, int g, int b);
void gr_opengl_zbias(int bias);
void gr_opengl_set_fill_mode(int mode);
void gr_opengl_set_line_width(float width);
void gr_opengl_clear_states();

// ---- Queries and fences ----

int gr_opengl_create_query_object();
void gr_opengl_query_value(int obj, QueryType type);
bool gr_opengl_query_value_available(int obj);
std::uint64_t gr_opengl_get_query_value(int obj);
void gr_opengl_delete_query_object(int obj);
void* gr_opengl_sync_fence();
bool gr_opengl_sync_wait(void* sync, std::uint64_t timeoutns);
void gr_opengl_sync_delete(void* sync);

// ---- GPU buffers and vertex arrays ----

gr_buffer_handle gr_opengl_create_buffer(BufferType type, BufferUsageHint usage);
gr_buffer_handle opengl_create_buffer_object(GLenum type, GLenum usage, BufferUsageHint usage_hint);
void gr_opengl_delete_buffer(gr_buffer_handle handle);
void opengl_bind_buffer_object(gr_buffer_handle handle);
// Null data allocates storage of the size and leaves it undefined.
void gr_opengl_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data);
void gr_opengl_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data);
// Persistently mapped buffers only.
void* gr_opengl_map_buffer(gr_buffer_handle handle);
void gr_opengl_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size);
// An invalid handle binds no buffer to the block's binding point.
void gr_opengl_bind_uniform_buffer(uniform_block_type bind_point, size_t offset, size_t size,
    gr_buffer_handle buffer);
// A dynamic GL_TEXTURE_BUFFER object with 100 bytes of storage and an RGBA32F
// buffer texture over it (the submodel transforms of batched model draws).
gr_buffer_handle opengl_create_texture_buffer_object();
// The buffer texture of a texture buffer object, 0 for other buffers.
GLuint opengl_buffer_get_texture(gr_buffer_handle handle);
// The OpenGL name of a buffer, which must be of the expected target.
GLuint opengl_buffer_get_id(GLenum expected_type, gr_buffer_handle handle);
// Deletes every buffer in handle order (shut-down).
void opengl_delete_all_buffers();
// Deletes the cached vertex array objects (shut-down).
void opengl_destroy_all_vertex_arrays();

// Makes the layout's attributes read from the vertex buffer at base_offset and
// binds the index buffer.
void opengl_bind_vertex_layout(vertex_layout& layout, GLuint vertexBuffer, GLuint indexBuffer,
    size_t base_offset = 0);
