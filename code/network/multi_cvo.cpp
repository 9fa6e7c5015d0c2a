/*
 * Runs the online lobby by polling rather than callbacks. Each frame multi_cvo_process pumps the
 * socket and trackers, moves chat text, channel lists and commands into the circular lists, then
 * completes a pending switch; multi_cvo_do_frame turns clicks and timers into selections and
 * requests. Two channel copies, current and switch, carry the channel state. Connecting, the first
 * join and the statistics request are step functions, called repeatedly until they return a final
 * code. multi_cvo_init must run first, and multi_cvo_close releases the lists.
 */
#include "network/multi_cvo.h"

#include "network/chat_api.h"
#include "network/gtrack.h"
#include "network/multi_cvo_local.h"
#include "network/multi_log.h"
#include "network/multi_mvtracker.h"
#include "network/ptrack.h"
#include "network/vlnet2.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

multi_cvo_settings Multi_cvo_settings;
multi_cvo_gadgets Multi_cvo_gadgets;

cvo_channel* Multi_cvo_channels = nullptr;
int Multi_cvo_channel_count = 0;
cvo_channel Multi_cvo_channel_current;
cvo_channel Multi_cvo_channel_switch;
char Multi_cvo_channel_last[MULTI_CVO_NAME_LEN] = "";
bool Multi_cvo_use_last_channel = false;
cvo_channel* Multi_cvo_channel_start = nullptr;
cvo_channel* Multi_cvo_channel_highlight = nullptr;

cvo_player* Multi_cvo_players = nullptr;
int Multi_cvo_player_count = 0;
cvo_player* Multi_cvo_player_start = nullptr;
cvo_player* Multi_cvo_player_select = nullptr;
char Multi_cvo_player_select_name[MULTI_CVO_NAME_LEN] = "";

char Multi_cvo_status_text[256] = "";
char Multi_cvo_channel_text[255] = "";
int Multi_cvo_channel_list_time = -1;
int Multi_cvo_server_count_time = -1;
stamp Multi_cvo_leave_stamp = -1;

int Multi_cvo_stats_state = MULTI_CVO_STATS_WHOIS;
bool Multi_cvo_stats_cancelled = false;
char Multi_cvo_stats_tracker_id[128] = "";
char Multi_cvo_stats_callsign[32] = "";

