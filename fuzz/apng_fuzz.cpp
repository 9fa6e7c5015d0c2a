// The animated-PNG reader on arbitrary files: open, play forwards (with and
// without the frame cache), step back and rewind.
#include "fuzz_files.h"

#include "pngutils/apngreader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Large canvases are valid but slow the search down: three canvas-sized
    // buffers are zeroed for each. The IHDR fields of a well-formed file tell.
    if (size >= 24) {
        const auto be32 = [data](std::size_t at) {
            return (uint64_t(data[at]) << 24) | (uint64_t(data[at + 1]) << 16) | (uint64_t(data[at + 2]) << 8) |
                   data[at + 3];
        };
        const uint64_t w = be32(16);
        const uint64_t h = be32(20);
        if (w > 65536 || h > 65536 || w * h * 4 * 3 > fuzz::MAX_DECODE_BYTES) {
            return 0;
        }
    }
    fuzz::write_input(data, size);
    const bool cache = size > 0 && (data[size - 1] & 1) != 0;
    try {
        apng::ApngReader reader("fuzz", cache);
        const uint frames = reader.num_frames() < 64 ? reader.num_frames() : 64;
        for (uint i = 0; i < frames; ++i) {
            reader.next_frame();
        }
        if (cache) {
            reader.prev_frame();
            reader.next_frame();
        }
        reader.goto_start();
        if (frames > 0) {
            reader.next_frame();
        }
    } catch (const apng::ApngException&) {
    }
    return 0;
}
