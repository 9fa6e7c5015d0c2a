/*
 * Tests the TGA reader against files built in memory by imagewriters. An image description is
 * encoded, put() stores it under a name with .tga, and the reader is then asked for that name
 * without the extension, first for the header and then for the pixels. Damaged files are made by
 * cutting or extending the encoded bytes by hand. The last test calls the run-length decoder
 * directly on one row.
 */
#include "tgautils/tgautils.h"

#include "../imagewriters/reader_fixture.h"
#include "bmpman/pixel_format.h"
#include "imagewriters.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using image_testing::bytes_of;
using image_testing::ImageReaderTest;
namespace iw = imagewriters;

class TgaReader : public ImageReaderTest {
protected:
    // One test selects a pixel format of its own, which is global state and would otherwise carry
    // over into the next test.
    void TearDown() override
    {
        bm_restore_screen_pixel_format();
        ImageReaderTest::TearDown();
    }

    // Reads name at its own depth; the pixels, or empty on failure.
    std::vector<ubyte> read(const char* name, int* result = nullptr)
    {
        int w = 0;
        int h = 0;
        int bpp = 0;
        const int header = targa_read_header(name, nullptr, &w, &h, &bpp);
        // Sized from the header, so a 5 x 2 image of 24 bits gets 30 bytes; a refused header still
        // gets a small buffer for the call below. The 0xEE filling makes bytes the reader failed
        // to write show up in a comparison.
        std::vector<ubyte> data(header == 0 ? static_cast<std::size_t>(w) * h * bpp / 8 : 16, 0xEE);
        const int r = targa_read_bitmap(name, data.data(), nullptr, bpp / 8, CF_TYPE_ANY, data.size());
        if (result != nullptr) {
            *result = r;
        }
        return r == 0 ? data : std::vector<ubyte>{};
    }
};

// Describes an image, leaving the other settings at the writer's defaults for the caller to
// change. With no pixels the encoded file ends after its header, and tests append packets of their
// own.
iw::TgaImage tga(int w, int h, int bpp, std::vector<uint8_t> pixels)
{
    iw::TgaImage image;
    image.width = w;
    image.height = h;
    image.bpp = bpp;
    image.pixels = std::move(pixels);
    return image;
}

TEST_F(TgaReader, StoresEveryLayoutTopRowFirst)
{
    // Two rows of two pixels, blue, green, red order as the file keeps them.
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, //
                                      7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, //
                                       9, 10, 11, 12, 13, 14, 15, 16};
    // Pixels are listed top row first in both layouts. The flag changes only how the file stores
    // them, so the same list serves as the expected result.
    iw::TgaImage bottom_up = tga(2, 2, 24, rgb);
    iw::TgaImage top_down = tga(2, 2, 32, rgba);
    top_down.top_down = true;
    // The first row starts with four equal pixels, the second mixes single pixels with a pair, so
    // both repeated and differing pixels are decoded.
    iw::TgaImage rle = tga(5, 2, 24, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, //
                                      3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6});
    rle.rle = true;
    iw::TgaImage rle32 = tga(3, 1, 32, {9, 9, 9, 9, 9, 9, 9, 9, 1, 2, 3, 4});
    rle32.rle = true;
    // The identification text stands between the header and the pixels; a reader that did not skip
    // it would return its letters as colours.
    iw::TgaImage with_id = tga(1, 1, 24, {7, 8, 9});
    with_id.id = "image id";
    // TGA 2.0: an extension area and footer follow the run-length pixels.
    iw::TgaImage footer = rle;
    footer.footer = true;

    const struct {
        const char* name;
        iw::TgaImage image;
    } cases[] = {
        {"bottom_up", bottom_up}, {"top_down", top_down}, {"rle", rle},
        {"rle32", rle32},         {"with_id", with_id},   {"footer", footer},
    };
    for (const auto& c : cases) {
        // A fatal failure inside put() only leaves put(); the wrapper ends this test too, so that
        // no missing file is read.
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".tga", iw::tga_encode(c.image)));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0;
        int h = 0;
        int bpp = 0;
        ASSERT_EQ(targa_read_header(c.name, nullptr, &w, &h, &bpp), 0);
        EXPECT_EQ(w, c.image.width);
        EXPECT_EQ(h, c.image.height);
        EXPECT_EQ(bpp, c.image.bpp);
        EXPECT_EQ(read(c.name), std::vector<ubyte>(c.image.pixels.begin(), c.image.pixels.end()));
    }
}

TEST_F(TgaReader, RunPacketRepeatsOnePixel)
{
    // Header of a 4 × 1 run-length 24-bit image, then 0x83 and one pixel.
    std::string bytes = iw::tga_encode([] {
        iw::TgaImage image = tga(4, 1, 24, {});
        // Type 10 is run-length true colour. It is set by hand because the packet is appended by
        // hand as well.
        image.image_type = 10;
        return image;
    }());
    // In 0x83 the high bit marks a run and the low seven bits hold the length less one: 3 + 1 = 4
    // pixels, each 10, 11, 12.
    bytes += std::string("\x83\x0a\x0b\x0c", 4);
    ASSERT_NO_FATAL_FAILURE(put("run.tga", bytes));
    EXPECT_EQ(read("run"), bytes_of({10, 11, 12, 10, 11, 12, 10, 11, 12, 10, 11, 12}));
}

