// Model octants: the model box split into eight, each with the shield
// triangles that reach into it and the hull polygons whose centre lies in it.
#include "model/model_collide.h"

#include "model/modelblock_local.h"

#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <cmath>
#include <cstring>

namespace {

// Shifting the bits out puts the lowest byte first whatever the host's byte order: 1.0f, bits
// 0x3F800000, is stored as 00 00 80 3F.
void block_put_float(ubyte* p, float value)
{
    uint bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int k = 0; k < 4; ++k) {
        p[k] = static_cast<ubyte>(bits >> (8 * k));
    }
}

void block_put_vec(ubyte* p, const vec3d& v)
{
    block_put_float(p, v.x);
    block_put_float(p + 4, v.y);
    block_put_float(p + 8, v.z);
}

// The vertex positions of the points chunk the walk met last (offsets into
// the block).
std::vector<int> Octant_vertex_offsets;

// Both ends count as inside, so a point on the face between two octants is held by both.
bool octant_holds(const model_octant* octant, const vec3d* p)
{
    return p->x >= octant->min.x && p->x <= octant->max.x && p->y >= octant->min.y && p->y <= octant->max.y &&
           p->z >= octant->min.z && p->z <= octant->max.z;
}

// The chunk has the vertex count at 8, the data offset at 16 and one count byte per vertex from
// 20. Each position takes 12 bytes and is followed by that many more 12-byte vectors: with data at
// 24 and a first count of 2, the second vertex starts at 24 + 12 + 24 = 60.
void octant_points(const ubyte* chunk, int chunk_offset, int size)
{
    Octant_vertex_offsets.clear();
    if (size < 20) {
        return;
    }
    const int n = block_int(chunk + 8);
    const int data_offset = block_int(chunk + 16);
    // The count bytes must fit behind the 20-byte header, which keeps chunk[20 + i] inside the
    // chunk.
    if (n < 0 || n > size - 20) {
        return;
    }
    long long at = data_offset;
    for (int i = 0; i < n; ++i) {
        if (at < 0 || at + 12 > size) {
            // One bad offset drops the whole list; polygons that refer to it then keep their
            // stored centre.
            Octant_vertex_offsets.clear();
            return;
        }
        Octant_vertex_offsets.push_back(chunk_offset + static_cast<int>(at));
        at += 12 + 12LL * chunk[20 + i];
    }
}

// Older files store no usable centre and radius: they are made from the
// vertices and written back into the chunk.
void octant_recompute_centre(ubyte* data, ubyte* chunk, int size, bool textured)
{
    const int count = block_int(chunk + 36);
    const int corner_size = textured ? 12 : 4;
    // Dividing the room left by the corner size bounds the count without a product that could
    // overflow.
    if (count <= 0 || count > (size - 44) / corner_size) {
        return;
    }
    vec3d centre = vmd_zero_vector;
    std::vector<vec3d> points;
    for (int k = 0; k < count; ++k) {
        // The vertex number is the first 16 bits of a corner, low byte first, in both polygon
        // kinds.
        const int vertex = chunk[44 + k * corner_size] | (chunk[45 + k * corner_size] << 8);
        if (vertex >= static_cast<int>(Octant_vertex_offsets.size())) {
            // Nothing has been written yet, so the chunk keeps the centre and radius it had.
            return;
        }
        points.push_back(block_vec(data + Octant_vertex_offsets[static_cast<std::size_t>(vertex)]));
        vm_vec_add_in_place(&centre, &points.back());
    }
    vm_vec_scale(&centre, 1.0f / static_cast<float>(count));
    float radius = 0.0f;
    for (const vec3d& p : points) {
        radius = std::max(radius, vm_vec_dist(&p, &centre));
    }
    // This changes the model's own block. Neither value is read in making them, so the repeated
    // walks for eight octants arrive at the same result.
    block_put_vec(chunk + 20, centre);
    block_put_float(chunk + 32, radius);
}

