/*
 * Tests weapons against ships and carries out the hits. The pair handler sends lasers close to big
 * ships down a look-ahead path and the rest through a plain test of the current step. Both paths
 * use one hit test, which casts the weapon's path against shield and hull, lets the shield take
 * precedence, and hands a hit that is due to the script hooks and then to the damage code. Hit
 * times are fractions of a segment that starts at the weapon's last position, and much of the
 * timing arithmetic converts them to time from now. The look-ahead path stores its next look in
 * the pair.
 */
#include "object/collideshipweapon.h"

#include "object/objcollide.h"
#include "object/objectshield.h"
#include "object/object.h"

#include "ai/ai.h"
#include "decals/decals.h"
#include "hud/hud.h"
#include "hud/hudwingmanstatus.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "network/multi_msgs_events.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The class index is checked against the table, so callers must handle null; the object's instance
// is not checked and must already be a valid index into Ships.
const ship_info* class_of(const object* ship_obj)
{
    const int index = Ships[ship_obj->instance].ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

const weapon_info* weapon_class(const object* weapon_obj)
{
    const int index = Weapons[weapon_obj->instance].weapon_info_index;
    return index >= 0 && index < weapon_info_size() ? &Weapon_info[static_cast<std::size_t>(index)] : nullptr;
}

// A negative model number or a model that is not found counts as having no shield mesh, as does a
// mesh without triangles.
bool model_has_shield(int model_num)
{
    const polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
    return pm != nullptr && pm->shield.ntris > 0;
}

// The scripts' view of a hit: the variables each hook of the pair sees.
void push_hit_variables(object* self, object* other, object* ship_obj, object* weapon_obj, const vec3d& hitpos)
{
    The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Ship", ship_obj}, {"Weapon", weapon_obj}});
    The_script_state.set_hitpos_hook_variable(hitpos);
}

// Each push needs one matching pop. The list names Hitpos too, because the push sets it in a
// separate call.
void pop_hit_variables()
{
    The_script_state.pop_hook_variables({"Self", "Object", "Ship", "Weapon", "Hitpos"});
}

} // namespace

float ship_speed_after(const object* ship_obj, float t)
{
    const float tau = ship_obj->phys_info.forward_accel_time;
    const float speed = ship_obj->phys_info.fspeed;
    // A zero time constant would divide by zero below, so the current speed stands for all times.
    if (tau == 0.0f) {
        return speed;
    }
    const ship_info* sip = class_of(ship_obj);
    // Without a class the top equals the current speed, which makes the result constant.
    const float top = sip != nullptr ? sip->max_velocity.z : speed;
    return speed + (1.0f - std::exp(-t / tau)) * (top - speed);
}

