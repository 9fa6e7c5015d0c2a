// Render buffers of models: every submodel's geometry block becomes
// de-duplicated 52-byte vertices with one index list per texture, the
// see-through triangles of alpha textures form a second buffer, each detail
// level gets one merged index buffer for batched draws, and everything is
// packed into the model's vertex and index data and copied into the
// renderer's GPU heaps. The shield mesh gets a small vertex buffer of its own.
#include "model/model_local.h"
#include "model/modelblock_local.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "graphics/poly_list.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "io/timer.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Deeper split-plane nesting than any real tree; bounds the walk's recursion.
constexpr int MAX_WALK_DEPTH = 1024;

// Below this alpha (of 255) a texel makes its triangle see-through.
constexpr float TRANSPARENT_ALPHA = 0.95f;

// The offsets of interp_vertex's fields.
constexpr std::size_t IV_UV = 0;
// Each offset is the one before it plus that field's size: two floats of UV end at 8, three of
// normal at 20, four of tangent at 36, one of model id at 40 and three of position at 52.
// interp_vertex_layout declares the fields and model_fill_buffer writes them through the same
// constants, so a change here must keep the fields from overlapping and match INTERP_VERTEX_SIZE.
constexpr std::size_t IV_NORMAL = 8;
constexpr std::size_t IV_TANGENT = 20;
constexpr std::size_t IV_MODEL_ID = 36;
constexpr std::size_t IV_POSITION = 40;

// ---- Walking a geometry block ----

struct walk_corner {
    // Texture coordinates are filled in for textured polygons and the colour for flat ones; the
    // other set keeps its default.
    vec3d pos;
    vec3d norm;
    float u = 0.0f;
    float v = 0.0f;
    ubyte r = 255, g = 255, b = 255;
};

struct walk_polygon {
    // Index of the first corner in geometry_walk::corners; the polygon's corners follow it without
    // gaps, in the order of the block.
    int first;
    int count;
    int texture; // -1 for a flat polygon
};

// What a walk collects. Every offset and index read from the block is checked
// against the block before it is used: a damaged chunk ends its list or is
// ignored, it is never read past.
class geometry_walk {
public:
    // The block is not copied, so it must outlive the walk. The visited flags are one per byte,
    // because a chunk may begin at any byte position.
    geometry_walk(const ubyte* data, int size) : m_data(data), m_size(size), m_visited(static_cast<std::size_t>(size))
    {
        tex_polygons.fill(0);
        tex_corners.fill(0);
    }

    // Follows the chunks from an offset until an end marker, a bad header or a chunk already seen.
    // Split planes call back into it one level deeper. The points and normals are shared by every
    // level, so a polygon refers to the vertex list read last in walk order, even when that list
    // came from an outer level.
    void walk_list(int offset, int depth)
    {
        if (depth > MAX_WALK_DEPTH) {
            return;
        }
        for (;;) {
            // A chunk header takes 8 bytes, type and size, so in a block of 100 bytes the last
            // offset accepted is 92.
            if (offset < 0 || offset > m_size - 8) {
                return;
            }
            const int type = block_int(m_data + offset);
            const int size = block_int(m_data + offset + 4);
            // A size of zero or less would keep the loop in place or send it backwards. The upper
            // limit is written as a subtraction because offset + size could overflow with a
            // damaged size.
            if (type == OP_EOF || size <= 0 || size > m_size - offset) {
                return;
            }
            // A correct tree reaches each chunk once; a damaged one could
            // make the walk run in circles.
            if (m_visited[static_cast<std::size_t>(offset)]) {
                return;
            }
            // Marked before the chunk is handled, so a split plane whose branch leads back to
            // itself ends at the test above.
            m_visited[static_cast<std::size_t>(offset)] = true;
            switch (type) {
            case OP_DEFPOINTS:
                points(offset, size);
                break;
            case OP_FLAT_POLYGON:
                polygon(offset, size, false);
                break;
            case OP_TEXTURED_POLYGON:
                polygon(offset, size, true);
                break;
            case OP_SPLIT_PLANE:
                split(offset, size, depth);
                break;
            // Other chunk types are stepped over by their size and do not end the list.
            default:
                break;
            }
            offset += size;
        }
    }

    std::vector<walk_corner> corners;
    std::vector<walk_polygon> polygons;
    std::array<int, MAX_MODEL_TEXTURES> tex_polygons;
    std::array<int, MAX_MODEL_TEXTURES> tex_corners;
    int flat_polygons = 0;
    int flat_corners = 0;

private:
    void points(int offset, int size)
    {
        // The old list goes first, so after a rejected vertex list the polygons that follow find
        // no points and are dropped instead of picking up positions from an earlier list.
        m_points.clear();
        m_normals.clear();
        if (size < 20) {
            return;
        }
        const ubyte* chunk = m_data + offset;
        const int n = block_int(chunk + 8);
        const int data_offset = block_int(chunk + 16);
        // The normal counts are one byte per vertex from byte 20 on, so n may not exceed the bytes
        // left after the 20-byte header. This also bounds the loop below.
        if (n < 0 || n > size - 20 || data_offset < 0 || data_offset > size) {
            return;
        }
        long long at = data_offset;
        for (int i = 0; i < n; ++i) {
            const int count = chunk[20 + i];
            // A vertex takes 12 bytes for its position and 12 for each of its normals: with two
            // normals it needs 36. A list that runs out part way is dropped whole.
            if (at + 12 + 12LL * count > size) {
                m_points.clear();
                m_normals.clear();
                return;
            }
            m_points.push_back(block_vec(chunk + at));
            at += 12;
            for (int k = 0; k < count; ++k) {
                // Normals are numbered across the whole list, not per vertex. If vertex 0 has two
                // normals and vertex 1 has one, the normal of vertex 1 has index 2, and polygon
                // corners use that number.
                m_normals.push_back(block_vec(chunk + at));
                at += 12;
            }
        }
    }

