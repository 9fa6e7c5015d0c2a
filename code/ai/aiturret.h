// Turrets: where a turret's current firing point lies in the world and which
// way it fires (along its barrel, at a point, or at its enemy with lead),
// firing one of its banks when asked and timing the bank's next shot, and
// the questions others ask about its weapons. Banks are numbered 0 .. 6:
// 0 .. 2 the primary banks, 3 .. 6 the secondary banks. Main thread only.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"
#include "weapon/weapon_flags.h"

struct ai_info;
class object;
class ship_subsys;
struct ship_weapon_state;
struct weapon_info;

// The world position of the turret's next firing point (its gun's origin
// when it has none) and its firing direction: along the barrel (the turret
// normal in the world) with use_angles, else towards the target point, from
// the average of the firing points for turrets that share one direction.
// A turret that shares one direction and is given no target point aims at
// its enemy with lead: at its targeted subsystem, a point of a big enemy's
// hull, or the enemy as the turret last pictured it; without an enemy it
// keeps to its barrel (logged), without weapons gvec stays as it was.
// Submodel turns are not applied yet.
void turret_gun_world_position(const object* objp, const ship_subsys* ssp, vec3d* gpos, vec3d* gvec,
    bool use_angles = true, const vec3d* targetp = nullptr);

// Fires one bank of the turret of the ship object parent_objnum at the
// turret's enemy from gun_pos along gun_dir (flak bursts at flak_range).
// True when the turret counts as having fired, which includes a shot the AI
// held back (the turret then waits about a second); false for a bank with
// no weapon, a pending stamp at the last shot of a salvo, a protected
// target, beams not free, empty ammunition or a turret without firing
// points.
bool turret_fire_bank(int bank, ship_subsys* turret, int parent_objnum, const vec3d* gun_pos, const vec3d* gun_dir,
    float flak_range);
// Sets the bank's next-fire stamp from the weapon's fire wait or burst
// delay, the parent's AI fire-delay scales and the turret's rate of fire.
void turret_schedule_next_shot(int bank, int weapon_class, ship_subsys* turret, const ai_info* parent_aip);
// Refreshes the turret's picture of its enemy when due, else carries the
// last picture on by its velocity for one frame.
void turret_update_enemy_picture(const ai_info* aip, const object* enemy, ship_subsys* turret);

// The bank's weapon class (null when it holds none); the bank's next-fire
// stamp; the first bank (0 with primaries, 3 with only secondaries, -1 none).
const weapon_info* turret_bank_weapon_info(const ship_weapon_state* swp, int bank);
stamp turret_bank_ready_stamp(const ship_weapon_state* swp, int bank);
int turret_first_bank(const ship_weapon_state* swp);

// Whether any bank holding a weapon has one of that subtype (WP_*) or flag,
// and the union of the banks' weapon flags. weapons must be given.
bool turret_any_bank_subtype(const ship_weapon_state* weapons, int subtype);
bool turret_any_bank_flag(const ship_weapon_state* weapons, Weapon::Info_Flags flag);
weapon_info_flagset turret_weapon_flags_union(const ship_weapon_state* weapons);

// Lets the camera follow turret guns and the ship code ask turrets' weapon
// flags.
void turret_install_hooks();

// Turret targeting values of the debug console ("lethality_range",
// "use_parent_target", "mf").
extern float Lethality_range_const;
extern bool Use_parent_target;
extern int aifft_max_checks;
