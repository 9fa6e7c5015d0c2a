/*
 * Returns the shared tables Net_players, Players and Netgame, and one network module after
 * another, to a known start before a game. standalone_server_init builds on multi_level_init: it
 * blanks Netgame, lets the general reset empty the records, and only then fills record 0 and the
 * options, which the reset would otherwise wipe. standalone_server_reset removes the other
 * participants and runs the same start-up again. Mission verdicts go from the cache file into
 * Multi_create_mission_list, the entries still unknown are put to the tracker service, and the
 * list is written back, so the list must be loaded before the validation runs.
 */
#include "network/multi_level.h"

#include "network/mdns.h"
#include "network/multi.h"
#include "network/multi_create.h"
#include "network/multi_data.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_obj.h"
#include "network/multi_mvtracker.h"
#include "network/multi_netgame.h"
#include "network/multi_packet.h"
#include "network/multi_pause.h"
#include "network/multi_ping.h"
#include "network/multi_players.h"
#include "network/multi_respawn.h"
#include "network/multi_screens.h"
#include "network/multi_voice.h"
#include "network/multi_xfer.h"
#include "network/portfwd.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The server's own record, index 0, carries these flags.
constexpr int STANDALONE_FLAGS =
    NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_MISSION_OK | NETINFO_FLAG_ACTIVE;
constexpr int NETPLAYER_STATE_STD_HOST_SETUP = 8;
// A line of "mvalid.cfg" holds at most 511 characters; of it the file name
// keeps 32 and the status word must be shorter than 50.
constexpr int MVALID_LINE_LEN = 512;
// Counted without the terminator; the buffer that receives the name is one character larger.
constexpr std::size_t MVALID_NAME_KEPT = 32;
// Compared with the word's length by >=, so the longest word accepted has 49 characters.
constexpr std::size_t MVALID_WORD_LEN = 50;

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// The reliable connections closed and every record empty.
void clear_records()
{
    // The socket is closed before the record is overwritten, because the assignment drops the
    // handle. The handles are then set to -1, so that no later code takes a leftover value for an
    // open connection or a running transfer.
    for (net_player_record& np : Net_players) {
        vlnet_rel_close_socket(np.reliable_socket);
        np = net_player_record();
        np.reliable_socket = -1;
        np.s_info.xfer_handle = -1;
        np.p_info.team = 0;
    }
}

// The last transport error picks the text: EADDRINUSE is told as a port already taken, any other
// error as missing TCP/IP. Callers may rely on it not returning and need no failure path of their
// own.
[[noreturn]] void no_transport()
{
    const char* text = vlnet_get_last_error() == EADDRINUSE
                           ? XSTR("You have selected TCP/IP for multiplayer Morvane, but the TCP socket is already in "
                                  "use.  Check for another instance and/or use the \"-port <port_num>\" command line "
                                  "option to select an available port.",
                                 1604)
                           : XSTR("You have selected TCP/IP for multiplayer Morvane, but the TCP/IP protocol was not "
                                  "detected on your machine.",
                                 362);
    show_message_box(os::dialogs::MESSAGEBOX_ERROR, text);
    std::exit(1);
}

// The server's own record, index 0.
void make_server_record()
{
    // The index is fixed: apply_server_defaults writes the local options to record 0, and the
    // handler of the object slots skips index 0 on a standalone server.
    net_player_record& self = Net_players[0];
    self.flags |= STANDALONE_FLAGS;
    Net_player = &self;
    self.tracker_player_id = -1;
    self.state = NETPLAYER_STATE_STD_HOST_SETUP;
    self.m_player = Player;
    // The pilot may be missing; the network record is then still complete, only without a callsign
    // of its own.
    if (Player != nullptr) {
        multi_copy_text(Player->callsign, sizeof(Player->callsign), "server");
        // The server's pilot record is its own: no joiner is given it.
        Player->flags |= PLAYER_FLAGS_IN_USE;
    }
    self.p_info.addr = vlnet_local_address();
    self.s_info.xfer_handle = -1;
    // Drawn after multi_level_init has reset the id counter; an id taken before that reset could
    // be handed out a second time.
    self.player_id = multi_get_new_id();
    Netgame.server = &self;
    Netgame.debug_flags = 0;
}

