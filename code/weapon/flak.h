// Flak: shells that need not hit. Each shell is given a detonation range
// when fired, scattered around the distance to its target, and bursts once
// it has flown that far. Also the muzzle flash of flak guns.
#pragma once

#include "math/vecmat.h"

class object;
struct physics_record;

// Gives the flak shell its detonation range toward the predicted target
// position; a damaged gun (strength 0..1) scatters wider.
void flak_pick_detonation_range(object* objp, float strength, const vec3d* predicted_target_pos);
void flak_set_detonation_range(object* objp, float range);
float flak_detonation_range(const object* objp);
// The flak class's muzzle flash at pos along dir, moving with the parent.
void flak_spawn_muzzle_flash(const vec3d* pos, const vec3d* dir, const physics_record* parent_pip,
    int turret_weapon_class);
