/*
 * Reads TGA headers and decodes TGA pixels into a buffer owned by the caller. For a bitmap, the
 * end of the file is examined first to learn how many trailing bytes are not pixels, then the
 * header is checked, and the remaining data is loaded in one piece. Rows are decoded one at a
 * time, either raw or run-length encoded, and both ways end in targa_copy_pixels. Whatever the row
 * order in the file, the output is top row first, because each row's destination is computed from
 * the header's orientation bit.
 */
#include "tgautils/tgautils.h"

#include "bmpman/pixel_format.h"
#include "cfile/cfile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int TGA_HEADER_SIZE = 18;
// Two 4-byte offsets, then the 17 signature characters and their terminator: 4 + 4 + 18 = 26.
constexpr int TGA_FOOTER_SIZE = 26;
constexpr const char* TGA_SIGNATURE = "TRUEVISION-XFILE.";

// Holds the decoded values, not the layout on disk: the compiler may pad between the members, so
// the struct must not be filled by one raw read.
struct tga_header {
    ubyte id_length = 0;
    ubyte color_map_type = 0;
    ubyte image_type = 0;
    short cmap_start = 0;
    short cmap_length = 0;
    ubyte cmap_depth = 0;
    short xoffset = 0;
    short yoffset = 0;
    ushort width = 0;
    ushort height = 0;
    ubyte pixel_depth = 0;
    ubyte image_descriptor = 0;
};

// Reads the 18 header bytes field by field; false when the file is shorter.
bool tga_read_header_fields(cfile_stream* cfp, tga_header& header)
{
    ubyte raw[TGA_HEADER_SIZE];
    if (cfread(raw, 1, TGA_HEADER_SIZE, cfp) != TGA_HEADER_SIZE) {
        return false;
    }
    // Builds the value from single bytes, low byte first, so it does not depend on the host's byte
    // order: 0x80, 0x02 gives 0x0280, or 640.
    const auto le16 = [&raw](int offset) {
        return static_cast<ushort>(raw[offset] | (raw[offset + 1] << 8));
    };
    header.id_length = raw[0];
    header.color_map_type = raw[1];
    header.image_type = raw[2];
    header.cmap_start = static_cast<short>(le16(3));
    header.cmap_length = static_cast<short>(le16(5));
    header.cmap_depth = raw[7];
    header.xoffset = static_cast<short>(le16(8));
    header.yoffset = static_cast<short>(le16(10));
    header.width = le16(12);
    header.height = le16(14);
    header.pixel_depth = raw[16];
    header.image_descriptor = raw[17];
    return true;
}

// Counts four bytes per pixel whatever the file's depth, in 64 bits so the product cannot wrap.
// 8192x8192 comes to exactly 256 MiB and passes; one more column is refused.
bool tga_size_acceptable(int width, int height)
{
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= TGA_MAX_IMAGE_BYTES;
}

// Bytes at the end of the file that belong to a TGA 2.0 extension or
// developer area, not to the pixels.
int tga_footer_exclusion(cfile_stream* cfp, int file_length)
{
    if (file_length < TGA_HEADER_SIZE + TGA_FOOTER_SIZE) {
        return 0;
    }
    // This moves the read position, so the caller has to seek back before reading the header.
    cfile_seek(cfp, -TGA_FOOTER_SIZE, CF_SEEK_END);
    const uint ext_offset = cfile_read_uint(cfp);
    const uint dev_offset = cfile_read_uint(cfp);
    char signature[18] = {};
    cfread(signature, 1, 18, cfp);
    // Forces a terminator, so strcmp stays inside the array whatever the file held.
    signature[17] = '\0';
    if (std::strcmp(signature, TGA_SIGNATURE) != 0 || (ext_offset == 0 && dev_offset == 0)) {
        return 0;
    }
    const uint area_start = dev_offset != 0 ? dev_offset : ext_offset;
    // An offset at or beyond the end of the file is ignored, which also keeps the cast and the
    // subtraction below in range.
    if (area_start >= static_cast<uint>(file_length)) {
        return 0;
    }
    // In a file of 1000 bytes with an area starting at 900, the last 100 bytes are excluded,
    // footer included.
    return file_length - static_cast<int>(area_start);
}

} // namespace

