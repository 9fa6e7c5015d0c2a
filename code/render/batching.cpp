/*
 * Collects textured quads as triangles on the CPU and draws them with one call per batch. The
 * queue functions find a batch by kind, texture and flag, build corners in the current local frame
 * and append vertices to it. batching_draw_all then takes the batches of its pass, packs them into
 * shared staging buffers, uploads these and issues the draws. Batches and buffers sit in two maps
 * whose elements do not move, so draw items can point at batches between upload and drawing.
 * Queued vertices wait in their batch until the pass for their kind runs.
 */
#include "render/batching.h"
#include "render/batching_local.h"

#include "render/3d.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <utility>

namespace {

// Colours of batched primitives blend by their alpha.
constexpr int Batching_color_kind = 1;

constexpr float Batching_sqrt2 = 1.4142135f;

// Batches and buffers live for the whole run; batches are emptied when their
// vertices are copied into a buffer.
std::map<batch_render_info, render_batch> Batching_batches;
std::map<std::pair<uint, int>, batch_gpu_buffer> Batching_buffers;

// A corner before colour, radius and array index are added, since those are the same for all
// corners of a primitive.
struct batching_corner {
    vec3d pos;
    float u, v;
};

// The batch's texture for a queued handle: the first frame of an animation
// stored as one texture array, else the handle itself; -1 for a handle that
// names no bitmap.
int batching_texture_of(int handle)
{
    // Before the bitmap manager is up there is nothing to look up, so the handle serves as its own
    // key.
    if (!bm_inited || handle == -1) {
        return handle;
    }
    if (bm_get_info(handle) < 0) {
        return -1;
    }
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    if (bm_is_anim(entry)) {
        const int first = entry->info.ani.first_frame;
        // Frames of such an animation share one batch and are told apart by their array index, see
        // batching_array_index. Animations without a shared array keep one batch per frame.
        if (bm_is_valid(first) && bm_get_entry(first)->info.ani.frames_as_array) {
            return first;
        }
    }
    return handle;
}

// 32-bit bitmaps carry their own alpha and are blended; the others are
// drawn additively, so alpha becomes brightness.
gr_color batching_alpha_color(int texture, float alpha)
{
    // Clamping before the cast keeps the value within a byte: alpha 0.5 gives 127 and alpha 1.5
    // gives 255. At 127 a texture with an alpha channel gets (255, 255, 255, 127) and any other
    // gets (127, 127, 127, 255).
    const int value = static_cast<int>(std::clamp(alpha * 255.0f, 0.0f, 255.0f));
    gr_color clr;
    if (bm_has_alpha_channel(texture)) {
        gr_color_init_alpha(&clr, 255, 255, 255, value, Batching_color_kind);
    } else {
        gr_color_init_alpha(&clr, value, value, value, 255, Batching_color_kind);
    }
    return clr;
}

batched_vertex batching_vertex(const batching_corner& corner, float array_index, const gr_color& clr, float radius)
{
    batched_vertex vert;
    vert.position = corner.pos;
    vert.tex_coord = {corner.u, corner.v, array_index};
    vert.r = clr.red;
    vert.g = clr.green;
    vert.b = clr.blue;
    vert.a = clr.alpha;
    vert.radius = radius;
    // Later the whole struct is copied byte for byte into the staging buffer, so even a field its
    // layout leaves out is given a value.
    vert.uvec = vmd_zero_vector;
    return vert;
}

void batch_push_triangle(render_batch* batch, const batching_corner& c0, const batching_corner& c1,
    const batching_corner& c2, float array_index, const gr_color& clr, float radius)
{
    batch->add_triangle(batching_vertex(c0, array_index, clr, radius), batching_vertex(c1, array_index, clr, radius),
        batching_vertex(c2, array_index, clr, radius));
}

// The layer within a texture array: with first frame 100, handle 105 lands in the batch of texture
// 100 at index 5. A single bitmap is its own batch texture and gets 0. This relies on the frames
// of an array having consecutive handles.
float batching_array_index(int texture, const render_batch* batch)
{
    return static_cast<float>(texture - batch->get_render_info().texture);
}

// A square facing the eye: up is the view's up vector, possibly rotated.
// Corners K (top left), L (top right), M (bottom right), N (bottom left).
void batching_add_square(render_batch* batch, int texture, const vec3d* position, const vec3d* up, float radius,
    float alpha, float depth, bool reverse_winding)
{
    Assert(batch->get_render_info().prim_type == PRIM_TYPE_TRIS);

    vec3d p = *position;
    // Shifts the centre along the line of sight without changing the radius, so the square also
    // looks slightly larger when it moves closer.
    if (depth != 0.0f) {
        vec3d to_eye;
        vm_vec_unit_direction(&to_eye, &View_position, &p);
        vm_vec_add_scaled(&p, &to_eye, depth);
    }

    const vec3d& fvec = View_orientation.fvec;
    vec3d left;
    // With fvec (0, 0, 1) and up (0, 1, 0) the products give left (-1, 0, 0) and down (0, -1, 0).
    // The view's up row carries the projection scale, so left has to be normalized; otherwise the
    // square would change size with the zoom. down needs no such step as long as fvec has unit
    // length, which holds while the z scale is 1.
    vm_vec_cross(&left, &fvec, up);
    vm_vec_normalize_in_place(&left);
    vec3d down;
    vm_vec_cross(&down, &fvec, &left);

    // left_up and left_down have length 1.414, so scaling them by radius * 1.414 puts each corner
    // 2 * radius from the centre. Radius 1 thus gives a square with sides of about 2.83.
    const float s = radius * Batching_sqrt2;
    vec3d left_up;
    vm_vec_sub(&left_up, &left, &down);
    vec3d left_down;
    vm_vec_add(&left_down, &left, &down);

    batching_corner k;
    vm_vec_scale_add(&k.pos, &p, &left_up, s);
    k.u = 0.0f;
    k.v = 0.0f;
    batching_corner l;
    vm_vec_scale_add(&l.pos, &p, &left_down, -s);
    l.u = 1.0f;
    l.v = 0.0f;
    batching_corner m;
    vm_vec_scale_add(&m.pos, &p, &left_up, -s);
    m.u = 1.0f;
    m.v = 1.0f;
    batching_corner n;
    vm_vec_scale_add(&n.pos, &p, &left_down, s);
    n.u = 0.0f;
    n.v = 1.0f;

    const gr_color clr = batching_alpha_color(texture, alpha);
    const float index = batching_array_index(texture, batch);
    // Both orders split the square along the diagonal from K to M and cover the same area. The
    // materials in batching_draw_item switch culling off, so the winding does not decide whether
    // the square is visible.
    if (reverse_winding) {
        batch_push_triangle(batch, k, m, l, index, clr, radius);
        batch_push_triangle(batch, k, n, m, index, clr, radius);
    } else {
        batch_push_triangle(batch, k, l, m, index, clr, radius);
        batch_push_triangle(batch, k, m, n, index, clr, radius);
    }
}

// Builds a ribbon from start to end that is turned towards the eye. width is measured from the
// centre line to each edge, so a width of 2 makes the ribbon 4 units across. The texture's u runs
// along the beam and v across it.
void batching_add_beam(render_batch* batch, int texture, const vec3d* start, const vec3d* end, float width,
    float alpha, float radius)
{
    Assert(batch->get_render_info().prim_type == PRIM_TYPE_TRIS);

    vec3d dir;
    vm_vec_unit_direction(&dir, start, end);
    vec3d to_eye0;
    vm_vec_unit_direction(&to_eye0, &View_position, start);
    vec3d to_eye1;
    vm_vec_unit_direction(&to_eye1, &View_position, end);

    vec3d side0;
    // The sideways direction is perpendicular to both the beam and the line of sight. It is worked
    // out separately at each end because the eye sees the two ends of a long beam from different
    // angles.
    vm_vec_cross(&side0, &dir, &to_eye0);
    vm_vec_normalize_in_place(&side0);
    vec3d side1;
    vm_vec_cross(&side1, &dir, &to_eye1);
    vm_vec_normalize_in_place(&side1);

    batching_corner start_minus;
    vm_vec_scale_add(&start_minus.pos, start, &side0, -width);
    start_minus.u = 0.0f;
    start_minus.v = 0.0f;
    batching_corner end_minus;
    vm_vec_scale_add(&end_minus.pos, end, &side1, -width);
    end_minus.u = 1.0f;
    end_minus.v = 0.0f;
    batching_corner end_plus;
    vm_vec_scale_add(&end_plus.pos, end, &side1, width);
    end_plus.u = 1.0f;
    end_plus.v = 1.0f;
    batching_corner start_plus;
    vm_vec_scale_add(&start_plus.pos, start, &side0, width);
    start_plus.u = 0.0f;
    start_plus.v = 1.0f;

    const gr_color clr = batching_alpha_color(texture, alpha);
    const float index = batching_array_index(texture, batch);
    // A radius of zero or less falls back to the width; plain beams pass 0 and take this path.
    const float vertex_radius = radius > 0.0f ? radius : width;
    batch_push_triangle(batch, start_minus, end_minus, end_plus, index, clr, vertex_radius);
    batch_push_triangle(batch, start_minus, end_plus, start_plus, index, clr, vertex_radius);
}

// Each component uses the full vertex size as its stride, so all layouts read the same packed
// structs and differ only in the fields they expose. The colour component starts at r, so r, g, b
// and a must stay adjacent and in this order.
vertex_layout batching_make_layout(uint flags)
{
    vertex_layout layout;
    if (flags & BATCH_LAYOUT_POSITION) {
        layout.add_component(FORMAT_POSITION3, sizeof(batched_vertex), offsetof(batched_vertex, position));
    }
    if (flags & BATCH_LAYOUT_TEX_COORD) {
        layout.add_component(FORMAT_TEXCOORD3, sizeof(batched_vertex), offsetof(batched_vertex, tex_coord));
    }
    if (flags & BATCH_LAYOUT_COLOR) {
        layout.add_component(FORMAT_COLOR4, sizeof(batched_vertex), offsetof(batched_vertex, r));
    }
    if (flags & BATCH_LAYOUT_RADIUS) {
        layout.add_component(FORMAT_RADIUS, sizeof(batched_vertex), offsetof(batched_vertex, radius));
    }
    if (flags & BATCH_LAYOUT_UVEC) {
        layout.add_component(FORMAT_UVEC, sizeof(batched_vertex), offsetof(batched_vertex, uvec));
    }
    return layout;
}

// Camera-facing sprites go to the soft-particle batches where the back end
// can draw them.
int batching_sprite_kind()
{
    return gr_query_capability(gr_capability::CAPABILITY_SOFT_PARTICLES) ? BATCH_KIND_PARTICLE : BATCH_KIND_BITMAP;
}

// Has to agree with batching_alpha_color, which puts the fade into alpha for blended textures and
// into brightness for additive ones. Changing the test in one place alone would break fading.
gr_alpha_blend batching_blend_mode(int texture)
{
    return bm_has_alpha_channel(texture) ? BLEND_ALPHA : BLEND_ADDITIVE;
}

} // namespace

