// Weapons against ships: whether a weapon in flight hits a ship's shield or
// hull this step, what the hit does (hooks, shield effect, detonation,
// damage, push, decal), and when to look again for lasers inside big ships.
#pragma once

class object;
struct collision_pair;
struct vec3d;

// The pair handler (pair.a the ship, pair.b the weapon); 1 when the pair is
// never to be tested again.
int collision_handler_ship_weapon(collision_pair* pair);
// Tests the weapon's path from its last position to where it is time_limit
// seconds from now against the ship. A hit in this step is applied; a later
// one only reports its time through next_hit_ms (ms) when that is given.
// 1 when a hit occurred or was predicted.
int ship_weapon_test_hit(object* ship_objp, object* weapon_objp, float time_limit, int* next_hit_ms);
// The default consequences of a hit: detonation, damage, push, HUD and decal.
void ship_weapon_apply_hit(object* weapon_obj, object* ship_obj, const vec3d* world_hitpos,
    const vec3d* local_hitpos, int quadrant, int submodel, const vec3d* local_normal);
// The look-ahead for a laser inside a big or huge ship's sphere; 1 for never.
int ship_weapon_inside_big_ship(object* ship_obj, object* weapon_obj, collision_pair* pair);
// The ship's forward speed t seconds from now if it accelerates toward its
// class's top speed.
float ship_speed_after(const object* ship_obj, float t);
// Records the weapon as the ship AI's danger weapon when it is the more
// dangerous one.
void ai_record_danger_weapon(object* ship_obj, object* weapon_obj);
