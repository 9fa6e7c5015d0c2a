/*
 * Encodes small images in each format and checks the result. PNG, the default image of an APNG and
 * JPEG go through libpng and libjpeg, so the encoders are tested against independent decoders.
 * APNG chunk order, TGA packets and PCX rows are checked on the encoded bytes themselves.
 */
#include "imagewriters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using namespace imagewriters;

// Decodes a PNG with libpng's simplified reader into RGBA.
std::vector<uint8_t> decode_png_rgba(const std::string& bytes, uint32_t* width, uint32_t* height)
{
    // The simplified reader needs the version set and the other fields zero before the first call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
    // The output format must be chosen before PNG_IMAGE_SIZE, which computes the buffer size from
    // it: four bytes per pixel for RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
    *width = image.width;
    *height = image.height;
    return pixels;
}

TEST(ImageWriters, PngImagesDecodeToTheirSamples)
{
    PngImage rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.samples = {10, 20, 30, 40, 50, 60, 70, 80};
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_EQ(decode_png_rgba(png_encode(rgba), &w, &h), rgba.samples);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);

    PngImage palette;
    palette.width = 3;
    palette.height = 1;
    palette.colour = PNG_PALETTE;
    palette.bit_depth = 4;
    // One palette index per byte, even at bit depth 4. The transparency list is shorter than the
    // palette, so colour 2 is opaque and decodes with alpha 255.
    palette.samples = {0, 1, 2};
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    palette.transparency = {0, 128};
    EXPECT_EQ(decode_png_rgba(png_encode(palette), &w, &h),
              (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}));
}

TEST(ImageWriters, ApngChunksCarryValidCrcsAndSequenceNumbers)
{
    ApngImage anim;
    anim.width = 1;
    anim.height = 1;
    ApngFrame frame;
    frame.width = 1;
    frame.height = 1;
    frame.rgba = {1, 2, 3, 4};
    anim.frames = {frame, frame};
    const std::string bytes = apng_encode(anim);

    // libpng reads the default image and skips the animation chunks, which
    // shows the chunk layout and CRCs are sound.
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_EQ(decode_png_rgba(bytes, &w, &h), frame.rgba);

    std::vector<std::string> types;
    std::vector<uint32_t> sequences;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the step of length + 12.
    for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
        const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        types.emplace_back(bytes.substr(pos + 4, 4));
        // In these two chunk types the data begins with the sequence number, at p[8]. The first
        // frame is stored in IDAT, which has none, so three numbers are expected for two frames.
        if (types.back() == "fcTL" || types.back() == "fdAT") {
            sequences.push_back((uint32_t(p[8]) << 24) | (uint32_t(p[9]) << 16) | (uint32_t(p[10]) << 8) | p[11]);
        }
        pos += length + 12;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    EXPECT_EQ(sequences, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(ImageWriters, JpegDecodesCloseToItsPixels)
{
    std::vector<uint8_t> pixels(8 * 8 * 3);
    // A single flat colour keeps the lossy coding error within the tolerance of 3.
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
    }
    const std::string bytes = jpeg_encode(8, 8, 3, pixels);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // libjpeg reports through this handler, so it must be set before the decompressor is created.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> row(8 * 3);
    JSAMPROW pointer = row.data();
    jpeg_read_scanlines(&cinfo, &pointer, 1);
    EXPECT_NEAR(row[0], 200, 3);
    EXPECT_NEAR(row[1], 100, 3);
    EXPECT_NEAR(row[2], 50, 3);
    // Only one of eight rows was read, and jpeg_finish_decompress() would treat that as an error,
    // so the decode is aborted.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

TEST(ImageWriters, TgaRunLengthRowsUseRunAndRawPackets)
{
    TgaImage image;
    image.width = 5;
    image.height = 1;
    image.bpp = 16;
    image.rle = true;
    image.top_down = true;
    // Two bytes per pixel: 1, 1, 1, 2, 3. The run header is 0x80 + (3 - 1) = 0x82, and the raw
    // header is 2 - 1 = 0x01.
    image.pixels = {1, 0, 1, 0, 1, 0, 2, 0, 3, 0};
    const std::string bytes = tga_encode(image);
    // 18 header bytes, a run packet of three, a raw packet of two.
    EXPECT_EQ(bytes.substr(18), std::string("\x82\x01\x00\x01\x02\x00\x03\x00", 8));
}

TEST(ImageWriters, PcxRowsEscapeHighValues)
{
    // A run is 0xC0 plus its count, then the value, so three 7s give C3 07. The value 200 is above
    // 0xC0 and would read as a count, so even alone it needs C1 in front. The 1 is written as it
    // is.
    EXPECT_EQ(pcx_encode_row({7, 7, 7, 200, 1}), std::string("\xC3\x07\xC1\xC8\x01", 5));
}

} // namespace
