/*
 * Connects the multiplayer code to the tracker services: validation of users and missions, pilot
 * statistics and the list of tracked games. Nothing but the mission check waits for an answer; the
 * login and the statistics store are state machines that a caller repeats until they return
 * nonzero, and each call does one small step. Requests go out through the valid, ptrack and gtrack
 * modules, whose work is driven by the per-frame function here, so that must keep running while a
 * login or store is under way. Initialization has to come first, since the entry points test its
 * flag. The progress of each job is kept in file-level state that closing resets.
 */
#include "network/multi_mvtracker.h"

#include "network/gtrack.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_log.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/ptrack.h"
#include "network/stand_gui.h"
#include "network/valid.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "stats/scoring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool Multi_mv_tracker_inited = false;
// The local user's id as a number, -1 without one. The login sets it together with its text form
// below, so the two must change together.
int Multi_tracker_id = -1;
char Multi_tracker_id_string[MULTI_TRACKER_ID_STRING_LEN] = "";
// Copied into the game record when tracking starts; later updates of the record leave that copy
// alone.
char Multi_mvtracker_channel[MULTI_MVTRACKER_CHANNEL_LEN] = "";

namespace
{

// The statistics store's steps.
enum store_stats_mode { STORE_START = 0, STORE_FETCH = 1, STORE_BETWEEN = 2, STORE_SEND = 3 };

// Carries the store from call to call. A true ready means no request is open and the step may pick
// the next player; false means the current player's answer is still awaited. The one stats buffer
// serves both passes, so only one player can be in work at a time.
struct store_stats_state {
    int mode = STORE_START;
    bool ready = false;
    tracker_pilot_stats stats;
    // The players whose fetch failed: their update is skipped, so that the
    // server's record, which lacks the tracker's figures, never replaces them.
    bool fetch_failed[MAX_PLAYERS] = {};
};

// The login's two phases: started marks an open user validation, validated that the statistics
// request has followed it. The id buffer and the statistics are filled while requests run, so this
// must outlive a single call.
struct login_state {
    bool started = false;
    bool validated = false;
    char tracker_id[VALID_TRACKER_ID_LEN] = "";
    tracker_pilot_stats stats;
};

tracker_game_record Multi_tracker_game;
// The player the statistics store is at, -1 before the first of a pass.
int Multi_store_stats_player_index = -1;
// The send pass depends on the failure marks the fetch pass leaves here, so it is reset only after
// the whole store ends, or on closing.
store_stats_state Multi_store_stats;
login_state Multi_tracker_login;

// Copies as much of a text as fits, always terminated.
void copy_text(char* dest, std::size_t capacity, const char* src)
{
    // One byte is kept for the terminator, so the capacity must be at least 1. A null source gives
    // an empty text; with a capacity of 4, "abcdef" becomes "abc".
    const std::size_t length = src != nullptr ? strnlen(src, capacity - 1) : 0;
    if (length > 0) {
        std::memcpy(dest, src, length);
    }
    dest[length] = '\0';
}

// A line to the local user, where there is one.
void show_status(const char* text)
{
    if (Game_mode & GM_STANDALONE_SERVER) {
        return;
    }
    // An open popup shows the line in place of its current text; otherwise it goes to the chat.
    if (popup_is_active()) {
        popup_replace_text(text);
    } else {
        multi_display_chat_line(text, -1, false);
    }
}

void copy_setting(char* dest, std::size_t capacity, const char* name)
{
    // A value that is already set wins over the configuration, and a missing setting leaves the
    // text empty.
    if (dest[0] == '\0') {
        const char* value = os_config_read_string("Network", name, "");
        std::snprintf(dest, capacity, "%s", value != nullptr ? value : "");
    }
}

void read_settings()
{
    multi_global_options& o = Multi_options_g;
    copy_setting(o.tracker_host, sizeof(o.tracker_host), "TrackerHost");
    copy_setting(o.game_tracker_host, sizeof(o.game_tracker_host), "GameTrackerHost");
    // The default port counts as not set: only then is the configuration asked, so a port chosen
    // earlier stays.
    if (o.tracker_port == MULTI_TRACKER_DEFAULT_PORT) {
        o.tracker_port = static_cast<ushort>(config_read_uint("Network", "TrackerPort", MULTI_TRACKER_DEFAULT_PORT));
    }
    if (o.game_tracker_port == MULTI_GAME_TRACKER_DEFAULT_PORT) {
        o.game_tracker_port =
            static_cast<ushort>(config_read_uint("Network", "GameTrackerPort", MULTI_GAME_TRACKER_DEFAULT_PORT));
    }
}

// The netgame's common fields of the game record.
void fill_game_record(tracker_game_record* g, const netgame_info* ng)
{
    // The player counts, channel and mission name are left to the callers, because starting and
    // updating a game fill them differently.
    copy_text(g->name, sizeof(g->name), ng->name);
    g->security = multi_mvtracker_security_value(ng);
    g->type = ng->type_flags;
    g->state = ng->game_state;
}

// The next player after the current one whose statistics the tracker keeps;
// -1 when none is left.
int next_stats_player(int after)
{
    // The search begins behind the given index, so a pass moves strictly forward and ends. With -1
    // it begins at slot 0; with 2 it begins at slot 3.
    for (int i = std::max(after + 1, 0); i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (!MULTI_CONNECTED(np) || MULTI_STANDALONE(np) || MULTI_OBSERVER(np) || np.tracker_player_id == -1 ||
            (np.flags & NETINFO_FLAG_NO_STATS) || np.m_player == nullptr) {
            continue;
        }
        return i;
    }
    return -1;
}

// Only logs, when any one of three figures is lower on the server than on the tracker. It must run
// before the fetched figures overwrite the player's own.
void report_stats_ahead(const net_player_record& np, const tracker_pilot_stats& fetched)
{
    const scoring_struct& own = np.m_player->stats;
    if (own.kill_count < fetched.kill_count || own.missions_flown < fetched.missions_flown ||
        own.flight_time < fetched.flight_time) {
        multi_log_printf("Tracker statistics of %s are ahead of the server's record; the tracker's are kept",
                         np.m_player->callsign);
    }
}

// Alternates between two kinds of call: with ready set it starts the next player's request,
// otherwise it polls the open one. It returns 0 throughout, as the end of this pass only switches
// the mode.
int store_fetch_step()
{
    store_stats_state& s = Multi_store_stats;
    if (s.ready) {
        const int next = next_stats_player(Multi_store_stats_player_index);
        if (next < 0) {
            s.mode = STORE_BETWEEN;
            return 0;
        }
        Multi_store_stats_player_index = next;
        s.ready = false;
        net_player_record& np = Net_players[next];
        // Cleared before the request, so that a failed fetch cannot leave the values of an earlier
        // one behind.
        np.s_info.tracker_security_last = -1;
        np.s_info.tracker_checksum = 0;
        // An earlier request may still be open; it is cancelled before the new one starts.
        ptrack_get_stats(PTRACK_CANCEL_REQUEST, nullptr, nullptr, false);
        const std::string id_text = std::to_string(np.tracker_player_id);
        ptrack_get_stats(&s.stats, np.m_player->callsign, id_text.c_str(), true);
        char text[128];
        std::snprintf(text, sizeof(text), XSTR("Getting player stats for %s...\n", 680), np.m_player->callsign);
        show_status(text);
        return 0;
    }
    const int result = ptrack_get_stats(nullptr, nullptr, nullptr, false);
    if (result == 0) {
        return 0;
    }
    net_player_record& np = Net_players[Multi_store_stats_player_index];
    // The player may have left while the request ran, so the slot is checked again before its
    // statistics are written. Such a player is handled like a failed fetch.
    if (result == 1 && MULTI_CONNECTED(np) && np.m_player != nullptr) {
        report_stats_ahead(np, s.stats);
        multi_mvtracker_stats_from_tracker(&np.m_player->stats, &s.stats);
        // Promotion and badges are worked out from the figures just taken over, so these calls
        // must follow the conversion.
        scoring_check_promotion(&np.m_player->stats);
        scoring_award_badges(&np.m_player->stats);
        np.s_info.tracker_security_last = s.stats.security;
        np.s_info.tracker_checksum = s.stats.checksum;
    } else {
        // A time-out or an unknown pilot skips this player's update; the
        // store goes on with the next player.
        multi_log_printf("Could not get the tracker statistics of %s (%d)",
                         np.m_player != nullptr ? np.m_player->callsign : "", result);
        s.fetch_failed[Multi_store_stats_player_index] = true;
    }
    s.ready = true;
    return 0;
}

// The second pass, with the same alternation of starting and polling as the fetch. It returns 1
// once no player is left, which ends the store.
int store_send_step()
{
    store_stats_state& s = Multi_store_stats;
    if (s.ready) {
        int next = next_stats_player(Multi_store_stats_player_index);
        // Players without fetched figures are marked as done and failed here without a request.
        // Several in a row are passed over in one call.
        while (next >= 0 && s.fetch_failed[next]) {
            Net_players[next].flags |= NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED;
            multi_log_printf("Skipped the tracker statistics update of %s", Net_players[next].m_player->callsign);
            next = next_stats_player(next);
        }
        if (next < 0) {
            return 1;
        }
        Multi_store_stats_player_index = next;
        s.ready = false;
        net_player_record& np = Net_players[next];
        multi_mvtracker_stats_to_tracker(&s.stats, &np.m_player->stats);
        // The conversion resets the whole record, so the id and the pilot name have to be filled
        // in after it.
        s.stats.tracker_id = np.tracker_player_id;
        copy_text(s.stats.pilot_name, sizeof(s.stats.pilot_name), np.m_player->callsign);
        ptrack_update_stats(PTRACK_CANCEL_REQUEST);
        ptrack_update_stats(&s.stats);
        char text[128];
        std::snprintf(text, sizeof(text), XSTR("Updating player stats for %s...\n", 681), np.m_player->callsign);
        show_status(text);
        return 0;
    }
    const int result = ptrack_update_stats(nullptr);
    if (result == 0) {
        return 0;
    }
    net_player_record& np = Net_players[Multi_store_stats_player_index];
    // Any nonzero answer finishes the player; one other than 1 also marks the failure. The pass
    // goes on with the next player either way.
    np.flags |= result == 1 ? NETINFO_FLAG_STATS_DONE : (NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED);
    s.ready = true;
    return 0;
}

// The user validation's answer: the tracker id, then the statistics.
int login_validate_step()
{
    login_state& l = Multi_tracker_login;
    if (!l.started) {
        l.tracker_id[0] = '\0';
        valid_set_idle(valid_request_kind::User);
        // Only the callsign travels: the datagrams are not protected, so no
        // password is sent.
        valid_user_request(Player != nullptr ? Player->callsign : "", "", l.tracker_id);
        l.started = true;
        return 0;
    }
    switch (valid_user_poll()) {
    case 0:
        return 0;
    case 1: {
        show_status(XSTR("Attempting to get pilot stats ...", 679));
        copy_text(Multi_tracker_id_string, sizeof(Multi_tracker_id_string), l.tracker_id);
        Multi_tracker_id = std::atoi(Multi_tracker_id_string);
        ptrack_get_stats(PTRACK_CANCEL_REQUEST, nullptr, nullptr, false);
        // Emptied first, so that figures of an earlier login cannot show through if this request
        // fails.
        l.stats = tracker_pilot_stats();
        ptrack_get_stats(&l.stats, Player != nullptr ? Player->callsign : "", Multi_tracker_id_string, true);
        l.validated = true;
        return 0;
    }
    case -1:
        std::snprintf(Multi_tracker_id_string, sizeof(Multi_tracker_id_string), "%s", "-1");
        Multi_tracker_id = -1;
        return 2;
    default:
        return 3;
    }
}

// Opens a mission by its name, or by its name and the mission extension.
cfile_stream* open_mission(const char* filename)
{
    cfile_stream* file = cfile_open(__FILE__, __LINE__, filename, "rt", CFILE_NORMAL, CF_TYPE_MISSIONS);
    // Only a name without a dot gets the second try: "alpha" is looked for as "alpha", then as
    // "alpha.mv2". The result may be null; otherwise the caller closes it.
    if (file == nullptr && std::strchr(filename, '.') == nullptr) {
        const std::string with_extension = std::string(filename) + ".mv2";
        file = cfile_open(__FILE__, __LINE__, with_extension.c_str(), "rt", CFILE_NORMAL, CF_TYPE_MISSIONS);
    }
    return file;
}

// The validation popup's per-frame check: 3 valid, 2 invalid, 1 timed out.
int mission_popup_poll()
{
    switch (valid_mission_request(nullptr)) {
    case 1:
        return 3;
    case -1:
        return 2;
    case -2:
    case -3:
        return 1;
    default:
        return 0;
    }
}

} // namespace

