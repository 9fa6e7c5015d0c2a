// Weapons against weapons: shots meeting bombs and other weapons with hit
// points, which can be shot down.
#pragma once

struct collision_pair;

// The pair handler (pair.a and pair.b both weapons, the one without hit
// points first); 1 when the pair is finished, 0 to test it again next step.
int collision_handler_weapon_weapon(collision_pair* pair);