    // Adds a polygon whole or not at all. The corners go in first, and the polygon record and the
    // tallies follow once each corner has passed, so the tallies agree with what the lists hold.
    void polygon(int offset, int size, bool textured)
    {
        if (size < 44) {
            return;
        }
        const ubyte* chunk = m_data + offset;
        const int count = block_int(chunk + 36);
        const int corner_size = textured ? 12 : 4;
        // Dividing the space after the 44-byte header avoids an overflow from multiplying a
        // damaged count. A textured chunk of 80 bytes has 36 left, room for 36 / 12 = 3 corners.
        if (count < 3 || count > (size - 44) / corner_size) {
            return;
        }
        const int texture = textured ? block_int(chunk + 40) : -1;
        // The texture number indexes the tally arrays here and the per-texture lists later, so it
        // has to be in range before the polygon is accepted.
        if (textured && (texture < 0 || texture >= MAX_MODEL_TEXTURES)) {
            return;
        }
        const vec3d poly_normal = block_vec(chunk + 8);

        const std::size_t first = corners.size();
        for (int k = 0; k < count; ++k) {
            const ubyte* c = chunk + 44 + k * corner_size;
            const std::size_t vi = static_cast<std::size_t>(block_ushort(c));
            const std::size_t ni = static_cast<std::size_t>(block_ushort(c + 2));
            walk_corner corner;
            if (vi >= m_points.size() || ni >= m_normals.size() || !vm_vec_is_finite(&m_points[vi])) {
                // Takes back the corners already added for this polygon, so that the next one
                // starts right after the last accepted polygon.
                corners.resize(first);
                return;
            }
            corner.pos = m_points[vi];
            corner.norm = m_normals[ni];
            if (textured) {
                corner.u = block_float(c + 4);
                corner.v = block_float(c + 8);
                if (!std::isfinite(corner.u) || !std::isfinite(corner.v)) {
                    corners.resize(first);
                    return;
                }
                vec3d& n = corner.norm;
                // A normal that is practically zero gives way to the normal of the polygon. That
                // one may be unusable too, so the tests for finite values and for length come
                // after the replacement, with the x axis as the last resort; normalizing needs a
                // length above zero.
                if (std::fabs(n.x) < 1e-36f && std::fabs(n.y) < 1e-36f && std::fabs(n.z) < 1e-36f) {
                    n = poly_normal;
                }
                if (!vm_vec_is_finite(&n)) {
                    n = vmd_x_vector;
                }
                if (vm_vec_mag(&n) > 0.0f) {
                    vm_vec_normalize(&n);
                } else {
                    n = vmd_x_vector;
                }
            } else {
                // A flat polygon keeps its colour in the bytes where a textured one keeps its
                // texture number.
                corner.r = chunk[40];
                corner.g = chunk[41];
                corner.b = chunk[42];
            }
            corners.push_back(corner);
        }
        polygons.push_back({static_cast<int>(first), count, texture});
        // These tallies let the build work out the size of each texture's triangle list before it
        // fills it.
        if (textured) {
            ++tex_polygons[static_cast<std::size_t>(texture)];
            tex_corners[static_cast<std::size_t>(texture)] += count;
        } else {
            ++flat_polygons;
            flat_corners += count;
        }
    }

    // Walks up to five branches of a split plane. The last field read is at byte 52 and takes four
    // bytes, hence the minimum size of 56.
    void split(int offset, int size, int depth)
    {
        if (size < 56) {
            return;
        }
        // Before, back, on, front, after.
        static const int fields[] = {44, 40, 52, 36, 48};
        for (int field : fields) {
            const int target = block_int(m_data + offset + field);
            // Targets are relative to this chunk and may be negative; zero means no branch. The
            // sum offset + target must lie above 0 and at most at the end of the block: from
            // offset 100, a target of -100 is refused. Comparing against the differences keeps the
            // sum from overflowing, and walk_list then checks that a header fits there.
            if (target != 0 && target > -offset && target <= m_size - offset) {
                walk_list(offset + target, depth + 1);
            }
        }
    }

    const ubyte* m_data;
    int m_size;
    std::vector<bool> m_visited;
    std::vector<vec3d> m_points;
    std::vector<vec3d> m_normals; // every normal of the vertex list, in vertex order
};

// The per-texture lists the corners are triangulated into, kept between
// builds.
std::array<poly_list, MAX_MODEL_TEXTURES>& texture_lists()
{
    // All submodels and models share this one set, so a build must not start while another is
    // under way. Only the storage is meant to be reused: model_build_submodel_buffer sets every
    // n_verts to zero before it merges the lists.
    static std::array<poly_list, MAX_MODEL_TEXTURES> lists;
    return lists;
}

