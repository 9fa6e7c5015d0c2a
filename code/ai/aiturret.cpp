/*
 * Finds where a turret's next shot starts and which way it points, and answers questions about the
 * weapons in its banks. The position comes from the ship's model; the direction starts as the
 * turret normal and is replaced by an aimed one when the caller and the turret's settings allow
 * it. Turrets sharing one fire direction may aim at their own enemy through turret_lead_point,
 * which also renews aiming data kept in the subsystem. turret_install_hooks offers some of these
 * answers to the camera and ship geometry code through function pointers.
 */
#include "ai/aiturret.h"

#include "ai/ai.h"
#include "ai/aibigship.h"
#include "ai/aiweapons.h"

#include "camera/camera.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "mission/missionparse.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace {

// Null for anything but a ship with a valid instance and class; the gun position then stays at the
// object's centre.
const polygon_model* turret_ship_model(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const ship& shipr = Ships[objp->instance];
    return shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()
               ? model_get_by_id(Ship_info[shipr.ship_info_index].model_num)
               : nullptr;
}

// Calls fn with the weapon class of every bank that holds one.
template <typename Fn>
void for_each_bank_weapon(const ship_weapon_state* weapons, Fn fn)
{
    Assertion(weapons != nullptr, "A turret's weapons are needed");
    if (weapons == nullptr) {
        return;
    }
    // Each loop is bounded by both the bank count and the array size, and slots without a valid
    // class are skipped. A class mounted in two banks is visited twice, which makes no difference
    // to the callers here because they only combine flags or tests.
    for (int i = 0; i < weapons->num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        const int w = weapons->primary_bank_weapons[i];
        if (w >= 0 && w < static_cast<int>(Weapon_info.size())) {
            fn(Weapon_info[w]);
        }
    }
    for (int i = 0; i < weapons->num_secondary_banks && i < SHIP_BANK_SECONDARIES; ++i) {
        const int w = weapons->secondary_bank_weapons[i];
        if (w >= 0 && w < static_cast<int>(Weapon_info.size())) {
            fn(Weapon_info[w]);
        }
    }
}

// Where a turret sharing one fire direction aims at its enemy: the point
// led by the shot's flight time. Lead_none when the turret has no weapon to
// aim with, Lead_no_enemy when it has no valid enemy. barrel is the turret
// normal in the world. The turret's enemy picture and attack point are
// caches that aiming renews.
enum class Lead { Aimed, None, No_enemy };
// Writes out only when it returns Aimed. objp must be a ship with a valid instance, because Ships
// is indexed before anything else is checked.
Lead turret_lead_point(const object* objp, ship_subsys* ssp, const vec3d* origin, const vec3d* barrel, vec3d* out)
{
    const subsystem_definition* tp = ssp->system_info;
    const int enemy_objnum = ssp->turret_enemy_objnum;
    const ship& shipr = Ships[objp->instance];
    if (enemy_objnum < 0 || enemy_objnum >= MAX_OBJECTS || Objects[enemy_objnum].type == OBJ_NONE) {
        // Callers that aim a turret at a target of their own (beams) may
        // leave its enemy unset: the turret then keeps to its barrel.
        log_printf_category("Warning", "The turret enemy object number %d for %s on ship name %s is invalid.\n",
            enemy_objnum, tp->subobj_name, shipr.ship_name);
        return Lead::No_enemy;
    }
    // The first bank alone supplies the shot speed and range, even if other banks hold different
    // weapons.
    const int bank = turret_first_bank(&ssp->weapons);
    const weapon_info* wip = bank >= 0 ? turret_bank_weapon_info(&ssp->weapons, bank) : nullptr;
    const ai_info* aip = ai_info_of(objp);
    if (wip == nullptr || aip == nullptr) {
        return Lead::None;
    }
    const object* enemy = &Objects[enemy_objnum];
    const float strength = ship_subsystem_type_strength(&shipr, SUBSYSTEM_WEAPONS);
    // Has to come before the reads of last_aim_enemy_pos and last_aim_enemy_vel below, or the aim
    // would rest on values from an earlier call.
    turret_update_enemy_picture(aip, enemy, ssp);

    vec3d aim;
    // Without a subsystem to aim at, a big ship gets an attack point chosen for this turret's
    // position and field of view, while other enemies are aimed at by their stored position.
    if (ssp->targeted_subsys == nullptr || ssp->flags[Ship::Subsystem_Flags::No_subsystem_targeting]) {
        const ship_info* esip = enemy->type == OBJ_SHIP && Ships[enemy->instance].ship_info_index >= 0
                                    ? &Ship_info[static_cast<std::size_t>(Ships[enemy->instance].ship_info_index)]
                                    : nullptr;
        if (esip != nullptr && ship_class_is_big_or_huge(esip)) {
            // The shot reaches no farther than its flight or its range limit: speed 400 for 5
            // seconds is 2000, but a weapon_range of 1500 wins.
            const float range = std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
            big_ship_attack_point_for_turret(enemy, ssp, origin, barrel, &aim, range, tp->turret_fov);
        } else {
            aim = ssp->last_aim_enemy_pos;
        }
    } else {
        // The subsystem's offset is turned into the world and added to the stored enemy position,
        // not the current one, so any difference between them carries over to the subsystem.
        // Without a definition the offset is zero.
        vec3d offset = vmd_zero_vector;
        if (ssp->targeted_subsys->system_info != nullptr) {
            vm_vec_rotate_transposed(&offset, &ssp->targeted_subsys->system_info->pnt, &enemy->orient);
        }
        vm_vec_add(&aim, &ssp->last_aim_enemy_pos, &offset);
    }
    vec3d enemy_vel = ssp->last_aim_enemy_vel;
    if (The_mission.ai_profile != nullptr &&
        The_mission.ai_profile->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
        // Shots that inherit the shooter's velocity need less lead when both move the same way:
        // enemy 50, shooter 20 and a factor of 1 leave 30.
        vm_vec_scale_add(&enemy_vel, &enemy_vel, &objp->phys_info.vel, -wip->vel_inherit_amount);
    }
    // The time the enemy has been in range counts in full with weapons subsystems at strength 1
    // and by half at strength 0: 4 seconds count as 4 or 2.
    ai_predict_enemy_pos_turret(out, origin, objp, &aim, &enemy_vel, wip->max_speed,
        (strength + 1.0f) * ssp->turret_time_enemy_in_range * 0.5f);
    return Lead::Aimed;
}

