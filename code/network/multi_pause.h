// Pausing a network game: any player may pause it for everybody, the game
// host or the player who paused may resume it. The master decides and tells
// the clients in its client updates. For a second after the pause screen
// ends the keys are eaten, so that a key held to leave the pause does not
// also act in the mission. Main thread only.
#pragma once

struct net_player_record;

// The game is paused, and who paused it (null when not paused).
extern bool Multi_pause_active;
extern net_player_record* Multi_pause_pauser;
// Change the pause state: the master on a request, a client when its client
// update says so. The master tells every client at once.
void multi_pause_enter();
void multi_pause_leave();
// Whether the player is the game host or the one who paused.
bool multi_pause_may_resume(const net_player_record* player);
// Master: a request to pause (true) or resume (false) for the player;
// nothing when it matches the state, in the briefing and the other screens
// around a mission, or to resume for a player who may not.
void multi_pause_handle_request(bool pause, net_player_record* player);
// Registers the PKT_PAUSE_REQUEST handler.
void multi_pause_register_packets();

// Timer seconds when key eating started; -1 while it is off.
extern float Multi_pause_eat_keys_stamp;

// Starts eating keys now.
void multi_pause_eat_keys();
// While less than a second has passed since key eating started: logs it,
// clears every control's used mark, flushes the keyboard and returns true.
// Once a second has passed key eating is switched off.
bool multi_pause_swallow_keys();

// Hands the chat mode and the key eating to the control checks, which ask
// for them in a network game only.
void multi_pause_init();

// Back to a running game without any screen change, nobody the pauser;
// key eating off.
void multi_pause_reset();
