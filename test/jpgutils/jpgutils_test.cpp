/*
 * Encodes small images as JPEG, stores them through the shared reader fixture and checks what the
 * header and bitmap readers make of them. Files are written with their extension but requested
 * without it, and both readers return 0 for success and 1 for failure. JPEG is lossy, so pixels
 * are compared within a small tolerance. Damaged, unsupported and missing files follow, and
 * finally the path from a library message to a warning.
 */
#include "jpgutils/jpgutils.h"

#include "../imagewriters/reader_fixture.h"
#include "globalincs/switches.h"
#include "imagewriters.h"
#include "osapi/dialogs.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using image_testing::ImageReaderTest;
namespace iw = imagewriters;

// Extends the shared fixture; its own setting is applied after the base setup and undone before
// the base teardown.
class JpegReader : public ImageReaderTest {
protected:
    void SetUp() override
    {
        ImageReaderTest::SetUp();
        // Damaged files report warnings; here they only go to the log.
        m_old_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = true;
    }
    void TearDown() override
    {
        Cmdline_noninteractive = m_old_noninteractive;
        ImageReaderTest::TearDown();
    }

private:
    bool m_old_noninteractive = false;
};

// A smooth colour image: red across, green down, blue constant.
std::vector<uint8_t> colour_pixels(int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Spreads the columns over the full range: for w = 100, x = 0 gives 0 and x = 99 gives
            // 255. Width and height must be at least 2, or the division is by zero.
            pixels.push_back(static_cast<uint8_t>(x * 255 / (w - 1)));
            pixels.push_back(static_cast<uint8_t>(y * 255 / (h - 1)));
            pixels.push_back(90);
        }
    }
    return pixels;
}

// Largest difference between decoded BGR and expected RGB pixels.
int max_difference(const std::vector<ubyte>& bgr, const std::vector<uint8_t>& rgb)
{
    int worst = 0;
    // The expected pixels set the length, so bgr may be longer, as with the spare byte below, but
    // must not be shorter.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            // The index 2 - c reverses the component order: red, c = 0, is found at offset 2 of
            // the decoded pixel.
            const int d = std::abs(static_cast<int>(bgr[i + 2 - c]) - static_cast<int>(rgb[i + c]));
            worst = d > worst ? d : worst;
        }
    }
    return worst;
}

TEST_F(JpegReader, ColourImageFillsWidthTimesHeightTimesThreeInBgrOrder)
{
    const std::vector<uint8_t> rgb = colour_pixels(100, 50);
    ASSERT_NO_FATAL_FAILURE(put("colour.jpg", iw::jpeg_encode(100, 50, 3, rgb)));

    int w = 0;
    int h = 0;
    int bpp = 0;
    ASSERT_EQ(jpeg_read_header("colour", nullptr, &w, &h, &bpp), 0);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(bpp, 24);

    // One spare byte after the image shows exactly 15000 bytes are written.
    std::vector<ubyte> data(15001, 0xEE);
    // The last argument is the buffer size the reader may fill: 100 * 50 * 3 = 15000, leaving the
    // spare byte out.
    ASSERT_EQ(jpeg_read_bitmap("colour", data.data(), nullptr, 3, CF_TYPE_ANY, 15000), 0);
    EXPECT_EQ(data[15000], 0xEE);
    EXPECT_LE(max_difference(data, rgb), 6);
}

