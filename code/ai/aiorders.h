// Orders to AI ships: each puts a ship into a mode with its target, goal
// object or waypoints (attack, guard, stay near or still, waypoints, fly to
// a ship, form on a wing, warp out), and the default behaviour of a ship
// without orders. Main thread only.
#pragma once

#include "math/vecmat.h"

struct ai_info;
class object;
class waypoint_list;

// Attack attacked, or (null) the nearest enemy of the class (-1: any) in
// reach. priority must be 0.
void ai_attack_object(object* attacker, object* attacked, int priority, int ship_class = -1);
// Attack a random present member of the wing.
void ai_attack_wing(object* attacker, int wingnum);
// Aim at the subsystem of that index of the current target: 1 on success.
int ai_attack_subsystem(object* attacker, int subnum);
void ai_evade_object(object* evader, object* evaded);
// Guard the other ship, or its whole wing when it flies in another wing.
void ai_guard_object(object* guard, object* other);
void ai_guard_wing(object* guard, int wingnum);
void ai_stay_near(object* objp, object* other, float distance);
// Hold the point, or (null) the point 100 ahead of the ship.
void ai_stay_still(object* objp, const vec3d* point);
void ai_keep_safe_distance(object* objp);
void ai_start_waypoints(object* objp, waypoint_list* wp_list, int wp_flags);
void ai_fly_to_ship(object* objp, int shipnum);
// Fighters and bombers fly in formation on the leader; other classes are
// only logged.
void ai_form_on_wing(object* objp, object* leader);
void ai_begin_warp_out(object* objp, ai_info* aip);
// The mode of a ship without orders: attack for fighters and bombers, keep
// safe for support ships, sentry for sentry guns, none otherwise.
void ai_default_behaviour(object* objp);
