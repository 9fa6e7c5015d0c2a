// Observers: participants who watch a network game without a ship of
// their own. Main thread only.
#pragma once

class player;
struct net_player_record;
struct net_address;

// Fills the record at the index for an observer (connected, observer flag)
// with the pilot record under the callsign and the address; the caller sets
// the player id.
void multi_obs_create_player(int player_num, const char* name, const net_address* addr, player* pl);
// Creates the participant's observer object and makes it its pilot's
// object.
void multi_obs_attach_object(net_player_record* pl);
// Turns the local participant into an observer: its pilot's object is an
// observer object, and the HUD's observer view follows the "Observer Ship"
// made from the player's start.
void multi_obs_local_enter();
// The local observer jumps to three radii from its target, facing it.
void multi_obs_face_target();
