/*
 * Builds, sends and handles the packets by which machines find a hosted game, agree on its
 * settings and mission, start it and learn that the server has ended it. Handlers read their
 * fields first, then check the reader and usually the sender, and only then change shared state.
 * That state is mainly Netgame: a game host that is not the master sends its settings to the
 * master, which takes them over and sends them on together with the game state. Clients turn a
 * change of that state into game sequence events. multi_netgame_register_packets has to run before
 * incoming packets can reach the handlers it lists.
 */
#include "network/multi_netgame.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_kick.h"
#include "network/multi_level.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_packet.h"
#include "network/multi_ping.h"
#include "network/multi_player_state.h"
#include "network/multi_screens.h"
#include "network/multi_send.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefstages.h"
#include "mission/missionparse.h"

#include <algorithm>
#include <cstring>
#include <string>

// Set when a load order from the server has been taken, after which further load orders are
// ignored, so it must be false again before the next mission's order. follow_game_state also reads
// it to decide whether a client on the sync screen may still go to the briefing.
bool Multi_mission_loaded = false;

namespace {

// Receivers keep this much of a mission file name.
constexpr int MISSION_FILE_KEPT = 100;
// The flags that stand for the master's own join state: someone is joining
// (which only multi_join_update_joining_flag changes) and the critical part
// of an in-game join. A game host's settings never change them there.
constexpr int MASTER_JOIN_FLAGS = NG_FLAG_INGAME_JOINING | NG_FLAG_INGAME_JOINING_CRITICAL;

// The game host may be a different machine from the master: its settings and countdown requests
// then travel to the master as packets. Without a local player the answer is false.
bool am_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// Goes to a bare address, so it reaches machines that have no player record; net_send_reliable
// needs such a record.
void send_datagram(const net_address* addr, const multi_packet_builder& packet)
{
    vlnet_send(addr, packet.data(), packet.size(), -1);
}

// ---- Discovery ----

void process_game_query(multi_packet_reader& /*reader*/, header_info* hinfo)
{
    if (!multi_am_master()) {
        return;
    }
    const int state = Netgame.game_state;
    // The asking machine gets no reply at all in these cases: there is no game yet, it is still
    // being set up or waiting for its host, the player limit is -1, or the address is banned.
    if (state == NG_STATE_NONE || state == NG_STATE_HOST_SETUP || state == NG_STATE_STD_HOST_WAIT ||
        Netgame.max_players == -1 || multi_kick_is_banned(&hinfo->addr)) {
        return;
    }
    multi_send_game_info(&hinfo->addr);
}

void process_game_info(multi_packet_reader& reader, header_info* hinfo)
{
    active_game_info info;
    const ubyte version = reader.get_ubyte();
    // Read only to step past it: otherwise the name after it would start one byte early.
    reader.get_ubyte(); // the compatible version
    reader.get_long_string(info.name, sizeof(info.name));
    reader.get_long_string(info.mission_name, sizeof(info.mission_name));
    reader.get_long_string(info.title, sizeof(info.title));
    info.num_players = reader.get_ubyte();
    info.flags = reader.get_ushort();
    // A long string's length below zero or past the datagram fails the
    // reader: such a reply is refused with the rest of its datagram.
    if (reader.failed()) {
        return;
    }
    // A listed game must be of this machine's own kind: a tracker game is dropped outside tracker
    // mode, and a non-tracker game is dropped within it.
    const bool tracker = (info.flags & MULTI_GAME_FLAG_TRACKER) != 0;
    if (version != MULTI_GAME_VERSION || tracker != multi_tracker_game()) {
        return;
    }
    // The address is that of the datagram's sender, not a value from the packet, so a reply can
    // only describe a game at the machine it came from.
    info.server_addr = hinfo->addr;
    const active_game_entry* selected = Multi_join_selected_game;
    // A new name at the selected game's address means another game is hosted there now, so its
    // description is requested again. The comparison has to come before multi_update_active_games,
    // while the entry still shows the name as it was listed.
    if (multi_current_gs_state() == GS_STATE_MULTI_JOIN_GAME && selected != nullptr &&
        vlnet_same(&selected->server_addr, &info.server_addr) && std::strcmp(selected->name, info.name) != 0) {
        multi_send_game_list_request(&info.server_addr);
    }
    multi_update_active_games(&info);
}

// Any sender gets an answer, player or not, because machines browsing the game list measure their
// ping to a server as well. The reply is the packet type byte alone.
void process_ping(multi_packet_reader& /*reader*/, header_info* hinfo)
{
    const ubyte pong = PKT_PONG;
    vlnet_send(&hinfo->addr, &pong, 1, -1);
}

void process_pong(multi_packet_reader& /*reader*/, header_info* hinfo)
{
    // A pong carries no data, so its sender's address decides whose ping it is: a player's first,
    // and failing that a listed game's.
    const int index = find_player_by_address(&hinfo->addr);
    if (index >= 0) {
        net_player_record& np = Net_players[index];
        multi_ping_eval_pong(&np.ping, timer_fixed_seconds());
        if (standalone()) {
            standalone_update_ping(&np);
        }
        return;
    }
    active_game_entry* entry = Active_game_head;
    // The count bounds the walk as well as the null check, so it would also end on a list whose
    // last entry links back to the first.
    for (int i = 0; i < Active_game_count && entry != nullptr; ++i, entry = entry->next) {
        if (vlnet_same(&entry->server_addr, &hinfo->addr)) {
            multi_ping_eval_pong(&entry->ping, timer_fixed_seconds());
            return;
        }
    }
}

bool description_screen()
{
    const int state = multi_current_gs_state();
    return state == GS_STATE_MULTI_JOIN_GAME || state == GS_STATE_MULTI_START_GAME ||
           state == GS_STATE_MULTI_HOST_SETUP;
}

void process_game_list_request(multi_packet_reader& reader, header_info* hinfo)
{
    // One packet type serves both directions: piece 0 asks for the description and has nothing
    // after it, while pieces from 1 upwards carry text. That is why multi_send_description starts
    // counting at 1.
    const int piece = reader.get_ubyte();
    if (piece == 0) {
        if (!reader.failed() && multi_am_master()) {
            multi_send_description(&hinfo->addr);
        }
        return;
    }
    const int length = reader.get_ushort();
    const ubyte* text = reader.get_bytes(length);
    if (reader.failed() || text == nullptr || !description_screen()) {
        return;
    }
    // The text arrives without a terminator and with a length the sender chose, so the string is
    // built from the length, cut to MULTI_DESCRIPTION_PIECE_KEPT. A zero byte inside the text ends
    // the piece there, since it is passed on as a C string.
    const std::string kept(reinterpret_cast<const char*>(text),
        static_cast<std::size_t>(std::min(length, MULTI_DESCRIPTION_PIECE_KEPT)));
    multi_screen_store_description_piece(piece, kept.c_str());
}

// ---- The netgame update ----

// The settings of PKT_NETGAME_UPDATE, without the game state.
void add_netgame_settings(multi_packet_builder& packet)
{
    // The packet has no field names or tags: read_netgame_settings must read the same fields in
    // the same order and with the same widths, or everything after the first difference is
    // misread.
    packet.add_string(Netgame.name);
    packet.add_string(Netgame.mission_name);
    packet.add_string(Netgame.title);
    packet.add_string(Netgame.campaign_name);
    packet.add_int(Netgame.campaign_mode);
    packet.add_int(Netgame.max_players);
    packet.add_int(Netgame.security);
    packet.add_int(Netgame.respawn);
    packet.add_int(Netgame.flags);
    packet.add_int(Netgame.type_flags);
    packet.add_int(Netgame.version_info);
    packet.add_ubyte(Netgame.debug_flags);
}

void read_netgame_settings(multi_packet_reader& reader, netgame_info& into)
{
    // The values go into a separate netgame_info, so the caller can still drop a truncated packet
    // before Netgame has changed.
    reader.get_string(into.name, sizeof(into.name));
    reader.get_string(into.mission_name, sizeof(into.mission_name));
    reader.get_string(into.title, sizeof(into.title));
    reader.get_string(into.campaign_name, sizeof(into.campaign_name));
    into.campaign_mode = reader.get_int();
    into.max_players = reader.get_int();
    into.security = reader.get_int();
    into.respawn = reader.get_int();
    into.flags = reader.get_int();
    into.type_flags = reader.get_int();
    into.version_info = reader.get_int();
    into.debug_flags = reader.get_ubyte();
}

// Copies field by field instead of assigning the whole struct, so members the packet does not
// carry, such as host, mode and game_state, keep their values. A setting added to the packet has
// to be added here too.
void take_netgame_settings(const netgame_info& from)
{
    multi_copy_text(Netgame.name, sizeof(Netgame.name), from.name);
    multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), from.mission_name);
    multi_copy_text(Netgame.title, sizeof(Netgame.title), from.title);
    multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), from.campaign_name);
    Netgame.campaign_mode = from.campaign_mode;
    Netgame.max_players = from.max_players;
    Netgame.security = from.security;
    Netgame.respawn = from.respawn;
    Netgame.flags = from.flags;
    Netgame.type_flags = from.type_flags;
    Netgame.version_info = from.version_info;
    Netgame.debug_flags = from.debug_flags;
}

