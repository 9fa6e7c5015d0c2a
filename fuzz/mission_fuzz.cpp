// Mission and campaign files on arbitrary text: the first byte chooses the
// reader (a mission file in the editor or in the game, or a campaign file in
// the editor and in the campaign list) and the rest is the file. The sample
// game's classes are loaded, so a mission's ships are created. Errors end the
// read through the reader's own scope; warnings are logged; assertions are
// findings. A mission the editor opens must keep the editor's promise: saved
// untouched it opens again with the same values and the game reads the same
// mission from it, but for the renames the load announced, or its save is
// refused for a value that names its object and the dialog that changes it,
// and the error check meets no internal error in it (mission_round_trip.h).
#include "fuzz_files.h"
#include "fuzz_game.h"
#include "mission_round_trip.h"

#include "mission/Editor.h"
#include "mission/missionsave.h"

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Campaign_path;
// The saved copy of a mission the editor read, beside the input.
std::string Copy_path;
mvo::kest::Editor* Fuzz_editor = nullptr;

void write_campaign(const uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(Campaign_path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::abort();
    }
    std::fclose(file);
}

// The editor's promise for the mission it opens; a broken one is a finding.
void editor_round_trip()
{
    const std::string fault = mission_testing::round_trip_fault(*Fuzz_editor, "fuzz.mv2", Copy_path);
    if (fault.empty()) {
        return;
    }
    std::fprintf(stderr, "%s\n", fault.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.mv2", "missions");
    const std::string& mission = fuzz::input_path();
    Campaign_path = mission.substr(0, mission.size() - 4) + ".mc2";
    Copy_path = mission.substr(0, mission.size() - 4) + "copy.mv2";
    write_campaign(nullptr, 0);
    cfile_rescan_roots();
    // The sample game's tables, models and the effects its tables name, so that
    // a mission's ships are made (and docked, placed and given waves) as the
    // editor and the game make them.
    fuzz::copy_sample_data({"tables", "models", "maps", "effects"});
    // Jump nodes and ships load their models (through the stub back end) and
    // make objects.
    fuzz::start_stub_engine();
    Xstr_inited = true;
    fuzz::read_ship_tables();
    // The editor as it starts: a new mission made with the default class's
    // player start, which it falls back to when a file does not read.
    Fuzz_editor = new mvo::kest::Editor;
    Fuzz_editor->initialSetup();
    // The models' textures go with the bitmap manager when the run ends.
    std::atexit([] {
        obj_init();
        model_instance_delete_all();
        model_unload_all();
        bm_close();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] % 3;
    mission_reset();
    jump_node_clear_all();
    waypoint_clear_all();
    obj_init();
    model_instance_delete_all();
    if (mode == 2) {
        write_campaign(data + 1, size - 1);
        Kest_running = true;
        campaign_load_file("fuzz");
        campaign_free();
        // The campaign room's list reads the header and description of every
        // campaign file, this one among them.
        campaign_list_build(true, true);
        campaign_list_free();
        return 0;
    }
    fuzz::write_input(data + 1, size - 1);
    if (mode == 0) {
        Kest_running = true;
        editor_round_trip();
        return 0;
    }
    Kest_running = false;
    mission_load("fuzz");
    Kest_running = true;
    return 0;
}
