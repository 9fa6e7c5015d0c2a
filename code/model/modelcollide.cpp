// Model collision: the collision trees built from the geometry blocks, the
// checks a geometry block must pass before anything walks it, and the query.
#include "model/model_collide.h"

#include "model/model_instance.h"
#include "model/modelblock_local.h"

#include "math/fvi.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

// Validates chunked model geometry, flattens it into arrays linked by index, and finds where a ray
// or a moving sphere first meets a model or its shield. A query narrows step by step: the bounding
// sphere in model_collision_check, then each submodel's box, the boxes of its tree nodes and last
// the faces, with the path turned into each submodel's own frame. The Mc variables carry the
// running query through all these steps, so two queries cannot run at the same time. The hit_time
// of the best hit so far rules out later candidates. Trees are named by their index in this list,
// because growing the list can move them in memory.
std::vector<bsp_collision_tree> Bsp_collision_tree_list;

namespace {

tracing_category Num_fvi_counter("NumFVI", false);
// Counts model_collision_check calls for the trace counter, including those that end early. It is
// never set back to zero, so the traced value is a running total and not a rate.
int Num_fvi = 0;

// Most vertices a polygon may have.
constexpr int MAX_POLYGON_VERTS = 25;

// ---- Checking a geometry block ----

// Every chunk reached from the start, with the state a check needs.
class geometry_check {
public:
    // Keeps a reference to the submodel and a raw pointer into its data, so the model must outlive
    // the check and its block must not be resized meanwhile.
    geometry_check(const polygon_model* pm, int submodel)
        : m_pm(pm), m_sm(pm->submodel[submodel]), m_data(m_sm.bsp_data.data()), m_size(m_sm.bsp_data_size)
    {
    }

    // Empty, or a points chunk and a well-formed list of chunks after it.
    bool run()
    {
        if (m_size == 0) {
            return true;
        }
        if (static_cast<int>(m_sm.bsp_data.size()) != m_size) {
            return fail("its geometry block has the wrong size");
        }
        // One flag per byte, though only offsets where a chunk starts are ever set.
        m_visited.assign(static_cast<std::size_t>(m_size), false);
        int type = 0;
        int size = 0;
        if (!chunk_at(0, &type, &size)) {
            return false;
        }
        if (type != OP_DEFPOINTS) {
            return fail("its geometry block does not begin with its points");
        }
        // The points come first because polygon() compares its indices with m_points and
        // m_normals, which are filled in here.
        if (!points(0, size)) {
            return false;
        }
        return list(size, 0);
    }

    const char* reason() const { return m_reason; }

private:
    bool fail(const char* reason)
    {
        m_reason = reason;
        return false;
    }

    // Reads the 8-byte header, kind then size, of the chunk at offset. A block shorter than 8
    // bytes fails here even for offset 0, since m_size - 8 is then negative. The size of an OP_EOF
    // chunk is not checked, so nothing may rely on it. For other kinds the minimum of 8 also
    // guarantees that list() moves forward with each chunk.
    bool chunk_at(int offset, int* type, int* size)
    {
        if (offset < 0 || offset > m_size - 8) {
            return fail("a chunk lies outside its geometry block");
        }
        *type = block_int(m_data + offset);
        *size = block_int(m_data + offset + 4);
        if (*type != OP_EOF && (*size < 8 || *size > m_size - offset)) {
            return fail("a chunk's size is below 8 or reaches past its geometry block");
        }
        return true;
    }

    // The chunk holds the vertex count at 8, the offset of the vertex data at 16 and one byte per
    // vertex from 20 on, giving that vertex's number of normals. Each vertex then takes 12 bytes
    // for its position and 12 for each normal, so one with 2 normals takes 36.
    bool points(int offset, int size)
    {
        if (size < 20) {
            return fail("a points chunk is too short");
        }
        const ubyte* chunk = m_data + offset;
        const int n = block_int(chunk + 8);
        const int data_offset = block_int(chunk + 16);
        // The vertex data must start after the count bytes, hence 20 + n. With 65536 vertices the
        // highest index is 65535, the largest an unsigned 16-bit corner index can name.
        if (n < 0 || n > size - 20 || n > 65536 || data_offset < 20 + n || data_offset > size) {
            return fail("a points chunk's counts do not fit it");
        }
        // A 64-bit position keeps the sums below from overflowing before they are compared with
        // size.
        long long at = data_offset;
        long long normals = 0;
        for (int i = 0; i < n; ++i) {
            const int count = chunk[20 + i];
            if (at + 12 + 12LL * count > size) {
                return fail("a points chunk's vertices do not fit it");
            }
            at += 12 + 12LL * count;
            normals += count;
        }
        m_points = n;
        m_normals = static_cast<int>(normals);
        return true;
    }

    // Checks a polygon chunk: corner count at 36, texture number at 40, corners from 44 on. A flat
    // corner is 4 bytes, a vertex and a normal index; a textured one adds two floats and takes 12.
    // A textured chunk of 80 bytes therefore has room for (80 - 44) / 12 = 3 corners.
    bool polygon(int offset, int size, bool textured)
    {
        if (size < 44) {
            return fail("a polygon chunk is too short");
        }
        const ubyte* chunk = m_data + offset;
        const int count = block_int(chunk + 36);
        // Query code copies corners into fixed arrays of MAX_POLYGON_VERTS entries, so this limit
        // and those arrays must stay in step.
        if (count < 0 || count > MAX_POLYGON_VERTS) {
            return fail("a polygon has more than 25 vertices");
        }
        const int corner_size = textured ? 12 : 4;
        if (count > (size - 44) / corner_size) {
            return fail("a polygon's vertices do not fit its chunk");
        }
        if (textured) {
            const int texture = block_int(chunk + 40);
            if (texture < 0 || texture >= MAX_MODEL_TEXTURES) {
                return fail("a polygon's texture number is not below 64");
            }
        }
        for (int k = 0; k < count; ++k) {
            const ubyte* c = chunk + 44 + k * corner_size;
            // When the points chunk has no normals at all, normal index 0 is still accepted, hence
            // the maximum with 1.
            if (block_ushort(c) >= m_points || block_ushort(c + 2) >= std::max(m_normals, 1)) {
                return fail("a polygon's vertex or normal index is not below the points chunk's counts");
            }
            if (textured && (!std::isfinite(block_float(c + 4)) || !std::isfinite(block_float(c + 8)))) {
                return fail("a polygon's texture coordinates are not finite");
            }
        }
        return true;
    }

