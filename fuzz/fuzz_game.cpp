/*
 * Brings the engine up in stages on top of the game folder: sample data is copied in, the stub
 * graphics and bitmap manager start, then the base tables, then the ship tables. Each stage leans
 * on global state left by the one before, so the calls belong in that order. The exit handler
 * takes the same state down again.
 */
#include "fuzz_game.h"

#include "fuzz_files.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionlevel.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzz {

void copy_sample_data(std::initializer_list<const char*> folders)
{
    namespace fs = std::filesystem;
    // The input lies in data/<folder>/ of the game folder.
    const fs::path data = fs::path(input_path()).parent_path().parent_path();
    const fs::path sample = fs::path(KEST_SOURCE_ROOT) / "sample" / "data";
    std::error_code failed;
    for (const char* folder : folders) {
        // Folders merge into what is there, and files of the same name are replaced. The error
        // code form does not throw, so each copy's result is checked before the next one
        // overwrites it.
        fs::copy(sample / folder, data / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
            failed);
        if (failed) {
            std::abort();
        }
    }
    cfile_rescan_roots();
}

void start_stub_bitmaps()
{
    gr_stub_backend_init();
    bm_graphics_interface graphics;
    graphics.record = &gr_screen;
    bm_set_graphics_interface(graphics);
    bm_init();
}

void start_stub_engine()
{
    start_stub_bitmaps();
    obj_init();
    game_settings_init();
    lcl_startup();
}

void read_ship_tables()
{
    iff_table_read();
    species_init();
    armor_tables_load();
    particle::ParticleManager::init();
    weapon_init();
    ship_init();
}

void close_engine_at_exit()
{
    // Handlers run in reverse order of registration, so one registered later runs before this
    // clean-up.
    std::atexit([] {
        mission_level_reset();
        model_instance_delete_all();
        model_unload_all();
        bm_close();
    });
}

} // namespace fuzz
