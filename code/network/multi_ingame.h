// Joining a mission in progress. On the master a per-frame routine walks
// every joining participant through the mission file, the mission load, the
// team data and the ship list, the post-sync data and the mission start, and
// keeps it told about the free ships of its team; the joining machine
// rebuilds the mission's ships from the server's list, asks for a free ship
// and takes it over with its exact state. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>

class object;
class multi_packet_reader;
struct header_info;
struct net_player_record;

// Bits of net_player_record::join_progress: the steps done for a joiner.
constexpr int INGAME_JOIN_SETTINGS_SENT = 0x001;
constexpr int INGAME_JOIN_LOAD_SENT = 0x004;
constexpr int INGAME_JOIN_SHIPS_SENT = 0x008;
constexpr int INGAME_JOIN_POST_SYNC_SENT = 0x040;
constexpr int INGAME_JOIN_START_SENT = 0x100;
constexpr int INGAME_JOIN_XFER_WATCHED = 0x200; // the mission file is being sent to it

// The joiner's own states that drive the master's steps, and those it
// reaches itself.
constexpr int NETPLAYER_STATE_JOIN_LOADED = 3;
constexpr int NETPLAYER_STATE_IN_MISSION = 10;
constexpr int NETPLAYER_STATE_INGAME_SHIPS = 11;
constexpr int NETPLAYER_STATE_INGAME_POST_SYNC = 21;

// How often the master tells a joiner about the free ships of its team.
constexpr int INGAME_SHIP_UPDATE_MS = 1500;

// The standalone server's own ship, which no joiner is told about.
constexpr ushort INGAME_STANDALONE_SHIP_SIG = 0x1FF0;

// PKT_INGAME_SHIP_REQUEST codes.
constexpr int INGAME_SR_REQUEST = 1;    // joiner to master: the ship it wants
constexpr int INGAME_SR_CONFIRM = 2;    // master to joiner: granted, with the ship's state
constexpr int INGAME_SR_DENY = 3;       // master to joiner: refused
constexpr int INGAME_PLAYER_CHOICE = 4; // master to the others: the joiner's ship

// PKT_SHIP_CREATE markers.
constexpr ubyte INGAME_SHIP_NEXT = 0;
constexpr ubyte INGAME_SHIP_MORE = 2;
constexpr ubyte INGAME_SHIP_DONE = 3;
// A ship list packet that has grown past this ends and the next begins.
constexpr int INGAME_SHIP_LIST_SPLIT = 1146;
// The object flag positions a receiver takes from the wire.
constexpr std::uint64_t INGAME_OBJECT_FLAG_MASK = 0x3FFFFF;

// Master, once per frame: the join steps of every joiner.
void multi_ingame_server_frame();
// Master: every ship of the mission (but the standalone server's) to the
// joiner, in PKT_SHIP_CREATE packets.
void multi_ingame_send_ship_list(net_player_record* pl);
// Master: a PKT_INGAME_SHIP_UPDATE for each ship of the joiner's team that a
// player may take over.
void multi_ingame_send_ship_updates(net_player_record* pl);
// Builds and sends a PKT_INGAME_SHIP_REQUEST: a joiner's request for the
// ship (remembered until the answer), or the master's grant of it (the
// ship's state) or denial to pl.
void multi_ingame_send_ship_request(int code, object* objp, net_player_record* pl);

// Joining machine: an observer that joined a running game enters the mission.
void multi_ingame_observer_enter();

// The handlers of PKT_SHIP_CREATE, PKT_INGAME_SHIP_REQUEST and
// PKT_INGAME_SHIP_UPDATE, and their registration.
void multi_ingame_process_ship_list(multi_packet_reader& reader, header_info* hinfo);
void multi_ingame_process_ship_request(multi_packet_reader& reader, header_info* hinfo);
void multi_ingame_process_ship_update(multi_packet_reader& reader, header_info* hinfo);
void multi_ingame_register_packets();

// The team-selection class and weapons of the ship's slot, when it has one
// that fits it; false when the ship keeps its own.
bool multi_apply_team_slot(object* objp);

// The ship a joining machine asked for (0 none).
ushort multi_ingame_requested_signature();
// A new game: the next ship list is again the first, which replaces the
// ships of the loaded mission, and no ship is asked for.
void multi_ingame_join_reset();
