// Beams: weapons that are not objects in flight but rays from a gun (or a
// point) to a target, fired through a request. So far the request and the
// launch entry point, which makes no beam yet.
#pragma once

#include "math/vecmat.h"

class object;
class ship_subsys;
struct beam_aim_info;

constexpr int MAX_BEAMS = 500;

// Bits of beam_fire_request::bfi_flags.
constexpr int BFIF_IS_FIGHTER_BEAM = 1 << 0;
constexpr int BFIF_FORCE_FIRING = 1 << 1;
constexpr int BFIF_TARGETING_COORDS = 1 << 2; // the target is the two points
constexpr int BFIF_FLOATING_BEAM = 1 << 3;    // fired from no turret

// Who fires (beam_fire_request::fire_method).
enum class BeamFireMethod : int {
    Turret = 0,
    Turret_by_operator = 1,
    Primary_bank = 2,
    Spawned = 3, // the child of a detonating weapon
    Floating_by_operator = 4,
    Unused = 5,
};

// What a caller asks a beam to be; callers start from the defaults.
struct beam_fire_request {
    int beam_info_index = -1;
    object* shooter = nullptr;
    vec3d targeting_laser_offset = vmd_zero_vector;
    ship_subsys* turret = nullptr;
    float accuracy = 0.0f;
    object* target = nullptr;
    ship_subsys* target_subsys = nullptr;
    vec3d target_pos1 = vmd_zero_vector;
    vec3d target_pos2 = vmd_zero_vector;
    vec3d starting_pos = vmd_zero_vector;
    beam_aim_info* beam_info_override = nullptr;
    int num_shots = 0;
    int bank = 0;
    int point = 0;
    int bfi_flags = 0; // BFIF_
    char team = 0;
    int burst_seed = 0;
    BeamFireMethod fire_method = BeamFireMethod::Turret;
};

// Fires a beam; its object number, or -1 when none was made (so far always).
int beam_launch(const beam_fire_request* fire_info);

// The firing ship's object number and the weapon class of a beam object; -1
// for each while no beam is ever made.
int beam_parent_object(const object* beam_objp);
int beam_weapon_class(const object* beam_objp);

// The two end points of a beam object (where it leaves its gun and where it
// ends), for the collision pass's extents; false when the object carries no
// beam, which is so far always the case.
bool beam_end_points(const object* beam_objp, vec3d* start, vec3d* end);