    // Chunks up to the end of the list; a split plane's lists and subtrees
    // are lists of their own. Each chunk may be reached once.
    bool list(int offset, int depth)
    {
        // Each nested list costs a level of recursion, so the limit protects the call stack from a
        // long chain of split planes.
        if (depth > 1000) {
            return fail("its geometry tree is too deep");
        }
        for (;;) {
            int type = 0;
            int size = 0;
            if (!chunk_at(offset, &type, &size)) {
                return false;
            }
            // Without this, sublists shared by several split planes would be checked once per path
            // to them, which can double with each level.
            if (m_visited[static_cast<std::size_t>(offset)]) {
                return fail("a chunk of its geometry block is reached twice");
            }
            m_visited[static_cast<std::size_t>(offset)] = true;
            switch (type) {
            case OP_EOF:
                return true;
            case OP_FLAT_POLYGON:
            case OP_TEXTURED_POLYGON:
                if (!polygon(offset, size, type == OP_TEXTURED_POLYGON)) {
                    return false;
                }
                break;
            case OP_BOUNDING_BOX:
                if (size < 32) {
                    return fail("a box chunk is too short");
                }
                break;
            case OP_SPLIT_PLANE:
                // The five offsets end at byte 56. From version 2000 on, a box of two vectors
                // follows at 56 and 68, which brings the minimum to 80.
                if (size < 56 || (m_pm->version >= 2000 && size < 80)) {
                    return fail("a split plane chunk is too short");
                }
                // Front, back, before, after, on; 0 for none.
                for (int field = 36; field <= 52; field += 4) {
                    const int target = block_int(m_data + offset + field);
                    if (target == 0) {
                        continue;
                    }
                    // Offsets count from the start of the split plane's chunk and must land beyond
                    // it, with room for another header. Comparing target with the remaining space,
                    // and not adding it to offset first, avoids overflow on huge values.
                    if (target < size || target > m_size - offset - 8) {
                        return fail("a split plane's offset does not point forward inside its geometry block");
                    }
                    if (!list(offset + target, depth + 1)) {
                        return false;
                    }
                }
                break;
            default:
                return fail("its geometry block holds a chunk of an unexpected kind");
            }
            // A split plane does not end its list: the chunk right after it is checked too, so a
            // sublist placed directly there would count as reached twice.
            offset += size;
        }
    }

    const polygon_model* m_pm;
    // Must stay declared ahead of m_data and m_size: members are initialized in declaration order
    // and both of those are read through it.
    const submodel_def& m_sm;
    const ubyte* m_data;
    int m_size;
    int m_points = 0;
    int m_normals = 0;
    std::vector<bool> m_visited;
    const char* m_reason = "";
};

// The shield tree's nodes: kinds, sizes, child offsets forward, counts and
// triangle numbers inside, each node reached once (visited holds a flag per
// byte of the tree): nodes shared by several parents would make the walks
// take a pass per path, twice as many for each level of sharing.
bool shield_tree_check(const polygon_model* pm, int offset, int depth, const char** reason, std::vector<bool>& visited)
{
    // A node is one kind byte, a box at 5 and 17, and from 29 on either two child offsets (kind 0)
    // or a triangle count followed by the triangle numbers.
    const int size = pm->shield_tree_size;
    const ubyte* data = pm->shield_tree_data.data();
    if (depth > 1000) {
        *reason = "its shield tree is too deep";
        return false;
    }
    // 37 bytes is the full size of a node with children. Leaves are held to the same minimum, even
    // one with no triangles.
    if (offset < 0 || offset > size - 37) {
        *reason = "a shield tree node lies outside the tree";
        return false;
    }
    if (visited[static_cast<std::size_t>(offset)]) {
        *reason = "a shield tree node is reached twice";
        return false;
    }
    visited[static_cast<std::size_t>(offset)] = true;
    const int kind = data[offset];
    if (kind == 0) {
        for (int field : {29, 33}) {
            const int target = block_int(data + offset + field);
            // Child offsets are relative to their node and must be positive, so each step goes
            // forward and no cycle can form.
            if (target <= 0 || target > size - offset - 37) {
                *reason = "a shield tree node's child does not lie after it inside the tree";
                return false;
            }
            if (!shield_tree_check(pm, offset + target, depth + 1, reason, visited)) {
                return false;
            }
        }
        return true;
    }
    // Read as unsigned, a negative count becomes a huge one and fails the next test. For a leaf at
    // offset 37 in a tree of 100 bytes, (100 - 37 - 33) / 4 allows at most 7 triangles.
    const uint count = static_cast<uint>(block_int(data + offset + 29));
    if (count > static_cast<uint>((size - offset - 33) / 4)) {
        *reason = "a shield tree leaf's count does not fit the tree";
        return false;
    }
    for (uint k = 0; k < count; ++k) {
        const int tri = block_int(data + offset + 33 + 4 * static_cast<int>(k));
        if (tri < 0 || tri >= pm->shield.ntris) {
            *reason = "a shield tree leaf names a triangle the shield does not have";
            return false;
        }
    }
    return true;
}

} // namespace

// Stops at the first damaged submodel or shield tree, reports it with the reason and returns
// false. A model without a shield tree passes on its submodels alone.
bool model_geometry_check(polygon_model* pm)
{
    for (int i = 0; i < pm->n_models; ++i) {
        geometry_check check(pm, i);
        if (!check.run()) {
            report_warning(LOCATION, "Submodel '%s' of model '%s' is damaged (%s); the model is not loaded.\n",
                pm->submodel[i].name, pm->filename, check.reason());
            return false;
        }
    }
    if (pm->shield_tree_size > 0) {
        const char* reason = "";
        std::vector<bool> visited(pm->shield_tree_data.size());
        // The size comparison has to come first: shield_tree_check limits its reads by
        // shield_tree_size and indexes visited, which has the length of the data.
        if (static_cast<int>(pm->shield_tree_data.size()) != pm->shield_tree_size ||
            !shield_tree_check(pm, 0, 0, &reason, visited)) {
            report_warning(LOCATION, "The shield tree of model '%s' is damaged (%s); the model is not loaded.\n",
                pm->filename, reason);
            return false;
        }
    }
    return true;
}

// ---- Collision tree list ----

bsp_collision_tree* model_collision_tree_get(int tree_index)
{
    Assert(tree_index >= 0);
    Assert((uint)tree_index < Bsp_collision_tree_list.size());
    if (tree_index < 0 || static_cast<std::size_t>(tree_index) >= Bsp_collision_tree_list.size()) {
        return nullptr;
    }
    return &Bsp_collision_tree_list[static_cast<std::size_t>(tree_index)];
}

// Takes the first free slot and resets it, or appends a new one. Slots are not erased or moved to
// other positions, so an index already handed out keeps naming the same tree.
int model_collision_tree_alloc()
{
    for (std::size_t i = 0; i < Bsp_collision_tree_list.size(); ++i) {
        if (!Bsp_collision_tree_list[i].used) {
            Bsp_collision_tree_list[i] = bsp_collision_tree();
            Bsp_collision_tree_list[i].used = true;
            return static_cast<int>(i);
        }
    }
    Bsp_collision_tree_list.emplace_back();
    Bsp_collision_tree_list.back().used = true;
    return static_cast<int>(Bsp_collision_tree_list.size()) - 1;
}

// Resets the slot in place. Erasing it would shift the trees behind it and break the indices
// stored in the submodels. An index outside the list is ignored once the assertions are compiled
// out.
void model_collision_tree_release(int tree_index)
{
    bsp_collision_tree* tree = model_collision_tree_get(tree_index);
    if (tree == nullptr) {
        return;
    }
    *tree = bsp_collision_tree();
}

// ---- Building a tree ----

