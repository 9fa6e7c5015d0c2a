// Game discovery and netgame information: the connectionless query, ping and
// description datagrams by which a machine finds games before it joins, the
// netgame update that keeps every participant's netgame record current, the
// mission and campaign lists a standalone server's game host chooses from,
// the packets that start a mission (load, checksum, start, countdown) and
// the master telling its clients that the game is over for them. Main thread
// only.
#pragma once

#include "globalincs/pstypes.h"

struct net_address;
struct net_player_record;
class multi_packet_reader;
struct header_info;

// The version bytes of PKT_GAME_INFO; a reply of another version is ignored.
constexpr ubyte MULTI_GAME_VERSION = '5';
constexpr ubyte MULTI_GAME_COMPATIBLE_VERSION = '5';

// The game flags of PKT_GAME_INFO.
constexpr int MULTI_GAME_FLAG_COOP = 0x1;
constexpr int MULTI_GAME_FLAG_TEAMS = 0x2;
constexpr int MULTI_GAME_FLAG_DOGFIGHT = 0x4;
constexpr int MULTI_GAME_FLAG_FORMING = 0x8;
constexpr int MULTI_GAME_FLAG_BRIEFING = 0x10;
constexpr int MULTI_GAME_FLAG_DEBRIEF = 0x20;
constexpr int MULTI_GAME_FLAG_PAUSED = 0x40;
constexpr int MULTI_GAME_FLAG_IN_MISSION = 0x80;
constexpr int MULTI_GAME_FLAG_PASSWORD = 0x100;
constexpr int MULTI_GAME_FLAG_STANDALONE = 0x200;
constexpr int MULTI_GAME_FLAG_CAMPAIGN = 0x400;
constexpr int MULTI_GAME_FLAG_TRACKER = 0x800;
constexpr int MULTI_GAME_FLAG_SPEED_SHIFT = 12; // connection speed 0..4 in the top four bits

// A description leaves in pieces of at most this many characters, each one
// datagram; receivers keep at most MULTI_DESCRIPTION_PIECE_KEPT of a piece.
constexpr int MULTI_DESCRIPTION_PIECE = 1210;
constexpr int MULTI_DESCRIPTION_PIECE_KEPT = 1220;

// A PKT_MISSION_ITEM packet is closed and a new one begun past this size.
constexpr int MULTI_MISSION_ITEM_SPLIT = 1144;
// PKT_MISSION_ITEM lists.
constexpr int MULTI_LIST_MISSIONS = 1;
constexpr int MULTI_LIST_CAMPAIGNS = 2;

// Participant states the mission start goes through.
constexpr int NETPLAYER_STATE_MISSION_LOADING = 2;
constexpr int NETPLAYER_STATE_MISSION_LOADED = 3;

// The countdown values of PKT_COUNTDOWN.
constexpr int MULTI_COUNTDOWN_START = 5;    // from the master
constexpr int MULTI_COUNTDOWN_REQUEST = 255; // from a game host that is not the master

// Set once PKT_LOAD_MISSION_NOW was taken in this level; the level set-up
// clears it.
extern bool Multi_mission_loaded;

// The game flags this machine answers a query with.
ushort multi_game_info_flags();

// Discovery, connectionless.
void multi_send_game_query(const net_address* addr);
void multi_send_game_info(const net_address* addr);
// Piece 0: asks the game at the address for its description.
void multi_send_game_list_request(const net_address* addr);
// Master: the current description to the address, in numbered pieces; an
// empty one sends nothing.
void multi_send_description(const net_address* addr);

// The master's netgame settings and state to one participant (then its
// description), or to all clients for null (then the description to every
// client). A game host that is not the master sends its settings to the
// server without the state (pl must be null).
void multi_send_netgame_update(net_player_record* pl);

// A standalone server's game host asks for the mission and campaign lists,
// and the server answers with batches of PKT_MISSION_ITEM.
void multi_send_mission_list_request();
void multi_send_mission_list_items(net_player_record* pl);

// Master: the mission to load, and the start of the mission, to one
// participant or to all (null).
void multi_send_load_mission_now(net_player_record* pl);
void multi_send_mission_start(net_player_record* pl);
// Client: the checksum and size of its mission file to the server.
void multi_send_mission_checksum();
// The briefing countdown: the master sends MULTI_COUNTDOWN_START to all, a
// game host that is not the master MULTI_COUNTDOWN_REQUEST to the server.
void multi_send_countdown(int value);

// Master: PKT_SERVER_DISCONNECT to every client: the notify code, then the
// error code of the end of the game (each a signed byte, -1 none).
void multi_send_server_disconnect(int notify_code, int error_code);
// Client: the handler; the game ends with the two codes.
void multi_process_server_disconnect(multi_packet_reader& reader, header_info* hinfo);

// Registers the handlers of the discovery, netgame and mission start packets.
void multi_netgame_register_packets();
