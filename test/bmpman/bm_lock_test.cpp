/*
 * These tests lock bitmaps and check the pixels, log lines and recorded back-end calls that
 * follow. Most write image files with put_data, call start(), load a handle and then pair bm_lock
 * with bm_release_lock; two build bitmaps from memory instead. Expected bytes are worked out from
 * the fixture's generated images, so a wrong channel order, depth or frame shows up as a plain
 * mismatch. The later tests cover failed decodes, render target switches and the copies made for
 * SDL surfaces and alpha lookups.
 */
#include "bm_fixture.h"

#include "bmpman/pixel_format.h"
#include "cfile/cfile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using bm_testing::BmTest;

namespace {

// Copies width * height * bytes per pixel from the start of the data, so a 3x2 bitmap at 32 bits
// gives 24 bytes. It takes rows to lie back to back and bpp to be a multiple of 8. Call it while
// the lock is held.
std::vector<ubyte> pixels_of(const bitmap* bmp)
{
    const std::size_t size = static_cast<std::size_t>(bmp->w) * bmp->h * (bmp->bpp / 8);
    return std::vector<ubyte>(bmp->data, bmp->data + size);
}

// Lays out each 16-bit value low byte first, as the bitmap data holds it: 0xFC00 becomes 00, FC.
// Values have to lie in 0..0xFFFF.
std::vector<ubyte> le16(std::initializer_list<int> values)
{
    std::vector<ubyte> out;
    for (int v : values) {
        out.push_back(static_cast<ubyte>(v & 0xFF));
        out.push_back(static_cast<ubyte>(v >> 8));
    }
    return out;
}

} // namespace

TEST_F(BmTest, FilesGiveTheirOwnDepthOrTheRequestedOne)
{
    ASSERT_NO_FATAL_FAILURE(put_data("deep.tga", tga(3, 2, 32)));
    imagewriters::PcxImage pcx;
    pcx.width = 2;
    pcx.height = 1;
    pcx.indices = {1, 2};
    // The palette holds three bytes per index, so index 1 starts at byte 3 and the green of index
    // 2 is byte 3 * 2 + 1 = 7.
    pcx.palette[3] = 255; // index 1: red
    pcx.palette[7] = 255; // index 2: green ... (0, 255, 0) is the transparent colour
    ASSERT_NO_FATAL_FAILURE(put_data("flat.pcx", imagewriters::pcx_encode(pcx)));
    imagewriters::PngImage png;
    png.width = 2;
    png.height = 1;
    png.colour = imagewriters::PNG_RGBA;
    png.samples = {10, 20, 30, 40, 50, 60, 70, 80};
    ASSERT_NO_FATAL_FAILURE(put_data("shiny.png", imagewriters::png_encode(png)));
    ASSERT_NO_FATAL_FAILURE(start());

    const int deep = bm_load("deep");
    // 16 bits are requested for all three files. The 32-bit TGA and the RGBA PNG keep their own
    // depth, and only the palettised PCX is converted to the requested one.
    const bitmap* bmp = bm_lock(deep, 16, BMP_TEX_OTHER);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->bpp, 32);
    EXPECT_EQ(pixels_of(bmp), tga_pixels(3, 2, 32));
    EXPECT_EQ(rec().last("op_bm_on_data")->i(0), deep);
    bm_release_lock(deep);

    const int flat = bm_load("flat");
    bmp = bm_lock(flat, 16, BMP_TEX_OTHER);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->bpp, 16);
    // Texture packing: red 31 with the alpha bit; green is the transparent key.
    EXPECT_EQ(pixels_of(bmp), le16({0xFC00, 0}));
    bm_release_lock(flat);

    const int shiny = bm_load("shiny");
    bmp = bm_lock(shiny, 16, BMP_TEX_OTHER);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->bpp, 32);
    // The samples went in as red, green, blue, alpha and come out with blue first: 10, 20, 30, 40
    // is stored as 30, 20, 10, 40.
    EXPECT_EQ(pixels_of(bmp), std::vector<ubyte>({30, 20, 10, 40, 70, 60, 50, 80}));
    bm_release_lock(shiny);
    // Locking may select a texture format for packing; once it is done, the screen's component set
    // has to be current again.
    EXPECT_EQ(Gr_current_components, &Gr_screen_components);
}

