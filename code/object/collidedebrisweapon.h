// Weapons against debris and asteroids: the path of the step against the
// piece's model, the scripts' say, and the detonation and damage of a hit.
#pragma once

struct collision_pair;

// pair.a the piece of debris, pair.b the weapon; 0 (the pair stays).
int collision_handler_debris_weapon(collision_pair* pair);
// pair.a the asteroid, pair.b the weapon; 0 (the pair stays).
int collision_handler_asteroid_weapon(collision_pair* pair);
