// Mission and campaign files on arbitrary text: the first byte chooses the
// reader (a mission file in the editor or in the game, or a campaign file in
// the editor) and the rest is the file. Errors end the read through the
// reader's own scope; warnings are logged; assertions are findings.
#include "fuzz_files.h"

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "object/object.h"
#include "object/waypoint.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Campaign_path;

void write_campaign(const uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(Campaign_path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::abort();
    }
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.mv2", "missions");
    const std::string& mission = fuzz::input_path();
    Campaign_path = mission.substr(0, mission.size() - 4) + ".mc2";
    write_campaign(nullptr, 0);
    cfile_rescan_roots();
    // Jump nodes load their model (through the stub back end) and make objects.
    gr_stub_backend_init();
    bm_graphics_interface graphics;
    graphics.record = &gr_screen;
    bm_set_graphics_interface(graphics);
    bm_init();
    obj_init();
    Xstr_inited = true;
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
    if (mode == 2) {
        write_campaign(data + 1, size - 1);
        Kest_running = true;
        campaign_load_file("fuzz");
        campaign_free();
        return 0;
    }
    fuzz::write_input(data + 1, size - 1);
    Kest_running = mode == 0;
    mission_load("fuzz");
    Kest_running = true;
    return 0;
}