void apply_server_defaults()
{
    multi_server_options& o = Netgame.options;
    o.squad_set = 2;
    o.endgame_set = 3;
    o.flags = 3;
    o.respawn = 2;
    o.max_observers = 2;
    o.skill_level = 2;
    o.voice_qos = 10;
    o.voice_token_wait = 2000;
    o.voice_record_time = 5000;
    o.mission_time_limit = static_cast<fix>(0xFFFF0000u);
    o.kill_limit = 9999;

    // These are the options of the server's own record, not of the game. They must be set after
    // clear_records has run, which replaces the whole record.
    multi_local_options& local = Net_players[0].p_info.options;
    local.flags = 5;
    local.obj_update_level = Multi_options_g.std_update_level;
    // The switch only reports the level. A value outside the four known ones is kept as it was
    // given and logs nothing.
    switch (local.obj_update_level) {
    case OBJ_UPDATE_LOW:
        log_printf_category("Network", "STANDALONE USING LOW UPDATES\n");
        break;
    case OBJ_UPDATE_MEDIUM:
        log_printf_category("Network", "STANDALONE USING MEDIUM UPDATES\n");
        break;
    case OBJ_UPDATE_HIGH:
        log_printf_category("Network", "STANDALONE USING HIGH UPDATE\n");
        break;
    case OBJ_UPDATE_LAN:
        log_printf_category("Network", "STANDALONE USING LAN UPDATE\n");
        break;
    default:
        break;
    }
}

// Spaces, tabs and line feeds off both ends, in place.
char* strip(char* text)
{
    // The returned pointer may lie past the start of the buffer, while the tail is cut by writing
    // terminators into it. A text of blanks alone comes back empty. A carriage return is not
    // stripped; it stays on the status word, where the search for the verdict still succeeds.
    while (*text == ' ' || *text == '\t' || *text == '\n') {
        ++text;
    }
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\n')) {
        text[--length] = '\0';
    }
    return text;
}

// One line of "mvalid.cfg" applied to the mission list.
void apply_valid_line(char* line)
{
    char* text = strip(line);
    // The name ends at the first space, so "m1.fs2   invalid" gives the name "m1.fs2" and the word
    // "invalid". A line without a space, an empty one included, carries no verdict and is passed
    // over.
    char* space = std::strchr(text, ' ');
    if (space == nullptr) {
        return;
    }
    *space = '\0';
    char name[MVALID_NAME_KEPT + 1];
    multi_copy_text(name, sizeof(name), text);
    char* word = space + 1;
    // write_valid_missions puts three spaces between the name and the word, so the spaces after
    // the first are skipped here.
    while (*word == ' ') {
        ++word;
    }
    const std::size_t word_length = std::strcspn(word, " \n");
    if (word_length == 0) {
        return;
    }
    for (multi_create_info& entry : Multi_create_mission_list) {
        // Names compare without regard to case and the first match ends the search. A name that is
        // not in the mission list changes nothing, and it disappears from the file at the next
        // write, which covers listed missions only.
        if (stricmp_ascii(entry.filename, name) != 0) {
            continue;
        }
        // A status word too long for its buffer says nothing: the entry stays
        // unknown and is asked about again.
        if (word_length >= MVALID_WORD_LEN) {
            log_printf("Status word of %s in %s is too long; asking again\n", name, MULTI_VALID_MISSION_FILE);
            return;
        }
        word[word_length] = '\0';
        // "invalid" must be looked for first, since it contains "valid" and would otherwise pass
        // as a good verdict.
        if (std::strstr(word, "invalid") != nullptr) {
            entry.valid_status = MVALID_STATUS_INVALID;
        } else if (std::strstr(word, "valid") != nullptr) {
            entry.valid_status = MVALID_STATUS_VALID;
        } else {
            entry.valid_status = MVALID_STATUS_UNKNOWN;
        }
        return;
    }
}

void read_valid_missions()
{
    cfile_stream* file = cfile_open(LOCATION, MULTI_VALID_MISSION_FILE, "rt", CFILE_NORMAL, CF_TYPE_DATA);
    // Without a cache file every entry stays unknown, and the caller then asks the service about
    // each of them.
    if (file == nullptr) {
        return;
    }
    char line[MVALID_LINE_LEN];
    while (cfile_read_line(line, sizeof(line), file) != nullptr) {
        apply_valid_line(line);
    }
    cfile_close(file);
}