// ---- Batches ----

bool batch_render_info::operator<(const batch_render_info& other) const
{
    // Compares all the fields that tell batches apart; leaving one out would merge batches that
    // need different materials. With kind first, batches of one kind are neighbours in the map and
    // are visited in texture order.
    return std::tie(kind, texture, prim_type, flag) < std::tie(other.kind, other.texture, other.prim_type, other.flag);
}

// Triangles are stored without indices, so a quad takes six vertices and the vertex count stays a
// multiple of three.
void render_batch::add_triangle(const batched_vertex& v0, const batched_vertex& v1, const batched_vertex& v2)
{
    m_vertices.push_back(v0);
    m_vertices.push_back(v1);
    m_vertices.push_back(v2);
}

// Finds the batch or creates an empty one. The returned pointer survives later insertions because
// map elements stay in place. The texture is resolved first, so callers must still use their
// original handle when they compute the array index.
render_batch* batching_batch_for(int kind, int texture, bool flag)
{
    batch_render_info info;
    info.kind = kind;
    info.texture = batching_texture_of(texture);
    info.prim_type = PRIM_TYPE_TRIS;
    info.flag = flag ? 1 : 0;

    auto it = Batching_batches.find(info);
    if (it == Batching_batches.end()) {
        it = Batching_batches.emplace(info, render_batch(info)).first;
    }
    return &it->second;
}

