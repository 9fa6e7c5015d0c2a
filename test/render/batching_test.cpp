/*
 * Queues squares, beams and ready-made quads, draws them, and checks the recorded draw calls
 * together with the vertices in the buffers they read. Queueing only collects vertices, sorted
 * into batches by kind and texture; batching_draw_all uploads and draws them, leaving distortion
 * for the call made with true and emptying what it draws. The helpers pick the batch draws out of
 * the recording and copy their vertices back, so the checks follow the data from the queue call to
 * the renderer. A frame must have begun before anything is queued.
 */
#include "bitmap_slots.h"
#include "render_test_util.h"

#include "render/3d.h"
#include "render/batching.h"
#include "render/batching_local.h"

#include "graphics/material.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::GrCall;
using render_test::BitmapSlots;
using render_test::RenderTest;

const char* const Batch_draw_ops[] = {
    "op_render_primitives_batched", "op_render_primitives_particle", "op_render_primitives_distortion"};

// Keeps the order in which the calls were made, which the order checks rely on. The pointers lead
// into the recorder's own list, so they must be fetched again after the recorder is cleared.
std::vector<const GrCall*> batch_draws(const kest::testing::GrRecorder& rec)
{
    std::vector<const GrCall*> out;
    for (const GrCall& call : rec.calls()) {
        for (const char* op : Batch_draw_ops) {
            if (call.op == op) {
                out.push_back(&call);
            }
        }
    }
    return out;
}

// The batched vertices a draw call reads: its first vertex and count.
std::vector<batched_vertex> batch_vertices(const GrCall& call)
{
    // Arguments 3 and 4 are counted in vertices, not bytes, and several batches can share one
    // buffer, so the copy starts at the batch's own first vertex. If the buffer is too short, the
    // test fails but the result still has count entries, and callers can index it.
    const auto first = static_cast<std::size_t>(call.i(3));
    const auto count = static_cast<std::size_t>(call.i(4));
    std::vector<batched_vertex> out(count);
    if ((first + count) * sizeof(batched_vertex) <= call.buffer_contents.size()) {
        std::memcpy(out.data(), call.buffer_contents.data() + first * sizeof(batched_vertex),
            count * sizeof(batched_vertex));
    } else {
        ADD_FAILURE() << "the buffer does not hold the drawn vertices";
    }
    return out;
}

void expect_at(const batched_vertex& v, float x, float y, float z)
{
    EXPECT_NEAR(v.position.x, x, 1e-5f);
    EXPECT_NEAR(v.position.y, y, 1e-5f);
    EXPECT_NEAR(v.position.z, z, 1e-5f);
}

class BatchingTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The frame's own setup calls are cleared away, so the recording starts with what the test
        // does.
        begin_frame();
        rec().clear();
    }
};

TEST_F(BatchingTest, FacingSquareIsTwoTrianglesAroundThePoint)
{
    const vec3d pos = {1.0f, 2.0f, 10.0f};
    batching_queue_flat_bitmap(3, &pos, 1.0f, 0.5f, 0.0f);
    batching_draw_all(false);

    const auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 1u);
    const GrCall& call = *draws[0];
    EXPECT_EQ(call.op, "op_render_primitives_batched");
    EXPECT_EQ(call.i(1), PRIM_TYPE_TRIS);
    EXPECT_EQ(call.i(3), 0);

    // Corners sqrt(2) out along the eye's left/right and up/down: top left,
    // top right, bottom right; top left, bottom right, bottom left.
    const float s = 1.4142135f;
    const auto v = batch_vertices(call);
    ASSERT_EQ(v.size(), 6u);
    expect_at(v[0], 1.0f - s, 2.0f + s, 10.0f);
    expect_at(v[1], 1.0f + s, 2.0f + s, 10.0f);
    expect_at(v[2], 1.0f + s, 2.0f - s, 10.0f);
    expect_at(v[3], 1.0f - s, 2.0f + s, 10.0f);
    expect_at(v[5], 1.0f - s, 2.0f - s, 10.0f);
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].tex_coord.x, uv[i][0]);
        EXPECT_FLOAT_EQ(v[i].tex_coord.y, uv[i][1]);
        EXPECT_FLOAT_EQ(v[i].tex_coord.z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].radius, 1.0f);
        // Without a 32-bit bitmap alpha becomes brightness.
        EXPECT_EQ(v[i].r, 127);
        EXPECT_EQ(v[i].a, 255);
    }

    ASSERT_TRUE(call.layout);
    EXPECT_EQ(call.layout->get_vertex_stride(), 44u);
    // The vertex also holds a radius, but this layout does not describe it; only the particle and
    // distortion layout does.
    EXPECT_EQ(call.layout->num_components(), 3u);
    EXPECT_TRUE(call.layout->has_format(FORMAT_TEXCOORD3));
    EXPECT_TRUE(call.layout->has_format(FORMAT_COLOR4));

    const material& mat = *call.mat;
    EXPECT_NE(dynamic_cast<const batched_bitmap_material*>(&mat), nullptr);
    EXPECT_EQ(mat.get_texture_map(TM_BASE), 3);
    EXPECT_EQ(mat.get_depth_mode(), DEPTH_READ);
    EXPECT_EQ(mat.get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_FALSE(mat.get_cull_mode());
    EXPECT_FLOAT_EQ(mat.get_color_scale(), 2.0f);
    EXPECT_FLOAT_EQ(mat.get_color().w, 1.0f);
}