namespace {

// Appends the polygon chunk at offset as a leaf.
void tree_add_leaf(bsp_collision_tree* tree, std::vector<bsp_collision_leaf>* leaves,
    std::vector<collision_leaf_vert>* verts, const ubyte* chunk, int size, bool textured)
{
    bsp_collision_leaf leaf;
    leaf.plane_norm = block_vec(chunk + 8);
    leaf.plane_pnt = block_vec(chunk + 20);
    leaf.face_rad = block_float(chunk + 32);
    const int corner_size = textured ? 12 : 4;
    int count = block_int(chunk + 36);
    // The count is cut to what the fixed query arrays and the chunk itself can hold. A flat chunk
    // of 56 bytes stating 10 corners yields (56 - 44) / 4 = 3. The callers ensure that size is at
    // least 44.
    count = std::max(0, std::min({count, MAX_POLYGON_VERTS, (size - 44) / corner_size}));
    leaf.vert_start = static_cast<int>(verts->size());
    leaf.num_verts = static_cast<ubyte>(count);
    if (textured) {
        const int texture = block_int(chunk + 40);
        Assert(texture >= 0 && texture < MAX_MODEL_TEXTURES);
        // 255 marks a face without a usable texture. It works as a marker because mc_test_leaves
        // treats only numbers below MAX_MODEL_TEXTURES as textured.
        leaf.tmap_num = static_cast<ubyte>(texture >= 0 && texture < MAX_MODEL_TEXTURES ? texture : 255);
    } else {
        leaf.tmap_num = 255;
    }
    for (int k = 0; k < count; ++k) {
        const ubyte* c = chunk + 44 + k * corner_size;
        collision_leaf_vert vert;
        vert.vertnum = static_cast<ushort>(block_ushort(c));
        if (textured) {
            vert.normnum = static_cast<ushort>(block_ushort(c + 2));
            vert.u = block_float(c + 4);
            vert.v = block_float(c + 8);
        }
        verts->push_back(vert);
    }
    // Ends the chain for now; bounding_box links this leaf to the next one once that exists.
    leaf.next = -1;
    leaves->push_back(leaf);
    (void)tree;
}

} // namespace

namespace {

// Walks the model's block data from its first split plane, one node per
// split plane or bounding box; a box's polygons become its chain of leaves.
struct collision_tree_builder {
    bsp_collision_tree* tree;
    const ubyte* data;
    int size;
    int version;
    std::vector<bsp_collision_node> nodes;
    std::vector<bsp_collision_leaf> leaves;
    std::vector<collision_leaf_vert> verts;
    // Runs parallel to nodes: the two grow together, and walk() reads entry i to find the chunk
    // that node i is still to be filled from.
    std::vector<int> node_chunk; // the chunk of each node

    bool chunk_ok(int offset) const
    {
        return offset >= 0 && offset <= size - 8 && block_int(data + offset + 4) >= 8;
    }

    // Another node for the chunk at offset, when there is one to walk to.
    // Only forward offsets: a damaged block cannot make the walk loop.
    int child_node(int offset, int relative)
    {
        if (relative <= 0 || !chunk_ok(offset + relative) || block_int(data + offset + relative) == OP_EOF) {
            return -1;
        }
        nodes.emplace_back();
        node_chunk.push_back(offset + relative);
        return static_cast<int>(nodes.size()) - 1;
    }

    void split_plane(std::size_t i, int offset, const ubyte* chunk, int chunk_size)
    {
        // Needs both the version and the chunk size, since the two box vectors occupy bytes 56 to
        // 79.
        if (version >= 2000 && chunk_size >= 80) {
            nodes[i].min = block_vec(chunk + 56);
            nodes[i].max = block_vec(chunk + 68);
        } else {
            // Older files carry no box: the model's whole extent serves.
            nodes[i].min = {{{-FLT_MAX, -FLT_MAX, -FLT_MAX}}};
            // A start point is always inside this box, so ray_box_intersect reports it as hit at
            // once and the node is never pruned.
            nodes[i].max = {{{FLT_MAX, FLT_MAX, FLT_MAX}}};
        }
        nodes[i].back = nodes[i].front = nodes[i].leaf = -1;
        // Only front and back become nodes; the other three offsets of the chunk are not followed
        // when building.
        const int front = chunk_size >= 44 ? block_int(chunk + 36) : 0;
        const int back = chunk_size >= 44 ? block_int(chunk + 40) : 0;
        // The result goes into a local first and nodes[i] is indexed afterwards, because
        // child_node may reallocate the vector.
        const int front_node = child_node(offset, front);
        if (front_node >= 0) {
            nodes[i].front = front_node;
        }
        const int back_node = child_node(offset, back);
        if (back_node >= 0) {
            nodes[i].back = back_node;
        }
    }

    // Turns the run of polygon chunks right after the box into a linked chain of leaves and stops
    // at the first chunk of another kind. If 5 leaves exist and two polygons follow, the node's
    // leaf is 5, leaf 5 has next 6 and leaf 6 has next -1.
    void bounding_box(std::size_t i, int offset, const ubyte* chunk, int chunk_size)
    {
        if (chunk_size >= 32) {
            nodes[i].min = block_vec(chunk + 8);
            nodes[i].max = block_vec(chunk + 20);
        }
        nodes[i].back = nodes[i].front = nodes[i].leaf = -1;
        int next = offset + chunk_size;
        int previous_leaf = -1;
        while (chunk_ok(next)) {
            const int next_type = block_int(data + next);
            const int next_size = block_int(data + next + 4);
            if (next_type != OP_FLAT_POLYGON && next_type != OP_TEXTURED_POLYGON) {
                break;
            }
            if (next_size < 44) {
                break;
            }
            const int index = static_cast<int>(leaves.size());
            tree_add_leaf(tree, &leaves, &verts, data + next, next_size, next_type == OP_TEXTURED_POLYGON);
            if (previous_leaf < 0) {
                nodes[i].leaf = index;
            } else {
                leaves[static_cast<std::size_t>(previous_leaf)].next = index;
            }
            previous_leaf = index;
            next += next_size;
        }
    }

    // Breadth first, with nodes serving as its own work queue: handling a split plane appends its
    // children, and the loop reads the size anew each time to reach them. Children therefore
    // always get a higher index than their parent, which mc_walk_tree depends on to be sure that
    // it ends.
    void walk(int first_chunk)
    {
        nodes.emplace_back();
        node_chunk.push_back(first_chunk);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const int offset = node_chunk[i];
            if (!chunk_ok(offset)) {
                continue;
            }
            const ubyte* chunk = data + offset;
            const int type = block_int(chunk);
            const int chunk_size = block_int(chunk + 4);
            if (type == OP_SPLIT_PLANE) {
                split_plane(i, offset, chunk, chunk_size);
            } else if (type == OP_BOUNDING_BOX) {
                bounding_box(i, offset, chunk, chunk_size);
            }
        }
    }
};

} // namespace

