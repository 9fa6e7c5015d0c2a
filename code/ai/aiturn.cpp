/*
 * Turns a ship or weapon by one frame towards a point in the world. ai_turn_towards_vector drives
 * the rest: it takes rate and acceleration limits from the ship or weapon class, adjusts them for
 * rotational damping, builds a goal direction and a bank, and hands these to the vector library's
 * turn functions. The result goes either into the physics state or straight into the object.
 * Ai_framerate_independent_turning governs both the adjustment of the limits and the place where
 * the result is stored, so the two steps have to agree on it.
 */
#include "ai/aiturn.h"

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "math/floating.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <cmath>

namespace
{

// Null for a weapon, a bad instance or a ship without an AI record; callers then leave out the
// rules that depend on AI settings.
const ai_info* ship_ai(const object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const int ai_index = Ships[objp->instance].ai_index;
    return ai_index >= 0 && ai_index < MAX_AI_INFO ? &Ai_info[ai_index] : nullptr;
}

const ship_info* ship_class_of(const object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const int ship_class = Ships[objp->instance].ship_info_index;
    return ship_class >= 0 && ship_class < ship_info_size() ? &Ship_info[static_cast<std::size_t>(ship_class)]
                                                            : nullptr;
}

// Frametime is 16.16 fixed point, so 65536 is one second and 32768 gives 0.5.
float frame_seconds()
{
    return static_cast<float>(Frametime) / 65536.0f;
}

} // namespace

// Both limits are zeroed first, so they are zero whenever this returns false. An object without a
// usable class or turn time still gets true, with zero limits.
bool ai_turn_limits(const object* objp, int flags, const vec3d* turnrate_mod, vec3d* vel_limit, vec3d* acc_limit)
{
    *vel_limit = vmd_zero_vector;
    *acc_limit = vmd_zero_vector;
    if (objp->flags[Object::Object_Flags::Immobile]) {
        return false;
    }
    const bool is_weapon = objp->type == OBJ_WEAPON;
    const ship_info* sip = ship_class_of(objp);
    const ai_info* aip = ship_ai(objp);
    if (sip != nullptr) {
        // A non-null sip already proves that objp->instance is a valid index into Ships.
        const ship& shipp = Ships[objp->instance];
        if (!(flags & TURN_FORCED) && ship_subsystem_type_strength(&shipp, SUBSYSTEM_ENGINE) <= 0.0f) {
            return false;
        }
    }

    float turn_time = 0.0f;
    if (is_weapon) {
        if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
            const int wclass = Weapons[objp->instance].weapon_info_index;
            if (wclass >= 0 && wclass < static_cast<int>(Weapon_info.size())) {
                turn_time = Weapon_info[static_cast<std::size_t>(wclass)].turn_time;
            }
        }
    } else if (sip != nullptr) {
        turn_time = sip->mean_xy_rotation_time;
    }

    if (sip != nullptr && aip != nullptr &&
        aip->ai_profile_flags[AI::Profile_Flags::Use_axial_turnrate_differences]) {
        *vel_limit = sip->max_rotation_rate;
    } else if (turn_time > 0.0f) {
        // The turn time is that of a full circle: 4 seconds give about 1.57 radians per second on
        // each axis.
        const float rate = PI2 / turn_time;
        *vel_limit = {rate, rate, rate};
    }
    if (turnrate_mod != nullptr) {
        vel_limit->x *= turnrate_mod->x;
        vel_limit->y *= turnrate_mod->y;
        vel_limit->z *= turnrate_mod->z;
    }

    // Slows only ships whose team the player's team attacks; a scale of 2 halves the rate. This
    // comes before the acceleration is copied from the rate, so both shrink together. The zero
    // test prevents a division by zero.
    if (sip != nullptr && aip != nullptr && !(flags & (TURN_FULL_RATE | TURN_FORCED)) && Player_ship != nullptr &&
        iff_team_attacks(Player_ship->team, Ships[objp->instance].team) && aip->ai_turn_time_scale != 0.0f) {
        vm_vec_scale(vel_limit, 1.0f / aip->ai_turn_time_scale);
    }

    *acc_limit = *vel_limit;
    if (is_weapon) {
        vm_vec_scale(acc_limit, 8.0f);
    }
    return true;
}

// The extra damping fades linearly with the time left: 2000 remaining gives 5 times rotdamp, 1000
// gives 3 times, and 0 the plain value.
float ai_turn_effective_rotdamp(const object* objp)
{
    const physics_record& pi = objp->phys_info;
    float r = pi.rotdamp;
    if (pi.flags & Physics::Reduced_damp) {
        const int remaining = stamp_until(pi.reduced_damp_stamp);
        if (remaining > 0) {
            r += 4.0f * r * (static_cast<float>(remaining) / 2000.0f);
        }
    }
    return r;
}

