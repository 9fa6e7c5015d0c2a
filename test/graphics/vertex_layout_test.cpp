/*
 * Checks how vertex layouts are described and compared, and how polygon lists are reduced to
 * unique vertices. A layout collects components in order, and its equality and hash let it serve
 * as a key in hashed containers. A poly_list is filled with corners, then make_index_buffer merges
 * the equal ones, after which the list can be searched for a corner of the original. Tangents
 * exist only while Cmdline_normal is set, so the fixture saves and restores that global.
 */
#include "graphics/poly_list.h"
#include "graphics/vertex_layout.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

TEST(VertexLayout, HoldsEachFormatOnce)
{
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, 24, 0);
    layout.add_component(FORMAT_TEXCOORD2, 24, 12);
    // A format already present is skipped: the offset stays 0, not 20, and the count stays 2.
    layout.add_component(FORMAT_POSITION3, 24, 20);

    ASSERT_EQ(layout.num_components(), 2u);
    EXPECT_EQ(layout.get_component(0).format, FORMAT_POSITION3);
    EXPECT_EQ(layout.get_component(0).offset, 0u);
    EXPECT_EQ(layout.get_vertex_stride(), 24u);
    EXPECT_TRUE(layout.has_format(FORMAT_TEXCOORD2));
    EXPECT_FALSE(layout.has_format(FORMAT_COLOR4));
    // The mask has one bit per format number, so it does not show the order or the offsets.
    EXPECT_EQ(layout.format_mask(), (1u << FORMAT_POSITION3) | (1u << FORMAT_TEXCOORD2));
}

TEST(VertexLayout, EqualOnlyWithTheSameComponentsInTheSameOrder)
{
    vertex_layout a;
    a.add_component(FORMAT_POSITION3, 24, 0);
    a.add_component(FORMAT_TEXCOORD2, 24, 12);

    vertex_layout same;
    same.add_component(FORMAT_POSITION3, 24, 0);
    same.add_component(FORMAT_TEXCOORD2, 24, 12);

    vertex_layout reordered;
    reordered.add_component(FORMAT_TEXCOORD2, 24, 12);
    reordered.add_component(FORMAT_POSITION3, 24, 0);

    // Differs from a in a single offset, 16 instead of 12.
    vertex_layout moved;
    moved.add_component(FORMAT_POSITION3, 24, 0);
    moved.add_component(FORMAT_TEXCOORD2, 24, 16);

    vertex_layout shorter;
    shorter.add_component(FORMAT_POSITION3, 24, 0);

    EXPECT_EQ(a, same);
    EXPECT_EQ(std::hash<vertex_layout>()(a), std::hash<vertex_layout>()(same));
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, moved);
    EXPECT_NE(a, shorter);
    EXPECT_NE(a.hash(), reordered.hash());

    // The hash is a fixed function of the components (32-bit FNV-1a per value,
    // combined in component order).
    EXPECT_EQ(a.hash(), 0xbf49131fu);
    // The literal values pin the algorithm itself: a change to the mixing or the order fails here
    // even if equal layouts still hash alike.
    EXPECT_EQ(reordered.hash(), 0x8611bc99u);

    // a and same are equal and share one entry, so four layouts leave three.
    std::unordered_set<vertex_layout> cache{a, same, reordered, moved};
    EXPECT_EQ(cache.size(), 3u);
}

TEST(VertexLayout, AllComponentsShareOneStride)
{
#if KEST_EXTRA_CHECKS
    // The stride check is an assertion that exists only with the extra checks compiled in; without
    // them this test has an empty body and passes.
    kest::testing::ScopedExceptionMode exceptions;
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, 24, 0);
    try {
        // The stride belongs to the whole layout, so 28 after 24 is refused, although the offset
        // 12 alone would be fine.
        layout.add_component(FORMAT_COLOR4, 28, 12);
        FAIL() << "a second stride must be an assertion";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("The strides of all elements must be the same in a vertex layout!"),
            std::string::npos);
    }
#endif
}

TEST(VertexLayout, FormatTraits)
{
    EXPECT_EQ(vertex_format_info(FORMAT_COLOR4).components, 4);
    EXPECT_EQ(vertex_format_info(FORMAT_COLOR4).type, vertex_component_type::UByte);
    // Normalized bytes reach the shader as 0 to 1, with 255 giving 1.0.
    EXPECT_TRUE(vertex_format_info(FORMAT_COLOR4).normalized);
    EXPECT_EQ(vertex_format_info(FORMAT_SCREEN_POS).type, vertex_component_type::Int32);
    EXPECT_EQ(vertex_format_info(FORMAT_UVEC).attribute, UVEC);
    EXPECT_EQ(vertex_format_info(FORMAT_MODEL_ID).components, 1);
}