void multi_mvtracker_init()
{
    if (Multi_mv_tracker_inited) {
        return;
    }
    read_settings();
    valid_init();
    ptrack_init();
    gtrack_init();
    log_printf_category("Network", "Successfully initialized tracker api\n");
    Multi_mv_tracker_inited = true;
}

// The modules close in the reverse order of their start. The state is reset even without a prior
// init, which drops a half-finished store or login; the user's id is kept.
void multi_mvtracker_close()
{
    if (Multi_mv_tracker_inited) {
        gtrack_close();
        ptrack_close();
        valid_close();
    }
    Multi_mv_tracker_inited = false;
    Multi_tracker_game = tracker_game_record();
    Multi_store_stats_player_index = -1;
    Multi_store_stats = store_stats_state();
    Multi_tracker_login = login_state();
}

bool multi_mvtracker_enabled()
{
    return Multi_mv_tracker_inited && multi_tracker_game();
}

// Packs the game's mode and rank limit into one number. With a rank base of 3, "rank above" gives
// 103 and "rank below" gives -103; other modes pass unchanged.
int multi_mvtracker_security_value(const netgame_info* ng)
{
    if (ng->mode == NG_MODE_RANK_BELOW) {
        return -100 - ng->rank_base;
    }
    if (ng->mode == NG_MODE_RANK_ABOVE) {
        return 100 + ng->rank_base;
    }
    return ng->mode;
}