namespace {

constexpr int list_refresh_seconds = 75;
constexpr int server_count_refresh_seconds = 35;
constexpr int leave_message_delay_ms = 2000;
// One record more than the lines kept, because the store always includes the record that takes the
// next line.
constexpr int chat_records = MULTI_CVO_MAX_CHAT_LINES + 1;
// The widths of the status area, low and high resolution.
constexpr int status_width[2] = {354, 570};

// Latched by a failed connection and cleared only by multi_cvo_init, so multi_cvo_connect_step
// does not try again before then.
bool Multi_cvo_connect_failed = false;
bool Multi_cvo_first_join_done = false;
bool Multi_cvo_channel_text_shown = false;
// True between sending the whois question and getting its answer; it tells the first call of that
// step from the polling ones.
bool Multi_cvo_stats_waiting = false;
char Multi_cvo_stats_nick[CHAT_NICK_LEN] = "";
// Outlives a single call because its address is handed to the tracker in one step and the result
// is awaited in later ones.
tracker_pilot_stats Multi_cvo_stats_record;

void clear_channel_copy(cvo_channel* copy)
{
    *copy = cvo_channel();
    // A fresh record has 0 users, which would count as a channel in use; -1 is what marks the copy
    // as empty.
    copy->num_users = -1;
}

// A channel of the name for a switch: the listed one, else a fresh record.
cvo_channel channel_named(const char* name)
{
    cvo_channel record;
    if (const cvo_channel* listed = multi_cvo_find_channel(name)) {
        record = *listed;
    } else {
        multi_cvo_copy_cut(record.name, sizeof(record.name), name);
    }
    // The copied links point into the channel list, which can be freed while the copy lives on, so
    // they are cut.
    record.next = nullptr;
    record.prev = nullptr;
    return record;
}

// Adjusts the count shown in the list only. The current copy keeps its own count, which matters
// just for being -1 or not, and a name that is not listed is ignored.
void change_listed_users(const char* name, int change)
{
    if (cvo_channel* listed = multi_cvo_find_channel(name)) {
        listed->num_users = static_cast<short>(listed->num_users + change);
    }
}

void request_count(const char* name)
{
    filter_game_list_struct filter;
    multi_cvo_copy_cut(filter.channel, sizeof(filter.channel), name);
    gtrack_channel_count_request(&filter);
}

void handle_command(const Chat_command& command)
{
    switch (command.command) {
    case CHAT_CMD_USER_JOINED:
        // The name may be in the list already, and multi_cvo_add_player does not look for
        // duplicates itself.
        if (multi_cvo_find_player(command.data) == nullptr) {
            multi_cvo_add_player(command.data);
        }
        if (multi_cvo_channel_is_current()) {
            change_listed_users(Multi_cvo_channel_current.name, 1);
        }
        break;
    case CHAT_CMD_USER_LEFT: {
        multi_cvo_remove_player(command.data);
        char text[128];
        std::snprintf(text, sizeof(text), XSTR("*** %s has left", 950), command.data);
        multi_cvo_chat_incoming(text, CVO_CHAT_NORMAL);
        if (multi_cvo_channel_is_current()) {
            change_listed_users(Multi_cvo_channel_current.name, -1);
        }
        break;
    }
    case CHAT_CMD_DISCONNECTED:
        multi_cvo_disconnected();
        break;
    case CHAT_CMD_KICKED:
        multi_cvo_kicked();
        break;
    case CHAT_CMD_NICK_CHANGED:
        multi_cvo_rename_player(command.data);
        break;
    case CHAT_CMD_CHANNEL_CHANGED: {
        // The server chose the channel: it is the one we are in now.
        clear_channel_copy(&Multi_cvo_channel_switch);
        // With no name this asks for the state of a join instead of starting one. The result is
        // dropped, since the server has already decided; the switch copy was emptied above, so
        // multi_cvo_process will not try to finish a switch as well.
        chat_join_channel(nullptr);
        multi_cvo_copy_cut(Multi_cvo_channel_current.name, sizeof(Multi_cvo_channel_current.name), command.data);
        cvo_channel* listed = multi_cvo_find_channel(command.data);
        if (listed == nullptr) {
            listed = multi_cvo_add_channel(command.data);
        }
        if (listed != nullptr) {
            listed->num_users = 0;
        }
        // The copy was cleared when the switch began; without a user count
        // the channel would not count as current.
        Multi_cvo_channel_current.num_users = 0;
        multi_cvo_copy_cut(Multi_cvo_channel_last, sizeof(Multi_cvo_channel_last), command.data);
        // An empty name would ask the tracker about no channel at all.
        if (command.data[0] != '\0') {
            request_count(command.data);
        }
        break;
    }
    default:
        Int3();
        break;
    }
}

// The record a line of a list area picks, counted from start; none past the end.
template <typename T>
T* record_at_line(T* head, T* start, int line)
{
    T* record = start != nullptr ? start : head;
    for (int i = 0; record != nullptr && i < line; ++i) {
        record = record->next;
        if (record == head) {
            return nullptr;
        }
    }
    // A negative line skips the loop, so it has to be refused here.
    return line >= 0 ? record : nullptr;
}

// The line of a list area under the mouse.
int line_under_mouse(const UI_BUTTON& area)
{
    return (ui_mouse.y - area.y) / (gr_font_height() + 1);
}

void channel_list_step()
{
    // The start and highlight pointers become null whenever the list is freed, so they are set to
    // the head again as soon as there are channels. The first description is put up once only, so
    // that it does not overwrite later texts each frame.
    if (Multi_cvo_channels != nullptr) {
        if (Multi_cvo_channel_start == nullptr) {
            Multi_cvo_channel_start = Multi_cvo_channels;
        }
        if (Multi_cvo_channel_highlight == nullptr) {
            Multi_cvo_channel_highlight = Multi_cvo_channels;
        }
        if (!Multi_cvo_channel_text_shown) {
            Multi_cvo_channel_text_shown = true;
            multi_cvo_set_channel_text(Multi_cvo_channels->desc);
        }
    }
    if (Multi_cvo_leave_stamp != -1 && stamp_passed(Multi_cvo_leave_stamp)) {
        Multi_cvo_leave_stamp = -1;
    }
    const UI_BUTTON* area = Multi_cvo_gadgets.channel_list;
    if (area != nullptr && (area->flags & BF_CLICKED) != 0) {
        cvo_channel* picked = record_at_line(Multi_cvo_channels, Multi_cvo_channel_start, line_under_mouse(*area));
        if (picked != nullptr) {
            Multi_cvo_channel_highlight = picked;
            multi_cvo_set_channel_text(picked->desc);
        }
    }
    const int now = timer_seconds();
    // The comparison is strict and in whole seconds, so a refresh starts at 76. It sets the time
    // to -1, which keeps this test quiet until the new list has arrived and
    // multi_cvo_make_channels restarts the timer.
    if (Multi_cvo_channel_list_time != -1 && now - Multi_cvo_channel_list_time > list_refresh_seconds) {
        multi_cvo_refresh_channels();
    }
    if (Multi_cvo_server_count_time != -1 && now - Multi_cvo_server_count_time > server_count_refresh_seconds) {
        multi_cvo_request_channel_counts();
    }
}

void player_list_step()
{
    const UI_BUTTON* area = Multi_cvo_gadgets.player_list;
    if (area == nullptr || (area->flags & BF_CLICKED) == 0) {
        return;
    }
    cvo_player* picked = record_at_line(Multi_cvo_players, Multi_cvo_player_start, line_under_mouse(*area));
    if (picked != nullptr) {
        Multi_cvo_player_select = picked;
        // The name is kept beside the pointer because the statistics request reads the name, not
        // the record.
        multi_cvo_copy_cut(Multi_cvo_player_select_name, sizeof(Multi_cvo_player_select_name), picked->name);
    }
}

void players_command()
{
    // A zero or negative number adds nobody.
    const int count = console_read_int();
    for (int i = 0; i < count; ++i) {
        char name[MULTI_CVO_NAME_LEN];
        std::snprintf(name, sizeof(name), "bogus player %d", i);
        multi_cvo_add_player(name);
    }
}

console_command Multi_cvo_players_command("players",
    "Adds the specified number of bogus players to the CVO listing (Multiplayer)", players_command);

} // namespace

