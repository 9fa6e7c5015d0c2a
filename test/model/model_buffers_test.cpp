// Render buffers built when a model loads: triangles and their indices, index
// widths and offsets, see-through triangles, flat polygon outlines, the merged
// buffers of detail levels, the packed vertex data and the GPU heaps.
#include "model/model_local.h"

#include "model_fixture.h"

#include "graphics/poly_list.h"
#include "graphics/util/GPUMemoryHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using model_testing::ModelTest;
using modelwriter::Vec3;

namespace {

// The pointer belongs to the loaded model and must not be used after model_unload_all; a test that
// unloads has to load again.
const polygon_model* load(const char* name)
{
    return model_get_by_id(model_load_file(name));
}

// The index k of a texture group as stored in the model's index data.
uint stored_index(const polygon_model* pm, const buffer_data& group, std::size_t k)
{
    // The group's offset counts bytes, not indices, so it can be added before the width is known.
    const ubyte* at = pm->vertex_source.Index_list.data() + group.index_offset;
    if (group.flags & VB_FLAG_LARGE_INDEX) {
        uint value;
        // Copying the bytes reads the value without casting a byte pointer to a wider type.
        std::memcpy(&value, at + k * 4, 4);
        return value;
    }
    ushort value;
    std::memcpy(&value, at + k * 2, 2);
    return value;
}

// The offset is in bytes from the start of the data.
float stored_float(const std::vector<ubyte>& data, std::size_t offset)
{
    float value;
    std::memcpy(&value, data.data() + offset, sizeof(value));
    return value;
}

// An RGBA PNG of one colour with the given alpha.
std::string alpha_png(uint8_t alpha)
{
    imagewriters::PngImage image;
    image.width = 4;
    image.height = 4;
    // 4 x 4 pixels of four samples each.
    for (int i = 0; i < 16; ++i) {
        image.samples.insert(image.samples.end(), {200, 100, 50, alpha});
    }
    return imagewriters::png_encode(image);
}

} // namespace

TEST_F(ModelTest, TheBoxGivesOneGroupOfThirtySixSixteenBitIndices)
{
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", modelwriter::sample_box()));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = load("box.pof");
    ASSERT_NE(pm, nullptr);

    const vertex_buffer& vb = pm->submodel[0].buffer;
    ASSERT_EQ(vb.tex_buf.size(), 1u);
    EXPECT_EQ(vb.tex_buf[0].texture, 0);
    // Six faces of two triangles with three corners each: 6 * 2 * 3 = 36.
    EXPECT_EQ(vb.tex_buf[0].n_verts, 36u);
    EXPECT_EQ(vb.tex_buf[0].flags & VB_FLAG_LARGE_INDEX, 0u);
    // The tangent flag depends on a command line switch, so the expected value has to follow it.
    EXPECT_EQ(vb.flags, VB_FLAG_POSITION | VB_FLAG_NORMAL | VB_FLAG_UV | VB_FLAG_MODEL_ID |
                            (Cmdline_normal ? VB_FLAG_TANGENT : 0u));
    EXPECT_EQ(vb.stride, INTERP_VERTEX_SIZE);
    // Four corners per face, each face with its own normal.
    ASSERT_NE(vb.model_list, nullptr);
    // The two triangles of a face share two corners, so 6 * 4 = 24 vertices serve the 36 indices.
    // Faces share none, as their normals differ.
    EXPECT_EQ(vb.model_list->n_verts, 24);
    EXPECT_EQ(pm->submodel[0].outline_vertex_count, 0);
    EXPECT_TRUE(pm->flags & PM_FLAG_BATCHED);
    EXPECT_FALSE(pm->flags & PM_FLAG_TRANS_BUFFER);
    // The one detail level draws the same indices from its merged buffer.
    ASSERT_EQ(pm->detail_buffers[0].tex_buf.size(), 1u);
    EXPECT_EQ(pm->detail_buffers[0].tex_buf[0].n_verts, 36u);
    // A merged buffer has indices of its own but no vertex list; its indices name the vertices of
    // the submodels.
    EXPECT_EQ(pm->detail_buffers[0].model_list, nullptr);
}

