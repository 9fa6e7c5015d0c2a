// Team selection: the multiplayer layer over the ship and weapon selection
// screens. A table binds each team's player slots to ship objects and
// network players; players drag ships and players between slots, the game
// host checks and applies every move, and PKT_SLOT_UPDATE with
// PKT_WSS_UPDATE keep every machine's table and selection data in step. A
// machine that is not the game host sends its moves as a selection request
// (PKT_POST_SYNC_PLAYER). Main thread only.
#pragma once

#include "network/multi.h"

#include "globalincs/pstypes.h"

struct net_player_record;

constexpr int MULTI_TS_NUM_SLOTS = 12;
// Slots a team of a team game uses.
constexpr int MULTI_TS_TEAM_SLOTS = 4;

// Slot states besides a ship class.
constexpr int MULTI_TS_UNUSED = -2;  // the slot is not used
constexpr int MULTI_TS_NO_CLASS = -1; // the slot's ship has no class

// Drag sources and targets.
constexpr int MULTI_TS_SHIP_SLOT = 0;
constexpr int MULTI_TS_PLAYER_SLOT = 1;
constexpr int MULTI_TS_SHIP_LIST = 2;

// Operations.
constexpr int TS_GRAB_FROM_LIST = 0;
constexpr int TS_SWAP_LIST_SLOT = 1;
constexpr int TS_SWAP_SLOT_SLOT = 2;
constexpr int TS_DUMP_TO_LIST = 3;
constexpr int TS_SWAP_PLAYER_PLAYER = 4;
constexpr int TS_MOVE_PLAYER = 5;

// PKT_SLOT_UPDATE codes.
constexpr int TS_CODE_LOCK_TEAM = 0;
constexpr int TS_CODE_PLAYER_UPDATE = 1;

// The first value of a selection request: which screen's move it is.
constexpr int WSS_REQUEST_WEAPON_SELECT = 1;
constexpr int WSS_REQUEST_TEAM_SELECT = 2;

// The most data a PKT_WSS_UPDATE carries.
constexpr int WSS_UPDATE_DATA_MAX = 1211;

struct multi_ts_team_info {
    int multi_ts_objnum[MULTI_TS_NUM_SLOTS];              // -1 none
    net_player_record* multi_ts_player[MULTI_TS_NUM_SLOTS]; // null none; not owned
    int multi_ts_flag[MULTI_TS_NUM_SLOTS];                // MULTI_TS_UNUSED, MULTI_TS_NO_CLASS or a class
    int multi_ts_locked;                                  // 1 once the team is locked
};
// Teams 0 and 1; filled when the ship selection starts.
extern multi_ts_team_info Multi_ts_team[MULTI_TVT_TEAM_COUNT];

// Every slot empty and unused, both teams unlocked.
void multi_ts_reset();
// Every state unused, then each used slot that has an object its ship class
// (or MULTI_TS_NO_CLASS).
void multi_ts_init_flags();
// Whether the player (-1: the local one) may not touch the slot's ship;
// never outside a network game.
bool multi_ts_disabled_slot(int slot, int player_index = -1);
// The operation a drop makes, -1 for none.
int multi_ts_operation(int from_type, int to_type, int to_index, int player_index);
bool multi_ts_operation_valid(int from_type, int from_index, int to_type, int to_index, int list_index,
    int player_index);
// What the screen calls for a drop: the game host applies a valid move,
// anyone else asks the server.
void multi_ts_drop(int from_type, int from_index, int to_type, int to_index, int list_index, int player_index);
// The game host applies a move.
void multi_ts_apply(int from_type, int from_index, int to_type, int to_index, int list_index, int player_index);
// Player slot moves of the player's team; *sound is the interface sound to
// play; 1.
int multi_ts_swap_player_player(int from, int to, int* sound, int player_index);
int multi_ts_move_player(int from, int to, int* sound, int player_index);
// Game host: the team's slot states to everybody (sound -1: none).
void multi_send_pslot_update(int team, int sound);
// The team and slot of a ship by its parse object; false when it has none.
bool multi_ts_team_and_slot(const char* ship_name, int* team, int* slot);
// The number of the first team wing name that begins the name, 0 for none.
int multi_ts_wing_team(const char* ship_name);
// Frees the player slots whose player has left.
void multi_ts_release_departed();
// Client: the ships the selection wants made and the others removed.
void multi_ts_create_ships();
// The local team's wing-slot icons of the ship selection.
void multi_ts_refresh_wing_slots();

// A selection request to the server (pl null), or from a standalone server
// to its game host (pl): the requesting player's id and seven values, the
// first of them WSS_REQUEST_WEAPON_SELECT or WSS_REQUEST_TEAM_SELECT and the
// rest that screen's drop arguments.
void send_wss_request_packet(short player_id, int v0, int v1, int v2, int v3, int v4, int v5, int v6,
    net_player_record* pl = nullptr);
// A team's selection data: from the master to all, from a client to the
// server; more than WSS_UPDATE_DATA_MAX bytes are not sent.
void send_wss_update_packet(int team, const ubyte* data, int size);

// Registers the handlers of PKT_SLOT_UPDATE, PKT_POST_SYNC_PLAYER and
// PKT_WSS_UPDATE.
void multi_team_select_register_packets();