// Copies at most size - 1 characters and always ends the text; null counts as empty. The size must
// be at least 1, as 0 would wrap round in the subtraction. Callers also use it to cut a token out
// of a longer text by passing the token's length plus 1: size 5 on "5012 Ace" yields "5012". The
// two buffers must not overlap.
void multi_cvo_copy_cut(char* dest, std::size_t size, const char* source)
{
    if (source == nullptr) {
        source = "";
    }
    const std::size_t length = ::strnlen(source, size - 1);
    std::memcpy(dest, source, length);
    dest[length] = '\0';
}

// ---- Start-up and shut-down ----

void multi_cvo_init()
{
    // Freeing first lets this run again over a lobby that still holds lists. Both calls do nothing
    // harmful on empty ones, as they test the head for null.
    multi_cvo_free_channels();
    multi_cvo_clear_players();
    // Needed even at the first start: the global copies are built with 0 users and would otherwise
    // read as a current channel and a switch under way.
    clear_channel_copy(&Multi_cvo_channel_current);
    clear_channel_copy(&Multi_cvo_channel_switch);
    Multi_cvo_channel_start = nullptr;
    Multi_cvo_channel_highlight = nullptr;
    Multi_cvo_status_text[0] = '\0';
    Multi_cvo_channel_text[0] = '\0';
    Multi_cvo_channel_list_time = -1;
    Multi_cvo_server_count_time = -1;
    Multi_cvo_leave_stamp = -1;
    Multi_cvo_connect_failed = false;
    Multi_cvo_first_join_done = false;
    Multi_cvo_channel_text_shown = false;
    multi_cvo_get_stats_start();
    multi_cvo_chat_make_store(chat_records);
    multi_cvo_motd_reset();
    multi_cvo_ban_close();
    Multi_cvo_ban_step_value = CVO_BAN_DONE;
}

void multi_cvo_close()
{
    chat_disconnect();
    multi_cvo_ban_close();
    multi_cvo_free_channels();
    multi_cvo_clear_players();
    multi_cvo_chat_free_store();
    clear_channel_copy(&Multi_cvo_channel_current);
    clear_channel_copy(&Multi_cvo_channel_switch);
    // Only the pointers are dropped; the gadgets belong to the screen. Until it sets them again,
    // the frame steps here find null list areas and skip their clicks.
    Multi_cvo_gadgets = multi_cvo_gadgets();
}

bool multi_cvo_channel_is_current()
{
    return Multi_cvo_channel_current.num_users != -1;
}

bool multi_cvo_switch_in_progress()
{
    return Multi_cvo_channel_switch.num_users != -1;
}

// ---- Connection and channels ----

