#include "network/multi_ingame_services.h"

#include "network/multi.h"

#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <cstring>

void multi_count_team_wing_ships(int* team0_count, int* team1_count)
{
    int counts[2] = {0, 0};
    const char* team1_wing = Team_vs_team_wing_names[1];
    const std::size_t prefix = std::strlen(team1_wing);
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS ||
            !obj.flags[Object::Object_Flags::Could_be_player]) {
            continue;
        }
        const bool team1 = prefix > 0 && strnicmp_ascii(Ships[obj.instance].ship_name, team1_wing, prefix) == 0;
        ++counts[team1 ? 1 : 0];
    }
    if (team0_count != nullptr) {
        *team0_count = counts[0];
    }
    if (team1_count != nullptr) {
        *team1_count = counts[1];
    }
}

bool multi_kill_limit_reached()
{
    const int limit = Netgame.options.kill_limit;
    if (limit <= 0) {
        return false;
    }
    for (const net_player_record& np : Net_players) {
        if (!MULTI_CONNECTED(np) || MULTI_STANDALONE(np) || (np.flags & NETINFO_FLAG_OBSERVER) != 0 ||
            np.m_player == nullptr) {
            continue;
        }
        if (np.m_player->stats.m_kill_count_ok >= limit) {
            return true;
        }
    }
    return false;
}

// The mission leaving of the in-game services fills this.
void multi_close_mission_screens() {}

void multi_post_debrief_event()
{
    const bool dogfight = (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT) &&
                          !The_mission.flags[Mission::Spec_Flags::Toggle_debriefing];
    gameseq_queue_event(dogfight ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF : GS_EVENT_DEBRIEF);
}

// The end rule of the in-game services fills this.
bool multi_can_end_mission(const net_player_record* /*pl*/)
{
    return true;
}
