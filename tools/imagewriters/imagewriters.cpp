/*
 * Builds complete image files as byte strings in memory. PNG and JPEG go through libpng and
 * libjpeg, while animated PNG, TGA, PCX and DDS are put together field by field with the little-
 * and big-endian helpers. The animated PNG writer is layered: png_compress_pixels makes the image
 * data, png_chunk frames it, and apng_encode numbers and orders the chunks. Many header fields are
 * copied from the caller's description without checks, so a header can disagree with its pixels.
 * Pixel buffers must hold as many bytes as the stated dimensions need.
 */
#include "imagewriters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace imagewriters {

// Only the low 16 bits are written, so a negative 16-bit number converted to uint32_t keeps its
// two's complement bytes.
void put_le16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first: 0x12345678 becomes 78 56 34 12.
void put_le32(std::string& out, uint32_t value)
{
    put_le16(out, value & 0xFFFF);
    put_le16(out, value >> 16);
}

void put_be16(std::string& out, uint32_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put_be32(std::string& out, uint32_t value)
{
    put_be16(out, value >> 16);
    put_be16(out, value & 0xFFFF);
}

// ---- PNG ----

namespace {

// libpng calls this for each piece of output. The io pointer is the string that png_encode
// registered with png_set_write_fn.
void iw_png_write(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flushing. The function is still supplied, because libpng would otherwise use
// its default flush, which expects a FILE pointer.
void iw_png_flush(png_structp) {}

int iw_png_channels(int colour)
{
    switch (colour) {
    case PNG_GREY:
    case PNG_PALETTE:
        return 1;
    case PNG_GREY_ALPHA:
        return 2;
    case PNG_RGB:
        return 3;
    default:
        return 4;
    }
}

// One file row from the caller's samples: packs depths below 8.
std::vector<uint8_t> iw_png_row(const PngImage& image, uint32_t y)
{
    const int channels = iw_png_channels(image.colour);
    if (image.bit_depth >= 8) {
        // Whole-byte samples are copied as they are. At depth 16 the caller must give the high
        // byte first, as PNG stores it, since nothing swaps the bytes later.
        const std::size_t row = static_cast<std::size_t>(image.width) * channels * (image.bit_depth / 8);
        return std::vector<uint8_t>(image.samples.begin() + y * row, image.samples.begin() + (y + 1) * row);
    }
    const int per_byte = 8 / image.bit_depth;
    // Rounds up to whole bytes: ten pixels at depth 1 need (10 + 7) / 8 = 2, and the unused low
    // bits stay zero.
    std::vector<uint8_t> row((image.width + per_byte - 1) / per_byte, 0);
    for (uint32_t x = 0; x < image.width; ++x) {
        // Below depth 8 the caller gives one sample per byte and one channel per pixel. Each value
        // must fit the depth, or its upper bits would run into the pixel to its left.
        const uint8_t value = image.samples[static_cast<std::size_t>(y) * image.width + x];
        // The leftmost pixel takes the highest bits: at depth 2 the shifts are 6, 4, 2 and 0, and
        // pixel 5 uses shift 4 of the second byte.
        const int shift = 8 - image.bit_depth * (1 + static_cast<int>(x % per_byte));
        row[x / per_byte] |= static_cast<uint8_t>(value << shift);
    }
    return row;
}

} // namespace

std::string png_encode(const PngImage& image)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> row_pointers;
    // libpng reports an error by jumping back to this point, where the write structures are
    // released and the error becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png_encode: libpng refused the image");
    }
    png_set_write_fn(png, &out, iw_png_write, iw_png_flush);
    png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.colour,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (image.colour == PNG_PALETTE) {
        for (const auto& entry : image.palette) {
            palette.push_back({entry[0], entry[1], entry[2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // Transparency is used for palette images only. The list may be shorter than the palette;
        // PNG treats the remaining entries as opaque.
        if (!image.transparency.empty()) {
            std::vector<png_byte> alpha(image.transparency.begin(), image.transparency.end());
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    }
    for (uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(iw_png_row(image, y));
    }
    for (auto& row : rows) {
        row_pointers.push_back(row.data());
    }
    // libpng keeps these pointers rather than copying the rows, so rows and row_pointers must live
    // until png_write_png returns. Interlaced images are also given as full rows, and libpng
    // splits them into passes.
    png_set_rows(png, info, row_pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string png_signature()
{
    return std::string("\x89PNG\r\n\x1a\n", 8);
}

// The type must supply four characters. Data may be empty, as for IEND, which gives a chunk of 12
// bytes.
std::string png_chunk(const char* type, const std::string& data)
{
    std::string chunk;
    // The length counts the data alone, without the type or the checksum.
    put_be32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    uLong crc = crc32(0L, Z_NULL, 0);
    // The checksum covers the type and the data but not the length, so it starts four bytes in.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4));
    put_be32(chunk, static_cast<uint32_t>(crc));
    return chunk;
}

std::string png_ihdr_data(uint32_t width, uint32_t height, int bit_depth, int colour, bool interlaced)
{
    std::string data;
    put_be32(data, width);
    put_be32(data, height);
    data += static_cast<char>(bit_depth);
    data += static_cast<char>(colour);
    data += '\0'; // compression
    data += '\0'; // filter
    data += static_cast<char>(interlaced ? 1 : 0);
    return data;
}

std::string png_compress_pixels(uint32_t width, uint32_t height, int bytes_per_pixel,
                                const std::vector<uint8_t>& pixels)
{
    std::string raw;
    const std::size_t row = static_cast<std::size_t>(width) * bytes_per_pixel;
    for (uint32_t y = 0; y < height; ++y) {
        // Every PNG row starts with a filter byte, and 0 means the row is unfiltered. A 2 by 2
        // image with 4 bytes per pixel gives two rows of 9 bytes, 18 in all.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(pixels.data()) + y * row, row);
    }
    // compressBound gives the largest size the result can have, so the buffer is big enough.
    // compress2 then puts the real size into the same variable, and the string is cut down to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("png_compress_pixels: zlib failed");
    }
    packed.resize(size);
    return packed;
}

std::string png_compress_rgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    return png_compress_pixels(width, height, 4, rgba);
}

// ---- Animated PNG ----

std::string apng_fctl_data(uint32_t sequence, const ApngFrame& frame)
{
    std::string data;
    put_be32(data, sequence);
    put_be32(data, frame.width);
    put_be32(data, frame.height);
    put_be32(data, frame.x);
    put_be32(data, frame.y);
    put_be16(data, frame.delay_num);
    put_be16(data, frame.delay_den);
    data += static_cast<char>(frame.dispose);
    data += static_cast<char>(frame.blend);
    return data;
}

std::string apng_encode(const ApngImage& image)
{
    std::string out = png_signature();
    // In a paletted animation the frames' rgba member holds one palette index per pixel instead of
    // four colour bytes.
    const int pixel_bytes = image.paletted ? 1 : 4;
    out += png_chunk("IHDR", png_ihdr_data(image.width, image.height, 8, image.paletted ? PNG_PALETTE : PNG_RGBA));
    std::string actl;
    // A negative announced_frames means the true number of frames; any other value is written even
    // if it differs from that number.
    put_be32(actl, static_cast<uint32_t>(image.announced_frames >= 0 ? image.announced_frames
                                                                      : static_cast<int64_t>(image.frames.size())));
    put_be32(actl, image.num_plays);
    out += png_chunk("acTL", actl);
    if (image.paletted) {
        std::string plte;
        for (const auto& entry : image.palette) {
            plte.append(reinterpret_cast<const char*>(entry.data()), 3);
        }
        out += png_chunk("PLTE", plte);
        if (!image.transparency.empty()) {
            out += png_chunk("tRNS", std::string(image.transparency.begin(), image.transparency.end()));
        }
    }

    // One counter serves both fcTL and fdAT chunks, in file order; IDAT has no number. Two frames
    // without a hidden image give fcTL 0, IDAT, fcTL 1, fdAT 2, and with one they give IDAT, fcTL
    // 0, fdAT 1, fcTL 2, fdAT 3.
    uint32_t sequence = 0;
    if (image.hidden_default_image) {
        out += png_chunk("IDAT", png_compress_pixels(image.width, image.height, pixel_bytes, image.default_image));
    }
    for (std::size_t i = 0; i < image.frames.size(); ++i) {
        const ApngFrame& frame = image.frames[i];
        out += png_chunk("fcTL", apng_fctl_data(sequence++, frame));
        const std::string packed = png_compress_pixels(frame.width, frame.height, pixel_bytes, frame.rgba);
        // The first frame doubles as the default image unless a separate hidden one has already
        // filled the IDAT chunk.
        if (i == 0 && !image.hidden_default_image) {
            out += png_chunk("IDAT", packed);
        } else {
            std::string fdat;
            // The number comes before the compressed stream and is part of the chunk data, so the
            // chunk length and checksum include it.
            put_be32(fdat, sequence++);
            fdat += packed;
            out += png_chunk("fdAT", fdat);
        }
    }
    out += png_chunk("IEND", "");
    return out;
}

// ---- TGA ----

namespace {

// Encodes one row by itself, so no packet crosses a row boundary. The pixels A A A B C C become
// 0x82 A, 0x00 B and 0x81 C.
void iw_tga_rle_row(std::string& out, const uint8_t* row, int width, int bytes)
{
    int x = 0;
    while (x < width) {
        // A run of at least two equal pixels becomes a run packet.
        int run = 1;
        while (x + run < width && run < 128 && std::memcmp(row + x * bytes, row + (x + run) * bytes, bytes) == 0) {
            ++run;
        }
        if (run >= 2) {
            // The high bit marks a run and the low seven bits hold the length minus one, which is
            // why packets stop at 128 pixels.
            out += static_cast<char>(0x80 | (run - 1));
            out.append(reinterpret_cast<const char*>(row + x * bytes), bytes);
            x += run;
            continue;
        }
        int raw = 1;
        // The raw packet ends before a pixel that equals its successor, leaving that pair for a
        // run packet. The last pixel of the row has no successor and is taken in.
        while (x + raw < width && raw < 128 &&
               !(x + raw + 1 < width &&
                 std::memcmp(row + (x + raw) * bytes, row + (x + raw + 1) * bytes, bytes) == 0)) {
            ++raw;
        }
        out += static_cast<char>(raw - 1);
        out.append(reinterpret_cast<const char*>(row + x * bytes), static_cast<std::size_t>(raw) * bytes);
        x += raw;
    }
}

} // namespace

std::string tga_encode(const TgaImage& image)
{
    const int bytes = image.bpp / 8;
    std::string out;
    out += static_cast<char>(image.id.size());
    out += static_cast<char>(image.colour_map_type);
    // An image_type of zero or more replaces the type derived from rle, but rle alone still
    // decides how the pixels are written.
    out += static_cast<char>(image.image_type >= 0 ? image.image_type : (image.rle ? 10 : 2));
    put_le16(out, 0); // colour-map first index
    // A colour map, when asked for, is announced as two entries of 24 bits, matching the 6 zero
    // bytes that follow the id.
    put_le16(out, image.colour_map_type != 0 ? 2 : 0);
    out += static_cast<char>(image.colour_map_type != 0 ? 24 : 0);
    put_le16(out, 0); // x origin
    put_le16(out, 0); // y origin
    put_le16(out, static_cast<uint32_t>(image.width));
    put_le16(out, static_cast<uint32_t>(image.height));
    out += static_cast<char>(image.bpp);
    // Bit 0x20 says that the first row is the top one. The low bits give the number of alpha bits
    // per pixel: 8 at 32 bits and 1 at 16.
    out += static_cast<char>((image.top_down ? 0x20 : 0) | (image.bpp == 32 ? 8 : (image.bpp == 16 ? 1 : 0)));
    out += image.id;
    if (image.colour_map_type != 0) {
        out.append(6, '\0');
    }
    // No pixels: a header alone (tests add their own data).
    for (int i = 0; i < image.height && !image.pixels.empty(); ++i) {
        // The file's first row is the bottom row unless the image is top-down.
        const int y = image.top_down ? i : image.height - 1 - i;
        // The caller's pixels always start with the top row; y picks the one that is due next in
        // the file.
        const uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width * bytes;
        if (image.rle) {
            iw_tga_rle_row(out, row, image.width, bytes);
        } else {
            out.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(image.width) * bytes);
        }
    }
    if (image.footer) {
        // Taken before the extension is added, so it is the position of the extension from the
        // start of the file.
        const uint32_t extension_offset = static_cast<uint32_t>(out.size());
        // An extension area of the standard size, filled with a pattern that
        // would show up as pixels if it were read as image data.
        std::string extension;
        put_le16(extension, 495);
        // With the two size bytes before it, this fill makes the 495 bytes that the size field
        // states.
        extension.append(493, '\x5a');
        out += extension;
        put_le32(out, extension_offset);
        put_le32(out, 0);
        out += "TRUEVISION-XFILE.";
        // The signature text ends with a zero byte, bringing the footer to 26 bytes: two offsets
        // of 4 and 18 for the text.
        out += '\0';
    }
    return out;
}

// ---- PCX ----

std::string pcx_encode_row(const std::vector<uint8_t>& row)
{
    std::string out;
    std::size_t x = 0;
    while (x < row.size()) {
        std::size_t run = 1;
        while (x + run < row.size() && run < 63 && row[x + run] == row[x]) {
            ++run;
        }
        // A byte with both top bits set is a count, so a single pixel of 0xC0 or more needs a
        // count of 1 before it. The six bits left for the count limit a run to 63. The row 5 5 5
        // 0xC8 7 becomes C3 05 C1 C8 07.
        if (run > 1 || row[x] >= 0xC0) {
            out += static_cast<char>(0xC0 | run);
        }
        out += static_cast<char>(row[x]);
        x += run;
    }
    return out;
}

std::string pcx_encode(const PcxImage& image)
{
    // Without a given value the line length is the width rounded up to an even number: 5 gives 6,
    // and 6 stays 6.
    const int bytes_per_line = image.bytes_per_line > 0 ? image.bytes_per_line : (image.width + 1) & ~1;
    std::string out;
    out += static_cast<char>(image.manufacturer);
    out += static_cast<char>(image.version);
    out += static_cast<char>(image.encoding);
    out += static_cast<char>(image.bits_per_pixel);
    put_le16(out, 0);
    put_le16(out, 0);
    // The window holds its last column and row, not its size, hence the minus one.
    put_le16(out, static_cast<uint32_t>(image.width - 1));
    put_le16(out, static_cast<uint32_t>(image.height - 1));
    put_le16(out, 72);
    put_le16(out, 72);
    out.append(48, '\0'); // EGA palette
    out += '\0';          // reserved
    out += static_cast<char>(image.planes);
    put_le16(out, static_cast<uint32_t>(bytes_per_line));
    put_le16(out, 1);
    // Fills the header up to 128 bytes from the 70 written so far. This works only while out holds
    // nothing but the header.
    out.append(128 - out.size(), '\0');
    for (int y = 0; y < image.height; ++y) {
        std::vector<uint8_t> row(static_cast<std::size_t>(bytes_per_line), 0);
        // Padding beyond the width stays zero, and a line length below the width cuts the row
        // short.
        for (int x = 0; x < image.width && x < bytes_per_line; ++x) {
            row[static_cast<std::size_t>(x)] = image.indices[static_cast<std::size_t>(y) * image.width + x];
        }
        out += pcx_encode_row(row);
    }
    // This marker byte comes directly before the palette, which ends the file.
    out += '\x0c';
    out.append(reinterpret_cast<const char*>(image.palette.data()), image.palette.size());
    return out;
}

// ---- JPEG ----

std::string jpeg_encode(int width, int height, int components, const std::vector<uint8_t>& pixels, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself and updates both variables
    // when compression finishes. Destroying the compressor does not release that memory, so it is
    // freed by hand after the copy.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // Must be set before jpeg_set_defaults, which picks the colour space of the file from it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 4 ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution chroma keeps small test images close to their pixels.
    for (int c = 0; c < cinfo.num_components; ++c) {
        // Must come after jpeg_set_defaults, which would put its own sampling factors back.
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t row = static_cast<std::size_t>(width) * components;
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW pointer = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * row);
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// ---- DDS ----

DdsImage dds_compressed(uint32_t width, uint32_t height, const char* fourcc, uint32_t mips, bool cubemap)
{
    DdsImage image;
    // The extra mip bits here and in caps appear only above one level, while mip_count stores the
    // number as given.
    image.flags = 0x1007 | (mips > 1 ? 0x20000 : 0);
    image.width = width;
    image.height = height;
    image.mip_count = mips;
    image.pf_flags = 0x4;
    image.fourcc = fourcc;
    image.caps = 0x1000 | (mips > 1 ? 0x400008 : 0) | (cubemap ? 0x8 : 0);
    image.caps2 = cubemap ? 0xFE00 : 0;
    return image;
}

DdsImage dds_uncompressed(uint32_t width, uint32_t height, uint32_t bits, uint32_t mips, bool cubemap)
{
    DdsImage image;
    image.flags = 0x100F | (mips > 1 ? 0x20000 : 0);
    image.width = width;
    image.height = height;
    // For 64 pixels of 32 bits this is 256 bytes per row.
    image.linear_size = width * bits / 8; // the pitch
    image.mip_count = mips;
    image.pf_flags = 0x40 | (bits == 32 ? 0x1 : 0);
    image.rgb_bits = bits;
    // The fourth mask is set only for 32-bit pixels, together with the extra bit in pf_flags, so
    // the two agree.
    image.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, bits == 32 ? 0xFF000000u : 0u};
    image.caps = 0x1000 | (mips > 1 ? 0x400008 : 0) | (cubemap ? 0x8 : 0);
    image.caps2 = cubemap ? 0xFE00 : 0;
    return image;
}

std::string dds_encode(const DdsImage& image, const std::string& payload)
{
    std::string out = "DDS ";
    // The header size leaves out the four magic bytes: 28 bytes up to the mip count, 44 of zeros,
    // 32 of pixel format and 20 at the end make 124.
    put_le32(out, 124);
    put_le32(out, image.flags);
    put_le32(out, image.height);
    put_le32(out, image.width);
    put_le32(out, image.linear_size);
    put_le32(out, image.depth);
    put_le32(out, image.mip_count);
    for (int i = 0; i < 11; ++i) {
        put_le32(out, 0);
    }
    put_le32(out, 32);
    put_le32(out, image.pf_flags);
    std::string fourcc = image.fourcc;
    // Always four bytes: an empty code becomes four zeros, and a longer one is cut.
    fourcc.resize(4, '\0');
    out += fourcc;
    put_le32(out, image.rgb_bits);
    for (uint32_t mask : image.masks) {
        put_le32(out, mask);
    }
    put_le32(out, image.caps);
    put_le32(out, image.caps2);
    put_le32(out, 0);
    put_le32(out, 0);
    put_le32(out, 0);
    // Only this code adds the second header of 20 bytes, which moves the payload from byte 128 to
    // byte 148.
    if (image.fourcc == "DX10") {
        put_le32(out, image.dxgi_format);
        put_le32(out, image.resource_dimension);
        // The caps2 value that the two dds helpers set for a cube map, 0xFE00, contains the 0x200
        // bit, so such an image gets 0x4 here.
        put_le32(out, (image.caps2 & 0x200) ? 0x4 : 0);
        put_le32(out, image.array_size);
        put_le32(out, 0);
    }
    out += payload;
    return out;
}

std::string dds_payload(std::size_t size)
{
    std::string payload(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Since 251 does not divide 256, bytes 256 apart differ: offset 0 holds 0 and offset 256
        // holds 5. Data read from the wrong such offset therefore shows.
        payload[i] = static_cast<char>(i % 251);
    }
    return payload;
}

} // namespace imagewriters
