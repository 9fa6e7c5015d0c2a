/*
 * Reads and writes PNG images by driving libpng over cfile streams. A png_read_status on the stack
 * of each reader or writer carries the stream and file name, and libpng hands it back to the I/O
 * callbacks and to the error and warning handlers. A failed callback raises png_error, whose
 * handler logs and long-jumps to the setjmp block of the running function, which destroys the
 * libpng structs, closes the stream it opened and reports failure. The callbacks must be set
 * before the first libpng read or write, and both readers apply the same size limit to what the
 * header claims.
 */
#include "pngutils/pngutils.h"

#include "pngutils/pngutils_local.h"

#include "cfile/cfile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

void png_status_error(png_structp png_ptr, png_const_charp message)
{
    // The status is the error pointer given when the libpng struct was created. The null checks
    // let the message be logged without a file name.
    auto* status = static_cast<png_read_status*>(png_get_error_ptr(png_ptr));
    if (status != nullptr && status->writing) {
        log_printf("PNG error while writing %s: %s\n", status->filename, message);
    } else {
        log_printf("PNG error while reading %s of %s: %s\n", status != nullptr && status->reading_header ? "header"
                                                                                                        : "pixel data",
                   status != nullptr ? status->filename : "", message);
    }
    // libpng requires that an error handler does not return. The jump lands in the setjmp block of
    // the function that is reading or writing.
    png_longjmp(png_ptr, 1);
}

void png_status_warning(png_structp png_ptr, png_const_charp message)
{
    auto* status = static_cast<png_read_status*>(png_get_error_ptr(png_ptr));
    if (status != nullptr && status->writing) {
        log_printf_category("PNG warning", "PNG warning while writing %s: %s\n", status->filename, message);
    } else {
        log_printf_category("PNG warning", "PNG warning while reading %s of %s: %s\n",
                            status != nullptr && status->reading_header ? "header" : "pixel data",
                            status != nullptr ? status->filename : "", message);
    }
}

namespace {

png_voidp png_status_malloc(png_structp, png_alloc_size_t size)
{
    // Reports an exhausted heap before handing the null pointer back to libpng. Memory from here
    // must be released by png_status_free, so the two are passed to libpng as a pair.
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        report_out_of_memory();
    }
    return memory;
}

void png_status_free(png_structp, png_voidp memory)
{
    std::free(memory);
}

void png_status_read(png_structp png_ptr, png_bytep data, png_size_t length)
{
    auto* status = static_cast<png_read_status*>(png_get_io_ptr(png_ptr));
    // The length is checked against INT_MAX first because cfread takes an int count. A short read,
    // as from a truncated file, counts as an error, since libpng expects exactly the bytes it
    // asked for.
    if (status == nullptr || length > static_cast<png_size_t>(INT_MAX) ||
        cfread(data, 1, static_cast<int>(length), status->cfp) != static_cast<int>(length)) {
        png_error(png_ptr, "Read Error");
    }
}

void png_status_write(png_structp png_ptr, png_bytep data, png_size_t length)
{
    auto* status = static_cast<png_read_status*>(png_get_io_ptr(png_ptr));
    Assertion(status != nullptr, "Invalid file pointer in PNG writing function.");
    // Mirrors png_status_read: a count beyond int or a partial write ends the whole image through
    // png_error.
    if (status == nullptr || length > static_cast<png_size_t>(INT_MAX) ||
        cfile_write(data, 1, static_cast<int>(length), status->cfp) != static_cast<int>(length)) {
        png_error(png_ptr, "Write Error");
    }
}

void png_status_flush(png_structp png_ptr)
{
    auto* status = static_cast<png_read_status*>(png_get_io_ptr(png_ptr));
    Assertion(status != nullptr, "Invalid file pointer in PNG writing function.");
    if (status != nullptr) {
        cfile_flush(status->cfp);
    }
}

bool png_size_acceptable(png_uint_32 width, png_uint_32 height)
{
    // Zero sizes are refused too, which lets png_read_bitmap divide by the width. The limit itself
    // is allowed: 8192 × 8192 × 4 is exactly 256 MiB and passes, while 8193 × 8192 does not.
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= PNG_MAX_IMAGE_BYTES;
}

} // namespace