void copy_mission_name()
{
    multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), Netgame.mission_name);
}

// The first screen of the mission's start sequence.
int start_sequence_event()
{
    int team = Net_player != nullptr ? Net_player->p_info.team : 0;
    // The team is used as an index into Command_briefings, so a value outside the range, for
    // instance -1 or MAX_TVT_TEAMS, falls back to team 0.
    if (team < 0 || team >= MAX_TVT_TEAMS) {
        team = 0;
    }
    // The order sets the precedence: a red alert mission that has a command briefing for this team
    // opens with the command briefing.
    if (Command_briefings[team].num_stages > 0) {
        return GS_EVENT_CMD_BRIEF;
    }
    if (The_mission.flags[Mission::Spec_Flags::Red_alert_mission]) {
        return GS_EVENT_RED_ALERT;
    }
    return GS_EVENT_START_BRIEFING;
}

// A client follows the game state the host announced. Leaving a screen is
// the move to the next one.
void follow_game_state(int old_state, int new_state)
{
    const int screen = multi_current_gs_state();
    // Either sign is enough, since the announced state and the local screen can be out of step: a
    // player may still be reading the debriefing when the state has already moved on.
    const bool after_mission =
        old_state == NG_STATE_DEBRIEF || screen == GS_STATE_DEBRIEF || screen == GS_STATE_MULTI_PAUSED;
    // The state is taken even where a case below returns without changing the screen, so the next
    // update compares against it.
    Netgame.game_state = new_state;
    switch (new_state) {
    case NG_STATE_MISSION_SYNC:
        // A client coming from the forming state or from a set-up screen goes straight to the
        // sync. From elsewhere it must have just left a mission, and the old level is reset first.
        // A repeated sync update during the briefing fits neither case and leaves the screen
        // alone.
        if (old_state != NG_STATE_FORMING && screen != GS_STATE_MULTI_START_GAME &&
            screen != GS_STATE_MULTI_HOST_SETUP) {
            if (!after_mission) {
                return;
            }
            multi_player_level_reset();
        }
        copy_mission_name();
        // The mission-sync screen loads the mission and leads into its briefing.
        gameseq_queue_event(GS_EVENT_MULTI_MISSION_SYNC);
        break;
    case NG_STATE_FORMING:
        // Each settings change by the host arrives with the state as well, so FORMING is announced
        // again and again; without this check a client already in the set-up would be sent there
        // anew each time.
        if (!after_mission) {
            return;
        }
        multi_player_level_reset();
        gameseq_queue_event(am_game_host() ? GS_EVENT_MULTI_HOST_SETUP : GS_EVENT_MULTI_CLIENT_SETUP);
        break;
    case NG_STATE_BRIEFING:
        // Normally the briefing follows the sync. The second condition lets in a client whose
        // recorded state differs but which is still on the sync screen with no mission loaded. A
        // repeated BRIEFING update on the briefing screen is ignored.
        if (old_state != NG_STATE_MISSION_SYNC && !(screen == GS_STATE_MULTI_MISSION_SYNC && !Multi_mission_loaded)) {
            return;
        }
        copy_mission_name();
        gameseq_queue_event(start_sequence_event());
        break;
    default:
        break;
    }
}

