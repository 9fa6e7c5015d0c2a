// Ships against ships: where two hulls meet this step (the larger ship's
// turning parts included), the impulse that separates them (shared with
// debris and asteroids), landings, damage, sounds and HUD notices, planets,
// kamikaze rams, friendly bumps and warp pushes.
#pragma once

#include "gamesnd/gamesnd.h"

class object;
class ship_info;
struct collision_info_struct;
struct collision_pair;
struct matrix;
struct vec3d;

// One collision test of a ship pair (and of debris and asteroids against
// ships): the collision information the model tests fill.
using ship_collision_info = collision_info_struct;

// The pair handler (Collision pairs); 1 only for a pair with a waypoint.
int collision_handler_ship_ship(collision_pair* pair);
// Fills info with the earliest contact of info.light's sphere against
// info.heavy's model; false when they do not touch this step.
bool ship_ship_test_hit(ship_collision_info* info);
// Computes and applies the impulse of a filled info (ships, debris or
// asteroids).
void collision_impulse_apply(ship_collision_info* info);
// The collision sounds at the contact; a's class overrides come first.
void ship_ship_sounds(const vec3d* world_hit_pos, object* a, object* b, bool player_involved);
// The sound for a default collision sound (51 heavy, 52 light, 53 shielded):
// a's class override, else b's, else the default.
gamesnd_id collision_sound_resolve(int default_id, const object* a, const object* b);
// Damage for flying near a ship named "planet...".
void planet_damage(object* ship_obj, object* planet_obj);
// A fast ship of a pushing type pushes a pushable light ship aside.
void ship_ship_warp_push(object* heavy, object* light, float impulse, const vec3d* normal);
// An asteroid against a big or huge ship counts heavier: its mass times 10,
// 4 or 2 by size, at most the ship's. True (with the mass and which object
// it is in out_mass and out_which: 0 light, 1 heavy) when it applies.
bool asteroid_mass_adjust(const object* light, const object* heavy, float* out_mass, int* out_which);
// B transposed times M times B.
void matrix_to_frame(matrix* m, const matrix* b);
// A kamikaze ship ramming a big or huge ship of another team dies.
void kamikaze_ram_check(object* a, object* b);
// Whether the contact lies on a landing surface of the heavy class.
bool landing_surface_hit(const ship_info* sip, const ship_collision_info* info);
// Whether the ship's name begins with "planet".
bool ship_is_planet(const object* objp);