void write_valid_missions()
{
    cfile_stream* file = cfile_open(LOCATION, MULTI_VALID_MISSION_FILE, "wt", CFILE_NORMAL, CF_TYPE_DATA);
    if (file == nullptr) {
        log_printf("Couldn't write %s; the verdicts stay in memory\n", MULTI_VALID_MISSION_FILE);
        return;
    }
    for (const multi_create_info& entry : Multi_create_mission_list) {
        // Unknown entries are left out of the file, so the next validation asks about them again
        // instead of reading back a verdict nobody gave.
        if (entry.valid_status != MVALID_STATUS_VALID && entry.valid_status != MVALID_STATUS_INVALID) {
            continue;
        }
        cfile_put_string(entry.filename, file);
        cfile_put_string(entry.valid_status == MVALID_STATUS_VALID ? "   valid" : "   invalid", file);
        cfile_put_newline(file);
    }
    cfile_close(file);
}

} // namespace

void multi_level_init()
{
    multi_log_printf("multi_level_init()");
    clear_records();
    // The local pilot's record is spared, as Player goes on pointing to it; all the others are
    // emptied for the pilots who join later.
    for (player& p : Players) {
        if (&p != Player) {
            player_record_clear(&p);
        }
    }

    Multi_button_replay = false;
    // With true the debris and waypoint signatures start over as well; multi_player_level_reset
    // passes false to let them run on between missions.
    multi_reset_network_signatures(true);
    Netgame.game_state = NG_STATE_FORMING;
    Multi_mission_loaded = false;
    multi_join_reset();
    multi_ingame_join_reset();
    Multi_read_count = 0;
    Multi_mission_checksum = 0;
    Multi_mission_size = -1;
    // The selection is dropped before the active games are freed, so that it cannot be left
    // pointing at an entry that is gone.
    Multi_join_selected_game = nullptr;
    multi_screen_reset_countdown();
    multi_stats_decision_reset();
    multi_free_active_games();
    multi_reset_player_id_counter();

    multi_kick_reset_bans();
    multi_xfer_setup();
    if (Chatbox_active) {
        chatbox_shut();
    }
    multi_data_clear_all();
    multi_voice_init();
    multi_pause_reset();
    multi_endgame_init();
    multi_respawn_ai_clear();
    multi_oo_level_init();
    multi_reset_timestamps();
    // Flushed after the records and modules are reset, so that traffic from before the reset does
    // not reach the new game's records.
    vlnet_flush();
}

void multi_reset_timestamps()
{
    // The frame's five calendar timers and twelve client-update stamps; the
    // contact check goes back to rest with them.
    multi_frame_reset_timers();
    if (Chatbox_active) {
        chatbox_reset_buttons();
    }
    for (player& p : Players) {
        // A stamp of zero from now is due at once, so the first update of the level does not wait.
        p.update_dumbfire_time = stamp_from_now(0);
        p.update_lock_time = stamp_from_now(0);
    }
    for (net_player_record& np : Net_players) {
        np.s_info.voice_token_timestamp = -1;
    }
    standalone_start_refresh();
}

void multi_player_level_reset()
{
    for (net_player_record& np : Net_players) {
        if (!MULTI_CONNECTED(np)) {
            continue;
        }
        // The flags belong to the mission just played. MISSION_OK comes off every connected record
        // and is put back for the master alone; the others enter the next mission without it.
        np.flags &= ~(NETINFO_FLAG_LEAVING_MISSION | NETINFO_FLAG_RESPAWN_PENDING | NETINFO_FLAG_MISSION_OK);
        if (np.flags & NETINFO_FLAG_AM_MASTER) {
            np.flags |= NETINFO_FLAG_MISSION_OK;
        }
        // A player who became an observer when its ship was lost plays again.
        if ((np.flags & NETINFO_FLAG_OBSERVER) && (np.flags & NETINFO_FLAG_OBS_PLAYER)) {
            np.flags &= ~(NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER);
        }
        multi_ping_reset(&np.ping);
        // Class, slot and object number refer to the mission that has ended. Left in place, they
        // would point at ships of the next mission that this participant does not fly.
        np.p_info.ship_class = -1;
        np.p_info.ship_index = -1;
        np.s_info.xfer_handle = -1;
        if (np.m_player != nullptr) {
            np.m_player->objnum = -1;
        }
    }
    Netgame.flags &= ~NG_FLAG_TEMP_CLOSED;
    multi_xfer_clear_all();
    if (standalone()) {
        standalone_reset_goals();
    }
    Multi_mission_loaded = false;
    multi_screen_reset_countdown();
    multi_stats_decision_reset();
    multi_reset_network_signatures(false);
}

