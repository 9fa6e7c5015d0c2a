// The DDS header and data readers on arbitrary files.
#include "fuzz_files.h"

#include "cfile/cfile.h"

#include "ddsutils/ddsutils.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.dds");
    Use_compressed_textures = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    int w = 0;
    int h = 0;
    int bpp = 0;
    int compression = 0;
    int levels = 0;
    int data_size = 0;
    if (dds_read_header("fuzz", nullptr, &w, &h, &bpp, &compression, &levels, &data_size) != DDS_ERROR_NONE) {
        return 0;
    }
    // The header vouches for the file holding this much.
    if (data_size <= 0 || static_cast<std::size_t>(data_size) > size) {
        __builtin_trap();
    }
    std::vector<ubyte> pixels(static_cast<std::size_t>(data_size));
    ubyte depth = 0;
    dds_read_bitmap("fuzz", pixels.data(), &depth, CF_TYPE_ANY, pixels.size());
    return 0;
}
