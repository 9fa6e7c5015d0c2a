/*
 * Scans a whole PNG animation once, then decodes and composes it frame by frame. The constructor
 * walks the chunks with m_load_pass set, checking them, saving header chunks and noting where each
 * frame control chunk starts, without decoding pixels. Playing runs the same chunk handlers from
 * the first of those offsets, now feeding a libpng decoder built anew for each frame. Its rows
 * land in a subframe buffer and are then merged onto the canvas. Disposal needs the control data
 * of the frame before, so frames are decoded strictly in order, and the optional cache serves
 * those already seen.
 */
#include "pngutils/apngreader.h"

#include "pngutils/pngutils_local.h"

#include "cfile/cfile.h"

#include <csetjmp>
#include <cstring>

namespace apng {

namespace {

constexpr ubyte APNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A complete chunk with zero data length, handed to the decoder at the end of each frame by
// finish_decoder.
constexpr ubyte APNG_IEND_CHUNK[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// Bytes an fcTL chunk occupies: every frame needs one.
constexpr int APNG_FCTL_CHUNK_SIZE = 26 + 12;
// Keeps offset plus size at 2,000,000 or less, so the 32-bit sums checked against the canvas
// cannot wrap.
constexpr uint32_t APNG_MAX_FCTL_VALUE = 1000000;

// Packs four letters with the first in the highest byte, the order apng_be32 gives for the bytes
// in the file, so types compare as plain integers. The casts to ubyte stop a signed char from
// spreading its sign bit into the other letters.
constexpr uint32_t apng_chunk_id(const char* id)
{
    return (static_cast<uint32_t>(static_cast<ubyte>(id[0])) << 24) |
           (static_cast<uint32_t>(static_cast<ubyte>(id[1])) << 16) |
           (static_cast<uint32_t>(static_cast<ubyte>(id[2])) << 8) | static_cast<uint32_t>(static_cast<ubyte>(id[3]));
}

constexpr uint32_t id_IHDR = apng_chunk_id("IHDR");
constexpr uint32_t id_acTL = apng_chunk_id("acTL");
constexpr uint32_t id_fcTL = apng_chunk_id("fcTL");
constexpr uint32_t id_IDAT = apng_chunk_id("IDAT");
constexpr uint32_t id_fdAT = apng_chunk_id("fdAT");
constexpr uint32_t id_IEND = apng_chunk_id("IEND");

uint32_t apng_be32(const ubyte* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// The high byte comes first: bytes 1 and 44 give 1 * 256 + 44 = 300.
uint16_t apng_be16(const ubyte* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

void apng_put_be32(ubyte* bytes, uint32_t value)
{
    bytes[0] = static_cast<ubyte>(value >> 24);
    bytes[1] = static_cast<ubyte>(value >> 16);
    bytes[2] = static_cast<ubyte>(value >> 8);
    bytes[3] = static_cast<ubyte>(value);
}

bool apng_is_letter(ubyte c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// libpng requires that its error handler does not return. The jump lands in the setjmp of
// whichever decoder method is running, which releases the decoder and returns false.
void apng_decoder_error(png_structp png_ptr, png_const_charp message)
{
    log_printf_category("apng", "apng frame decoder error: %s\n", message);
    png_longjmp(png_ptr, 1);
}

void apng_decoder_warning(png_structp, png_const_charp message)
{
    log_printf_category("PNG warning", "apng frame decoder warning: %s\n", message);
}

} // namespace

ApngReader::ApngReader(const std::string& filename, bool cache) : m_filename(filename), m_caching(cache)
{
    char real_name[MAX_FILENAME_LEN];
    cfile_replace_extension(real_name, sizeof(real_name), filename.c_str(), ".png");
    m_file = cfile_open(LOCATION, real_name, "rb", CFILE_NORMAL, CF_TYPE_ANY);
    if (m_file == nullptr) {
        fail("couldn't open filename");
    }
    m_file_size = cfilelength(m_file);

    ubyte signature[8];
    if (cfread(signature, 1, 8, m_file) != 8) {
        fail("cfread of png signature failed");
    }
    if (std::memcmp(signature, APNG_SIGNATURE, 8) != 0) {
        fail("file has invalid png signature");
    }

    // An IHDR chunk is 25 bytes: 4 of length, 4 of type, 13 of data and 4 of CRC. The fixed size
    // makes the reads at offsets 8 and 12 valid.
    if (read_chunk() != id_IHDR || m_chunk_size != 25) {
        fail("failed to read IHDR chunk");
    }
    m_ihdr.assign(m_chunk.begin(), m_chunk.begin() + 25);
    m_width = apng_be32(&m_ihdr[8]);
    m_height = apng_be32(&m_ihdr[12]);
    // 64-bit arithmetic: a header cannot make the size wrap around.
    const uint64_t image_bytes = static_cast<uint64_t>(m_width) * m_height * 4;
    // The size limits also keep the 64-bit product exact, since two factors of at most 0x7FFFFFFF
    // times 4 still fit. A canvas of 8192 x 8192 needs exactly 256 MiB and is accepted; one more
    // row is refused.
    if (m_width == 0 || m_height == 0 || m_width > 0x7FFFFFFF || m_height > 0x7FFFFFFF ||
        image_bytes > APNG_MAX_IMAGE_BYTES) {
        fail("invalid or too large apng image size " + std::to_string(m_width) + "x" + std::to_string(m_height));
    }
    m_row_size = static_cast<std::size_t>(m_width) * 4;
    m_image_size = static_cast<std::size_t>(image_bytes);


    // An unreadable chunk yields type 0, which process_other_chunk rejects by throwing, so the
    // loop cannot stall on a damaged file.
    while (cftell(m_file) < m_file_size) {
        process_chunk(read_chunk());
    }
    Assertion(cftell(m_file) == m_file_size, "apng not at EOF, get a coder!");
    // Closes the list, so that frame i always ends at offset i + 1, the last one included.
    m_frame_offsets.push_back(m_file_size);

    // Each frame control chunk adds a delay above zero, so a total of zero means that none was
    // found.
    if (m_total_time <= 0.0f) {
        fail("animation duration <= 0.0f, bad data?");
    }
    // Frame control chunks ahead of the image data are accepted without an acTL, so the total time
    // can be positive while no frame count was ever read.
    if (m_num_frames == 0) {
        fail("animation didn't have any frames, is this a static png?");
    }
    // Every announced frame needs its fcTL (the last offset is the file's end).
    if (m_frame_offsets.size() < static_cast<std::size_t>(m_num_frames) + 1) {
        fail("apng announces " + std::to_string(m_num_frames) + " frames but holds " +
             std::to_string(m_frame_offsets.size() - 1));
    }
    // Playing starts at the first frame control chunk. An IDAT stored ahead of it is not part of
    // the animation and is never decoded.
    if (cfile_seek(m_file, m_frame_offsets[0], CF_SEEK_SET) != 0) {
        fail("couldn't seek to 1st fcTL offset");
    }
    m_load_pass = false;
    allocate_canvas();
}

void ApngReader::allocate_canvas()
{
    // Only once the whole file has been checked: a damaged file is refused
    // before its canvas size costs any memory.
    m_frame.assign(m_image_size, 0);
    m_previous.assign(m_image_size, 0);
    m_subframe.assign(m_image_size, 0);
    m_frame_rows.resize(m_height);
    m_previous_rows.resize(m_height);
    m_subframe_rows.resize(m_height);
    // The row tables point into the three buffers, so these must not be resized afterwards; later
    // code only copies into them.
    for (uint i = 0; i < m_height; ++i) {
        m_frame_rows[i] = m_frame.data() + i * m_row_size;
        m_previous_rows[i] = m_previous.data() + i * m_row_size;
        m_subframe_rows[i] = m_subframe.data() + i * m_row_size;
    }
}

ApngReader::~ApngReader()
{
    release_decoder();
    close_file();
}

// Cleans up before throwing because the constructor calls it too, and a constructor that throws
// gets no destructor call. Both helpers null their pointers, so the destructor may run them again
// later.
void ApngReader::fail(const std::string& reason)
{
    release_decoder();
    close_file();
    throw ApngException(m_filename, reason);
}

void ApngReader::release_decoder()
{
    if (m_png != nullptr) {
        // The info structure can be missing when its creation failed after the read structure was
        // made.
        png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
    m_png = nullptr;
    m_info = nullptr;
}

void ApngReader::close_file()
{
    if (m_file != nullptr) {
        cfile_close(m_file);
        m_file = nullptr;
    }
}

// Leaves length, type, data and CRC in m_chunk and the chunk's position in m_chunk_start. The
// buffer only grows, so bytes past m_chunk_size are left over from longer chunks and
// m_chunk.size() says nothing about the current one.
uint32_t ApngReader::read_chunk()
{
    m_chunk_type = 0;
    m_chunk_size = 0;
    m_chunk_start = cftell(m_file);
    ubyte length_bytes[4];
    if (m_chunk_start < 0 || cfread(length_bytes, 1, 4, m_file) != 4) {
        return 0;
    }
    const uint32_t length = apng_be32(length_bytes);
    // The chunk must lie inside the file: a length field cannot make the
    // buffer grow past what the file holds.
    const uint64_t total = static_cast<uint64_t>(length) + 12;
    // With 100 bytes left in the file, a length of 88 just fits (88 + 12 = 100) and 89 is refused.
    if (length > 0x7FFFFFFF || total > static_cast<uint64_t>(m_file_size - m_chunk_start)) {
        return 0;
    }
    m_chunk_size = static_cast<std::size_t>(total);
    if (m_chunk_size > m_max_chunk_size) {
        m_max_chunk_size = m_chunk_size;
    }
    if (m_chunk.size() < m_max_chunk_size) {
        m_chunk.resize(m_max_chunk_size);
    }
    std::memcpy(m_chunk.data(), length_bytes, 4);
    const int rest = static_cast<int>(m_chunk_size - 4);
    if (cfread(m_chunk.data() + 4, 1, rest, m_file) != rest) {
        m_chunk_size = 0;
        return 0;
    }
    m_chunk_type = apng_be32(&m_chunk[4]);
    return m_chunk_type;
}

// Serves both passes. While scanning no decoder exists, so image data is only noted or checked;
// while playing the same chunks go to the decoder that the frame's fcTL started.
void ApngReader::process_chunk(uint32_t type)
{
    const std::size_t data_length = m_chunk_size >= 12 ? m_chunk_size - 12 : 0;
    const ubyte* data = m_chunk.data() + 8;

    switch (type) {
    case id_IEND:
        // The file's own end chunk is not passed on, because finish_decoder supplies one for each
        // frame.
        return;

    case id_acTL:
        // The animation header counts only once and only ahead of the image data; otherwise it is
        // treated like an ordinary chunk.
        if (m_idat_seen || m_actl_seen) {
            process_other_chunk(type);
            return;
        }
        if (!m_load_pass) {
            return;
        }
        {
            if (data_length != 8) {
                fail("invalid apng acTL data");
            }
            m_num_frames = apng_be32(data);
            m_num_plays = apng_be32(data + 4);
            // Each frame needs an fcTL chunk of its own, so the file's size
            // bounds the count before anything is reserved for it.
            const uint32_t file_can_hold = static_cast<uint32_t>(m_file_size / APNG_FCTL_CHUNK_SIZE);
            // Counts from 0x80000000 up are refused, which also keeps every frame number within
            // the int used for m_index.
            if (m_num_frames >= 0x80000000u || m_num_plays >= 0x80000000u || m_num_frames == 0 ||
                m_num_frames > file_can_hold) {
                fail("invalid apng acTL data");
            }
            m_actl_seen = true;
            m_cache.reserve(m_num_frames);
            m_frame_offsets.reserve(static_cast<std::size_t>(m_num_frames) + 1);
        }
        return;

    case id_fcTL:
        if (m_idat_seen && !m_actl_seen) {
            process_other_chunk(type);
            return;
        }
        process_fctl();
        return;

    case id_IDAT:
        // Stays set after the scan. From then on each fcTL starts a decoder and further ordinary
        // chunks are no longer collected.
        m_idat_seen = true;
        if (m_png != nullptr && !feed_decoder(m_chunk.data(), m_chunk_size)) {
            fail("couldn't decode apng frame data");
        }
        return;

    case id_fdAT:
        if (!m_actl_seen) {
            process_other_chunk(type);
            return;
        }
        if (data_length < 4) {
            fail("invalid apng fdAT data");
        }
        if (m_load_pass) {
            // fcTL and fdAT chunks share one running sequence. It is checked only during the scan,
            // as playing reads the same chunks again and the counter is not wound back.
            if (apng_be32(data) != m_next_sequence) {
                fail("invalid apng fdAT sequence number");
            }
            ++m_next_sequence;
            return;
        }
        if (m_png != nullptr) {
            // The same bytes as an IDAT chunk: new length and type over the
            // old length and type, the data after the sequence number. The CRC
            // no longer matches; the decoder ignores CRCs.
            ubyte* idat = m_chunk.data() + 4;
            // For a chunk of 112 bytes the data is 100 long, 4 of them the sequence number. The
            // rewritten chunk starts 4 bytes in, states a length of 96 and takes 108 bytes in all.
            apng_put_be32(idat, static_cast<uint32_t>(data_length - 4));
            apng_put_be32(idat + 4, id_IDAT);
            if (!feed_decoder(idat, m_chunk_size - 4)) {
                fail("couldn't decode apng frame data");
            }
        }
        return;

    default:
        process_other_chunk(type);
        return;
    }
}

// Checks that the type is made of letters, which also catches the 0 of a failed read, and keeps
// chunks that precede the image data. start_decoder replays them for every frame, since things
// such as the palette are stored only once in the file.
void ApngReader::process_other_chunk(uint32_t type)
{
    const ubyte id[4] = {static_cast<ubyte>(type >> 24), static_cast<ubyte>(type >> 16),
                         static_cast<ubyte>(type >> 8), static_cast<ubyte>(type)};
    for (ubyte c : id) {
        if (!apng_is_letter(c)) {
            fail("unknown chunk ID found");
        }
    }
    if (m_idat_seen) {
        return;
    }
    if (m_png != nullptr && !feed_decoder(m_chunk.data(), m_chunk_size)) {
        fail("couldn't decode apng frame data");
    }
    m_extra_chunks.emplace_back(m_chunk.begin(), m_chunk.begin() + static_cast<std::ptrdiff_t>(m_chunk_size));
}

void ApngReader::process_fctl()
{
    // The exact size is what makes the fixed offsets up to data[25] valid.
    if (m_chunk_size != 26 + 12) {
        fail("invalid apng fcTL data");
    }
    const ubyte* data = m_chunk.data() + 8;
    if (m_load_pass) {
        if (apng_be32(data) != m_next_sequence) {
            fail("invalid apng fcTL sequence number");
        }
        ++m_next_sequence;
    }
    frame_control fctl;
    fctl.width = apng_be32(data + 4);
    fctl.height = apng_be32(data + 8);
    fctl.x_offset = apng_be32(data + 12);
    fctl.y_offset = apng_be32(data + 16);
    fctl.delay_num = apng_be16(data + 20);
    fctl.delay_den = apng_be16(data + 22);
    fctl.dispose_op = data[24];
    fctl.blend_op = data[25];

    // Checked on every pass, not only while scanning: composing trusts them.
    if (fctl.width == 0 || fctl.height == 0 || fctl.width > APNG_MAX_FCTL_VALUE ||
        fctl.height > APNG_MAX_FCTL_VALUE || fctl.x_offset > APNG_MAX_FCTL_VALUE ||
        fctl.y_offset > APNG_MAX_FCTL_VALUE || fctl.x_offset + fctl.width > m_width ||
        fctl.y_offset + fctl.height > m_height || fctl.dispose_op > 2 || fctl.blend_op > 1) {
        fail("invalid apng fcTL data");
    }

    // The scan knows the first frame by the still empty offset list, playing by its index. Nothing
    // precedes that frame that could be restored, so restoring becomes clearing.
    const bool first_frame = m_load_pass ? m_frame_offsets.empty() : m_index == 0;
    if (first_frame && fctl.dispose_op == 2) {
        fctl.dispose_op = 1;
    }
    // A zero denominator means hundredths of a second. Zero over zero thus becomes 1 / 100 = 0.01
    // seconds, and 5 over 0 becomes 0.05.
    if (fctl.delay_den == 0) {
        fctl.delay_den = 100;
    }
    if (fctl.delay_num == 0) {
        fctl.delay_num = 1;
    }
    m_fctl = fctl;
    m_delay = static_cast<float>(fctl.delay_num) / static_cast<float>(fctl.delay_den);

    if (m_load_pass) {
        m_total_time += m_delay;
        m_frame_offsets.push_back(m_chunk_start);
    } else if (m_idat_seen) {
        release_decoder();
        if (!start_decoder()) {
            fail("couldn't start fdat apng frame");
        }
    }
}

// Feeds everything that comes before the pixels: signature, IHDR and the saved header chunks. The
// frame's IDAT or fdAT data follows through feed_decoder. On failure the decoder is already
// released.
bool ApngReader::start_decoder()
{
    m_decode_mismatch = false;
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, apng_decoder_error, apng_decoder_warning);
    if (m_png == nullptr) {
        return false;
    }
    m_info = png_create_info_struct(m_png);
    if (m_info == nullptr) {
        release_decoder();
        return false;
    }
    // An error inside libpng comes back here with a nonzero value. Each method that feeds data
    // sets its own jump point, because one set by a method that has returned is no longer valid.
    if (setjmp(png_jmpbuf(m_png))) {
        release_decoder();
        return false;
    }
    // CRCs are ignored (rewritten chunks carry stale ones), but damaged
    // compressed data stops the frame instead of passing as a warning.
    png_set_crc_action(m_png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_benign_errors(m_png, 0);
    png_set_progressive_read_fn(m_png, this, info_callback, row_callback, nullptr);
    png_process_data(m_png, m_info, const_cast<png_bytep>(APNG_SIGNATURE), 8);

    // The file's header with the frame region's size.
    ubyte ihdr[25];
    std::memcpy(ihdr, m_ihdr.data(), sizeof(ihdr));
    // Only width and height change; colour type, bit depth and interlacing are the file's. This
    // leaves the CRC stale too, which the setting above allows.
    apng_put_be32(ihdr + 8, m_fctl.width);
    apng_put_be32(ihdr + 12, m_fctl.height);
    png_process_data(m_png, m_info, ihdr, sizeof(ihdr));
    for (std::vector<ubyte>& chunk : m_extra_chunks) {
        png_process_data(m_png, m_info, chunk.data(), chunk.size());
    }
    return true;
}

bool ApngReader::feed_decoder(const ubyte* bytes, std::size_t size)
{
    if (setjmp(png_jmpbuf(m_png))) {
        release_decoder();
        return false;
    }
    png_process_data(m_png, m_info, const_cast<png_bytep>(bytes), size);
    return !m_decode_mismatch;
}

// Hands over the end chunk so that libpng closes the stream, then drops the decoder whatever the
// outcome. The rows stay behind in the subframe buffer for compose_frame.
bool ApngReader::finish_decoder()
{
    if (setjmp(png_jmpbuf(m_png))) {
        release_decoder();
        return false;
    }
    png_process_data(m_png, m_info, const_cast<png_bytep>(APNG_IEND_CHUNK), sizeof(APNG_IEND_CHUNK));
    const bool ok = !m_decode_mismatch;
    release_decoder();
    return ok;
}

// libpng calls this when the header chunks are read and pixel data begins. The settings turn
// palette, grey, 16-bit and alpha-less images alike into 8-bit blue, green, red, alpha; a region
// 10 pixels wide must then give rows of 40 bytes.
void ApngReader::info_callback(png_structp png_ptr, png_infop info_ptr)
{
    auto* reader = static_cast<ApngReader*>(png_get_progressive_ptr(png_ptr));
    png_set_expand(png_ptr);
    png_set_strip_16(png_ptr);
    png_set_gray_to_rgb(png_ptr);
    png_set_add_alpha(png_ptr, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png_ptr);
    png_set_bgr(png_ptr);
    png_read_update_info(png_ptr, info_ptr);
    if (png_get_rowbytes(png_ptr, info_ptr) != static_cast<png_size_t>(reader->m_fctl.width) * 4) {
        reader->m_decode_mismatch = true;
        // Does not return: it jumps back to the method that is feeding the decoder, which reports
        // failure.
        png_error(png_ptr, "apng frame rows do not match the frame region");
    }
}

void ApngReader::row_callback(png_structp png_ptr, png_bytep new_row, png_uint_32 row_num, int pass)
{
    auto* reader = static_cast<ApngReader*>(png_get_progressive_ptr(png_ptr));
    // libpng passes a null row when an interlace pass adds nothing to it, so the row keeps what
    // earlier passes wrote.
    if (new_row == nullptr || row_num >= reader->m_fctl.height) {
        return;
    }
    // Merges the pixels of this pass into the row. Rows are stored from the top left of the
    // subframe buffer; the frame's offset is applied only when composing.
    png_progressive_combine_row(png_ptr, reader->m_subframe_rows[row_num], new_row);
}

// Works on the region of m_fctl, so it must run while that still describes the frame being
// removed. Operation 1 clears to transparent black, 2 puts back the saved pixels, and 0 leaves the
// canvas as it is.
void ApngReader::dispose_region(uint8_t op)
{
    const std::size_t region_bytes = static_cast<std::size_t>(m_fctl.width) * 4;
    const std::size_t x_bytes = static_cast<std::size_t>(m_fctl.x_offset) * 4;
    for (uint32_t row = 0; row < m_fctl.height; ++row) {
        ubyte* dst = m_frame_rows[m_fctl.y_offset + row] + x_bytes;
        if (op == 1) {
            std::memset(dst, 0, region_bytes);
        } else if (op == 2) {
            std::memcpy(dst, m_previous_rows[m_fctl.y_offset + row] + x_bytes, region_bytes);
        }
    }
}

void ApngReader::compose_frame()
{
    Assertion(m_bpp == 32, "apng frame composition assumes 4 bytes of data per pixel, get a coder!");
    const std::size_t x_bytes = static_cast<std::size_t>(m_fctl.x_offset) * 4;
    for (uint32_t row = 0; row < m_fctl.height; ++row) {
        ubyte* dst = m_frame_rows[m_fctl.y_offset + row] + x_bytes;
        const ubyte* src = m_subframe_rows[row];
        // Operation 0 replaces the region, alpha included; operation 1 blends each pixel over the
        // canvas.
        if (m_fctl.blend_op == 0) {
            std::memcpy(dst, src, static_cast<std::size_t>(m_fctl.width) * 4);
            continue;
        }
        for (uint32_t x = 0; x < m_fctl.width; ++x, src += 4, dst += 4) {
            const uint a = src[3];
            const uint b = dst[3];
            // An opaque source or an empty canvas pixel needs no mixing. A fully transparent
            // source over a visible pixel falls through both tests and changes nothing.
            if (a == 255 || b == 0) {
                std::memcpy(dst, src, 4);
            } else if (a != 0) {
                // Weights are scaled by 255 to stay in integers, and w is above zero because a is.
                // Source 200 with alpha 128 over an opaque 100 gives u = 32640, v = 32385, w =
                // 65025, so the colour is 9766500 / 65025 = 150 and the alpha 65025 / 255 = 255.
                const uint u = a * 255;
                const uint v = (255 - a) * b;
                const uint w = u + v;
                for (int c = 0; c < 3; ++c) {
                    dst[c] = static_cast<ubyte>((src[c] * u + dst[c] * v) / w);
                }
                dst[3] = static_cast<ubyte>(w / 255);
            }
        }
    }
}

// Delivers a cached frame if there is one; otherwise disposes of the last frame, decodes the next,
// saves what it will cover and composes it. That order matters, since each step relies on the
// canvas or control data left by the one before.
void ApngReader::next_frame()
{
    // After a failure the file is closed, so every later call ends here, even for frames that are
    // in the cache.
    if (m_file == nullptr) {
        throw ApngException(m_filename, "apng file is not open");
    }
    m_load_pass = false;

    if (m_caching && static_cast<std::size_t>(m_index) < m_cache.size() &&
        static_cast<uint>(m_index) < m_num_frames) {
        log_printf_category("apng", "apng next_frame; used old (%03i/%03u)\n", m_index,
                            static_cast<uint>(m_cache.size()));
        // Neither the file position nor m_fctl is touched, so when the cached frames run out,
        // decoding can go on where it stopped.
        const cached_frame& cached = m_cache[static_cast<std::size_t>(m_index)];
        std::memcpy(m_frame.data(), cached.pixels.data(), m_image_size);
        m_delay = cached.delay;
        ++m_index;
        return;
    }
    if (static_cast<uint>(m_index) >= m_num_frames) {
        throw ApngException(m_filename, "no frame after the last one");
    }

    // Must come before any chunk is read: the next fcTL overwrites m_fctl and with it the region
    // and operation of the frame on the canvas.
    if (m_index > 0) {
        dispose_region(m_fctl.dispose_op);
    }

    // The constructor made sure there is one offset more than there are frames, so this index is
    // valid for the last frame too.
    const int frame_end = m_frame_offsets[static_cast<std::size_t>(m_index) + 1];
    while (cftell(m_file) < frame_end) {
        process_chunk(read_chunk());
    }

    log_printf_category("apng",
                        "apng next_frame; new (%03i/%03u/%03i) (%u) (%u) %03u|%03u %03u|%03u (%02u) (%04f)\n",
                        m_index, static_cast<uint>(m_cache.size()), static_cast<int>(m_num_frames),
                        static_cast<uint>(m_fctl.dispose_op), static_cast<uint>(m_fctl.blend_op),
                        static_cast<uint>(m_fctl.width), static_cast<uint>(m_fctl.x_offset),
                        static_cast<uint>(m_fctl.height), static_cast<uint>(m_fctl.y_offset),
                        static_cast<uint>(m_frame_offsets.size()), static_cast<double>(m_delay));

    if (m_png != nullptr && !finish_decoder()) {
        fail("couldn't finish fdat apng frame");
    }

    // Saves the region before this frame is drawn over it; dispose_region copies it back when the
    // next frame is decoded. After compose_frame it would be too late.
    if (m_fctl.dispose_op == 2) {
        const std::size_t x_bytes = static_cast<std::size_t>(m_fctl.x_offset) * 4;
        for (uint32_t row = 0; row < m_fctl.height; ++row) {
            std::memcpy(m_previous_rows[m_fctl.y_offset + row] + x_bytes,
                        m_frame_rows[m_fctl.y_offset + row] + x_bytes, static_cast<std::size_t>(m_fctl.width) * 4);
        }
    }

    compose_frame();

    if (m_caching) {
        // Stores the whole composed canvas, not just the region, so a replay needs no disposal or
        // blending.
        m_cache.push_back({m_frame, m_delay});
    }
    ++m_index;
}

void ApngReader::prev_frame()
{
    if (!m_caching) {
        throw ApngException(m_filename, "no caching, therefore can't retrieve previous frame");
    }
    m_load_pass = false;
    // At the start there is nothing to go back to, so the canvas and delay stay as they are.
    if (m_index == 0) {
        return;
    }
    --m_index;
    if (static_cast<std::size_t>(m_index) < m_cache.size()) {
        const cached_frame& cached = m_cache[static_cast<std::size_t>(m_index)];
        std::memcpy(m_frame.data(), cached.pixels.data(), m_image_size);
        m_delay = cached.delay;
    }
    log_printf_category("apng", "apng prev_frame; (%03i/%03u)\n", m_index, static_cast<uint>(m_cache.size()));
}

void ApngReader::goto_start()
{
    m_index = 0;
    // With caching the file is left where it is, because frames replay from memory and the
    // position belongs to the first frame not yet decoded. Without it the frames must be read
    // again from the first fcTL.
    if (!m_caching) {
        if (m_file == nullptr || cfile_seek(m_file, m_frame_offsets[0], CF_SEEK_SET) != 0) {
            fail("couldn't seek to 1st fcTL offset");
        }
    }
}

void ApngReader::load_all_frames()
{
    m_load_pass = false;
    m_caching = true;
    // Each call raises m_index by one or throws, so the loop ends. The canvas afterwards still
    // shows the last frame, until next_frame delivers the first one again.
    while (static_cast<uint>(m_index) < m_num_frames) {
        next_frame();
    }
    m_index = 0;
}

} // namespace apng
