/*
 * Answers rule questions from Netgame's options and the player records, takes everybody out of a
 * mission, checks and moves mission files, and keeps the join screen's game list. For files,
 * multi_get_mission_checksum must run first: it fills the pair that multi_check_mission_checksum
 * compares a participant's answer with, and a mismatch starts a send. Both ends of a transfer keep
 * its handle in their record's s_info.xfer_handle. Ending a mission runs from
 * multi_end_game_request into multi_warpout_all_players, where NETINFO_FLAG_LEAVING_MISSION stops
 * a second pass. The game list is circular, so its walks are bounded by Active_game_count.
 */
#include "network/multi_ingame_services.h"

#include "network/multi.h"
#include "network/multi_data.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_msgs_events.h"
#include "network/multi_netgame.h"
#include "network/multi_options.h"
#include "network/multi_pinfo.h"
#include "network/multi_ping.h"
#include "network/multi_player_state.h"
#include "network/multi_pmsg.h"
#include "network/multi_xfer.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudconfig.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"

#include <cctype>
#include <cstring>
#include <new>

namespace {

// The pilot's object of a record, null when it has none.
object* pilot_object(const net_player_record& np)
{
    if (np.m_player == nullptr || np.m_player->objnum < 0 || np.m_player->objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* objp = &Objects[np.m_player->objnum];
    // An index in range can still name an empty slot, so the type is tested as well.
    return objp->type != OBJ_NONE ? objp : nullptr;
}

// Accepts null and objects that are not ships and answers null for both, so the result of
// pilot_object can be passed in unchecked.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// The comparison is >=, so players who share the highest rank all qualify. A record without a
// player never does.
bool rank_at_least_highest(const net_player_record& np)
{
    return np.m_player != nullptr && np.m_player->stats.rank >= multi_highest_rank();
}

// The wing-leader rule: the pilot's ship has a parse object that leads its
// wing.
bool wing_leader(const net_player_record& np)
{
    const ship* shipp = ship_of(pilot_object(np));
    if (shipp == nullptr) {
        return false;
    }
    const ship_registry_record* entry = ship_registry_find(shipp->ship_name);
    Assertion(entry != nullptr, "Ship register entry is a nullptr for the player's ship.");
    // A missing entry and a ship without a parse object both count as not leading; position 0 is
    // the leader's.
    return entry != nullptr && entry->p_objp != nullptr && entry->p_objp->pos_in_wing == 0;
}

// Changes a copy and hands the whole set to obj_set_flags instead of writing the object's flags
// directly; the other flags go through as they were.
void clear_flag_one(object* objp)
{
    object_flags flags = objp->flags;
    flags.remove(static_cast<Object::Object_Flags>(1));
    obj_set_flags(objp, flags);
}

} // namespace

// Observers are turned away before the option is looked at, so even a host who observes gets
// false. After that squad_set decides: 0 the highest rank, 1 wing leaders, 3 the host alone, any
// other value everyone.
bool multi_can_message(const net_player_record* p)
{
    if (p == nullptr || (p->flags & NETINFO_FLAG_OBSERVER)) {
        return false;
    }
    switch (Netgame.options.squad_set) {
    case 0:
        return rank_at_least_highest(*p);
    case 1:
        return wing_leader(*p);
    case 3:
        return (p->flags & NETINFO_FLAG_GAME_HOST) != 0;
    default:
        return true;
    }
}

// The host passes before the switch, which is why case 3 can simply answer false: it leaves the
// decision to the host alone. Observers are not excluded as such, but under option 1 they need a
// ship that leads its wing.
bool multi_can_end_mission(const net_player_record* pl)
{
    if (pl == nullptr) {
        return false;
    }
    if (pl->flags & NETINFO_FLAG_GAME_HOST) {
        return true;
    }
    switch (Netgame.options.endgame_set) {
    case 0:
        return rank_at_least_highest(*pl);
    case 1:
        return wing_leader(*pl);
    case 3:
        return false;
    default:
        return true;
    }
}

int multi_query_lag_status()
{
    if (Net_player == nullptr || multi_am_master() || Netgame.server == nullptr) {
        return -1;
    }
    // Silence is tested before the ping, so a silent server whose last average was 300 reports 1
    // and not 0.
    if (multi_server_silent()) {
        return 1;
    }
    return Netgame.server->ping.ping_avg >= 250 ? 0 : -1;
}

void multi_count_team_wing_ships(int* team0_count, int* team1_count)
{
    int counts[2] = {0, 0};
    const char* team1_wing = Team_vs_team_wing_names[1];
    const std::size_t prefix = std::strlen(team1_wing);
    // The list is circular and its head is no ship, so reaching the head again ends the walk.
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS ||
            !obj.flags[Object::Object_Flags::Could_be_player]) {
            continue;
        }
        // Comparing zero characters would match every name, so without the prefix test an empty
        // wing name would put all ships in team 1. With the wing name "Zeta", a ship named "zeta
        // 2" counts for team 1.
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
        // With >=, a count that jumps past the limit between two checks is still noticed: a limit
        // of 10 is met by 11.
        if (np.m_player->stats.m_kill_count_ok >= limit) {
            return true;
        }
    }
    return false;
}

