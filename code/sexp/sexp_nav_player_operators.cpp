// Nav points on waypoints, the player statistics and respawn counts behind a
// ship, target hotkeys, and the client replays of the nav point and respawn
// records. A replay reads its items in the order the host wrote them.
#include "sexp/sexp_nav_player_operators.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "ai/autopilot.h"
#include "globalincs/pstypes.h"
#include "hud/hudtarget.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <string>

using namespace sexp_actions;

namespace {

sexp_network_packet& packet()
{
    return Current_sexp_network_packet;
}

// Whether the player's ship belongs to what the visibility target names: the
// player's ship itself, a present wing holding it, or the player's team.
bool nav_visible_to_player(const OSWPT& target)
{
    if (Player_obj == nullptr || Player_ship == nullptr) {
        return false;
    }
    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        return target.ship_entry != nullptr && target.ship_entry->objp == Player_obj;
    case OSWPT_TYPE_WING:
        if (target.wingp == nullptr) {
            return false;
        }
        for (int i = 0; i < target.wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
            const int shipnum = target.wingp->ship_index[i];
            if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0 &&
                &Objects[Ships[shipnum].objnum] == Player_obj) {
                return true;
            }
        }
        return false;
    case OSWPT_TYPE_WHOLE_TEAM:
        return target.team == Player_ship->team;
    default:
        return false;
    }
}

// Adds the nav point on the path's waypoint; hidden from this player when a
// visibility target is given and leaves the player out. A full table drops it.
void add_nav_on_waypoint(const char* nav, const char* path, int waypoint_num, const OSWPT* visibility)
{
    const bool visible = visibility == nullptr || nav_visible_to_player(*visibility);
    nav_add_waypoint(nav, path, waypoint_num, visible ? 0 : NP_HIDDEN);
}

// The player a player-data operator reads: the player flying the ship, or a
// network player whose ship waits to respawn.
player* player_of_ship(int node, int* slot)
{
    return sexp_player_from_ship_node(node, true, slot);
}

// Toggles the ship on the set when its own hotkey says so.
void toggle_ship_hotkey(const ship& shipr, int key, bool add)
{
    const bool on_key = shipr.hotkey == key;
    if ((add && !on_key) || (!add && on_key)) {
        if (shipr.objnum >= 0 && shipr.objnum < MAX_OBJECTS) {
            hud_target_hotkey_add_remove(key, &Objects[shipr.objnum], HOTKEY_USER_ADDED);
        }
    }
}

} // namespace

// ---- Nav points ----

void sexp_add_nav_waypoint(int node)
{
    const int path_node = CDR(node);
    const int number_node = CDR(path_node);
    if (node < 0 || path_node < 0 || number_node < 0) {
        return;
    }
    const std::string nav = CTEXT(node);
    const std::string path = CTEXT(path_node);
    bool is_nan = false;
    bool is_nan_forever = false;
    const int waypoint_num = sexp_eval_number(number_node, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }

    const int visibility_node = CDR(number_node);
    OSWPT visibility;
    if (visibility_node >= 0) {
        sexp_resolve_target(&visibility, visibility_node);
    }
    add_nav_on_waypoint(nav.c_str(), path.c_str(), waypoint_num, visibility_node >= 0 ? &visibility : nullptr);

    packet().start_callback();
    packet().send_string(nav);
    packet().send_string(path);
    packet().send_int(waypoint_num);
    if (visibility_node >= 0) {
        // A team resolves without a name of its own: its text names it.
        packet().send_string(visibility.name != nullptr ? visibility.name : CTEXT(visibility_node));
    }
    packet().end_callback();
}

void multi_sexp_add_nav_waypoint_replay()
{
    char nav[NAME_LENGTH] = {};
    char path[NAME_LENGTH] = {};
    int waypoint_num = 0;
    if (!packet().get_string(nav, NAME_LENGTH) || !packet().get_string(path, NAME_LENGTH) ||
        !packet().get_int(waypoint_num)) {
        return;
    }
    std::string visibility_name;
    if (packet().get_string(visibility_name)) {
        OSWPT visibility;
        sexp_resolve_target(&visibility, -1, visibility_name.c_str());
        add_nav_on_waypoint(nav, path, waypoint_num, &visibility);
        return;
    }
    add_nav_on_waypoint(nav, path, waypoint_num, nullptr);
}

