// What the player's controls do to the player's own flight: matching the
// target's speed, and the physics style the pilot flies with. Main thread only.
#pragma once

// Stops matching the target's speed, or starts it when the target is a ship
// moving forward faster than 0.1 (or, docked, whose docked group does).
// Nothing without a ship target, or for a network observer.
void player_toggle_match_target_speed();

// The pilot flies with the alternative physics style.
extern bool Player_alt_physics_style;
// Switches the player's flight between the two physics styles. So far only
// the switch is logged: the flight model has one style.
void toggle_physics_style();
