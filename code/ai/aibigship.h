// Attacking large ships: the point of a big ship's hull to attack (for
// fighters and turrets alike), and the choice of a fighter or bomber hit by
// a big ship's weapon to strafe that ship or turn on the turret that fired.
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship_subsys;

// How many random vertices per octant an attacker at dist from the centre of
// a target of that radius tries: 4 within one radius, one fewer per further
// radius, and 1 from three radii on.
int big_ship_attack_tries(float dist, float radius);

// A point of the target's hull to attack from attacker_pos: a vertex of the
// four octants nearest the attacker, within weapon_travel_dist and in view
// (in the turret's field of view around attacker_fvec when a turret is
// given, else within fov_dot of attacker_fvec), made exact by a ray at the
// hull. With no hit the attack point is the target's centre and the frame
// point and normal are zero. local_attack_point (the target's frame) and
// surface_normal (world) may be null.
void big_ship_attack_point(const object* target, const vec3d* attacker_pos, const vec3d* attacker_fvec,
    vec3d* attack_point, vec3d* local_attack_point, float fov_dot, float weapon_travel_dist,
    vec3d* surface_normal = nullptr, const ship_subsys* turret = nullptr);

// The turret's attack point on the target: picked anew every 2 to 2.5 s and
// kept in the target's frame in between, so that it moves with the target.
void big_ship_attack_point_for_turret(const object* target, ship_subsys* turret, const vec3d* gun_pos,
    const vec3d* gun_normal, vec3d* attack_point, float weapon_travel_dist, float turret_fov);

// A fighter or bomber attacking a big ship and hit by a big ship's weapon
// (weapon_objnum) strafes the ship that fired: 1 when it entered strafing.
// A ship already strafing is a programming error.
int ai_strafe_entry_on_hit(object* objp, int weapon_objnum);
// Depending on courage, the ship may target the turret that fired the
// weapon at it.
void ai_strafe_consider_turret(object* objp, const object* weapon_objp);

// The submode of strafing entered after a hit.
constexpr int AIS_STRAFE_AVOID = 202;