void interp_vertex_layout(vertex_layout* layout)
{
    *layout = vertex_layout();
    layout->add_component(FORMAT_TEXCOORD2, INTERP_VERTEX_SIZE, IV_UV);
    layout->add_component(FORMAT_NORMAL, INTERP_VERTEX_SIZE, IV_NORMAL);
    layout->add_component(FORMAT_TANGENT, INTERP_VERTEX_SIZE, IV_TANGENT);
    layout->add_component(FORMAT_MODEL_ID, INTERP_VERTEX_SIZE, IV_MODEL_ID);
    layout->add_component(FORMAT_POSITION3, INTERP_VERTEX_SIZE, IV_POSITION);
}

// False for a submodel without textured polygons, whose model_list stays null. The later build
// steps use this to pass over it.
bool buffer_has_vertices(const vertex_buffer& vb)
{
    return vb.model_list != nullptr && vb.model_list->n_verts > 0;
}

// Writes the values one after another as raw bytes, so dest needs no float alignment. The caller
// must have made sure that there is room.
void put_floats(ubyte* dest, std::initializer_list<float> values)
{
    for (float value : values) {
        std::memcpy(dest, &value, sizeof(value));
        dest += sizeof(value);
    }
}

} // namespace

// ---- Buffers ----

uint model_index_flags(std::size_t count, uint largest)
{
    // The values are places in the vertex list, not counts: a list of few
    // indices can still name vertices past 65535.
    return count >= 65535 || largest > 65535 ? VB_FLAG_LARGE_INDEX : 0u;
}

// Reserves room in the model's vertex and index data by advancing the two sizes; no data is
// written yet. With indices_only the buffer draws from vertices that are already placed, so its
// vertex offsets stay as the caller set them. The index width comes from each group's flags, which
// must therefore be final before this call.
bool model_configure_buffer(indexed_vertex_source* source, vertex_buffer* vb, bool indices_only)
{
    if ((vb->flags & VB_FLAG_POSITION) == 0) {
        Assertion(false, "A model buffer without positions cannot be drawn!");
        return false;
    }
    vb->stride = INTERP_VERTEX_SIZE;
    interp_vertex_layout(&vb->layout);
    if (!indices_only) {
        vb->vertex_offset = source->Vertex_list_size;
        // Exact, because the vertex size grows by whole vertices alone: byte offset 5200 is vertex
        // 100.
        vb->vertex_num_offset = vb->vertex_offset / INTERP_VERTEX_SIZE;
        const std::size_t count = vb->model_list != nullptr ? static_cast<std::size_t>(vb->model_list->n_verts) : 0;
        source->Vertex_list_size += count * INTERP_VERTEX_SIZE;
    }
    for (buffer_data& group : vb->tex_buf) {
        group.index_offset = source->Index_list_size;
        const std::size_t width = (group.flags & VB_FLAG_LARGE_INDEX) != 0 ? 4 : 2;
        source->Index_list_size += group.n_verts * width;
        // Rounds up to a multiple of four, so that a group of 4-byte indices stays aligned behind
        // one of 2-byte indices. Three narrow indices take 6 bytes and advance the size by 8.
        source->Index_list_size = (source->Index_list_size + 3) & ~static_cast<std::size_t>(3);
    }
    return true;
}