void multi_mvtracker_start_game()
{
    if (!Multi_mv_tracker_inited) {
        popup_run(0, 1, XSTR("&Ok", 503),
                  XSTR("Warning, Corvell Online startup failed. Will not be able to play tracker games!", 666));
        return;
    }
    // The comparison holds only for a master whose tracker flag is still clear, so a repeated call
    // does not register the game twice.
    if (Net_player == nullptr ||
        (Net_player->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_TRACKER_GAME)) != NETINFO_FLAG_AM_MASTER) {
        return;
    }
    Multi_tracker_game = tracker_game_record();
    fill_game_record(&Multi_tracker_game, &Netgame);
    Multi_tracker_game.max_players = MAX_PLAYERS;
    Multi_tracker_game.current_players = 0;
    copy_text(Multi_tracker_game.channel, sizeof(Multi_tracker_game.channel), Multi_mvtracker_channel);
    gtrack_start_tracking(&Multi_tracker_game);
    Net_player->flags |= NETINFO_FLAG_TRACKER_GAME;
    multi_log_printf("Server connected to Game Tracker");
}

void multi_mvtracker_update_game(const netgame_info* ng)
{
    if (!Multi_mv_tracker_inited || ng == nullptr) {
        return;
    }
    fill_game_record(&Multi_tracker_game, ng);
    Multi_tracker_game.max_players = ng->max_players;
    Multi_tracker_game.current_players = multi_num_players();
    copy_text(Multi_tracker_game.mission_name, sizeof(Multi_tracker_game.mission_name), ng->mission_name);
    multi_log_printf("Server updating netgame info for Game Tracker");
    gtrack_update_game(&Multi_tracker_game);
}

