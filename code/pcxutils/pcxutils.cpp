/*
 * Reads 8-bit, single-plane, run-length coded PCX images, either just their size and palette or
 * the pixels converted to a caller's format. Both entry points first pass the header check, which
 * sets the size on success only. The palette is then fetched from the end of the file, which moves
 * the stream, so the pixel reader has to seek back to the end of the header. From there bytes come
 * through a small buffer, runs are expanded, and each pixel inside the width is converted on its
 * own.
 */
#include "pcxutils/pcxutils.h"

#include "bmpman/pixel_format.h"
#include "cfile/cfile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int PCX_HEADER_SIZE = 128;
// 256 colours of 3 bytes each, in the order red, green, blue.
constexpr int PCX_PALETTE_SIZE = 768;
constexpr int PCX_BUFFER_SIZE = 1024;

// Filled field by field from the raw bytes and never read as a block, so its padding does not have
// to match the file.
struct pcx_header {
    ubyte manufacturer = 0;
    ubyte version = 0;
    ubyte encoding = 0;
    ubyte bits_per_pixel = 0;
    ushort xmin = 0;
    ushort ymin = 0;
    ushort xmax = 0;
    ushort ymax = 0;
    ubyte nplanes = 0;
    ushort bytes_per_line = 0;
};

// Reads and checks the 128-byte header: PCX_ERROR_NO_HEADER when the file is
// too short, PCX_ERROR_WRONG_VERSION for values this reader does not handle.
int pcx_read_checked_header(cfile_stream* cfp, pcx_header& header, int* width, int* height)
{
    ubyte raw[PCX_HEADER_SIZE];
    if (cfread(raw, 1, PCX_HEADER_SIZE, cfp) != PCX_HEADER_SIZE) {
        return PCX_ERROR_NO_HEADER;
    }
    // Builds the value from low byte and high byte, whatever the byte order of the machine: 0x7F,
    // 0x02 gives 639.
    const auto le16 = [&raw](int offset) {
        return static_cast<ushort>(raw[offset] | (raw[offset + 1] << 8));
    };
    header.manufacturer = raw[0];
    header.version = raw[1];
    header.encoding = raw[2];
    header.bits_per_pixel = raw[3];
    header.xmin = le16(4);
    header.ymin = le16(6);
    header.xmax = le16(8);
    header.ymax = le16(10);
    header.nplanes = raw[65];
    header.bytes_per_line = le16(66);

    if (header.manufacturer != 10 || header.version != 5 || header.encoding != 1 || header.bits_per_pixel != 8 ||
        header.nplanes != 1) {
        return PCX_ERROR_WRONG_VERSION;
    }
    // The bounds are inclusive, so 0 to 639 is 640 wide. The sum is done in int, so a maximum
    // below the minimum gives zero or less and is refused. The size limit counts 4 bytes per
    // pixel, the largest output format.
    const int w = header.xmax - header.xmin + 1;
    const int h = header.ymax - header.ymin + 1;
    // A row shorter than the width, or a size beyond the limit, cannot be
    // a real image.
    if (w <= 0 || h <= 0 || header.bytes_per_line < w ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 > PCX_MAX_IMAGE_BYTES) {
        return PCX_ERROR_WRONG_VERSION;
    }
    *width = w;
    *height = h;
    return PCX_ERROR_NONE;
}

// The palette from the file's last 768 bytes; false when the file cannot
// hold a header and a palette.
bool pcx_read_palette(cfile_stream* cfp, ubyte* palette)
{
    // Without this check the seek from the end could land inside the header of a short file. The
    // smallest accepted length is 896 bytes, which leaves no pixel data.
    if (cfilelength(cfp) < PCX_HEADER_SIZE + PCX_PALETTE_SIZE) {
        return false;
    }
    cfile_seek(cfp, -PCX_PALETTE_SIZE, CF_SEEK_END);
    return cfread(palette, 1, PCX_PALETTE_SIZE, cfp) == PCX_PALETTE_SIZE;
}

// Reads the run-length data through a small buffer, never past the palette.
class pcx_data_reader {
public:
    // The stream must stand just behind the header when reading starts, because data_end counts
    // from the start of the file.
    pcx_data_reader(cfile_stream* cfp, int data_end) : m_cfp(cfp), m_remaining(data_end - PCX_HEADER_SIZE) {}

