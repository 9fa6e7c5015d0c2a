// Turret geometry the AI needs: where a turret's current firing point lies in
// the world and which way it fires. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship_subsys;

// The world position of the turret's next firing point and its firing
// direction. So far the direction is always the turret normal turned by the
// ship's orientation (barrel or not, target or not), and the turret's own
// turning is not applied.
void turret_gun_world_position(const object* objp, const ship_subsys* ssp, vec3d* gpos, vec3d* gvec,
    bool use_angles, const vec3d* targetp);
