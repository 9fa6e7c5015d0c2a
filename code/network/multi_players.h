// Admitting and removing participants: the record of a new participant on
// the master (an accepted join) and on every other machine (an announced
// one), the tie between a participant and its ship, the hand-over of a
// departed player's ship to the AI and the removal that undoes everything
// the game knows of a participant. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

class object;
class player;
struct join_request;
struct net_address;

// Fills the record at the index for a participant who is not an observer:
// connected, with the pilot record (marked in use) under the callsign, the
// address and the id, and the default player ship class. On a standalone
// server the first player becomes the game host.
void multi_create_player(int net_player_num, player* pl, const char* name, const net_address* addr, short id);
// Master: admits a requester whose join check passed, or a restricted join
// the game host approved (team: the team it chose, -1 none), and answers it
// with PKT_ACCEPT.
void multi_accept_join_request(const join_request* jr, const net_address* addr, int team);
// Ties a connected participant to its ship object of that class.
void multi_bind_participant_ship(int net_player_num, object* objp, int ship_class);
// Hands a ship that a player flew to the AI.
void multi_make_player_ai(object* pobj);
// Every object in use that carries Player_ship loses it and may carry a
// player again (Could_be_player).
void multi_clear_player_ship_flags();
// Removes a participant (kick_reason -1 for a plain departure, else the kick
// reason) and tells the others; nothing for a record that is not connected
// or for the local one.
void multi_remove_player(int net_player_num, int kick_reason);