// Walks the geometry block, cuts the textured polygons into triangles per texture, merges these
// lists into one vertex list without duplicates and looks every corner up in it to get the
// indices. Flat polygons become outline lines instead. At the end the buffer gets its place in the
// model's data.
void model_build_submodel_buffer(polygon_model* pm, int mn)
{
    Assertion((mn >= 0) && (mn < pm->n_models), "(mn >= 0) && (mn < pm->n_models)");
    if (mn < 0 || mn >= pm->n_models) {
        return;
    }
    submodel_def& sm = pm->submodel[static_cast<std::size_t>(mn)];
    auto& lists = texture_lists();

    const int started = Timer_inited ? timer_milliseconds() : 0;
    geometry_walk walk(sm.bsp_data.data(), sm.bsp_data_size);
    {
        trace_scope_guard scope(tracing::ParseBSPTree);
        walk.walk_list(0, 0);
    }

    long long total = 0;
    for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
        poly_list& list = lists[static_cast<std::size_t>(t)];
        // Reset even for textures this submodel does not use, because the merge below reads every
        // list.
        list.n_verts = 0;
        const int corners = walk.tex_corners[static_cast<std::size_t>(t)];
        const int polygons = walk.tex_polygons[static_cast<std::size_t>(t)];
        // A polygon of n corners gives n - 2 triangles, so the sum is corners minus twice the
        // polygons. A quad and a pentagon have 9 corners: 9 - 4 = 5 triangles, or 15 triangle
        // corners.
        const int triangle_corners = 3 * std::max(0, corners - 2 * polygons);
        if (triangle_corners == 0) {
            continue;
        }
        total += triangle_corners;
        if (total > INT_MAX) {
            report_error(LOCATION,
                "Unable to generate vertex buffer data because model '%s' with %i verts is over the maximum of %i "
                "verts!\n",
                pm->filename, static_cast<int>(std::min<long long>(total, INT_MAX)), INT_MAX);
            return;
        }
        list.allocate(triangle_corners);
        // From here on n_verts is the write position, and it ends at the number allocated.
        list.n_verts = 0;
        for (const walk_polygon& polygon : walk.polygons) {
            if (polygon.texture != t) {
                continue;
            }
            // Cuts the polygon into a fan around its first corner: a quad becomes 0 1 2 and 0 2 3.
            // This keeps the winding, and it covers the polygon exactly as long as it is convex.
            for (int i = 1; i < polygon.count - 1; ++i) {
                for (int k : {0, i, i + 1}) {
                    const walk_corner& c = walk.corners[static_cast<std::size_t>(polygon.first + k)];
                    view_vertex& v = list.vert[list.n_verts];
                    v = view_vertex{};
                    v.world = c.pos;
                    v.u = c.u;
                    v.v = c.v;
                    list.norm[list.n_verts] = c.norm;
                    list.submodels[list.n_verts] = mn;
                    ++list.n_verts;
                }
            }
        }
    }

    sm.outline_buffer.clear();
    sm.outline_vertex_count = 0;
    if (walk.flat_corners > 0) {
        // Each edge is stored as two separate points, so a polygon of n corners adds 2n entries; a
        // quad adds 8. The modulo below joins the last corner to the first.
        sm.outline_buffer.reserve(static_cast<std::size_t>(walk.flat_corners) * 2);
        for (const walk_polygon& polygon : walk.polygons) {
            if (polygon.texture != -1) {
                continue;
            }
            for (int j = 0; j < polygon.count; ++j) {
                const walk_corner& from = walk.corners[static_cast<std::size_t>(polygon.first + j)];
                const walk_corner& to = walk.corners[static_cast<std::size_t>(polygon.first + (j + 1) % polygon.count)];
                for (const walk_corner* c : {&from, &to}) {
                    view_vertex v = {};
                    v.world = c->pos;
                    v.r = c->r;
                    v.g = c->g;
                    v.b = c->b;
                    v.a = 255;
                    sm.outline_buffer.push_back(v);
                }
            }
        }
        sm.outline_vertex_count = static_cast<int>(sm.outline_buffer.size());
    }

    log_printf_category("Model", "BSP Parse took %d milliseconds.\n",
        Timer_inited ? timer_milliseconds() - started : 0);

    // Cleared before the early return, so that a submodel without textured triangles ends up with
    // empty buffers.
    sm.buffer = vertex_buffer();
    sm.transparent_buffer = vertex_buffer();
    if (total == 0) {
        return;
    }

    // Shared ownership, because the transparent buffer draws from the same vertices and keeps a
    // reference to this list.
    auto model_list = std::make_shared<poly_list>();
    model_list->allocate(static_cast<int>(total));
    model_list->n_verts = 0;
    for (const poly_list& list : lists) {
        for (int i = 0; i < list.n_verts; ++i) {
            const int z = model_list->n_verts++;
            model_list->vert[z] = list.vert[i];
            model_list->norm[z] = list.norm[i];
            model_list->submodels[z] = list.submodels[i];
        }
    }
    std::vector<int> kept;
    // Has to run before the lookups below, since the group indices are places in the reduced list.
    model_list->make_index_buffer(kept);

    vertex_buffer& vb = sm.buffer;
    vb.flags = VB_FLAG_POSITION | VB_FLAG_NORMAL | VB_FLAG_UV;
    // The tangent and model id flags are set according to which arrays exist, as model_fill_buffer
    // asserts when a flag has no array behind it.
    if (model_list->tsb != nullptr) {
        Assertion(Cmdline_normal, "Cmdline_normal");
        vb.flags |= VB_FLAG_TANGENT;
    }
    if (model_list->submodels != nullptr) {
        vb.flags |= VB_FLAG_MODEL_ID;
    }
    vb.model_list = model_list;

    for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
        poly_list& list = lists[static_cast<std::size_t>(t)];
        if (list.n_verts <= 0) {
            continue;
        }
        buffer_data group;
        group.texture = t;
        group.n_verts = static_cast<std::size_t>(list.n_verts);
        group.index.resize(group.n_verts);
        uint first = UINT_MAX;
        uint last = 0;
        for (int j = 0; j < list.n_verts; ++j) {
            int index = model_list->find_first_vertex(&list, j);
            Assertion(index != -1, "first_index != -1");
            // A failed lookup returns -1, which as an unsigned value would point far outside the
            // vertices; vertex 0 at least exists.
            index = std::max(index, 0);
            group.index[static_cast<std::size_t>(j)] = static_cast<uint>(index);
            first = std::min(first, static_cast<uint>(index));
            last = std::max(last, static_cast<uint>(index));
        }
        group.i_first = first;
        group.i_last = last;
        // The largest index decides as well as the count: 300 indices that reach vertex 70000 need
        // the wide format.
        group.flags = model_index_flags(group.n_verts, last);
        vb.tex_buf.push_back(std::move(group));
        // Emptied only now, because find_first_vertex reads this list in the loop above.
        list.n_verts = 0;
    }

    if (!model_configure_buffer(&pm->vertex_source, &vb, false)) {
        report_error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
    }
}

