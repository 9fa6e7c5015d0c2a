// Animated PNG files played frame by frame. libpng has no animation support,
// so each frame is decoded by libpng's progressive reader from the frame's
// chunks (fdAT rewritten as IDAT) behind the file's own header chunks, and
// composed onto the canvas with the frame's dispose and blend operations.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

struct cfile_stream;

namespace apng {

// Message: "(file <name>) <reason>". The reader has released its libpng
// structures and closed its file before throwing.
class ApngException : public std::runtime_error {
public:
    ApngException(const std::string& filename, const std::string& reason)
        : std::runtime_error("(file " + filename + ") " + reason)
    {
    }
};

// Canvases whose width × height × 4 bytes exceed this are refused (the size is
// computed in 64 bits).
constexpr uint64_t APNG_MAX_IMAGE_BYTES = uint64_t(256) << 20;

class ApngReader {
public:
    // Opens base name + ".png" (any path type) and scans the whole file: frame
    // count, offsets and total time. With cache set every decoded frame is kept.
    ApngReader(const std::string& filename, bool cache = false);
    ~ApngReader();
    ApngReader(const ApngReader&) = delete;
    ApngReader& operator=(const ApngReader&) = delete;

    // Composes the next frame into frame_data() and delay(); throws on
    // damaged data and when every frame was delivered.
    void next_frame();
    // One frame back, from the cache (throws without caching).
    void prev_frame();
    void goto_start();
    // Turns caching on, decodes every remaining frame and rewinds.
    void load_all_frames();

    uint width() const { return m_width; }
    uint height() const { return m_height; }
    int bpp() const { return m_bpp; }
    uint num_frames() const { return m_num_frames; }
    // Frames delivered so far.
    int index() const { return m_index; }
    uint num_plays() const { return m_num_plays; }
    float total_time() const { return m_total_time; }
    // Seconds the current frame is shown.
    float delay() const { return m_delay; }
    // Bytes of one composed frame (width × height × 4).
    std::size_t image_size() const { return m_image_size; }
    // The composed frame: height rows of width pixels, blue, green, red, alpha.
    const ubyte* frame_data() const { return m_frame.data(); }

private:
    struct cached_frame {
        std::vector<ubyte> pixels;
        float delay = 0.0f;
    };

    [[noreturn]] void fail(const std::string& reason);
    void allocate_canvas();
    void release_decoder();
    void close_file();

    // Reads one chunk into m_chunk; 0 when no whole chunk can be read.
    uint32_t read_chunk();
    void process_chunk(uint32_t type);
    void process_other_chunk(uint32_t type);
    void process_fctl();

    bool start_decoder();
    bool feed_decoder(const ubyte* bytes, std::size_t size);
    bool finish_decoder();

    void dispose_region(uint8_t op);
    void compose_frame();

    static void info_callback(png_structp png_ptr, png_infop info_ptr);
    static void row_callback(png_structp png_ptr, png_bytep new_row, png_uint_32 row_num, int pass);

    std::vector<ubyte> m_frame;
    std::vector<ubyte*> m_frame_rows;
    float m_delay = 0.0f;
    uint m_width = 0;
    uint m_height = 0;
    int m_bpp = 32;
    uint m_num_frames = 0;
    int m_index = 0;
    uint m_num_plays = 0;
    float m_total_time = 0.0f;
    std::vector<cached_frame> m_cache;
    std::vector<int> m_frame_offsets;
    std::vector<std::vector<ubyte>> m_extra_chunks;
    std::string m_filename;

    std::vector<ubyte> m_previous;
    std::vector<ubyte*> m_previous_rows;
    std::vector<ubyte> m_subframe;
    std::vector<ubyte*> m_subframe_rows;

    std::vector<ubyte> m_ihdr;
    std::vector<ubyte> m_chunk;
    std::size_t m_chunk_size = 0;
    std::size_t m_max_chunk_size = 25;

    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    cfile_stream* m_file = nullptr;
    int m_file_size = 0;
    int m_chunk_start = 0;
    uint32_t m_next_sequence = 0;
    uint32_t m_chunk_type = 0;
    std::size_t m_row_size = 0;
    std::size_t m_image_size = 0;

    struct frame_control {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t x_offset = 0;
        uint32_t y_offset = 0;
        uint16_t delay_num = 1;
        uint16_t delay_den = 100;
        uint8_t dispose_op = 0;
        uint8_t blend_op = 0;
    } m_fctl;

    bool m_load_pass = true;
    bool m_actl_seen = false;
    bool m_idat_seen = false;
    bool m_caching = false;
    // The decoder's rows disagreed with the frame region.
    bool m_decode_mismatch = false;
};

} // namespace apng