TEST_F(BmTest, ASecondLockReadsNothingButHandsTheDataOnAgain)
{
    ASSERT_NO_FATAL_FAILURE(put_data("once.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int handle = bm_load("once");
    const bitmap* first = bm_lock(handle, 24, BMP_TEX_OTHER);
    ASSERT_NE(first, nullptr);
    // The pointer is kept past the release on purpose: releasing a lock leaves the pixels in
    // memory, and the second lock must return this same address.
    const ubyte* data = first->data;
    bm_release_lock(handle);

    // The file is gone: only a read would notice.
    cfile_shutdown();
    // Set up after the first lock, so the line logged by that first read cannot be mistaken for
    // one from the second.
    kest::testing::LogLines log({"BmpMan"});
    const bitmap* second = bm_lock(handle, 24, BMP_TEX_OTHER);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->data, data);
    EXPECT_FALSE(log.contains("for the first time"));
    // Both locks pass the data to the back end, even though only the first one read the file.
    EXPECT_EQ(rec().count("op_bm_on_data"), 2u);
    bm_release_lock(handle);
}

TEST_F(BmTest, AnyFrameOfAnAniDecodesTheWholeAnimation)
{
    aniwriter::Header h = ani_header(3, 2);
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 6; ++f) {
        // Each frame has its own first and last index, so frames stored in the wrong slot or
        // decoded twice would be noticed.
        frames.push_back({static_cast<uint8_t>(f), 1, 2, 3, 4, static_cast<uint8_t>(f + 10)});
    }
    ASSERT_NO_FATAL_FAILURE(put_data("six.ani", ani(h, frames)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int first = bm_load_animation("six");
    ASSERT_GE(first, 0);

    // Only the last of the six frames is locked. The loop below looks at the entries directly and
    // locks nothing, so any pixels it finds came from this one call.
    const bitmap* fifth = bm_lock(first + 5, 32, BMP_TEX_OTHER);
    ASSERT_NE(fifth, nullptr);
    bm_release_lock(first + 5);
    for (int f = 0; f < 6; ++f) {
        const bitmap& bm = bm_get_entry(first + f)->bm;
        ASSERT_NE(bm.data, nullptr) << f;
        EXPECT_EQ(bm.bpp, 32);
        // 3 * 2 pixels at 4 bytes make 24, and pixel 5 starts at byte 5 * 4 = 20.
        EXPECT_EQ(bm_get_entry(first + f)->data_size, 24u);
        // Pixel 5 is index f + 10: (f + 10, (f + 10) ^ 0x55, 245 - f) as blue, green, red, alpha.
        EXPECT_EQ(bm.data[20], 245 - f) << f;
        EXPECT_EQ(bm.data[21], (f + 10) ^ 0x55) << f;
        EXPECT_EQ(bm.data[22], f + 10) << f;
        EXPECT_EQ(bm.data[23], 255) << f;
        // The flags of the one lock are noted on every frame, not just on the one that was asked
        // for.
        EXPECT_EQ(bm_get_entry(first + f)->used_flags, BMP_TEX_OTHER);
    }

    const ubyte* second_frame = bm_get_entry(first + 2)->bm.data;
    kest::testing::LogLines log({"BmpMan"});
    // This frame was never locked itself, yet its pixels are already there: the lock must keep the
    // pointer and decode nothing.
    ASSERT_NE(bm_lock(first + 2, 32, BMP_TEX_OTHER), nullptr);
    EXPECT_EQ(bm_get_entry(first + 2)->bm.data, second_frame);
    EXPECT_FALSE(log.contains("for the first time"));
    bm_release_lock(first + 2);
}

TEST_F(BmTest, LockingConvertsAniPixelsToTheRequestedKind)
{
    aniwriter::Header h = ani_header(3, 1);
    h.version = 1;       // pure green is transparent
    h.palette[0] = 255;  // index 0: red
    h.palette[1] = 0;
    h.palette[2] = 0;
    h.palette[3] = 0;    // index 1: pure green
    h.palette[4] = 255;
    h.palette[5] = 0;
    // One row of three pixels: red, the transparent colour, and index 20, which keeps the
    // fixture's palette colour (20, 20 ^ 0x55, 235).
    ASSERT_NO_FATAL_FAILURE(put_data("kinds.ani", ani(h, {{0, 1, 20}})));
    ASSERT_NO_FATAL_FAILURE(start());

    struct Case {
        int bpp;
        ushort flags;
        std::vector<ubyte> pixels;
    };
    // The transparent pixel turns into zero bytes at 16, 24 and 32 bits. For index 20 at 16 bits,
    // red 20 / 8 = 2, green 65 / 8 = 8 and blue 235 / 8 = 29 pack with the alpha bit to 0x891D. At
    // 24 and 32 bits the order is blue, green, red.
    const std::vector<Case> cases = {
        {8, BMP_AABITMAP, {0, 18, 255}},
        {16, BMP_TEX_OTHER, le16({0xFC00, 0, 0x8000 | (20 / 8) << 10 | ((20 ^ 0x55) / 8) << 5 | (235 / 8)})},
        {32, BMP_TEX_OTHER, {0, 0, 255, 255, 0, 0, 0, 0, 235, 20 ^ 0x55, 20, 255}},
        {24, BMP_TEX_OTHER, {0, 0, 255, 0, 0, 0, 235, 20 ^ 0x55, 20}},
    };
    const int anim = bm_load_animation("kinds");
    ASSERT_GE(anim, 0);
    for (const Case& c : cases) {
        const bitmap* bmp = bm_lock(anim, c.bpp, c.flags);
        ASSERT_NE(bmp, nullptr) << c.bpp;
        EXPECT_EQ(bmp->bpp, c.bpp);
        EXPECT_EQ(pixels_of(bmp), c.pixels) << "at " << c.bpp << " bits, flags " << c.flags;
        bm_release_lock(anim);
        // Unloaded, the next lock decodes the file again.
        ASSERT_EQ(bm_unload_pixels(anim), 1);
        // Unloading the pixels does not undo the load, so the handle stays good for the next case.
        EXPECT_EQ(bm_get_entry(anim)->load_count, 1);
    }
}

// The header was read when the animation was loaded; a file that has
// changed since then so that it is refused fails the lock, whoever locks it.
TEST_F(BmTest, AnAniChangedToABadHeaderAfterItsLoadFailsTheLock)
{
    ASSERT_NO_FATAL_FAILURE(put_data("changed.ani", ani(ani_header(2, 2), flat_frames(2, 2, 2))));
    ASSERT_NO_FATAL_FAILURE(start());
    const int anim = bm_load_animation("changed");
    ASSERT_GE(anim, 0);
    aniwriter::Header bent = ani_header(2, 2);
    bent.width = -2;
    // Replaces the file under the same name while the animation is loaded, so the lock meets a
    // width of -2 where the load saw 2.
    ASSERT_NO_FATAL_FAILURE(put_data("changed.ani", aniwriter::build(bent, "\x03\x01")));
    // Counted just before the lock; the same count afterwards shows that the failing path closes
    // the file it opened.
    const int free_files = cfile_free_slots();
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_EQ(bm_lock(anim, 32, BMP_TEX_OTHER), nullptr);
    // A failed lock holds no reference, so the caller must not release it.
    EXPECT_EQ(bm_get_entry(anim)->ref_count, 0);
    EXPECT_EQ(cfile_free_slots(), free_files);
}

TEST_F(BmTest, TransparentGreenIsClearedOnceOnly)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<ubyte> pixels = le16({0x03E0, 0x1234, 0x03E0});
    // The bitmap works on the caller's memory: the lock below changes this vector itself. It must
    // therefore outlive the bitmap's use and not be resized.
    const int handle = bm_create_from_pixels(16, 3, 1, pixels.data());
    const bitmap* bmp = bm_lock(handle, 16, BMP_TEX_XPARENT);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixels, le16({0, 0x1234, 0}));
    EXPECT_NE(bmp->flags & BMP_FLAG_XPARENT_CLEARED, 0);
    bm_release_lock(handle);

    pixels[0] = 0xE0; // pure green again
    pixels[1] = 0x03;
    ASSERT_NE(bm_lock(handle, 16, BMP_TEX_XPARENT), nullptr);
    // The first pixel stays green this time, because the flag set by the first lock keeps the data
    // from being scanned again. Pixels changed by the caller after that are not cleared.
    EXPECT_EQ(pixels, le16({0x03E0, 0x1234, 0}));
    bm_release_lock(handle);
}