void multi_mvtracker_end_game()
{
    // Both flags must be set, so ending is a no-op for clients and for games that were not
    // registered. Clearing the tracker flag below lets a later start register again.
    if (!Multi_mv_tracker_inited || Net_player == nullptr ||
        (Net_player->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_TRACKER_GAME)) !=
            (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_TRACKER_GAME)) {
        return;
    }
    gtrack_end_tracking();
    Multi_tracker_game = tracker_game_record();
    Net_player->flags &= ~NETINFO_FLAG_TRACKER_GAME;
    multi_log_printf("Server disconnecting from Game Tracker");
}

void multi_mvtracker_do_frame()
{
    // Stands before the init test, so the sockets are read even when the tracker is not running.
    // The modules below run after it and can use what this frame brought in.
    socket_get_data();
    if (!Multi_mv_tracker_inited) {
        return;
    }
    valid_do_frame();
    ptrack_do_frame();
    gtrack_do_frame();
    multi_mvtracker_query_games(gtrack_get_game_list());
}

void multi_mvtracker_query_games(const tracker_game_list* list)
{
    if (list == nullptr) {
        return;
    }
    static const ubyte zero[16] = {};
    const ubyte query = PKT_GAME_QUERY;
    for (int i = 0; i < MAX_GAME_LISTS_PER_PACKET; ++i) {
        // An all-zero address marks an empty slot. Slots may be empty anywhere in the list, so the
        // loop skips them instead of stopping.
        if (std::memcmp(list->game_server[i], zero, sizeof(zero)) == 0) {
            continue;
        }
        net_address to;
        std::memcpy(to.addr, list->game_server[i], sizeof(to.addr));
        // The list holds the port in network byte order, while the address bytes are copied as
        // they are.
        to.port = ntohs(list->port[i]);
        vlnet_send(&to, &query, 1, -1);
    }
}

