// How an AI ship uses its guns and missiles: which primary bank it fires,
// where it aims (the enemy led by the shot's flight time, spoiled by an error
// that shrinks with skill and time on target), whether it may fire a missile
// at a target, and whether the line of fire is clear. Main thread only.
#pragma once

#include "math/vecmat.h"
#include "weapon/weapon_flags.h"

struct ai_info;
class object;
class ship_subsys;

// Chooses and makes current the primary bank the ship fires at other_objp;
// returns the bank, -1 without a target. With a preferred flag (NUM_VALUES:
// none) a bank whose weapon has it wins where the choice allows.
int ai_select_primary_weapon(object* objp, object* other_objp,
    Weapon::Info_Flags preferred = Weapon::Info_Flags::NUM_VALUES);

// Seconds until a shot from gun_pos at weapon_speed meets an enemy at
// enemy_pos moving at enemy_vel; 0 when it cannot.
float ai_intercept_time(const vec3d* enemy_pos, const vec3d* enemy_vel, const vec3d* gun_pos, float weapon_speed);

// The point the ship's primaries aim at, for an enemy at enemy_pos moving at
// enemy_vel.
void ai_predict_enemy_pos(vec3d* predicted, const object* shooter, const vec3d* enemy_pos, const vec3d* enemy_vel,
    const ai_info* aip);
// The same for a turret firing from gun_pos at weapon_speed, on target for
// time_in_range seconds.
void ai_predict_enemy_pos_turret(vec3d* predicted, const vec3d* gun_pos, const object* shooter,
    const vec3d* enemy_pos, const vec3d* enemy_vel, float weapon_speed, float time_in_range);

// 1 when the shooter may fire the missile class weapon_index from its
// secondary bank (or the turret) at the target, else 0.
int ai_missile_fire_allowed(int shooter_objnum, int target_objnum, int weapon_index, int secondary_bank,
    const ship_subsys* turret);

// True when no ship, asteroid or debris piece of at least min_radius lies
// between the source and the target. Exactly one source: a primary bank, a
// secondary bank (-1: none) or a turret (null: none).
bool ai_line_of_sight(int shooter_objnum, int target_objnum, float min_radius, int primary_bank, int secondary_bank,
    const ship_subsys* turret);