void process_netgame_update(multi_packet_reader& reader, header_info* hinfo)
{
    netgame_info update;
    read_netgame_settings(reader, update);
    if (multi_am_master()) {
        // Only a game host that is not the master sends one, without the state.
        if (reader.failed()) {
            return;
        }
        const int sender = find_player_by_address(&hinfo->addr);
        if (sender < 0 || !(Net_players[sender].flags & NETINFO_FLAG_GAME_HOST)) {
            log_printf_category("Network", "Ignoring a netgame update from a participant that is not the game host\n");
            return;
        }
        // The game host chooses the settings; the join state is the
        // master's own, which only its join handling changes.
        const int own = Netgame.flags & MASTER_JOIN_FLAGS;
        take_netgame_settings(update);
        // The join bits come from the master's own flags in both directions: if the host's copy
        // lacks NG_FLAG_INGAME_JOINING while a join is running, the bit is put back, and if the
        // host's copy still has it after the join ended, it is removed.
        Netgame.flags = (Netgame.flags & ~MASTER_JOIN_FLAGS) | own;
        // Everyone, the sending game host included, gets the merged result, so all copies carry
        // the master's join flags and game state.
        multi_send_netgame_update(nullptr);
        return;
    }
    // Only the master appends the state, so it is read on this branch alone; reading it from a
    // game host's packet would run past the end.
    update.game_state = reader.get_int();
    if (reader.failed()) {
        return;
    }
    Assertion(!standalone(), "!(Game_mode & GM_STANDALONE_SERVER)");
    if (!multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a netgame update that did not come from the server\n");
        return;
    }
    const int old_state = Netgame.game_state;
    // The settings come first because follow_game_state copies Netgame.mission_name for the sync
    // and briefing screens, which must be the new name.
    take_netgame_settings(update);
    follow_game_state(old_state, update.game_state);
}

