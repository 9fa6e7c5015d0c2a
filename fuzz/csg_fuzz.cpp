// Campaign saves on arbitrary bytes: each input is read as the pilot's save
// of the campaign, then only for its rank through the pilot's verification.
// Counts and lengths from the file are checked against what it holds: a
// damaged save must end its section or the load, never crash, loop or
// allocate without bound. Warnings go to the log; assertions are findings.
#include "pilotfile/pilotfile.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include "fuzz_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("Fuzz.camp.csg", "players");
    // The campaign the save belongs to and a player file that names it.
    const std::filesystem::path players = std::filesystem::path(fuzz::input_path()).parent_path();
    const std::filesystem::path missions = players.parent_path() / "missions";
    std::filesystem::create_directories(missions);
    std::ofstream(missions / "camp.mc2").put('\n');
    Xstr_inited = true;
    // Squad pictures named by the file load through the bitmaps, on no screen.
    gr_stub_backend_init();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        Ship_info.emplace_back();
        std::snprintf(Ship_info.back().name, NAME_LENGTH, "%s", name);
    }
    for (const char* name : {"Pulse", "Dart"}) {
        Weapon_info.emplace_back();
        std::snprintf(Weapon_info.back().name, NAME_LENGTH, "%s", name);
    }
    Medals.assign(2, medal_record());
    std::snprintf(Medals[0].name, NAME_LENGTH, "%s", "Star");
    std::snprintf(Medals[1].name, NAME_LENGTH, "%s", "Cross");
    Num_medals = 2;
    control_defaults_build();
    Player_num = 0;
    Player = &Players[0];
    std::snprintf(Players[0].callsign, sizeof(Players[0].callsign), "%s", "Fuzz");
    std::snprintf(Players[0].current_campaign, sizeof(Players[0].current_campaign), "%s", "camp");
    cfile_rescan_roots();
    Pilot_file.write_player_file();
    std::snprintf(Campaign.filename, sizeof(Campaign.filename), "%s", "camp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    Pilot_file.read_campaign_save(nullptr, "camp");
    int rank = 0;
    Pilot_file.verify_player_file("Fuzz.json", &rank);
    Pilot_file.reset_campaign_data();
    return 0;
}
