// The PNG header and pixel readers on arbitrary files.
#include "fuzz_files.h"

#include "cfile/cfile.h"

#include "pngutils/pngutils.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    int w = 0;
    int h = 0;
    int bpp = 0;
    if (png_read_header("fuzz", nullptr, &w, &h, &bpp) != 0) {
        return 0;
    }
    const uint64_t bytes = static_cast<uint64_t>(w) * h * 4;
    if (bytes > fuzz::MAX_DECODE_BYTES) {
        return 0;
    }
    std::vector<ubyte> pixels(static_cast<std::size_t>(bytes));
    png_read_bitmap("fuzz", pixels.data(), &bpp, nullptr, CF_TYPE_ANY, pixels.size());
    return 0;
}
