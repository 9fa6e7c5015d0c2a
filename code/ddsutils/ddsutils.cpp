/*
 * Reads and writes DDS images. Both readers go through dds_parse_header, which takes the stream
 * from its first byte, works out how many bytes of pixel data the header describes and refuses the
 * file if it holds fewer. A caller first asks dds_read_header for the size, allocates a buffer,
 * and then has dds_read_bitmap fill it; the second call parses the header again, so the size is
 * checked against the file as it is then. The writer builds its 128-byte header by hand with the
 * same little-endian layout the reader expects. Compressed files are refused while
 * Use_compressed_textures is false.
 */
#include "ddsutils/ddsutils.h"

#include "cfile/cfile.h"
#include "osapi/osregistry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

bool Use_compressed_textures = false;

namespace {

constexpr uint32_t DDS_MAGIC = 0x20534444; // "DDS "

constexpr uint32_t DDPF_FOURCC = 0x4;
// Tested with &, so either of the two bits is enough.
constexpr uint32_t DDPF_ALPHAPIXELS_OR_RGB = 0x20 | 0x40;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
// Six face bits, 0x400 to 0x8000; a cube map must have them all set.
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;

// Packs four characters with the first in the lowest byte, the order in which dds_read_u32
// assembles them from the file: "DXT1" gives 0x31545844. The cast to ubyte keeps a negative char
// from spreading its sign into the upper bytes.
constexpr uint32_t dds_fourcc(const char* code)
{
    return static_cast<uint32_t>(static_cast<ubyte>(code[0])) |
           (static_cast<uint32_t>(static_cast<ubyte>(code[1])) << 8) |
           (static_cast<uint32_t>(static_cast<ubyte>(code[2])) << 16) |
           (static_cast<uint32_t>(static_cast<ubyte>(code[3])) << 24);
}

// Sizes are computed in 64 bits and stop growing past this: any larger value
// is more than a file can hold (file lengths are ints).
constexpr uint64_t DDS_SIZE_CAP = uint64_t(1) << 40;

// Multiplies without overflow: a product past the cap becomes the cap, and stays there when
// multiplied further by a non-zero value. Ruling out zero first also keeps the division below
// valid.
uint64_t dds_mul(uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0) {
        return 0;
    }
    if (a > DDS_SIZE_CAP / b) {
        return DDS_SIZE_CAP;
    }
    return a * b;
}

// Number of 4-pixel blocks that cover a side, rounded up: 4 pixels need 1 block, 5 need 2, and a
// 1-pixel mipmap still takes a whole block.
uint64_t dds_blocks(uint64_t pixels)
{
    return (pixels + 3) / 4;
}

// Side of the next mipmap level, rounded down but not below 1, so a 5-pixel side goes 5, 2, 1, 1.
uint64_t dds_half(uint64_t value)
{
    return value > 1 ? value / 2 : 1;
}

// The header fields in file order (all 32-bit little-endian).
struct dds_header_fields {
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linear_size = 0;
    uint32_t depth = 0;
    uint32_t mipmap_count = 0;
    uint32_t pf_flags = 0;
    uint32_t fourcc = 0;
    uint32_t rgb_bit_count = 0;
    uint32_t caps2 = 0;
};