    // False when the data is used up.
    bool next(ubyte& value)
    {
        // Both counters start at 0, so the first call fills the buffer.
        if (m_position == m_filled) {
            if (m_remaining <= 0) {
                return false;
            }
            const int wanted = m_remaining < PCX_BUFFER_SIZE ? m_remaining : PCX_BUFFER_SIZE;
            m_filled = cfread(m_buffer, 1, wanted, m_cfp);
            m_position = 0;
            // A failed or empty read clears the remaining count, so later calls return false
            // without touching the file again.
            if (m_filled <= 0) {
                m_remaining = 0;
                m_filled = 0;
                return false;
            }
            // Subtracts what really arrived, so a short read only leads to another read later.
            m_remaining -= m_filled;
        }
        value = m_buffer[m_position++];
        return true;
    }

private:
    cfile_stream* m_cfp;
    int m_remaining;
    int m_filled = 0;
    int m_position = 0;
    ubyte m_buffer[PCX_BUFFER_SIZE];
};

void pcx_store_pixel(ubyte* dst, ubyte index, const ubyte* palette, int bytes_per_pixel, int aabitmap,
                     int mask_bitmap)
{
    switch (bytes_per_pixel) {
    case 1:
        if (mask_bitmap) {
            *dst = index;
        } else {
            // Anti-aliased bitmaps keep their 16 levels as an alpha ramp.
            *dst = index < 15 ? static_cast<ubyte>(index * 17) : (index == 15 ? 17 : 0);
        }
        break;
    case 2: {
        // For an anti-aliased bitmap the palette index itself is stored, widened to 16 bits.
        ushort pixel = index;
        if (!aabitmap) {
            const ubyte r = palette[index * 3];
            const ubyte g = palette[index * 3 + 1];
            const ubyte b = palette[index * 3 + 2];
            // Pure green marks a transparent pixel and must match exactly: (0, 254, 0) stays
            // opaque. Here the pixel keeps its green with alpha 0, while the 4-byte format clears
            // all four bytes.
            if (r == 0 && g == 255 && b == 0) {
                pixel = bm_pack_pixel(0, 255, 0, 0);
            } else {
                pixel = bm_pack_pixel(r, g, b, 255);
            }
        }
        // Copied bytewise, as dst need not be aligned for a ushort.
        std::memcpy(dst, &pixel, sizeof(pixel));
        break;
    }
    case 4: {
        const ubyte r = palette[index * 3];
        const ubyte g = palette[index * 3 + 1];
        const ubyte b = palette[index * 3 + 2];
        if (r == 0 && g == 255 && b == 0) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
        } else {
            // Bytes go out as blue, green, red, alpha, so pure red becomes 0, 0, 255, 255.
            dst[0] = b;
            dst[1] = g;
            dst[2] = r;
            dst[3] = 255;
        }
        break;
    }
    default:
        // 3 bytes per pixel: not converted, the destination keeps its contents.
        break;
    }
}

} // namespace

// A stream passed in is used instead of the name; it must stand at the start of the file and is
// left open with its position moved. Each output pointer may be null.
int pcx_read_header(const char* real_filename, cfile_stream* img_cfp, int* w, int* h, int* bpp, ubyte* palette)
{
    cfile_stream* cfp = img_cfp;
    if (cfp == nullptr) {
        if (real_filename == nullptr) {
            return PCX_ERROR_OPENING;
        }
        char filename[MAX_FILENAME_LEN];
        cfile_replace_extension(filename, sizeof(filename), real_filename, ".pcx");
        cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (cfp == nullptr) {
            return PCX_ERROR_OPENING;
        }
    }

    pcx_header header;
    int width = 0;
    int height = 0;
    int result = pcx_read_checked_header(cfp, header, &width, &height);
    if (result == PCX_ERROR_NONE) {
        if (w != nullptr) {
            *w = width;
        }
        if (h != nullptr) {
            *h = height;
        }
        if (bpp != nullptr) {
            *bpp = 8;
        }
        // The sizes are already written at this point, so a palette failure returns an error with
        // w, h and bpp set.
        if (palette != nullptr && !pcx_read_palette(cfp, palette)) {
            result = PCX_ERROR_NO_HEADER;
        }
    }

    if (img_cfp == nullptr) {
        cfile_close(cfp);
    }
    return result;
}

