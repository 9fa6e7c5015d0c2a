// Force feedback on the joystick through SDL's haptic interface. Nothing in
// this program opens a haptic device or creates the effects, so every
// operation returns at once; the calls the game code makes are only counted.
#pragma once

// The player's ship was destroyed: both effects of the player-death pair are
// stopped and run once.
void ff_player_death();

// How often the game code asked for the player-death effects.
extern int Ff_player_death_calls;