TEST_F(BatchingTest, DepthOffsetMovesTheSquareTowardsTheEye)
{
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    batching_queue_flat_bitmap(3, &pos, 1.0f, 1.0f, 4.0f);
    batching_draw_all(false);
    const auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 1u);
    // The eye is at the origin looking along z, so an offset of 4 brings the square from 10 to 6.
    EXPECT_NEAR(batch_vertices(*draws[0])[0].position.z, 6.0f, 1e-5f);
}

TEST_F(BatchingTest, BatchesArriveByBufferThenKindThenTexture)
{
    // Set before queueing, because the capability is asked for when an item is queued and not when
    // it is drawn.
    rec().capabilities = {gr_capability::CAPABILITY_SOFT_PARTICLES, gr_capability::CAPABILITY_DISTORTION};
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    const vec3d end = {0.0f, 5.0f, 10.0f};
    // Queued in mixed order on purpose: the textures come as 4, 5, 6, 2, 5, so the order of the
    // draws below can only come from sorting.
    batching_queue_bitmap(4, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(5, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_distortion_beam(6, &pos, 1.0f, &end, 1.0f, 3.0f);
    batching_queue_beam(2, &pos, 1.0f, &end, 1.0f);
    batching_queue_flat_bitmap(5, &end, 1.0f, 1.0f, 0.0f);

    batching_draw_all(false);
    auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 3u);
    // The bitmap layout's buffer first, its batches by texture; then the
    // particle and distortion layout's buffer.
    EXPECT_EQ(draws[0]->op, "op_render_primitives_batched");
    EXPECT_EQ(draws[0]->mat->get_texture_map(TM_BASE), 2);
    EXPECT_EQ(draws[0]->i(3), 0);
    EXPECT_EQ(draws[0]->i(4), 6);
    EXPECT_EQ(draws[1]->op, "op_render_primitives_batched");
    EXPECT_EQ(draws[1]->mat->get_texture_map(TM_BASE), 5);
    EXPECT_EQ(draws[1]->i(3), 6);
    // The two squares with texture 5 were queued apart but form one batch of 2 * 6 vertices, which
    // follows the beam's 6 in the same buffer.
    EXPECT_EQ(draws[1]->i(4), 12);
    EXPECT_EQ(draws[1]->i(5), draws[0]->i(5));
    EXPECT_EQ(draws[2]->op, "op_render_primitives_particle");
    EXPECT_EQ(draws[2]->mat->get_texture_map(TM_BASE), 4);
    EXPECT_EQ(draws[2]->mat->get_depth_mode(), DEPTH_NONE);
    // Argument 5 is the buffer; the particle's differs because its vertex layout does.
    EXPECT_NE(draws[2]->i(5), draws[0]->i(5));
    ASSERT_TRUE(draws[2]->layout);
    EXPECT_TRUE(draws[2]->layout->has_format(FORMAT_RADIUS));
    // The render states are reset once all batches are drawn.
    const auto names = rec().names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "op_reset_render_states");
    EXPECT_EQ(rec().count("op_reset_render_states"), 1u);

    // The distortion beam waits for the distortion pass.
    rec().clear();
    batching_draw_all(true);
    draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->op, "op_render_primitives_distortion");
    const auto* mat = dynamic_cast<const distortion_material*>(draws[0]->mat.get());
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->get_thruster_rendering());
    EXPECT_EQ(mat->get_depth_mode(), DEPTH_READ);
    EXPECT_EQ(mat->get_blend_mode(), BLEND_ALPHA);
    // The last argument of the distortion beam is carried in the vertex radius.
    EXPECT_FLOAT_EQ(batch_vertices(*draws[0])[0].radius, 3.0f);

    // Everything was consumed.
    rec().clear();
    batching_draw_all(false);
    batching_draw_all(true);
    EXPECT_TRUE(batch_draws(rec()).empty());
}