// The other players' ships start their warpout here directly, while the local player leaves
// through a game sequence event: the forced warpout, or straight to a debriefing when there is no
// ship able to warp out.
void multi_warpout_all_players()
{
    if (Net_player == nullptr || (Net_player->flags & NETINFO_FLAG_LEAVING_MISSION)) {
        return;
    }
    object* own = pilot_object(*Net_player);
    const bool standalone = (Game_mode & GM_STANDALONE_SERVER) != 0;
    if (own != nullptr && own->type == OBJ_SHIP && !standalone) {
        afterburner_disengage(own, true);
    }
    for (const net_player_record& np : Net_players) {
        // The local record is skipped because its departure is decided further down.
        if (&np == Net_player || !MULTI_CONNECTED(np)) {
            continue;
        }
        object* objp = pilot_object(np);
        if (ship_of(objp) != nullptr) {
            clear_flag_one(objp);
            shipfx_warpout_start(objp);
        }
    }
    // From here on another call returns at the top, so neither the warpouts nor the local player's
    // event are started twice.
    Net_player->flags |= NETINFO_FLAG_LEAVING_MISSION;

    const ship* own_ship = ship_of(own);
    // An observer, a player waiting to respawn, or one whose ship is missing or cannot warp out
    // has no warpout to fly and goes to the debriefing at once.
    if ((Net_player->flags & (NETINFO_FLAG_OBSERVER | NETINFO_FLAG_RESPAWN_PENDING)) || own_ship == nullptr ||
        !ship_can_warp_out(own_ship)) {
        if (!MULTI_STANDALONE(Net_players[0])) {
            multi_msg_reset();
        }
        gameseq_queue_event((Netgame.type_flags & NG_TYPE_DOGFIGHT) ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF
                                                                     : GS_EVENT_DEBRIEF);
        return;
    }
    clear_flag_one(own);
    // Gliding is ended before the warpout event is queued.
    if (object_is_gliding(own)) {
        object_set_glide(own, false, false);
    }
    gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_START_FORCED);
}

// Both roles use multi_send_endgame, but a client stops after it and stays in the mission until
// told otherwise. Only the master goes on to change the game state and start the departures.
void multi_end_game_request()
{
    if (Net_player == nullptr) {
        return;
    }
    if (!multi_am_master()) {
        multi_send_endgame();
        return;
    }
    multi_log_printf("Server received endgame request, proceeding...");
    // Joiners are kicked before the end of the game is sent out, with a reason of their own.
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_INGAME_JOIN)) {
            multi_kick_participant(i, false, KICK_REASON_INGAME_ENDED);
        }
    }
    multi_send_endgame();
    // Set before the update is sent, so that Netgame already holds the new state when the update
    // is built.
    Netgame.game_state = NG_STATE_ENDGAME;
    multi_send_netgame_update(nullptr);
    if (Game_mode & GM_STANDALONE_SERVER) {
        gameseq_queue_event(GS_EVENT_STANDALONE_POSTGAME);
    }
    multi_warpout_all_players();
}