// Picks the vertex fields a batch's material receives. Particles and distortions get the same set
// for triangles and so end up in one shared buffer, while bitmaps, which go without a radius, get
// another.
uint batching_layout_flags(const batch_render_info& info)
{
    if (info.prim_type == PRIM_TYPE_POINTS) {
        return BATCH_LAYOUT_POSITION | BATCH_LAYOUT_TEX_COORD | BATCH_LAYOUT_RADIUS | BATCH_LAYOUT_UVEC;
    }
    if (info.kind == BATCH_KIND_PARTICLE || info.kind == BATCH_KIND_DISTORTION) {
        return BATCH_LAYOUT_POSITION | BATCH_LAYOUT_TEX_COORD | BATCH_LAYOUT_COLOR | BATCH_LAYOUT_RADIUS;
    }
    return BATCH_LAYOUT_POSITION | BATCH_LAYOUT_TEX_COORD | BATCH_LAYOUT_COLOR;
}

// One buffer exists per layout and primitive type, however many textures use it. The layout and
// the GPU handle are created on first use and then reused; streaming usage suits contents that are
// replaced in each pass.
batch_gpu_buffer* batching_buffer_for(uint layout_flags, primitive_type prim_type)
{
    const auto key = std::make_pair(layout_flags, static_cast<int>(prim_type));
    auto it = Batching_buffers.find(key);
    if (it == Batching_buffers.end()) {
        batch_gpu_buffer buffer;
        buffer.layout = batching_make_layout(layout_flags);
        buffer.handle = gr_make_gpu_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
        it = Batching_buffers.emplace(key, std::move(buffer)).first;
    }
    return &it->second;
}