int multi_cvo_connect_step()
{
    Assertion(Player != nullptr, "Player");
    if (Multi_cvo_connect_failed || Player == nullptr) {
        return 0;
    }
    // Both texts are cut to 254 characters.
    char real_name[255];
    // Tracker id, a blank, then the callsign. multi_cvo_get_stats_step splits another pilot's real
    // name at the first blank, so the order and the single blank must match there.
    multi_cvo_copy_cut(real_name, sizeof(real_name),
        (std::string(Multi_tracker_id_string) + " " + Player->callsign).c_str());
    char server[255];
    multi_cvo_copy_cut(server, sizeof(server),
        (Multi_cvo_settings.chat_host + ":" + std::to_string(Multi_cvo_settings.chat_port)).c_str());
    const int result = chat_connect(server, real_name);
    // Runs on each attempt, whatever the result, so that data for the chat and the trackers is
    // handled while the popup waits.
    multi_cvo_process();
    // -2 is let through as connected, so the screen can open without chat. Joining a channel then
    // fails in multi_cvo_switch_channel, which only logs it.
    if (result == 1 || result == -2) {
        gtrack_list_request();
        return 10;
    }
    if (result == -1) {
        Multi_cvo_connect_failed = true;
        return 1;
    }
    return 0;
}

int multi_cvo_join_first_channel()
{
    if (!Multi_cvo_first_join_done) {
        // Set before joining, so later calls only poll, even if the join was refused.
        Multi_cvo_first_join_done = true;
        if (Multi_cvo_use_last_channel && Multi_cvo_channel_last[0] != '\0') {
            log_printf_category("Network", "CVO : using last channel\n");
            const cvo_channel last = channel_named(Multi_cvo_channel_last);
            multi_cvo_switch_channel(&last);
        } else {
            log_printf_category("Network", "CVO : using autojoin channel\n");
            multi_cvo_join_autoselect();
        }
        // The list arrives over later frames and is picked up in multi_cvo_process.
        chat_send_string("/list", false);
    }
    multi_cvo_process();
    multi_cvo_do_frame();
    if (multi_cvo_channel_is_current()) {
        return 1;
    }
    // Neither in a channel nor switching means the join was refused or has failed, and waiting
    // longer would not help.
    return multi_cvo_switch_in_progress() ? 0 : -1;
}

void multi_cvo_process()
{
    // Incoming data is read before anything is taken out of the chat client, so that what arrived
    // this frame can be handled in the same frame.
    socket_get_data();
    gtrack_do_frame();
    ptrack_do_frame();
    while (const char* text = chat_get_string()) {
        multi_cvo_chat_incoming(text, CVO_CHAT_NORMAL);
    }
    // The list text is parsed only once it is complete; a partial one could end in the middle of
    // an entry.
    if (chat_channel_list_state() == CHAT_CHANNEL_LIST_COMPLETE) {
        if (const char* list = chat_get_channel_list()) {
            multi_cvo_make_channels(list);
        }
    }
    while (const Chat_command* command = chat_get_command()) {
        handle_command(*command);
    }
    // Comes after the commands: a channel change ordered by the server empties the switch copy,
    // and then there is nothing left to finish here.
    if (multi_cvo_switch_in_progress()) {
        multi_cvo_finish_switch();
    }
}

void multi_cvo_do_frame()
{
    channel_list_step();
    player_list_step();
    multi_cvo_chat_input_step();
    multi_cvo_ban_step();
}

// Starts a switch and returns at once; multi_cvo_finish_switch completes it in a later call.
// Requests for the channel we are in, or made while another switch runs, are dropped and not
// queued.
void multi_cvo_switch_channel(const cvo_channel* channel)
{
    if (channel == nullptr) {
        return;
    }
    if (multi_cvo_channel_is_current() && ::strcasecmp(channel->name, Multi_cvo_channel_current.name) == 0) {
        return;
    }
    if (multi_cvo_switch_in_progress()) {
        return;
    }
    const int result = chat_join_channel(channel->name);
    if (result == 1) {
        // A join cannot have finished before it was asked for.
        Int3();
        return;
    }
    if (result != 0) {
        // -1: the chat connection is not up (its host could not be resolved).
        log_printf_category("Network", "CVO : cannot switch to %s without a chat connection\n", channel->name);
        return;
    }
    // Must come before the current copy is emptied, as both the test and the name are taken from
    // it.
    if (multi_cvo_channel_is_current()) {
        change_listed_users(Multi_cvo_channel_current.name, -1);
    }
    clear_channel_copy(&Multi_cvo_channel_current);
    multi_cvo_set_status_text(XSTR("Switching channels", 953));
    // A whole copy, so the caller's record may be a local one, as in multi_cvo_join_autoselect, or
    // a list record that is freed before the join ends.
    Multi_cvo_channel_switch = *channel;
    Multi_cvo_channel_switch.next = nullptr;
    Multi_cvo_channel_switch.prev = nullptr;
    // -1 would mark the switch as not under way, and it would never be finished.
    if (Multi_cvo_channel_switch.num_users == -1) {
        Multi_cvo_channel_switch.num_users = 0;
    }
    multi_cvo_clear_players();
    // The first character of the name, the channel prefix, is left out of the notice: "#alpha" is
    // shown as "alpha". A name of one character would leave nothing to show.
    if (std::strlen(channel->name) > 1) {
        char text[128];
        std::snprintf(text, sizeof(text), "[Switching to channel %s]", channel->name + 1);
        multi_cvo_chat_incoming(text, CVO_CHAT_SWITCH);
    }
}

