// The online lobby: where a pilot who plays over the online service meets
// others before joining games. It connects to the service's chat server,
// joins and switches channels, lists the channels with their user and game
// server counts and the players of the current channel, shows the chat and
// the message of the day, a downloaded banner, and another pilot's
// statistics. The lobby screen calls what is here once a frame and from its
// buttons. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

#include <string>

class InetGetFile;
class UI_BUTTON;
class UI_INPUTBOX;
class UI_SLIDER2;

// ---- Settings and the screen's gadgets ----

struct multi_cvo_settings {
    // The service's chat server; no host is built in.
    std::string chat_host;
    int chat_port = 7711;
    // Where the banner list and images are fetched from ("http://..." or
    // "ftp://...", without the file name).
    std::string banner_location;
};
extern multi_cvo_settings Multi_cvo_settings;

// The gadgets of the lobby screen that the lobby reads; any may be missing.
struct multi_cvo_gadgets {
    UI_INPUTBOX* chat_input = nullptr;
    UI_SLIDER2* chat_slider = nullptr;
    UI_BUTTON* channel_list = nullptr; // the area listing the channels
    UI_BUTTON* player_list = nullptr;  // the area listing the players
};
extern multi_cvo_gadgets Multi_cvo_gadgets;

// Creates the chat line store and empties every list and record.
void multi_cvo_init();
// Ends the chat connection, stops a download and frees what init made.
void multi_cvo_close();

// ---- Channels ----

constexpr int MULTI_CVO_NAME_LEN = 33;
constexpr int MULTI_CVO_DESC_LEN = 121;

struct cvo_channel {
    cvo_channel* next = nullptr;
    cvo_channel* prev = nullptr;
    char name[MULTI_CVO_NAME_LEN] = {};
    char desc[MULTI_CVO_DESC_LEN] = {};
    short num_users = 0;
    int num_servers = 0;
};

// The channel list: circular, Multi_cvo_channels its first record.
extern cvo_channel* Multi_cvo_channels;
extern int Multi_cvo_channel_count;
// Whole copies: a channel is current, and a switch under way, exactly while
// the copy's user count is not -1.
extern cvo_channel Multi_cvo_channel_current;
extern cvo_channel Multi_cvo_channel_switch;
// The channel joined last, rejoined after a reconnection when the flag is set.
extern char Multi_cvo_channel_last[MULTI_CVO_NAME_LEN];
extern bool Multi_cvo_use_last_channel;
// The list's display start and the channel whose description is shown.
extern cvo_channel* Multi_cvo_channel_start;
extern cvo_channel* Multi_cvo_channel_highlight;

bool multi_cvo_channel_is_current();
bool multi_cvo_switch_in_progress();

// ---- Players ----

struct cvo_player {
    cvo_player* next = nullptr;
    cvo_player* prev = nullptr;
    char name[MULTI_CVO_NAME_LEN] = {};
};

// The players of the current channel: circular, Multi_cvo_players its head.
extern cvo_player* Multi_cvo_players;
extern int Multi_cvo_player_count;
extern cvo_player* Multi_cvo_player_start;
extern cvo_player* Multi_cvo_player_select;
extern char Multi_cvo_player_select_name[MULTI_CVO_NAME_LEN];

// ---- Status, timers ----

extern char Multi_cvo_status_text[256];
extern char Multi_cvo_channel_text[255];
// Seconds of the engine timer of the last channel list and of the last
// server-count requests; -1 while off.
extern int Multi_cvo_channel_list_time;
extern int Multi_cvo_server_count_time;
// Set 2 s ahead when a channel has been joined, so that the leave messages
// of the channel left are not shown; -1 while not set.
extern stamp Multi_cvo_leave_stamp;

// ---- Connection and channels ----

// The condition of the connecting popup: 10 connected (also when the chat
// server's host cannot be resolved), 1 failed, 0 under way. After a failure
// every later call gives 0.
int multi_cvo_connect_step();
// The first call after connecting joins the last or an automatically chosen
// channel and asks for the channel list. -1 no channel, 0 switching, 1 in a
// channel.
int multi_cvo_join_first_channel();
// The lobby's network work of one frame.
void multi_cvo_process();
// The screen's work of one frame: lists, chat input and banner.
void multi_cvo_do_frame();

void multi_cvo_switch_channel(const cvo_channel* channel);
void multi_cvo_join_autoselect();
void multi_cvo_finish_switch();

// Lookups without regard to case.
cvo_channel* multi_cvo_find_channel(const char* name);
// Appends a channel of the name (32 characters kept); none when memory is out.
cvo_channel* multi_cvo_add_channel(const char* name);
// Makes or updates channels from the chat client's channel-list text.
void multi_cvo_make_channels(const char* list_text);
void multi_cvo_free_channels();

cvo_player* multi_cvo_find_player(const char* name);
cvo_player* multi_cvo_add_player(const char* name);
void multi_cvo_remove_player(const char* name);
void multi_cvo_clear_players();
// The old and the new nick, joined by a blank.
void multi_cvo_rename_player(const char* change);

// The game tracker's answer: how many game servers the channel holds.
void multi_cvo_channel_count_reply(const char* channel_name, int count);
void multi_cvo_request_channel_counts();
void multi_cvo_request_current_count();
void multi_cvo_refresh_channels();