// ---- Mission lists ----

void process_mission_list_request(multi_packet_reader& reader, header_info* hinfo)
{
    if (reader.failed()) {
        return;
    }
    const int index = find_player_by_address(&hinfo->addr);
    if (index < 0 || &Net_players[index] == Net_player) {
        log_printf_category("Network", "Could not find player to send mission list items to!\n");
        return;
    }
    multi_send_mission_list_items(&Net_players[index]);
}

void send_list(net_player_record* pl, int list, const std::vector<multi_create_info>& entries)
{
    multi_packet_builder packet(PKT_MISSION_ITEM);
    packet.add_ubyte(static_cast<ubyte>(list));
    for (const multi_create_info& entry : entries) {
        // A 0 announces another entry and a 1 ends the packet, so no entry count is needed in
        // advance.
        packet.add_ubyte(0);
        packet.add_string(entry.filename);
        packet.add_string(entry.name);
        packet.add_int(entry.flags);
        packet.add_ubyte(entry.max_players);
        // process_mission_item makes the same test on the list number, so the two fields must be
        // present for missions and absent for campaigns.
        if (list == MULTI_LIST_MISSIONS) {
            packet.add_int(entry.respawn);
            packet.add_ubyte(entry.valid_status);
        }
        // The size is checked after an entry has been added, so a packet can exceed the split by
        // almost one entry plus the end mark; MULTI_MISSION_ITEM_SPLIT has to leave room for that.
        if (packet.size() > MULTI_MISSION_ITEM_SPLIT) {
            packet.add_ubyte(1);
            net_send_reliable(pl, packet.data(), packet.size());
            packet = multi_packet_builder(PKT_MISSION_ITEM);
            packet.add_ubyte(static_cast<ubyte>(list));
        }
    }
    // Sent for an empty list too, or right after a split on the last entry: the packet then holds
    // just the list number and the end mark, which the receiver reads as no entries.
    packet.add_ubyte(1);
    net_send_reliable(pl, packet.data(), packet.size());
}