void multi_cvo_join_autoselect()
{
    const cvo_channel autoselect = channel_named(CHAT_AUTOSELECT_CHANNEL);
    multi_cvo_switch_channel(&autoselect);
}

void multi_cvo_finish_switch()
{
    // Polls the join under way: 1 is done, -1 failed, and anything else means to ask again at the
    // next call. After a failure both copies are empty, so no channel is current until another
    // switch succeeds.
    const int result = chat_join_channel(nullptr);
    if (result == -1) {
        clear_channel_copy(&Multi_cvo_channel_switch);
        multi_cvo_set_channel_text(XSTR("No channel (error while switching)", 954));
        return;
    }
    if (result != 1) {
        return;
    }
    // The order matters: the name is needed from the switch copy before that is emptied, and from
    // here on the channel counts as current.
    Multi_cvo_channel_current = Multi_cvo_channel_switch;
    clear_channel_copy(&Multi_cvo_channel_switch);
    multi_cvo_copy_cut(Multi_cvo_channel_last, sizeof(Multi_cvo_channel_last), Multi_cvo_channel_current.name);
    multi_cvo_set_channel_text(XSTR("Connected to Corvell Online", 951));
    cvo_channel* listed = multi_cvo_find_channel(Multi_cvo_channel_current.name);
    if (listed == nullptr) {
        listed = multi_cvo_add_channel(Multi_cvo_channel_current.name);
    }
    if (listed != nullptr) {
        // Starts again at one user, ourselves; the join and leave commands move the count from
        // there.
        listed->num_users = 1;
    }
    Multi_cvo_leave_stamp = stamp_from_now(leave_message_delay_ms);
    multi_cvo_request_current_count();
}

cvo_channel* multi_cvo_find_channel(const char* name)
{
    if (name == nullptr || Multi_cvo_channels == nullptr) {
        return nullptr;
    }
    // The list is circular and has no null end, so the walk tests at the bottom and stops when it
    // is back at the head.
    cvo_channel* channel = Multi_cvo_channels;
    do {
        if (::strcasecmp(channel->name, name) == 0) {
            return channel;
        }
        channel = channel->next;
    } while (channel != Multi_cvo_channels);
    return nullptr;
}

// Does not check for duplicates; the callers look the name up first. The new channel starts with
// an empty description and no users.
cvo_channel* multi_cvo_add_channel(const char* name)
{
    auto* channel = new (std::nothrow) cvo_channel;
    if (channel == nullptr) {
        report_out_of_memory();
        log_printf("Cannot allocate space for new cvo_channel structure\n");
        return nullptr;
    }
    multi_cvo_copy_cut(channel->name, sizeof(channel->name), name);
    if (Multi_cvo_channels == nullptr) {
        channel->next = channel;
        channel->prev = channel;
        Multi_cvo_channels = channel;
    } else {
        // The head's prev is the tail, so appending needs no walk through the list.
        cvo_channel* last = Multi_cvo_channels->prev;
        channel->prev = last;
        channel->next = Multi_cvo_channels;
        last->next = channel;
        Multi_cvo_channels->prev = channel;
    }
    ++Multi_cvo_channel_count;
    return channel;
}

void multi_cvo_free_channels()
{
    if (Multi_cvo_channels != nullptr) {
        cvo_channel* channel = Multi_cvo_channels;
        do {
            // The next pointer must be read before the record is deleted. The end test only
            // compares addresses and does not read the deleted head.
            cvo_channel* next = channel->next;
            delete channel;
            channel = next;
        } while (channel != Multi_cvo_channels);
    }
    Multi_cvo_channels = nullptr;
    Multi_cvo_channel_count = 0;
    // Both point into the list just deleted and would dangle.
    Multi_cvo_channel_start = nullptr;
    Multi_cvo_channel_highlight = nullptr;
}