void octant_walk(polygon_model* pm, model_octant* octant, int offset, bool count_only, int depth)
{
    submodel_def& sm = pm->submodel[pm->detail[0]];
    ubyte* data = sm.bsp_data.data();
    const int block_size = sm.bsp_data_size;
    if (depth > 1000) {
        return;
    }
    for (;;) {
        // Type and size take 8 bytes, so a chunk head must start at least that far before the end;
        // an empty block fails here too.
        if (offset < 0 || offset > block_size - 8) {
            return;
        }
        ubyte* chunk = data + offset;
        const int type = block_int(chunk);
        const int size = block_int(chunk + 4);
        if (type == OP_EOF) {
            return;
        }
        // A size below 8 could hold the loop in place, and one past the block would let the field
        // reads below run out of it.
        if (size < 8 || size > block_size - offset) {
            return;
        }
        switch (type) {
        case OP_DEFPOINTS:
            octant_points(chunk, offset, size);
            break;
        case OP_FLAT_POLYGON:
        case OP_TEXTURED_POLYGON: {
            if (size < 44 || block_int(chunk + 36) < 0) {
                break;
            }
            // Must come before the centre is read, since the octant test uses the new value.
            if (pm->version < 2003) {
                octant_recompute_centre(data, chunk, size, type == OP_TEXTURED_POLYGON);
            }
            const vec3d centre = block_vec(chunk + 20);
            if (octant_holds(octant, &centre)) {
                // The counting pass only raises nverts. The filling pass also uses it as the write
                // index and stores pointers into the block, which go stale if bsp_data is moved or
                // freed.
                if (!count_only && octant->nverts < static_cast<int>(octant->verts.size())) {
                    octant->verts[static_cast<std::size_t>(octant->nverts)] = chunk + 20;
                }
                ++octant->nverts;
            }
            break;
        }
        case OP_SPLIT_PLANE:
            // Before the plane, back, on it, front, after it.
            for (int field : {44, 40, 52, 36, 48}) {
                // Shorter split chunks lack the last fields: one of 48 bytes has those at 36, 40
                // and 44, while 48 and 52 are skipped.
                if (size < field + 4) {
                    continue;
                }
                const int target = block_int(chunk + field);
                // Branch offsets count from the split chunk and zero means no branch. Taking only
                // positive ones makes the walk go forward through the block.
                if (target > 0) {
                    octant_walk(pm, octant, offset + target, count_only, depth + 1);
                }
            }
            break;
        case OP_BOUNDING_BOX:
            break;
        default:
            log_printf("Bad chunk type %d, len=%d in model_octant_find_faces_sub\n", type, size);
            Int3();
            return;
        }
        offset += size;
    }
}

} // namespace

// Adds to octant->nverts without clearing it, so the caller must zero it before each pass.
void model_octant_find_faces_sub(polygon_model* pm, model_octant* octant, int chunk_offset, bool count_only)
{
    if (pm->detail[0] < 0 || pm->detail[0] >= pm->n_models) {
        return;
    }
    octant_walk(pm, octant, chunk_offset, count_only, 0);
}

