// Countermeasures: weapon classes with the flag "countermeasure" that a ship
// drops behind it to decoy missiles. Their launch velocity, and the alert a
// player gets when one of their countermeasures decoyed a missile.
#pragma once

class object;

// The new countermeasure drifts backwards from its parent at 25 units per
// second plus a random part of length 2; equal seeds give equal directions on
// every machine.
void cmeasure_launch_velocity_set(object* objp, const object* parent_objp, int seed);
// Alerts the player whose ship dropped the countermeasure objp; nothing for
// other objects and for ships no player flies.
void cmeasure_success_alert(const object* objp);
// The notice the local player gets when a countermeasure of theirs decoyed a
// missile.
void cmeasure_success_notice();