void multi_cvo_make_channels(const char* list_text)
{
    log_printf_category("Network", "Making some channels!\n");
    Multi_cvo_channel_list_time = timer_seconds();
    const char* p = list_text != nullptr ? list_text : "";
    // An entry is "$name count topic", running up to the next "$" or the end. From "$#alpha 12
    // Pilots$#beta 3 Talk" the first round takes "#alpha", 12 and "Pilots" and leaves p at the
    // second "$". An entry with a part missing or empty ends the parsing; channels read before it
    // stay.
    for (;;) {
        const char* dollar = std::strchr(p, '$');
        if (dollar == nullptr) {
            break;
        }
        const char* name = dollar + 1;
        const char* name_end = std::strchr(name, ' ');
        if (name_end == nullptr || name_end == name) {
            break;
        }
        const char* count = name_end + 1;
        const char* count_end = std::strchr(count, ' ');
        if (count_end == nullptr) {
            break;
        }
        const char* topic = count_end + 1;
        const char* topic_end = std::strchr(topic, '$');
        if (topic_end == nullptr) {
            topic_end = topic + std::strlen(topic);
        }
        if (topic_end == topic) {
            break;
        }
        p = topic_end;

        char channel_name[MULTI_CVO_NAME_LEN];
        multi_cvo_copy_cut(channel_name, std::min(sizeof(channel_name), static_cast<std::size_t>(name_end - name) + 1),
            name);
        // The count passes through 8 bits.
        const auto users = static_cast<ubyte>(std::strtol(count, nullptr, 10));
        // Empty lobby channels are not added, and one already listed keeps its old count.
        if (users == 0 && multi_cvo_is_lobby_channel(channel_name)) {
            continue;
        }
        if (cvo_channel* existing = multi_cvo_find_channel(channel_name)) {
            // A known channel gets just the new user count; its description, server count and
            // place stay, and so do pointers to it.
            existing->num_users = users;
            continue;
        }
        if (cvo_channel* added = multi_cvo_add_channel(channel_name)) {
            added->num_users = users;
            multi_cvo_copy_cut(added->desc,
                std::min(sizeof(added->desc), static_cast<std::size_t>(topic_end - topic) + 1), topic);
        }
    }
    multi_cvo_set_channel_text(XSTR("Connected to Corvell Online", 951));
    // -1 means no count was requested since start-up. This first request also starts the timer
    // that channel_list_step repeats it by.
    if (Multi_cvo_server_count_time == -1) {
        multi_cvo_request_channel_counts();
    }
    // The server's list may lack the channel we are in; it is added so that user and server counts
    // have a record to go to.
    if (multi_cvo_channel_is_current() && multi_cvo_find_channel(Multi_cvo_channel_current.name) == nullptr) {
        multi_cvo_add_channel(Multi_cvo_channel_current.name);
    }
}

// ---- Players ----

cvo_player* multi_cvo_find_player(const char* name)
{
    if (name == nullptr || Multi_cvo_players == nullptr) {
        return nullptr;
    }
    cvo_player* player = Multi_cvo_players;
    do {
        if (::strcasecmp(player->name, name) == 0) {
            return player;
        }
        player = player->next;
    } while (player != Multi_cvo_players);
    return nullptr;
}

cvo_player* multi_cvo_add_player(const char* name)
{
    auto* player = new (std::nothrow) cvo_player;
    if (player == nullptr) {
        report_out_of_memory();
        log_printf("Cannot allocate space for new player_list structure\n");
        return nullptr;
    }
    multi_cvo_copy_cut(player->name, sizeof(player->name), name);
    if (Multi_cvo_players == nullptr) {
        player->next = player;
        player->prev = player;
        Multi_cvo_players = player;
    } else {
        // After the head.
        player->prev = Multi_cvo_players;
        player->next = Multi_cvo_players->next;
        Multi_cvo_players->next->prev = player;
        Multi_cvo_players->next = player;
    }
    ++Multi_cvo_player_count;
    return player;
}

void multi_cvo_remove_player(const char* name)
{
    cvo_player* lookup = multi_cvo_find_player(name);
    if (lookup == nullptr) {
        return;
    }
    // A record linked to itself is the last one. Unlinking it would leave the head pointing at
    // deleted memory, so the whole list is emptied instead.
    if (lookup->next == lookup) {
        Assertion(lookup == Multi_cvo_players, "lookup == Multi_cvo_players");
        multi_cvo_clear_players();
        return;
    }
    // The display start, the selection and the head may each point at this record, so each moves
    // on to the next one before it is deleted. The selected name moves too, since the statistics
    // request goes by it.
    if (Multi_cvo_player_start == lookup) {
        Multi_cvo_player_start = lookup->next;
    }
    if (Multi_cvo_player_select == lookup) {
        Multi_cvo_player_select = lookup->next;
        multi_cvo_copy_cut(Multi_cvo_player_select_name, sizeof(Multi_cvo_player_select_name),
            Multi_cvo_player_select->name);
    }
    if (Multi_cvo_players == lookup) {
        Multi_cvo_players = lookup->next;
    }
    lookup->prev->next = lookup->next;
    lookup->next->prev = lookup->prev;
    delete lookup;
    --Multi_cvo_player_count;
    Assertion(Multi_cvo_player_count >= 0, "Multi_cvo_player_count >= 0");
}

