/*
 * Builds DDS files in memory, puts them where the game finds its files and reads them back through
 * dds_read_header and dds_read_bitmap. Accepted files must report the size worked out from their
 * dimensions and hand over exactly the bytes that were written. Refused files must give the same
 * error code from both functions. The last test goes the other way: it saves images with
 * dds_save_image, checks their numbering and feeds one back to the reader. The fixture switches
 * Use_compressed_textures on, because the reader turns down compressed images and cube maps
 * without it.
 */
#include "ddsutils/ddsutils.h"

#include "../imagewriters/reader_fixture.h"
#include "imagewriters.h"
#include "osapi/osregistry.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using image_testing::ImageReaderTest;
namespace iw = imagewriters;

// Use_compressed_textures is a global, so it is raised only after the base fixture is set up and
// lowered again before that is taken down. A test may clear it itself, as the one about missing
// compression support does.
class DdsReader : public ImageReaderTest {
protected:
    void SetUp() override
    {
        ImageReaderTest::SetUp();
        Use_compressed_textures = true;
    }
    void TearDown() override
    {
        Use_compressed_textures = false;
        ImageReaderTest::TearDown();
    }
};

// Collects the out-parameters of dds_read_header. Each field has a starting value, so a refused
// file leaves nothing uninitialised to look at.
struct DdsHeader {
    int result = -1;
    int w = 0;
    int h = 0;
    int bpp = 0;
    int compression = -1;
    int levels = 0;
    int size = 0;
};

DdsHeader read_header(const char* name)
{
    DdsHeader out;
    out.result = dds_read_header(name, nullptr, &out.w, &out.h, &out.bpp, &out.compression, &out.levels, &out.size);
    return out;
}

// With the code DX10 the real format is in dxgi_format, so the same builder makes files to accept
// and to refuse: 98 is read as DDS_BC7, while 71 is unsupported.
iw::DdsImage bc7(uint32_t w, uint32_t h, uint32_t dxgi)
{
    iw::DdsImage image = iw::dds_compressed(w, h, "DX10", 1);
    image.dxgi_format = dxgi;
    return image;
}

// Sizes come from whole 4x4 blocks, with at least one block per level: DXT1 takes 8 bytes a block,
// the other compressed formats here 16. At 256x256 the top level is 64 * 64 * 8 = 32768 bytes, and
// the levels of 4, 2 and 1 pixels still take 8 each. Cube maps multiply the whole chain by six. A
// level count of 0, as in the dxt5 case, is reported as 1.
TEST_F(DdsReader, HeaderGivesSizeFormatAndMipmapsFromTheDimensions)
{
    // 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8.
    constexpr int DXT1_256_CHAIN = 43704;
    iw::DdsImage with_linear_size = iw::dds_compressed(256, 256, "DXT1", 9);
    with_linear_size.flags |= 0x80000;
    with_linear_size.linear_size = 32768; // the top level only: not the data size

    const struct {
        const char* name;
        iw::DdsImage image;
        int size;
        int bpp;
        int compression;
        int levels;
    } cases[] = {
        {"dxt1", iw::dds_compressed(256, 256, "DXT1", 9), DXT1_256_CHAIN, 24, DDS_DXT1, 9},
        {"dxt1_linear", with_linear_size, DXT1_256_CHAIN, 24, DDS_DXT1, 9},
        {"dxt3", iw::dds_compressed(8, 4, "DXT3", 1), 32, 32, DDS_DXT3, 1},
        {"dxt5", iw::dds_compressed(4, 4, "DXT5", 0), 16, 32, DDS_DXT5, 1},
        {"dxt1_cube", iw::dds_compressed(4, 4, "DXT1", 3, true), (8 + 8 + 8) * 6, 24, DDS_CUBEMAP_DXT1, 3},
        {"dxt3_cube", iw::dds_compressed(8, 8, "DXT3", 1, true), 64 * 6, 32, DDS_CUBEMAP_DXT3, 1},
        {"dxt5_cube", iw::dds_compressed(4, 4, "DXT5", 1, true), 16 * 6, 32, DDS_CUBEMAP_DXT5, 1},
        {"bc7", bc7(8, 8, 98), 64, 32, DDS_BC7, 1},
        {"rgba100", iw::dds_uncompressed(100, 100, 32, 1), 40000, 32, DDS_UNCOMPRESSED, 1},
        {"rgb_mips", iw::dds_uncompressed(4, 2, 24, 3), (8 + 2 + 1) * 3, 24, DDS_UNCOMPRESSED, 3},
        {"rgba_cube", iw::dds_uncompressed(2, 2, 32, 2, true), (16 + 4) * 6, 32, DDS_CUBEMAP_UNCOMPRESSED, 2},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".dds",
                                    iw::dds_encode(c.image, iw::dds_payload(static_cast<std::size_t>(c.size)))));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DdsHeader h = read_header(c.name);
        ASSERT_EQ(h.result, DDS_ERROR_NONE) << dds_error_string(h.result);
        EXPECT_EQ(h.w, static_cast<int>(c.image.width));
        EXPECT_EQ(h.h, static_cast<int>(c.image.height));
        EXPECT_EQ(h.size, c.size);
        EXPECT_EQ(h.bpp, c.bpp);
        EXPECT_EQ(h.compression, c.compression);
        EXPECT_EQ(h.levels, c.levels);

        // The data handed on is exactly the file's bytes after the header.
        std::vector<ubyte> data(static_cast<std::size_t>(h.size));
        ubyte bpp = 0;
        ASSERT_EQ(dds_read_bitmap(c.name, data.data(), &bpp, CF_TYPE_ANY, data.size()), DDS_ERROR_NONE);
        EXPECT_EQ(bpp, c.bpp);
        // dds_payload gives the same bytes for the same length, so calling it again yields what
        // was written after the header.
        const std::string payload = iw::dds_payload(data.size());
        EXPECT_EQ(std::string(data.begin(), data.end()), payload);
    }
}