// Collects the triangles that have a see-through texel at a corner. They stay in the normal buffer
// as well. The result is a second index list over the same vertices, so the submodel's own buffer
// must be built and placed first: its vertex offsets are copied here.
void model_build_transparent_buffer(polygon_model* pm, int mn)
{
    trace_scope_guard scope(tracing::ModelCreateTransparencyBuffer);
    submodel_def& sm = pm->submodel[static_cast<std::size_t>(mn)];
    const vertex_buffer& vb = sm.buffer;
    vertex_buffer& trans = sm.transparent_buffer;
    trans = vertex_buffer();
    if (!buffer_has_vertices(vb)) {
        return;
    }
    trans.flags = vb.flags;
    trans.stride = vb.stride;
    trans.vertex_offset = vb.vertex_offset;
    trans.vertex_num_offset = vb.vertex_num_offset;
    trans.layout = vb.layout;
    trans.model_list = vb.model_list;
    const poly_list& list = *vb.model_list;

    for (const buffer_data& group : vb.tex_buf) {
        const int base = pm->texture_maps[group.texture].textures[TM_BASE].texture;
        if (base < 0 || !bm_has_alpha_channel(base)) {
            continue;
        }
        const bitmap* bmp = bm_lock(base, 32, BMP_TEX_XPARENT);
        if (bmp == nullptr) {
            continue;
        }
        if (bmp->data == nullptr || bmp->bpp != 32 || bmp->w <= 0 || bmp->h <= 0) {
            // Once the lock has succeeded, every way out of this pass of the loop has to release
            // it.
            bm_release_lock(base);
            continue;
        }

        buffer_data see_through;
        see_through.texture = group.texture;
        uint first = UINT_MAX;
        uint last = 0;
        for (std::size_t k = 0; k + 2 < group.index.size(); k += 3) {
            bool transparent = false;
            for (std::size_t c = k; c < k + 3; ++c) {
                const view_vertex& v = list.vert[group.index[c]];
                // Coordinates outside 0 to 1 repeat the texture, so only the fraction counts: 1.25
                // becomes 0.25 and -0.25 becomes 0.75. On a bitmap 256 wide, 0.25 picks column 63,
                // from 255 * 0.25 = 63.75.
                const float u = v.u - std::floor(v.u);
                const float w = v.v - std::floor(v.v);
                const int x = std::clamp(static_cast<int>((bmp->w - 1) * u), 0, bmp->w - 1);
                const int y = std::clamp(static_cast<int>((bmp->h - 1) * w), 0, bmp->h - 1);
                const ubyte alpha = bmp->data[(static_cast<std::size_t>(y) * bmp->w + x) * 4 + 3];
                // Pixels are four bytes with alpha in the last. The limit falls at 0.95 * 255 =
                // 242.25, so an alpha of 242 counts as see-through and 243 does not. One such
                // corner is enough for the triangle.
                if (alpha / 255.0f < TRANSPARENT_ALPHA) {
                    transparent = true;
                }
            }
            if (!transparent) {
                continue;
            }
            for (std::size_t c = k; c < k + 3; ++c) {
                see_through.index.push_back(group.index[c]);
                first = std::min(first, group.index[c]);
                last = std::max(last, group.index[c]);
            }
        }
        bm_release_lock(base);

        if (!see_through.index.empty()) {
            see_through.n_verts = see_through.index.size();
            see_through.i_first = first;
            see_through.i_last = last;
            see_through.flags = model_index_flags(see_through.n_verts, last);
            trans.tex_buf.push_back(std::move(see_through));
        }
    }

    if (!trans.tex_buf.empty()) {
        // model_pack_submodel_buffers looks for this flag before it writes the buffer, and the
        // flag on the model tells that at least one submodel has such a buffer.
        trans.flags |= VB_FLAG_TRANS;
        pm->flags |= PM_FLAG_TRANS_BUFFER;
        model_configure_buffer(&pm->vertex_source, &trans, true);
    }
}