int png_read_header(const char* real_filename, cfile_stream* img_cfp, int* w, int* h, int* bpp, int dir_type)
{
    png_read_status status;
    // Only affects the wording of log messages, which then name the header instead of the pixel
    // data.
    status.reading_header = true;
    if (img_cfp == nullptr) {
        if (real_filename == nullptr) {
            return 1;
        }
        cfile_replace_extension(status.filename, MAX_FILENAME_LEN, real_filename, ".png");
        status.cfp = cfile_open(LOCATION, status.filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (status.cfp == nullptr) {
            return 1;
        }
    } else {
        // With a stream from the caller the name serves log messages only, so null becomes an
        // empty string and no extension is replaced.
        std::snprintf(status.filename, sizeof(status.filename), "%s", real_filename != nullptr ? real_filename : "");
        status.cfp = img_cfp;
    }
    Assertion(status.cfp != nullptr, "status.cfp != NULL");
    // Set only when this function opened the stream, so each exit below closes its own stream and
    // leaves the caller's open. It does not change after setjmp, so its value still holds after a
    // long jump.
    cfile_stream* const opened = img_cfp == nullptr ? status.cfp : nullptr;

    png_structp png_ptr = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &status, png_status_error,
                                                   png_status_warning, nullptr, png_status_malloc, png_status_free);
    if (png_ptr == nullptr) {
        log_printf("png_read_header: error creating read struct\n");
        if (opened != nullptr) {
            cfile_close(opened);
        }
        return 1;
    }
    png_infop info_ptr = png_create_info_struct(png_ptr);
    if (info_ptr == nullptr) {
        log_printf("png_read_header: error creating info struct\n");
        png_destroy_read_struct(&png_ptr, nullptr, nullptr);
        if (opened != nullptr) {
            cfile_close(opened);
        }
        return 1;
    }
    // libpng errors raised by the calls below arrive here with a nonzero value. Both structs exist
    // by now, so both are destroyed.
    if (setjmp(png_jmpbuf(png_ptr))) {
        log_printf("png_read_header: something went wrong\n");
        png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
        if (opened != nullptr) {
            cfile_close(opened);
        }
        return 1;
    }

    png_set_read_fn(png_ptr, &status, png_status_read);
    png_read_info(png_ptr, info_ptr);
    // The values are copied out before the structs are destroyed, because info_ptr cannot be
    // queried afterwards.
    const png_uint_32 width = png_get_image_width(png_ptr, info_ptr);
    const png_uint_32 height = png_get_image_height(png_ptr, info_ptr);
    const int bit_depth = png_get_bit_depth(png_ptr, info_ptr);
    const int channels = png_get_channels(png_ptr, info_ptr);
    png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
    if (opened != nullptr) {
        cfile_close(opened);
    }

    // By now the structs and any stream opened here are released, so refusing the image needs no
    // cleanup. The outputs are written only after this check and keep their old values on every
    // failure. An accepted width or height is at most 67108864 and fits an int.
    if (!png_size_acceptable(width, height)) {
        log_printf("png_read_header: %s is too large (%ux%u)\n", status.filename, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
        return 1;
    }
    if (w != nullptr) {
        *w = static_cast<int>(width);
    }
    if (h != nullptr) {
        *h = static_cast<int>(height);
    }
    // Describes the file as stored, before any expansion. 16-bit RGBA gives 4 × 8 = 32, and a
    // 4-bit palette image gives 1 × 4 = 4, although png_read_bitmap delivers that image as 24 or
    // 32 bits.
    if (bpp != nullptr) {
        *bpp = channels * (bit_depth < 8 ? bit_depth : 8);
    }
    return 0;
}

int png_read_bitmap(const char* real_filename, ubyte* data, int* bpp, ubyte* palette, int dir_type,
                    std::size_t data_size)
{
    if (real_filename == nullptr || data == nullptr) {
        return 1;
    }
    png_read_status status;
    status.reading_header = false;
    cfile_replace_extension(status.filename, MAX_FILENAME_LEN, real_filename, ".png");
    status.cfp = cfile_open(LOCATION, status.filename, "rb", CFILE_NORMAL, dir_type);
    if (status.cfp == nullptr) {
        return 1;
    }

    png_structp png_ptr = png_create_read_struct(PNG_LIBPNG_VER_STRING, &status, png_status_error,
                                                 png_status_warning);
    if (png_ptr == nullptr) {
        log_printf("png_read_bitmap: png_ptr went wrong\n");
        cfile_close(status.cfp);
        return 1;
    }
    png_infop info_ptr = png_create_info_struct(png_ptr);
    if (info_ptr == nullptr) {
        log_printf("png_read_bitmap: info_ptr went wrong\n");
        png_destroy_read_struct(&png_ptr, nullptr, nullptr);
        cfile_close(status.cfp);
        return 1;
    }
    // Nothing with a destructor lives from here on: libpng errors return by
    // long jump.
    if (setjmp(png_jmpbuf(png_ptr))) {
        log_printf("png_read_bitmap: something went wrong\n");
        png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
        cfile_close(status.cfp);
        return 1;
    }

    // From here on, any failure, including the png_error calls below, goes through the setjmp
    // block above and ends in a return of 1. Rows decoded before the failure stay in data.
    png_set_read_fn(png_ptr, &status, png_status_read);
    png_read_info(png_ptr, info_ptr);
    const png_uint_32 width = png_get_image_width(png_ptr, info_ptr);
    const png_uint_32 height = png_get_image_height(png_ptr, info_ptr);
    if (!png_size_acceptable(width, height)) {
        png_error(png_ptr, "image too large");
    }
    // The transformations must be requested before png_read_update_info, which recomputes the row
    // size to match them. Together they leave one to four channels of 8 bits each.
    png_set_strip_16(png_ptr);
    png_set_expand(png_ptr);
    png_set_bgr(png_ptr);
    // Gives 7 passes for an Adam7 interlaced image and 1 otherwise.
    const int passes = png_set_interlace_handling(png_ptr);
    png_read_update_info(png_ptr, info_ptr);

    const png_size_t row_bytes = png_get_rowbytes(png_ptr, info_ptr);
    // Checks the transformed row size before a byte is written to data. A 100 × 50 RGB image has
    // 300-byte rows and needs 15000 bytes, so a smaller data_size is refused. Rows are packed
    // without padding, and the product is taken in 64 bits.
    if (row_bytes == 0 || row_bytes > static_cast<png_size_t>(width) * 4 ||
        static_cast<uint64_t>(row_bytes) * height > data_size) {
        png_error(png_ptr, "image does not fit the pixel buffer");
    }
    // Row by row straight into the caller's buffer; every pass of an
    // interlaced image combines into the same rows.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png_ptr, data + static_cast<std::size_t>(y) * row_bytes, nullptr);
        }
    }
    // Reads the chunks after the pixels up to the end of the image. An error there still fails the
    // call, though the rows are already filled.
    png_read_end(png_ptr, nullptr);

    // Bytes per pixel times 8, after the transformations: rows of 300 bytes at width 100 give 3 ×
    // 8 = 24.
    if (bpp != nullptr) {
        *bpp = static_cast<int>(row_bytes / width) * 8;
    }
    png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
    cfile_close(status.cfp);
    return 0;
}