TEST_F(ModelTest, APolygonFansIntoTrianglesFromItsFirstCorner)
{
    modelwriter::Model model;
    modelwriter::Submodel plate;
    plate.name = "plate";
    const Vec3 c[] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    plate.add_quad(c[0], c[1], c[2], c[3]);
    // A polygon of two corners is no polygon.
    modelwriter::Polygon line;
    line.corners = {{plate.add_vertex({9, 9, 9})}, {plate.add_vertex({8, 8, 8})}};
    // Its two corners are points found nowhere else in the model, so a vertex made from them would
    // raise the count checked at the end.
    plate.polygons.push_back(line);
    model.submodels.push_back(plate);
    ASSERT_NO_FATAL_FAILURE(put_model("plate.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = load("plate.pof");
    ASSERT_NE(pm, nullptr);

    const vertex_buffer& vb = pm->submodel[0].buffer;
    ASSERT_EQ(vb.tex_buf.size(), 1u);
    const buffer_data& group = vb.tex_buf[0];
    ASSERT_EQ(group.n_verts, 6u);
    // The fan keeps corner 0 and steps along the rest: 0 1 2, then 0 2 3.
    const int corners[] = {0, 1, 2, 0, 2, 3};
    for (std::size_t k = 0; k < 6; ++k) {
        // Positions are compared through the index, so the test doesn't depend on the order in
        // which the vertices are stored.
        const vec3d& p = vb.model_list->vert[group.index[k]].world;
        const Vec3& want = c[corners[k]];
        EXPECT_EQ(p.x, want.x) << k;
        EXPECT_EQ(p.y, want.y) << k;
        EXPECT_EQ(p.z, want.z) << k;
    }
    EXPECT_EQ(vb.model_list->n_verts, 4);
}

// Either limit alone is enough for 32-bit indices: a count of 65535 or more, or a value above
// 65535. The value 65535 itself still fits in 16 bits.
TEST_F(ModelTest, IndexWidthFollowsTheCountAndTheLargestValue)
{
    struct Case {
        std::size_t count;
        uint largest;
        bool large;
    };
    const Case cases[] = {
        {65534, 100, false},
        {65534, 65535, false},
        {65535, 100, true},
        {36, 65536, true}, // few indices naming vertices past the 16-bit range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model_index_flags(c.count, c.largest) == VB_FLAG_LARGE_INDEX, c.large)
            << c.count << " indices up to " << c.largest;
    }
}

TEST_F(ModelTest, IndexGroupsArePlacedOnFourByteBoundaries)
{
    indexed_vertex_source source;
    vertex_buffer vb;
    vb.flags = VB_FLAG_POSITION;
    for (std::size_t count : {3u, 6u, 1u}) {
        buffer_data group;
        group.n_verts = count;
        vb.tex_buf.push_back(group);
    }
    // The width is read from the group's flags, so the third group takes 4 bytes for its one index
    // while the others take 2 for each.
    vb.tex_buf[2].flags = VB_FLAG_LARGE_INDEX;
    ASSERT_TRUE(model_configure_buffer(&source, &vb, true));
    // 3 x 2 bytes end on 6, padded to 8; 6 x 2 end on 20; one 32-bit index.
    EXPECT_EQ(vb.tex_buf[0].index_offset, 0u);
    EXPECT_EQ(vb.tex_buf[1].index_offset, 8u);
    EXPECT_EQ(vb.tex_buf[2].index_offset, 20u);
    EXPECT_EQ(source.Index_list_size, 24u);
    // This call adds to the index total alone.
    EXPECT_EQ(source.Vertex_list_size, 0u);

    vertex_buffer no_positions;
    // Normals without positions: a buffer lacking the position flag is refused with an error,
    // which the mode below lets the test catch as an exception.
    no_positions.flags = VB_FLAG_NORMAL;
    kest::testing::ScopedExceptionMode mode;
    EXPECT_ANY_THROW(model_configure_buffer(&source, &no_positions, false));
}

TEST_F(ModelTest, ALargeGroupOfOneSubmodelUsesThirtyTwoBitIndices)
{
    struct Case {
        int triangles;
        bool large;
    };
    // The two sizes lie on either side of the count limit: 3 * 21844 = 65532 and 3 * 21845 =
    // 65535.
    for (const Case& c : {Case{21844, false}, Case{21845, true}}) {
        modelwriter::Model model;
        model.submodels.push_back(model_testing::tiled_submodel("grid", c.triangles, 0));
        const std::string name = "grid" + std::to_string(c.triangles) + ".pof";
        ASSERT_NO_FATAL_FAILURE(put_model(name, model));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Case& c : {Case{21844, false}, Case{21845, true}}) {
        const polygon_model* pm = load(("grid" + std::to_string(c.triangles) + ".pof").c_str());
        ASSERT_NE(pm, nullptr);
        const buffer_data& group = pm->submodel[0].buffer.tex_buf.at(0);
        EXPECT_EQ(group.n_verts, static_cast<std::size_t>(3 * c.triangles));
        EXPECT_EQ((group.flags & VB_FLAG_LARGE_INDEX) != 0, c.large) << c.triangles;
        // Reads the last index back at the width the flag names and compares it with the list in
        // memory. A wrong width or offset would give another number.
        EXPECT_EQ(stored_index(pm, group, group.n_verts - 1), group.index.back());
    }
}

TEST_F(ModelTest, IndicesPastTheSixteenBitRangeAreStoredWhole)
{
    // Two textures of 12000 triangles (36000 vertices) each: the second
    // texture's indices run past 65535 although it has fewer than 65535 of
    // them; once within one submodel, once in the merged buffer of a parent
    // and its child.
    modelwriter::Model one;
    // Two squares in one submodel, 20 units apart, so that both textures land in a single buffer.
    const modelwriter::Submodel both = model_testing::two_tiled_squares("both", 12000, 0.0f, 20.0f);
    one.submodels.push_back(both);
    ASSERT_NO_FATAL_FAILURE(put_model("one.pof", one));

    modelwriter::Model two;
    two.submodels.push_back(model_testing::tiled_submodel("parent", 12000, 0));
    modelwriter::Submodel child = model_testing::tiled_submodel("child", 12000, 1, 20.0f);
    // Being a child of the first submodel puts this one into the same detail level, and so into
    // the same merged buffer.
    child.parent = 0;
    two.submodels.push_back(child);
    ASSERT_NO_FATAL_FAILURE(put_model("two.pof", two));
    ASSERT_NO_FATAL_FAILURE(start());

    for (const char* name : {"one.pof", "two.pof"}) {
        const polygon_model* pm = load(name);
        ASSERT_NE(pm, nullptr);
        const vertex_buffer& merged = pm->detail_buffers[0];
        ASSERT_EQ(merged.tex_buf.size(), 2u) << name;
        const buffer_data& group = merged.tex_buf[1];
        EXPECT_EQ(group.n_verts, 36000u);
        // The second group follows 36000 vertices and has 36000 of its own, so its last index is
        // 36000 + 36000 - 1 = 71999.
        EXPECT_EQ(group.i_last, 71999u) << name;
        // The count of 36000 alone would allow 16 bits; the largest index decides here.
        EXPECT_TRUE(group.flags & VB_FLAG_LARGE_INDEX) << name;
        EXPECT_EQ(stored_index(pm, group, 0), group.i_first);
        // Looks for the largest value in the stored bytes themselves. Cut to 16 bits it would read
        // 71999 - 65536 = 6463 and never be found.
        bool found_last = false;
        for (std::size_t k = 0; k < group.n_verts; ++k) {
            found_last = found_last || stored_index(pm, group, k) == 71999u;
        }
        EXPECT_TRUE(found_last) << name;
    }
    // The child's own buffer counts from its own first vertex.
    const polygon_model* pm = load("two.pof");
    // The parent's 36000 vertices are skipped by the offset, so the child's own indices stay at
    // 35999 or below and fit in 16 bits.
    EXPECT_EQ(pm->submodel[1].buffer.vertex_num_offset, 36000u);
    EXPECT_EQ(pm->submodel[1].buffer.tex_buf[0].i_last, 35999u);
    EXPECT_FALSE(pm->submodel[1].buffer.tex_buf[0].flags & VB_FLAG_LARGE_INDEX);
}

TEST_F(ModelTest, TrianglesOfAnAlphaTextureBelowNinetyFivePercentAreSeeThrough)
{
    struct Case {
        uint8_t alpha;
        bool see_through;
    };
    // 242 / 255 is 0.949 and 243 / 255 is 0.953, so the pair encloses the limit of 0.95.
    const Case cases[] = {{242, true}, {243, false}, {255, false}};
    for (const Case& c : cases) {
        const std::string texture = "glass" + std::to_string(c.alpha);
        modelwriter::Model model = model_testing::box_model();
        // The texture takes its name from the alpha value, so each model loads the image written
        // for its own case.
        model.textures = {texture};
        ASSERT_NO_FATAL_FAILURE(put_model(texture + ".pof", model));
        ASSERT_NO_FATAL_FAILURE(put("data/maps/" + texture + ".png", alpha_png(c.alpha)));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Case& c : cases) {
        const polygon_model* pm = load(("glass" + std::to_string(c.alpha) + ".pof").c_str());
        ASSERT_NE(pm, nullptr);
        const vertex_buffer& trans = pm->submodel[0].transparent_buffer;
        EXPECT_EQ((trans.flags & VB_FLAG_TRANS) != 0, c.see_through) << int(c.alpha);
        // The model's flag has to agree with the submodel's buffer: one see-through group is
        // enough to set it.
        EXPECT_EQ((pm->flags & PM_FLAG_TRANS_BUFFER) != 0, c.see_through) << int(c.alpha);
        if (c.see_through) {
            ASSERT_EQ(trans.tex_buf.size(), 1u);
            EXPECT_EQ(trans.tex_buf[0].n_verts, 36u);
            // The see-through triangles share the opaque buffer's vertices.
            EXPECT_EQ(trans.model_list, pm->submodel[0].buffer.model_list);
            // The vertices are shared but the indices are not: the two groups lie at different
            // places in the index data.
            EXPECT_NE(trans.tex_buf[0].index_offset, pm->submodel[0].buffer.tex_buf[0].index_offset);
        } else {
            EXPECT_TRUE(trans.tex_buf.empty());
        }
    }
}

TEST_F(ModelTest, FlatPolygonsBecomeAnOutlineOfTheirEdges)
{
    modelwriter::Model model;
    modelwriter::Submodel plate;
    plate.name = "plate";
    modelwriter::Polygon flat;
    // A texture of -1 makes the polygon flat: it carries a colour instead of a texture.
    flat.texture = -1;
    flat.red = 10;
    flat.green = 20;
    flat.blue = 30;
    const Vec3 c[] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    for (const Vec3& p : c) {
        flat.corners.push_back({plate.add_vertex(p)});
    }
    plate.polygons.push_back(flat);
    model.submodels.push_back(plate);
    ASSERT_NO_FATAL_FAILURE(put_model("flat.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = load("flat.pof");
    ASSERT_NE(pm, nullptr);

    const submodel_def& sm = pm->submodel[0];
    // Four edges with two ends each. Every corner is stored twice, once for each edge that meets
    // there, and the read loop below relies on this count.
    ASSERT_EQ(sm.outline_vertex_count, 8);
    // The last pair leads from corner 3 back to corner 0 and closes the outline.
    const int ends[] = {0, 1, 1, 2, 2, 3, 3, 0};
    for (int k = 0; k < 8; ++k) {
        const view_vertex& v = sm.outline_buffer[static_cast<std::size_t>(k)];
        EXPECT_EQ(v.world.x, c[ends[k]].x) << k;
        EXPECT_EQ(v.world.y, c[ends[k]].y) << k;
        EXPECT_EQ(v.r, 10);
        EXPECT_EQ(v.g, 20);
        EXPECT_EQ(v.b, 30);
        // The polygon gives no alpha; the outline is opaque.
        EXPECT_EQ(v.a, 255);
    }
    // Flat polygons draw no triangles.
    EXPECT_TRUE(sm.buffer.tex_buf.empty());
}

TEST_F(ModelTest, VerticesArePackedAndGoToTheGpuHeaps)
{
    ASSERT_NO_FATAL_FAILURE(put_model("wedge.pof", modelwriter::sample_wedge()));
    ASSERT_NO_FATAL_FAILURE(start());

    // Without heaps the model keeps its packed data.
    const polygon_model* pm = load("wedge.pof");
    ASSERT_NE(pm, nullptr);
    const indexed_vertex_source& source = pm->vertex_source;
    ASSERT_EQ(source.Vertex_list.size(), source.Vertex_list_size);
    const vertex_buffer& radar = pm->submodel[1].buffer;
    ASSERT_NE(radar.model_list, nullptr);
    EXPECT_EQ(source.Vertex_list_size,
        (pm->submodel[0].buffer.model_list->n_verts + radar.model_list->n_verts) * INTERP_VERTEX_SIZE);
    for (int i = 0; i < radar.model_list->n_verts; ++i) {
        // The submodel's offset is in bytes, and its vertices follow one another at the fixed
        // stride.
        const std::size_t at = radar.vertex_offset + static_cast<std::size_t>(i) * INTERP_VERTEX_SIZE;
        // A packed vertex has its texture coordinates from byte 0, the normal's z at 16, the
        // submodel number at 36 and the position from 40, which puts the position's z at 40 + 8 =
        // 48. Code that reads the packed data depends on these places.
        EXPECT_EQ(stored_float(source.Vertex_list, at + 40), radar.model_list->vert[i].world.x);
        EXPECT_EQ(stored_float(source.Vertex_list, at + 48), radar.model_list->vert[i].world.z);
        EXPECT_EQ(stored_float(source.Vertex_list, at + 0), radar.model_list->vert[i].u);
        EXPECT_EQ(stored_float(source.Vertex_list, at + 16), radar.model_list->norm[i].z);
        // The radar is submodel 1, and its number is stored as a float like the fields around it.
        EXPECT_EQ(stored_float(source.Vertex_list, at + 36), 1.0f); // the submodel number
    }
    // The merged buffer names the radar's vertices after the hull's.
    const buffer_data& merged = pm->detail_buffers[0].tex_buf.at(0);
    EXPECT_EQ(merged.n_verts, pm->submodel[0].buffer.tex_buf[0].n_verts + radar.tex_buf[0].n_verts);
    // In the merged buffer the radar's indices are raised by the number of vertices before its
    // own.
    EXPECT_EQ(merged.i_last, static_cast<uint>(radar.vertex_num_offset + radar.tex_buf[0].i_last));
    // A copy, because the unload below ends the model's own data and the second load leaves its
    // lists empty. It is what the heap contents are compared with.
    const std::vector<ubyte> packed = source.Vertex_list;
    model_unload_all();

    // Heaps have to exist before the load, as the load decides where the vertices go. The model
    // was unloaded first so that this load builds its buffers anew.
    gr_heap_init();
    pm = load("wedge.pof");
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->vertex_source.Vbuffer_handle.isValid());
    EXPECT_TRUE(pm->vertex_source.Ibuffer_handle.isValid());
    EXPECT_TRUE(pm->vertex_source.Vertex_list.empty());
    EXPECT_TRUE(pm->vertex_source.Index_list.empty());
    // The heap offset must be a whole number of vertices, or no base vertex number could name the
    // place where the model starts.
    EXPECT_EQ(pm->vertex_source.Base_vertex_offset * INTERP_VERTEX_SIZE, pm->vertex_source.Vertex_offset);
    const ubyte* heap = static_cast<const ubyte*>(
        gr_get_heap(GpuHeap::ModelVertex)->dataPointer(pm->vertex_source.Vertex_offset));
    EXPECT_EQ(std::memcmp(heap, packed.data(), packed.size()), 0);

    // The shield mesh: three corners per triangle, with the face normals
    // stored back into the triangles.
    EXPECT_TRUE(pm->shield.buffer_id.isValid());
    EXPECT_EQ(pm->shield.buffer_n_verts, pm->shield.ntris * 3);
    const std::vector<ubyte>* shield = rec().buffer(pm->shield.buffer_id);
    ASSERT_NE(shield, nullptr);
    // 24 bytes a vertex are six floats, position then normal, so the first normal starts at byte
    // 12.
    ASSERT_EQ(shield->size(), static_cast<std::size_t>(pm->shield.ntris) * 3 * 24);
    EXPECT_NEAR(vm_vec_mag(&pm->shield.tris[0].norm), 1.0f, 1e-5f);
    EXPECT_EQ(stored_float(*shield, 12), pm->shield.tris[0].norm.x);
    EXPECT_EQ(pm->shield.layout.get_vertex_stride(), 24u);

    // The handle is copied while the model still exists; after the unload the pointer to it can't
    // be used to ask whether the buffer is gone.
    const gr_buffer_handle shield_handle = pm->shield.buffer_id;
    model_unload_all();
    EXPECT_EQ(rec().buffer(shield_handle), nullptr);
    // The heaps go last, after the models that have their data in them.
    gr_heap_shutdown();
}
