/*
 * Checks that line_draw_list gathers lines and loose vertices and sends them out as a single
 * op_render_primitives call when flushed. Each vertex stores its own colour and its position with
 * the clip offset already added, so lines of different colours share one draw. The tests read the
 * vertices back from the buffer contents the recorder captured, then check that a flush leaves the
 * list empty.
 */
#include "graphics/line_draw_list.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/vertex_layout.h"

#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using kest::testing::GrRecorder;

// Mirrors one vertex in the buffer byte for byte: two position floats, then four colour floats, 24
// bytes in all. It is filled with memcpy, so it has to match the offsets 0 and 8 and the stride
// checked below.
struct recorded_vertex {
    float x, y, r, g, b, a;
};

// The vertices of the draw, read from the immediate buffer at its offset.
std::vector<recorded_vertex> line_list_vertices(const kest::testing::GrCall& call)
{
    const auto offset = static_cast<std::size_t>(call.i(6));
    const auto count = static_cast<std::size_t>(call.i(4));
    std::vector<recorded_vertex> out(count);
    // Vertices outside the captured contents stay zero, which makes the caller's checks fail
    // without an invalid read.
    if (offset + count * sizeof(recorded_vertex) <= call.buffer_contents.size()) {
        std::memcpy(out.data(), call.buffer_contents.data() + offset, count * sizeof(recorded_vertex));
    }
    return out;
}

TEST(LineDrawList, EmptyFlushDrawsNothingAndOpensNoGroup)
{
    GrRecorder rec(640, 480);
    rec.clear();
    line_draw_list list;
    list.flush();
    EXPECT_TRUE(rec.calls().empty());
}

TEST(LineDrawList, LinesAreOneDrawOfTwoVerticesEach)
{
    GrRecorder rec(640, 480);
    gr_color opaque;
    gr_color_init_rgb(&opaque, 255, 0, 51);
    opaque.alpha = 100; // ignored: not an alpha colour
    gr_set_current_color(&opaque);
    gr_set_clip_area(10, 20, 200, 200, RESIZE_NONE);
    rec.clear();

    line_draw_list list;
    // add_line and add_gradient take the current colour, while add_vertex is handed one. Loose
    // vertices have to come in pairs, because the draw joins every two vertices into a line.
    list.add_line(1, 2, 3, 4, RESIZE_NONE);
    list.add_line(5, 6, 7, 8, RESIZE_NONE);
    list.add_gradient(0, 0, 9, 9, RESIZE_NONE);
    gr_color translucent;
    gr_color_init_alpha(&translucent, 0, 255, 0, 51, 0);
    list.add_vertex(30, 40, RESIZE_NONE, &translucent);
    list.add_vertex(31, 41, RESIZE_NONE, &translucent);
    list.flush();

    const auto draws = rec.calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_LINES);
    // Two lines, one gradient and two loose vertices: 2 * 2 + 2 + 2 = 8.
    EXPECT_EQ(draws[0]->i(4), 8);
    ASSERT_TRUE(draws[0]->layout);
    const vertex_layout& layout = *draws[0]->layout;
    ASSERT_EQ(layout.num_components(), 2u);
    EXPECT_EQ(layout.get_component(0).format, FORMAT_POSITION2);
    EXPECT_EQ(layout.get_component(0).offset, 0u);
    EXPECT_EQ(layout.get_component(1).format, FORMAT_COLOR4F);
    EXPECT_EQ(layout.get_component(1).offset, 8u);
    EXPECT_EQ(layout.get_vertex_stride(), 24u);
    EXPECT_EQ(draws[0]->mat->get_blend_mode(), BLEND_ALPHA);
    // A buffer index other than 0 gives the same mode because no per-buffer modes are set.
    EXPECT_EQ(draws[0]->mat->get_blend_mode(7), BLEND_ALPHA);
    EXPECT_FALSE(draws[0]->mat->has_buffer_blend_modes());
    EXPECT_EQ(draws[0]->mat->get_depth_mode(), DEPTH_NONE);

    const auto v = line_list_vertices(*draws[0]);
    ASSERT_EQ(v.size(), 8u);
    // The clip offset is added in pixels, unscaled.
    EXPECT_FLOAT_EQ(v[0].x, 11.0f);
    EXPECT_FLOAT_EQ(v[0].y, 22.0f);
    // v[3] is the second end of the second line: 7 + 10 = 17.
    EXPECT_FLOAT_EQ(v[3].x, 17.0f);
    EXPECT_FLOAT_EQ(v[0].r, 1.0f);
    // 51 / 255 = 0.2. The ignored alpha of 100 would have given about 0.39 below.
    EXPECT_FLOAT_EQ(v[0].b, 0.2f);
    EXPECT_FLOAT_EQ(v[0].a, 1.0f) << "an opaque colour draws at full alpha";
    // The gradient fades out at its second end.
    EXPECT_FLOAT_EQ(v[4].a, 1.0f);
    // Only alpha drops to 0 at this end; red stays at 1, so the line fades without darkening.
    EXPECT_FLOAT_EQ(v[5].a, 0.0f);
    EXPECT_FLOAT_EQ(v[5].r, 1.0f);
    EXPECT_FLOAT_EQ(v[6].g, 1.0f);
    EXPECT_FLOAT_EQ(v[6].a, 0.2f);

    // The group wraps the draw; the list is empty again.
    const auto names = rec.names();
    EXPECT_EQ(rec.calls().front().op, "op_push_debug_group");
    EXPECT_EQ(rec.calls().front().s(0), "Line draw list flush");
    EXPECT_EQ(names.back(), "op_pop_debug_group");
    EXPECT_EQ(list.size(), 0u);
    rec.clear();
    list.flush();
    EXPECT_TRUE(rec.calls().empty());
}

} // namespace
