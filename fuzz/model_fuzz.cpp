// The whole model load on arbitrary files: the chunk reader, the property
// texts, subsystem matching against a small class, textures (none exist, so
// every lookup fails) and what the load derives afterwards, render buffers
// included (placed in GPU heaps over the stub back end). Every input is
// loaded into a fresh slot and unloaded again.
#include "fuzz_files.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "model/model.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.pof", "models");
    gr_stub_backend_init();
    gr_heap_init();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    subsystem_definition subsystems[4];
    const char* names[] = {"radar", "engines", "turret01", "communication"};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(subsystems[i].subobj_name, names[i]);
    }
    const int id = model_load_file("fuzz.pof", 4, subsystems);
    if (id >= 0) {
        model_unload_slot(id, true);
    }
    return 0;
}
