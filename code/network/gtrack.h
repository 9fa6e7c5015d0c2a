// The game tracker client: announces a hosted game to the game tracker and
// keeps its entry fresh, withdraws it at the end, asks for game lists and for
// the number of games a lobby channel holds. Datagrams of kind
// VLNET_TYPE_GAME_TRACKER; requests go again every 2 s until acknowledged;
// answers are taken only from the game tracker's own address. Main thread
// only.
#pragma once

#include "globalincs/pstypes.h"

constexpr int GAME_HEADER_ONLY_SIZE = 29;
// The game type every packet carries.
constexpr ubyte GTRACK_GAME_TYPE = 5;

// Packet types.
constexpr int GTRACK_SERVER_ACK = 0;
constexpr int GTRACK_CLIENT_ACK = 1;
constexpr int GTRACK_GAME_OVER = 3;
constexpr int GTRACK_GAME_UPDATE = 4;
constexpr int GTRACK_LIST_REQUEST = 5;
constexpr int GTRACK_GAME_LIST_V4 = 6;
constexpr int GTRACK_CHANNEL_COUNT_REQUEST = 7;
constexpr int GTRACK_CHANNEL_COUNT = 8;
constexpr int GTRACK_GAME_LIST = 9;

// Received sizes of the lists; the channel count's text may be this long.
constexpr int GTRACK_GAME_LIST_V4_SIZE = 413;
constexpr int GTRACK_GAME_LIST_SIZE = 533;
constexpr int GTRACK_CHANNEL_NAME_MAX = 512;

// Sent sizes.
constexpr int GTRACK_GAME_RECORD_SIZE = 120;
constexpr int GTRACK_UPDATE_SIZE = GAME_HEADER_ONLY_SIZE + GTRACK_GAME_RECORD_SIZE; // 149
constexpr int GTRACK_FILTER_SIZE = 40;

constexpr int GTRACK_UPDATE_INTERVAL_S = 240; // a fresh update, wall-clock seconds
constexpr int GTRACK_RESEND_MS = 2000;

constexpr int GTRACK_NAME_LEN = 32;
constexpr int GTRACK_CHANNEL_LEN = 33;
constexpr int MAX_GAME_LISTS_PER_PACKET = 10;
constexpr int GTRACK_MAX_STORED_LISTS = 20;

// What the tracker lists of a hosted game.
struct tracker_game_record {
    char name[GTRACK_NAME_LEN + 1] = ""; // 32 bytes on the wire
    int security = 0;                    // see multi_mvtracker's security value
    int type = 0;                        // the netgame's type flags
    int state = 0;                       // the netgame's state
    int max_players = 0;
    int current_players = 0;
    char mission_name[GTRACK_NAME_LEN + 1] = "";
    char channel[GTRACK_CHANNEL_LEN] = ""; // the lobby channel, zero-terminated
};

// A list request's filter and a channel-count request's record.
struct filter_game_list_struct {
    int rank_base = 0;
    char channel[GTRACK_CHANNEL_LEN] = "";
};

// One received list of up to ten games. Addresses are in IPv6 form (IPv4 as
// mapped, none all zero), ports in network order. A stored list whose list
// byte is 0 is a free slot.
struct tracker_game_list {
    ubyte list_type = 0;
    char game_name[MAX_GAME_LISTS_PER_PACKET][GTRACK_NAME_LEN + 1] = {};
    ubyte game_server[MAX_GAME_LISTS_PER_PACKET][16] = {};
    ushort port[MAX_GAME_LISTS_PER_PACKET] = {};
};

// Resolves the game_tracker_host setting at its port (preferring IPv4) and
// clears the stored lists and any game over.
void gtrack_init();
void gtrack_close();

// Announces the game: the next poll sends the update.
void gtrack_start_tracking(const tracker_game_record* game);
// New data for the entry: the next poll sends it.
void gtrack_update_game(const tracker_game_record* game);
// Starts withdrawing the game (the game over goes again every 2 s until
// acknowledged); while one is pending, polls instead. Returns 0.
int gtrack_end_tracking();
void gtrack_do_frame();

// Whether the game is being tracked, and a game over waits for its
// acknowledgement.
bool gtrack_is_tracking();
bool gtrack_game_over_pending();

// The oldest stored list, taken out of its slot into a buffer of this module
// (valid until the next call); null when none is stored.
const tracker_game_list* gtrack_get_game_list();

// Asks for the number of games in the filter's channel; the answer reaches
// the lobby through the poll.
void gtrack_channel_count_request(const filter_game_list_struct* filter);
// Asks for game lists: all games, or those of the filter.
void gtrack_list_request(const filter_game_list_struct* filter = nullptr);

void gtrack_send_ack(uint sig);