void multi_sexp_add_nav_ship_replay()
{
    char nav[NAME_LENGTH] = {};
    char ship_name[NAME_LENGTH] = {};
    if (!packet().get_string(nav, NAME_LENGTH) || !packet().get_string(ship_name, NAME_LENGTH)) {
        return;
    }
    nav_add_ship(nav, ship_name);
}

void multi_sexp_del_nav_replay()
{
    char nav[NAME_LENGTH] = {};
    if (!packet().get_string(nav, NAME_LENGTH)) {
        return;
    }
    nav_delete_by_name(nav);
}

// ---- Player statistics and respawns ----

int sexp_player_data(int node, int op_code)
{
    int slot = -1;
    const player* plr = node >= 0 ? player_of_ship(node, &slot) : nullptr;
    if (plr != nullptr) {
        switch (op_code) {
        case OP_NUM_KILLS:
            return plr->stats.m_kill_count_ok;
        case OP_NUM_ASSISTS:
            return plr->stats.m_assists;
        case OP_SHIP_SCORE:
            return plr->stats.m_score;
        case OP_SHIP_DEATHS:
            return plr->stats.m_deaths;
        case OP_RESPAWNS_LEFT: {
            if (!(Game_mode & GM_MULTIPLAYER) || (Netgame.type_flags & NG_TYPE_DOGFIGHT)) {
                return 0;
            }
            int left = static_cast<int>(Netgame.respawn) - plr->stats.m_deaths;
            // A player already on the way back has not used that respawn yet.
            if (slot >= 0 && slot < MAX_PLAYERS && (Net_players[slot].flags & NETINFO_FLAG_RESPAWN_PENDING)) {
                ++left;
            }
            return left;
        }
        default:
            report_error(LOCATION, "return-player-data was called with invalid type %d on node %d!", op_code, node);
            return 0;
        }
    }

    if (!(Game_mode & GM_MULTIPLAYER) || (op_code != OP_SHIP_DEATHS && op_code != OP_RESPAWNS_LEFT)) {
        return 0;
    }
    // A player start whose player is not flying: count from its parse object.
    const ship_registry_record* entry = node >= 0 ? sexp_ship_entry(node) : nullptr;
    const parse_object* p_objp = entry != nullptr ? entry->p_objp : nullptr;
    if (p_objp == nullptr || !p_objp->flags[Mission::Parse_Object_Flags::SF_Player_start]) {
        return 0;
    }
    if (op_code == OP_SHIP_DEATHS) {
        return mission_log_count(LOG_SELF_DESTRUCTED, p_objp->name) + mission_log_count(LOG_SHIP_DESTROYED, p_objp->name);
    }
    return static_cast<int>(Netgame.respawn) - static_cast<int>(p_objp->respawns_used);
}

void multi_sexp_set_respawns_replay()
{
    int count = 0;
    // A count of used respawns is never negative.
    if (!packet().get_int(count) || count < 0) {
        return;
    }
    // The whole list: a player start that has arrived is no longer on the
    // arrival list.
    while (packet().current_argument_count > 0) {
        ushort signature = 0;
        if (!packet().get_short(signature)) {
            return;
        }
        parse_object* found = nullptr;
        for (parse_object& p : Parse_object_list) {
            if (p.net_signature == signature) {
                found = &p;
                break;
            }
        }
        if (found == nullptr) {
            return;
        }
        found->respawns_used = static_cast<uint>(count);
    }
}

// ---- Hotkeys ----

void sexp_add_remove_hotkey(int node)
{
    const int key_node = CDR(node);
    if (node < 0 || key_node < 0) {
        return;
    }
    const bool add = node_is_true(node);
    int key = 0;
    if (!read_number(key_node, key) || key < 0 || key >= MAX_KEYED_TARGETS) {
        return;
    }
    for (int n = CDR(key_node); n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        if (target.type == OSWPT_TYPE_SHIP && target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
            toggle_ship_hotkey(*target.ship_entry->shipp, key, add);
        } else if (target.type == OSWPT_TYPE_WING && target.wingp != nullptr) {
            for (int i = 0; i < target.wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
                const int shipnum = target.wingp->ship_index[i];
                if (shipnum >= 0 && shipnum < MAX_SHIPS) {
                    toggle_ship_hotkey(Ships[shipnum], key, add);
                }
            }
        }
    }
}
