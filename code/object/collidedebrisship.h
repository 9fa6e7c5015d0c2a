// Ships against debris and asteroids: contact, push, damage on both sides,
// sounds and the HUD notice, and when to look again while they are apart.
#pragma once

struct collision_pair;

// pair.a the piece of debris, pair.b the ship; 0 (the pair stays).
int collision_handler_debris_ship(collision_pair* pair);
// pair.a the asteroid, pair.b the ship; 0 (the pair stays).
int collision_handler_asteroid_ship(collision_pair* pair);