TEST_F(BmTest, ADamagedAniFailsTheLockAndKeepsNothing)
{
    // Three frames announced, one present.
    aniwriter::Header h = ani_header(2, 2);
    std::string one;
    ASSERT_TRUE(aniwriter::build_frames(h, aniwriter::METHOD_RLE_NOSKIP, {{1, 2, 3, 4}}, one));
    // The header promises three frames while the data holds only frame 0, so the load succeeds and
    // decoding breaks at frame 1, counted from 0.
    h.frames = 3;
    std::string packed;
    ASSERT_TRUE(aniwriter::pack_frame(aniwriter::METHOD_RLE_NOSKIP, {1, 2, 3, 4}, nullptr, packed));
    ASSERT_NO_FATAL_FAILURE(put_data("torn.ani", aniwriter::build(h, packed)));
    ASSERT_NO_FATAL_FAILURE(start());

    const int first = bm_load_animation("torn");
    ASSERT_GE(first, 0);
    // Taken after the load and before the lock, so an equal value later means that the memory
    // claimed for the frames was given back.
    const std::size_t ram = bm_texture_ram;
    kest::testing::LogLines log({"BMPMAN"});
    EXPECT_EQ(bm_lock(first, 32, BMP_TEX_OTHER), nullptr);
    EXPECT_TRUE(log.contains("Error decoding frame 1 of torn.ani in bm_lock")) << log.text();
    for (int f = 0; f < 3; ++f) {
        // This includes frame 0, whose data was intact: a failure part way through discards the
        // whole animation.
        EXPECT_EQ(bm_get_entry(first + f)->bm.data, nullptr);
        EXPECT_EQ(bm_get_entry(first + f)->ref_count, 0);
    }
    EXPECT_EQ(bm_texture_ram, ram);
    // The error path has to restore the screen format as well, or later packing would use the
    // texture layout.
    EXPECT_EQ(Gr_current_components, &Gr_screen_components);
    EXPECT_EQ(bm_release(first), 1);
}