namespace {

// When set, it replaces the whole mission check, including the init test; null restores the normal
// check.
multi_mvtracker_validate_fn Validate_hook = nullptr;

} // namespace

void multi_mvtracker_set_validate_hook(multi_mvtracker_validate_fn hook)
{
    Validate_hook = hook;
}

// Returns 0 for a valid mission, 1 for an invalid one and -1 when the check could not be made. A
// popup the user cancels gives -2, and so does a standalone server's wait that ends without a
// verdict. The call returns only when the outcome is known.
int multi_mvtracker_validate_mission(const char* filename)
{
    if (Validate_hook != nullptr) {
        return Validate_hook(filename);
    }
    if (!Multi_mv_tracker_inited || filename == nullptr) {
        return -1;
    }
    log_printf("Standalone: Validating '%s'\n", filename);
    cfile_stream* file = open_mission(filename);
    if (file == nullptr) {
        return -1;
    }
    valid_file_request request;
    const int summed = cfile_checksum_long_of_handle(file, &request.checksum);
    // Closed before the result is tested, so the failure path does not leak the file.
    cfile_close(file);
    if (!summed) {
        return -1;
    }
    std::snprintf(request.file_name, sizeof(request.file_name), "%s", filename);
    if (valid_mission_request(&request) != 0) {
        return -1;
    }

    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_set_message_line(filename, 1);
        return multi_mvtracker_wait_mission_validation();
    }
    switch (popup_until_condition(mission_popup_poll, XSTR("&Cancel", 667), XSTR("Validating mission %s", 1074),
                                  filename)) {
    case 3:
        return 0;
    case 2:
        return 1;
    case 1:
        return -1;
    default:
        // The user gave up while the request was open, so it is dropped and cannot disturb the
        // next validation.
        valid_set_idle(valid_request_kind::Mission);
        return -2;
    }
}