// Rebuilds the tree from a geometry block, keeping only its used flag. Any early return leaves the
// tree empty, and mc_walk_tree then skips it. The lists are moved into the tree only after the
// whole walk is done, so a partial build is never visible.
void model_collision_tree_build(bsp_collision_tree* tree, const ubyte* data, int size, int version)
{
    *tree = bsp_collision_tree{tree->used};
    if (data == nullptr || size < 20) {
        return;
    }
    Assert(block_int(data) == OP_DEFPOINTS);
    const int points_size = block_int(data + 4);
    const int n = block_int(data + 8);
    const int data_offset = block_int(data + 16);
    if (block_int(data) != OP_DEFPOINTS || n <= 0 || points_size < 20 || points_size > size || n > points_size - 20) {
        return;
    }

    // The point positions.
    std::vector<vec3d> points;
    points.reserve(static_cast<std::size_t>(n));
    long long at = data_offset;
    for (int i = 0; i < n; ++i) {
        // Position reads are checked one by one here, as the counts of normals decide how far
        // apart the vertices lie.
        if (at < 0 || at + 12 > points_size) {
            return;
        }
        points.push_back(block_vec(data + at));
        // Only positions are kept. The normals are skipped: a vertex with 3 of them advances by 12
        // + 36 = 48 bytes.
        at += 12 + 12LL * data[20 + i];
    }

    collision_tree_builder builder{tree, data, size, version, {}, {}, {}, {}};
    // The first node comes from the chunk that directly follows the points.
    builder.walk(points_size);

    tree->point_list = std::move(points);
    tree->n_verts = n;
    tree->node_list = std::move(builder.nodes);
    tree->n_nodes = static_cast<int>(tree->node_list.size());
    tree->leaf_list = std::move(builder.leaves);
    tree->n_leaves = static_cast<int>(tree->leaf_list.size());
    tree->vert_list = std::move(builder.verts);
    tree->node_list.shrink_to_fit();
    tree->leaf_list.shrink_to_fit();
    tree->vert_list.shrink_to_fit();
}

// ---- Geometric tests ----

namespace {

// The working state of the query being run.
model_collision_query* Mc = nullptr;
// This and the next variable stay fixed during a query. A null Mc_pmi means that there is no
// instance, so submodels are tested unrotated and none counts as blown off.
const polygon_model* Mc_pm = nullptr;
const polygon_model_instance* Mc_pmi = nullptr;
// Mc_orient and Mc_base give the world orientation and position of the submodel being tested.
// mc_check_submodel changes them for each child and restores them afterwards.
matrix Mc_orient;
vec3d Mc_base;
// Both ends of the path in the current submodel's frame, recomputed for each submodel tested.
vec3d Mc_p0;
vec3d Mc_p1;
// Mc_p1 minus Mc_p0 and not normalized, so a hit time of 0 lies at the start of the path and 1 at
// its end.
vec3d Mc_direction;
// Length of the path measured in world space. It also serves for local distances, since turning
// and shifting the path does not change its length.
float Mc_mag = 0.0f;
int Mc_submodel = -1;

} // namespace

// Takes its origin from Mc_p0, so it has a meaning only within a query, after mc_check_submodel
// has set the local path. For each axis on which the origin is outside, the facing side is a
// candidate; the one reached last is where the ray can enter. With a box from 0 to 1, origin (-1,
// 0.5, 0.5) and direction (2, 0, 0), t is 0.5 and the hit is (0, 0.5, 0.5). There is no upper
// limit on t, so callers must check the distance themselves.
int ray_box_intersect(const vec3d* box_min, const vec3d* box_max, const vec3d* dir, vec3d* hit)
{
    const vec3d& origin = Mc_p0;
    bool inside = true;
    float candidate[3];
    bool has_candidate[3] = {false, false, false};
    for (int k = 0; k < 3; ++k) {
        if (origin.a1d[k] < box_min->a1d[k]) {
            candidate[k] = box_min->a1d[k];
            has_candidate[k] = true;
            inside = false;
        } else if (origin.a1d[k] > box_max->a1d[k]) {
            candidate[k] = box_max->a1d[k];
            has_candidate[k] = true;
            inside = false;
        }
    }
    if (inside) {
        *hit = origin;
        return 1;
    }
    int plane = -1;
    float best = -1.0f;
    for (int k = 0; k < 3; ++k) {
        // An axis without movement gives no time, but if the origin is outside on that axis, the
        // range check below still rejects the box.
        if (has_candidate[k] && dir->a1d[k] != 0.0f) {
            const float t = (candidate[k] - origin.a1d[k]) / dir->a1d[k];
            if (t > best) {
                best = t;
                plane = k;
            }
        }
    }
    if (plane < 0 || best < 0.0f) {
        return 0;
    }
    for (int k = 0; k < 3; ++k) {
        // The entry side's coordinate is copied exactly, so rounding cannot push the point off
        // that side.
        if (k == plane) {
            hit->a1d[k] = candidate[k];
            continue;
        }
        hit->a1d[k] = origin.a1d[k] + dir->a1d[k] * best;
        if (hit->a1d[k] < box_min->a1d[k] || hit->a1d[k] > box_max->a1d[k]) {
            return 0;
        }
    }
    return 1;
}

namespace {

// Finds the entry point by projecting the centre on the line and stepping back half a chord. From
// the origin towards (10, 0, 0), with centre (5, 3, 0) and radius 5, along is 5, dist2 is 34 - 25
// = 9 and t is 5 - 4 = 1. A start inside the sphere is itself the hit, even if the path has no
// length.
int line_sphere_intersect(vec3d* hit, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius, bool endless)
{
    vec3d to_centre;
    vm_vec_sub(&to_centre, centre, p0);
    const float r2 = radius * radius;
    if (vm_vec_mag_squared(&to_centre) <= r2) {
        *hit = *p0;
        return 1;
    }
    vec3d d;
    vm_vec_sub(&d, p1, p0);
    const float length = vm_vec_mag(&d);
    if (length <= 0.0f) {
        return 0;
    }
    vm_vec_scale(&d, 1.0f / length);
    const float along = vm_vec_dot_product(&to_centre, &d);
    // The start is outside the sphere here, so a centre behind it means that the path leads away.
    if (along < 0.0f) {
        return 0;
    }
    const float dist2 = vm_vec_mag_squared(&to_centre) - along * along;
    if (dist2 > r2) {
        return 0;
    }
    const float t = along - std::sqrt(r2 - dist2);
    if (!endless && t > length) {
        return 0;
    }
    vm_vec_scale_add(hit, p0, &d, t);
    return 1;
}

} // namespace

int segment_sphere_intersect(vec3d* hit, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius)
{
    return line_sphere_intersect(hit, p0, p1, centre, radius, false);
}

// Only the limit at p1 is dropped. p1 still gives the direction, and a sphere behind p0 is still
// missed.
int ray_sphere_intersect(vec3d* hit, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius)
{
    return line_sphere_intersect(hit, p0, p1, centre, radius, true);
}

// Gives the point of the box closest to the given one and returns 1 if it was already inside,
// borders included. For a box from 0 to 1, (2, 0.5, -1) becomes (1, 0.5, 0) and the result is 0.
// Each coordinate is read before it is written, so out may be the same vector as point.
int point_clamp_to_box(const vec3d* box_min, const vec3d* box_max, const vec3d* point, vec3d* out)
{
    int inside = 1;
    for (int k = 0; k < 3; ++k) {
        float v = point->a1d[k];
        if (v < box_min->a1d[k]) {
            v = box_min->a1d[k];
            inside = 0;
        } else if (v > box_max->a1d[k]) {
            v = box_max->a1d[k];
            inside = 0;
        }
        out->a1d[k] = v;
    }
    return inside;
}