void standalone_server_init()
{
    standalone_set_state_text("Main Init");
    // The mode is set before the resets, because standalone() and the log's window output both
    // test it.
    Game_mode = GM_MULTIPLAYER | GM_STANDALONE_SERVER;
    multi_log_printf("Standalone server initializing");
    if (!vlnet_is_initialized()) {
        no_transport();
    }

    // A fresh Netgame also loses its server pointer, which make_server_record sets again once the
    // records are empty.
    Netgame = netgame_info();
    Netgame.server_addr = vlnet_local_address();
    Netgame.game_state = NG_STATE_FORMING;
    Netgame.security = 0;

    mission_record_reset(&The_mission);
    multi_level_init();
    multi_endgame_init();
    multi_xfer_clear_all();
    multi_xfer_restore_default_dir();
    stamp_reset();

    // Read before make_server_record, which then names the pilot "server" and marks its record in
    // use; in the other order the read could overwrite both.
    Pilot_file.read_player_file(nullptr);
    make_server_record();
    standalone_set_game_name(nullptr);
    apply_server_defaults();

    vlnet_flush();
    ship_init();
    portfwd_init();
    // A tracker game logs in to the tracker and reports its start only when that log-in was set
    // up. Any other game relies on mDNS, which works on the local network.
    if (multi_tracker_game()) {
        multi_mvtracker_init();
        if (Multi_mv_tracker_inited) {
            multi_mvtracker_start_game();
        }
    } else {
        mdns_init();
    }

    standalone_set_state_text("Main Do");
    standalone_set_frame_rate(0.0f);
    standalone_set_mission_time(0.0f);
    multi_create_list_load_missions();
    multi_create_list_load_campaigns();
    // Comes after the mission list is loaded, as the validation walks that list and would find
    // nothing to check in an empty one.
    if (multi_tracker_game()) {
        multi_update_valid_missions();
    }
}

void standalone_server_reset()
{
    multi_log_printf("Standalone resetting");
    standalone_reset_window();
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        // The others are removed one by one before the start-up runs, because clear_records only
        // closes sockets and blanks records and does none of the work of a removal.
        if (&Net_players[i] != Net_player) {
            multi_remove_player(i, -1);
        }
    }
    // The server's main state is entered here: no state loop of this
    // program enters it on the event, and a server left in another state
    // would stay in it with nobody to set the game up.
    standalone_server_init();
    gameseq_queue_event(GS_EVENT_STANDALONE_MAIN);
}

void multi_update_valid_missions()
{
    if (standalone()) {
        standalone_open_message("Validating missions");
        standalone_set_message_line("Querying:", 0);
        log_printf("Standalone: Validating missions\n");
    }
    // Verdicts from an earlier run are dropped first, so that whatever stands afterwards came from
    // the file or from the service in this run.
    for (multi_create_info& entry : Multi_create_mission_list) {
        entry.valid_status = MVALID_STATUS_UNKNOWN;
    }
    read_valid_missions();

    bool cancelled = false;
    for (multi_create_info& entry : Multi_create_mission_list) {
        // A verdict found in the file settles the mission, so the service is asked only about the
        // rest.
        if (entry.valid_status != MVALID_STATUS_UNKNOWN) {
            continue;
        }
        if (standalone()) {
            standalone_set_message_line(entry.filename, 1);
        }
        const int answer = multi_mvtracker_validate_mission(entry.filename);
        // -2 means the validation was cancelled. The loop is left by break and not by return,
        // because the message window must still be closed below; the missions not yet reached stay
        // unknown.
        if (answer == -2) {
            cancelled = true;
            break;
        }
        // 0 is valid and 1 is invalid. Any other answer leaves the mission unknown, so a failed
        // query is not stored as a verdict.
        entry.valid_status = answer == 0   ? MVALID_STATUS_VALID
                             : answer == 1 ? MVALID_STATUS_INVALID
                                           : MVALID_STATUS_UNKNOWN;
    }
    if (!cancelled) {
        write_valid_missions();
    }
    if (standalone()) {
        standalone_close_message();
    }
}