void ai_turn_limits_adjust(vec3d* vel_limit, vec3d* acc_limit, float rotdamp, bool is_weapon)
{
    if (!Ai_framerate_independent_turning) {
        return;
    }
    const float r = rotdamp;
    if (Ai_respect_tabled_turn_time_rotdamp) {
        // Zero damping would divide by zero, so the acceleration is made very large instead. With
        // r = 0.5 the acceleration equals the rate limit.
        if (r != 0.0f) {
            *acc_limit = *vel_limit;
            vm_vec_scale(acc_limit, 0.5f / r);
        } else {
            vm_vec_scale(acc_limit, 1000.0f);
        }
        return;
    }
    // The acceleration is first taken from the full rate, and that value stays only when r is 0.
    // Otherwise it is derived again from the reduced rate: a rate of 1 with r = 0.5 ends with both
    // limits at 0.128.
    if (is_weapon) {
        *acc_limit = *vel_limit;
        vm_vec_scale(acc_limit, 1000.0f);
        vm_vec_scale(vel_limit, 0.128f);
        if (r != 0.0f) {
            *acc_limit = *vel_limit;
            vm_vec_scale(acc_limit, 0.5f / r);
        }
        return;
    }
    // Each axis takes the smaller of b and c as its new rate. With both limits at 1, r = 0.5 gives
    // b = 1 and c = 2, so the rate stays 1 and the acceleration is untouched. With r = 2, b = 4
    // and c = 2, so the rate becomes 2 and the acceleration 1.5. At b = c the factor is 1, so the
    // two branches meet without a jump.
    for (int axis = 0; axis < 3; ++axis) {
        const float b = 2.0f * acc_limit->a1d[axis] * r;
        const float c = 2.0f * vel_limit->a1d[axis];
        if (b <= c) {
            vel_limit->a1d[axis] = b;
        } else {
            vel_limit->a1d[axis] = c;
            acc_limit->a1d[axis] = (2.0f - c / b) * acc_limit->a1d[axis];
        }
    }
}

void ai_turn_apply(object* objp, const matrix* new_orient, const vec3d* new_rotvel)
{
    if (Ai_framerate_independent_turning) {
        objp->phys_info.ai_desired_orient = *new_orient;
        objp->phys_info.desired_rotvel = *new_rotvel;
    } else {
        objp->orient = *new_orient;
        objp->phys_info.rotvel = *new_rotvel;
    }
}

void ai_turn_towards_vector(const vec3d* dest, object* objp, const vec3d* slide_vec, const vec3d* rel_pos,
    float bank_override, int flags, const vec3d* rvec, const vec3d* turnrate_mod)
{
    Assertion(objp->type == OBJ_SHIP || objp->type == OBJ_WEAPON,
        "ai_turn_towards_vector called on a non-ship non-weapon object!");
    if (objp->type != OBJ_SHIP && objp->type != OBJ_WEAPON) {
        return;
    }
    const bool is_weapon = objp->type == OBJ_WEAPON;
    vec3d vel_limit;
    vec3d acc_limit;
    if (!ai_turn_limits(objp, flags, turnrate_mod, &vel_limit, &acc_limit)) {
        return;
    }
    ai_turn_limits_adjust(&vel_limit, &acc_limit, ai_turn_effective_rotdamp(objp), is_weapon);
    // Has to follow the adjustment, which may compute the acceleration afresh from the rate and
    // would discard this factor.
    if (flags & TURN_SLOW_BANK) {
        acc_limit.z *= 0.2f;
    }

    vec3d turn_point = objp->pos;
    if (rel_pos != nullptr) {
        vec3d offset;
        // Takes the pivot offset from the object's frame into the world, so that the direction is
        // measured from the pivot and not from the object's centre.
        vm_vec_rotate_transposed(&offset, rel_pos, &objp->orient);
        vm_vec_add_in_place(&turn_point, &offset);
    }
    vec3d goal_dir;
    vm_vec_unit_direction(&goal_dir, dest, &turn_point);
    if (slide_vec != nullptr) {
        // The goal direction has length 1 here, so the slide vector's length sets its weight: a
        // slide of length 1 at right angles shifts the goal by 45 degrees.
        vm_vec_add_in_place(&goal_dir, slide_vec);
        vm_vec_normalize(&goal_dir);
    }

    const ship_info* sip = ship_class_of(objp);
    const ai_info* aip = ship_ai(objp);
    float bank = 0.0f;
    if (!is_weapon && !(flags & TURN_NO_BANK) &&
        !(sip != nullptr && sip->flags[Ship::Class_Flags::Dont_bank_when_turning])) {
        // This asks whether the ship's team attacks the player's, the reverse of the question in
        // ai_turn_limits; the two can differ when hostility is one-sided.
        if (bank_override != 0.0f && Player_ship != nullptr &&
            iff_team_attacks(Ships[objp->instance].team, Player_ship->team)) {
            bank = bank_override;
        } else {
            // The bank grows with how far the right vector swung since the last orientation: 0.1
            // radians gives about 1.0 times banking_const. The dot product has no sign, so the old
            // forward vector supplies it: if it now lies to the left, the nose went right and the
            // bank is negative.
            float d = vm_vec_dot_product(&objp->orient.rvec, &objp->last_orient.rvec);
            d = (1.0f - d) * 200.0f * objp->phys_info.banking_const;
            if (vm_vec_dot_product(&objp->last_orient.fvec, &objp->orient.rvec) < 0.0f) {
                d = -d;
            }
            bank = d;
        }
    }

    // Stays false for weapons, since ship_ai gives null for them.
    const bool sync_axes = aip != nullptr && aip->ai_profile_flags[AI::Profile_Flags::No_turning_directional_bias];
    matrix new_orient;
    vec3d new_rotvel;
    const float dt = frame_seconds();
    // A given right vector fixes the roll as well, so the bank worked out above goes unused on
    // this path.
    if (rvec != nullptr) {
        matrix goal;
        vm_vector_2_matrix_normalizing(&goal, &goal_dir, nullptr, rvec);
        vm_turn_toward_orient(&goal, &objp->orient, dt, &objp->phys_info.rotvel, &new_orient, &new_rotvel,
            &vel_limit, &acc_limit, sync_axes, false);
    } else {
        vm_turn_toward_forward(&goal_dir, &objp->orient, dt, &objp->phys_info.rotvel, bank, &new_orient,
            &new_rotvel, &vel_limit, &acc_limit, sync_axes);
    }
    ai_turn_apply(objp, &new_orient, &new_rotvel);
}