// The popup and the player information window are closed by their own calls, as they are not
// looked for on the state stack. The whole stack is then searched, because a screen can lie
// beneath another.
void multi_close_mission_screens()
{
    if (popup_is_active()) {
        popup_abort_active();
    }
    if (multi_pinfo_is_open()) {
        multi_play_iface(29);
        multi_pinfo_close();
    }
    for (int depth = 0; depth < gameseq_stack_depth(); ++depth) {
        switch (gameseq_state_at_depth(depth)) {
        case GS_STATE_OPTIONS_MENU:
        case GS_STATE_MISSION_LOG_SCROLLBACK:
        case GS_STATE_HOTKEY_SCREEN:
            // The event is queued, not carried out here, so one is added for each such screen
            // found: an options menu above a hotkey screen gives two.
            gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
            break;
        case GS_STATE_HUD_CONFIG:
            // The HUD settings are restored before the event that leaves the screen is queued.
            hud_config_restore();
            gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
            break;
        case GS_STATE_CONTROL_CONFIG:
            // No event is queued here; leaving this screen is left to the call itself.
            control_config_cancel_exit();
            break;
        case GS_STATE_SHOW_GOALS:
            multi_play_iface(18);
            gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
            break;
        case GS_STATE_MULTI_PAUSED:
            gameseq_leave_state();
            break;
        default:
            break;
        }
    }
}

void multi_send_stats_to_all(int kind)
{
    if (!multi_am_master()) {
        return;
    }
    for (const net_player_record& np : Net_players) {
        // This picks whose statistics go out, not who receives them.
        if (multi_announced(np) && !MULTI_STANDALONE(np) && !MULTI_PERM_OBSERVER(np)) {
            multi_send_player_stats(&np, kind);
        }
    }
}

namespace {

// The comparison minds case, so the caller lowers the name first. The name must be longer than the
// extension: "a.mv2" is compared from offset 1 and matches, while ".mv2" alone does not.
bool is_mission_file(const char* name)
{
    const std::size_t length = std::strlen(name);
    const std::size_t ext = std::strlen(".mv2");
    return length > ext && std::strcmp(name + length - ext, ".mv2") == 0;
}

} // namespace

// A transfer ends in one of three ways: rejected, handed to multi_data_accept_incoming, or adopted
// as this machine's mission transfer. The name must be lowered and the folder chosen first, since
// the later tests depend on both.
void multi_mission_file_receive(int handle)
{
    char* name = multi_xfer_file_name(handle);
    if (name == nullptr) {
        return;
    }
    // Lowered in place through the pointer the transfer module returned. The cast is needed
    // because tolower is undefined for negative char values.
    for (char* c = name; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    const bool mission = is_mission_file(name);
    // Files other than missions go to the cache whatever the option says; for a mission the local
    // option decides.
    const bool to_multidata =
        !mission || (Net_player != nullptr && (Net_player->p_info.options.flags & MLO_FLAG_XFER_MULTIDATA));
    const int dir = to_multidata ? CF_TYPE_MULTI_CACHE : CF_TYPE_MISSIONS;
    // An outdated copy that may not be replaced ends the game for this
    // player: the file could never be used.
    if (cfile_exists(name, dir) && cfile_access(name, dir, 2) != 0) {
        multi_xfer_toggle_flags(handle, XFER_REJECTED);
        if (Net_player != nullptr) {
            Net_player->flags &= ~NETINFO_FLAG_ACTIVE;
        }
        popup_run(0, 1, XSTR("&Ok", 713), "%s",
            XSTR("An outdated copy of this file exists, but it cannot be overwritten by the server because it is set "
                 "to be read-only. Change the permissions on this file next time.",
                714));
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        return;
    }
    if (!mission) {
        multi_data_accept_incoming(handle);
        return;
    }
    // Only the server hands out the mission; a second one while the first
    // still arrives is refused rather than lose track of the first.
    const bool from_server =
        MULTIPLAYER_CLIENT && Net_player != nullptr && multi_xfer_socket(handle) == Net_player->reliable_socket;
    // A handle of -1 means that no transfer is held. Since from_server requires a local record,
    // Net_player is not null in the second test or anywhere below.
    if (!from_server || Net_player->s_info.xfer_handle != -1) {
        log_printf_category("Network", "Refusing mission file %s that is not the server's one transfer\n", name);
        multi_xfer_toggle_flags(handle, XFER_REJECTED);
        return;
    }
    // Storing the handle is what makes a second mission file fail the test above. The new state is
    // set before the player update is sent.
    multi_xfer_set_dir(handle, dir);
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
    // A bank of -1 would be stored as 255 in the unsigned byte, so it becomes 0 first, in the ship
    // itself as well as in the record.
    if (weapons.current_secondary_bank < 0) {
        log_printf_category("Network", "bashing %s's current sbank to 0\n", shipp->ship_name);
        weapons.current_secondary_bank = 0;
    }
    pl->s_info.cur_secondary_bank = static_cast<ubyte>(weapons.current_secondary_bank);
    // Bit 0 of the link status, assigned above, stands for linked primaries; bit 1, added here,
    // for dual-fire secondaries.
    if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]) {
        pl->s_info.cur_link_status |= 0x02;
    }
    // Packs three energy indices of four bits each: shields in bits 8 to 11, weapons in 4 to 7,
    // engines in 0 to 3. Shields 3, weapons 5 and engines 4 give 0x354. Zero would mean that all
    // three indices are 0, which the assertion rules out.
    pl->s_info.ship_ets = static_cast<ushort>(((shipp->ets_shield_index & 0xF) << 8) |
                                              ((shipp->ets_weapon_index & 0xF) << 4) | (shipp->ets_engine_index & 0xF));
    Assertion(pl->s_info.ship_ets != 0, "pl->s_info.ship_ets != 0");
}

