// Turrets as the AI fires them: where a turret's current gun point is and
// which way it shoots.
#pragma once

#include "math/vecmat.h"

class object;
class ship_subsys;

// The world position of the turret's current firing point (its next firing
// point, or its subsystem point when it has none) and its firing direction.
// So far the position goes through the ship's frame alone (the turret's own
// turn is not applied) and the direction is the turret's normal in the world,
// whether or not use_angles is asked and a target point is given.
void turret_gun_world_position(const object* parent, const ship_subsys* turret, vec3d* gun_pos, vec3d* gun_dir,
    bool use_angles = true, const vec3d* target_point = nullptr);
