// Where a ship's subsystems are and which of them to aim at: the nearest
// point of a ship's box, the turret field-of-view tests, the subsystem in
// view nearest a viewer and the one fewest ships attack, and the electronics
// disruption a weapon's blast leaves on nearby subsystems. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
class ship_subsys;
struct ship_weapon_state;

// The point of the ship object's box (its class model's box) nearest the
// world point; true when the point lies inside it (and is returned as it is).
bool object_box_closest_point(const object* objp, const vec3d* world_pnt, vec3d* out);

// Whether a direction (unit, world frame) lies in the turret's field of view
// around its gun normal, widened by size_mod; a turret with a restricted base
// field of view also tests the direction across its base.
bool turret_fov_test(const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy);
// The same always testing the base, and the same never testing it.
bool turret_fov_test_with_base(
    const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy);
bool turret_fov_test_gun_only(
    const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy);
// The field-of-view test toward a target object at dist from the turret.
bool turret_target_in_fov(
    const object* target_objp, const ship_subsys* ss, const vec3d* gun_normal, const vec3d* turret_pos, float dist);

// The working engine subsystem in view of the viewer nearest to it, or null.
ship_subsys* ship_nearest_subsys_in_view(ship* shipp, const vec3d* viewer_pos);
// Of the working subsystems of the kind: the one in the attacker's view that
// fewest ships target (when fewer than 4 do), else the one fewest target
// overall; null when none works.
ship_subsys* ship_least_targeted_subsys(ship* shipp, int type, const vec3d* attacker_pos);

// Extends the electronics disruption of every subsystem of the hit ship
// within the weapon class's outer blast radius of the impact.
void weapon_electronics_disrupt(const object* ship_objp, const vec3d* impact_pos, int weapon_class);

// What these routines ask of the modules above; empty entries answer false.
struct ship_geometry_hooks {
    // Whether the subsystem at its world position lies in the viewer's cone
    // (and faces the viewer when required).
    bool (*subsys_in_view_cone)(const ship_subsys* ss, const object* ship_objp, const vec3d* viewer_pos,
        const vec3d* subsys_world_pos, bool require_facing);
    // Whether any bank of the turret holds a weapon class with the flag.
    bool (*turret_weapon_has_flag)(const ship_weapon_state* weapons, int flag);
};
extern ship_geometry_hooks Ship_geometry_hooks;