void multi_post_debrief_event()
{
    // Goes by the loaded mission's own type and flags, whereas multi_warpout_all_players chooses
    // its debriefing by Netgame.type_flags.
    const bool dogfight = (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT) &&
                          !The_mission.flags[Mission::Spec_Flags::Toggle_debriefing];
    gameseq_queue_event(dogfight ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF : GS_EVENT_DEBRIEF);
}


ushort Multi_mission_checksum = 0;
int Multi_mission_size = -1;

void multi_get_mission_checksum()
{
    // The failure values are set first, so a missing name or a file that does not open leaves them
    // standing.
    Multi_mission_checksum = 0xFFFF;
    Multi_mission_size = -1;
    // The name may come without its extension.
    char filename[MAX_FILENAME_LEN + 4] = "";
    if (Game_current_mission_filename[0] != '\0') {
        multi_copy_text(filename, sizeof(filename), cfile_add_extension(Game_current_mission_filename, ".mv2"));
    }
    cfile_stream* file = filename[0] != '\0' ? cfile_open(__FILE__, __LINE__, filename, "rb") : nullptr;
    if (file != nullptr) {
        Multi_mission_size = cfilelength(file);
        cfile_close(file);
        // The checksum is taken by file name after the handle is closed. If it fails, the size
        // already read is dropped too, so the two values are valid or invalid together.
        if (!cfile_checksum_short_of_file(filename, CF_TYPE_ANY, &Multi_mission_checksum)) {
            Multi_mission_checksum = 0xFFFF;
            Multi_mission_size = -1;
        }
    }
    log_printf_category("Network", "NET FILE CHECKSUM : %d %d\n", static_cast<int>(Multi_mission_checksum),
        Multi_mission_size);
}

void multi_flush_multidata_cache()
{
    log_printf_category("Network", "FLUSHING MULTIDATA CACHE\n");
    cfile_empty_multidata();
}

void multi_check_mission_checksum(ushort checksum, short player_id, int size)
{
    const int index = net_player_index_by_id(player_id);
    Assertion(index >= 0, "player >= 0");
    if (index < 0) {
        return;
    }
    net_player_record& np = Net_players[index];
    // Both values must agree. A 16-bit checksum can be the same for different files, and the size
    // catches many of those: equal checksums with sizes 20000 and 20001 are a mismatch.
    const bool match = checksum == Multi_mission_checksum && size == Multi_mission_size;
    if (match) {
        np.flags |= NETINFO_FLAG_MISSION_OK;
        return;
    }
    if (np.flags & NETINFO_FLAG_INGAME_JOIN) {
        // A joiner is sent the file only if the server option allows transfers during a game;
        // otherwise it is told of the rejection and no transfer starts. Participants who are not
        // joining skip this test.
        if (!(Netgame.options.flags & MSO_FLAG_INGAME_XFER)) {
            multi_send_data_update(&np, DATA_UPDATE_FILE_REJECTED);
            return;
        }
        np.join_progress |= INGAME_JOIN_XFER_WATCHED;
    }
    // One copy at a time: a new transfer replaces the participant's last one,
    // so that a repeated answer cannot hold every transfer and open file.
    if (np.s_info.xfer_handle >= 0 && multi_xfer_socket(np.s_info.xfer_handle) == np.reliable_socket) {
        multi_xfer_release(np.s_info.xfer_handle);
    }
    // Room for a full-length name, the four characters of the extension and the terminator.
    char filename[MAX_GAMENAME_LEN + 5] = "";
    multi_copy_text(filename, sizeof(filename), cfile_add_extension(Netgame.mission_name, ".mv2"));
    np.s_info.xfer_handle = multi_xfer_start_send(np.reliable_socket, filename, CF_TYPE_MISSIONS, 0);
}