void process_mission_item(multi_packet_reader& reader, header_info* hinfo)
{
    const int list = reader.get_ubyte();
    std::vector<multi_create_info> batch;
    // The loop ends at the sender's end mark, at any other non-zero byte, or when the packet runs
    // out on either side of reading that byte.
    while (!reader.ran_out() && reader.get_ubyte() == 0 && !reader.ran_out()) {
        multi_create_info entry;
        reader.get_string(entry.filename, sizeof(entry.filename));
        reader.get_string(entry.name, sizeof(entry.name));
        entry.flags = reader.get_int();
        entry.max_players = reader.get_ubyte();
        if (list == MULTI_LIST_MISSIONS) {
            entry.respawn = reader.get_int();
            entry.valid_status = reader.get_ubyte();
        }
        batch.push_back(entry);
    }
    // Nothing has been stored up to here, so a packet cut off inside an entry is dropped whole
    // instead of leaving half an entry in the list.
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (multi_current_gs_state() != GS_STATE_MULTI_HOST_SETUP) {
        log_printf_category("Network", "Ignoring mission list items outside the host set-up\n");
        return;
    }
    std::vector<multi_create_info>* into = list == MULTI_LIST_MISSIONS    ? &Multi_create_mission_list
                                           : list == MULTI_LIST_CAMPAIGNS ? &Multi_create_campaign_list
                                                                          : nullptr;
    if (into == nullptr) {
        return;
    }
    // Appended, not replaced, because send_list may spread one list over several packets.
    into->insert(into->end(), batch.begin(), batch.end());
    multi_create_list_refresh();
}

// ---- Mission start ----

// A mission file name from the network names a file, never a path.
bool plain_file_name(const char* name)
{
    // Refuses "dir/a", "dir\a" and "c:a", and also any name with two dots in a row, such as
    // "a..b", even where they would not climb a directory.
    return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

void process_load_mission_now(multi_packet_reader& reader, header_info* hinfo)
{
    char filename[MISSION_FILE_KEPT] = "";
    reader.get_string(filename, sizeof(filename));
    // A repeated order is ignored while a mission counts as loaded.
    if (reader.failed() || !multi_from_server(hinfo) || Net_player == nullptr || Multi_mission_loaded) {
        return;
    }
    if (!plain_file_name(filename)) {
        log_printf_category("Network", "Ignoring the mission file name \"%s\" the server sent\n", filename);
        return;
    }
    multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), filename);
    multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), filename);
    log_printf_category("Network", "Loading mission...\n");
    Net_player->state = NETPLAYER_STATE_MISSION_LOADING;
    multi_send_netplayer_update(nullptr);
    Net_player->state = NETPLAYER_STATE_MISSION_LOADED;
    multi_send_netplayer_update(nullptr);
    Net_player->flags |= NETINFO_FLAG_MISSION_OK;
    Multi_mission_loaded = true;
    log_printf_category("Network", "Finished loading mission\n");
}

void process_mission_checksum(multi_packet_reader& reader, header_info* hinfo)
{
    // Same order and widths as multi_send_mission_checksum writes: the checksum as 16 bits, then
    // the size as an int.
    const ushort checksum = reader.get_ushort();
    const int size = reader.get_int();
    if (reader.failed()) {
        return;
    }
    // The sender's own copy: the id comes from its address, not the packet.
    // A sender that left earlier in the same datagram is no participant now.
    if (hinfo->id < 0 || net_player_index_by_id(hinfo->id) < 0) {
        return;
    }
    multi_check_mission_checksum(checksum, hinfo->id, size);
}

void add_mission_start(multi_packet_builder& packet, const net_player_record& to)
{
    // Nothing in the packet says whether the state is present. The receiver decides by
    // NETINFO_FLAG_INGAME_JOIN on its own player, so both machines must agree on that flag when
    // the packet is sent and read.
    if (to.flags & NETINFO_FLAG_INGAME_JOIN) {
        packet.add_int(Netgame.game_state);
    }
}

void process_mission_start(multi_packet_reader& reader, header_info* hinfo)
{
    if (Net_player == nullptr) {
        return;
    }
    const bool joining = (Net_player->flags & NETINFO_FLAG_INGAME_JOIN) != 0;
    const int state = joining ? reader.get_int() : 0;
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (joining) {
        Netgame.game_state = state;
        if (Net_player->flags & NETINFO_FLAG_OBSERVER) {
            multi_ingame_observer_enter();
        } else {
            gameseq_queue_event(GS_EVENT_INGAME_PRE_JOIN);
        }
    } else if (!standalone() && !(Game_mode & GM_IN_MISSION)) {
        // Once GM_IN_MISSION is set, a repeated start no longer reaches this point and cannot
        // queue the entry again.
        Netgame.game_state = NG_STATE_IN_MISSION;
        gameseq_queue_event(GS_EVENT_ENTER_GAME);
    }
    multi_screen_append_description(XSTR("Received mission start\n", 720));
    multi_log_printf("Client received mission start from server - entering mission");
}

