/*
 * Writes small PNG files into a game folder and checks what the PNG reader makes of them, then
 * sends one picture through the PNG writer and back. Pictures are described as raw samples,
 * encoded by the image writers, stored under a name and read by that name. The header reader gives
 * size and depth, which the caller uses to size a buffer for the pixel reader, and both return 0
 * on success and 1 on refusal. Pixels come back top row first in blue, green, red order, while the
 * writer takes red, green, blue with the bottom row first.
 */
#include "pngutils/pngutils.h"

#include "../imagewriters/reader_fixture.h"
#include "imagewriters.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using image_testing::bytes_of;
using image_testing::ImageReaderTest;
namespace iw = imagewriters;

using PngReader = ImageReaderTest;

// The two depths differ where the reader expands pixels. An 8-bit palette picture with
// transparency has 8 in its header but reads as 32 bits, and a 4-bit one without transparency
// reads as 24.
struct PngCase {
    const char* name;
    iw::PngImage image;
    int header_bpp;
    int read_bpp;
    std::vector<ubyte> pixels; // as read: blue, green, red(, alpha) or grey
};

// Samples are listed top row first in the file's channel order. A palette picture gives one index
// per entry, even at 4 bits, and a 16-bit sample takes two entries, high byte first.
iw::PngImage png_image(uint32_t w, uint32_t h, int colour, int depth, std::vector<uint8_t> samples)
{
    iw::PngImage image;
    image.width = w;
    image.height = h;
    image.colour = colour;
    image.bit_depth = depth;
    image.samples = std::move(samples);
    return image;
}

std::vector<PngCase> png_cases()
{
    std::vector<PngCase> cases;
    cases.push_back({"rgba", png_image(2, 2, iw::PNG_RGBA, 8, {255, 0, 0, 255, 0, 255, 0, 128, //
                                                                0, 0, 255, 0, 10, 20, 30, 40}),
                     32, 32, bytes_of({0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 30, 20, 10, 40})});

    iw::PngImage palette = png_image(3, 1, iw::PNG_PALETTE, 8, {0, 1, 2});
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{1, 2, 3}}};
    // The transparency list may be shorter than the palette. Index 1 gets alpha 100, and index 2
    // has no entry, so its colour 1, 2, 3 reads back as 3, 2, 1 with alpha 255.
    palette.transparency = {0, 100};
    cases.push_back({"palette_trns", palette, 8, 32, bytes_of({0, 0, 255, 0, 0, 255, 0, 100, 3, 2, 1, 255})});

    iw::PngImage palette4 = png_image(3, 1, iw::PNG_PALETTE, 4, {2, 1, 0});
    palette4.palette = {{{9, 8, 7}}, {{6, 5, 4}}, {{3, 2, 1}}};
    cases.push_back({"palette4", palette4, 4, 24, bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 9})});

    cases.push_back({"grey", png_image(3, 1, iw::PNG_GREY, 8, {0, 128, 255}), 8, 8, bytes_of({0, 128, 255})});

    // 16-bit samples keep their high byte.
    cases.push_back({"rgb16", png_image(2, 1, iw::PNG_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, //
                                                                 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00}),
                     24, 24, bytes_of({0x9A, 0x56, 0x12, 0x80, 0x00, 0xFF})});

    // The samples are given in plain row order and expected back in it, so the reader has to put
    // the interlace passes together again.
    iw::PngImage interlaced = png_image(3, 3, iw::PNG_GREY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    interlaced.interlaced = true;
    cases.push_back({"interlaced", interlaced, 8, 8, bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 9})});
    return cases;
}

TEST_F(PngReader, ReadsEachColourTypeToExactPixels)
{
    for (const PngCase& c : png_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".png", iw::png_encode(c.image)));

        int w = 0;
        int h = 0;
        int bpp = 0;
        ASSERT_EQ(png_read_header(c.name, nullptr, &w, &h, &bpp), 0);
        EXPECT_EQ(w, static_cast<int>(c.image.width));
        EXPECT_EQ(h, static_cast<int>(c.image.height));
        EXPECT_EQ(bpp, c.header_bpp);

        // Four bytes a pixel hold the widest result of the cases. The filler 0xEE occurs in none
        // of the expected pixels, so a byte the reader leaves unwritten shows up in the
        // comparison.
        std::vector<ubyte> data(static_cast<std::size_t>(w) * h * 4, 0xEE);
        int read_bpp = 0;
        ASSERT_EQ(png_read_bitmap(c.name, data.data(), &read_bpp, nullptr, CF_TYPE_ANY, data.size()), 0);
        EXPECT_EQ(read_bpp, c.read_bpp);
        data.resize(c.pixels.size());
        EXPECT_EQ(data, c.pixels);
    }
}

