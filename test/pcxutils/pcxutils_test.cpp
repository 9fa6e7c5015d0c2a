/*
 * Encodes small PCX images in memory, stores them as files and checks the header, palette and
 * pixels read back, or the error code for malformed input. pcx() builds an image with a known
 * palette, pcx_encode turns it into bytes, put stores them, and read() runs the header and pixel
 * readers in turn. Tests of damaged files cut and rejoin the encoded bytes, which relies on the
 * layout: a 128-byte header, run-length data, one marker byte and 768 palette bytes.
 */
#include "pcxutils/pcxutils.h"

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

// One test selects its own texture pixel format, which is global, so the screen format is restored
// after each test.
class PcxReader : public ImageReaderTest {
protected:
    void TearDown() override
    {
        bm_restore_screen_pixel_format();
        ImageReaderTest::TearDown();
    }
};

// A palette with pure red at 1, the transparency key pure green at 2 and a
// grey ramp elsewhere.
iw::PcxImage pcx(int w, int h, std::vector<uint8_t> indices)
{
    iw::PcxImage image;
    image.width = w;
    image.height = h;
    image.indices = std::move(indices);
    for (int i = 0; i < 256; ++i) {
        image.palette[i * 3] = image.palette[i * 3 + 1] = image.palette[i * 3 + 2] = static_cast<uint8_t>(i);
    }
    // Entry i occupies bytes 3i to 3i + 2: bytes 3 to 5 are entry 1 and bytes 6 to 8 are entry 2.
    image.palette[3] = 255;
    image.palette[4] = image.palette[5] = 0;
    image.palette[6] = 0;
    image.palette[7] = 255;
    image.palette[8] = 0;
    return image;
}

// Sizes the buffer from the header and fills it with 0xEE, so bytes the reader never wrote stand
// out. The reader's code goes to result, and the data is returned whatever that code is.
std::vector<ubyte> read(const char* name, int bytes_per_pixel, int aabitmap, int mask, int* result)
{
    int w = 0;
    int h = 0;
    EXPECT_EQ(pcx_read_header(name, nullptr, &w, &h, nullptr, nullptr), PCX_ERROR_NONE);
    std::vector<ubyte> data(static_cast<std::size_t>(w) * h * bytes_per_pixel, 0xEE);
    *result = pcx_read_bitmap(name, data.data(), nullptr, bytes_per_pixel, aabitmap, mask, CF_TYPE_ANY, data.size());
    return data;
}