TEST_F(JpegReader, GreyImageIsExpandedToThreeEqualComponents)
{
    std::vector<uint8_t> grey;
    for (int i = 0; i < 16 * 8; ++i) {
        // Sixteen columns in steps of 16, from 0 to 240, the same in each row.
        grey.push_back(static_cast<uint8_t>((i % 16) * 16));
    }
    ASSERT_NO_FATAL_FAILURE(put("grey.jpg", iw::jpeg_encode(16, 8, 1, grey)));

    int w = 0;
    int h = 0;
    int bpp = 0;
    ASSERT_EQ(jpeg_read_header("grey", nullptr, &w, &h, &bpp), 0);
    // The file holds one component, but the header already reports the expanded depth, so a buffer
    // sized from it fits: 16 * 8 * 24 / 8 = 384 bytes.
    EXPECT_EQ(bpp, 24);
    std::vector<ubyte> data(static_cast<std::size_t>(w) * h * bpp / 8);
    ASSERT_EQ(jpeg_read_bitmap("grey", data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 0);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        EXPECT_EQ(data[i * 3], data[i * 3 + 1]);
        EXPECT_EQ(data[i * 3], data[i * 3 + 2]);
        EXPECT_NEAR(data[i * 3], grey[i], 4) << i;
    }
}

TEST_F(JpegReader, TruncatedFileDecodesTheRowsItHolds)
{
    const std::vector<uint8_t> rgb = colour_pixels(64, 64);
    const std::string whole = iw::jpeg_encode(64, 64, 3, rgb);
    // Half of the bytes keeps the header and the first rows of the image and cuts off the rest.
    ASSERT_NO_FATAL_FAILURE(put("half.jpg", whole.substr(0, whole.size() / 2)));

    std::vector<ubyte> data(64 * 64 * 3, 0xEE);
    // The decode comes to an end at the end-of-image marker the source supplies.
    EXPECT_EQ(jpeg_read_bitmap("half", data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 0);
    const std::vector<uint8_t> first_row(rgb.begin(), rgb.begin() + 64 * 3);
    // The top row is compared alone, since the lower part of the image is not in the file.
    EXPECT_LE(max_difference(std::vector<ubyte>(data.begin(), data.begin() + 64 * 3), first_row), 6);
}

TEST_F(JpegReader, RefusesEmptyDamagedAndUnsupportedFiles)
{
    const std::string colour = iw::jpeg_encode(8, 8, 3, colour_pixels(8, 8));
    ASSERT_NO_FATAL_FAILURE(put("empty.jpg", ""));
    ASSERT_NO_FATAL_FAILURE(put("garbage.jpg", "this is no jpeg"));
    ASSERT_NO_FATAL_FAILURE(put("cmyk.jpg", iw::jpeg_encode(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100))));
    // The cut falls within the header, so unlike the half file above there is no picture to
    // decode.
    ASSERT_NO_FATAL_FAILURE(put("cut_header.jpg", colour.substr(0, 40)));
    ASSERT_NO_FATAL_FAILURE(put("small_buffer.jpg", colour));

    std::vector<ubyte> data(8 * 8 * 3);
    for (const char* name : {"empty", "garbage", "cmyk", "cut_header"}) {
        SCOPED_TRACE(name);
        int w = 0;
        // Outputs the caller does not need may be null.
        EXPECT_EQ(jpeg_read_header(name, nullptr, &w, nullptr, nullptr), 1);
        EXPECT_EQ(jpeg_read_bitmap(name, data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 1);
    }
    // The file is valid, but 191 bytes cannot hold the 192 of an 8 by 8 image, so the call is
    // refused.
    EXPECT_EQ(jpeg_read_bitmap("small_buffer", data.data(), nullptr, 3, CF_TYPE_ANY, data.size() - 1), 1);
    EXPECT_EQ(jpeg_read_header("absent", nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(jpeg_read_bitmap("absent", data.data(), nullptr, 3, CF_TYPE_ANY, data.size()), 1);
}

TEST_F(JpegReader, LibraryMessagesBecomeWarnings)
{
    ASSERT_NO_FATAL_FAILURE(put("garbage.jpg", "this is no jpeg"));
    // Overrides the fixture's setting so that the warning is raised, and exception mode turns it
    // into something to catch. TearDown restores the flag.
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        jpeg_read_header("garbage", nullptr, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        // rfind with position 0 tests for a prefix, so further text after the message does not
        // matter.
        EXPECT_EQ(std::string(e.what()).rfind("JPEG Error: Not a JPEG file", 0), 0u) << e.what();
    }
}

} // namespace