// Blocks the caller, polling the request that the mission check has already started. Any answer
// other than pending, valid or invalid ends the wait with -2.
int multi_mvtracker_wait_mission_validation()
{
    for (;;) {
        switch (valid_mission_request(nullptr)) {
        case 0:
            // The service answers within its 30 s; the wait gives the
            // machine a breath between polls.
            os_sleep(1);
            continue;
        case 1:
            return 0;
        case -1:
            return 1;
        default:
            return -2;
        }
    }
}

// Call repeatedly until it returns 1. All fetches come before the first update, so the figures
// sent build on what the tracker held. Without an initialized tracker it returns 1 at once, so a
// waiting caller is not held up.
int multi_mvtracker_store_stats()
{
    Assertion(Multi_mv_tracker_inited, "Multi_mv_tracker_inited");
    if (!Multi_mv_tracker_inited) {
        return 1;
    }
    store_stats_state& s = Multi_store_stats;
    switch (s.mode) {
    case STORE_START:
        s.mode = STORE_FETCH;
        Multi_store_stats_player_index = -1;
        s.ready = true;
        return 0;
    case STORE_FETCH:
        return store_fetch_step();
    case STORE_BETWEEN:
        // Runs once per store, between the last fetch and the first update.
        multi_send_store_stats(1);
        // The second pass walks the players from the start again, so the index goes back to -1 and
        // ready is set as at the beginning.
        Multi_store_stats_player_index = -1;
        s.mode = STORE_SEND;
        s.ready = true;
        return 0;
    default: {
        const int done = store_send_step();
        if (done) {
            // The next game's store starts over.
            s = store_stats_state();
        }
        return done;
    }
    }
}

// Call repeatedly while it returns 0. 1 means the statistics have arrived, 2 that the user or
// pilot is not known, 3 that the login failed for another reason.
int multi_mvtracker_login()
{
    Assertion(Multi_mv_tracker_inited, "Multi_mv_tracker_inited");
    if (!Multi_mv_tracker_inited) {
        return 3;
    }
    login_state& l = Multi_tracker_login;
    int result = 0;
    if (!l.validated) {
        result = login_validate_step();
    } else {
        switch (ptrack_get_stats(nullptr, nullptr, nullptr, false)) {
        case 1:
            result = 1;
            break;
        case 3:
            result = 2;
            break;
        case -1:
        case -3:
            result = 3;
            break;
        default:
            result = 0;
            break;
        }
    }
    if (result != 0) {
        // The received statistics stay; the next login starts over.
        l.started = false;
        l.validated = false;
    }
    return result;
}

// Points into the login state, so the contents change with the next login and are emptied on
// closing. They are meaningful after a login that returned 1.
const tracker_pilot_stats* multi_mvtracker_login_stats()
{
    return &Multi_tracker_login.stats;
}

