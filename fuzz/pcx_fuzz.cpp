// The PCX header and pixel readers on arbitrary files, at every depth a lock
// can ask for.
#include "fuzz_files.h"

#include "cfile/cfile.h"

#include "bmpman/pixel_format.h"
#include "pcxutils/pcxutils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.pcx");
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
    ubyte palette[768];
    if (pcx_read_header("fuzz", nullptr, &w, &h, &bpp, palette) != PCX_ERROR_NONE) {
        return 0;
    }
    // The depth (and the kind of 8-bit lock) from the input's last byte.
    const int choice = size > 0 ? data[size - 1] % 5 : 0;
    const int bytes_per_pixel = choice < 2 ? 1 : (choice == 4 ? 4 : 2);
    std::vector<ubyte> buffer;
    if (!fuzz::pixel_buffer(w, h, bytes_per_pixel, &buffer)) {
        return 0;
    }
    pcx_read_bitmap("fuzz", buffer.data(), nullptr, bytes_per_pixel, choice == 0 || choice == 3, choice == 1,
                    CF_TYPE_ANY, buffer.size());
    return 0;
}