void targa_copy_pixels(ubyte* dst, const ubyte* src, int count, int src_bytes, int dst_bytes)
{
    for (int i = 0; i < count; ++i, src += src_bytes, dst += dst_bytes) {
        if (src_bytes == 2) {
            const ushort pixel = static_cast<ushort>(src[0] | (src[1] << 8));
            // These starting values are the result for the transparency key: full green with zero
            // alpha. The key test masks off the top bit, so 0x83E0 matches as well.
            ubyte r = 0;
            ubyte g = 255;
            ubyte b = 0;
            ubyte a = 0;
            // Pure green is the transparency key.
            if ((pixel & 0x7FFF) != 0x03E0) {
                // Widens five bits to eight by multiplying, so the largest channel value is 31 * 8
                // = 248; 0x7C00 becomes r 248, g 0, b 0.
                r = static_cast<ubyte>(((pixel >> 10) & 0x1F) * 8);
                g = static_cast<ubyte>(((pixel >> 5) & 0x1F) * 8);
                b = static_cast<ubyte>((pixel & 0x1F) * 8);
                a = 1;
            }
            if (dst_bytes == 2) {
                const ushort packed = bm_pack_pixel(r, g, b, a);
                // Copied as bytes because dst need not be aligned for a ushort.
                std::memcpy(dst, &packed, sizeof(packed));
            }
        } else {
            // Bytes the source lacks stay 0xFF, so a 3-byte pixel copied to 4 bytes gets full
            // alpha; going from 4 to 3 drops the last byte.
            ubyte value[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            std::memcpy(value, src, static_cast<std::size_t>(src_bytes < 4 ? src_bytes : 4));
            std::memcpy(dst, value, static_cast<std::size_t>(dst_bytes < 4 ? dst_bytes : 4));
        }
    }
}

int targa_uncompress_scanline(ubyte* dst, const ubyte* src, std::size_t src_size, int width, int src_bytes,
                              int dst_bytes)
{
    std::size_t used = 0;
    int pixels = 0;
    while (pixels < width) {
        if (used >= src_size) {
            return -1;
        }
        const ubyte packet = src[used++];
        // The low seven bits store the count minus one, giving 1 to 128 pixels. 0x82 means one
        // pixel repeated three times, 0x02 means three separate pixels follow.
        const int count = (packet & 0x7F) + 1;
        // Tested before anything is written, so no packet can write past the row.
        if (pixels + count > width) {
            return -1;
        }
        if (packet & 0x80) {
            // used never exceeds src_size here, so the unsigned subtraction cannot wrap.
            if (src_size - used < static_cast<std::size_t>(src_bytes)) {
                return -1;
            }
            for (int i = 0; i < count; ++i) {
                // The source position stays put during the run while the destination advances; the
                // pixel is consumed once, after the loop.
                targa_copy_pixels(dst + static_cast<std::size_t>(pixels + i) * dst_bytes, src + used, 1, src_bytes,
                                  dst_bytes);
            }
            used += static_cast<std::size_t>(src_bytes);
        } else {
            const std::size_t bytes = static_cast<std::size_t>(count) * src_bytes;
            if (src_size - used < bytes) {
                return -1;
            }
            targa_copy_pixels(dst + static_cast<std::size_t>(pixels) * dst_bytes, src + used, count, src_bytes,
                              dst_bytes);
            used += bytes;
        }
        pixels += count;
    }
    return static_cast<int>(used);
}

int targa_read_header(const char* real_filename, cfile_stream* img_cfp, int* w, int* h, int* bpp, ubyte* palette)
{
    cfile_stream* cfp = img_cfp;
    if (cfp == nullptr) {
        if (real_filename == nullptr) {
            return 1;
        }
        char filename[MAX_FILENAME_LEN];
        cfile_replace_extension(filename, sizeof(filename), real_filename, ".tga");
        cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (cfp == nullptr) {
            return 1;
        }
    }

    tga_header header;
    const bool read = tga_read_header_fields(cfp, header);
    // Closes only a stream opened here, and does so before the checks so that the returns below
    // need no cleanup. The caller keeps ownership of img_cfp.
    if (img_cfp == nullptr) {
        cfile_close(cfp);
    }
    if (!read) {
        return 1;
    }
    // Depth and size are all that is checked here; the image type and colour map are checked by
    // targa_read_bitmap.
    if (header.pixel_depth != 16 && header.pixel_depth != 24 && header.pixel_depth != 32) {
        return 1;
    }
    if (!tga_size_acceptable(header.width, header.height)) {
        log_printf("TGA: '%s' has an unsupported size of %dx%d\n", real_filename != nullptr ? real_filename : "",
                   header.width, header.height);
        return 1;
    }
    // Each output is optional and is written only on success.
    if (w != nullptr) {
        *w = header.width;
    }
    if (h != nullptr) {
        *h = header.height;
    }
    if (bpp != nullptr) {
        *bpp = header.pixel_depth;
    }
    return 0;
}

int targa_read_bitmap(const char* real_filename, ubyte* image_data, ubyte* palette, int dest_size, int cf_type,
                      std::size_t data_size)
{
    Assertion(real_filename != nullptr, "real_filename");
    if (real_filename == nullptr || image_data == nullptr) {
        return 1;
    }
    char filename[MAX_FILENAME_LEN];
    cfile_replace_extension(filename, sizeof(filename), real_filename, ".tga");
    cfile_stream* cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, cf_type);
    if (cfp == nullptr) {
        return 1;
    }

    const int file_length = cfilelength(cfp);
    const int excluded = tga_footer_exclusion(cfp, file_length);

    // The footer check left the position near the end, and the header reader starts wherever the
    // stream stands.
    cfile_seek(cfp, 0, CF_SEEK_SET);
    tga_header header;
    if (!tga_read_header_fields(cfp, header)) {
        cfile_close(cfp);
        return 1;
    }
    const int bytes_per_pixel = header.pixel_depth / 8;
    const int width = header.width;
    const int height = header.height;
    const bool types_ok = header.image_type == 1 || header.image_type == 2 || header.image_type == 9 ||
                          header.image_type == 10;
    // The bytes the decoded image will fill, for example 640 * 480 * 3 = 921600. Refusing anything
    // above data_size is what keeps the row writes below inside image_data.
    const uint64_t needed = static_cast<uint64_t>(width) * height * bytes_per_pixel;
    if ((header.pixel_depth != 16 && header.pixel_depth != 24 && header.pixel_depth != 32) || !types_ok ||
        header.color_map_type != 0 || !tga_size_acceptable(width, height) || needed > data_size) {
        log_printf("TGA: '%s' cannot be read (type %d, %d bits, %dx%d)\n", filename, header.image_type,
                   header.pixel_depth, width, height);
        cfile_close(cfp);
        return 1;
    }
    // An identification field of up to 255 bytes may sit between header and pixels and has to be
    // skipped.
    if (header.id_length > 0 && cfile_seek(cfp, header.id_length, CF_SEEK_CUR) != 0) {
        cfile_close(cfp);
        return 1;
    }

    const int position = cftell(cfp);
    // With a length of 1000, a position of 18 and 100 excluded bytes, 882 remain. Zero or less
    // means the excluded area begins at or before the pixels.
    const int pixel_bytes = file_length - position - excluded;
    if (position < 0 || pixel_bytes <= 0) {
        log_printf("TGA: '%s' has no pixel data\n", filename);
        cfile_close(cfp);
        return 1;
    }
    std::vector<ubyte> source(static_cast<std::size_t>(pixel_bytes));
    if (cfread(source.data(), 1, pixel_bytes, cfp) != pixel_bytes) {
        cfile_close(cfp);
        return 1;
    }
    // Everything needed is now in memory, so the error returns in the decoding loop have no file
    // to close.
    cfile_close(cfp);

    const bool rle = header.image_type == 9 || header.image_type == 10;
    const bool top_first = (header.image_descriptor & 0x20) != 0;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * bytes_per_pixel;
    std::size_t used = 0;
    for (int i = 0; i < height; ++i) {
        // Bottom-first files are flipped here: with a height of 4, the first row read goes to row
        // 3.
        ubyte* row = image_data + static_cast<std::size_t>(top_first ? i : height - 1 - i) * row_bytes;
        // Neither branch advances used by more than available, so this never wraps.
        const std::size_t available = source.size() - used;
        if (rle) {
            const int consumed = targa_uncompress_scanline(row, source.data() + used, available, width,
                                                           bytes_per_pixel, bytes_per_pixel);
            if (consumed < 0) {
                log_printf("TGA: run-length data of '%s' is damaged in row %d\n", filename, i);
                // Rows decoded before the damage remain in image_data, so its contents are not
                // usable after a failure.
                return 1;
            }
            used += static_cast<std::size_t>(consumed);
        } else {
            if (available < row_bytes) {
                log_printf("TGA: pixel data of '%s' ends in row %d\n", filename, i);
                return 1;
            }
            targa_copy_pixels(row, source.data() + used, width, bytes_per_pixel, bytes_per_pixel);
            used += row_bytes;
        }
    }
    return 0;
}
