// Respawn on the master: the respawn protection of respawned ships and the
// list of AI ships to re-create where a player's ship stood. Main thread only.
#pragma once

#include "io/timer.h"

class parse_object;
struct net_player_record;

// An AI ship waiting to be re-created: its parse object (null: a free entry)
// and when it is due.
constexpr int MAX_AI_RESPAWNS = 12;
struct ai_respawn {
    parse_object* pobjp = nullptr; // not owned
    stamp timestamp = -1;
};
// Read-only outside this module.
extern ai_respawn Ai_respawns[MAX_AI_RESPAWNS];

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

// Creates the ship of the parse object as an AI ship; its object number, -1
// when none was created.
int multi_respawn_create_ship(parse_object* pobjp);
// Master: tells every client that the ship of the parse object of that
// signature came back as an AI ship.
void multi_respawn_send_ai_notice(ushort net_signature);