// Joins the index lists of all members into one group per texture, so that a detail level can be
// drawn without going through its submodels. The first pass counts, the second creates the groups
// and the third copies. Members must have been configured already, because their vertex offsets
// are built into the indices.
void model_build_detail_buffer(polygon_model* pm, int detail_level, const std::vector<int>& members)
{
    trace_scope_guard scope(tracing::ModelCreateDetailIndexBuffers);
    vertex_buffer& dest = pm->detail_buffers[detail_level];
    dest = vertex_buffer();

    std::array<std::size_t, MAX_MODEL_TEXTURES> counts = {};
    for (int member : members) {
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(member)];
        // The copying pass leaves out the same submodels. If the two differed, a texture without a
        // group could be looked up there, and its entry in group_of is -1.
        if (sm.is_thruster) {
            continue;
        }
        dest.flags |= sm.buffer.flags;
        for (const buffer_data& group : sm.buffer.tex_buf) {
            counts[static_cast<std::size_t>(group.texture)] += group.n_verts;
        }
    }

    std::array<int, MAX_MODEL_TEXTURES> group_of;
    group_of.fill(-1);
    for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
        if (counts[static_cast<std::size_t>(t)] == 0) {
            continue;
        }
        group_of[static_cast<std::size_t>(t)] = static_cast<int>(dest.tex_buf.size());
        buffer_data group;
        group.texture = t;
        group.index.reserve(counts[static_cast<std::size_t>(t)]);
        group.i_first = UINT_MAX;
        dest.tex_buf.push_back(std::move(group));
    }

    for (int member : members) {
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(member)];
        if (sm.is_thruster) {
            continue;
        }
        const uint offset = static_cast<uint>(sm.buffer.vertex_num_offset);
        for (const buffer_data& source : sm.buffer.tex_buf) {
            buffer_data& group =
                dest.tex_buf[static_cast<std::size_t>(group_of[static_cast<std::size_t>(source.texture)])];
            for (uint index : source.index) {
                // Submodel indices count from the submodel's first vertex, merged ones from the
                // start of the model's vertex data. With a submodel placed at vertex 100, index 7
                // becomes 107.
                const uint value = index + offset;
                group.index.push_back(value);
                group.i_first = std::min(group.i_first, value);
                group.i_last = std::max(group.i_last, value);
            }
            group.n_verts = group.index.size();
            Assertion(group.n_verts <= counts[static_cast<std::size_t>(group.texture)],
                "dest_buffer->n_verts <= index_counts[dest_buffer->texture]");
        }
    }
    for (buffer_data& group : dest.tex_buf) {
        // Worked out anew, because the added offset can push values past 65535 although the
        // submodel's own indices were narrow: 65000 + 1000 = 66000. It comes before the buffer is
        // configured, which takes the index width from this flag.
        group.flags = model_index_flags(group.n_verts, group.i_last);
    }

    if (!dest.tex_buf.empty()) {
        model_configure_buffer(&pm->vertex_source, &dest, true);
    }
}

// Copies a configured buffer into the places reserved for it. Returns false when the vertices or
// indices would not fit the reserved sizes.
bool model_fill_buffer(indexed_vertex_source* source, const vertex_buffer* vb)
{
    if (vb == nullptr) {
        Assertion(vb != nullptr, "Invalid vertex buffer specified!");
        return false;
    }
    // The first call creates the data at full size. All buffers must be configured by then: if the
    // size grew later, assign would wipe what earlier calls had written.
    if (source->Vertex_list.size() < source->Vertex_list_size) {
        source->Vertex_list.assign(source->Vertex_list_size, 0);
    }
    if (source->Index_list.size() < source->Index_list_size) {
        source->Index_list.assign(source->Index_list_size, 0);
    }

    const poly_list* list = vb->model_list.get();
    // A merged detail buffer has no vertex list of its own, so n is 0 and its indices alone are
    // written.
    const int n = list != nullptr ? list->n_verts : 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = vb->vertex_offset + static_cast<std::size_t>(i) * INTERP_VERTEX_SIZE;
        if (at + INTERP_VERTEX_SIZE > source->Vertex_list_size) {
            Assertion(false,
                "((i * sizeof(interp_vertex)) + sizeof(interp_vertex)) <= (vert_src->Vertex_list_size - "
                "vb->vertex_offset)");
            return false;
        }
        ubyte* v = source->Vertex_list.data() + at;
        if (vb->flags & VB_FLAG_UV) {
            put_floats(v + IV_UV, {list->vert[i].u, list->vert[i].v});
        } else {
            // Fields the buffer lacks still take up their place in the fixed layout, so they get
            // neutral values: here and in the branches below for normal, tangent and model id.
            put_floats(v + IV_UV, {1.0f, 1.0f});
        }
        if ((vb->flags & VB_FLAG_NORMAL) && list->norm != nullptr) {
            const vec3d& norm = list->norm[i];
            put_floats(v + IV_NORMAL, {norm.x, norm.y, norm.z});
        } else {
            Assertion(!(vb->flags & VB_FLAG_NORMAL), "vb->model_list->norm != NULL");
            put_floats(v + IV_NORMAL, {0.0f, 0.0f, 1.0f});
        }
        if ((vb->flags & VB_FLAG_TANGENT) && list->tsb != nullptr) {
            const tsb_t& tsb = list->tsb[i];
            put_floats(v + IV_TANGENT, {tsb.tangent.x, tsb.tangent.y, tsb.tangent.z, tsb.scaler});
        } else {
            Assertion(!(vb->flags & VB_FLAG_TANGENT), "vb->model_list->tsb != NULL");
            put_floats(v + IV_TANGENT, {1.0f, 0.0f, 0.0f, 0.0f});
        }
        if ((vb->flags & VB_FLAG_MODEL_ID) && list->submodels != nullptr) {
            // The submodel number is stored as a float, like the other fields of the vertex.
            put_floats(v + IV_MODEL_ID, {static_cast<float>(list->submodels[i])});
        } else {
            Assertion(!(vb->flags & VB_FLAG_MODEL_ID), "vb->model_list->submodels != NULL");
            put_floats(v + IV_MODEL_ID, {0.0f});
        }
        const vec3d& pos = list->vert[i].world;
        put_floats(v + IV_POSITION, {pos.x, pos.y, pos.z});
    }

    for (const buffer_data& group : vb->tex_buf) {
        const bool large = (group.flags & VB_FLAG_LARGE_INDEX) != 0;
        const std::size_t width = large ? 4 : 2;
        if (group.index_offset + group.n_verts * width > source->Index_list_size ||
            group.index.size() < group.n_verts) {
            Assertion(false, "A model buffer's indices lie outside its index data!");
            return false;
        }
        ubyte* dest = source->Index_list.data() + group.index_offset;
        for (std::size_t k = 0; k < group.n_verts; ++k) {
            const uint value = group.index[k];
            if (large) {
                std::memcpy(dest + k * 4, &value, 4);
            } else {
                // The narrowing loses nothing: without the large flag, model_index_flags found no
                // index above 65535.
                const ushort narrow = static_cast<ushort>(value);
                std::memcpy(dest + k * 2, &narrow, 2);
            }
        }
    }
    return true;
}

