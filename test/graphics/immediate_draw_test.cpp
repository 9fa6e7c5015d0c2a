/*
 * Checks the shared immediate buffer and the simple 2D draws that go through it, using a
 * GrRecorder in place of a back end. A draw appends its vertices to the buffer and then issues
 * op_render_primitives with the byte offset where they start. The tests read that offset and the
 * captured buffer contents back from the recorded call. The recorder has to exist before anything
 * is drawn, and clear() drops the calls made by the set-up.
 */
#include "graphics/render.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/vertex_layout.h"

#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kest::testing::GrCall;
using kest::testing::GrRecorder;

std::vector<float> immediate_draw_floats(const GrCall& call, std::size_t count)
{
    // Starts as zeros. If the requested range runs past the captured contents, the zeros are
    // returned, so the caller's comparison fails instead of reading out of bounds.
    std::vector<float> out(count);
    // Argument 6 of op_render_primitives is the byte offset into the buffer, not a vertex index.
    const auto offset = static_cast<std::size_t>(call.i(6));
    if (offset + count * sizeof(float) <= call.buffer_contents.size()) {
        std::memcpy(out.data(), call.buffer_contents.data() + offset, count * sizeof(float));
    }
    return out;
}

TEST(ImmediateBuffer, GrowsByAtLeast2048BytesAndStartsOverWhenFull)
{
    GrRecorder rec(640, 480);
    const std::vector<ubyte> small(100, 1);
    const std::vector<ubyte> large(3000, 2);

    // The first add needs 100 bytes but reserves 2048, the smallest growth step. The second fits
    // behind it at offset 100, so only one resize is recorded.
    EXPECT_EQ(gr_immediate_buffer_add(small.size(), small.data()), 0u);
    EXPECT_EQ(gr_immediate_buffer_add(small.size(), small.data()), 100u);
    ASSERT_EQ(rec.count("op_create_buffer"), 1u);
    EXPECT_EQ(rec.calls_of("op_create_buffer")[0]->i(1), static_cast<int>(BufferUsageHint::Dynamic));
    auto resizes = rec.calls_of("op_update_buffer_data");
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0]->i(1), 2048);

    // 3000 more bytes do not fit: the capacity grows by 3000 and writing
    // starts again at 0.
    EXPECT_EQ(gr_immediate_buffer_add(large.size(), large.data()), 0u);
    resizes = rec.calls_of("op_update_buffer_data");
    ASSERT_EQ(resizes.size(), 2u);
    // 200 bytes are used and 200 + 3000 is more than 2048, so the capacity becomes 2048 + 3000 =
    // 5048. Offsets handed out before this point no longer refer to the old data.
    EXPECT_EQ(resizes[1]->i(1), 5048);
    const std::vector<ubyte>* contents = rec.buffer(gr_immediate_buffer_handle);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ((*contents)[2999], 2);

    // Every append is its own debug group.
    EXPECT_EQ(rec.calls().front().op, "op_push_debug_group");
    EXPECT_EQ(rec.calls().front().s(0), "Add data to immediate buffer");

    // After a reset the next add starts at offset 0 again, overwriting the 3000 bytes.
    gr_reset_immediate_buffer();
    EXPECT_EQ(gr_immediate_buffer_add(small.size(), small.data()), 0u);
}

TEST(ImmediateBuffer, BelongsToOneGraphicsSession)
{
    const std::vector<ubyte> data(16, 3);
    {
        GrRecorder first(640, 480);
        gr_immediate_buffer_add(data.size(), data.data());
    }
    // The first recorder is gone by now, and its buffer with it. A handle kept from that session
    // would show up here as zero created buffers.
    GrRecorder second(640, 480);
    gr_immediate_buffer_add(data.size(), data.data());
    EXPECT_EQ(second.count("op_create_buffer"), 1u);
    ASSERT_NE(second.buffer(gr_immediate_buffer_handle), nullptr);
}

TEST(ImmediateDraw, LinesAndCirclesAreDrawnInTheCurrentColourFromTheClipOffset)
{
    GrRecorder rec(640, 480);
    gr_color red;
    gr_color_init_rgb(&red, 255, 0, 0);
    gr_set_current_color(&red);
    gr_set_clip_area(10, 20, 100, 100, RESIZE_NONE);
    rec.clear();

    gr_draw_line(1.0f, 2.0f, 30.0f, 40.0f, RESIZE_NONE);
    auto draws = rec.calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_LINES);
    EXPECT_EQ(draws[0]->i(4), 2);
    EXPECT_EQ(draws[0]->mat->get_depth_mode(), DEPTH_NONE);
    EXPECT_FLOAT_EQ(draws[0]->mat->get_color().x, 1.0f);
    EXPECT_FLOAT_EQ(draws[0]->mat->get_color().y, 0.0f);
    ASSERT_TRUE(draws[0]->layout);
    EXPECT_TRUE(draws[0]->layout->has_format(FORMAT_POSITION2));
    // The clip offset (10, 20) is added to both ends: (1, 2) becomes (11, 22) and (30, 40) becomes
    // (40, 60).
    EXPECT_EQ(immediate_draw_floats(*draws[0], 4), (std::vector<float>{11.0f, 22.0f, 40.0f, 60.0f}));

    // Equal ends make a dot of radius 1.5; circles take half the diameter.
    rec.clear();
    gr_draw_line(5.0f, 5.0f, 5.0f, 5.0f, RESIZE_NONE);
    gr_draw_circle(50, 50, 20, RESIZE_NONE);
    draws = rec.calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 2u);
    const float radii[2] = {1.5f, 10.0f};
    // The x of each centre after the clip offset: 5 + 10 for the dot and 50 + 10 for the circle.
    const float centres[2] = {15.0f, 60.0f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(draws[i]->i(1), PRIM_TYPE_TRI_FAN);
        const auto f = immediate_draw_floats(*draws[i], 4);
        EXPECT_FLOAT_EQ(f[0], centres[i]);
        // The fan starts with its centre, followed by rim points, so the distance between the
        // first two vertices is the radius.
        EXPECT_NEAR(std::hypot(f[2] - f[0], f[3] - f[1]), radii[i], 1e-5f);
    }
}

TEST(ImmediateDraw, ScreenSpaceDrawSwitchesToThePixelProjectionInsideAScene)
{
    GrRecorder rec(640, 480);
    // Pretends that a scene projection is active, which is what makes the draw switch to pixel
    // coordinates and back.
    gr_proj_matrix_set = true;
    const float data[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    material mat;
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, 8, 0);

    gr_draw_immediate_primitives(&mat, PRIM_TYPE_LINES, &layout, 2, data, sizeof(data));

    const auto viewports = rec.calls_of("op_set_viewport");
    // One viewport call enters the pixel projection over the full 640 pixels and one leaves it;
    // the flag below confirms that the 2D matrices are no longer set.
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0]->i(2), 640);
    EXPECT_EQ(rec.count("op_render_primitives"), 1u);
    EXPECT_FALSE(htl_2d_matrix_set);
    // Both are globals, so they are put back for the tests that follow.
    gr_proj_matrix_set = false;
    gr_reset_matrices();
}

} // namespace
