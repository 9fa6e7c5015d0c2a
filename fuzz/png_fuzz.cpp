// The PNG header and pixel readers on arbitrary files.
#include "fuzz_files.h"

#include "cfile/cfile.h"

#include "pngutils/pngutils.h"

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
    // The header has to be read first, because its width and height set the size of the buffer
    // below; any non-zero result ends the input here.
    if (png_read_header("fuzz", nullptr, &w, &h, &bpp) != 0) {
        return 0;
    }
    std::vector<ubyte> pixels;
    if (!fuzz::pixel_buffer(w, h, 4, &pixels)) {
        return 0;
    }
    // The call gets the buffer's size along with its address.
    png_read_bitmap("fuzz", pixels.data(), &bpp, nullptr, CF_TYPE_ANY, pixels.size());
    return 0;
}
