// What follows the last section of a mission file: the wing names resolved,
// the support ship state and the saved hotkeys settled for the new mission.

#include "mission/missionhotkey.h"
#include "mission/missionparse.h"
#include "mission/missionsections.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "globalincs/switches.h"
#include "network/multi.h"
#include "parse/string_utils.h"

int Start_wing_indices[MAX_STARTING_WING_INDICES] = {-1, -1, -1};
int Squadron_wing_indices[MAX_SQUADRON_WING_INDICES] = {-1, -1, -1, -1, -1};
int Team_vs_team_wing_indices[MAX_TVT_WING_INDICES] = {-1, -1};

namespace {

int post_wing_index(const char* name)
{
    // The editor keeps wings in any of its slots; the game packs them.
    const int count = Kest_running ? MAX_WINGS : Num_wings;
    for (int i = 0; i < count; i++) {
        if (Wings[i].wave_count != 0 && stricmp_ascii(Wings[i].name, name) == 0)
            return i;
    }
    return -1;
}

} // namespace

void mission_resolve_wing_names()
{
    for (int i = 0; i < MAX_STARTING_WING_INDICES; i++)
        Start_wing_indices[i] = post_wing_index(Player_start_wing_names[i]);
    for (int i = 0; i < MAX_SQUADRON_WING_INDICES; i++)
        Squadron_wing_indices[i] = post_wing_index(Squadron_wing_name_list[i]);
    for (int i = 0; i < MAX_TVT_WING_INDICES; i++)
        Team_vs_team_wing_indices[i] = post_wing_index(Team_vs_team_wing_names[i]);

    if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_SQUAD))) {
        Start_wing_indices[0] = Team_vs_team_wing_indices[0];
        Start_wing_indices[1] = Team_vs_team_wing_indices[1];
        Start_wing_indices[2] = -1;
    }
}

bool mission_post_process()
{
    mission_resolve_wing_names();

    support_ships_reset();

    // Hotkeys saved for another mission are not restored in this one.
    if (Mission_header_checksum != Previous_header_checksum) {
        hotkeys_clear_saved();
        Previous_header_checksum = Mission_header_checksum;
    }
    return true;
}