// Polygon lists: corners given by normal, position and texture coordinates.
class PolyListTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved_normal = Cmdline_normal; }
    void TearDown() override { Cmdline_normal = m_saved_normal; }

    // Position, normal and texture coordinates decide whether two corners are equal. The submodel
    // and the red value are carried along so that tests can see which corner survived a merge.
    struct Corner {
        vec3d pos;
        vec3d norm;
        float u, v;
        int submodel;
        ubyte red;
    };

    // Cmdline_normal must be set before this call, because allocate decides by it whether the list
    // gets tangent storage.
    static void fill(poly_list& list, const std::vector<Corner>& corners)
    {
        list.allocate(static_cast<int>(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) {
            view_vertex vert = {};
            vert.world = corners[i].pos;
            vert.u = corners[i].u;
            vert.v = corners[i].v;
            vert.r = corners[i].red;
            list.vert[i] = vert;
            list.norm[i] = corners[i].norm;
            list.submodels[i] = corners[i].submodel;
        }
        // Set on each fill, because allocate resets the count when it grows the list but leaves it
        // alone when the list is large enough.
        list.n_verts = static_cast<int>(corners.size());
    }

    static vec3d v3(float x, float y, float z) { return {{{x, y, z}}}; }

private:
    bool m_saved_normal = true;
};

TEST_F(PolyListTest, DistinctCornersAreLeftUnchanged)
{
    Cmdline_normal = false;
    poly_list list;
    fill(list, {
                   {v3(0, 0, 0), v3(0, 0, 1), 0, 0, 0, 0},
                   {v3(1, 0, 0), v3(0, 0, 1), 1, 0, 0, 0},
                   {v3(0, 1, 0), v3(0, 0, 1), 0, 1, 0, 0},
               });
    std::vector<int> kept;
    // Rewrites the list in place and returns in kept, for each vertex left, the index it had
    // before.
    list.make_index_buffer(kept);

    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(list.n_verts, 3);
    EXPECT_EQ(list.vert[1].world.x, 1.0f);
    EXPECT_EQ(list.tsb, nullptr) << "no tangents without normal mapping";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.find_index_fast(i), i);
    }
}

TEST_F(PolyListTest, EqualCornersMergeIntoTheLowestIndex)
{
    Cmdline_normal = false;
    // Two triangles sharing an edge; corners 3 and 4 repeat corners 1 and 2
    // with other colours and submodels, which do not count.
    const std::vector<Corner> corners = {
        {v3(0, 0, 0), v3(0, 0, 1), 0, 0, 1, 10},
        {v3(1, 0, 0), v3(0, 0, 1), 1, 0, 1, 11},
        {v3(0, 1, 0), v3(0, 0, 1), 0, 1, 1, 12},
        {v3(1, 0, 0), v3(0, 0, 1), 1, 0, 7, 99},
        {v3(0, 1, 0), v3(0, 0, 1), 0, 1, 8, 98},
        {v3(1, 1, 0), v3(0, 0, 1), 1, 1, 1, 13},
    };
    // A second copy of the corners is needed, because make_index_buffer shortens the list it works
    // on and the search below asks for the old corners.
    poly_list original;
    fill(original, corners);

    poly_list list;
    fill(list, corners);
    std::vector<int> kept;
    list.make_index_buffer(kept);

    // Corners 3 and 4 fall to 1 and 2, so old corner 5 moves up to position 3.
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 5}));
    ASSERT_EQ(list.n_verts, 4);
    EXPECT_EQ(list.submodels[1], 1) << "the lower index survives";
    EXPECT_EQ(list.vert[1].r, 11);
    EXPECT_EQ(list.vert[3].world.y, 1.0f);

    // Every original corner finds its unique vertex.
    const int expected[] = {0, 1, 2, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        // The result is a position in the shortened list: corner 4 equals corner 2 and gives 2,
        // and corner 5 gives 3.
        EXPECT_EQ(list.find_first_vertex(&original, i), expected[i]) << "corner " << i;
    }

    // A corner the list does not hold is not mistaken for a neighbour.
    poly_list stranger;
    fill(stranger, {{v3(0.5f, 0.5f, 0), v3(0, 0, 1), 0, 0, 0, 0}});
    // A search that settles on the nearest vertex still has to compare it for equality and return
    // -1 when it differs.
    EXPECT_EQ(list.find_first_vertex(&stranger, 0), -1);
}

TEST_F(PolyListTest, CornersDifferingOnlyInTheNormalStayApart)
{
    Cmdline_normal = false;
    poly_list list;
    // The second corner differs from the first in its normal and the third in v alone; either is
    // enough to keep them apart.
    fill(list, {
                   {v3(0, 0, 0), v3(0, 0, 1), 0, 0, 0, 0},
                   {v3(0, 0, 0), v3(0, 1, 0), 0, 0, 0, 0},
                   {v3(0, 0, 0), v3(0, 0, 1), 0, 0.5f, 0, 0},
               });
    std::vector<int> kept;
    list.make_index_buffer(kept);
    EXPECT_EQ(kept.size(), 3u);
}