TEST_F(BmTest, RenderTargetSwitchKeepsTheScreenGeometry)
{
    ASSERT_NO_FATAL_FAILURE(start());
    gr_screen.op_bm_make_render_target = [](int, int*, int*, int*, int* mm, int) {
        *mm = 1;
        return 1;
    };
    // The recording function is saved and called from the wrapper, so calls are still recorded
    // while the switch is told that it succeeded.
    auto recorded_set = gr_screen.op_bm_set_render_target;
    gr_screen.op_bm_set_render_target = [recorded_set](int handle, int face) {
        recorded_set(handle, face);
        return 1;
    };
    // A full copy from before the first switch, used as the reference for the geometry that must
    // come back.
    const screen_fields before = gr_screen;
    const int a = bm_new_render_target(128, 64, 0);
    const int b = bm_new_render_target(32, 16, 0);

    ASSERT_TRUE(bm_switch_render_target(a, 2));
    EXPECT_EQ(gr_screen.render_target, a);
    EXPECT_EQ(gr_screen.render_target_face, 2);
    EXPECT_EQ(gr_screen.width, 128);
    EXPECT_EQ(gr_screen.base_height, 64);
    EXPECT_EQ(gr_screen.center_width, 128);
    EXPECT_EQ(gr_screen.center_x, 0);
    // Goes from one target straight to another. If this switch saved the geometry again, it would
    // store the 128x64 of the first target and the return to the screen below would bring back the
    // wrong size.
    ASSERT_TRUE(bm_switch_render_target(b));
    EXPECT_EQ(gr_screen.zoomed_base_width, 32);
    ASSERT_TRUE(bm_switch_render_target(-1));
    EXPECT_EQ(gr_screen.render_target, -1);
    for (auto field : {&screen_fields::width, &screen_fields::height, &screen_fields::base_width,
             &screen_fields::base_height, &screen_fields::zoomed_base_width, &screen_fields::zoomed_base_height,
             &screen_fields::center_width, &screen_fields::center_height, &screen_fields::center_x,
             &screen_fields::center_y}) {
        EXPECT_EQ(gr_screen.*field, before.*field);
    }
    // Three switches succeeded, the one back to the screen included, and each reset the projection
    // and the clip region once within one debug group.
    EXPECT_EQ(projection_resets, 3);
    EXPECT_EQ(rec().count("op_reset_clip"), 3u);
    EXPECT_EQ(rec().count("op_push_debug_group"), 3u);
    EXPECT_EQ(rec().count("op_pop_debug_group"), 3u);

    std::vector<ubyte> pixels(4);
    const int user = bm_create_from_pixels(32, 1, 1, pixels.data());
    // An ordinary bitmap is refused as a target, and the screen stays current.
    EXPECT_FALSE(bm_switch_render_target(user));
    EXPECT_EQ(gr_screen.render_target, -1);
}

