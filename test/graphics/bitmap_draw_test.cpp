// The 2D bitmap drawing through the recording back end: quads, clipping of
// anti-aliased bitmaps, bitmap rectangles, flashes and whole bitmaps.
#include "graphics/render.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"

#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using kest::testing::GrCall;
using kest::testing::GrRecorder;

// Runs the drawing code on a recorder in place of a real back end, with one 8-bit anti-aliased and
// one 32-bit bitmap of 64 x 32 pixels. The recorder is there before the bitmap manager starts and
// until it has closed, so TearDown undoes SetUp in reverse.
struct BitmapDraw : ::testing::Test {
    std::unique_ptr<GrRecorder> rec;
    // These 8192 bytes serve both bitmaps: the 32-bit one uses them all, the 8-bit one needs 2048.
    // As a member the data stays valid until the bitmap manager is closed.
    std::vector<ubyte> pixels = std::vector<ubyte>(64 * 32 * 4, 255);
    int aa = -1;
    int rgba = -1;

    void SetUp() override
    {
        rec = std::make_unique<GrRecorder>(640, 480);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        aa = bm_create_from_pixels(8, 64, 32, pixels.data(), BMP_AABITMAP);
        rgba = bm_create_from_pixels(32, 64, 32, pixels.data());
        gr_color c;
        gr_color_init_alpha(&c, 255, 128, 0, 200, 1);
        gr_set_current_color(&c);
        // Drops the calls made during set-up, so that counts start with the test's own.
        rec->clear();
    }
    void TearDown() override
    {
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        rec.reset();
    }

    // The floats a draw call read, from its buffer offset.
    static std::vector<float> floats(const GrCall& call, std::size_t count)
    {
        std::vector<float> out(count);
        const auto offset = static_cast<std::size_t>(call.i(6));
        // A range past the end of the recorded buffer is not read; the result then stays all
        // zeros.
        if (offset + count * sizeof(float) <= call.buffer_contents.size()) {
            std::memcpy(out.data(), call.buffer_contents.data() + offset, count * sizeof(float));
        }
        return out;
    }
};

TEST_F(BitmapDraw, AntiAliasedBitmapsAreClippedWithTheirTexture)
{
    gr_set_clip_area(100, 100, 200, 200, RESIZE_NONE);
    gr_set_current_bitmap(aa);
    rec->clear();

    // Positions count from the clip corner. The 64 columns cover -70 to -7, so none is visible.
    gr_draw_aa_bitmap(-70, 10, RESIZE_NONE);
    EXPECT_EQ(rec->count("op_render_primitives"), 0u) << "entirely left of the clip area";

    gr_draw_aa_bitmap(-5, 10, RESIZE_NONE);
    const auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_TRI_STRIP);
    // Four vertices of x, y, u, v: f[0] starts the first and f[12] the last.
    const auto f = floats(*draws[0], 16);
    // Starts at the clip edge (pixel 100), 5 texels into the bitmap.
    EXPECT_FLOAT_EQ(f[0], 100.0f);
    EXPECT_FLOAT_EQ(f[1], 110.0f);
    EXPECT_FLOAT_EQ(f[2], 5.0f / 64.0f);
    // 59 of the 64 columns remain after 5 are cut.
    EXPECT_FLOAT_EQ(f[12], 100.0f + 59.0f);
    EXPECT_FLOAT_EQ(f[14], 1.0f);
    EXPECT_FLOAT_EQ(draws[0]->mat->get_color().w, 200.0f / 255.0f);

    // Anti-aliased drawing needs an alpha colour.
    rec->clear();
    gr_set_color_rgb(255, 255, 255);
    gr_draw_aa_bitmap(10, 10, RESIZE_NONE);
    EXPECT_EQ(rec->count("op_render_primitives"), 0u);
}

TEST_F(BitmapDraw, PartialBitmapsStayInsideTheClipArea)
{
    gr_set_clip_area(0, 0, 100, 100, RESIZE_NONE);
    gr_set_current_bitmap(aa);
    rec->clear();
    // A 20 x 10 piece starting at texel (2, 3) is drawn at (90, -4). Cutting 4 rows moves the
    // first texel row from 3 to 7, and the right edge falls from 110 to 100.
    gr_draw_aa_bitmap_ex(90, -4, 20, 10, 2, 3, RESIZE_NONE);
    const auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    const auto f = floats(*draws[0], 16);
    EXPECT_FLOAT_EQ(f[0], 90.0f);
    EXPECT_FLOAT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 7.0f / 32.0f) << "4 rows cut at the top";
    EXPECT_FLOAT_EQ(f[12], 100.0f) << "cut at the right edge";
}

