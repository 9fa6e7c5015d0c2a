/*
 * Two public readers resolve a JPEG file, run libjpeg over it with a custom data source, and
 * return 0 or 1. Both decoders share one static set of decoder, error and source records, so a
 * decode must finish before the next begins. A fatal libjpeg error destroys the decoder and jumps
 * back to the setjmp in the active decoder function, which then returns 1. Messages are collected
 * during the decode and reported only after the file has been dealt with.
 */
#include "jpgutils/jpgutils.h"

#include "cfile/cfile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int JPG_BUFFER_SIZE = 4096;
constexpr int JPG_MESSAGE_LENGTH = 200;

struct jpg_error_manager {
    // Must stay the first member: jpg_error_exit casts libjpeg's pointer to this part back to the
    // whole record to find the jump buffer.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The libjpeg data source over an open file.
struct jpg_file_source {
    // Must stay the first member, as the callbacks cast cinfo->src back to the whole record.
    jpeg_source_mgr pub;
    cfile_stream* infile;
    JOCTET buffer[JPG_BUFFER_SIZE];
    // True until the first block has been delivered; tells an empty file from one that ends later.
    bool start_of_file;
};

// The decoder state: one decode at a time.
jpeg_decompress_struct Jpg_cinfo;
jpg_error_manager Jpg_error;
jpg_file_source Jpg_source;
int Jpg_error_flag = 0;
// libjpeg's messages wait here until the library has returned: a warning
// report may throw (exception mode), which must not pass through C code.
std::vector<std::string> Jpg_messages;

void jpg_output_message(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX + 1] = {};
    (*cinfo->err->format_message)(cinfo, buffer);
    // Index 200 is the last element of the array, since JMSG_LENGTH_MAX is 200 in libjpeg; a
    // larger JPG_MESSAGE_LENGTH would write past it.
    buffer[JPG_MESSAGE_LENGTH] = '\0';
    // A damaged file can raise a great many warnings; those after the sixteenth are dropped.
    if (Jpg_messages.size() < 16) {
        Jpg_messages.emplace_back(buffer);
    }
}

[[noreturn]] void jpg_error_exit(j_common_ptr cinfo)
{
    jpg_output_message(cinfo);
    jpeg_destroy(cinfo);
    Jpg_error_flag = 1;
    // libjpeg requires that this handler never returns. The decoder is already destroyed at this
    // point, so the setjmp branches only return 1 and clean up nothing.
    std::longjmp(reinterpret_cast<jpg_error_manager*>(cinfo->err)->jump, 1);
}

void jpg_report_messages()
{
    std::vector<std::string> messages;
    // The shared list is emptied before anything is reported, so a throwing report leaves no old
    // messages for the next image.
    messages.swap(Jpg_messages);
    for (const std::string& message : messages) {
        report_warning(LOCATION, "%s %s", "JPEG Error:", message.c_str());
    }
}

void jpg_init_source(j_decompress_ptr cinfo)
{
    reinterpret_cast<jpg_file_source*>(cinfo->src)->start_of_file = true;
}

boolean jpg_fill_input_buffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<jpg_file_source*>(cinfo->src);
    int nbytes = cfread(src->buffer, 1, JPG_BUFFER_SIZE, src->infile);
    if (nbytes <= 0) {
        // Only a file that yields nothing at the first read sets the error flag; data that ends
        // later is just closed with the marker.
        if (src->start_of_file) {
            Jpg_error_flag = 1;
        }
        // An end-of-image marker lets every decode come to an end.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        nbytes = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(nbytes);
    src->start_of_file = false;
    // TRUE tells libjpeg that data is available; FALSE would suspend the decode.
    return TRUE;
}

void jpg_skip_input_data(j_decompress_ptr cinfo, long num_bytes)
{
    auto* src = reinterpret_cast<jpg_file_source*>(cinfo->src);
    // A negative count would move the read pointer backwards, so it is ignored.
    if (num_bytes <= 0) {
        return;
    }
    // With 100 bytes buffered, a skip of 250 drops those 100, refills, and then moves 150 into the
    // new block. Past the end of the file each refill still supplies 2 bytes, so the loop ends.
    while (num_bytes > static_cast<long>(src->pub.bytes_in_buffer)) {
        num_bytes -= static_cast<long>(src->pub.bytes_in_buffer);
        jpg_fill_input_buffer(cinfo);
    }
    src->pub.next_input_byte += num_bytes;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(num_bytes);
}

