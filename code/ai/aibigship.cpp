// Attack points on big ships' hulls and the strafing reaction of fighters
// and bombers hit by big ships.
#include "ai/aibigship.h"

#include "ai/ai.h"
#include "ai/aitarget.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the ray at the hull reaches beyond the chosen vertex.
constexpr float Attack_ray_extension = 30.0f;
// A turret keeps its attack point 2 s plus up to 0.5 s.
constexpr int Attack_point_repick_ms = 2000;
constexpr float Attack_point_repick_random_ms = 500.0f;
// Courage needed (above a random 0..100) to turn on a turret.
constexpr float Courage_offset = 15.0f;
// The chance in 100 of turning on a beam turret of an untargeted ship.
constexpr float Beam_turret_chance = 25.0f;

// Every lookup of a ship's class goes through the range checks here, so callers may pass any
// object pointer, null included. Null comes back for an object that is not a ship, an instance
// outside Ships or a class index outside Ship_info; callers test for it before reading the class.
const ship_info* class_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const int cls = Ships[objp->instance].ship_info_index;
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<std::size_t>(cls)] : nullptr;
}

// A big or huge class that is not a transport.
bool strafe_worthy(const object* objp)
{
    const ship_info* sip = class_of(objp);
    return sip != nullptr && ship_class_is_big_or_huge(sip) && !sip->flags[Ship::Class_Flags::Transport];
}

// Rotates from the object's frame with the transposed matrix first and adds the position
// afterwards. Swapping the two steps would rotate the position as well.
void to_world(vec3d* out, const vec3d* local, const object* objp)
{
    vm_vec_rotate_transposed(out, local, &objp->orient);
    vm_vec_add_in_place(out, &objp->pos);
}

// The inverse of to_world: the position comes off first, then the offset is rotated into the
// object's frame. A point stored this way and passed back through to_world follows the object as
// it moves and turns.
void to_local(vec3d* out, const vec3d* world, const object* objp)
{
    vec3d delta;
    vm_vec_sub(&delta, world, &objp->pos);
    vm_vec_rotate_by(out, &delta, &objp->orient);
}

} // namespace

int big_ship_attack_tries(float dist, float radius)
{
    // Written as a negated comparison so that a radius that is not a number is caught along with
    // zero and negative ones, before the division.
    if (!(radius > 0.0f)) {
        return 1;
    }
    // At distance 250 from a target of radius 100 the quotient is 2.5, cut to 2, which leaves 2
    // tries. From a quotient of 4 on the subtraction would give zero or less, so the fixed 1 takes
    // over.
    const float quotient = dist / radius;
    return quotient < 4.0f ? 4 - static_cast<int>(quotient) : 1;
}