void process_countdown(multi_packet_reader& reader, header_info* hinfo)
{
    const ubyte value = reader.get_ubyte();
    if (reader.failed() || multi_current_gs_state() != GS_STATE_BRIEFING) {
        return;
    }
    if (standalone()) {
        const int sender = find_player_by_address(&hinfo->addr);
        // A standalone server runs the countdown itself and accepts just one value, the request,
        // and that from the player Netgame.host points to; a count sent to it is logged and
        // dropped.
        if (value != MULTI_COUNTDOWN_REQUEST || sender < 0 || &Net_players[sender] != Netgame.host) {
            log_printf_category("Network", "Ignoring a countdown of %d that is not the game host's request\n", value);
            return;
        }
        multi_screen_start_countdown();
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo)) {
        return;
    }
    Multi_screen_countdown = value;
}

} // namespace

// Packs the game's type, state, access and the host's connection speed into the 16 bits that
// multi_send_game_info sends. Exactly one type bit is set, with team taking precedence over
// dogfight and cooperative as the fallback.
ushort multi_game_info_flags()
{
    int flags = 0;
    if (Netgame.type_flags & NG_TYPE_TEAM) {
        flags |= MULTI_GAME_FLAG_TEAMS;
    } else if (Netgame.type_flags & NG_TYPE_DOGFIGHT) {
        flags |= MULTI_GAME_FLAG_DOGFIGHT;
    } else {
        flags |= MULTI_GAME_FLAG_COOP;
    }
    switch (Netgame.game_state) {
    case NG_STATE_FORMING:
        flags |= MULTI_GAME_FLAG_FORMING;
        break;
    case NG_STATE_BRIEFING:
    case NG_STATE_MISSION_SYNC:
    case NG_STATE_STD_HOST_WAIT:
        flags |= MULTI_GAME_FLAG_BRIEFING;
        break;
    case NG_STATE_DEBRIEF:
    case NG_STATE_ENDGAME:
        flags |= MULTI_GAME_FLAG_DEBRIEF;
        break;
    case NG_STATE_PAUSED:
        flags |= MULTI_GAME_FLAG_PAUSED;
        break;
    case NG_STATE_IN_MISSION:
        flags |= MULTI_GAME_FLAG_IN_MISSION;
        break;
    // The remaining states, such as host set-up, set no state bit at all.
    default:
        break;
    }
    // A standalone server without players has no host who could have set the mode, so its own
    // password decides then.
    if (Netgame.mode == NG_MODE_PASSWORD || (standalone() && multi_num_players() == 0 && standalone_has_password())) {
        flags |= MULTI_GAME_FLAG_PASSWORD;
    }
    if (standalone()) {
        flags |= MULTI_GAME_FLAG_STANDALONE;
    }
    if (Netgame.campaign_mode == 1) {
        flags |= MULTI_GAME_FLAG_CAMPAIGN;
    }
    if (multi_tracker_game()) {
        flags |= MULTI_GAME_FLAG_TRACKER;
    }
    Assertion(Multi_connection_speed >= 0 && Multi_connection_speed <= 4,
        "(Multi_connection_speed >= 0) && (Multi_connection_speed <= 4)");
    // The clamp still holds where the assertion does not stop the program: a speed of 7 goes out
    // as 4 and -1 as 0, so the shifted value cannot spill into the other flags.
    flags |= (std::clamp(Multi_connection_speed, 0, 4) << MULTI_GAME_FLAG_SPEED_SHIFT);
    return static_cast<ushort>(flags);
}

void multi_send_game_query(const net_address* addr)
{
    if (addr == nullptr) {
        return;
    }
    send_datagram(addr, multi_packet_builder(PKT_GAME_QUERY));
}

