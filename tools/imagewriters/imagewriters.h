// Writes small image files for test fixtures and fuzz seeds: PNG (through
// libpng) and animated PNG (chunks written here over zlib), TGA, PCX, JPEG
// (through libjpeg) and DDS headers with any payload. Every writer returns
// the file's bytes; nothing here checks that the result is a sensible image,
// so tests can also build damaged files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imagewriters {

// ---- Byte helpers ----

void put_le16(std::string& out, uint32_t value);
void put_le32(std::string& out, uint32_t value);
void put_be16(std::string& out, uint32_t value);
void put_be32(std::string& out, uint32_t value);

// ---- PNG ----

// libpng colour types.
enum PngColour : int {
    PNG_GREY = 0,
    PNG_RGB = 2,
    PNG_PALETTE = 3,
    PNG_GREY_ALPHA = 4,
    PNG_RGBA = 6,
};

// A still PNG. samples holds height rows of width pixels, top row first, as
// the file stores them: channels per colour type, 16-bit samples as two
// bytes (most significant first), bit depths below 8 as one byte per pixel
// (packed here).
struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int colour = PNG_RGBA;
    int bit_depth = 8;
    std::vector<uint8_t> samples;
    std::vector<std::array<uint8_t, 3>> palette; // PNG_PALETTE
    std::vector<uint8_t> transparency;          // tRNS of a palette image: alpha per entry
    bool interlaced = false;
};

std::string png_encode(const PngImage& image);

// The 8-byte PNG signature.
std::string png_signature();
// One chunk: length, type, data and CRC.
std::string png_chunk(const char* type, const std::string& data);
// IHDR data (13 bytes).
std::string png_ihdr_data(uint32_t width, uint32_t height, int bit_depth, int colour, bool interlaced = false);
// Filters (type 0) and compresses rows of width pixels of bytes_per_pixel
// each into IDAT data.
std::string png_compress_pixels(uint32_t width, uint32_t height, int bytes_per_pixel,
                                const std::vector<uint8_t>& pixels);
std::string png_compress_rgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// ---- Animated PNG ----

enum ApngDispose : uint8_t { APNG_DISPOSE_NONE = 0, APNG_DISPOSE_BACKGROUND = 1, APNG_DISPOSE_PREVIOUS = 2 };
enum ApngBlend : uint8_t { APNG_BLEND_SOURCE = 0, APNG_BLEND_OVER = 1 };

// One frame: a region (width × height pixels, top row first: RGBA, or palette
// indices in a palette animation) placed at x, y on the canvas.
struct ApngFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delay_num = 1;
    uint16_t delay_den = 10;
    uint8_t dispose = APNG_DISPOSE_NONE;
    uint8_t blend = APNG_BLEND_SOURCE;
    std::vector<uint8_t> rgba;
};

struct ApngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t num_plays = 0;
    std::vector<ApngFrame> frames;
    // The IDAT image is not part of the animation: it holds this (width ×
    // height RGBA) and every frame goes to fdAT chunks.
    bool hidden_default_image = false;
    std::vector<uint8_t> default_image;
    // Overrides of acTL's frame count (-1: the number of frames).
    int64_t announced_frames = -1;
    // A palette animation (8-bit indices) with PLTE and tRNS before the frames.
    bool paletted = false;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> transparency;
};

// Chunks IHDR, acTL, then per frame fcTL and IDAT or fdAT, IEND. Sequence
// numbers count fcTL and fdAT chunks from 0.
std::string apng_encode(const ApngImage& image);
// The 26 bytes of an fcTL chunk's data.
std::string apng_fctl_data(uint32_t sequence, const ApngFrame& frame);

// ---- TGA ----

// pixels holds height rows of width pixels, top row first, each in the
// file's byte order (blue, green, red[, alpha]; 16-bit pixels little-endian);
// when empty only the header (and ID) is written.
struct TgaImage {
    int width = 0;
    int height = 0;
    int bpp = 24; // 16, 24 or 32
    bool top_down = false;
    bool rle = false;
    std::string id;
    std::vector<uint8_t> pixels;
    // TGA 2.0: an extension area after the pixels and the 26-byte footer.
    bool footer = false;
    int image_type = -1;    // overrides the type chosen from rle (2 or 10)
    int colour_map_type = 0;
};

std::string tga_encode(const TgaImage& image);

// ---- PCX ----

struct PcxImage {
    int width = 0;
    int height = 0;
    int bytes_per_line = 0; // 0: width, rounded up to even
    std::vector<uint8_t> indices; // height rows of width palette indices
    std::array<uint8_t, 768> palette{};
    int manufacturer = 10;
    int version = 5;
    int encoding = 1;
    int bits_per_pixel = 8;
    int planes = 1;
};

std::string pcx_encode(const PcxImage& image);
// Run-length codes one row of values (already padded to bytes per line).
std::string pcx_encode_row(const std::vector<uint8_t>& row);

// ---- JPEG ----

// pixels: height rows of width × components bytes (1 grey, 3 RGB, 4 CMYK).
std::string jpeg_encode(int width, int height, int components, const std::vector<uint8_t>& pixels,
                        int quality = 95);

// ---- DDS ----

struct DdsImage {
    uint32_t flags = 0x1007;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linear_size = 0;
    uint32_t depth = 0;
    uint32_t mip_count = 0;
    uint32_t pf_flags = 0;
    std::string fourcc; // four characters, or empty
    uint32_t rgb_bits = 0;
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha
    uint32_t caps = 0x1000;
    uint32_t caps2 = 0;
    // Extended header, written when fourcc is "DX10".
    uint32_t dxgi_format = 0;
    uint32_t resource_dimension = 3;
    uint32_t array_size = 1;
};

// A compressed image ("DXT1", "DXT3", "DXT5"), with mip count and, when
// cubemap is set, all six faces.
DdsImage dds_compressed(uint32_t width, uint32_t height, const char* fourcc, uint32_t mips, bool cubemap = false);
// An uncompressed RGB(A) image of 24 or 32 bits.
DdsImage dds_uncompressed(uint32_t width, uint32_t height, uint32_t bits, uint32_t mips, bool cubemap = false);

// "DDS ", the 124-byte header, the extended header for "DX10", then payload.
std::string dds_encode(const DdsImage& image, const std::string& payload);
// payload bytes 0, 1, 2, ... (mod 251) of the given size: easy to check.
std::string dds_payload(std::size_t size);

} // namespace imagewriters
