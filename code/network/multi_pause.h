// The network game's pause as far as the controls see it: for a second after
// the pause ends the keys are eaten, so that a key held to leave the pause
// does not also act in the mission. Main thread only.
#pragma once

struct net_player_record;

// The game is paused, and who paused it (null when not paused).
extern bool Multi_pause_active;
extern net_player_record* Multi_pause_pauser;
// Change the pause state.
void multi_pause_enter();
void multi_pause_leave();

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

// Back to a running game without any screen change; key eating off.
void multi_pause_reset();