void multi_cvo_disconnected();
void multi_cvo_kicked();

void multi_cvo_set_status_text(const char* text);
// Shortened to the status area's width with "...".
void multi_cvo_set_channel_text(const char* text);

bool multi_cvo_is_lobby_channel(const char* name);

// ---- Another pilot's statistics ----

// The request's steps: ask the chat server who the player is, start the
// tracker request, wait for it.
constexpr int MULTI_CVO_STATS_WHOIS = 0;
constexpr int MULTI_CVO_STATS_START = 1;
constexpr int MULTI_CVO_STATS_WAIT = 2;
extern int Multi_cvo_stats_state;
extern bool Multi_cvo_stats_cancelled;
extern char Multi_cvo_stats_tracker_id[128];
extern char Multi_cvo_stats_callsign[32];

// Prepares a request for the selected player.
void multi_cvo_get_stats_start();
// The condition of the "Getting player stats" popup: 10 the statistics
// came, 1 the player is unknown or the request was cancelled, 2 the tracker
// failed, 0 waiting.
int multi_cvo_get_stats_step();

// ---- Chat (multi_cvo_chat.cpp) ----

// Kinds of chat lines.
constexpr int CVO_CHAT_NORMAL = 0;
constexpr int CVO_CHAT_STATUS = 1;       // a text starting with "*** "
constexpr int CVO_CHAT_CONTINUATION = 2; // a further line of a wrapped text
constexpr int CVO_CHAT_PRIVATE = 3;
constexpr int CVO_CHAT_SWITCH = 4;       // a channel-switch notice

constexpr int MULTI_CVO_MAX_CHAT_LINES = 60;
constexpr int MULTI_CVO_CHAT_LINE_LEN = 257;
// A text wraps into at most this many lines; a longer one is not stored.
constexpr int MULTI_CVO_MAX_WRAPPED_LINES = 20;

struct cvo_chat_line {
    cvo_chat_line* next = nullptr;
    cvo_chat_line* prev = nullptr;
    char text[MULTI_CVO_CHAT_LINE_LEN] = {};
    int mode = CVO_CHAT_NORMAL;
};

// The store from its first record to the one that takes the next line.
extern cvo_chat_line* Multi_cvo_chat;
extern cvo_chat_line* Multi_cvo_chat_add;
extern cvo_chat_line* Multi_cvo_chat_start;
extern int Multi_cvo_chat_count;
// While set, new lines leave the display where the pilot scrolled it.
extern bool Multi_cvo_chat_hold;

// Lines shown at once, the wrap width and the input area's width, by the
// interface's resolution.
int multi_cvo_chat_lines_shown();
int multi_cvo_chat_wrap_width();
int multi_cvo_chat_input_width();

void multi_cvo_chat_input_step();
// Classifies, wraps and stores one text; the number of lines stored.
int multi_cvo_chat_incoming(const char* text, int kind);
void multi_cvo_chat_add_line(const char* text, int kind);
void multi_cvo_chat_clear();
void multi_cvo_chat_scroll_up();
void multi_cvo_chat_scroll_down();
bool multi_cvo_chat_can_scroll_down();
void multi_cvo_chat_follow();
void multi_cvo_chat_slider_sync();

bool multi_cvo_is_status_text(const char* text);
bool multi_cvo_is_leave_text(const char* text);
bool multi_cvo_is_motd_text(const char* text);
bool multi_cvo_is_end_motd_text(const char* text);
// The text after "private message from " or "private message to " (any
// case); none for any other text.
const char* multi_cvo_private_message_text(const char* text);
bool multi_cvo_is_nick_command(const char* text);

// ---- Message of the day ----

constexpr int MULTI_CVO_MOTD_LEN = 1024;
extern char Multi_cvo_motd[MULTI_CVO_MOTD_LEN];
extern bool Multi_cvo_motd_received;

void multi_cvo_motd_add(const char* text);
// Logs the message, stores its CRC in "oldmotd.txt" and raises the flag.
void multi_cvo_motd_complete();

// ---- Banners (multi_cvo_banner.cpp) ----

struct cvo_banner {
    char ban_file[MULTI_CVO_NAME_LEN] = {};
    char ban_file_url[257] = {};
    char ban_url[257] = {};
    int ban_bitmap = -1;
};
extern cvo_banner Multi_cvo_banner;

// Steps of a banner run.
constexpr int CVO_BAN_FETCH_LIST = 0;
constexpr int CVO_BAN_WAIT_LIST = 1;
constexpr int CVO_BAN_CHOOSE = 2;
constexpr int CVO_BAN_WAIT_IMAGE = 3;
constexpr int CVO_BAN_LOAD = 4;
constexpr int CVO_BAN_DONE = 5;
constexpr int CVO_BAN_CHOOSE_CACHED = 6;
constexpr int CVO_BAN_MAX_PAIRS = 10;
extern int Multi_cvo_ban_step_value;
// The one download under way, or none.
extern InetGetFile* Multi_cvo_ban_get;

// Reads "cvobanners.cfg" from the multiplayer cache and picks a banner, among
// the cached images only when choose_cached is set.
void multi_cvo_ban_parse(bool choose_cached);
void multi_cvo_ban_step();
// Stops a download under way and releases the banner's bitmap.
void multi_cvo_ban_close();
