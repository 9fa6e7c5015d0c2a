// Object, subsystem and turret geometry.
#include "ship/ship_geometry.h"

#include "ai/ai.h"
#include "math/random.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <cfloat>
#include <cmath>

// As a static object this starts with both entries null, so until they are assigned no subsystem
// counts as in view and no turret counts as holding a beam.
ship_geometry_hooks Ship_geometry_hooks;

namespace {

// Weapon class flag bit of beams.
constexpr int WEAPON_FLAG_BEAM = 27;

// Turns the subsystem's offset from the ship's frame to the world frame, then adds the ship's
// position. system_info is read without a check, so the loops that call this skip subsystems
// without a definition first.
void subsys_world_position(const ship_subsys* ss, const object* ship_objp, vec3d* out)
{
    vec3d turned;
    vm_vec_rotate_transposed(&turned, &ss->system_info->pnt, &ship_objp->orient);
    vm_vec_add(out, &turned, &ship_objp->pos);
}

bool subsys_in_view(const ship_subsys* ss, const object* ship_objp, const vec3d* viewer, const vec3d* world)
{
    // The final true asks that the subsystem also face the viewer.
    return Ship_geometry_hooks.subsys_in_view_cone != nullptr &&
           Ship_geometry_hooks.subsys_in_view_cone(ss, ship_objp, viewer, world, true);
}

const object* ship_object_of(const ship* shipp)
{
    // An index outside the object array gives null, so callers have to test the result before
    // using the ship's position.
    return shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS ? &Objects[shipp->objnum] : nullptr;
}

// Step 1 of the field-of-view tests: the gun's cone, widened by size_mod.
bool fov_gun_cone(const subsystem_definition* def, const vec3d* gun_normal, float size_mod, const vec3d* dir)
{
    const float d = vm_vec_dot_product(dir, gun_normal);
    // turret_fov is the lower cosine limit and barrel_elevation the upper one, so a direction too
    // close to the normal can fail too. size_mod loosens both ends: with limits 0.5 and 0.9, a d
    // of 0.45 fails at size_mod 0 but passes at 0.1, as 0.55 >= 0.5 and 0.9 >= 0.35.
    return d + size_mod >= def->turret_fov && def->barrel_elevation >= d - size_mod;
}

// Step 3: the direction across the turret's base.
bool fov_base(const ship_subsys* ss, float size_mod, const vec3d* dir)
{
    const float x = vm_vec_dot_product(dir, &ss->turret_base_ref[0]);
    const float y = vm_vec_dot_product(dir, &ss->turret_base_ref[1]);
    // A direction with no part along either base axis has no bearing across the base, so the base
    // cannot rule it out.
    if (x == 0.0f && y == 0.0f) {
        return true;
    }
    if (std::fabs(x) < 1e-16f && std::fabs(y) < 1e-16f) {
        return false;
    }
    const float length = std::sqrt(x * x + y * y);
    float r = 0.0f;
    if (length > 0.0f && std::isfinite(length)) {
        r = y / length;
    } else {
        log_printf("Null vector in a turret's base field of view test\n");
    }
    // r is negated, so directions opposite to turret_base_ref[1] pass most easily. For x = 0.3 and
    // y = -0.4 the length is 0.5 and r is -0.8, so at size_mod 0 limits up to 0.8 pass.
    return size_mod - r >= ss->system_info->turret_base_fov;
}

} // namespace

bool object_box_closest_point(const object* objp, const vec3d* world_pnt, vec3d* out)
{
    *out = *world_pnt;
    // out already holds the input point, so the early returns leave it usable. False therefore
    // also covers a non-ship, a bad index or a missing model, not just a point outside the box.
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return false;
    }
    const ship& shipp = Ships[objp->instance];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num);
    if (pm == nullptr) {
        return false;
    }
    vec3d delta;
    vm_vec_sub(&delta, world_pnt, &objp->pos);
    vec3d local;
    // The box lies along the model's axes, so the point has to be in the ship's frame before it is
    // clamped.
    vm_vec_rotate_by(&local, &delta, &objp->orient);
    bool inside = true;
    // Clamping each axis by itself gives the nearest point of such a box. With x running from -10
    // to 10, a local x of 14 becomes 10 and clears inside, while 3 stays as it is.
    for (int k = 0; k < 3; ++k) {
        if (local.a1d[k] < pm->bbox_min.a1d[k]) {
            local.a1d[k] = pm->bbox_min.a1d[k];
            inside = false;
        } else if (local.a1d[k] > pm->bbox_max.a1d[k]) {
            local.a1d[k] = pm->bbox_max.a1d[k];
            inside = false;
        }
    }
    vec3d world;
    vm_vec_rotate_transposed(&world, &local, &objp->orient);
    vm_vec_add(out, &world, &objp->pos);
    return inside;
}

bool turret_fov_test(const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy)
{
    const subsystem_definition* def = ss->system_info;
    if (!fov_gun_cone(def, gun_normal, size_mod, dir_to_enemy)) {
        return false;
    }
    if (!def->flags[Model::Subsystem_Flags::Turret_base_fov]) {
        return true;
    }
    return fov_base(ss, size_mod, dir_to_enemy);
}

bool turret_fov_test_with_base(
    const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy)
{
    return fov_gun_cone(ss->system_info, gun_normal, size_mod, dir_to_enemy) && fov_base(ss, size_mod, dir_to_enemy);
}

bool turret_fov_test_gun_only(const ship_subsys* ss, const vec3d* gun_normal, float size_mod, const vec3d* dir_to_enemy)
{
    return fov_gun_cone(ss->system_info, gun_normal, size_mod, dir_to_enemy);
}