// Builds the value byte by byte, so the result does not depend on the machine's byte order. On a
// short read the target keeps its old value.
bool dds_read_u32(cfile_stream* cfp, uint32_t* value)
{
    ubyte bytes[4];
    if (cfread(bytes, 1, 4, cfp) != 4) {
        return false;
    }
    *value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Reads the 124 bytes after the magic; false when the file ends first.
bool dds_read_fields(cfile_stream* cfp, dds_header_fields& h)
{
    // Each read depends on ok, so after the first failure nothing more is read. The order of these
    // lines is the file layout: skipped fields have to be read too, or everything after them
    // shifts.
    uint32_t ignored = 0;
    bool ok = dds_read_u32(cfp, &ignored); // header size
    ok = ok && dds_read_u32(cfp, &h.flags);
    ok = ok && dds_read_u32(cfp, &h.height);
    ok = ok && dds_read_u32(cfp, &h.width);
    ok = ok && dds_read_u32(cfp, &h.linear_size);
    ok = ok && dds_read_u32(cfp, &h.depth);
    ok = ok && dds_read_u32(cfp, &h.mipmap_count);
    for (int i = 0; ok && i < 11; ++i) {
        ok = dds_read_u32(cfp, &ignored);
    }
    ok = ok && dds_read_u32(cfp, &ignored); // pixel-format size
    ok = ok && dds_read_u32(cfp, &h.pf_flags);
    ok = ok && dds_read_u32(cfp, &h.fourcc);
    ok = ok && dds_read_u32(cfp, &h.rgb_bit_count);
    for (int i = 0; ok && i < 4; ++i) {
        ok = dds_read_u32(cfp, &ignored); // channel masks
    }
    ok = ok && dds_read_u32(cfp, &ignored); // caps
    ok = ok && dds_read_u32(cfp, &h.caps2);
    for (int i = 0; ok && i < 3; ++i) {
        ok = dds_read_u32(cfp, &ignored);
    }
    return ok;
}

// The extended header's DXGI format names one of the BC7 formats.
bool dds_read_dx10_header(cfile_stream* cfp)
{
    // These five values are the 20 bytes between DDS_DATA_OFFSET and DDS_DX10_DATA_OFFSET.
    uint32_t dxgi_format = 0;
    uint32_t ignored = 0;
    bool ok = dds_read_u32(cfp, &dxgi_format);
    for (int i = 0; ok && i < 4; ++i) {
        ok = dds_read_u32(cfp, &ignored);
    }
    return ok && (dxgi_format == 97 || dxgi_format == 98 || dxgi_format == 99);
}

// The header checks. data_size receives the byte count of the pixel data,
// computed from the dimensions, format and mipmap count (never from the
// header's linear size, which the upload does not use).
int dds_parse_header(cfile_stream* ddsfile, int* width, int* height, int* bpp, int* compression_type, int* levels,
                     int* data_size)
{
    // The stream must stand at its first byte. The outputs are written at the very end, so on an
    // error the caller's variables stay untouched; a null output pointer means the caller does not
    // need that value.
    uint32_t magic = 0;
    if (!dds_read_u32(ddsfile, &magic) || magic != DDS_MAGIC) {
        return DDS_ERROR_BAD_HEADER;
    }
    dds_header_fields h;
    if (!dds_read_fields(ddsfile, h)) {
        return DDS_ERROR_BAD_HEADER;
    }
    // A depth or mipmap count of 0 in the header means one slice or one level.
    const uint64_t depth = h.depth == 0 ? 1 : h.depth;
    const uint64_t mipmaps = h.mipmap_count < 1 ? 1 : h.mipmap_count;
    const bool cubemap = (h.caps2 & DDSCAPS2_CUBEMAP) != 0;
    const int file_length = cfilelength(ddsfile);

    int d_bpp = 0;
    int d_compression = DDS_UNCOMPRESSED;
    int data_offset = DDS_DATA_OFFSET;
    uint64_t size = 0;
    // Anything past the file's length is refused below; stop adding there so
    // that a huge mipmap count cannot keep the loop busy.
    const uint64_t size_stop = file_length > 0 ? static_cast<uint64_t>(file_length) + 1 : 1;

    if ((h.pf_flags & DDPF_FOURCC) && h.fourcc != 0) {
        // A compressed 4 x 4 block takes 8 bytes in DXT1 and 16 in the other accepted formats.
        // Unknown codes are counted as 16 too, and refused further down.
        const uint64_t block_bytes = h.fourcc == dds_fourcc("DXT1") ? 8 : 16;
        // The largest level alone: a 256 x 256 DXT1 image has 64 x 64 blocks of 8 bytes, 32768
        // bytes.
        size = dds_mul(dds_mul(dds_mul(block_bytes, dds_blocks(h.height)), dds_blocks(h.width)), dds_blocks(depth));
        uint64_t w = h.width;
        uint64_t ht = h.height;
        // Adds the smaller levels. With 9 levels the 256 x 256 DXT1 image comes to 43704 bytes;
        // its last three levels (4, 2 and 1 pixels wide) take one 8-byte block each.
        for (uint64_t level = 1; level < mipmaps && size < size_stop; ++level) {
            w = dds_half(w);
            ht = dds_half(ht);
            size += dds_mul(dds_mul(block_bytes, dds_blocks(w)), dds_blocks(ht));
        }
        if (cubemap) {
            if ((h.caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) {
                return DDS_ERROR_CUBEMAP_FACES;
            }
            // The sum so far covers one face with its mipmaps.
            size = dds_mul(size, 6);
        }
        if (size == 0) {
            return DDS_ERROR_INVALID_FORMAT;
        }

        if (h.fourcc == dds_fourcc("DXT1")) {
            d_bpp = 24;
            d_compression = cubemap ? DDS_CUBEMAP_DXT1 : DDS_DXT1;
        } else if (h.fourcc == dds_fourcc("DXT3")) {
            d_bpp = 32;
            d_compression = cubemap ? DDS_CUBEMAP_DXT3 : DDS_DXT3;
        } else if (h.fourcc == dds_fourcc("DXT5")) {
            d_bpp = 32;
            d_compression = cubemap ? DDS_CUBEMAP_DXT5 : DDS_DXT5;
        } else if (h.fourcc == dds_fourcc("DX10")) {
            // The stream stands right behind the basic header here, which is where the extended
            // one begins.
            if (!dds_read_dx10_header(ddsfile)) {
                return DDS_ERROR_UNSUPPORTED;
            }
            d_bpp = 32;
            d_compression = DDS_BC7;
            data_offset = DDS_DX10_DATA_OFFSET;
        } else if (h.fourcc == dds_fourcc("DXT2") || h.fourcc == dds_fourcc("DXT4")) {
            return DDS_ERROR_UNSUPPORTED;
        } else {
            return DDS_ERROR_INVALID_FORMAT;
        }
    } else if (h.pf_flags & DDPF_ALPHAPIXELS_OR_RGB) {
        // Whole bytes per pixel: 16 bits give 2, 24 give 3, and fewer than 8 bits give 0 and are
        // refused.
        const uint64_t bytes_per_pixel = h.rgb_bit_count / 8;
        if (bytes_per_pixel == 0) {
            return DDS_ERROR_INVALID_FORMAT;
        }
        size = dds_mul(dds_mul(dds_mul(bytes_per_pixel, h.height), h.width), depth);
        uint64_t w = h.width;
        uint64_t ht = h.height;
        uint64_t d = depth;
        // Slices halve along with the sides: a 16 x 16 x 4 volume at 32 bits takes 4096 bytes, its
        // next level of 8 x 8 x 2 takes 512.
        for (uint64_t level = 1; level < mipmaps && size < size_stop; ++level) {
            w = dds_half(w);
            ht = dds_half(ht);
            d = dds_half(d);
            size += dds_mul(dds_mul(dds_mul(bytes_per_pixel, d), w), ht);
        }
        if (size == 0) {
            return DDS_ERROR_INVALID_FORMAT;
        }
        if (cubemap) {
            if ((h.caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) {
                return DDS_ERROR_CUBEMAP_FACES;
            }
            size = dds_mul(size, 6);
            d_compression = DDS_CUBEMAP_UNCOMPRESSED;
        }
        d_bpp = static_cast<int>(h.rgb_bit_count);
    } else {
        return DDS_ERROR_INVALID_FORMAT;
    }

    // The range tests come before the casts to int, because a larger value would not survive them.
    if ((d_compression != DDS_UNCOMPRESSED) &&
        (h.width > INT32_MAX || h.height > INT32_MAX ||
         !dds_is_power_of_two(static_cast<int>(h.width), static_cast<int>(h.height)))) {
        return DDS_ERROR_NON_POWER_OF_2;
    }
    if (d_compression != DDS_UNCOMPRESSED && !Use_compressed_textures) {
        return DDS_ERROR_NO_COMPRESSION;
    }
    // The whole chain must be in the file: the back end uploads every level.
    if (file_length < data_offset || size > static_cast<uint64_t>(file_length - data_offset) ||
        h.width > INT32_MAX || h.height > INT32_MAX) {
        // The length is compared with the offset first, since a negative difference cast to
        // unsigned would look like a huge amount of available data.
        return DDS_ERROR_TRUNCATED;
    }

    if (width != nullptr) {
        *width = static_cast<int>(h.width);
    }
    if (height != nullptr) {
        *height = static_cast<int>(h.height);
    }
    if (bpp != nullptr) {
        *bpp = d_bpp;
    }
    if (compression_type != nullptr) {
        *compression_type = d_compression;
    }
    if (levels != nullptr) {
        *levels = mipmaps > INT32_MAX ? INT32_MAX : static_cast<int>(mipmaps);
    }
    // The size was found to fit into the file, whose length is an int, so this cast loses nothing.
    if (data_size != nullptr) {
        *data_size = static_cast<int>(size);
    }
    return DDS_ERROR_NONE;
}

} // namespace

bool dds_is_power_of_two(int width, int height)
{
    // A power of two has a single bit set, which v - 1 clears: 64 & 63 is 0, while 96 & 95 leaves
    // 64. Zero and negative values are ruled out first.
    const auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    return pow2(width) && pow2(height);
}

// Ownership follows the argument: a stream passed in is rewound, read and left open for the
// caller, while one opened here is closed again on success and on error.
int dds_read_header(const char* filename, cfile_stream* img_cfp, int* width, int* height, int* bpp,
                    int* compression_type, int* levels, int* size)
{
    cfile_stream* ddsfile = img_cfp;
    if (ddsfile == nullptr) {
        Assertion(filename != nullptr, "filename != NULL");
        if (filename == nullptr) {
            return DDS_ERROR_INVALID_FILENAME;
        }
        char real_name[MAX_FILENAME_LEN];
        cfile_replace_extension(real_name, sizeof(real_name), filename, ".dds");
        ddsfile = cfile_open(LOCATION, real_name, "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (ddsfile == nullptr) {
            return DDS_ERROR_INVALID_FILENAME;
        }
    } else {
        // The parser reads from the current position, so a stream that was already used has to go
        // back to the start.
        cfile_seek(ddsfile, 0, CF_SEEK_SET);
    }

    const int result = dds_parse_header(ddsfile, width, height, bpp, compression_type, levels, size);

    if (img_cfp == nullptr) {
        cfile_close(ddsfile);
    }
    return result;
}

// The caller's bpp is set after a complete read and left alone on any error. A short read may
// already have put some bytes into data.
int dds_read_bitmap(const char* filename, ubyte* data, ubyte* bpp, int dir_type, std::size_t data_size)
{
    if (filename == nullptr || data == nullptr) {
        return DDS_ERROR_INVALID_FILENAME;
    }
    char real_name[MAX_FILENAME_LEN];
    cfile_replace_extension(real_name, sizeof(real_name), filename, ".dds");
    cfile_stream* cfp = cfile_open(LOCATION, real_name, "rb", CFILE_NORMAL, dir_type);
    if (cfp == nullptr) {
        return DDS_ERROR_INVALID_FILENAME;
    }

    int d_bpp = 0;
    int compression = 0;
    int size = 0;
    int result = dds_parse_header(cfp, nullptr, nullptr, &d_bpp, &compression, nullptr, &size);
    if (result != DDS_ERROR_NONE) {
        log_printf("DDS: '%s' cannot be read: %s\n", real_name, dds_error_string(result));
    } else if (static_cast<std::size_t>(size) > data_size) {
        // The file changed since the bitmap manager sized the buffer.
        log_printf("DDS: the pixel data of '%s' (%d bytes) does not fit the %zu bytes expected\n", real_name, size,
                   data_size);
        result = DDS_ERROR_INVALID_FORMAT;
    } else {
        // BC7 data starts 20 bytes later than the others, behind the extended header.
        cfile_seek(cfp, compression == DDS_BC7 ? DDS_DX10_DATA_OFFSET : DDS_DATA_OFFSET, CF_SEEK_SET);
        if (cfread(data, 1, size, cfp) != size) {
            result = DDS_ERROR_TRUNCATED;
        } else if (bpp != nullptr) {
            *bpp = static_cast<ubyte>(d_bpp);
        }
    }

    cfile_close(cfp);
    return result;
}

// Returns string literals, so the caller must not free them. A code without a case of its own gets
// the default text.
const char* dds_error_string(int code)
{
    switch (code) {
    case DDS_ERROR_NONE:
        return "No error";
    case DDS_ERROR_INVALID_FILENAME:
        return "File not found";
    case DDS_ERROR_UNSUPPORTED:
        return "DDS format was known but is not supported (ie. DXT2/DXT4)";
    case DDS_ERROR_INVALID_FORMAT:
        return "DDS was in an unsupported/unknown format";
    case DDS_ERROR_BAD_HEADER:
        return "Filecode did not equal \"DDS \"";
    case DDS_ERROR_NO_COMPRESSION:
        return "DDS is compressed but compression support is not enabled";
    case DDS_ERROR_NON_POWER_OF_2:
        return "Cannot load DDS if not power-of-2";
    case DDS_ERROR_CUBEMAP_FACES:
        return "Cubemaps must have all 6 faces";
    case DDS_ERROR_TRUNCATED:
        return "DDS file is shorter than the pixel data its header describes";
    default:
        return "Abort, retry, fail?";
    }
}

namespace {

// Counterpart of dds_read_u32, lowest byte first: 124 is stored as 7C 00 00 00. All four bytes
// from offset on must lie inside the header.
void dds_put_u32(ubyte* header, int offset, uint32_t value)
{
    header[offset] = static_cast<ubyte>(value & 0xFF);
    header[offset + 1] = static_cast<ubyte>((value >> 8) & 0xFF);
    header[offset + 2] = static_cast<ubyte>((value >> 16) & 0xFF);
    header[offset + 3] = static_cast<ubyte>((value >> 24) & 0xFF);
}

} // namespace

// The pixel data is read straight through from data, so the caller must supply all faces and
// levels back to back, each face with its levels from largest to smallest. Nothing is returned;
// failures are reported or logged.
void dds_save_image(int width, int height, int bpp, int num_mipmaps, ubyte* data, bool cubemap)
{
    if (data == nullptr) {
        report_error(LOCATION, "dds_save_image: no image data to save");
        return;
    }

    uint image_num = config_read_uint(nullptr, "ImageExportNum", 0);
    // Keeps the number at three digits. After 999 it starts again at 0, and files with the same
    // name are opened for writing again.
    if (image_num >= 1000) {
        image_num = 0;
    }
    char filename[MAX_FILENAME_LEN];
    std::snprintf(filename, sizeof(filename), cubemap ? "cubemap%.3u.dds" : "image%.3u.dds", image_num);
    // Stored before the file is opened, so a failed open uses up its number as well.
    config_write_uint(nullptr, "ImageExportNum", image_num + 1);

    cfile_stream* cfp = cfile_open(LOCATION, filename, "wb", CFILE_NORMAL, CF_TYPE_CACHE);
    if (cfp == nullptr) {
        log_printf("Unable to open DDS image for saving!!\n");
        return;
    }

    const int levels = num_mipmaps < 1 ? 1 : num_mipmaps;
    // Starts zeroed, so fields not set below are 0. Offsets count from the magic, which puts
    // height at 12 and width at 16, the positions where dds_read_fields finds them.
    ubyte header[128] = {};
    dds_put_u32(header, 0, DDS_MAGIC);
    dds_put_u32(header, 4, 124);
    // The larger value adds the bit that declares the mipmap count valid.
    dds_put_u32(header, 8, levels > 1 ? 0x2100F : 0x100F);
    dds_put_u32(header, 12, static_cast<uint32_t>(height));
    dds_put_u32(header, 16, static_cast<uint32_t>(width));
    // Bytes per line of the largest level: 1024 pixels at 32 bits give 4096.
    dds_put_u32(header, 20, static_cast<uint32_t>(bpp / 8 * width));
    dds_put_u32(header, 28, static_cast<uint32_t>(levels));
    dds_put_u32(header, 76, 32);
    dds_put_u32(header, 80, bpp == 32 ? 0x41 : 0x40);
    dds_put_u32(header, 88, static_cast<uint32_t>(bpp));
    // Channel masks for values stored lowest byte first, so the bytes of a pixel lie in the order
    // blue, green, red and, at 32 bits, alpha.
    dds_put_u32(header, 92, 0x00FF0000);
    dds_put_u32(header, 96, 0x0000FF00);
    dds_put_u32(header, 100, 0x000000FF);
    dds_put_u32(header, 104, bpp == 32 ? 0xFF000000 : 0);
    dds_put_u32(header, 108, (levels > 1 ? 0x401008 : 0x1000) | (cubemap ? 0x8 : 0));
    // The cube map bit together with all six face bits, which is what dds_parse_header demands
    // when the image is read back.
    dds_put_u32(header, 112, cubemap ? 0xFE00 : 0);
    cfile_write(header, 1, sizeof(header), cfp);

    const ubyte* source = data;
    const int faces = cubemap ? 6 : 1;
    for (int face = 0; face < faces; ++face) {
        int w = width;
        int h = height;
        for (int level = 0; level < levels; ++level) {
            // Converting w first makes the whole product size_t arithmetic instead of int.
            const std::size_t bytes = static_cast<std::size_t>(w) * h * (bpp / 8);
            cfile_write(source, 1, static_cast<int>(bytes), cfp);
            source += bytes;
            // The same halving as dds_half, so the written levels add up to the size the reader
            // computes.
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }

    cfile_close(cfp);
}
