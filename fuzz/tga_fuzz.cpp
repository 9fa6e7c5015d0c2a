// The TGA header and pixel readers on arbitrary files.
#include "fuzz_files.h"

#include "cfile/cfile.h"

#include "bmpman/pixel_format.h"
#include "tgautils/tgautils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.tga");
    // In each entry the mask is the bit count shifted by the second number: 5 bits at 10 give
    // 0x7C00, 1 bit at 15 gives 0x8000.
    Gr_texture_components = {{5, 10, 8, 0x7C00}, {5, 5, 8, 0x3E0}, {5, 0, 8, 0x1F}, {1, 15, 255, 0x8000}};
    bm_select_pixel_format(&Gr_texture_components, bm_pack_texture_pixel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    int w = 0;
    int h = 0;
    int bpp = 0;
    if (targa_read_header("fuzz", nullptr, &w, &h, &bpp) != 0) {
        return 0;
    }
    // The header's sizes decide the buffer, with bits turned to bytes (24 gives 3); a refused size
    // ends the input before any pixel is read.
    std::vector<ubyte> pixels;
    if (!fuzz::pixel_buffer(w, h, bpp / 8, &pixels)) {
        return 0;
    }
    targa_read_bitmap("fuzz", pixels.data(), nullptr, bpp / 8, CF_TYPE_ANY, pixels.size());
    return 0;
}