// Works in two stages: random vertices of the four octants are sampled and the nearest one in
// range and in view is kept, then a ray from the attacker through it finds the actual hull point.
// When no vertex qualifies the ray goes at the target's centre, so a hull point can still result.
// The choice is random, so equal calls may give different points.
void big_ship_attack_point(const object* target, const vec3d* attacker_pos, const vec3d* attacker_fvec,
    vec3d* attack_point, vec3d* local_attack_point, float fov_dot, float weapon_travel_dist,
    vec3d* surface_normal, const ship_subsys* turret)
{
    Assertion(target != nullptr && attacker_pos != nullptr && attacker_fvec != nullptr && attack_point != nullptr,
        "arguments cannot be null");
    if (target == nullptr || attacker_pos == nullptr || attacker_fvec == nullptr || attack_point == nullptr) {
        return;
    }
    vec3d candidate = target->pos;
    // Starts at the weapon's travel distance, so the single comparison below both rejects vertices
    // out of range and keeps the nearest one so far.
    float best_dist = weapon_travel_dist;

    const int model_num = object_model_number(target);
    polygon_model* pm = nullptr;
    int octants[4] = {-1, -1, -1, -1};
    // The octant numbers are used as indices into the model only after this succeeds; otherwise
    // the candidate stays the target's centre.
    if (model_octant_of_point(attacker_pos, model_num, &target->orient, &target->pos, &pm, octants) >= 0 &&
        pm != nullptr) {
        int tries = big_ship_attack_tries(vm_vec_dist(&target->pos, attacker_pos), target->radius);
        // Halfway between the edge of the view cone and dead ahead: a fov_dot of 0.5 gives 0.75.
        // An accepted vertex nearer the axis than this is good enough to end the search in all
        // octants.
        const float close_dot = (fov_dot + 1.0f) / 2.0f;
        bool done = false;
        for (int i = 0; i < 4 && !done; ++i) {
            const model_octant& octant = pm->octants[octants[i]];
            if (octant.nverts <= 0) {
                continue;
            }
            tries = std::min(tries, octant.nverts);
            for (int t = 0; t < tries && !done; ++t) {
                // The clamp keeps the index on the last vertex should the scaled random number
                // come out equal to nverts.
                const int index = std::min(static_cast<int>(rand_float01() * static_cast<float>(octant.nverts)),
                    octant.nverts - 1);
                const vec3d local = model_octant_vertex(&octant, index);
                vec3d world;
                to_world(&world, &local, target);
                vec3d dir;
                const float dist = vm_vec_unit_direction(&dir, &world, attacker_pos);
                const float dot = vm_vec_dot_product(&dir, attacker_fvec);
                // With a turret, its own field of view test decides and fov_dot serves only for
                // close_dot above.
                const bool visible = turret != nullptr ? turret_fov_test(turret, attacker_fvec, 0.0f, &dir)
                                                       : dot > fov_dot;
                if (visible && dist < best_dist) {
                    Assertion(!std::isnan(world.x) && !std::isnan(world.y) && !std::isnan(world.z),
                        "An attack point has no number");
                    best_dist = dist;
                    candidate = world;
                    if (dot > close_dot) {
                        done = true;
                    }
                }
            }
        }
    }

    *attack_point = candidate;
    // The ray goes from the attacker through the point to a little beyond.
    vec3d ray_dir;
    // With the attacker practically on the point there is no usable direction between the two, so
    // the ray follows the attacker's facing.
    if (vm_vec_dist(attacker_pos, attack_point) > 0.1f) {
        vm_vec_unit_direction(&ray_dir, attack_point, attacker_pos);
    } else {
        ray_dir = *attacker_fvec;
    }
    vec3d ray_end;
    // The chosen vertex lies on the hull itself; the extra length puts it inside the segment
    // instead of at its very end.
    vm_vec_scale_add(&ray_end, attack_point, &ray_dir, Attack_ray_extension);

    model_collision_query query;
    model_collision_query_init(&query);
    query.model = model_num;
    query.instance = -1;
    query.orient = &target->orient;
    query.pos = &target->pos;
    // The query keeps addresses, not copies, so the attacker's position and ray_end must stay
    // valid and unchanged until the check has run.
    query.p0 = attacker_pos;
    query.p1 = &ray_end;
    query.flags = MC_TEST_MODEL;
    // A target without a model skips the check and is treated like a miss.
    const bool hit = model_num >= 0 && model_collision_check(&query) > 0;
    if (!hit) {
        *attack_point = target->pos;
        if (local_attack_point != nullptr) {
            *local_attack_point = vmd_zero_vector;
        }
        if (surface_normal != nullptr) {
            *surface_normal = vmd_zero_vector;
        }
        return;
    }
    *attack_point = query.hit_world;
    if (local_attack_point != nullptr) {
        to_local(local_attack_point, &query.hit_world, target);
    }
    if (surface_normal != nullptr) {
        // A normal is a direction, so it is only rotated; to_world would add the target's position
        // too.
        vm_vec_rotate_transposed(surface_normal, &query.hit_normal_local, &target->orient);
    }
}

// The stamp and the frame point live in the turret, so a turret holds one attack point at a time.
// The gun position, normal, range and field of view matter only in calls that pick anew; other
// calls just convert the stored point to the target's present place.
void big_ship_attack_point_for_turret(const object* target, ship_subsys* turret, const vec3d* gun_pos,
    const vec3d* gun_normal, vec3d* attack_point, float weapon_travel_dist, float turret_fov)
{
    Assertion(target != nullptr && turret != nullptr && attack_point != nullptr, "arguments cannot be null");
    if (target == nullptr || turret == nullptr || attack_point == nullptr) {
        return;
    }
    if (stamp_passed(turret->turret_attack_point_stamp)) {
        // A random value of 0.5 gives 2000 + 250 = 2250 ms. The random part spreads out turrets
        // that picked at the same moment.
        turret->turret_attack_point_stamp = stamp_from_now(
            Attack_point_repick_ms + static_cast<int>(rand_float01() * Attack_point_repick_random_ms));
        big_ship_attack_point(target, gun_pos, gun_normal, attack_point, &turret->turret_attack_point_local,
            turret_fov, weapon_travel_dist, nullptr, turret);
    } else {
        to_world(attack_point, &turret->turret_attack_point_local, target);
    }
}