void multi_cvo_clear_players()
{
    if (Multi_cvo_players != nullptr) {
        cvo_player* player = Multi_cvo_players;
        do {
            cvo_player* next = player->next;
            delete player;
            player = next;
        } while (player != Multi_cvo_players);
    }
    Multi_cvo_players = nullptr;
    Multi_cvo_player_count = 0;
    Multi_cvo_player_start = nullptr;
    Multi_cvo_player_select = nullptr;
    Multi_cvo_player_select_name[0] = '\0';
}

void multi_cvo_rename_player(const char* change)
{
    if (change == nullptr) {
        return;
    }
    const char* blank = std::strchr(change, ' ');
    if (blank == nullptr) {
        return;
    }
    char old_nick[MULTI_CVO_NAME_LEN];
    // For "Ace Viper" the blank is at index 3, so the size is 4 and the old nick is "Ace"; the
    // rest after the blank, "Viper", becomes the new name.
    multi_cvo_copy_cut(old_nick, std::min(sizeof(old_nick), static_cast<std::size_t>(blank - change) + 1), change);
    cvo_player* player = multi_cvo_find_player(old_nick);
    if (player == nullptr) {
        return;
    }
    multi_cvo_copy_cut(player->name, sizeof(player->name), blank + 1);
    // Compared with the old nick, because the record already carries the new one. Without this a
    // later statistics request would ask for a nick that is gone.
    if (::strcasecmp(old_nick, Multi_cvo_player_select_name) == 0) {
        multi_cvo_copy_cut(Multi_cvo_player_select_name, sizeof(Multi_cvo_player_select_name), player->name);
    }
}

// ---- Server counts, refreshing ----

void multi_cvo_channel_count_reply(const char* channel_name, int count)
{
    // The answer comes some time after the request, and the channel may have left the list by
    // then; it is then logged and dropped.
    cvo_channel* channel = multi_cvo_find_channel(channel_name);
    if (channel == nullptr) {
        multi_log_printf("CVO : unable to locate channel when trying to update count for %s",
            channel_name != nullptr ? channel_name : "");
        return;
    }
    channel->num_servers = count;
    log_printf_category("Network", "CVO : updated channel %s server count to %d\n", channel->name, count);
    multi_log_printf("CVO : updated channel %s server count to %d", channel->name, count);
}

void multi_cvo_request_channel_counts()
{
    if (Multi_cvo_channels != nullptr) {
        const cvo_channel* channel = Multi_cvo_channels;
        do {
            if (channel->name[0] != '\0') {
                request_count(channel->name);
            }
            channel = channel->next;
        } while (channel != Multi_cvo_channels);
    }
    // Set even when there was no channel to ask about, so the next round waits the full interval.
    Multi_cvo_server_count_time = timer_seconds();
}

void multi_cvo_request_current_count()
{
    if (Multi_cvo_channel_current.name[0] != '\0') {
        request_count(Multi_cvo_channel_current.name);
    }
}

void multi_cvo_refresh_channels()
{
    multi_cvo_set_channel_text(XSTR("Refreshing Public Channel List", 952));
    chat_send_string("/list", false);
    // Off until the answer is parsed, which prevents a new request every frame in the meantime.
    Multi_cvo_channel_list_time = -1;
    log_printf_category("Network", "Refreshing channels\n");
    gtrack_list_request();
}

// ---- Losing the connection or the channel ----

void multi_cvo_disconnected()
{
    multi_log_printf("CVO:  Got DISCONNECT from server!");
    const char* text = XSTR("You have been disconnected from the server", 942);
    // With a popup already up, only its text changes, and the way to the main menu is not taken
    // here. Otherwise the pilot confirms first and the event is queued afterwards.
    if (popup_is_active()) {
        popup_replace_text(text);
        return;
    }
    popup_run(0, 1, XSTR("&Ok", 503), "%s", text);
    gameseq_queue_event(GS_EVENT_MAIN_MENU);
}

void multi_cvo_kicked()
{
    // Being in no channel any more, the lobby must not treat this one as current; the channel list
    // itself stays, so another can be picked.
    clear_channel_copy(&Multi_cvo_channel_current);
    multi_cvo_chat_clear();
    multi_cvo_clear_players();
    multi_cvo_set_status_text(XSTR("You have been kicked", 941));
}

void multi_cvo_set_status_text(const char* text)
{
    multi_cvo_copy_cut(Multi_cvo_status_text, sizeof(Multi_cvo_status_text), text);
}