// Keeps one weapon per ship AI as its danger weapon, stored as object index plus signature. The
// signature is what tells the recorded weapon from a later object in the same slot, so the two
// fields must be written together.
void ai_record_danger_weapon(object* ship_obj, object* weapon_obj)
{
    Assertion(ship_obj->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
    const int ai_index = Ships[ship_obj->instance].ai_index;
    if (ai_index < 0) {
        return;
    }
    ai_info& aip = Ai_info[ai_index];
    if (aip.danger_weapon_objnum == -1) {
        aip.danger_weapon_objnum = OBJ_INDEX(weapon_obj);
        aip.danger_weapon_sig = weapon_obj->signature;
        return;
    }
    object* recorded = &Objects[aip.danger_weapon_objnum];
    if (recorded->signature != aip.danger_weapon_sig) {
        return; // its slot was reused
    }
    // The weapon with the lower estimate is kept; on a tie the recorded one stays.
    if (ai_weapon_danger_estimate(ship_obj, recorded) > ai_weapon_danger_estimate(ship_obj, weapon_obj)) {
        aip.danger_weapon_objnum = OBJ_INDEX(weapon_obj);
        aip.danger_weapon_sig = weapon_obj->signature;
    }
}

// Order matters here: the normal and the weapon's state are gathered first, then the impact runs,
// then damage, HUD, push and decal follow from the copies. A quadrant of -1 means the hull was
// hit. Without a normal there is no decal.
void ship_weapon_apply_hit(object* weapon_obj, object* ship_obj, const vec3d* world_hitpos,
    const vec3d* local_hitpos, int quadrant, int submodel, const vec3d* local_normal)
{
    (void)local_hitpos;
    const weapon_info* wip = weapon_class(weapon_obj);
    ship& shipp = Ships[ship_obj->instance];
    const weapon& wp = Weapons[weapon_obj->instance];

    vec3d world_normal = vmd_zero_vector;
    if (local_normal != nullptr) {
        // A normal from a submodel is turned through the model instance, since that part may have
        // rotated; otherwise it is taken to be in the ship's own frame.
        if (submodel >= 0 && shipp.model_instance_num >= 0) {
            model_local_dir_to_world(&world_normal, local_normal, shipp.model_instance_num, submodel, &ship_obj->orient);
        } else {
            vm_vec_rotate_transposed(&world_normal, local_normal, &ship_obj->orient);
        }
    }
    // Read what the hit needs before the impact frees the weapon's record.
    const vec3d weapon_vel = weapon_obj->phys_info.vel;
    const vec3d weapon_fvec = weapon_obj->orient.fvec;
    const float life = wp.lifeleft;
    const int wp_class = wp.weapon_info_index;
    weapon_impact(weapon_obj, ship_obj, world_hitpos, quadrant, local_normal != nullptr ? &world_normal : nullptr);
    if (wip == nullptr) {
        return;
    }

    float damage = wip->damage;
    // In the last damage_time seconds of its life a weapon weakens linearly, down to atten_damage
    // if that is not negative, else to zero. With damage 100, atten_damage 40, damage_time 2 and 1
    // second left, the result is 60 * 0.5 + 40 = 70; with no atten_damage it is 50.
    if (wip->damage_time >= 0.0f && wip->damage_time >= life && wip->damage_time > 0.0f) {
        const float fraction = life / wip->damage_time;
        damage = wip->atten_damage >= 0.0f ? (damage - wip->atten_damage) * fraction + wip->atten_damage
                                           : damage * fraction;
    }
    // Damage scales between the minimum for a grazing hit and the maximum for a head-on one. With
    // limits 0.5 and 1 and a facing of 0.6 the factor is 0.8. When no normal was given the zero
    // vector makes facing 0, so the minimum applies.
    if (wip->angle_of_incidence_max != 1.0f || wip->angle_of_incidence_min != 1.0f) {
        const float facing = std::max(0.0f, -vm_vec_dot_product(&weapon_fvec, &world_normal));
        damage *= wip->angle_of_incidence_min +
            facing * (wip->angle_of_incidence_max - wip->angle_of_incidence_min);
    }
    vec3d impulse;
    // The push is the weapon's momentum, taken from the velocity copied before the impact.
    vm_vec_copy_scale(&impulse, &weapon_vel, wip->mass);

    ship_apply_hit_damage(ship_obj, weapon_obj, world_hitpos, damage, quadrant, true, submodel);
    hud_shield_quadrant_hit(ship_obj, quadrant);
    if (shipp.wingman_status_wing >= 0 && shipp.wingman_status_position >= 0) {
        hud_wingman_status_start_flash(shipp.wingman_status_wing, shipp.wingman_status_position);
    }
    // In multiplayer only the master applies a laser's push; other weapons push the ship on every
    // machine.
    if (wip->subtype != WP_LASER || !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) {
        ship_apply_whack(&impulse, world_hitpos, ship_obj);
    }
    // A client flying the ship feels a laser's hit through the master.
    if (wip->subtype == WP_LASER && MULTIPLAYER_MASTER) {
        const int player_index = net_player_index_for_object(OBJ_INDEX(ship_obj));
        // The master's own player is skipped, as the push was already applied on this machine.
        if (player_index >= 0 && &Net_players[player_index] != Net_player) {
            multi_send_player_hit(&Net_players[player_index], wp_class, damage, &impulse, world_hitpos, quadrant);
        }
    }

    // Decals are for hull hits only. Position and orientation stay in the local frame of the hit,
    // with the normal as the forward axis.
    if (quadrant == -1 && wip->impact_decal.definition_handle >= 0 && Decals_enabled && local_normal != nullptr) {
        Assertion(wip->impact_decal.definition_handle < static_cast<int>(decalDefinitions.size()),
            "Invalid decal handle detected!");
        matrix orient;
        vm_vector_2_matrix(&orient, local_normal, nullptr, nullptr);
        vec3d local_pos = vmd_zero_vector;
        if (local_hitpos != nullptr) {
            local_pos = *local_hitpos;
        }
        decals_load_bitmaps(wip->impact_decal);
        decals_add(wip->impact_decal, ship_obj, submodel, local_pos, orient);
    }
}

namespace {

// What the shield test found: a hit, whether it came from the hull model
// (auto-spread and surface shields), and the point it counts at when that is
// not the query's own.
struct shield_test {
    bool hit = false;
    bool hull_from_shield = false;
    bool point_given = false;
    vec3d point = vmd_zero_vector;
};

// Auto-spread shields: within the minimum span from the muzzle the hull is
// tested from the span's end on; beyond it a swept sphere of the spread
// radius stands for the shield.
void auto_spread_shield_test(const object* weapon_objp, const weapon& wp, const ship_info* sip, const vec3d& end,
    model_collision_query* query, shield_test* result)
{
    const float spread = sip->shield_auto_spread;
    const float span = sip->shield_min_weapon_span >= 0.0f ? sip->shield_min_weapon_span : spread;
    // The distance the weapon had covered from its muzzle by the start of this step decides
    // between the two tests.
    const float fired = vm_vec_dist(&wp.start_pos, &weapon_objp->last_pos);
    vec3d start = weapon_objp->last_pos;
    if (fired < span) {
        vec3d dir;
        vm_vec_sub(&dir, &end, &wp.start_pos);
        vm_vec_normalize(&dir);
        vm_vec_scale_add(&start, &wp.start_pos, &dir, span);
    }
    const float segment = vm_vec_dist(&weapon_objp->last_pos, &end);
    // This holds only when the start was moved ahead above; otherwise start is still the last
    // position and the two distances are equal.
    if (vm_vec_dist(&start, &wp.start_pos) > fired) {
        // Fired inside the span: the hull from the span's end on.
        query->p0 = &start;
        query->flags = MC_TEST_MODEL;
        if (model_collision_check(query) != 0) {
            result->hit = true;
            result->hull_from_shield = true;
            // The hit's time along the whole segment from the last position.
            const float whole = segment;
            if (whole > 0.0f) {
                // The query measured its time from the moved start, but callers read it along the
                // full segment from the last position. A hit 8 units along a segment of 10 becomes
                // 0.8.
                query->hit_time = vm_vec_dist(&weapon_objp->last_pos, &query->hit_world) / whole;
            }
        }
        // The start point is a local of this function and the caller goes on using and copying the
        // query, so the pointer must be set back before returning.
        query->p0 = &weapon_objp->last_pos;
    } else if (segment + fired > span) {
        query->flags = MC_TEST_MODEL | MC_SWEPT_SPHERE;
        query->radius = spread;
        if (sip->shield_spread_from_lod >= 0) {
            query->lod = sip->shield_spread_from_lod;
        }
        if (model_collision_check(query) != 0) {
            result->hit = true;
            result->hull_from_shield = true;
            vec3d path;
            vm_vec_sub(&path, &end, &weapon_objp->last_pos);
            // The counted point is the sphere's centre at contact, on the weapon's path, while the
            // query's own hit point lies on the hull. A path of 10 units and a hit time of 0.3 put
            // it 3 units past the last position.
            vm_vec_scale_add(&result->point, &weapon_objp->last_pos, &path, query->hit_time);
            result->point_given = true;
        }
    }
}

// The shield by the class's kind: none, auto-spread, surface (the shield
// mesh, else the hull) or the shield mesh.
shield_test ship_weapon_shield_test(const object* ship_objp, const object* weapon_objp, const weapon& wp,
    const ship_info* sip, const vec3d& end, model_collision_query* query)
{
    shield_test result;
    const bool has_shield_mesh = model_has_shield(sip->model_num);
    if (ship_objp->flags[Object::Object_Flags::No_shields]) {
        // no shield test
    } else if (sip->flags[Ship::Class_Flags::Auto_spread_shields]) {
        auto_spread_shield_test(weapon_objp, wp, sip, end, query, &result);
    } else if (sip->flags[Ship::Class_Flags::Surface_shields]) {
        if (has_shield_mesh) {
            query->flags = MC_TEST_SHIELD;
            result.hit = model_collision_check(query) != 0;
        }
        // The hull stands in for the shield only where the mesh was missed or does not exist. The
        // flag tells the caller that this result came from the hull model.
        if (!result.hit) {
            query->flags = MC_TEST_MODEL;
            result.hit = model_collision_check(query) != 0;
            result.hull_from_shield = result.hit;
        }
    } else if (has_shield_mesh) {
        query->flags = MC_TEST_SHIELD;
        result.hit = model_collision_check(query) != 0;
    }
    return result;
}

// A shield hit counts where the shield is up and the ship not dying; it
// flashes the shield when it falls within this frame. True, with the
// quadrant, when the shield takes the hit (a piercing weapon passes).
bool shield_takes_hit(object* ship_objp, const ship& shipp, const weapon_info* wip,
    const model_collision_query& query, const vec3d& shield_world, float time_limit, int* quadrant)
{
    const float frame = Frame_time_seconds;
    vec3d local;
    vm_vec_sub(&local, &shield_world, &ship_objp->pos);
    vec3d rotated;
    // The quadrant lookup and the shield flash both take the point in the ship's frame, so the
    // offset from the ship's centre is rotated there first.
    vm_vec_rotate_by(&rotated, &local, &ship_objp->orient);
    const int quad = shield_quadrant_of_local_point(ship_objp, &rotated);
    if (shipp.flags[Ship::Ship_Flags::Dying] || !shield_is_up(ship_objp, quad)) {
        return false;
    }
    // The segment covers the past frame plus time_limit seconds, so subtracting the frame gives
    // the hit's time from now. With a frame of 0.02 and a limit of 0.18, a hit time of 0.05 gives
    // -0.01 and flashes, while 0.5 gives 0.08 and does not.
    if (query.hit_shield_tri >= 0 && (frame + time_limit) * query.hit_time - frame < 0.0f) {
        shield_hit_add(OBJ_INDEX(ship_objp), query.hit_shield_tri, &rotated);
    }
    // This comes after the flash, so a piercing weapon still lights the shield before the caller
    // falls back on the hull hit.
    if (wip->wi_flags[Weapon::Info_Flags::Pierce_shields]) {
        return false;
    }
    Assertion(quad >= 0, "quadrant_num >= 0");
    *quadrant = quad;
    return true;
}

// No hit: a homing weapon that overshot its target close by goes off. True
// when it was set to detonate.
bool homing_overshoot_detonates(const object* ship_objp, const ship& shipp, object* weapon_objp, weapon& wp,
    const weapon_info* wip, float dist)
{
    const fix age = Missiontime - wp.creation_time;
    // The weapon must have reached a minimum age, be homing on this very ship and be closer to its
    // centre than the shockwave's inner radius.
    if (age < 65536 / 2 || !weapon_info_is_homing(wip) || wp.homing_object != ship_objp ||
        !(dist < wip->shockwave.inner_rad)) {
        return false;
    }
    vec3d to_ship;
    vm_vec_sub(&to_ship, &ship_objp->pos, &weapon_objp->pos);
    // A negative dot product means the ship's centre is already behind the weapon's nose, so the
    // weapon has flown past it.
    if (!(vm_vec_dot_product(&weapon_objp->orient.fvec, &to_ship) < 0.0f) ||
        shipp.flags[Ship::Ship_Flags::Dont_collide_invis]) {
        return false;
    }
    // Only the remaining life is cut to almost nothing here; the detonation itself is left to the
    // code that handles the weapon's expiry.
    wp.lifeleft = 0.001f;
    if (ship_objp == Player_obj) {
        log_printf("Frame %i: Weapon %d set to detonate, dist = %7.3f.\n", Framecount, OBJ_INDEX(weapon_objp), dist);
    }
    return true;
}

// The collision hooks may override the hit on either side; without an
// override the hit is applied. The hooks of the sides that did not override
// run afterwards.
void ship_weapon_hit_with_hooks(object* ship_objp, object* weapon_objp, const weapon& wp, const ship_info* sip,
    const weapon_info* wip, const model_collision_query& winner, const vec3d& world_hit, int quadrant, bool is_shield)
{
    // Both sides are asked before anything is applied, each with itself as Self and the other as
    // Object. Either override alone is enough to stop the explosion, impact and damage below.
    push_hit_variables(ship_objp, weapon_objp, ship_objp, weapon_objp, world_hit);
    const bool ship_override = The_script_state.conditional_hook_overrides(CHA_COLLIDEWEAPON, ship_objp);
    pop_hit_variables();
    push_hit_variables(weapon_objp, ship_objp, ship_objp, weapon_objp, world_hit);
    const bool weapon_override = The_script_state.conditional_hook_overrides(CHA_COLLIDESHIP, weapon_objp);
    pop_hit_variables();

    if (!ship_override && !weapon_override) {
        if (is_shield && sip->shield_impact_explosion >= 0 && wip->shield_impact_explosion_radius > 0.0f) {
            weapon_spawn_explosion_particle(
                ship_objp, &world_hit, wip->shield_impact_explosion_radius, sip->shield_impact_explosion);
        }
        // The normal is passed only when the query named a submodel; otherwise null goes on, and
        // the hit gets no decal and the minimum angle factor.
        ship_weapon_apply_hit(weapon_objp, ship_objp, &world_hit, &winner.hit_local, quadrant,
            winner.hit_submodel_num, winner.hit_submodel_num >= 0 ? &winner.hit_normal_local : nullptr);
    }
    const int weapon_class_index = wp.weapon_info_index;
    // Without overrides both hooks run. If one side overrides, only that side's hook runs; if both
    // do, only the ship's.
    if (!weapon_override || ship_override) {
        push_hit_variables(ship_objp, weapon_objp, ship_objp, weapon_objp, world_hit);
        The_script_state.run_conditional_hooks(CHA_COLLIDEWEAPON, ship_objp, weapon_class_index);
        pop_hit_variables();
    }
    if (!ship_override) {
        push_hit_variables(weapon_objp, ship_objp, ship_objp, weapon_objp, world_hit);
        The_script_state.run_conditional_hooks(CHA_COLLIDESHIP, weapon_objp, is_shield ? 1 : 0);
        pop_hit_variables();
    }
}

} // namespace

// Tests the path from the last position to time_limit seconds ahead. Returns 1 for a hit, or for a
// homing weapon set to go off, and 0 otherwise. If next_hit_ms is given, a hit still in the future
// is only reported there and not applied; if it is null, a hit anywhere on the path is applied at
// once.
int ship_weapon_test_hit(object* ship_objp, object* weapon_objp, float time_limit, int* next_hit_ms)
{
    Assertion(ship_objp != nullptr, "ship_objp != nullptr");
    Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
    Assertion(ship_objp->instance >= 0, "ship_objp->instance >= 0");
    Assertion(weapon_objp != nullptr, "weapon_objp != nullptr");
    Assertion(weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
    Assertion(weapon_objp->instance >= 0, "weapon_objp->instance >= 0");
    ship& shipp = Ships[ship_objp->instance];
    Assertion(shipp.objnum == OBJ_INDEX(ship_objp), "shipp->objnum == OBJ_INDEX(ship_objp)");
    const ship_info* sip = class_of(ship_objp);
    const weapon_info* wip = weapon_class(weapon_objp);
    weapon& wp = Weapons[weapon_objp->instance];
    if (sip == nullptr || wip == nullptr || shipp.is_arriving()) {
        return 0;
    }

    const float dist = vm_vec_dist(&ship_objp->pos, &weapon_objp->pos);
    // The weapon could cover the distance to the ship's centre within a second at its present
    // speed, so the AI is told even if this test then misses.
    if (weapon_objp->phys_info.speed > dist) {
        ai_record_danger_weapon(ship_objp, weapon_objp);
    }

    vec3d end;
    vm_vec_scale_add(&end, &weapon_objp->pos, &weapon_objp->phys_info.vel, time_limit);
    model_collision_query shield_query;
    model_collision_query_init(&shield_query);
    shield_query.model = sip->model_num;
    shield_query.instance = shipp.model_instance_num;
    shield_query.orient = &ship_objp->orient;
    shield_query.pos = &ship_objp->pos;
    shield_query.p0 = &weapon_objp->last_pos;
    shield_query.p1 = &end;
    shield_query.lod = std::max(sip->collision_lod, 0);
    // The copy is taken before the shield test changes flags, radius or level of detail, so the
    // hull test starts from plain settings.
    model_collision_query hull_query = shield_query;

    const shield_test shield = ship_weapon_shield_test(ship_objp, weapon_objp, wp, sip, end, &shield_query);
    bool shield_hit = shield.hit;
    bool hull_hit = false;
    // The model was already hit by the shield test, so that result serves as the hull hit as well
    // and no second check is made. Where the class allows bypass, it counts for the hull alone.
    if (shield.hull_from_shield) {
        hull_query = shield_query;
        hull_hit = true;
        if (sip->shield_allow_bypass) {
            shield_hit = false;
        }
    } else {
        hull_query.flags = MC_TEST_MODEL;
        hull_hit = model_collision_check(&hull_query) != 0;
    }
    vec3d shield_world = shield.point_given ? shield.point : shield_query.hit_world;

    if (shield_hit || hull_hit) {
        // During a warp, hits behind the warp plane do not count. Hull and shield are judged
        // separately, so one can be dropped while the other stands.
        WarpEffect* warp = ship_warp_plane_effect(shipp);
        if (warp != nullptr) {
            if (hull_hit && warp_effect_point_behind_plane(&hull_query.hit_world, warp)) {
                hull_hit = false;
            }
            if (shield_hit && warp_effect_point_behind_plane(&shield_world, warp)) {
                shield_hit = false;
            }
        }
    }

    int quadrant = -1;
    const bool is_shield =
        shield_hit && shield_takes_hit(ship_objp, shipp, wip, shield_query, shield_world, time_limit, &quadrant);
    // This is reached also when the shield was touched but is down or was pierced and the path
    // does not meet the hull.
    if (!is_shield && !hull_hit) {
        return homing_overshoot_detonates(ship_objp, shipp, weapon_objp, wp, wip, dist) ? 1 : 0;
    }

    const model_collision_query& winner = is_shield ? shield_query : hull_query;
    const vec3d world_hit = is_shield ? shield_world : hull_query.hit_world;
    if (next_hit_ms != nullptr) {
        const float frame = Frame_time_seconds;
        *next_hit_ms = static_cast<int>(((frame + time_limit) * winner.hit_time - frame) * 1000.0f);
        if (*next_hit_ms >= 1) {
            return 1;
        }
    }
    weapon_keep_collision(&wp, winner);

    ship_weapon_hit_with_hooks(ship_objp, weapon_objp, wp, sip, wip, winner, world_hit, quadrant, is_shield);
    return 1;
}

// Looks ahead over the whole time the laser needs to leave the ship's sphere, so the pair need not
// be tested every step. Returns 0 with next_check set when another look is needed, and 1 when the
// hit was applied or the laser will pass clear.
int ship_weapon_inside_big_ship(object* ship_obj, object* weapon_obj, collision_pair* pair)
{
    const ship_info* sip = class_of(ship_obj);
    const weapon_info* wip = weapon_class(weapon_obj);
    const float r = ship_obj->radius;
    // The sideways drift allowed before a prediction is too old to rely on: a radius of 750 allows
    // 10 units, and small radii get at least 2.
    const float tolerance = std::max(2.0f, r / 75.0f);
    const float d = vm_vec_dist(&ship_obj->pos, &weapon_obj->pos);
    const float ship_top = sip != nullptr ? sip->max_velocity.z : 0.0f;
    const float weapon_top = wip != nullptr ? wip->max_speed : 0.0f;

    // A laser no faster than the ship may never leave its sphere: the exit
    // time below would be infinite or negative, and a negative one would test
    // the path behind the laser. Such a laser takes the plain test.
    const float v = weapon_top > ship_top ? ship_speed_after(ship_obj, (r + d) / (weapon_top - ship_top)) : 0.0f;
    if (weapon_top <= ship_top || weapon_top <= v) {
        if (ship_weapon_test_hit(ship_obj, weapon_obj, 0.0f, nullptr) != 0) {
            return 0;
        }
        return weapon_collision_predict(weapon_obj, ship_obj, pair);
    }
    // The longest way out is from the laser's place through the centre to the far side. With
    // radius 500, distance 400, laser speed 600 and ship speed 50 that is 900 / 550, about 1.64
    // seconds.
    const float exit_time = (r + d) / (weapon_top - v);

    vec3d along;
    vm_vec_copy_scale(&along, &weapon_obj->orient.fvec, vm_vec_dot_product(&ship_obj->phys_info.vel, &weapon_obj->orient.fvec));
    vec3d lateral_vel;
    // Taking away the part of the ship's velocity along the laser's path leaves the sideways part,
    // which is what spoils a straight-line prediction.
    vm_vec_sub(&lateral_vel, &ship_obj->phys_info.vel, &along);
    const float a = vm_vec_mag(&lateral_vel);
    const float tau = ship_obj->phys_info.forward_accel_time;
    // Estimates the average sideways speed gained while the ship accelerates towards its top
    // speed. With top 60, sideways speed 20, time constant 4 and exit time 2, the gain is 10 and
    // the drift 30 * 2 = 60 units.
    const float ramp = tau > 0.0f ? (ship_top - a) * 0.5f * (exit_time / tau) : 0.0f;
    const float lateral = (ramp + a) * exit_time;
    // The time until the drift uses up the tolerance: 10 units allowed out of 60 in 2 seconds
    // gives 0.33 seconds. With no drift the prediction never ages.
    const float error_time = lateral > 0.0f ? tolerance / lateral * exit_time : std::numeric_limits<float>::max();

    int next_hit_ms = 0;
    // A laser that expires before it leaves the sphere needs no test beyond its remaining life.
    const float limit = std::min(exit_time, Weapons[weapon_obj->instance].lifeleft);
    if (ship_weapon_test_hit(ship_obj, weapon_obj, limit, &next_hit_ms) != 0) {
        if (next_hit_ms < 0) {
            return 1;
        }
        // The next look comes 200 ms before the predicted hit, as the ship may have turned by
        // then: a hit in 900 ms is looked at again in 700. With 200 ms or less left, the stamp is
        // 1.
        pair->next_check = next_hit_ms > 200 ? stamp_from_now(next_hit_ms - 200) : 1;
        return 0;
    }
    // The drift stays within tolerance until the laser is out, so the predicted miss holds and no
    // later look is needed.
    if (error_time >= exit_time) {
        return 1;
    }
    pair->next_check = error_time * 1000.0f > 200.0f ? stamp_from_now(static_cast<int>(error_time * 1000.0f - 200.0f)) : 1;
    return 0;
}

// Rejected pairs and pairs with a hit give 0. For a miss on the plain path the result comes from
// the collision prediction, which gets the weapon first and the ship second.
int collision_handler_ship_weapon(collision_pair* pair)
{
    object* ship_obj = pair->a;
    object* weapon_obj = pair->b;
    Assertion(ship_obj->type == OBJ_SHIP, "ship->type == OBJ_SHIP");
    Assertion(weapon_obj->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");
    if (Player != nullptr && Player->control_mode > 1 && ship_obj == Player_obj) {
        return 0;
    }
    if (obj_collision_reject_group(ship_obj, weapon_obj)) {
        return 0;
    }
    const ship_info* sip = class_of(ship_obj);
    const weapon_info* wip = weapon_class(weapon_obj);
    // The squared comparison means closer than about 1.095 radii, so a radius of 1000 reaches to
    // about 1095 units. Classes with auto-spread shields are left to the plain test.
    if (sip != nullptr && wip != nullptr && ship_class_is_big_or_huge(sip) && wip->subtype == WP_LASER &&
        !sip->flags[Ship::Class_Flags::Auto_spread_shields] &&
        vm_vec_dist_squared(&ship_obj->pos, &weapon_obj->pos) < 1.2f * ship_obj->radius * ship_obj->radius) {
        return ship_weapon_inside_big_ship(ship_obj, weapon_obj, pair);
    }
    if (ship_weapon_test_hit(ship_obj, weapon_obj, 0.0f, nullptr) != 0) {
        return 0;
    }
    return weapon_collision_predict(weapon_obj, ship_obj, pair);
}