// Each return of 0 comes before the first change to the ship's AI record, so a refused hit leaves
// target and mode alone. The ship's current target must itself be big enough to strafe, even when
// another ship fired.
int ai_strafe_entry_on_hit(object* objp, int weapon_objnum)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr) {
        return 0;
    }
    Assertion(aip->mode != AIM_STRAFE, "The ship is strafing already");
    if (aip->mode == AIM_STRAFE || aip->target_objnum < 0 || aip->target_objnum >= MAX_OBJECTS) {
        return 0;
    }
    if (!strafe_worthy(&Objects[aip->target_objnum])) {
        return 0;
    }
    const ship_info* sip = class_of(objp);
    if (sip == nullptr || !(sip->flags[Ship::Class_Flags::Fighter] || sip->flags[Ship::Class_Flags::Bomber])) {
        return 0;
    }
    Assertion(weapon_objnum >= 0 && weapon_objnum < MAX_OBJECTS && Objects[weapon_objnum].type == OBJ_WEAPON,
        "A weapon object is needed");
    if (weapon_objnum < 0 || weapon_objnum >= MAX_OBJECTS || Objects[weapon_objnum].type != OBJ_WEAPON) {
        return 0;
    }
    const object* weapon_objp = &Objects[weapon_objnum];
    Assertion(weapon_objp->parent >= 0 && weapon_objp->parent < MAX_OBJECTS, "The weapon has no parent");
    if (weapon_objp->parent < 0 || weapon_objp->parent >= MAX_OBJECTS) {
        return 0;
    }
    object* parent = &Objects[weapon_objp->parent];
    // A signature that differs means the slot no longer holds the object that fired, so its number
    // must not become a target.
    if (parent->signature != weapon_objp->parent_signature || parent->type != OBJ_SHIP) {
        return 0;
    }
    // Being hit by a second big ship switches the target to it. This comes before the turret
    // choice, which compares the firer with target_objnum.
    if (weapon_objp->parent != aip->target_objnum) {
        if (!strafe_worthy(parent)) {
            return 0;
        }
        ai_set_target_object(aip, weapon_objp->parent);
    }
    ai_strafe_consider_turret(objp, weapon_objp);
    // Saved before mode is overwritten, so that the mode held before strafing is still known.
    aip->previous_mode = aip->mode;
    aip->mode = AIM_STRAFE;
    aip->submode_param_1 = Missiontime;
    aip->submode = AIS_STRAFE_AVOID;
    aip->submode_start_time = Missiontime;
    return 1;
}

// Changes nothing but the targeted subsystem, and only when the courage roll, the lack of a chosen
// subsystem and one of the two conditions below agree.
void ai_strafe_consider_turret(object* objp, const object* weapon_objp)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr || weapon_objp == nullptr || weapon_objp->type != OBJ_WEAPON || weapon_objp->instance < 0) {
        return;
    }
    // With courage 60 the limit is 45, so about 45 hits in 100 get past this; at courage below 15
    // none do.
    if (rand_float01() * 100.0f > aip->ai_courage - Courage_offset) {
        return;
    }
    const weapon& wp = Weapons[weapon_objp->instance];
    // A subsystem already targeted is kept, and a weapon not fired from a turret offers nothing to
    // turn on.
    if (aip->targeted_subsys != nullptr || wp.turret == nullptr) {
        return;
    }
    Assertion(weapon_objp->parent >= 0 && weapon_objp->parent < MAX_OBJECTS, "The weapon has no parent");
    if (weapon_objp->parent < 0 || weapon_objp->parent >= MAX_OBJECTS) {
        return;
    }
    const object* parent = &Objects[weapon_objp->parent];
    bool turn_on_turret = false;
    const int cls = wp.weapon_info_index;
    // The beam case does not ask whether the firer is the current target. The random number is
    // drawn last, only for beams under this flag, and a failed roll still leaves the second
    // condition to be tried.
    if (aip->ai_profile_flags[AI::Profile_Flags::Big_ships_can_attack_beam_turrets_on_untargeted_ships] &&
        cls >= 0 && cls < static_cast<int>(Weapon_info.size()) &&
        Weapon_info[static_cast<std::size_t>(cls)].wi_flags[Weapon::Info_Flags::Beam] &&
        rand_float01() * 100.0f < Beam_turret_chance) {
        turn_on_turret = true;
    } else if (parent->signature == weapon_objp->parent_signature && parent->type == OBJ_SHIP &&
               weapon_objp->parent == aip->target_objnum) {
        turn_on_turret = true;
    }
    if (turn_on_turret) {
        ai_set_target_subsystem(aip, wp.turret, weapon_objp->parent);
    }
}