// ---- Queueing ----

void batching_queue_bitmap(int texture, const vec3d* position, float radius, float alpha, float depth)
{
    if (texture < 0) {
        Int3();
        return;
    }
    render_batch* batch = batching_batch_for(batching_sprite_kind(), texture, false);
    batching_add_square(batch, texture, position, &View_orientation.uvec, radius, alpha, depth, false);
}

// Skips the soft-particle choice made by batching_queue_bitmap, so the square is drawn with the
// bitmap material on every back end.
void batching_queue_flat_bitmap(int texture, const vec3d* position, float radius, float alpha, float depth)
{
    if (texture < 0) {
        Int3();
        return;
    }
    render_batch* batch = batching_batch_for(BATCH_KIND_BITMAP, texture, false);
    batching_add_square(batch, texture, position, &View_orientation.uvec, radius, alpha, depth, false);
}

void batching_queue_rotated_bitmap(int texture, const vec3d* position, float angle, float radius, float alpha,
    float depth)
{
    if (texture < 0) {
        Int3();
        return;
    }
    render_batch* batch = batching_batch_for(batching_sprite_kind(), texture, false);

    // One turn at most is added or taken away: -0.5 becomes about 5.78 and 7 becomes about 0.72.
    // The result lies within a single turn for inputs from -PI2 to 2 * PI2.
    if (angle < 0.0f) {
        angle += PI2;
    } else if (angle > PI2) {
        angle -= PI2;
    }
    vec3d up;
    // The up vector is a direction, so it is turned about an axis through the origin and not
    // through the sprite's position.
    vm_rotate_point_about_axis(&up, &View_orientation.uvec, angle, &vmd_zero_vector, &View_orientation.fvec);
    batching_add_square(batch, texture, position, &up, radius, alpha, depth, true);
}

void batching_queue_oriented_bitmap(int texture, const vec3d* position, const matrix* orient, float half_width,
    float half_height, float alpha)
{
    if (texture < 0) {
        Int3();
        return;
    }
    // A quad without area would add vertices and show nothing.
    if (half_width == 0.0f || half_height == 0.0f) {
        return;
    }
    Assert(position != NULL);
    Assert(orient != NULL);
    // Repeats the asserts as a real test, so a null pointer still leads to an early return where
    // asserts do not stop the program.
    if (position == nullptr || orient == nullptr) {
        return;
    }
    render_batch* batch = batching_batch_for(BATCH_KIND_BITMAP, texture, false);
    Assert(batch->get_render_info().prim_type == PRIM_TYPE_TRIS);

    // Columns are x, y, u and v. The corners go round the quad starting at positive x and y, so
    // the triangles 0-1-2 and 0-2-3 share a diagonal. The quad lies in the x-y plane of orient,
    // and the eye has no influence on it.
    const float local[4][4] = {
        {half_width, half_height, 1.0f, 0.0f},
        {-half_width, half_height, 0.0f, 0.0f},
        {-half_width, -half_height, 0.0f, 1.0f},
        {half_width, -half_height, 1.0f, 1.0f},
    };
    batching_corner corners[4];
    for (int i = 0; i < 4; ++i) {
        const vec3d in_quad = {local[i][0], local[i][1], 0.0f};
        vec3d offset;
        vm_vec_rotate_transposed(&offset, &in_quad, orient);
        vm_vec_add(&corners[i].pos, position, &offset);
        corners[i].u = local[i][2];
        corners[i].v = local[i][3];
    }

    const gr_color clr = batching_alpha_color(texture, alpha);
    const float index = batching_array_index(texture, batch);
    batch_push_triangle(batch, corners[0], corners[1], corners[2], index, clr, 0.0f);
    batch_push_triangle(batch, corners[0], corners[2], corners[3], index, clr, 0.0f);
}