void multi_send_game_info(const net_address* addr)
{
    if (addr == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_GAME_INFO);
    // process_game_info reads these fields in this order; the version has to stay in front, as it
    // is what a receiver compares before listing the game.
    packet.add_ubyte(MULTI_GAME_VERSION);
    packet.add_ubyte(MULTI_GAME_COMPATIBLE_VERSION);
    packet.add_long_string(Netgame.name);
    packet.add_long_string(Netgame.mission_name);
    packet.add_long_string(Netgame.title);
    packet.add_ubyte(static_cast<ubyte>(multi_num_players()));
    packet.add_ushort(multi_game_info_flags());
    send_datagram(addr, packet);
}

void multi_send_game_list_request(const net_address* addr)
{
    if (addr == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_GAME_LIST_REQUEST);
    // Piece number 0 marks the packet as a request, not as description text.
    packet.add_ubyte(0);
    send_datagram(addr, packet);
}

void multi_send_description(const net_address* addr)
{
    const std::string& text = multi_screen_description();
    if (addr == nullptr || text.empty()) {
        return;
    }
    int piece = 1;
    // With P for MULTI_DESCRIPTION_PIECE, a text of 2P + 5 characters goes out as pieces 1, 2 and
    // 3 of P, P and 5 characters; one of exactly 2P makes two pieces. Each piece is a datagram of
    // its own and carries its number, so its place does not depend on arrival order.
    for (std::size_t at = 0; at < text.size(); at += MULTI_DESCRIPTION_PIECE, ++piece) {
        const std::size_t length = std::min<std::size_t>(MULTI_DESCRIPTION_PIECE, text.size() - at);
        multi_packet_builder packet(PKT_GAME_LIST_REQUEST);
        packet.add_ubyte(static_cast<ubyte>(piece));
        packet.add_ushort(static_cast<ushort>(length));
        packet.add_bytes(reinterpret_cast<const ubyte*>(text.data() + at), static_cast<int>(length));
        send_datagram(addr, packet);
    }
}