TEST_F(BatchingTest, ParticleAndDistortionBatchesOnlyWhenTheRendererCanDrawThem)
{
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    const vec3d end = {0.0f, 5.0f, 10.0f};
    batching_queue_bitmap(4, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_rotated_bitmap(4, &pos, 1.0f, 1.0f, 1.0f, 0.0f);
    batching_queue_distortion_beam(6, &pos, 1.0f, &end, 1.0f, 0.0f);

    std::vector<std::int64_t> asked;
    for (const auto* call : rec().calls_of("op_has_capability")) {
        asked.push_back(call->i(0));
    }
    // Each queue call asks once: twice for soft particles (3) and once for distortion (4). The
    // numbers are the values of the capability enum, so reordering it changes this list.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{3, 3, 4}));

    batching_draw_all(false);
    batching_draw_all(true);
    const auto draws = batch_draws(rec());
    // Without soft particles both bitmaps fall back to the plain kind and share one batch of 12
    // vertices. The distortion beam has no fallback and is dropped, so the distortion pass draws
    // nothing.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->op, "op_render_primitives_batched");
    EXPECT_EQ(draws[0]->i(4), 12);
}

TEST_F(BatchingTest, RotatedSquareTurnsItsCornersAboutTheViewAxis)
{
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    // A quarter turn plus a full one must look the same as a quarter turn alone, which shows that
    // angles beyond one turn are accepted.
    batching_queue_rotated_bitmap(3, &pos, PI_2 + PI2, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(3, &pos, 1.0f, 1.0f, 0.0f);
    batching_draw_all(false);
    const auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 1u);
    const auto v = batch_vertices(*draws[0]);
    ASSERT_EQ(v.size(), 12u);
    // A quarter turn: every corner of the rotated square is a corner of the
    // plain one, wound the other way.
    const float s = 1.4142135f;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(std::fabs(v[i].position.x), s, 1e-5f);
        EXPECT_NEAR(std::fabs(v[i].position.y), s, 1e-5f);
    }
    EXPECT_FLOAT_EQ(v[1].tex_coord.x, 1.0f);
    EXPECT_FLOAT_EQ(v[1].tex_coord.y, 1.0f);
    // Both squares share a batch, the plain one from index 6 on. The rotated square's first corner
    // must land on the plain one's second, its top right.
    EXPECT_NEAR(v[0].position.x, v[6 + 1].position.x, 1e-5f);
    EXPECT_NEAR(v[0].position.y, v[6 + 1].position.y, 1e-5f);
}

TEST_F(BatchingTest, OrientedQuadsBeamsAndReadyMadeQuads)
{
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    // A zero half size queues nothing.
    batching_queue_oriented_bitmap(8, &pos, &vmd_identity_matrix, 0.0f, 1.0f, 1.0f);
    batching_draw_all(false);
    EXPECT_TRUE(batch_draws(rec()).empty());

    // Half sizes of 2 and 1 along the matrix axes; the corners start at positive x, so texture x
    // runs against world x.
    batching_queue_oriented_bitmap(8, &pos, &vmd_identity_matrix, 2.0f, 1.0f, 1.0f);
    const vec3d start = {-1.0f, 0.0f, 10.0f};
    const vec3d end = {1.0f, 0.0f, 10.0f};
    // The handles 8, 9 and 10 rise in the order of queueing, so the draws sorted by texture match
    // it. The beam runs along x and is seen along z, so it widens along y, by 0.5 at both ends.
    batching_queue_beam(9, &start, 0.5f, &end, 1.0f);
    view_vertex quad[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Each corner gets its own x, u and green value, so the six vertices show which corner
        // they came from: corner 3 has x 3, u 0.75 and green 30.
        quad[i].world = {static_cast<float>(i), 0.0f, 5.0f};
        quad[i].u = 0.25f * i;
        quad[i].g = static_cast<ubyte>(10 * i);
    }
    batching_queue_vertex_quad(10, quad);
    batching_draw_all(false);

    const auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 3u);

    const auto oriented = batch_vertices(*draws[0]);
    ASSERT_EQ(oriented.size(), 6u);
    expect_at(oriented[0], 2.0f, 1.0f, 10.0f);
    expect_at(oriented[1], -2.0f, 1.0f, 10.0f);
    expect_at(oriented[2], -2.0f, -1.0f, 10.0f);
    expect_at(oriented[5], 2.0f, -1.0f, 10.0f);
    EXPECT_FLOAT_EQ(oriented[0].tex_coord.x, 1.0f);
    EXPECT_FLOAT_EQ(oriented[0].radius, 0.0f);

    // The beam spreads the full width to each side, across the line of sight.
    const auto beam = batch_vertices(*draws[1]);
    ASSERT_EQ(beam.size(), 6u);
    expect_at(beam[0], -1.0f, 0.5f, 10.0f);
    expect_at(beam[1], 1.0f, 0.5f, 10.0f);
    expect_at(beam[2], 1.0f, -0.5f, 10.0f);
    expect_at(beam[5], -1.0f, -0.5f, 10.0f);
    EXPECT_FLOAT_EQ(beam[0].radius, 0.5f);

    const auto ready = batch_vertices(*draws[2]);
    ASSERT_EQ(ready.size(), 6u);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(ready[i].position.x, static_cast<float>(order[i]));
        EXPECT_FLOAT_EQ(ready[i].tex_coord.x, 0.25f * order[i]);
        EXPECT_EQ(ready[i].g, 10 * order[i]);
    }
}