void model_pack_submodel_buffers(polygon_model* pm, int mn)
{
    submodel_def& sm = pm->submodel[static_cast<std::size_t>(mn)];
    if (!buffer_has_vertices(sm.buffer)) {
        return;
    }
    bool packed = model_fill_buffer(&pm->vertex_source, &sm.buffer);
    if ((sm.transparent_buffer.flags & VB_FLAG_TRANS) && !sm.transparent_buffer.tex_buf.empty()) {
        // The call stands before packed so that it runs even when the first fill failed. It writes
        // the shared vertices a second time with the same values and then adds its own indices.
        packed = model_fill_buffer(&pm->vertex_source, &sm.transparent_buffer) && packed;
    }
    if (!packed) {
        report_error(LOCATION, "Unable to pack vertex buffer for '%s'\n", pm->filename);
    }
}

// Moves the packed data into the renderer's heaps and drops the model's copies. Nothing happens
// when either list is empty, so a model without textured geometry gets no allocation.
void model_upload_vertex_source(indexed_vertex_source* source, std::size_t stride)
{
    Assertion(source != nullptr, "vert_src != NULL");
    if (source->Vertex_list_size == 0 || source->Index_list_size == 0) {
        return;
    }
    // Without the renderer's heaps the model keeps its own copies.
    if (gr_get_heap(GpuHeap::ModelVertex) == nullptr || gr_get_heap(GpuHeap::ModelIndex) == nullptr) {
        return;
    }
    std::size_t offset = 0;
    gr_heap_allocate(GpuHeap::ModelVertex, source->Vertex_list_size, source->Vertex_list.data(), offset,
        source->Vbuffer_handle);
    // Draws address whole vertices, so the byte offset must divide evenly by the stride for
    // Base_vertex_offset to be exact: 5200 / 52 = 100.
    Assertion(offset % stride == 0, "Offset returned by GPU heap allocation does not match stride value!");
    source->Vertex_offset = offset;
    source->Base_vertex_offset = offset / stride;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<ubyte>().swap(source->Vertex_list);

    gr_heap_allocate(GpuHeap::ModelIndex, source->Index_list_size, source->Index_list.data(), offset,
        source->Ibuffer_handle);
    // Kept in bytes, as model_free_render_buffers hands it back to the heap. The variable offset
    // is reused, so the vertex offset had to be stored before the second allocation.
    source->Index_offset = offset;
    std::vector<ubyte>().swap(source->Index_list);
}

void model_build_shield_buffer(polygon_model* pm)
{
    shield_info& shield = pm->shield;
    // Set first, so that a model without a shield is left with an invalid handle and no vertices.
    shield.buffer_id = gr_buffer_handle();
    shield.buffer_n_verts = 0;
    if (shield.ntris <= 0) {
        return;
    }
    std::vector<float> data;
    // Three corners per triangle, each with three floats of position and three of normal.
    data.reserve(static_cast<std::size_t>(shield.ntris) * 3 * 6);
    for (int t = 0; t < shield.ntris; ++t) {
        shield_tri& tri = shield.tris[static_cast<std::size_t>(t)];
        const vec3d* p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = &shield.verts[static_cast<std::size_t>(tri.verts[k])].pos;
        }
        vec3d edge1;
        vec3d edge2;
        vec3d normal;
        vm_vec_sub(&edge1, p[1], p[0]);
        vm_vec_sub(&edge2, p[2], p[1]);
        // The edges follow the order of the corners, so the winding decides which way the normal
        // points: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without area has no
        // direction to normalize and gets the x axis.
        vm_vec_cross(&normal, &edge1, &edge2);
        if (vm_vec_mag(&normal) > 0.0f) {
            vm_vec_normalize(&normal);
        } else {
            normal = vmd_x_vector;
        }
        // Also replaces the normal stored in the triangle itself, so that the mesh and its buffer
        // agree.
        tri.norm = normal;
        for (int k = 0; k < 3; ++k) {
            // Vertices are repeated for every triangle rather than indexed, because each corner
            // carries the normal of its own triangle.
            data.insert(data.end(), {p[k]->x, p[k]->y, p[k]->z, normal.x, normal.y, normal.z});
        }
    }
    shield.buffer_id = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    gr_update_buffer_data(shield.buffer_id, data.size() * sizeof(float), data.data());
    shield.buffer_n_verts = shield.ntris * 3;
    shield.layout = vertex_layout();
    // Six floats make a stride of 24 bytes, with the normal after the 12 bytes of position.
    shield.layout.add_component(FORMAT_POSITION3, 24, 0);
    shield.layout.add_component(FORMAT_NORMAL, 24, 12);
}