void model_octants_build(polygon_model* pm)
{
    trace_scope_guard trace(tracing::CreateModelOctants);
    vec3d centre;
    vm_vec_avg(&centre, &pm->bbox_min, &pm->bbox_max);

    for (int i = 0; i < 8; ++i) {
        model_octant& octant = pm->octants[i];
        // The index bits pick the upper half: 4 for x, 2 for y, 1 for z. Octant 5 is thus upper x,
        // lower y, upper z; model_octant_of_point relies on the same numbering.
        octant.min.x = (i & 4) != 0 ? centre.x : pm->bbox_min.x;
        octant.max.x = (i & 4) != 0 ? pm->bbox_max.x : centre.x;
        octant.min.y = (i & 2) != 0 ? centre.y : pm->bbox_min.y;
        octant.max.y = (i & 2) != 0 ? pm->bbox_max.y : centre.y;
        octant.min.z = (i & 1) != 0 ? centre.z : pm->bbox_min.z;
        octant.max.z = (i & 1) != 0 ? pm->bbox_max.z : centre.z;

        octant.shield_tris.clear();
        for (int t = 0; t < pm->shield.ntris; ++t) {
            shield_tri& tri = pm->shield.tris[static_cast<std::size_t>(t)];
            for (int vertex : tri.verts) {
                if (vertex >= 0 && vertex < pm->shield.nverts &&
                    octant_holds(&octant, &pm->shield.verts[static_cast<std::size_t>(vertex)].pos)) {
                    octant.shield_tris.push_back(&tri);
                    // One vertex inside is enough; stopping here keeps the triangle from being
                    // listed twice in this octant, though other octants may list it too.
                    break;
                }
            }
        }
        octant.shield_tris.shrink_to_fit();
        octant.nshield_tris = static_cast<int>(octant.shield_tris.size());

        octant.nverts = 0;
        octant.verts.clear();
        const int root = pm->detail[0];
        if (root < 0 || root >= pm->n_models || pm->submodel[root].bsp_data_size <= 0) {
            continue;
        }
        // The first pass finds the size, the second fills the list. The reset between them is
        // needed because nverts becomes the write index.
        model_octant_find_faces_sub(pm, &octant, 0, true);
        if (octant.nverts > 0) {
            octant.verts.assign(static_cast<std::size_t>(octant.nverts), nullptr);
            octant.nverts = 0;
            model_octant_find_faces_sub(pm, &octant, 0, false);
            Assert(octant.nverts == static_cast<int>(octant.verts.size()));
        }
    }
}

void model_octants_free(polygon_model* pm)
{
    for (model_octant& octant : pm->octants) {
        // Clearing alone keeps the capacity, so shrink_to_fit follows to ask for the memory back.
        octant.verts.clear();
        octant.verts.shrink_to_fit();
        octant.nverts = 0;
        octant.shield_tris.clear();
        octant.shield_tris.shrink_to_fit();
        octant.nshield_tris = 0;
    }
}

int model_octant_of_point(const vec3d* point, int model_num, const matrix* orient, const vec3d* pos,
    polygon_model** out_model, int out_octants[4])
{
    polygon_model* pm = model_get_by_id(model_num);
    if (out_model != nullptr) {
        *out_model = pm;
    }
    if (pm == nullptr) {
        return -1;
    }
    vec3d p = *point;
    // Without both orient and pos the point is taken to be in the model's frame already.
    if (orient != nullptr && pos != nullptr) {
        vec3d delta;
        vm_vec_sub(&delta, point, pos);
        p.x = vm_vec_dot_product(&delta, &orient->rvec);
        p.y = vm_vec_dot_product(&delta, &orient->uvec);
        p.z = vm_vec_dot_product(&delta, &orient->fvec);
    }
    vec3d centre;
    vm_vec_avg(&centre, &pm->bbox_min, &pm->bbox_max);
    // A point exactly on a centre plane goes to the lower side, so it gets one octant here
    // although octant_holds accepts it in two.
    const int octant = (p.x > centre.x ? 4 : 0) + (p.y > centre.y ? 2 : 0) + (p.z > centre.z ? 1 : 0);
    if (out_octants != nullptr) {
        // The point's own octant comes first, then its neighbours across x, y and z: for 5 the
        // list is 5, 1, 7, 4.
        out_octants[0] = octant;
        out_octants[1] = octant ^ 4;
        out_octants[2] = octant ^ 2;
        out_octants[3] = octant ^ 1;
    }
    return octant;
}

bool model_octant_point_inside(const model_octant* octant, const vec3d* point)
{
    return octant_holds(octant, point);
}