bool png_write_bitmap(const char* filename, int width, int height, bool swap, const ubyte* data, bool full_path)
{
    if (filename == nullptr || data == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    png_read_status status;
    status.writing = true;
    std::snprintf(status.filename, sizeof(status.filename), "%s", filename);
    status.cfp = cfile_open(LOCATION, filename, "wb", full_path ? CFILE_FULL_PATH : CFILE_NORMAL, CF_TYPE_ANY);
    if (status.cfp == nullptr) {
        return false;
    }

    // The file wants the top row first; data holds the bottom row first.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    for (int i = 0; i < height; ++i) {
        // With height 3, row 0 points at the third row of data and row 2 at the first, so the
        // image is flipped without copying pixels. The cast only satisfies libpng's row pointer
        // type.
        rows[static_cast<std::size_t>(i)] =
            const_cast<png_bytep>(data + static_cast<std::size_t>(height - 1 - i) * row_bytes);
    }

    png_structp png_ptr = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &status, png_status_error,
                                                    png_status_warning, nullptr, png_status_malloc, png_status_free);
    png_infop info_ptr = png_ptr != nullptr ? png_create_info_struct(png_ptr) : nullptr;
    // Covers both failures with one cleanup: png_destroy_write_struct does nothing when png_ptr is
    // null, and accepts a null info_ptr.
    if (png_ptr == nullptr || info_ptr == nullptr) {
        png_destroy_write_struct(&png_ptr, &info_ptr);
        cfile_close(status.cfp);
        return false;
    }
    if (setjmp(png_jmpbuf(png_ptr))) {
        png_destroy_write_struct(&png_ptr, &info_ptr);
        cfile_close(status.cfp);
        return false;
    }
    png_set_write_fn(png_ptr, &status, png_status_write, png_status_flush);
    // The header fields must be set before png_write_info writes them. Four channels of 8 bits
    // match the width × 4 row size used for the row pointers.
    png_set_IHDR(png_ptr, info_ptr, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png_ptr, 6);
    png_write_info(png_ptr, info_ptr);
    // Reads height row pointers from rows, so the vector must stay alive and unchanged until this
    // returns.
    png_write_image(png_ptr, rows.data());
    png_write_end(png_ptr, nullptr);
    png_destroy_write_struct(&png_ptr, &info_ptr);
    cfile_close(status.cfp);
    return true;
}