// Called by jpeg_finish_decompress; there is nothing to release, as the public functions own the
// file.
void jpg_term_source(j_decompress_ptr) {}

void jpg_install_source(j_decompress_ptr cinfo, cfile_stream* infile)
{
    Jpg_source.pub.init_source = jpg_init_source;
    Jpg_source.pub.fill_input_buffer = jpg_fill_input_buffer;
    Jpg_source.pub.skip_input_data = jpg_skip_input_data;
    Jpg_source.pub.resync_to_restart = jpeg_resync_to_restart;
    Jpg_source.pub.term_source = jpg_term_source;
    // An empty buffer makes libjpeg call the fill callback at its first read.
    Jpg_source.pub.bytes_in_buffer = 0;
    Jpg_source.pub.next_input_byte = nullptr;
    Jpg_source.infile = infile;
    Jpg_source.start_of_file = true;
    cinfo->src = &Jpg_source.pub;
}

// Colour and grey images decode to three components; nothing else does.
bool jpg_header_acceptable(const jpeg_decompress_struct& cinfo)
{
    const bool components_ok = (cinfo.num_components == 3 && cinfo.jpeg_color_space != JCS_CMYK &&
                                cinfo.jpeg_color_space != JCS_YCCK) ||
                               (cinfo.num_components == 1 && cinfo.jpeg_color_space == JCS_GRAYSCALE);
    // Widened to 64 bits before multiplying, as the product can exceed 32 bits. An 8192 by 8192
    // image gives 268435456 bytes, exactly the limit, and is still accepted.
    const uint64_t bytes = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height * 4;
    return components_ok && cinfo.image_width > 0 && cinfo.image_height > 0 && bytes <= JPEG_MAX_IMAGE_BYTES;
}

// The header steps between set-up and clean-up; no C++ objects live here, as
// libjpeg errors return by long jump. Returns the error flag.
int jpg_decode_header(cfile_stream* cfp, int* w, int* h, int* bpp)
{
    Jpg_error_flag = 0;
    Jpg_cinfo.err = jpeg_std_error(&Jpg_error.pub);
    Jpg_error.pub.error_exit = jpg_error_exit;
    Jpg_error.pub.output_message = jpg_output_message;
    // Must come before jpeg_create_decompress, which can itself raise an error; without a valid
    // jump target the handler would have nowhere to go.
    if (setjmp(Jpg_error.jump)) {
        return 1;
    }
    jpeg_create_decompress(&Jpg_cinfo);
    jpg_install_source(&Jpg_cinfo, cfp);
    jpeg_read_header(&Jpg_cinfo, TRUE);
    if (!jpg_header_acceptable(Jpg_cinfo)) {
        jpeg_destroy_decompress(&Jpg_cinfo);
        return 1;
    }
    if (w != nullptr) {
        *w = static_cast<int>(Jpg_cinfo.image_width);
    }
    if (h != nullptr) {
        *h = static_cast<int>(Jpg_cinfo.image_height);
    }
    if (bpp != nullptr) {
        *bpp = 24;
    }
    jpeg_destroy_decompress(&Jpg_cinfo);
    return Jpg_error_flag;
}

