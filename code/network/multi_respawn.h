// Respawn in a network game: a player whose ship was destroyed comes back in
// a new ship of the same slot near the team's most important ship or at a
// respawn point of its team, as often as the netgame allows (always in a
// dogfight), or watches as an observer; player starts flown by the AI come
// back too. The master decides and tells every client with PKT_RESPAWN.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;
class parse_object;
class multi_packet_reader;
struct header_info;
struct net_player_record;

// Where a respawned ship may appear: a player start's position at mission
// start, with its team.
struct respawn_point {
    vec3d pos = {};
    int team = 0;
};
// Rebuilt after each mission load; read-only outside this module.
extern std::vector<respawn_point> Multi_respawn_points;
extern int Multi_respawn_point_count;

// A ship with a respawn priority, near which players come back.
constexpr int MAX_PRIORITY_POINTS = 10;
struct respawn_priority_ship {
    char name[33] = "";
    int team = 0;
};
extern respawn_priority_ship Multi_respawn_priority_ships[MAX_PRIORITY_POINTS];
extern int Multi_num_respawn_priority_ships;

// An AI ship waiting to be re-created: its parse object (null: a free entry)
// and when it is due.
constexpr int MAX_AI_RESPAWNS = 12;
struct ai_respawn {
    parse_object* pobjp = nullptr; // not owned
    stamp timestamp = -1;
};
// Read-only outside this module.
extern ai_respawn Ai_respawns[MAX_AI_RESPAWNS];

// A respawned ship is protected this long or until its pilot fires.
constexpr int RESPAWN_PROTECTION_MS = 5000;

// PKT_RESPAWN codes.
constexpr ubyte RESPAWN_BROADCAST = 1; // master to all: a participant's new ship
constexpr ubyte RESPAWN_REQUEST = 2;   // client to master: come back (as an observer, or in a ship)
constexpr ubyte AI_RESPAWN_NOTICE = 3; // master to all: a player start came back under the AI

// Link bits of a respawn: primaries linked, secondaries fire together.
constexpr ubyte RESPAWN_LINK_PRIMARY = 0x1;
constexpr ubyte RESPAWN_LINK_SECONDARY = 0x2;

// After a mission load: the respawn points (every ship object that is a
// player's ship or may become one) and the first ten ships with a respawn
// priority above 0. The next respawn point is the first.
void multi_respawn_collect_points();
// A ship was destroyed: its participant (on a client only the local one)
// waits to respawn or, out of respawns, to watch; on the master a player
// start flown by the AI is queued to come back 7000 ms later.
void multi_respawn_on_ship_death(object* objp);
// Every entry free, with a stamp that never passes.
void multi_respawn_ai_clear();
// Master: a participant who leaves during a mission, has no ship any more
// and may still respawn (a cooperative game, a player-start parse object
// with respawns left) is re-created as an AI ship 7000 ms later; nothing
// when the list is full.
void multi_respawn_queue_leaver(const net_player_record* pl);
// Master, every frame in a mission: the respawn protection of ships whose
// protection ran out or who fired, and the AI respawns that are due.
void multi_respawn_frame_server();

// Registers the dispatcher's handler of PKT_RESPAWN.
void multi_respawn_register_packets();
void multi_respawn_handle_packet(multi_packet_reader& reader, header_info* hinfo);

// Master: the participant's new ship to every client, and the AI ship of the
// parse object of that signature.
void multi_respawn_send_notice(net_player_record* pl);
void multi_respawn_send_ai_notice(ushort net_signature);

// Gives the participant a new ship made from the parse object of that name
// with the banks, link bits and energy settings; on the master it is
// protected, placed and announced, on a client it takes the signature and,
// when given, the position. False when no parse object has the name.
bool multi_respawn_participant(net_player_record* pl, ubyte cur_primary_bank, ubyte cur_secondary_bank,
                               ubyte cur_link_status, ushort ship_ets, ushort net_signature, const char* pobj_name,
                               const vec3d* pos);
// Creates the parse object's ship again, in its team-selection class and
// weapons, as a member of its wing; its object number, -1 when none was made.
int multi_respawn_create_ship(parse_object* pobjp);
// Places a new ship beside the team's living ship of highest respawn
// priority, else at the team's next respawn point, then moves it clear of
// every other ship.
void multi_respawn_position_ship(object* objp, int team);
// The participant watches from now on, from an observer object of its own.
void multi_respawn_make_observer(net_player_record* pl);