TEST_F(BmTest, SurfacesAndAlphaLookupsCopyTheBitmap)
{
    ASSERT_NO_FATAL_FAILURE(put_data("icon.tga", tga(2, 2, 32)));
    ASSERT_NO_FATAL_FAILURE(put_data("map.tga", tga(3, 3, 32)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int handle = bm_load("icon");
    SDL_Surface* surface = bm_to_sdl_surface(handle);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 2);
    EXPECT_EQ(surface->format->BitsPerPixel, 32);
    const auto* row1 = static_cast<const ubyte*>(surface->pixels) + surface->pitch;
    // Pixel i of the generated TGA is (i, i + 1, i + 2, 255 - i). Row 1 of a two pixel wide image
    // starts at pixel 2, hence 2, 3, 4, 253.
    EXPECT_EQ(std::vector<ubyte>(row1, row1 + 8), std::vector<ubyte>({2, 3, 4, 253, 3, 4, 5, 252}));
    SDL_FreeSurface(surface);
    // The surface is a copy, so no lock on the bitmap is left behind.
    EXPECT_EQ(bm_get_entry(handle)->ref_count, 0);

    // The back end reads the texture back; alpha of pixel i is 10 * i.
    int reads = 0;
    gr_screen.op_read_texture = [&reads](void* out, int) {
        auto* bytes = static_cast<ubyte*>(out);
        for (int i = 0; i < 9; ++i) {
            bytes[i * 4 + 3] = static_cast<ubyte>(10 * i);
        }
        ++reads;
    };
    const int map = bm_load("map");
    bitmap_lookup lookup(map);
    ASSERT_TRUE(lookup.valid());
    // x = int(frac(u) * (width - 1)), the same for y.
    EXPECT_FLOAT_EQ(lookup.get_channel_alpha(0.0f, 0.0f), 0.0f);
    // x = int(0.5 * 2) = 1 and y = int(0.75 * 2) = 1 give pixel 1 * 3 + 1 = 4, alpha 40. The next
    // line has x = int(0.5) = 0 and y = int(1.2) = 1, so pixel 3, alpha 30.
    EXPECT_FLOAT_EQ(lookup.get_channel_alpha(0.5f, 0.75f), 40.0f / 255.0f);
    EXPECT_FLOAT_EQ(lookup.get_channel_alpha(0.25f, 0.6f), 30.0f / 255.0f);
    EXPECT_FLOAT_EQ(lookup.get_channel_alpha(1.5f, -0.5f), 40.0f / 255.0f); // wrapped into 0..1
    // A second lookup of the same bitmap shares the cached pixels; only clearing the cache makes
    // the next one read the texture again.
    bitmap_lookup again(map);
    EXPECT_EQ(reads, 1);
    bm_lookup_cache_clear();
    bitmap_lookup fresh(map);
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(bitmap_lookup(-1).valid());
}