TEST_F(TgaReader, SixteenBitPixelsGoThroughThePackRoutine)
{
    // 0x03E0 is pure green, the transparency key; 0x7FFF white; 0x7C00 red.
    iw::TgaImage image = tga(3, 1, 16, {0xE0, 0x03, 0xFF, 0x7F, 0x00, 0x7C});
    image.top_down = true;
    ASSERT_NO_FATAL_FAILURE(put("sixteen.tga", iw::tga_encode(image)));

    Gr_texture_components = {{5, 10, 8, 0x7C00}, {5, 5, 8, 0x3E0}, {5, 0, 8, 0x1F}, {1, 15, 255, 0x8000}};
    // Has to come before the read, since the pixels are packed for the format selected at that
    // time.
    bm_select_pixel_format(&Gr_texture_components, bm_pack_texture_pixel);
    std::vector<ubyte> data = read("sixteen");
    ASSERT_EQ(data.size(), 6u);
    ushort pixels[3];
    std::memcpy(pixels, data.data(), sizeof(pixels));
    // The key colour becomes 0. The other two gain the top bit, 0x8000, which is the mask of the
    // fourth component above: 0x7C00 turns into 0xFC00.
    EXPECT_EQ(pixels[0], 0x0000);
    EXPECT_EQ(pixels[1], 0xFFFF);
    EXPECT_EQ(pixels[2], 0xFC00);
}

TEST_F(TgaReader, RefusesUnsupportedAndDamagedFiles)
{
    const std::string header_only = iw::tga_encode(tga(4, 2, 24, {})); // no pixels at all
    iw::TgaImage rle = tga(4, 2, 24, std::vector<uint8_t>(24, 5));
    rle.rle = true;
    const std::string rle_bytes = iw::tga_encode(rle);
    iw::TgaImage mapped = tga(1, 1, 24, {1, 2, 3});
    // A colour-mapped and a grey image pass the header check, which looks at neither type, and are
    // refused when the pixels are read.
    mapped.colour_map_type = 1;
    mapped.image_type = 1;
    iw::TgaImage grey = tga(1, 1, 24, {1, 2, 3});
    grey.image_type = 3;

    std::string past_row = iw::tga_encode([] {
        iw::TgaImage image = tga(2, 2, 24, {});
        image.image_type = 10;
        return image;
    }());
    // 0x82 is a run of 2 + 1 = 3 pixels. The length 8 is given so the string is taken as bytes.
    past_row += std::string("\x82\x01\x02\x03\x82\x01\x02\x03", 8); // three pixels into a row of two

    std::string eight_bit = iw::tga_encode(tga(2, 2, 24, {}));
    // Byte 16 of a TGA header is the pixel depth, which the header check does refuse when it is 8.
    eight_bit[16] = 8;
    eight_bit += std::string(4, '\x01');

    // 65535 x 65535 pixels of 4 bytes are about 17 GB, more than 32 bits can count, so the header
    // must be refused before a caller sizes a buffer from it.
    std::string too_large = iw::tga_encode(tga(65535, 65535, 32, {}));
    too_large += std::string(64, '\0');

    const struct {
        const char* name;
        std::string bytes;
        // Tells whether the header is refused already or only the pixels. In short_raw, 18 header
        // bytes and 20 of the 24 pixel bytes remain.
        bool header_refused;
    } cases[] = {
        {"empty_area", header_only, false},
        {"short_raw", iw::tga_encode(tga(4, 2, 24, std::vector<uint8_t>(24, 1))).substr(0, 18 + 20), false},
        {"short_rle", rle_bytes.substr(0, rle_bytes.size() - 1), false},
        {"past_row", past_row, false},
        {"colour_map", iw::tga_encode(mapped), false},
        {"grey_type", iw::tga_encode(grey), false},
        {"eight_bit", eight_bit, true},
        {"too_large", too_large, true},
        {"tiny", "\x00\x00\x02", true},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".tga", c.bytes));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(targa_read_header(c.name, nullptr, nullptr, nullptr, nullptr), c.header_refused ? 1 : 0);
        // 32 bytes, more than the 24 that a 4 x 2 image of 24 bits needs, so the small images are
        // not refused for lack of room.
        std::vector<ubyte> data(4 * 2 * 4);
        EXPECT_EQ(targa_read_bitmap(c.name, data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 1);
    }
    EXPECT_EQ(targa_read_header("absent", nullptr, nullptr, nullptr, nullptr), 1);

    // A file larger than the caller's buffer (it changed since the header).
    ASSERT_NO_FATAL_FAILURE(put("grown.tga", iw::tga_encode(tga(2, 2, 24, std::vector<uint8_t>(12, 1)))));
    // The image needs 2 x 2 x 3 = 12 bytes, one more than there is; the reader has to fail instead
    // of writing past the end.
    std::vector<ubyte> data(11);
    EXPECT_EQ(targa_read_bitmap("grown", data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 1);
}

TEST(TgaScanline, RunsMayNotPassTheRowOrTheData)
{
    ubyte dst[4 * 3] = {};
    // A run of two pixels (0x81) and two literal ones (0x01) fill the row of four. The result is
    // the number of bytes consumed: 4 + 7 = 11.
    const ubyte ok[] = {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(targa_uncompress_scanline(dst, ok, sizeof(ok), 4, 3, 3), 11);
    EXPECT_EQ(std::vector<ubyte>(dst, dst + 12), bytes_of({1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 0x84 asks for five pixels in a row of four.
    const ubyte past_end[] = {0x84, 1, 2, 3};
    EXPECT_EQ(targa_uncompress_scanline(dst, past_end, sizeof(past_end), 4, 3, 3), -1);
    // 0x03 promises four literal pixels, 12 bytes, but only 4 follow.
    const ubyte cut[] = {0x03, 1, 2, 3, 4};
    EXPECT_EQ(targa_uncompress_scanline(dst, cut, sizeof(cut), 4, 3, 3), -1);
    // The data is good but its stated size is 0, so not even the first packet byte may be read.
    EXPECT_EQ(targa_uncompress_scanline(dst, ok, 0, 4, 3, 3), -1);
}

} // namespace