void batching_queue_beam(int texture, const vec3d* start, float width, const vec3d* end, float alpha)
{
    if (texture < 0) {
        Int3();
        return;
    }
    render_batch* batch = batching_batch_for(BATCH_KIND_BITMAP, texture, false);
    batching_add_beam(batch, texture, start, end, width, alpha, 0.0f);
}

void batching_queue_distortion_beam(int texture, const vec3d* start, float width, const vec3d* end, float alpha,
    float radius)
{
    // Tested before the handle, so where distortion is not supported even a negative handle passes
    // without a report.
    if (!gr_query_capability(gr_capability::CAPABILITY_DISTORTION)) {
        return;
    }
    if (texture < 0) {
        Int3();
        return;
    }
    // The flag is part of the batch key and later switches on thruster rendering in the distortion
    // material.
    render_batch* batch = batching_batch_for(BATCH_KIND_DISTORTION, texture, true);
    batching_add_beam(batch, texture, start, end, width, alpha, radius);
}

void batching_queue_vertex_quad(int texture, const view_vertex quad[4])
{
    if (texture < 0) {
        Int3();
        return;
    }
    render_batch* batch = batching_batch_for(BATCH_KIND_BITMAP, texture, false);
    Assert(batch->get_render_info().prim_type == PRIM_TYPE_TRIS);

    const float index = batching_array_index(texture, batch);
    batched_vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        // Positions and colours are taken over unchanged, with no rotation and no alpha
        // conversion. The caller must supply world positions in the current local frame, colours
        // that suit the texture's blend mode, and corners in order around the quad.
        verts[i].position = quad[i].world;
        verts[i].tex_coord = {quad[i].u, quad[i].v, index};
        verts[i].r = quad[i].r;
        verts[i].g = quad[i].g;
        verts[i].b = quad[i].b;
        verts[i].a = quad[i].a;
        verts[i].radius = 0.0f;
        verts[i].uvec = vmd_zero_vector;
    }
    batch->add_triangle(verts[0], verts[1], verts[2]);
    batch->add_triangle(verts[0], verts[2], verts[3]);
}

// ---- Upload and drawing ----

void batching_fill_gpu_buffer(batch_gpu_buffer* draw_queue)
{
    Assert(draw_queue != NULL);
    batch_gpu_buffer* buffer = draw_queue;

    // The staging block grows when needed and is otherwise reused at its size. The old block is
    // released before the resize, so its contents are not copied and the two blocks are not held
    // at the same time.
    if (buffer->data.size() < buffer->desired_size) {
        buffer->data.clear();
        buffer->data.shrink_to_fit();
        try {
            buffer->data.resize(buffer->desired_size);
        } catch (const std::bad_alloc&) {
            report_out_of_memory();
            buffer->desired_size = 0;
            return;
        }
    }
    buffer->desired_size = 0;

    int first_vertex = 0;
    for (batch_draw_item& item : buffer->items) {
        // Offsets count vertices, not bytes: batches of 6 and 12 vertices start at 0 and 6. The
        // copies fit because desired_size was summed from these same counts in
        // batching_upload_all, so nothing may be queued in between.
        const int count = item.batch->num_vertices();
        std::memcpy(buffer->data.data() + static_cast<std::size_t>(first_vertex) * sizeof(batched_vertex),
            item.batch->vertices().data(), static_cast<std::size_t>(count) * sizeof(batched_vertex));
        item.offset = first_vertex;
        item.n_verts = count;
        first_vertex += count;
        // The batch can be emptied now because the item has kept the offset and count that the
        // draw needs.
        item.batch->clear();
    }

    if (buffer->handle.isValid()) {
        // Sends the whole staging block, which can be larger than this pass's vertices; each draw
        // is bounded by its item's offset and count.
        gr_fill_buffer_data(buffer->handle, buffer->data.size(), buffer->data.data());
    }
}