int pcx_read_bitmap(const char* real_filename, ubyte* org_data, ubyte* palette, int bytes_per_pixel, int aabitmap,
                    int mask_bitmap, int cf_type, std::size_t data_size)
{
    if (real_filename == nullptr || org_data == nullptr) {
        return PCX_ERROR_OPENING;
    }
    char filename[MAX_FILENAME_LEN];
    cfile_replace_extension(filename, sizeof(filename), real_filename, ".pcx");
    cfile_stream* cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, cf_type);
    if (cfp == nullptr) {
        return PCX_ERROR_OPENING;
    }

    pcx_header header;
    int width = 0;
    int height = 0;
    int result = pcx_read_checked_header(cfp, header, &width, &height);
    if (result != PCX_ERROR_NONE) {
        cfile_close(cfp);
        return result;
    }
    // The range test comes first, so no negative value enters the product, and the product is
    // 64-bit, so it cannot wrap. A 640x480 image at 4 bytes needs 1228800 bytes.
    if (bytes_per_pixel < 1 || bytes_per_pixel > 4 ||
        static_cast<uint64_t>(width) * height * bytes_per_pixel > data_size) {
        log_printf("PCX: '%s' (%dx%d) does not fit the %zu bytes given at %d bytes per pixel\n", filename, width,
                   height, data_size, bytes_per_pixel);
        cfile_close(cfp);
        return PCX_ERROR_WRONG_VERSION;
    }

    ubyte pcx_palette[PCX_PALETTE_SIZE];
    if (!pcx_read_palette(cfp, pcx_palette)) {
        cfile_close(cfp);
        return PCX_ERROR_NO_HEADER;
    }
    const int data_end = cfilelength(cfp) - PCX_PALETTE_SIZE;
    // Needed because reading the palette left the stream at the end of the file.
    cfile_seek(cfp, PCX_HEADER_SIZE, CF_SEEK_SET);
    pcx_data_reader reader(cfp, data_end);

    // A run may continue into the next row, so the count carries over.
    int run_count = 0;
    ubyte run_value = 0;
    for (int row = 0; row < height && result == PCX_ERROR_NONE; ++row) {
        ubyte* dst = org_data + static_cast<std::size_t>(row) * width * bytes_per_pixel;
        // Runs over the stored row, which may be longer than the width. With width 5 and 6 bytes
        // per line, the sixth value is decoded and dropped; skipping it would shift every later
        // row.
        for (int column = 0; column < header.bytes_per_line; ++column) {
            if (run_count == 0) {
                ubyte data = 0;
                if (!reader.next(data)) {
                    // The break leaves only this row; the result in the outer condition stops the
                    // rest. Pixels stored so far stay in org_data.
                    result = PCX_ERROR_DATA;
                    break;
                }
                // Both top bits set mean a run, with its length in the low six: 0xC5 repeats the
                // next byte 5 times. A single value of 192 or more is therefore coded as a run of
                // 1, so 200 is 0xC1, 0xC8.
                if (data >= 192) {
                    run_count = data & 0x3F;
                    if (!reader.next(run_value)) {
                        result = PCX_ERROR_DATA;
                        break;
                    }
                } else {
                    run_count = 1;
                    run_value = data;
                }
                if (run_count == 0) {
                    // A zero-length run writes nothing.
                    --column;
                    // The loop's increment undoes the decrement, so the same column is tried again
                    // with the next code.
                    continue;
                }
            }
            --run_count;
            if (column < width) {
                pcx_store_pixel(dst + static_cast<std::size_t>(column) * bytes_per_pixel, run_value, pcx_palette,
                                bytes_per_pixel, aabitmap, mask_bitmap);
            }
        }
    }

    cfile_close(cfp);
    if (result != PCX_ERROR_NONE) {
        log_printf("PCX: pixel data of '%s' ends before the image is complete\n", filename);
    }
    return result;
}