TEST_F(BitmapDraw, BitmapRectanglesUseTheEngineVertex)
{
    gr_set_current_bitmap(rgba, ALPHABLEND_NONE, 0.5f);
    bitmap_rect_list entry{10, 20, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f};
    gr_draw_bitmap_rect_interface(entry);
    const auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_TRIS);
    EXPECT_EQ(draws[0]->i(4), 6);
    ASSERT_TRUE(draws[0]->layout);
    const auto offset = static_cast<std::size_t>(draws[0]->i(6));
    const ubyte* v = draws[0]->buffer_contents.data() + offset;
    float x, y, depth, u;
    // Vertices are 40 bytes apart, so this reads the third one, the corner opposite the start at
    // (10, 20). Its position begins at byte 12 and its texture coordinate at byte 24.
    std::memcpy(&x, v + 40 * 2 + 12, 4);
    std::memcpy(&y, v + 40 * 2 + 16, 4);
    std::memcpy(&depth, v + 40 * 2 + 20, 4);
    std::memcpy(&u, v + 40 * 2 + 24, 4);
    EXPECT_FLOAT_EQ(x, 10.0f + 64.0f) << "w = 0 takes the bitmap's width";
    EXPECT_FLOAT_EQ(y, 20.0f + 32.0f);
    EXPECT_FLOAT_EQ(depth, 0.1f);
    EXPECT_FLOAT_EQ(u, 1.0f);
    EXPECT_EQ(v[37], 1);
}

TEST_F(BitmapDraw, FlashesCoverTheClipAreaAdditively)
{
    gr_flash_screen(0, 0, 0);
    EXPECT_EQ(rec->count("op_render_primitives"), 0u);
    gr_set_clip_area(10, 20, 100, 50, RESIZE_NONE);
    rec->clear();
    // The red of 300 is held at full strength, 1.0, and one positive component is enough for a
    // flash.
    gr_flash_screen(300, 0, -5);
    const auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->mat->get_blend_mode(), BLEND_ALPHA_ADDITIVE);
    EXPECT_FLOAT_EQ(draws[0]->mat->get_color().x, 1.0f);
    std::vector<int> corners(8);
    // This draw stores its corners as ints, so floats() does not fit. The clip area ends at 10 +
    // 100 = 110 and 20 + 50 = 70.
    std::memcpy(corners.data(), draws[0]->buffer_contents.data() + draws[0]->i(6), sizeof(int) * 8);
    EXPECT_EQ(corners, (std::vector<int>{10, 20, 10, 70, 110, 20, 110, 70}));
}

TEST_F(BitmapDraw, WholeBitmapsAndBlits)
{
    gr_set_clip_area(5, 6, 300, 300, RESIZE_NONE);
    gr_set_current_bitmap(rgba, ALPHABLEND_NONE, 0.25f);
    rec->clear();
    gr_draw_bitmap(10, 10, RESIZE_NONE);
    auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_TRI_FAN);
    auto f = floats(*draws[0], 16);
    EXPECT_FLOAT_EQ(f[0], 15.0f);
    EXPECT_FLOAT_EQ(f[1], 16.0f);
    // The third vertex of the fan is the corner opposite the first.
    EXPECT_FLOAT_EQ(f[8], 15.0f + 64.0f);
    EXPECT_FLOAT_EQ(f[9], 16.0f + 32.0f);

    rec->clear();
    // The 8 x 8 piece lands on the clip corner and takes its texels from (1, 1) on.
    gr_draw_bitmap_blit(0, 0, 8, 8, 1, 1);
    draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    // 0.25 * 255 = 63.75 is cut to 63, not rounded to 64.
    EXPECT_NEAR(draws[0]->mat->get_color().w, 63.0f / 255.0f, 1e-6f);
    f = floats(*draws[0], 16);
    EXPECT_FLOAT_EQ(f[0], 5.0f);
    EXPECT_FLOAT_EQ(f[2], 1.0f / 64.0f);
}

} // namespace