// Note the order of the arguments: the segment's end p1 comes before its start p0. The region
// tested is a cylinder with flat ends, reaching r1 beyond either end and r0 + r1 out from the
// axis. For length 10, r0 of 1 and r1 of 2, along may run from -2 to 12 and the distance up to 3.
int segment_near_point(const vec3d* p1, const vec3d* p0, float r0, const vec3d* point, float r1)
{
    vec3d d;
    vm_vec_sub(&d, p1, p0);
    const float length = vm_vec_mag(&d);
    vec3d to_point;
    vm_vec_sub(&to_point, point, p0);
    if (length <= 0.0f) {
        return vm_vec_mag(&to_point) <= r0 + r1 ? 1 : 0;
    }
    vm_vec_scale(&d, 1.0f / length);
    const float along = vm_vec_dot_product(&to_point, &d);
    if (along < -r1 || along > length + r1) {
        return 0;
    }
    const float dist2 = vm_vec_mag_squared(&to_point) - along * along;
    const float reach = r0 + r1;
    return dist2 <= reach * reach ? 1 : 0;
}

// Solves for the closest points p1 + s * d1 and p2 + t * d2 of two endless lines. With d1 = (1, 0,
// 0), d2 = (0, 1, 0), p1 at the origin and p2 = (3, -2, 5), s is 3 and t is 2, giving (3, 0, 0)
// and (3, 0, 5).
void lines_closest_params(const vec3d* d1, const vec3d* p1, const vec3d* p2, const vec3d* d2, float* s, float* t)
{
    vec3d c;
    vm_vec_cross(&c, d1, d2);
    const float cross_sq = vm_vec_mag_squared(&c);
    // Parallel lines, or a direction close to zero, have no single answer; FLT_MAX in both results
    // tells the caller so.
    if (cross_sq <= 1e-10f) {
        *s = FLT_MAX;
        *t = FLT_MAX;
        return;
    }
    vec3d delta;
    vm_vec_sub(&delta, p2, p1);
    *s = vec_triple_product(&delta, d2, &c) / cross_sq;
    *t = vec_triple_product(&delta, d1, &c) / cross_sq;
}

float vec_triple_product(const vec3d* a, const vec3d* b, const vec3d* c)
{
    vec3d cross;
    vm_vec_cross(&cross, b, c);
    return vm_vec_dot_product(a, &cross);
}

void model_local_point_to_world_static(
    vec3d* out, const vec3d* pnt, const polygon_model* pm, int submodel, const matrix* orient, const vec3d* pos)
{
    // Adds the offsets from the submodel up to, but not including, the one without a parent, then
    // applies the model's orientation and position. Rotations of submodels are not taken into
    // account. With submodel -1, as set for shield hits, the loop does not run and the point is
    // taken as model space. The step count ends the loop if the parents form a cycle.
    vec3d p = *pnt;
    for (int s = submodel, steps = 0;
         s >= 0 && s < pm->n_models && pm->submodel[s].parent >= 0 && steps <= pm->n_models;
         s = pm->submodel[s].parent, ++steps) {
        vm_vec_add_in_place(&p, &pm->submodel[s].offset);
    }
    vec3d world;
    vm_vec_rotate_transposed(&world, &p, orient);
    vm_vec_add(out, &world, pos);
}

// ---- The query ----