TEST_F(PolyListTest, TangentsFollowTheTextureDirection)
{
    Cmdline_normal = true;
    poly_list list;
    // u grows along x, v along y: the tangent is +x.
    fill(list, {
                   {v3(0, 0, 0), v3(0, 0, 1), 0, 0, 0, 0},
                   {v3(2, 0, 0), v3(0, 0, 1), 1, 0, 0, 0},
                   {v3(0, 2, 0), v3(0, 0, 1), 0, 1, 0, 0},
               });
    ASSERT_NE(list.tsb, nullptr);
    list.calculate_tangent();
    for (int i = 0; i < 3; ++i) {
        // The edges are (2, 0, 0) with u rising by 1 and (0, 2, 0) with v rising by 1, so the
        // direction of growing u is (2, 0, 0), normalized to (1, 0, 0).
        EXPECT_FLOAT_EQ(list.tsb[i].tangent.x, 1.0f);
        EXPECT_FLOAT_EQ(list.tsb[i].tangent.y, 0.0f);
        EXPECT_FLOAT_EQ(list.tsb[i].scaler, -1.0f);
    }

    // Mirrored texture (u grows against x): the tangent turns and the
    // handedness flips.
    fill(list, {
                   {v3(0, 0, 0), v3(0, 0, 1), 1, 0, 0, 0},
                   {v3(2, 0, 0), v3(0, 0, 1), 0, 0, 0, 0},
                   {v3(0, 2, 0), v3(0, 0, 1), 1, 1, 0, 0},
               });
    list.calculate_tangent();
    // Along the first edge u now falls by 1, which turns the tangent to (-1, 0, 0); v still grows
    // along +y, so the handedness changes sign.
    EXPECT_FLOAT_EQ(list.tsb[0].tangent.x, -1.0f);
    EXPECT_FLOAT_EQ(list.tsb[0].scaler, 1.0f);
}

TEST_F(PolyListTest, CollinearTextureCoordinatesGiveTheDefaultTangent)
{
    Cmdline_normal = true;
    poly_list list;
    const float s = std::sqrt(0.5f);
    // All corners share u and v (d = 0): s = (1, 0, 0) projected onto the
    // plane of each corner's normal.
    fill(list, {
                   {v3(0, 0, 0), v3(0, 0, 1), 0.5f, 0.5f, 0, 0},
                   {v3(1, 0, 0), v3(s, 0, s), 0.5f, 0.5f, 0, 0},
                   {v3(0, 1, 0), v3(1, 0, 0), 0.5f, 0.5f, 0, 0},
               });
    list.calculate_tangent();
    EXPECT_FLOAT_EQ(list.tsb[0].tangent.x, 1.0f);
    // For the normal (s, 0, s), (1, 0, 0) minus its part along the normal is (0.5, 0, -0.5), which
    // normalizes to (s, 0, -s).
    EXPECT_NEAR(list.tsb[1].tangent.x, s, 1e-6f);
    EXPECT_NEAR(list.tsb[1].tangent.z, -s, 1e-6f);
    // Along the normal itself the projection vanishes: (1, 0, 0) is used.
    EXPECT_FLOAT_EQ(list.tsb[2].tangent.x, 1.0f);
    EXPECT_FLOAT_EQ(list.tsb[2].tangent.y, 0.0f);
}

TEST_F(PolyListTest, AllocateKeepsAListThatIsLargeEnough)
{
    Cmdline_normal = false;
    poly_list list;
    list.allocate(10);
    list.n_verts = 4;
    view_vertex* before = list.vert.get();
    // 6 fits into the 10 already allocated, so storage and count stay as they are. The request for
    // 20 replaces the storage and sets the count to 0, so the old corners are gone.
    list.allocate(6);
    EXPECT_EQ(list.vert.get(), before);
    EXPECT_EQ(list.n_verts, 4);
    list.allocate(20);
    EXPECT_EQ(list.n_verts, 0);
    EXPECT_EQ(list.currently_allocated, 20);

    poly_list copy;
    fill(list, {{v3(3, 0, 0), v3(0, 0, 1), 0, 0, 5, 0}});
    // Sorted before the copy, so that the assignment has a valid order to carry over along with
    // the corners.
    list.generate_sorted_index_list();
    copy = list;
    EXPECT_EQ(copy.n_verts, 1);
    EXPECT_EQ(copy.submodels[0], 5);
    EXPECT_EQ(copy.sorted_indices[0], 0u);
}

} // namespace
