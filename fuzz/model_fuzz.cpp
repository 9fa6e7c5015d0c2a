// The whole model load on arbitrary files: the chunk reader, the property
// texts, subsystem matching against a small class, textures (none exist, so
// every lookup fails) and what the load derives afterwards, render buffers
// included (placed in GPU heaps over the stub back end), the geometry block
// and shield tree checks, octants and collision trees; a loaded model then
// answers a ray, a swept sphere and a shield query. Every input is loaded
// into a fresh slot and unloaded again.
#include "fuzz_files.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "model/model.h"
#include "model/model_collide.h"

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
        const vec3d p0 = {{{3.0f, 50.0f, 5.0f}}};
        const vec3d p1 = {{{-2.0f, -50.0f, -4.0f}}};
        for (int flags : {MC_TEST_MODEL | MC_INVISIBLE_FACES, MC_TEST_MODEL | MC_SWEPT_SPHERE, MC_TEST_SHIELD}) {
            model_collision_query query;
            model_collision_query_init(&query);
            query.model = id;
            query.orient = &vmd_identity_matrix;
            query.pos = &vmd_zero_vector;
            query.p0 = &p0;
            query.p1 = &p1;
            query.flags = flags | MC_INFINITE_RAY;
            query.radius = 1.5f;
            model_collision_check(&query);
        }
        model_unload_slot(id, true);
    }
    return 0;
}