TEST_F(PngReader, HeaderFromAnOpenFileLeavesItOpen)
{
    ASSERT_NO_FATAL_FAILURE(
        put("open.png", iw::png_encode(png_image(5, 4, iw::PNG_GREY_ALPHA, 8, std::vector<uint8_t>(40, 7)))));
    cfile_stream* file = cfile_open(LOCATION, "open.png", "rb", CFILE_NORMAL, CF_TYPE_ANY);
    ASSERT_NE(file, nullptr);
    int w = 0;
    int h = 0;
    int bpp = 0;
    EXPECT_EQ(png_read_header("open", file, &w, &h, &bpp), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(bpp, 16);
    // A stream passed in stays the caller's: the header reader must leave it valid, and the test
    // closes it itself.
    EXPECT_TRUE(cfile_is_valid(file));
    cfile_close(file);
}

// A header whose width × 4 × height wraps a 32-bit size to a small number.
std::string png_with_size(uint32_t w, uint32_t h)
{
    // The pixel data is that of a 1 x 1 picture whatever size the header claims, so a refusal or
    // an acceptance by the header reader rests on the claimed size.
    return iw::png_signature() + iw::png_chunk("IHDR", iw::png_ihdr_data(w, h, 8, iw::PNG_RGBA)) +
           iw::png_chunk("IDAT", iw::png_compress_rgba(1, 1, {1, 2, 3, 4})) + iw::png_chunk("IEND", "");
}

TEST_F(PngReader, RefusesSizesBeyondTheLimitWithoutWrapping)
{
    ASSERT_NO_FATAL_FAILURE(put("wraps.png", png_with_size(0x10000, 0x10000))); // 2^34 bytes: 0 in 32 bits
    // 30000 x 30000 x 4 is 3,600,000,000 bytes, which still fits an unsigned 32-bit size, so this
    // one has to fail on the limit itself. The next, 8192 x 8192 x 4, is 256 MiB.
    ASSERT_NO_FATAL_FAILURE(put("huge.png", png_with_size(30000, 30000)));
    ASSERT_NO_FATAL_FAILURE(put("limit.png", png_with_size(8192, 8192))); // exactly the limit
    int w = 0;
    int h = 0;
    int bpp = 0;
    EXPECT_EQ(png_read_header("wraps", nullptr, &w, &h, &bpp), 1);
    EXPECT_EQ(png_read_header("huge", nullptr, &w, &h, &bpp), 1);
    EXPECT_EQ(png_read_header("limit", nullptr, &w, &h, &bpp), 0);

    // The pixel reader checks again: it never trusts the caller's earlier look.
    std::vector<ubyte> data(64);
    EXPECT_EQ(png_read_bitmap("wraps", data.data(), &bpp, nullptr, CF_TYPE_ANY, data.size()), 1);
}

TEST_F(PngReader, RefusesDamagedFilesAndBuffersTooSmall)
{
    const std::string good = iw::png_encode(png_image(4, 4, iw::PNG_RGBA, 8, std::vector<uint8_t>(64, 9)));
    // A PNG ends with a 12-byte IEND chunk, so dropping 20 bytes also takes 8 from the chunk
    // before it.
    ASSERT_NO_FATAL_FAILURE(put("cut.png", good.substr(0, good.size() - 20)));
    ASSERT_NO_FATAL_FAILURE(put("garbage.png", std::string("\x89PNG\r\n\x1a\nnot a chunk at all", 27)));
    ASSERT_NO_FATAL_FAILURE(put("good.png", good));

    std::vector<ubyte> data(64);
    int bpp = 0;
    EXPECT_EQ(png_read_bitmap("cut", data.data(), &bpp, nullptr, CF_TYPE_ANY, data.size()), 1);
    EXPECT_EQ(png_read_header("garbage", nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(png_read_bitmap("garbage", data.data(), &bpp, nullptr, CF_TYPE_ANY, data.size()), 1);
    EXPECT_EQ(png_read_header("missing", nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(png_read_bitmap("missing", data.data(), &bpp, nullptr, CF_TYPE_ANY, data.size()), 1);
    // The file grew since its header was read: 64 bytes needed, 63 given.
    EXPECT_EQ(png_read_bitmap("good", data.data(), &bpp, nullptr, CF_TYPE_ANY, 63), 1);
    EXPECT_EQ(png_read_bitmap("good.png", data.data(), &bpp, nullptr, CF_TYPE_ANY, data.size()), 0);
}

TEST_F(PngReader, WriterStoresBottomRowFirstDataUpright)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Two rows: bottom row red, top row blue.
    const std::vector<ubyte> data = bytes_of({255, 0, 0, 255, 255, 0, 0, 255, //
                                              0, 0, 255, 255, 0, 0, 255, 128});
    // A path with folders is written relative to the game folder.
    ASSERT_NO_FATAL_FAILURE(put("placeholder.png", ""));
    ASSERT_TRUE(png_write_bitmap("data/maps/upright.png", 2, 2, false, data.data()));
    // The file was created after the folder was last scanned, so a rescan comes before it is
    // looked up by its bare name.
    cfile_rescan_roots();

    // Alpha 128 marks one pixel, the second of the second row passed in. It has to come back as
    // the second of the first row, which shows the rows swapped and the columns not.
    std::vector<ubyte> pixels(16);
    int bpp = 0;
    ASSERT_EQ(png_read_bitmap("upright", pixels.data(), &bpp, nullptr, CF_TYPE_ANY, pixels.size()), 0);
    EXPECT_EQ(bpp, 32);
    // Read back top row first, blue, green, red, alpha.
    EXPECT_EQ(pixels, bytes_of({255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255}));
}

} // namespace