// On the master, a null player means everyone and otherwise just that one. Elsewhere only the game
// host sends, to the master, and must pass null.
void multi_send_netgame_update(net_player_record* pl)
{
    if (Net_player == nullptr || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    multi_packet_builder packet(PKT_NETGAME_UPDATE);
    add_netgame_settings(packet);
    if (multi_am_master()) {
        packet.add_int(Netgame.game_state);
        if (pl != nullptr) {
            net_send_reliable(pl, packet.data(), packet.size());
            multi_send_description(&pl->p_info.addr);
        } else {
            net_send_to_all_reliable(packet.data(), packet.size());
            // The update does not contain the description, so it follows separately to each
            // connected player, leaving out the master itself.
            for (net_player_record& np : Net_players) {
                if (MULTI_CONNECTED(np) && &np != Net_player) {
                    multi_send_description(&np.p_info.addr);
                }
            }
        }
    } else {
        Assertion(pl == nullptr, "pl == NULL");
        if (pl != nullptr || !am_game_host()) {
            return;
        }
        // This packet ends after the settings, without the game state, which is how the master's
        // branch of process_netgame_update reads it.
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
    // The game host's options refresh and the game tracker's record of the
    // hosted game take the new values here once those modules exist.
}

void multi_send_mission_list_request()
{
    if (Net_player == nullptr || multi_am_master()) {
        return;
    }
    const multi_packet_builder packet(PKT_MISSION_LIST_REQUEST);
    // A machine that is not the master passes its own record here, and the packet goes to the
    // server.
    net_send_reliable(Net_player, packet.data(), packet.size());
}

void multi_send_mission_list_items(net_player_record* pl)
{
    if (pl == nullptr || !multi_am_master()) {
        return;
    }
    send_list(pl, MULTI_LIST_MISSIONS, Multi_create_mission_list);
    send_list(pl, MULTI_LIST_CAMPAIGNS, Multi_create_campaign_list);
}

void multi_send_load_mission_now(net_player_record* pl)
{
    if (!multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_LOAD_MISSION_NOW);
    packet.add_string(Netgame.mission_name);
    if (pl != nullptr) {
        net_send_reliable(pl, packet.data(), packet.size());
    } else {
        net_send_to_all_reliable(packet.data(), packet.size());
    }
}

void multi_send_mission_start(net_player_record* pl)
{
    if (!multi_am_master()) {
        return;
    }
    // A participant joining a game in progress takes the game state along,
    // so each recipient gets a packet of its own.
    for (net_player_record& np : Net_players) {
        // A given player narrows the loop to that one; null lets all through to the checks below.
        if (pl != nullptr && &np != pl) {
            continue;
        }
        if (!MULTI_CONNECTED(np) || &np == Net_player) {
            continue;
        }
        // A start for everyone passes over players still joining in progress, unless they are
        // observers. Such a joiner gets its start when it is named as pl.
        if (pl == nullptr && (np.flags & NETINFO_FLAG_INGAME_JOIN) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
            continue;
        }
        multi_packet_builder packet(PKT_MISSION_START);
        add_mission_start(packet, np);
        net_send_reliable(&np, packet.data(), packet.size());
    }
}

void multi_send_mission_checksum()
{
    if (Net_player == nullptr || multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_MISSION_CHECKSUM);
    packet.add_ushort(Multi_mission_checksum);
    packet.add_int(Multi_mission_size);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

// The same packet has two meanings: from the master it is the count the clients show, and from a
// game host that is not the master it is a request to start counting. On any other machine the
// call sends nothing.
void multi_send_countdown(int value)
{
    if (Net_player == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_COUNTDOWN);
    packet.add_ubyte(static_cast<ubyte>(value));
    if (multi_am_master()) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else if (am_game_host()) {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

void multi_send_server_disconnect(int notify_code, int error_code)
{
    Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER),
        "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    // Repeats the condition so that a machine other than the master sends nothing even where the
    // assertion does not stop it.
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_packet_builder packet(PKT_SERVER_DISCONNECT);
    // Signed bytes, matching get_byte on the receiving side, so negative codes arrive unchanged; a
    // code must fit into -128 to 127.
    packet.add_byte(static_cast<sbyte>(notify_code));
    packet.add_byte(static_cast<sbyte>(error_code));
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_process_server_disconnect(multi_packet_reader& reader, header_info* hinfo)
{
    const int notify_code = reader.get_byte();
    const int error_code = reader.get_byte();
    if (reader.failed()) {
        return;
    }
    // Only the server ends a client's game.
    if (!multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a server disconnect from a machine that is not the server\n");
        return;
    }
    // The codes are checked as a pair before use, because they select what the player is told on
    // leaving.
    if (!multi_endgame_code_known(notify_code, error_code)) {
        // An internal error of the server: this client leaves all the same,
        // with nothing to tell its player.
        log_printf_category("Network", "Server disconnect with unknown codes %d, %d: leaving without a notice\n",
            notify_code, error_code);
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        return;
    }
    multi_begin_game_exit(0, notify_code, error_code);
}

// Packets given a role here belong to one side of the connection. The netgame update and the
// countdown are handled on both sides, so they name no role and their handlers tell master,
// standalone server and client apart themselves.
void multi_netgame_register_packets()
{
    multi_register_packet_handler(PKT_GAME_QUERY, process_game_query);
    multi_register_packet_handler(PKT_GAME_INFO, process_game_info);
    multi_register_packet_handler(PKT_PING, process_ping);
    multi_register_packet_handler(PKT_PONG, process_pong);
    multi_register_packet_handler(PKT_GAME_LIST_REQUEST, process_game_list_request);
    multi_register_packet_handler(PKT_NETGAME_UPDATE, process_netgame_update);
    multi_register_packet_handler(PKT_MISSION_LIST_REQUEST, process_mission_list_request, multi_packet_role::Master);
    multi_register_packet_handler(PKT_MISSION_ITEM, process_mission_item, multi_packet_role::Client);
    multi_register_packet_handler(PKT_LOAD_MISSION_NOW, process_load_mission_now, multi_packet_role::Client);
    multi_register_packet_handler(PKT_MISSION_CHECKSUM, process_mission_checksum, multi_packet_role::Master);
    multi_register_packet_handler(PKT_MISSION_START, process_mission_start, multi_packet_role::Client);
    multi_register_packet_handler(PKT_COUNTDOWN, process_countdown);
}
