// The old-style nebula file reader on arbitrary files.
#include "fuzz_files.h"

#include "nebula/neb.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.neb", "effects");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    nebula_load_file("fuzz.neb");
    return 0;
}