void batching_upload_all(bool distortion)
{
    gr_begin_debug_group("Batching load buffers");
    trace_scope_guard trace(tracing::LoadBatchingBuffers);

    // The sizes are summed afresh for each pass, and buffers that receive no batch this time must
    // not keep an old total.
    for (auto& entry : Batching_buffers) {
        entry.second.desired_size = 0;
    }

    for (auto& entry : Batching_batches) {
        render_batch& batch = entry.second;
        const batch_render_info& info = batch.get_render_info();
        if (batch.num_vertices() == 0) {
            continue;
        }
        // Batches of the other pass are left alone and keep their vertices until batching_draw_all
        // is called for them.
        if ((info.kind == BATCH_KIND_DISTORTION) != distortion) {
            continue;
        }

        batch_gpu_buffer* buffer = batching_buffer_for(batching_layout_flags(info), info.prim_type);
        batch_draw_item item;
        item.info = info;
        item.offset = 0;
        item.n_verts = batch.num_vertices();
        // The item points into the batch map, and batching_fill_gpu_buffer reads and empties the
        // batch through this pointer. The offset is still provisional and is set there too.
        item.batch = &batch;
        buffer->items.push_back(item);
        buffer->desired_size += static_cast<std::size_t>(item.n_verts) * sizeof(batched_vertex);
    }

    for (auto& entry : Batching_buffers) {
        batching_fill_gpu_buffer(&entry.second);
    }

    gr_end_debug_group();
}

// Chooses the material by kind and draws the item's vertex range from the shared buffer. The
// material colour is white in each case, so tint and fade come from the vertices. Bitmaps and
// distortions use depth for reading, while particles have the depth mode off.
void batching_draw_item(const batch_draw_item* item, vertex_layout* layout, gr_buffer_handle handle)
{
    gr_begin_debug_group("Batching render item");
    trace_scope_guard trace(tracing::RenderBatchItem);

    const batch_render_info& info = item->info;
    const bool blended = bm_has_alpha_channel(info.texture);

    if (info.kind == BATCH_KIND_PARTICLE) {
        particle_material mat;
        mat.set_texture_map(TM_BASE, info.texture);
        mat.set_depth_mode(DEPTH_NONE);
        mat.set_blend_mode(batching_blend_mode(info.texture));
        mat.set_cull_mode(false);
        mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
        mat.set_point_sprite_mode(info.prim_type == PRIM_TYPE_POINTS);
        gr_render_particles(&mat, info.prim_type, layout, item->offset, item->n_verts, handle);
    } else if (info.kind == BATCH_KIND_DISTORTION) {
        distortion_material mat;
        mat.set_texture_map(TM_BASE, info.texture);
        // Here the batch flag takes effect; batching_queue_distortion_beam sets it.
        mat.set_thruster_rendering(info.flag != 0);
        mat.set_depth_mode(DEPTH_READ);
        mat.set_blend_mode(BLEND_ALPHA);
        mat.set_cull_mode(false);
        mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
        gr_render_distortion(&mat, info.prim_type, layout, item->offset, item->n_verts, handle);
    } else {
        batched_bitmap_material mat;
        mat.set_texture_map(TM_BASE, info.texture);
        mat.set_blend_mode(batching_blend_mode(info.texture));
        mat.set_depth_mode(DEPTH_READ);
        mat.set_cull_mode(false);
        mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
        mat.set_color_scale(2.0f);
        if (blended) {
            mat.set_texture_type(TEX_TYPE_TRANSPARENT);
        }
        gr_render_batched_bitmaps(&mat, info.prim_type, layout, item->offset, item->n_verts, handle);
    }

    gr_end_debug_group();
}

void batching_draw_buffer(batch_gpu_buffer* buffer)
{
    gr_begin_debug_group("Batching render buffer");
    trace_scope_guard trace(tracing::RenderBatchBuffer);

    // Going over the items once per kind fixes the order within a buffer as bitmaps, particles,
    // distortions, whatever order they were added in. A new kind must be added to this list, or
    // its items are dropped undrawn by the clear below.
    for (int kind : {BATCH_KIND_BITMAP, BATCH_KIND_PARTICLE, BATCH_KIND_DISTORTION}) {
        for (const batch_draw_item& item : buffer->items) {
            if (item.info.kind == kind) {
                batching_draw_item(&item, &buffer->layout, buffer->handle);
            }
        }
    }
    // The upload step appends to this list, so items left here would be drawn again in the next
    // pass with old offsets.
    buffer->items.clear();

    gr_end_debug_group();
}

void batching_draw_all(bool distortion)
{
    gr_begin_debug_group("Batching render all");
    trace_scope_guard trace(tracing::DrawEffects);

    // All buffers are filled before the first draw, since the items get their final offsets during
    // the upload. Buffers without items are still visited below but issue no draw call.
    batching_upload_all(distortion);
    for (auto& entry : Batching_buffers) {
        batching_draw_buffer(&entry.second);
    }
    gr_reset_render_states();

    gr_end_debug_group();
}
