// Observers: participants who watch a network game without a ship of
// their own. Main thread only.
#pragma once

class player;
struct net_address;

// Fills the record at the index for an observer (connected, observer flag)
// with the pilot record under the callsign and the address; the caller sets
// the player id.
void multi_obs_create_player(int player_num, const char* name, const net_address* addr, player* pl);
// Turns the local participant into an observer.
void multi_obs_local_enter();
// The local observer jumps to three radii from its target, facing it.
void multi_obs_face_target();