namespace {

bool mc_flag(int flag)
{
    return (Mc->flags & flag) != 0;
}

// A box grown by the swept sphere's radius.
void mc_grown_box(const vec3d* min, const vec3d* max, vec3d* out_min, vec3d* out_max)
{
    *out_min = *min;
    *out_max = *max;
    // For rays the box stays as it is. Growing it by the radius lets the sphere's centre be tested
    // as if it were a plain ray.
    if (mc_flag(MC_SWEPT_SPHERE)) {
        for (int k = 0; k < 3; ++k) {
            out_min->a1d[k] -= Mc->radius;
            out_max->a1d[k] += Mc->radius;
        }
    }
}

int mc_base_bitmap(int tmap_num)
{
    // Covers both markers for an untextured face, -1 from callers and 255 from the leaves.
    if (tmap_num < 0 || tmap_num >= MAX_MODEL_TEXTURES) {
        return -1;
    }
    return Mc_pm->texture_maps[tmap_num].textures[TM_BASE].texture;
}

// Records a face hit.
void mc_record_face(float t, const vec3d* point, const vec3d* normal, int tmap_num, const uv_pair* uvs, float u,
    float v, const bsp_collision_leaf* leaf)
{
    // Nothing is compared here: callers must already have found that t is nearer than any earlier
    // hit.
    Mc->hit_time = t;
    Mc->hit_local = *point;
    Mc->hit_submodel_num = Mc_submodel;
    Mc->hit_normal_local = *normal;
    if (uvs != nullptr) {
        Mc->hit_u = u;
        Mc->hit_v = v;
        Mc->hit_texture = mc_base_bitmap(tmap_num);
    }
    ++Mc->num_hits;
    Mc->hit_poly = nullptr;
    Mc->hit_bsp = nullptr;
    Mc->hit_leaf = leaf;
}

// The ray against one face; true when it became the nearest hit.
bool mc_ray_face(int n, const vec3d* const* verts, const vec3d* plane_pnt, const vec3d* normal, int tmap_num,
    const uv_pair* uvs, const bsp_collision_leaf* leaf)
{
    // Negative when the ray runs against the normal, so faces seen from behind or edge on are not
    // hit. With normal (0, 0, 1), a plane at z = 0, a start at z = 4 and a direction of -8 along
    // z, k is -8 and t is 4 / 8 = 0.5.
    const float k = vm_vec_dot_product(normal, &Mc_direction);
    if (k >= 0.0f) {
        return false;
    }
    vec3d from_plane;
    vm_vec_sub(&from_plane, &Mc_p0, plane_pnt);
    const float t = vm_vec_dot_product(normal, &from_plane) / -k;
    // The cheap tests on time come before the point-in-polygon test, so faces behind the best hit
    // cost little.
    if (t < 0.0f || (!mc_flag(MC_INFINITE_RAY) && t > 1.0f) || (Mc->num_hits > 0 && t >= Mc->hit_time)) {
        return false;
    }
    vec3d point;
    vm_vec_scale_add(&point, &Mc_p0, &Mc_direction, t);
    float u = 0.0f;
    float v = 0.0f;
    if (!fvi_point_in_polygon(
            &point, n, verts, normal, uvs != nullptr ? &u : nullptr, uvs != nullptr ? &v : nullptr, uvs)) {
        return false;
    }
    mc_record_face(t, &point, normal, tmap_num, uvs, u, v, leaf);
    return true;
}

// The swept sphere against one face; true when it became the nearest hit.
bool mc_sphere_face(int n, const vec3d* const* verts, const vec3d* plane_pnt, const vec3d* normal, int tmap_num,
    const uv_pair* uvs, const bsp_collision_leaf* leaf)
{
    const float k = vm_vec_dot_product(normal, &Mc_direction);
    if (k > 0.0f || std::fabs(k) <= 1e-30f) {
        return false;
    }
    // h is the signed distance from the start to the plane along the normal, and the two times are
    // when the centre is one radius from the plane on either side. For a start at z = 4, a
    // direction of -8, radius 1 and a plane at z = 0, h is -4 and the times are 0.375 and 0.625.
    // The sphere first touches at 0.375, with its centre at z = 1.
    const float h = vm_vec_dot_product(normal, plane_pnt) - vm_vec_dot_product(normal, &Mc_p0);
    const float t1 = (h + Mc->radius) / k;
    const float t2 = (h - Mc->radius) / k;
    const float tmin = std::min(t1, t2);
    const float tmax = std::max(t1, t2);

    vec3d touch = vmd_zero_vector;
    if (tmin >= 0.0f && tmin < 1.0f) {
        vec3d centre;
        vm_vec_scale_add(&centre, &Mc_p0, &Mc_direction, tmin);
        vec3d from_plane;
        vm_vec_sub(&from_plane, &centre, plane_pnt);
        // Drops the centre onto the plane, which gives the point of contact if it lies within the
        // polygon.
        vm_vec_scale_add(&touch, &centre, normal, -vm_vec_dot_product(normal, &from_plane));
    }
    // The sphere crosses the plane wholly after the path ends or wholly before it starts.
    if (tmin >= 1.0f || tmax <= 0.0f) {
        return false;
    }
    float u = 0.0f;
    float v = 0.0f;
    // A negative tmin means that the sphere already cuts the plane at the start. Then, or when the
    // contact is outside the polygon, only the edges are left to test.
    if (tmin >= 0.0f && (Mc->num_hits == 0 || tmin < Mc->hit_time) &&
        fvi_point_in_polygon(
            &touch, n, verts, normal, uvs != nullptr ? &u : nullptr, uvs != nullptr ? &v : nullptr, uvs)) {
        mc_record_face(tmin, &touch, normal, tmap_num, uvs, u, v, leaf);
        Mc->hit_edge = 0;
        return true;
    }

    vec3d edge_point;
    float s = 0.0f;
    // Relies on the path handed over by fvi_set_moving_sphere in mc_check_submodel, since only the
    // radius and the polygon are passed here.
    if (!fvi_moving_sphere_edges(&edge_point, Mc->radius, n, verts, &s)) {
        return false;
    }
    Assert(s >= 0.0f);
    if (Mc->num_hits > 0 && s >= Mc->hit_time) {
        Assert(Mc->num_hits > 0);
        ++Mc->num_hits;
        return false;
    }
    Mc->hit_local = edge_point;
    Mc->hit_submodel_num = Mc_submodel;
    Mc->hit_time = s;
    Mc->hit_edge = 1;
    if (uvs != nullptr) {
        Mc->hit_texture = mc_base_bitmap(tmap_num);
    }
    ++Mc->num_hits;
    Mc->hit_poly = nullptr;
    Mc->hit_bsp = nullptr;
    return true;
}

void mc_test_leaves(const bsp_collision_tree* tree, int first_leaf)
{
    const vec3d* verts[MAX_POLYGON_VERTS];
    uv_pair uvs[MAX_POLYGON_VERTS];
    const submodel_def& sm = Mc_pm->submodel[Mc_submodel];
    // Counting the steps as well as checking the index stops the walk even if the next links were
    // to form a loop.
    for (int l = first_leaf, steps = 0; l >= 0 && l < tree->n_leaves && steps < tree->n_leaves;
         l = tree->leaf_list[l].next, ++steps) {
        const bsp_collision_leaf& leaf = tree->leaf_list[static_cast<std::size_t>(l)];
        const bool textured = leaf.tmap_num < MAX_MODEL_TEXTURES;
        if (textured && mc_base_bitmap(leaf.tmap_num) < 0 && !mc_flag(MC_INVISIBLE_FACES) && !sm.collide_invisible) {
            return;
        }
        const int n = std::min<int>(leaf.num_verts, MAX_POLYGON_VERTS);
        // Fewer than three corners do not make a face; the chain goes on with the next leaf.
        if (n < 3) {
            continue;
        }
        bool ok = true;
        for (int k = 0; k < n; ++k) {
            const std::size_t at = static_cast<std::size_t>(leaf.vert_start + k);
            if (at >= tree->vert_list.size() || tree->vert_list[at].vertnum >= tree->point_list.size()) {
                ok = false;
                break;
            }
            const collision_leaf_vert& vert = tree->vert_list[at];
            // Points into the tree's own list, so the tree must not be rebuilt while faces are
            // being tested.
            verts[k] = &tree->point_list[vert.vertnum];
            uvs[k] = {vert.u, vert.v};
        }
        if (!ok) {
            continue;
        }
        // An untextured face passes -1 and no coordinates, so the face tests skip computing u and
        // v.
        const int tmap = textured ? leaf.tmap_num : -1;
        const uv_pair* face_uvs = textured ? uvs : nullptr;
        if (mc_flag(MC_SWEPT_SPHERE)) {
            mc_sphere_face(n, verts, &leaf.plane_pnt, &leaf.plane_norm, tmap, face_uvs, &leaf);
        } else {
            mc_ray_face(n, verts, &leaf.plane_pnt, &leaf.plane_norm, tmap, face_uvs, &leaf);
        }
    }
}

// Recurses into the back child and loops on to the front one, so the depth limit counts only back
// steps. Both sides are visited, whatever side the path starts on: the nearest hit is settled by
// hit_time, not by the order of the walk.
void mc_walk_tree(const bsp_collision_tree* tree, int node, int depth)
{
    if (tree->n_nodes <= 0 || tree->n_verts <= 0 || depth > 1000) {
        return;
    }
    while (node >= 0 && node < tree->n_nodes) {
        const bsp_collision_node& n = tree->node_list[static_cast<std::size_t>(node)];
        vec3d min;
        vec3d max;
        mc_grown_box(&n.min, &n.max, &min, &max);
        vec3d hit;
        if (!ray_box_intersect(&min, &max, &Mc_direction, &hit)) {
            return;
        }
        // ray_box_intersect also reports boxes beyond the end of the path; this drops them unless
        // the ray is endless.
        if (!mc_flag(MC_INFINITE_RAY) && vm_vec_dist(&hit, &Mc_p0) > Mc_mag) {
            return;
        }
        // A node with leaves is the end of its branch, so its children are not looked at.
        if (n.leaf >= 0) {
            mc_test_leaves(tree, n.leaf);
            return;
        }
        if (n.back >= 0) {
            mc_walk_tree(tree, n.back, depth + 1);
        }
        if (n.front <= node) {
            // Children always come after their node.
            return;
        }
        node = n.front;
    }
}

// One shield triangle.
void mc_shield_triangle(int index)
{
    // Shared by the shield tree and the octants. A triangle naming a vertex that the shield lacks
    // is skipped.
    const shield_tri& tri = Mc_pm->shield.tris[static_cast<std::size_t>(index)];
    for (int vertex : tri.verts) {
        if (vertex < 0 || vertex >= Mc_pm->shield.nverts) {
            return;
        }
    }
    const vec3d* points[3];
    for (int k = 0; k < 3; ++k) {
        points[k] = &Mc_pm->shield.verts[static_cast<std::size_t>(tri.verts[k])].pos;
    }
    // Movement along the normal means that the triangle is met from behind, which does not count
    // as a hit.
    if (vm_vec_dot_product(&tri.norm, &Mc_direction) > 0.0f) {
        return;
    }
    if (mc_flag(MC_SWEPT_SPHERE)) {
        if (mc_sphere_face(3, points, points[0], &tri.norm, -1, nullptr, nullptr) && Mc->hit_time < FLT_MAX) {
            // mc_sphere_face records the current Mc_submodel, but a shield belongs to no submodel;
            // -1 makes the conversion to world space treat the hit point as model space.
            Mc->hit_submodel_num = -1;
            Mc->hit_shield_tri = index;
            Mc->hit_leaf = nullptr;
            ++Mc->num_hits;
        }
        return;
    }
    // Negated, so k is positive for an approaching ray, and t is the distance in front of the
    // plane divided by it, the same fraction of the path as in mc_ray_face.
    const float k = -vm_vec_dot_product(&tri.norm, &Mc_direction);
    if (k == 0.0f) {
        return;
    }
    vec3d from_plane;
    vm_vec_sub(&from_plane, &Mc_p0, points[0]);
    const float t = vm_vec_dot_product(&tri.norm, &from_plane) / k;
    if (t < 0.0f || (!mc_flag(MC_INFINITE_RAY) && t > 1.0f)) {
        return;
    }
    // The nearest triangle wins, not the last one tested.
    if (Mc->num_hits > 0 && t >= Mc->hit_time) {
        return;
    }
    vec3d point;
    vm_vec_scale_add(&point, &Mc_p0, &Mc_direction, t);
    if (!fvi_point_in_polygon(&point, 3, points, &tri.norm, nullptr, nullptr, nullptr)) {
        return;
    }
    Mc->hit_time = t;
    Mc->hit_local = point;
    Mc->hit_shield_tri = index;
    Mc->hit_normal_local = tri.norm;
    ++Mc->num_hits;
    Mc->hit_submodel_num = -1;
    Mc->hit_leaf = nullptr;
}

// Reads the nodes straight from the file's bytes, with offsets relative to each node. Depth and
// offset limits are tested again here, so the walk ends even if a node points somewhere
// unexpected.
void mc_walk_shield_tree(int offset, int depth)
{
    const int size = Mc_pm->shield_tree_size;
    const ubyte* data = Mc_pm->shield_tree_data.data();
    if (depth > 1000 || offset < 0 || offset > size - 37) {
        return;
    }
    const vec3d box_min = block_vec(data + offset + 5);
    const vec3d box_max = block_vec(data + offset + 17);
    vec3d min;
    vec3d max;
    mc_grown_box(&box_min, &box_max, &min, &max);
    vec3d hit;
    // A box beyond the end of the path is still entered; the time limits in the triangle tests
    // reject what it holds.
    if (!ray_box_intersect(&min, &max, &Mc_direction, &hit)) {
        return;
    }
    if (data[offset] == 0) {
        for (int field : {29, 33}) {
            const int target = block_int(data + offset + field);
            if (target > 0) {
                mc_walk_shield_tree(offset + target, depth + 1);
            }
        }
        return;
    }
    const uint count = static_cast<uint>(block_int(data + offset + 29));
    // The 64-bit sum keeps a huge count from overflowing the bound, so the loop stops at the end
    // of the data.
    for (uint k = 0; k < count && offset + 33 + 4 * static_cast<long long>(k) + 4 <= size; ++k) {
        const int tri = block_int(data + offset + 33 + 4 * static_cast<int>(k));
        if (tri >= 0 && tri < Mc_pm->shield.ntris) {
            mc_shield_triangle(tri);
        }
    }
}

void mc_test_shield()
{
    // The tree replaces the octants when the model has one; the octants are only the fallback.
    if (!Mc_pm->shield_tree_data.empty() && Mc_pm->shield_tree_size > 0) {
        mc_walk_shield_tree(0, 0);
        return;
    }
    for (const model_octant& octant : Mc_pm->octants) {
        vec3d min;
        vec3d max;
        mc_grown_box(&octant.min, &octant.max, &min, &max);
        vec3d hit;
        if (!ray_box_intersect(&min, &max, &Mc_direction, &hit)) {
            continue;
        }
        for (const shield_tri* tri : octant.shield_tris) {
            // The index is the pointer's distance from the first triangle, so the octants must
            // point into shield.tris itself and not at copies.
            mc_shield_triangle(static_cast<int>(tri - Mc_pm->shield.tris.data()));
        }
    }
}

// The tree to test for a submodel at the query's level of detail.
const bsp_collision_tree* mc_tree_of(int mn)
{
    const submodel_def& sm = Mc_pm->submodel[mn];
    int tree_index = sm.collision_tree_index;
    // Tries the wanted detail level first and then finer ones. For lod 3 that is details[2],
    // details[1] and details[0]; if none has a tree, the submodel's own tree is used.
    if (Mc->lod > 0 && sm.num_details > 0) {
        for (int level = std::min(Mc->lod, MAX_MODEL_DETAIL_LEVELS) - 1; level >= 0; --level) {
            const int detail = sm.details[level];
            if (detail >= 0 && detail < Mc_pm->n_models && Mc_pm->submodel[detail].collision_tree_index >= 0) {
                tree_index = Mc_pm->submodel[detail].collision_tree_index;
                break;
            }
        }
    }
    if (tree_index < 0 || static_cast<std::size_t>(tree_index) >= Bsp_collision_tree_list.size()) {
        return nullptr;
    }
    return &Bsp_collision_tree_list[static_cast<std::size_t>(tree_index)];
}

// Tests one submodel and then its children, each in its own frame. Mc_orient and Mc_base must
// already describe this submodel on entry. The depth limit of n_models ends the recursion if the
// child links form a cycle.
void mc_check_submodel(int mn, int depth)
{
    Assert(mn >= 0);
    Assert(mn < Mc_pm->n_models);
    if (mn < 0 || mn >= Mc_pm->n_models || depth > Mc_pm->n_models) {
        return;
    }
    const submodel_def& sm = Mc_pm->submodel[mn];
    if (sm.no_collisions) {
        return;
    }

    // With this flag only the submodel's own geometry is passed over and its children are still
    // tested, whereas no_collisions drops the whole branch.
    if (!sm.nocollide_this_only) {
        vec3d delta;
        // Shifting by the base and then rotating by the orientation takes both ends from world
        // space into the submodel's frame.
        vm_vec_sub(&delta, Mc->p0, &Mc_base);
        vm_vec_rotate_by(&Mc_p0, &delta, &Mc_orient);
        vm_vec_sub(&delta, Mc->p1, &Mc_base);
        vm_vec_rotate_by(&Mc_p1, &delta, &Mc_orient);
        vm_vec_sub(&Mc_direction, &Mc_p1, &Mc_p0);
        // A path without length has no direction to divide by. The children would see the same
        // empty path, so they are left out as well.
        if (std::fabs(Mc_direction.x) < 1e-36f && std::fabs(Mc_direction.y) < 1e-36f &&
            std::fabs(Mc_direction.z) < 1e-36f) {
            return;
        }
        // Has to be repeated for each submodel, because the path is expressed in a new frame each
        // time.
        fvi_set_moving_sphere(&Mc_p0, &Mc_direction);

        // For the root of the highest detail, missing the box of the whole model ends the search
        // before any child is looked at. The shield is tested here too, in the root's frame, and
        // takes the place of all the submodels.
        if (mn == Mc_pm->detail[0]) {
            vec3d min;
            vec3d max;
            mc_grown_box(&Mc_pm->bbox_min, &Mc_pm->bbox_max, &min, &max);
            vec3d hit;
            if (!ray_box_intersect(&min, &max, &Mc_direction, &hit)) {
                return;
            }
            if (mc_flag(MC_TEST_SHIELD)) {
                if (Mc_pm->shield.ntris > 0) {
                    mc_test_shield();
                }
                return;
            }
        }
        if (!mc_flag(MC_TEST_MODEL)) {
            return;
        }

        Mc_submodel = mn;
        vec3d min;
        vec3d max;
        mc_grown_box(&sm.min, &sm.max, &min, &max);
        vec3d hit;
        if (ray_box_intersect(&min, &max, &Mc_direction, &hit)) {
            if (mc_flag(MC_BOX_ONLY)) {
                const float d = vm_vec_dist(&hit, &Mc_p0);
                // In this mode hit_time holds a distance in model units and not a fraction of the
                // path.
                if (mc_flag(MC_INFINITE_RAY) || d <= Mc_mag) {
                    if (Mc->num_hits == 0 || d < Mc->hit_time) {
                        Mc->hit_time = d;
                        Mc->hit_local = hit;
                        Mc->hit_submodel_num = mn;
                        Mc->hit_texture = -1;
                        ++Mc->num_hits;
                    }
                }
            } else if (const bsp_collision_tree* tree = mc_tree_of(mn); tree != nullptr) {
                mc_walk_tree(tree, 0, 0);
            }
        }
    }

    if (mc_flag(MC_ONE_SUBMODEL) || sm.num_children <= 0) {
        return;
    }
    // Each child overwrites the shared frame, and so do its own children, so the parent's values
    // are kept and each sibling starts from them.
    const matrix saved_orient = Mc_orient;
    const vec3d saved_base = Mc_base;
    for (int child = sm.first_child, steps = 0; child >= 0 && child < Mc_pm->n_models && steps < Mc_pm->n_models;
         child = Mc_pm->submodel[child].next_sibling, ++steps) {
        const submodel_def& csm = Mc_pm->submodel[child];
        const matrix* child_orient = &vmd_identity_matrix;
        if (Mc_pmi != nullptr) {
            const submodel_instance& smi = Mc_pmi->submodel[child];
            // Skipping here also leaves out everything attached below the child.
            if (smi.blown_off || smi.collision_excluded) {
                continue;
            }
            child_orient = &smi.orientation;
        }
        if (csm.no_collisions) {
            continue;
        }
        vec3d offset;
        // The child's offset is given in the parent's frame, so it is turned into world space
        // before being added to the parent's base.
        vm_vec_rotate_transposed(&offset, &csm.offset, &saved_orient);
        vm_vec_add(&Mc_base, &saved_base, &offset);
        vm_matrix_multiply(&Mc_orient, &saved_orient, child_orient);
        mc_check_submodel(child, depth + 1);
    }
    Mc_orient = saved_orient;
    Mc_base = saved_base;
}

} // namespace