bool Multi_button_replay = false;

namespace {

multi_control_action_fn Control_action_handler = nullptr;

} // namespace

void multi_set_control_action_handler(multi_control_action_fn handler)
{
    Control_action_handler = handler;
}

// Works directly on the caller's array: a bit still set on return belongs to an action that was
// not carried out. With no handler installed, all bits stay set.
void multi_apply_button_info(net_player_record* pl, int words[MULTI_BUTTON_WORDS], bool local)
{
    if (words == nullptr) {
        return;
    }
    Multi_button_replay = true;
    for (int action = 0; action < MULTI_BUTTON_WORDS * 32; ++action) {
        // Word and bit follow from the action number: action 70 is bit 6 of word 2. The shift
        // below is unsigned because bit 31 does not fit a signed 1.
        int& word = words[action / 32];
        const int bit = static_cast<int>(1u << (action % 32));
        if (!(word & bit)) {
            continue;
        }
        if (Control_action_handler != nullptr && Control_action_handler(action, local ? nullptr : pl)) {
            word &= ~bit;
        }
    }
    // Must be reached after every replay, or later input of the master's own would be taken for a
    // client's.
    Multi_button_replay = false;
}

active_game_entry* Active_game_head = nullptr;
int Active_game_count = 0;

// The server address is the key: a known address has its entry refreshed, an unknown one gets a
// new entry at the tail. The returned entry stays owned by the list. Null means no info was given
// or memory ran out.
active_game_entry* multi_update_active_games(const active_game_info* info)
{
    if (info == nullptr) {
        return nullptr;
    }
    active_game_entry* entry = nullptr;
    active_game_entry* walk = Active_game_head;
    // The count ends this walk, since the links of a circular list never become null.
    for (int i = 0; i < Active_game_count && walk != nullptr; ++i, walk = walk->next) {
        if (vlnet_same(&walk->server_addr, &info->server_addr)) {
            entry = walk;
            break;
        }
    }
    const bool created = entry == nullptr;
    if (created) {
        entry = new (std::nothrow) active_game_entry();
        if (entry == nullptr) {
            log_printf_category("Network", "Cannot allocate space for new active game structure\n");
            return nullptr;
        }
        entry->server_addr = info->server_addr;
        if (Active_game_head == nullptr) {
            // A lone entry points to itself both ways, so the insertion below also works for the
            // second entry.
            entry->next = entry->prev = entry;
            Active_game_head = entry;
        } else {
            // The place before the head is the tail. The old tail must be linked through the
            // head's prev before that is overwritten: adding C to A and B sets C between B and A,
            // then B's next, then A's prev.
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
    if (created) {
        // Only a new entry is reset and pinged, so a refresh keeps the ping figures gathered so
        // far.
        multi_ping_reset(&entry->ping);
        multi_ping_send(&entry->server_addr, &entry->ping);
    }
    const bool local_discovery = !Multi_options_g.lobby && Multi_options_g.protocol == NET_TCP &&
                                 Net_player != nullptr &&
                                 (Net_player->p_info.options.flags & MLO_FLAG_LOCAL_BROADCAST);
    // Renewed on every call, so a game that keeps answering does not expire.
    entry->timeout = stamp_from_now(local_discovery ? ACTIVE_GAME_TIMEOUT_LOCAL_MS : ACTIVE_GAME_TIMEOUT_MS);
    return entry;
}

// Pointers that multi_update_active_games returned earlier are invalid after this.
void multi_free_active_games()
{
    active_game_entry* entry = Active_game_head;
    for (int i = 0; i < Active_game_count && entry != nullptr; ++i) {
        // Read before the delete, while the entry still exists. The last entry's next is the head,
        // already deleted by then, and the count ends the loop before it is touched.
        active_game_entry* next = entry->next;
        delete entry;
        entry = next;
    }
    Active_game_head = nullptr;
    Active_game_count = 0;
}
