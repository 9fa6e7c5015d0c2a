// What the batching code shares between its parts: batch keys, the batch
// vertex format, batches, GPU buffers and the steps of a pass.
#pragma once

#include "render/batching.h"

#include "graphics/grtypes.h"
#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <cstddef>
#include <vector>

// Material kinds of a batch.
constexpr int BATCH_KIND_BITMAP = 0;     // batched_bitmap_material
constexpr int BATCH_KIND_PARTICLE = 1;   // particle_material
constexpr int BATCH_KIND_DISTORTION = 2; // distortion_material

// The key of a batch.
struct batch_render_info {
    int kind = BATCH_KIND_BITMAP;
    int texture = -1; // -1 when the handle is not a registered bitmap
    primitive_type prim_type = PRIM_TYPE_TRIS;
    ubyte flag = 0; // distortion beams: passed to the distortion material

    bool operator<(const batch_render_info& other) const;
};

// The vertex format of batches and their GPU buffers (44 bytes).
struct batched_vertex {
    vec3d position;
    vec3d tex_coord; // u, v and the frame's index in the texture array
    ubyte r, g, b, a;
    float radius;
    vec3d uvec;
};
static_assert(sizeof(batched_vertex) == 44, "batched_vertex is read by offset");

// Vertex-layout bits of a batch buffer.
constexpr uint BATCH_LAYOUT_POSITION = 0x2;
constexpr uint BATCH_LAYOUT_TEX_COORD = 0x100;
constexpr uint BATCH_LAYOUT_COLOR = 0x20;
constexpr uint BATCH_LAYOUT_RADIUS = 0x1000;
constexpr uint BATCH_LAYOUT_UVEC = 0x2000;

class render_batch {
public:
    explicit render_batch(const batch_render_info& info) : m_info(info) {}

    const batch_render_info& get_render_info() const { return m_info; }
    const std::vector<batched_vertex>& vertices() const { return m_vertices; }
    int num_vertices() const { return static_cast<int>(m_vertices.size()); }

    void add_triangle(const batched_vertex& v0, const batched_vertex& v1, const batched_vertex& v2);
    void clear() { m_vertices.clear(); }

private:
    batch_render_info m_info;
    std::vector<batched_vertex> m_vertices; // three per triangle
};

struct batch_draw_item {
    batch_render_info info;
    int offset = 0; // first vertex in the buffer
    int n_verts = 0;
    render_batch* batch = nullptr;
};

// One GPU vertex buffer per layout and primitive type, refilled every pass.
struct batch_gpu_buffer {
    vertex_layout layout;
    gr_buffer_handle handle;
    std::vector<ubyte> data; // the CPU copy; only grows
    std::size_t desired_size = 0;
    std::vector<batch_draw_item> items;
};

render_batch* batching_batch_for(int kind, int texture, bool flag);
batch_gpu_buffer* batching_buffer_for(uint layout_flags, primitive_type prim_type);
void batching_upload_all(bool distortion);
void batching_fill_gpu_buffer(batch_gpu_buffer* buffer);
void batching_draw_buffer(batch_gpu_buffer* buffer);
void batching_draw_item(const batch_draw_item* item, vertex_layout* layout, gr_buffer_handle handle);
// The layout bits of a batch key.
uint batching_layout_flags(const batch_render_info& info);