int jpg_decode_pixels(cfile_stream* cfp, ubyte* image_data, std::size_t data_size)
{
    Jpg_error_flag = 0;
    Jpg_cinfo.err = jpeg_std_error(&Jpg_error.pub);
    Jpg_error.pub.error_exit = jpg_error_exit;
    Jpg_error.pub.output_message = jpg_output_message;
    if (setjmp(Jpg_error.jump)) {
        return 1;
    }
    jpeg_create_decompress(&Jpg_cinfo);
    jpg_install_source(&Jpg_cinfo, cfp);
    jpeg_read_header(&Jpg_cinfo, TRUE);
    // Checked before any row is written: a 100 by 50 image needs 15000 bytes, and a smaller buffer
    // is refused.
    const uint64_t needed = static_cast<uint64_t>(Jpg_cinfo.image_width) * Jpg_cinfo.image_height * 3;
    if (!jpg_header_acceptable(Jpg_cinfo) || needed > data_size) {
        jpeg_destroy_decompress(&Jpg_cinfo);
        return 1;
    }
    // Has to stand between reading the header, which sets the default colour space, and starting
    // the decode. It also makes libjpeg expand grey images to three components.
    Jpg_cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Jpg_cinfo);
    // The size check above used the image dimensions and 3 bytes per pixel, so output of any other
    // shape must not reach the copy loop.
    if (Jpg_cinfo.output_components != 3 || Jpg_cinfo.output_width != Jpg_cinfo.image_width ||
        Jpg_cinfo.output_height != Jpg_cinfo.image_height) {
        jpeg_destroy_decompress(&Jpg_cinfo);
        return 1;
    }

    const std::size_t row_stride = static_cast<std::size_t>(Jpg_cinfo.output_width) * 3;
    // Allocated in libjpeg's pool, so a long jump frees it with the record.
    JSAMPARRAY buffer = (*Jpg_cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Jpg_cinfo), JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(row_stride), 1);
    ubyte* out = image_data;
    while (Jpg_cinfo.output_scanline < Jpg_cinfo.output_height) {
        // After an early break jpeg_finish_decompress finds rows missing and raises an error, so
        // the function returns 1 through the jump.
        if (jpeg_read_scanlines(&Jpg_cinfo, buffer, 1) != 1) {
            break;
        }
        ubyte* row = buffer[0];
        // libjpeg delivers red first and the caller expects blue first, so the outer bytes of each
        // pixel are swapped: 10, 20, 30 becomes 30, 20, 10.
        for (std::size_t i = 0; i < row_stride; i += 3) {
            const ubyte red = row[i];
            row[i] = row[i + 2];
            row[i + 2] = red;
        }
        std::memcpy(out, row, row_stride);
        out += row_stride;
    }
    jpeg_finish_decompress(&Jpg_cinfo);
    jpeg_destroy_decompress(&Jpg_cinfo);
    return Jpg_error_flag;
}

} // namespace

// Shares its name with the libjpeg function and is told apart by its parameters. The file name is
// used only when no open file is passed in.
int jpeg_read_header(const char* real_filename, cfile_stream* img_cfp, int* w, int* h, int* bpp, ubyte* palette)
{
    cfile_stream* cfp = img_cfp;
    if (cfp == nullptr) {
        if (real_filename == nullptr) {
            return 1;
        }
        char filename[MAX_FILENAME_LEN];
        cfile_replace_extension(filename, sizeof(filename), real_filename, ".jpg");
        cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (cfp == nullptr) {
            return 1;
        }
    }

    const int result = jpg_decode_header(cfp, w, h, bpp);

    // Closes only a file opened here; one passed in stays with the caller. The close precedes the
    // report because the report may throw and would leave the file open.
    if (img_cfp == nullptr) {
        cfile_close(cfp);
    }
    jpg_report_messages();
    return result;
}

int jpeg_read_bitmap(const char* real_filename, ubyte* image_data, ubyte* palette, int dest_size, int cf_type,
                     std::size_t data_size)
{
    Assertion(dest_size == 3, "JPEG decompression currently only support 24-bit bitmap locking!");
    // Tests dest_size again, so a wrong value is refused even if execution continues past the
    // assertion.
    if (real_filename == nullptr || image_data == nullptr || dest_size != 3) {
        return 1;
    }
    char filename[MAX_FILENAME_LEN];
    cfile_replace_extension(filename, sizeof(filename), real_filename, ".jpg");
    cfile_stream* cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, cf_type);
    if (cfp == nullptr) {
        return 1;
    }

    const int result = jpg_decode_pixels(cfp, image_data, data_size);

    // Closed before the messages are reported, for the same reason as in the header reader.
    cfile_close(cfp);
    jpg_report_messages();
    return result;
}
