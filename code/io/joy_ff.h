// Force feedback on the joystick through SDL's haptic interface. Nothing in
// this program opens a haptic device or creates the effects, so every
// operation returns at once.
#pragma once

// The player's ship was destroyed: both effects of the player-death pair are
// stopped and run once.
void ff_player_death();
