/*
 * Each case selects a component set together with a packing routine, then checks the 16-bit value
 * that bm_pack_pixel builds from them. The selection is global, so the test ends by restoring the
 * screen format.
 */
#include "bmpman/pixel_format.h"

#include <gtest/gtest.h>

namespace {

const pixel_component_set Screen16 = {{5, 11, 8, 0xF800}, {6, 5, 4, 0x7E0}, {5, 0, 8, 0x1F}, {}};
const pixel_component_set Texture = {{5, 10, 8, 0x7C00}, {5, 5, 8, 0x3E0}, {5, 0, 8, 0x1F}, {1, 15, 255, 0x8000}};
const pixel_component_set AlphaTexture = {{4, 8, 17, 0xF00}, {4, 4, 17, 0xF0}, {4, 0, 17, 0xF}, {4, 12, 17, 0xF000}};

} // namespace

TEST(PixelFormat, PacksWithTheCurrentSetAndRoutine)
{
    struct Case {
        const pixel_component_set* set;
        pixel_pack_fn pack;
        ubyte r, g, b, a;
        ushort expected;
    };
    // Alpha only counts as zero or not. 8, 16, 255 gives 8 / 8 = 1, 16 / 8 = 2 and 255 / 8 = 31.
    // With alpha 0 the texture routine yields 0, while the screen routine yields the green mask of
    // the selected set, as the last row shows with 0x3E0.
    const Case cases[] = {
        {&Texture, bm_pack_texture_pixel, 255, 0, 0, 1, 0xFC00},
        {&Texture, bm_pack_texture_pixel, 8, 16, 255, 200, 0x8000 | (1 << 10) | (2 << 5) | 31},
        {&Texture, bm_pack_texture_pixel, 255, 255, 255, 0, 0},
        {&AlphaTexture, bm_pack_texture_pixel, 255, 34, 17, 9, 0xF000 | 0xF00 | 0x20 | 0x1},
        {&Screen16, bm_pack_screen_pixel, 255, 255, 255, 1, 0xFFFF},
        {&Screen16, bm_pack_screen_pixel, 12, 200, 99, 0, 0x7E0},
        {&Screen16, bm_pack_screen_pixel, 0, 0, 0, 0, 0x7E0},
        {&Texture, bm_pack_screen_pixel, 1, 2, 3, 0, 0x3E0},
    };
    for (const Case& c : cases) {
        bm_select_pixel_format(c.set, c.pack);
        EXPECT_EQ(bm_pack_pixel(c.r, c.g, c.b, c.a), c.expected)
            << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    }

    bm_restore_screen_pixel_format();
    EXPECT_EQ(Gr_current_components, &Gr_screen_components);
    EXPECT_EQ(Gr_current_pixel_pack, &bm_pack_screen_pixel);
}