// Passes use_angles as true, so the camera gets the turret normal and the turret's enemy plays no
// part. On false the outputs are left untouched.
bool camera_turret_gun(const object* shipobj, int submodel, vec3d* gun_pos, vec3d* gun_dir)
{
    if (shipobj == nullptr || shipobj->type != OBJ_SHIP || submodel < 0) {
        return false;
    }
    ship_subsys* ss = ship_subsystem_by_submodel(&Ships[shipobj->instance], submodel);
    if (ss == nullptr || ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET) {
        return false;
    }
    turret_gun_world_position(shipobj, ss, gun_pos, gun_dir, true, nullptr);
    return true;
}

bool camera_ship_has_turret_on(const object* shipobj, int submodel)
{
    if (shipobj == nullptr || shipobj->type != OBJ_SHIP || submodel < 0) {
        return false;
    }
    const ship_subsys* ss = ship_subsystem_by_submodel(&Ships[shipobj->instance], submodel);
    return ss != nullptr && ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
}

// Adapts the flag test to the hook, which passes the flag as a plain int.
bool geometry_turret_flag(const ship_weapon_state* weapons, int flag)
{
    return turret_any_bank_flag(weapons, static_cast<Weapon::Info_Flags>(flag));
}

} // namespace

// gpos is filled in every case that passes the null checks; gvec may be null when only the
// position is wanted. When use_angles is true, the direction is the turret normal whatever targetp
// says.
void turret_gun_world_position(const object* objp, const ship_subsys* ssp, vec3d* gpos, vec3d* gvec,
    bool use_angles, const vec3d* targetp)
{
    Assertion(objp != nullptr && ssp != nullptr && gpos != nullptr, "arguments cannot be null");
    if (objp == nullptr || ssp == nullptr || gpos == nullptr) {
        return;
    }
    *gpos = objp->pos;
    const subsystem_definition* tp = ssp->system_info;
    const polygon_model* pm = turret_ship_model(objp);
    // A turret without a separate gun submodel uses its base submodel for the firing points.
    const int gun = tp != nullptr ? (tp->turret_gun_submodel >= 0 ? tp->turret_gun_submodel : tp->subobj_num) : -1;
    if (pm != nullptr && tp != nullptr) {
        if (tp->turret_num_firing_points > 0) {
            // The counter may run past the number of points, so it wraps: 5 with 4 points selects
            // point 1.
            const int point = ssp->turret_next_fire_pos % tp->turret_num_firing_points;
            model_local_point_to_world_static(gpos, &tp->turret_firing_points[point], pm, gun, &objp->orient,
                &objp->pos);
        } else {
            // A turret without firing points fires from its gun's origin.
            model_local_point_to_world_static(gpos, &vmd_zero_vector, pm, gun, &objp->orient, &objp->pos);
        }
    }
    if (gvec == nullptr) {
        return;
    }
    // The caller's vector is kept because a shared-direction turret without a weapon to aim with
    // hands it back unchanged.
    const vec3d given = *gvec;
    // The normal in world space is the fallback for the steps below, which replace it only once
    // they have a usable direction.
    vm_vec_rotate_transposed(gvec, &ssp->turret_normal, &objp->orient);
    if (use_angles || tp == nullptr) {
        return;
    }
    const bool shared = tp->flags[Model::Subsystem_Flags::Share_fire_direction];
    if (!shared) {
        vec3d dir;
        // Each shot aims from its own firing point. A distance of zero gives no direction, so the
        // normal stays.
        if (targetp != nullptr && vm_vec_unit_direction(&dir, targetp, gpos) > 0.0f) {
            *gvec = dir;
        }
        return;
    }
    // Averaging all firing points gives one origin for the whole turret, so the direction doesn't
    // jump as the next firing point changes and the shots fly parallel.
    vec3d origin = *gpos;
    if (pm != nullptr && tp->turret_num_firing_points > 0) {
        vec3d sum = vmd_zero_vector;
        for (int i = 0; i < tp->turret_num_firing_points; ++i) {
            vec3d world;
            model_local_point_to_world_static(&world, &tp->turret_firing_points[i], pm, gun, &objp->orient,
                &objp->pos);
            vm_vec_add(&sum, &sum, &world);
        }
        vm_vec_scale(&sum, 1.0f / static_cast<float>(tp->turret_num_firing_points));
        origin = sum;
    }
    vec3d aim_target;
    if (targetp != nullptr) {
        aim_target = *targetp;
    } else {
        // The cast is needed because aiming renews data in the subsystem, so this call can change
        // ssp although the parameter is const.
        const Lead lead = turret_lead_point(objp, const_cast<ship_subsys*>(ssp), &origin, gvec, &aim_target);
        if (lead == Lead::None) {
            *gvec = given;
        }
        // With no valid enemy the turret normal set earlier remains the answer.
        if (lead != Lead::Aimed) {
            return;
        }
    }
    vec3d dir;
    if (vm_vec_unit_direction(&dir, &aim_target, &origin) > 0.0f) {
        *gvec = dir;
    }
}