bool turret_target_in_fov(
    const object* target_objp, const ship_subsys* ss, const vec3d* gun_normal, const vec3d* turret_pos, float dist)
{
    vec3d dir;
    vm_vec_sub(&dir, &target_objp->pos, turret_pos);
    // A null vector cannot be normalized, so a target exactly at the turret gets a fixed unit axis
    // instead.
    if (vm_vec_is_null(&dir)) {
        dir = vmd_x_vector;
    } else {
        vm_vec_normalize(&dir);
    }
    const float sum = target_objp->radius + dist;
    // Large or near targets widen the cone more: radius 50 at dist 450 gives 50 / 500 = 0.1, and
    // at dist 0 it gives 1.
    const float size_mod = sum != 0.0f ? target_objp->radius / sum : 0.0f;
    return turret_fov_test(ss, gun_normal, size_mod, &dir);
}

ship_subsys* ship_nearest_subsys_in_view(ship* shipp, const vec3d* viewer_pos)
{
    const object* objp = ship_object_of(shipp);
    if (objp == nullptr || !(shipp->subsystem_type_totals[SUBSYSTEM_ENGINE].current_hits > 0.0f)) {
        return nullptr;
    }
    ship_subsys* best = nullptr;
    float best_dist = FLT_MAX;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_ENGINE || !(ss->current_hits > 0.0f)) {
            continue;
        }
        vec3d world;
        subsys_world_position(ss, objp, &world);
        if (!subsys_in_view(ss, objp, viewer_pos, &world)) {
            continue;
        }
        // Squared distances sort like plain ones, so no root is needed. On a tie the subsystem
        // earlier in the list stays.
        const float dist = vm_vec_dist_squared(viewer_pos, &world);
        if (dist < best_dist) {
            best_dist = dist;
            best = ss;
        }
    }
    return best;
}

ship_subsys* ship_least_targeted_subsys(ship* shipp, int type, const vec3d* attacker_pos)
{
    const object* objp = ship_object_of(shipp);
    if (objp == nullptr) {
        return nullptr;
    }
    ship_subsys* fallback = nullptr;
    int fallback_count = 1000;
    ship_subsys* in_view = nullptr;
    int in_view_count = 1000;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info == nullptr || ss->system_info->type != type || !(ss->current_hits > 0.0f)) {
            continue;
        }
        int count = 0;
        // Counts every listed ship whose AI targets this subsystem, whatever its team.
        for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
            if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
                continue;
            }
            const int shipnum = Objects[so->objnum].instance;
            if (shipnum < 0 || shipnum >= MAX_SHIPS) {
                continue;
            }
            const int ai = Ships[shipnum].ai_index;
            if (ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].targeted_subsys == ss) {
                ++count;
            }
        }
        if (count < fallback_count) {
            fallback_count = count;
            fallback = ss;
        }
        vec3d world;
        subsys_world_position(ss, objp, &world);
        if (subsys_in_view(ss, objp, attacker_pos, &world) && count < in_view_count) {
            in_view_count = count;
            in_view = ss;
        }
    }
    // Counts of 3 in view and 0 out of view still pick the visible one; 5 in view and 1 out of
    // view pick the hidden one.
    if (in_view != nullptr && in_view_count < 4) {
        return in_view;
    }
    return fallback;
}

void weapon_electronics_disrupt(const object* ship_objp, const vec3d* impact_pos, int weapon_class)
{
    if (ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS ||
        weapon_class < 0 || weapon_class >= static_cast<int>(Weapon_info.size())) {
        return;
    }
    ship& shipp = Ships[ship_objp->instance];
    const weapon_info& wip = Weapon_info[static_cast<std::size_t>(weapon_class)];
    for (ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next) {
        const subsystem_definition* def = ss->system_info;
        if (def == nullptr) {
            continue;
        }
        vec3d world;
        subsys_world_position(ss, ship_objp, &world);
        // The distance is taken to the subsystem's position and compared strictly, so an outer
        // radius of 0 affects nothing.
        if (!(vm_vec_dist(&world, impact_pos) < wip.shockwave.outer_rad)) {
            continue;
        }
        float t = static_cast<float>(wip.elec_time);
        if (wip.elec_use_new_style) {
            if (def->type == SUBSYSTEM_ENGINE) {
                t *= wip.elec_eng_mult;
            } else if (def->type == SUBSYSTEM_TURRET) {
                const bool beam = Ship_geometry_hooks.turret_weapon_has_flag != nullptr &&
                                  Ship_geometry_hooks.turret_weapon_has_flag(&ss->weapons, WEAPON_FLAG_BEAM);
                t *= beam ? wip.elec_beam_mult : wip.elec_weap_mult;
            } else if (def->type == SUBSYSTEM_WEAPONS) {
                t *= wip.elec_weap_mult;
            }
            // This stands outside the chain above, so a flagged engine takes two factors: 1000
            // with 0.5 and 2 ends at 1000 again.
            if (def->type == SUBSYSTEM_SENSORS || def->flags[Model::Subsystem_Flags::Model_reserved_5]) {
                t *= wip.elec_sensors_mult;
            }
        }
        // Each subsystem gets its own draw, mapped to between -1 and 1: a time of 8000 with
        // randomness 1000 lands between 7000 and 9000. Short times can drop to zero or below,
        // hence the check that follows.
        t += (rand_float01() * 2.0f - 1.0f) * static_cast<float>(wip.elec_randomness);
        if (t > 0.0f) {
            ship_subsys_set_disrupted(ss, static_cast<int>(t));
        }
    }
}
