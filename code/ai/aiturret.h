// Turret geometry the AI needs: where a turret's current firing point lies in
// the world and which way it fires. Main thread only.
#pragma once

#include "math/vecmat.h"
#include "weapon/weapon_flags.h"

class object;
class ship_subsys;
struct ship_weapon_state;

// The world position of the turret's next firing point (its gun's origin
// when it has none) and its firing direction: along the barrel (the turret
// normal in the world) with use_angles, else towards the target point, from
// the average of the firing points for turrets that share one direction.
// Submodel turns are not applied yet.
void turret_gun_world_position(const object* objp, const ship_subsys* ssp, vec3d* gpos, vec3d* gvec,
    bool use_angles = true, const vec3d* targetp = nullptr);

// Whether any bank holding a weapon has one of that subtype (WP_*) or flag,
// and the union of the banks' weapon flags. weapons must be given.
bool turret_any_bank_subtype(const ship_weapon_state* weapons, int subtype);
bool turret_any_bank_flag(const ship_weapon_state* weapons, Weapon::Info_Flags flag);
weapon_info_flagset turret_weapon_flags_union(const ship_weapon_state* weapons);

// Lets the camera follow turret guns and the ship code ask turrets' weapon
// flags.
void turret_install_hooks();