void model_collision_query_init(model_collision_query* query)
{
    *query = model_collision_query();
}

// Runs one query and returns 0 for a miss or for unusable input, otherwise a positive count. The
// recorded hit is the nearest one, so callers should read the count as hit or no hit.
int model_collision_check(model_collision_query* query)
{
    ++Num_fvi;
    trace_counter_value(Num_fvi_counter, static_cast<float>(Num_fvi));
    // Other result fields, hit_time among them, keep their old values and mean something only when
    // num_hits is above zero. That is why each comparison with an earlier hit looks at num_hits
    // first: otherwise a time left from a previous query could hide a real hit.
    query->num_hits = 0;
    query->hit_edge = 0;
    query->hit_shield_tri = -1;
    query->hit_texture = -1;

    if ((query->flags & MC_TEST_SHIELD) != 0 && (query->flags & MC_TEST_MODEL) != 0) {
        report_error(LOCATION, "Checking both shield and model!\n");
        return 0;
    }
    const polygon_model* pm = model_get_by_id(query->model);
    if (pm == nullptr || pm->n_models <= 0 || query->orient == nullptr || query->pos == nullptr ||
        query->p0 == nullptr || query->p1 == nullptr) {
        return 0;
    }
    const polygon_model_instance* pmi = nullptr;
    if (query->instance >= 0) {
        pmi = model_instance_get(query->instance);
        // The instance's submodels are indexed with this model's submodel numbers, so an instance
        // of another model cannot be used.
        if (pmi == nullptr || pmi->model_num != pm->id || pmi->submodel == nullptr) {
            return 0;
        }
    }

    Mc = query;
    Mc_pm = pm;
    Mc_pmi = pmi;
    Mc_orient = *query->orient;
    Mc_base = *query->pos;
    Mc_mag = vm_vec_dist(query->p0, query->p1);

    // Either flag starts the search at query->submodel, with orient and pos taken as that
    // submodel's own frame. MC_ONE_SUBMODEL also leaves out its children.
    const bool partial = (query->flags & (MC_ONE_SUBMODEL | MC_SUBMODEL_BRANCH)) != 0;
    int first = pm->detail[0];
    float bounding = pm->radius;
    if (partial) {
        if (query->submodel < 0 || query->submodel >= pm->n_models) {
            return 0;
        }
        first = query->submodel;
        bounding = pm->submodel[first].radius;
    }
    if (first < 0 || first >= pm->n_models) {
        return 0;
    }

    int hit;
    if ((query->flags & MC_SWEPT_SPHERE) != 0) {
        if (query->radius <= 0.0f) {
            report_warning(LOCATION,
                "Attempting to collide with a sphere, but the sphere's radius is <= 0.0f!\n\n(model file is %s; "
                "submodel is %d, mc_flags are %d)",
                pm->filename, query->submodel, query->flags);
            return 0;
        }
        // A sphere meets the model when its centre comes within the sum of the radii: radius 2
        // against a bounding radius of 50 tests 52. As this case is tried first, the sphere stays
        // limited to the segment even with MC_INFINITE_RAY set. hit_world holds only the entry
        // point into the bounding sphere until a real hit replaces it.
        hit = segment_sphere_intersect(&query->hit_world, query->p0, query->p1, query->pos, query->radius + bounding);
    } else if ((query->flags & MC_INFINITE_RAY) != 0) {
        hit = ray_sphere_intersect(&query->hit_world, query->p0, query->p1, query->pos, bounding);
    } else {
        hit = segment_sphere_intersect(&query->hit_world, query->p0, query->p1, query->pos, bounding);
    }
    if (!hit) {
        return 0;
    }
    if ((query->flags & MC_BOUNDING_SPHERE_ONLY) != 0) {
        query->hit_local = query->hit_world;
        query->hit_submodel_num = first;
        ++query->num_hits;
        return 1;
    }

    // A blown-off root takes the whole model out of the search, but a submodel named by the caller
    // is tested even when blown off.
    if (partial || pmi == nullptr || !pmi->submodel[first].blown_off) {
        mc_check_submodel(first, 0);
    }

    if (query->num_hits > 0) {
        // The search started in the frame given by orient and pos and went no deeper, so those two
        // alone convert the point and the parents' offsets must not be added.
        if ((query->flags & MC_ONE_SUBMODEL) != 0) {
            vec3d world;
            vm_vec_rotate_transposed(&world, &query->hit_local, query->orient);
            vm_vec_add(&query->hit_world, &world, query->pos);
        } else if (pmi != nullptr) {
            model_local_point_to_world(
                &query->hit_world, &query->hit_local, pm, pmi, query->hit_submodel_num, query->orient, query->pos);
        } else {
            model_local_point_to_world_static(
                &query->hit_world, &query->hit_local, pm, query->hit_submodel_num, query->orient, query->pos);
        }
    }
    Mc = nullptr;
    return query->num_hits;
}