namespace {

// The detail root and, depth first, its descendants that hold vertices.
void collect_detail_members(const polygon_model* pm, int submodel, std::vector<int>& members)
{
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel)];
    if (buffer_has_vertices(sm.buffer)) {
        members.push_back(submodel);
    }
    // Children are visited even when their parent holds no vertices. Thrusters are collected too;
    // model_build_detail_buffer leaves them out.
    for (int child = sm.first_child; child >= 0; child = pm->submodel[static_cast<std::size_t>(child)].next_sibling) {
        collect_detail_members(pm, child, members);
    }
}

} // namespace

// Works in a fixed order: place all submodel and transparent buffers, then the detail buffers,
// then write everything, then upload. The vertex source is replaced at the start, so heap space
// the model already holds must be given back through model_free_render_buffers beforehand, or its
// offsets are lost.
void model_build_render_buffers(polygon_model* pm)
{
    if (Cmdline_standalone) {
        return;
    }
    // The vertex and index data start empty; every buffer below is placed
    // in them as it is configured.
    pm->vertex_source = indexed_vertex_source();
    {
        trace_scope_guard scope(tracing::ModelConfigureVertexBuffers);
        for (int i = 0; i < pm->n_models; ++i) {
            model_build_submodel_buffer(pm, i);
            if (!pm->submodel[static_cast<std::size_t>(i)].is_thruster) {
                model_build_transparent_buffer(pm, i);
            }
        }
    }

    std::size_t stride = 0;
    for (int i = 0; i < pm->n_models; ++i) {
        const vertex_buffer& vb = pm->submodel[static_cast<std::size_t>(i)].buffer;
        if (!buffer_has_vertices(vb)) {
            continue;
        }
        // All submodels share one vertex allocation with a single stride, so a submodel with
        // another stride could not be addressed in it.
        Assertion(stride == 0 || stride == vb.stride,
            "Submodel %d of model %s has a stride of %zu while the rest of the model has a vertex stride of %zu!", i,
            pm->filename, vb.stride, stride);
        stride = vb.stride;
    }

    for (int level = 0; level < pm->n_detail_levels && level < MAX_MODEL_DETAIL_LEVELS; ++level) {
        const int root = pm->detail[level];
        if (root < 0 || root >= pm->n_models) {
            continue;
        }
        std::vector<int> members;
        collect_detail_members(pm, root, members);
        if (!members.empty()) {
            model_build_detail_buffer(pm, level, members);
        }
    }

    // Begins only after the last buffer has been configured, because the first fill fixes the size
    // of the data.
    for (int i = 0; i < pm->n_models; ++i) {
        model_pack_submodel_buffers(pm, i);
    }
    for (vertex_buffer& detail : pm->detail_buffers) {
        if (detail.tex_buf.empty()) {
            continue;
        }
        model_fill_buffer(&pm->vertex_source, &detail);
        for (buffer_data& group : detail.tex_buf) {
            // The merged indices are now in the packed data, and n_verts keeps their count for
            // drawing. The submodels' own index lists are kept.
            std::vector<uint>().swap(group.index);
        }
    }

    pm->flags |= PM_FLAG_BATCHED;
    model_upload_vertex_source(&pm->vertex_source, INTERP_VERTEX_SIZE);
    model_build_shield_buffer(pm);
}

// Undoes model_build_render_buffers. It can be called again or on a model without buffers, as the
// handles are checked first and reset afterwards.
void model_free_render_buffers(polygon_model* pm)
{
    shield_info& shield = pm->shield;
    if (shield.buffer_id.isValid()) {
        gr_delete_buffer(shield.buffer_id);
    }
    shield.buffer_id = gr_buffer_handle();
    shield.buffer_n_verts = 0;

    indexed_vertex_source& source = pm->vertex_source;
    // A valid handle shows that the upload took place. When the heaps were absent, the data stayed
    // in the model and goes with the reset below.
    if (source.Vbuffer_handle.isValid() && gr_get_heap(GpuHeap::ModelVertex) != nullptr) {
        gr_heap_deallocate(GpuHeap::ModelVertex, source.Vertex_offset);
    }
    if (source.Ibuffer_handle.isValid() && gr_get_heap(GpuHeap::ModelIndex) != nullptr) {
        gr_heap_deallocate(GpuHeap::ModelIndex, source.Index_offset);
    }
    // Comes after the deallocations, which need the offsets stored here.
    source = indexed_vertex_source();
    for (vertex_buffer& detail : pm->detail_buffers) {
        detail = vertex_buffer();
    }
    for (submodel_def& sm : pm->submodel) {
        // Both buffers hold a reference to the same vertex list, so both must be reset before its
        // memory is released.
        sm.buffer = vertex_buffer();
        sm.transparent_buffer = vertex_buffer();
        sm.outline_buffer.clear();
        sm.outline_vertex_count = 0;
    }
}