TEST_F(PcxReader, HeaderGivesSizeDepthAndPalette)
{
    ASSERT_NO_FATAL_FAILURE(put("head.pcx", iw::pcx_encode(pcx(3, 2, {1, 2, 3, 4, 5, 6}))));
    int w = 0;
    int h = 0;
    int bpp = 0;
    ubyte palette[768] = {};
    // The name is given without its extension, yet head.pcx is found.
    EXPECT_EQ(pcx_read_header("head", nullptr, &w, &h, &bpp, palette), PCX_ERROR_NONE);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bpp, 8);
    EXPECT_EQ(std::vector<ubyte>(palette, palette + 9), bytes_of({0, 0, 0, 255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(palette[3 * 200], 200);
}

TEST_F(PcxReader, ConvertsToEachDepthALockAsksFor)
{
    ASSERT_NO_FATAL_FAILURE(put("ramp.pcx", iw::pcx_encode(pcx(5, 1, {0, 1, 14, 15, 16}))));
    ASSERT_NO_FATAL_FAILURE(put("colours.pcx", iw::pcx_encode(pcx(3, 1, {1, 2, 200}))));
    int result = -1;

    // With aabitmap set, indices 0, 1 and 14 come out multiplied by 17 (14 x 17 = 238), while 15
    // gives 17 and 16 gives 0.
    EXPECT_EQ(read("ramp", 1, 1, 0, &result), bytes_of({0, 17, 238, 17, 0}));
    EXPECT_EQ(result, PCX_ERROR_NONE);
    // With mask set the palette is not applied: the bytes are the indices themselves.
    EXPECT_EQ(read("ramp", 1, 0, 1, &result), bytes_of({0, 1, 14, 15, 16}));

    // The byte order is blue, green, red, alpha. Red becomes 0, 0, 255, 255; the key colour
    // becomes four zeros, alpha included; grey 200 is opaque.
    EXPECT_EQ(read("colours", 4, 0, 0, &result), bytes_of({0, 0, 255, 255, 0, 0, 0, 0, 200, 200, 200, 255}));
    // Two bytes per pixel with aabitmap hold the index as a 16-bit number, low byte first.
    EXPECT_EQ(read("colours", 2, 1, 0, &result), bytes_of({1, 0, 2, 0, 200, 0}));
    // Three bytes per pixel is not converted: the destination stays as it was.
    EXPECT_EQ(read("colours", 3, 0, 0, &result), std::vector<ubyte>(9, 0xEE));
    EXPECT_EQ(result, PCX_ERROR_NONE);

    // Five bits per colour and one for alpha. Colour values are divided by 8, so 200 becomes 25
    // and 255 becomes 31; opaque red is 0x8000 | 31 << 10 = 0xFC00.
    Gr_texture_components = {{5, 10, 8, 0x7C00}, {5, 5, 8, 0x3E0}, {5, 0, 8, 0x1F}, {1, 15, 255, 0x8000}};
    bm_select_pixel_format(&Gr_texture_components, bm_pack_texture_pixel);
    const std::vector<ubyte> packed = read("colours", 2, 0, 0, &result);
    ushort pixels[3];
    std::memcpy(pixels, packed.data(), sizeof(pixels));
    EXPECT_EQ(pixels[0], 0xFC00);
    EXPECT_EQ(pixels[1], 0x0000);
    EXPECT_EQ(pixels[2], 0x8000 | (25 << 10) | (25 << 5) | 25);
}

TEST_F(PcxReader, RowPaddingIsSkippedAndRunsCrossRows)
{
    iw::PcxImage padded = pcx(3, 2, {1, 2, 3, 4, 5, 6});
    // Rows of 3 pixels stored in 6 bytes leave 3 filler bytes each, which must not show up as
    // pixels.
    padded.bytes_per_line = 6;
    ASSERT_NO_FATAL_FAILURE(put("padded.pcx", iw::pcx_encode(padded)));

    // A 2 × 2 image whose single run 0xC3 0x07 fills row one and starts row two.
    std::string crossing = iw::pcx_encode(pcx(2, 2, {0, 0, 0, 0}));
    // 0xC3 is a run of 3, so 7 is written three times; 0x09 lacks the two top bits and stands for
    // itself. The last 769 bytes are the marker and the palette.
    crossing = crossing.substr(0, 128) + std::string("\xC3\x07\x09", 3) + crossing.substr(crossing.size() - 769);
    ASSERT_NO_FATAL_FAILURE(put("crossing.pcx", crossing));

    int result = -1;
    EXPECT_EQ(read("padded", 1, 0, 1, &result), bytes_of({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(result, PCX_ERROR_NONE);
    EXPECT_EQ(read("crossing", 1, 0, 1, &result), bytes_of({7, 7, 7, 9}));
    EXPECT_EQ(result, PCX_ERROR_NONE);
}

TEST_F(PcxReader, RefusesUnsupportedHeadersAndShortData)
{
    iw::PcxImage v3 = pcx(2, 2, {1, 1, 1, 1});
    v3.version = 3;
    iw::PcxImage planes = pcx(2, 2, {1, 1, 1, 1});
    planes.planes = 2;
    iw::PcxImage four_bit = pcx(2, 2, {1, 1, 1, 1});
    four_bit.bits_per_pixel = 4;
    iw::PcxImage narrow = pcx(4, 1, {1, 1, 1, 1});
    // Two bytes per row cannot hold four 8-bit pixels.
    narrow.bytes_per_line = 2;
    iw::PcxImage huge = pcx(1, 1, {1});
    std::string huge_bytes = iw::pcx_encode(huge);
    // Bytes 8 to 11 of a PCX header hold the right and bottom edges as 16-bit numbers, here at
    // their largest bit pattern.
    huge_bytes[8] = huge_bytes[9] = huge_bytes[10] = huge_bytes[11] = '\xff';

    const struct {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"v3", iw::pcx_encode(v3), PCX_ERROR_WRONG_VERSION},
        {"planes", iw::pcx_encode(planes), PCX_ERROR_WRONG_VERSION},
        {"four_bit", iw::pcx_encode(four_bit), PCX_ERROR_WRONG_VERSION},
        {"narrow", iw::pcx_encode(narrow), PCX_ERROR_WRONG_VERSION},
        {"huge", huge_bytes, PCX_ERROR_WRONG_VERSION},
        {"short", std::string(100, '\x0a'), PCX_ERROR_NO_HEADER},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".pcx", c.bytes));
    }
    // Both entry points must refuse a file with the same code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pcx_read_header(c.name, nullptr, nullptr, nullptr, nullptr, nullptr), c.code);
        std::vector<ubyte> data(64);
        EXPECT_EQ(pcx_read_bitmap(c.name, data.data(), nullptr, 1, 0, 1, CF_TYPE_ANY, data.size()), c.code);
    }

    // Pixel data that stops after the first row: the rest is never decoded
    // from the palette that follows.
    std::string cut = iw::pcx_encode(pcx(2, 2, {1, 2, 0, 0}));
    // The two literal bytes cover row one; the palette follows at once, without its marker byte.
    // The row already decoded is kept, and row two still shows the fill.
    cut = cut.substr(0, 128) + std::string("\x01\x02", 2) + cut.substr(cut.size() - 768);
    ASSERT_NO_FATAL_FAILURE(put("cut.pcx", cut));
    std::vector<ubyte> data(4, 0xEE);
    EXPECT_EQ(pcx_read_bitmap("cut", data.data(), nullptr, 1, 0, 1, CF_TYPE_ANY, data.size()), PCX_ERROR_DATA);
    EXPECT_EQ(data, bytes_of({1, 2, 0xEE, 0xEE}));

    // A header without room for a palette behind it.
    ASSERT_NO_FATAL_FAILURE(put("nopalette.pcx", iw::pcx_encode(pcx(2, 2, {1, 1, 1, 1})).substr(0, 140)));
    // 140 bytes leave only 12 behind the header.
    EXPECT_EQ(pcx_read_bitmap("nopalette", data.data(), nullptr, 1, 0, 1, CF_TYPE_ANY, data.size()),
              PCX_ERROR_NO_HEADER);
    // A buffer too small for the image.
    ASSERT_NO_FATAL_FAILURE(put("grown.pcx", iw::pcx_encode(pcx(2, 2, {1, 1, 1, 1}))));
    // 2 x 2 pixels at 4 bytes need 16 bytes, but the buffer has 4.
    EXPECT_EQ(pcx_read_bitmap("grown", data.data(), nullptr, 4, 0, 0, CF_TYPE_ANY, data.size()),
              PCX_ERROR_WRONG_VERSION);
    EXPECT_EQ(pcx_read_bitmap("absent", data.data(), nullptr, 1, 0, 1, CF_TYPE_ANY, data.size()), PCX_ERROR_OPENING);
}

} // namespace