TEST_F(DdsReader, RefusesWhatItCannotUseWithItsCode)
{
    iw::DdsImage five_faces = iw::dds_compressed(8, 8, "DXT3", 1, true);
    // 0xFC00 covers six face bits; taking out 0x8000 leaves five, so the value is 0x7E00 and the
    // cube is incomplete.
    five_faces.caps2 = 0x200 | (0xFC00 & ~0x8000);
    // A side of 3 is refused here although the flat 100x100 image of the test above is accepted:
    // for uncompressed data the power-of-two rule is expected for cube maps only.
    iw::DdsImage odd_rgb_cube = iw::dds_uncompressed(3, 3, 32, 1, true);
    iw::DdsImage no_format = iw::dds_uncompressed(4, 4, 32, 1);
    no_format.pf_flags = 0;
    iw::DdsImage zero_bits = iw::dds_uncompressed(4, 4, 0, 0xFFFFFFFF);

    // Several files miss by the smallest step: 43703 bytes for a chain of 43704, and 39999 for an
    // image of 40000. The huge cases guard the size arithmetic. One face of 2^30 by 2^30 in DXT5
    // is 2^28 * 2^28 blocks of 16 bytes, or 2^60 bytes, and the uncompressed one comes close to
    // 2^66, more than 64 bits hold. A wrapped product could look small enough to pass as complete.
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"dxt5_100", iw::dds_encode(iw::dds_compressed(100, 100, "DXT5", 1), iw::dds_payload(10000)),
         DDS_ERROR_NON_POWER_OF_2},
        {"odd_rgb_cube", iw::dds_encode(odd_rgb_cube, iw::dds_payload(3 * 3 * 4 * 6)), DDS_ERROR_NON_POWER_OF_2},
        {"five_faces", iw::dds_encode(five_faces, iw::dds_payload(64 * 6)), DDS_ERROR_CUBEMAP_FACES},
        {"dxt2", iw::dds_encode(iw::dds_compressed(4, 4, "DXT2", 1), iw::dds_payload(16)), DDS_ERROR_UNSUPPORTED},
        {"dx10_bc1", iw::dds_encode(bc7(4, 4, 71), iw::dds_payload(16)), DDS_ERROR_UNSUPPORTED},
        {"atix", iw::dds_encode(iw::dds_compressed(4, 4, "ATI2", 1), iw::dds_payload(16)), DDS_ERROR_INVALID_FORMAT},
        {"no_format", iw::dds_encode(no_format, iw::dds_payload(64)), DDS_ERROR_INVALID_FORMAT},
        {"zero_bits", iw::dds_encode(zero_bits, iw::dds_payload(64)), DDS_ERROR_INVALID_FORMAT},
        {"magic", "DDX " + iw::dds_encode(iw::dds_compressed(4, 4, "DXT1", 1), iw::dds_payload(8)).substr(4),
         DDS_ERROR_BAD_HEADER},
        {"short_header", iw::dds_encode(iw::dds_compressed(4, 4, "DXT1", 1), "").substr(0, 100), DDS_ERROR_BAD_HEADER},
        // The chain of 9 levels needs 43704 bytes; the linear size claims one
        // level is enough.
        {"short_chain", iw::dds_encode(iw::dds_compressed(256, 256, "DXT1", 9), iw::dds_payload(43703)),
         DDS_ERROR_TRUNCATED},
        {"short_rgb", iw::dds_encode(iw::dds_uncompressed(100, 100, 32, 1), iw::dds_payload(39999)),
         DDS_ERROR_TRUNCATED},
        {"huge", iw::dds_encode(iw::dds_compressed(1u << 30, 1u << 30, "DXT5", 0xFFFFFFFF, true), iw::dds_payload(64)),
         DDS_ERROR_TRUNCATED},
        {"huge_rgb", iw::dds_encode(iw::dds_uncompressed(0xFFFFFFF0, 0xFFFFFFF0, 32, 0xFFFFFFFF), ""),
         DDS_ERROR_TRUNCATED},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".dds", c.bytes));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read_header(c.name).result, c.code);
        // Refused without touching the announced pixels; the bound leaves room
        // for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        std::vector<ubyte> data(64);
        // The buffer has only 64 bytes, yet the code must be the header's own: the refusal has to
        // come before any complaint about the buffer. Passing null for the bit depth is allowed.
        EXPECT_EQ(dds_read_bitmap(c.name, data.data(), nullptr, CF_TYPE_ANY, data.size()), c.code);
    }
    EXPECT_EQ(read_header("missing").result, DDS_ERROR_INVALID_FILENAME);
    EXPECT_STREQ(dds_error_string(DDS_ERROR_TRUNCATED), "DDS file is shorter than the pixel data its header describes");
    // A number that is no known code gets the fallback text.
    EXPECT_STREQ(dds_error_string(42), "Abort, retry, fail?");
}

