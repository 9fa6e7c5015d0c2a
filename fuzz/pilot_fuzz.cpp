// Player files on arbitrary bytes: each input is read as the pilot's JSON
// player file, verified as the pilot list does, and read again through the
// binary encoding of the same sections, once with the file layer in legacy
// mode, once with the configuration in the user's folder and once more with a
// mod's folders among the roots. A damaged file must fail the read, never
// crash or loop; warnings go to the log, assertions are findings.
#include "pilotfile/pilotfile.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include "fuzz_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("Fuzz.json", "players");
    Xstr_inited = true;
    // Squad pictures named by the file load through the bitmaps, on no screen.
    gr_stub_backend_init();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    Ship_info.emplace_back();
    std::snprintf(Ship_info.back().name, NAME_LENGTH, "%s", "Wedge");
    Medals.assign(1, medal_record());
    std::snprintf(Medals[0].name, NAME_LENGTH, "%s", "Star");
    Num_medals = 1;
    control_defaults_build();
    Player_num = 0;
    Player = &Players[0];
    return 0;
}

namespace {

// The file layer's configurations an input is read in.
struct layer_setup {
    bool user_folder;
    const char* mods;
};
const layer_setup Layer_setups[] = {{false, ""}, {true, ""}, {true, "mymod"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    for (const layer_setup& setup : Layer_setups) {
        fuzz::restart_file_layer(setup.user_folder, setup.mods);
        fuzz::write_input(data, size);
        int rank = 0;
        char language[LCL_LANG_NAME_LEN + 1] = {};
        Pilot_file.verify_player_file("Fuzz.json", &rank, language);
        Pilot_file.set_binary_player_files(false);
        Pilot_file.read_player_file("Fuzz");
        Pilot_file.set_binary_player_files(true);
        Pilot_file.read_player_file("Fuzz");
        Pilot_file.set_binary_player_files(false);
        Players[0] = player();
    }
    return 0;
}