TEST_F(BatchingTest, FramesOfATextureArrayShareOneBatch)
{
    BitmapSlots slots;
    const int array_anim = slots.add_animation(3, true, 16, 16);
    const int plain_anim = slots.add_animation(2, false, 16, 16);
    const int blended = slots.add(8, 8, 32);
    const vec3d pos = {0.0f, 0.0f, 10.0f};

    // Five squares end in four batches: frames 0 and 2 of the array share one of 12 vertices,
    // while the two frames of the plain animation and the 32-bit bitmap need one each.
    batching_queue_flat_bitmap(array_anim, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(array_anim + 2, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(plain_anim, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(plain_anim + 1, &pos, 1.0f, 1.0f, 0.0f);
    batching_queue_flat_bitmap(blended, &pos, 1.0f, 0.5f, 0.0f);
    batching_draw_all(false);

    const auto draws = batch_draws(rec());
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0]->mat->get_texture_map(TM_BASE), array_anim);
    const auto shared = batch_vertices(*draws[0]);
    ASSERT_EQ(shared.size(), 12u);
    EXPECT_FLOAT_EQ(shared[0].tex_coord.z, 0.0f);
    // The frame number within the array travels in the third texture coordinate, since the shared
    // batch binds only the first frame's handle.
    EXPECT_FLOAT_EQ(shared[6].tex_coord.z, 2.0f);
    EXPECT_EQ(draws[1]->mat->get_texture_map(TM_BASE), plain_anim);
    EXPECT_EQ(draws[2]->mat->get_texture_map(TM_BASE), plain_anim + 1);

    // A 32-bit bitmap is blended and its alpha stays alpha.
    const GrCall& last = *draws[3];
    EXPECT_EQ(last.mat->get_texture_map(TM_BASE), blended);
    EXPECT_EQ(last.mat->get_blend_mode(), BLEND_ALPHA);
    EXPECT_EQ(last.mat->get_texture_type(), TCACHE_TYPE_XPARENT);
    const auto v = batch_vertices(last);
    // The same alpha of 0.5 as for an additive bitmap, but here the colour stays at 255 and alpha
    // takes the 127.
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].a, 127);
}

TEST_F(BatchingTest, GpuBufferOnlyGrows)
{
    // The size handed to the update of the buffer the squares were drawn from.
    const auto uploaded_size = [this]() -> std::int64_t {
        const auto draws = batch_draws(rec());
        EXPECT_EQ(draws.size(), 1u);
        if (draws.empty()) {
            return -1;
        }
        std::int64_t size = -1;
        for (const auto* call : rec().calls_of("op_update_buffer_data")) {
            // Other buffers may be updated in the same frame, so only updates of the buffer named
            // by the draw count, and the last one wins. Without a draw the result is -1, which
            // fails the comparisons.
            if (call->i(0) == draws[0]->i(5)) {
                size = call->i(1);
            }
        }
        return size;
    };

    const vec3d pos = {0.0f, 0.0f, 10.0f};
    for (int i = 0; i < 40; ++i) {
        batching_queue_flat_bitmap(77, &pos, 1.0f, 1.0f, 0.0f);
    }
    batching_draw_all(false);
    const std::int64_t grown = uploaded_size();
    // 40 squares of 6 vertices at 44 bytes make 10560 bytes, the least the buffer must hold.
    EXPECT_GE(grown, 40 * 6 * 44);

    rec().clear();
    batching_queue_flat_bitmap(77, &pos, 1.0f, 1.0f, 0.0f);
    batching_draw_all(false);
    // One square needs 264 bytes, yet the upload keeps its former size, so a buffer is not shrunk
    // and grown again as the load changes from frame to frame.
    EXPECT_EQ(uploaded_size(), grown);
}

TEST_F(BatchingTest, NegativeHandleIsATrap)
{
    const vec3d pos = {0.0f, 0.0f, 10.0f};
    // The check runs in a child process, so the trap signal ends that process and not the test
    // run.
    EXPECT_EXIT(batching_queue_flat_bitmap(-1, &pos, 1.0f, 1.0f, 0.0f), ::testing::KilledBySignal(SIGTRAP), "");
}

} // namespace