// The uncompressed cube map is refused as well, so the switch governs cube maps of every kind
// tried here; only the flat uncompressed image still loads.
TEST_F(DdsReader, WithoutCompressionSupportCompressedAndCubeMapsAreRefused)
{
    Use_compressed_textures = false;
    ASSERT_NO_FATAL_FAILURE(put("dxt1.dds", iw::dds_encode(iw::dds_compressed(4, 4, "DXT1", 1), iw::dds_payload(8))));
    ASSERT_NO_FATAL_FAILURE(
        put("cube.dds", iw::dds_encode(iw::dds_uncompressed(2, 2, 32, 1, true), iw::dds_payload(16 * 6))));
    ASSERT_NO_FATAL_FAILURE(put("plain.dds", iw::dds_encode(iw::dds_uncompressed(2, 2, 32, 1), iw::dds_payload(16))));
    EXPECT_EQ(read_header("dxt1").result, DDS_ERROR_NO_COMPRESSION);
    EXPECT_EQ(read_header("cube").result, DDS_ERROR_NO_COMPRESSION);
    EXPECT_EQ(read_header("plain").result, DDS_ERROR_NONE);
}

// 4 * 4 pixels of 4 bytes make 64 bytes, one more than the buffer holds. Only success is ruled
// out, not a particular code. A missing file still gives its own code.
TEST_F(DdsReader, BitmapReaderRefusesDataLargerThanTheBuffer)
{
    ASSERT_NO_FATAL_FAILURE(put("grown.dds", iw::dds_encode(iw::dds_uncompressed(4, 4, 32, 1), iw::dds_payload(64))));
    std::vector<ubyte> data(63);
    EXPECT_NE(dds_read_bitmap("grown", data.data(), nullptr, CF_TYPE_ANY, data.size()), DDS_ERROR_NONE);
    EXPECT_EQ(dds_read_bitmap("absent", data.data(), nullptr, CF_TYPE_ANY, data.size()), DDS_ERROR_INVALID_FILENAME);
}

TEST_F(DdsReader, SavedImagesAreNumberedAndReadBack)
{
    // The export counter lives in the settings file.
    ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
    os_reset_config_decision_for_tests();
    config_profile_load();
    ASSERT_NE(Config_profile, nullptr);
    ASSERT_NO_FATAL_FAILURE(start());
    config_write_uint(nullptr, "ImageExportNum", 999);

    // Six faces of two levels, 4x2 and 2x1 at 32 bits, all bytes distinct.
    std::vector<ubyte> pixels(static_cast<std::size_t>((8 + 2) * 4 * 6));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<ubyte>(i);
    }
    dds_save_image(4, 2, 32, 2, pixels.data(), true);
    dds_save_image(4, 2, 24, 1, pixels.data(), false);
    // Cube maps and flat images share one counter. The first save uses 999, after which it wraps
    // to 0; the second uses 000 and leaves 1.
    EXPECT_EQ(config_read_uint(nullptr, "ImageExportNum", 0), 1u);

    const auto saved = [](const char* name) {
        char path[MAX_PATH_LEN];
        cfile_default_path(path, sizeof(path), CF_TYPE_CACHE, name);
        return kest::testing::read_file(os_native_path(path));
    };
    const std::string cube = saved("cubemap999.dds");
    const std::string image = saved("image000.dds");
    // Released before the assertions below, since a failing ASSERT would return and skip it.
    config_profile_free();
    // 128 bytes are the 4-byte magic plus the 124-byte DDS header.
    ASSERT_EQ(cube.size(), 128u + pixels.size());
    EXPECT_EQ(cube.substr(128), std::string(pixels.begin(), pixels.end()));
    ASSERT_EQ(image.size(), 128u + 4 * 2 * 3);

    ASSERT_NO_FATAL_FAILURE(put("saved_cube.dds", cube));
    const DdsHeader h = read_header("saved_cube");
    EXPECT_EQ(h.result, DDS_ERROR_NONE);
    EXPECT_EQ(h.w, 4);
    EXPECT_EQ(h.h, 2);
    EXPECT_EQ(h.bpp, 32);
    EXPECT_EQ(h.compression, DDS_CUBEMAP_UNCOMPRESSED);
    EXPECT_EQ(h.levels, 2);
    EXPECT_EQ(h.size, static_cast<int>(pixels.size()));
}

} // namespace