// Medals and ship kills share one count array, medals first. With 3 medals and kills of 2, 0, 1,
// 0, 0, three classes are sent: counts 3 to 5 hold 2, 0 and 1. The zero in the middle stays,
// because a class is known only by its position.
void multi_mvtracker_stats_to_tracker(tracker_pilot_stats* dest, const scoring_struct* src)
{
    if (dest == nullptr || src == nullptr) {
        return;
    }
    *dest = tracker_pilot_stats();
    dest->score = src->score;
    dest->rank = src->rank;
    dest->assists = src->assists;
    dest->kill_count = src->kill_count;
    dest->kill_count_ok = src->kill_count_ok;
    dest->p_shots_fired = src->p_shots_fired;
    dest->s_shots_fired = src->s_shots_fired;
    dest->p_shots_hit = src->p_shots_hit;
    dest->s_shots_hit = src->s_shots_hit;
    dest->p_bonehead_hits = src->p_bonehead_hits;
    dest->s_bonehead_hits = src->s_bonehead_hits;
    dest->bonehead_kills = src->bonehead_kills;
    dest->missions_flown = src->missions_flown;
    dest->flight_time = src->flight_time;
    dest->last_flown = src->last_flown;

    // Counts travel as 16 bits, so they are limited instead of wrapping: 70000 becomes 65535 and a
    // negative count becomes 0.
    const auto count = [](int value) { return static_cast<ushort>(std::clamp(value, 0, 0xFFFF)); };
    const int medals = std::clamp(Num_medals, 0, MAX_MV2OPEN_COUNTS);
    for (int i = 0; i < medals; ++i) {
        // The pilot's list can be shorter than the medal table; the missing entries are sent as 0.
        dest->counts[i] =
            i < static_cast<int>(src->medal_counts.size()) ? count(src->medal_counts[static_cast<std::size_t>(i)]) : 0;
    }
    // Trailing classes without kills are not sent.
    int kills = std::min(MAX_MV2OPEN_COUNTS - medals, MAX_SHIP_CLASSES);
    while (kills > 0 && src->kills[kills - 1] == 0) {
        --kills;
    }
    for (int i = 0; i < kills; ++i) {
        dest->counts[medals + i] = count(src->kills[i]);
    }
    dest->num_medals = static_cast<ubyte>(medals);
    dest->num_ship_kills = static_cast<ubyte>(kills);
}

// Replaces the pilot's figures instead of adding to them. Where the kills begin depends on the
// sender's own medal count, so the offset comes from the record and not from the local table.
void multi_mvtracker_stats_from_tracker(scoring_struct* dest, const tracker_pilot_stats* src)
{
    if (dest == nullptr || src == nullptr) {
        return;
    }
    dest->score = src->score;
    dest->rank = src->rank;
    dest->assists = src->assists;
    dest->kill_count = src->kill_count;
    dest->kill_count_ok = src->kill_count_ok;
    dest->p_shots_fired = src->p_shots_fired;
    dest->s_shots_fired = src->s_shots_fired;
    dest->p_shots_hit = src->p_shots_hit;
    dest->s_shots_hit = src->s_shots_hit;
    dest->p_bonehead_hits = src->p_bonehead_hits;
    dest->s_bonehead_hits = src->s_bonehead_hits;
    dest->bonehead_kills = src->bonehead_kills;
    dest->missions_flown = src->missions_flown;
    dest->flight_time = src->flight_time;
    dest->last_flown = std::max(src->last_flown, 0);

    // The received counts are limited so that medals and kills together stay within the array,
    // whatever the record claims.
    const int medals = std::min<int>(src->num_medals, MAX_MV2OPEN_COUNTS);
    const int kills = std::min<int>(src->num_ship_kills, MAX_MV2OPEN_COUNTS - medals);
    // The list only grows, to cover the local medal table; entries beyond the received medals are
    // set to 0 below.
    if (static_cast<int>(dest->medal_counts.size()) < Num_medals) {
        dest->medal_counts.resize(static_cast<std::size_t>(Num_medals), 0);
    }
    for (std::size_t i = 0; i < dest->medal_counts.size(); ++i) {
        dest->medal_counts[i] = static_cast<int>(i) < medals ? src->counts[i] : 0;
    }
    // The tracker leaves out the classes without kills.
    for (int i = 0; i < MAX_SHIP_CLASSES; ++i) {
        dest->kills[i] = i < kills ? src->counts[medals + i] : 0;
    }
}
