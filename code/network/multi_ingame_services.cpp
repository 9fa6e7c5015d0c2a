#include "network/multi_ingame_services.h"

#include "network/multi.h"
#include "network/multi_data.h"
#include "network/multi_local.h"
#include "network/multi_player_state.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <cctype>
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

namespace {

bool is_mission_file(const char* name)
{
    const std::size_t length = std::strlen(name);
    const std::size_t ext = std::strlen(".mv2");
    return length > ext && std::strcmp(name + length - ext, ".mv2") == 0;
}

} // namespace

// The in-game services complete this with the choice of folder and the
// read-only copy; this form stores mission files in data\missions.
void multi_mission_file_receive(int handle)
{
    char* name = multi_xfer_file_name(handle);
    if (name == nullptr) {
        return;
    }
    for (char* c = name; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    if (!is_mission_file(name)) {
        multi_data_accept_incoming(handle);
        return;
    }
    // Only the server hands out the mission; a second one while the first
    // still arrives is refused rather than lose track of the first.
    const bool from_server =
        MULTIPLAYER_CLIENT && Net_player != nullptr && multi_xfer_socket(handle) == Net_player->reliable_socket;
    if (!from_server || Net_player->s_info.xfer_handle != -1) {
        log_printf_category("Network", "Refusing mission file %s that is not the server's one transfer\n", name);
        multi_xfer_toggle_flags(handle, XFER_REJECTED);
        return;
    }
    multi_xfer_set_dir(handle, CF_TYPE_MISSIONS);
    Net_player->s_info.xfer_handle = handle;
    Net_player->state = NETPLAYER_STATE_MISSION_XFER;
    multi_send_netplayer_update(nullptr);
}

void multi_record_bank_state(net_player_record* pl, ship* shipp)
{
    if (pl == nullptr || shipp == nullptr || shipp->flags[Ship::Ship_Flags::Dying] ||
        (pl->flags & (NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING))) {
        return;
    }
    ship_weapon_state& weapons = shipp->weapons;
    pl->s_info.cur_primary_bank = static_cast<ubyte>(weapons.current_primary_bank);
    pl->s_info.cur_link_status = shipp->flags[Ship::Ship_Flags::Primary_linked] ? 0x01 : 0x00;
    if (weapons.current_secondary_bank < 0) {
        log_printf_category("Network", "bashing %s's current sbank to 0\n", shipp->ship_name);
        weapons.current_secondary_bank = 0;
    }
    pl->s_info.cur_secondary_bank = static_cast<ubyte>(weapons.current_secondary_bank);
    if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]) {
        pl->s_info.cur_link_status |= 0x02;
    }
    pl->s_info.ship_ets = static_cast<ushort>(((shipp->ets_shield_index & 0xF) << 8) |
                                              ((shipp->ets_weapon_index & 0xF) << 4) | (shipp->ets_engine_index & 0xF));
    Assertion(pl->s_info.ship_ets != 0, "pl->s_info.ship_ets != 0");
}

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

ushort Multi_mission_checksum = 0;
int Multi_mission_size = -1;

// The in-game services fill the rest of this: a participant whose copy
// differs is sent the file.
void multi_check_mission_checksum(ushort checksum, short player_id, int size)
{
    const int index = net_player_index_by_id(player_id);
    if (index < 0) {
        return;
    }
    if (checksum == Multi_mission_checksum && size == Multi_mission_size) {
        Net_players[index].flags |= NETINFO_FLAG_MISSION_OK;
    }
}

// The in-game services fill this.
void multi_apply_button_info(net_player_record* /*pl*/, int* /*words*/, bool /*local*/) {}

active_game_entry* Active_game_head = nullptr;
int Active_game_count = 0;

// The in-game services fill the rest of this: the entry's time-out and its
// first ping.
active_game_entry* multi_update_active_games(const active_game_info* info)
{
    if (info == nullptr) {
        return nullptr;
    }
    active_game_entry* entry = nullptr;
    active_game_entry* walk = Active_game_head;
    for (int i = 0; i < Active_game_count && walk != nullptr; ++i, walk = walk->next) {
        if (vlnet_same(&walk->server_addr, &info->server_addr)) {
            entry = walk;
            break;
        }
    }
    if (entry == nullptr) {
        entry = new active_game_entry();
        entry->server_addr = info->server_addr;
        if (Active_game_head == nullptr) {
            entry->next = entry->prev = entry;
            Active_game_head = entry;
        } else {
            entry->prev = Active_game_head->prev;
            entry->next = Active_game_head;
            Active_game_head->prev->next = entry;
            Active_game_head->prev = entry;
        }
        ++Active_game_count;
    }
    multi_copy_text(entry->name, sizeof(entry->name), info->name);
    multi_copy_text(entry->mission_name, sizeof(entry->mission_name), info->mission_name);
    multi_copy_text(entry->title, sizeof(entry->title), info->title);
    entry->num_players = info->num_players;
    entry->flags = info->flags;
    return entry;
}

void multi_free_active_games()
{
    active_game_entry* entry = Active_game_head;
    for (int i = 0; i < Active_game_count && entry != nullptr; ++i) {
        active_game_entry* next = entry->next;
        delete entry;
        entry = next;
    }
    Active_game_head = nullptr;
    Active_game_count = 0;
}