void multi_cvo_set_channel_text(const char* text)
{
    multi_cvo_copy_cut(Multi_cvo_channel_text, sizeof(Multi_cvo_channel_text), text);
    // Cut by characters first and then by pixels: 354 at the low resolution, 570 at any other.
    font_truncate_to_width(Multi_cvo_channel_text, sizeof(Multi_cvo_channel_text),
        status_width[gr_screen.res == GR_640 ? 0 : 1]);
}

bool multi_cvo_is_lobby_channel(const char* name)
{
    // Compares the first six characters only, so "#Lobby2" counts and "lobby" without the prefix
    // does not.
    return name != nullptr && ::strncasecmp(name, "#lobby", 6) == 0;
}

// ---- Another pilot's statistics ----

void multi_cvo_get_stats_start()
{
    // Has to be called before each request: multi_cvo_get_stats_step leaves the state where it
    // ended, and a second run would otherwise continue from there.
    Multi_cvo_stats_state = MULTI_CVO_STATS_WHOIS;
    Multi_cvo_stats_waiting = false;
    Multi_cvo_stats_cancelled = false;
    Multi_cvo_stats_tracker_id[0] = '\0';
    Multi_cvo_stats_callsign[0] = '\0';
    Multi_cvo_stats_record = tracker_pilot_stats();
}

int multi_cvo_get_stats_step()
{
    // The popup's condition keeps the lobby alive: without these two calls neither the whois
    // answer nor the tracker's would be taken in.
    multi_cvo_do_frame();
    multi_cvo_process();
    switch (Multi_cvo_stats_state) {
    case MULTI_CVO_STATS_WHOIS: {
        if (!Multi_cvo_stats_waiting) {
            // The nick is copied, so selecting someone else while waiting does not change whom the
            // request is about.
            multi_cvo_copy_cut(Multi_cvo_stats_nick, sizeof(Multi_cvo_stats_nick), Multi_cvo_player_select_name);
            chat_whois(Multi_cvo_stats_nick);
            Multi_cvo_stats_waiting = true;
            return 0;
        }
        if (Multi_cvo_stats_cancelled) {
            Multi_cvo_stats_waiting = false;
            return 1;
        }
        const char* answer = chat_whois(nullptr);
        if (answer == nullptr) {
            return 0;
        }
        Multi_cvo_stats_waiting = false;
        if (std::strcmp(answer, "-1") == 0) {
            return 1;
        }
        // The real-name text: the tracker id, a blank and the callsign.
        const char* blank = std::strchr(answer, ' ');
        // Both parts are required. "5012 Ace One" splits into the id "5012" and the callsign "Ace
        // One", as only the first blank divides; a text without a blank, or with nothing after it,
        // counts as an unknown player.
        if (blank == nullptr || blank[1] == '\0') {
            return 1;
        }
        multi_cvo_copy_cut(Multi_cvo_stats_tracker_id,
            std::min(sizeof(Multi_cvo_stats_tracker_id), static_cast<std::size_t>(blank - answer) + 1), answer);
        multi_cvo_copy_cut(Multi_cvo_stats_callsign, sizeof(Multi_cvo_stats_callsign), blank + 1);
        Multi_cvo_stats_state = MULTI_CVO_STATS_START;
        return 0;
    }
    case MULTI_CVO_STATS_START:
        popup_replace_text(XSTR("Getting player stats", 968));
        Multi_cvo_stats_record = tracker_pilot_stats();
        multi_cvo_copy_cut(Multi_cvo_stats_record.pilot_name, sizeof(Multi_cvo_stats_record.pilot_name),
            Multi_cvo_stats_callsign);
        Multi_cvo_stats_record.tracker_id = std::atoi(Multi_cvo_stats_tracker_id);
        ptrack_do_frame();
        // Drops a request that may remain from before, so that the new one below starts afresh.
        ptrack_get_stats(PTRACK_CANCEL_REQUEST);
        if (ptrack_get_stats(&Multi_cvo_stats_record, Multi_cvo_stats_callsign, Multi_cvo_stats_tracker_id, true) !=
            0) {
            return 2;
        }
        Multi_cvo_stats_state = MULTI_CVO_STATS_WAIT;
        return 0;
    case MULTI_CVO_STATS_WAIT:
        // Without a record the call only asks how the request stands: 1 means the statistics are
        // in, 2, 3 and -1 all end as a tracker failure, and other values keep the popup waiting.
        switch (ptrack_get_stats(nullptr)) {
        case 1:
            return 10;
        case 2:
        case 3:
        case -1:
            return 2;
        default:
            return 0;
        }
    default:
        return 0;
    }
}