// False when no bank holds a valid weapon.
bool turret_any_bank_subtype(const ship_weapon_state* weapons, int subtype)
{
    bool found = false;
    for_each_bank_weapon(weapons, [&](const weapon_info& wip) { found = found || wip.subtype == subtype; });
    return found;
}

bool turret_any_bank_flag(const ship_weapon_state* weapons, Weapon::Info_Flags flag)
{
    bool found = false;
    for_each_bank_weapon(weapons, [&](const weapon_info& wip) { found = found || wip.wi_flags[flag]; });
    return found;
}

// Combines the flags of every bank, so two flags set in the result may come from different
// weapons.
weapon_info_flagset turret_weapon_flags_union(const ship_weapon_state* weapons)
{
    weapon_info_flagset flags;
    for_each_bank_weapon(weapons, [&](const weapon_info& wip) { flags |= wip.wi_flags; });
    return flags;
}

void turret_install_hooks()
{
    Camera_ship_hooks.turret_gun_world_position = camera_turret_gun;
    // Filled only while empty, so a function installed earlier keeps its place; the other two
    // hooks are overwritten on every call.
    if (Camera_ship_hooks.ship_has_turret_on == nullptr) {
        Camera_ship_hooks.ship_has_turret_on = camera_ship_has_turret_on;
    }
    Ship_geometry_hooks.turret_weapon_has_flag = geometry_turret_flag;
}
