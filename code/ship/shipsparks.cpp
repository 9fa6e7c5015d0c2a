/*
 * Stores the hit sparks of a ship and turns them into particle bursts. A hit takes a free slot in
 * the ship's `sparks` array or replaces an older spark, and the position is stored in the frame of
 * the ship or of the submodel that was hit. Filling a slot emits one impact burst straight away; a
 * negative spark index asks for a damage burst from a randomly drawn spark instead. Both kinds go
 * through the same path: the emitter is filled from the class's spew settings and the spark's
 * present world position, and only if that succeeds are the particles emitted and the next spark
 * time set.
 */
#include "ship/ship_effects.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"

#include "math/random.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "particle/particle.h"

#include <algorithm>
#include <cmath>
#include <vector>

// These scale the fallback damage spew in `ship_spark_emitter`. They take full effect above a
// model radius of 40 and none up to 20; a value of 1.0 switches the scaling off.
float Particle_width = 1.2f;
float Particle_number = 1.2f;
float Particle_life = 1.2f;

namespace {

// Where a spark is now: submodel sparks turn with their submodel.
void spark_world_position(vec3d* out, const object* ship_objp, const ship_spark& spark)
{
    const ship& shipr = Ships[ship_objp->instance];
    if (spark.submodel_num != -1) {
        model_local_point_to_world(out, &spark.pos, shipr.model_instance_num, spark.submodel_num, &ship_objp->orient,
            &ship_objp->pos);
        return;
    }
    // Transposed rotation takes ship coordinates to world coordinates; it undoes the
    // `vm_vec_rotate_by` with which `ship_add_hit_spark` stored the position.
    vec3d world;
    vm_vec_rotate_transposed(&world, &spark.pos, &ship_objp->orient);
    vm_vec_add(out, &world, &ship_objp->pos);
}

// The warp effect whose plane hides the ship's far side while it arrives or
// leaves by warp; null when none does.
WarpEffect* spark_warp_effect(const ship& shipr)
{
    return ship_current_warp_effect(&shipr);
}

// Sparks start at once after the first one.
void spark_slot_filled(ship* shipp, int slot)
{
    ship_emit_spark(static_cast<int>(shipp - Ships), slot);
    if (slot == 0) {
        // This has to follow the emit call, which on success sets the stamp 50 to 100 ms ahead;
        // the first spark's stamp is pulled back to now.
        shipp->next_spark_stamp = stamp_from_now(0);
    }
}

} // namespace

// The result is at least 1 even for an object that is no valid ship, because `ship_add_hit_spark`
// uses it as a divisor when it draws a slot.
int get_max_sparks(const object* ship_objp)
{
    Assertion(ship_objp != nullptr && ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
    Assertion(ship_objp != nullptr && (ship_objp->instance >= 0) && (ship_objp->instance < MAX_SHIPS),
        "(ship_objp->instance >= 0) && (ship_objp->instance < MAX_SHIPS)");
    if (!ship_object_valid(ship_objp)) {
        return 1;
    }
    const ship_info* sip = ship_class_of(&Ships[ship_objp->instance]);
    // A fighter's limit grows as its hull fails: 1 above 80 %, 2 above 30 %, 3 below that. A
    // repaired fighter can therefore hold more sparks than its present limit.
    if (sip != nullptr && sip->flags[Ship::Class_Flags::Fighter]) {
        const float hull = object_hull_fraction(ship_objp);
        if (hull > 0.8f) {
            return 1;
        }
        return hull > 0.3f ? 2 : 3;
    }
    // Other ships go by radius. A radius of 30 gives 2.4, cut to 2 and raised to 3; a radius of 55
    // gives 4.4, cut to 4, with `MAX_SHIP_HITS` as the ceiling.
    const int n = static_cast<int>(ship_objp->radius * 0.08f);
    if (n <= 2) {
        return 3;
    }
    return std::min(n, MAX_SHIP_HITS);
}

// Expects a ship whose slots are full and returns the index to overwrite. A spark less than one
// unit from the hit wins; failing that, half the calls pick at random and the others thin out the
// densest cluster.
int ship_choose_spark_to_replace(object* ship_objp, const vec3d* hitpos)
{
    const ship& shipr = Ships[ship_objp->instance];
    const int num_sparks = shipr.num_hits;
    Assertion(get_max_sparks(ship_objp) == num_sparks, "get_max_sparks(ship_objp) == Ships[ship_objp->instance].num_hits");
    Assertion(num_sparks <= MAX_SHIP_HITS, "num_sparks <= MAX_SHIP_HITS");
    const int n = std::min(num_sparks, MAX_SHIP_HITS);
    if (n <= 0) {
        return 0;
    }

    // Stored positions may belong to different submodel frames, so they are compared in world
    // space.
    vec3d positions[MAX_SHIP_HITS];
    for (int i = 0; i < n; ++i) {
        spark_world_position(&positions[i], ship_objp, shipr.sparks[i]);
    }
    // A hit on an existing spark takes its place.
    for (int i = 0; i < n; ++i) {
        if (vm_vec_dist_squared(&positions[i], hitpos) < 1.0f) {
            return i;
        }
    }
    if (rand_float01() > 0.5f) {
        return kest_rand() % n;
    }

    // Of the two sparks closest together, the one nearer the others goes.
    struct spark_pair {
        int index1;
        int index2;
        float dist;
    };
    spark_pair pairs[MAX_SHIP_HITS * (MAX_SHIP_HITS - 1) / 2];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            pairs[count++] = {i, j, vm_vec_dist_squared(&positions[i], &positions[j])};
        }
    }
    Assertion(count == n * (n - 1) / 2, "count == num_spark_pairs");
    if (count == 0) {
        return 0;
    }
    std::sort(pairs, pairs + count, [](const spark_pair& pair1, const spark_pair& pair2) {
        Assertion(pair1.dist >= 0, "pair1.dist >= 0");
        Assertion(pair2.dist >= 0, "pair2.dist >= 0");
        return pair1.dist < pair2.dist;
    });
    const int a = pairs[0].index1;
    const int b = pairs[0].index2;
    int count_a = 0;
    int count_b = 0;
    // Only the five next closest pairs are looked at. The member of the closest pair that turns up
    // in more of them sits in the denser spot; a tie replaces `b`.
    for (int k = 1; k < std::min(count, 6); ++k) {
        if (pairs[k].index1 == a || pairs[k].index2 == a) {
            ++count_a;
        }
        if (pairs[k].index1 == b || pairs[k].index2 == b) {
            ++count_b;
        }
    }
    return count_a > count_b ? a : b;
}

void ship_add_hit_spark(object* ship_objp, const vec3d* hitpos, int submodel_num)
{
    if (!ship_object_valid(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];
    const ship_info* sip = ship_class_of(shipp);
    const int capacity = get_max_sparks(ship_objp);
    int slot;
    if (shipp->num_hits < capacity) {
        // The count goes up before the emit call, since `ship_spark_emitter` rejects an index that
        // is not below `num_hits`.
        slot = shipp->num_hits++;
    } else if (sip != nullptr && ship_class_is_big_or_huge(sip)) {
        slot = ship_choose_spark_to_replace(ship_objp, hitpos);
    } else {
        slot = kest_rand() % capacity;
    }
    ship_spark& spark = shipp->sparks[slot];

    const polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    // A hit on the submodel `detail[0]` is stored in the ship's frame, like a hit with no submodel
    // or without a loaded model.
    if (submodel_num != -1 && pm != nullptr && submodel_num != pm->detail[0]) {
        // The hit in the frame of the submodel, so that the spark turns with it.
        vec3d origin;
        vec3d axes[3];
        const vec3d units[3] = {vmd_x_vector, vmd_y_vector, vmd_z_vector};
        model_local_point_to_world(&origin, &vmd_zero_vector, pm, pmi, submodel_num, &ship_objp->orient,
            &ship_objp->pos);
        // The submodel's unit vectors are carried to world space and the origin is taken off,
        // which leaves its axes as world directions. The dot products with them then give the
        // hit's coordinates in the submodel's frame.
        for (int i = 0; i < 3; ++i) {
            model_local_point_to_world(&axes[i], &units[i], pm, pmi, submodel_num, &ship_objp->orient,
                &ship_objp->pos);
            vm_vec_sub_in_place(&axes[i], &origin);
        }
        vec3d offset;
        vm_vec_sub(&offset, hitpos, &origin);
        spark.pos.x = vm_vec_dot_product(&offset, &axes[0]);
        spark.pos.y = vm_vec_dot_product(&offset, &axes[1]);
        spark.pos.z = vm_vec_dot_product(&offset, &axes[2]);
        spark.submodel_num = submodel_num;
    } else {
        vec3d offset;
        vm_vec_sub(&offset, hitpos, &ship_objp->pos);
        vm_vec_rotate_by(&spark.pos, &offset, &ship_objp->orient);
        spark.submodel_num = -1;
    }
    // Zero means no end. A reused slot could still hold an end time that has passed, and
    // `ship_spark_emitter` would then refuse the burst requested just below.
    spark.end_time = 0;
    spark_slot_filled(shipp, slot);
}

// Takes a position already in the ship's frame and fills up to `MAX_SHIP_HITS` slots, without
// regard to the limit from `get_max_sparks`.
void ship_add_local_spark(object* ship_objp, const vec3d* local_pos)
{
    if (!ship_object_valid(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];
    int slot;
    if (shipp->num_hits < MAX_SHIP_HITS) {
        slot = shipp->num_hits++;
    } else {
        slot = kest_rand() % MAX_SHIP_HITS;
    }
    shipp->sparks[slot].pos = *local_pos;
    shipp->sparks[slot].submodel_num = -1;
    spark_slot_filled(shipp, slot);
}

// Fills `pe` and `particle_type` and returns true, or returns false with both untouched when the
// indices are out of range, the spark has ended or the warp plane hides it.
bool ship_spark_emitter(int shipnum, int spark_index, bool damage_spew, particle_emitter* pe, int* particle_type)
{
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return false;
    }
    const ship& shipr = Ships[shipnum];
    const ship_info* sip = ship_class_of(&shipr);
    if (sip == nullptr || spark_index < 0 || spark_index >= std::min(shipr.num_hits, MAX_SHIP_HITS)) {
        return false;
    }
    const ship_spark& spark = shipr.sparks[spark_index];
    if (spark.end_time != 0 && stamp_passed(spark.end_time)) {
        return false;
    }
    const object* objp = &Objects[shipr.objnum];

    // Large models spew more under the debug multipliers.
    const float r = model_get_radius(sip->model_num);
    float size = 0.0f;
    if (r > 40.0f) {
        size = 1.0f;
    } else if (r > 20.0f) {
        // Grows linearly between the two radii: a radius of 30 gives 0.5, so a multiplier of 1.2
        // counts as 1.1.
        size = (r - 20.0f) / 20.0f;
    }
    const float life = (Particle_life - 1.0f) * size + 1.0f;
    const float width = (Particle_width - 1.0f) * size + 1.0f;
    const float number = (Particle_number - 1.0f) * size + 1.0f;

    vec3d spark_pos;
    spark_world_position(&spark_pos, objp, spark);
    WarpEffect* warp = spark_warp_effect(shipr);
    if (warp != nullptr && warp_effect_point_behind_plane(&spark_pos, warp)) {
        return false;
    }

    *pe = particle_emitter();
    pe->pos = spark_pos;
    if (warp != nullptr || shipr.is_arriving() || shipr.flags[Ship::Ship_Flags::Depart_warp]) {
        pe->vel = vmd_zero_vector;
    } else {
        vm_vec_copy_scale(&pe->vel, &objp->phys_info.vel, 0.7f);
    }
    vm_vec_sub(&pe->normal, &spark_pos, &objp->pos);
    vm_vec_normalize_in_place(&pe->normal);
    // Above a speed of 1, the outward direction is bent backwards so that the particles trail the
    // ship. Outward (1,0,0) with motion along z becomes (1,0,-2), normalized to about
    // (0.45,0,-0.89).
    if (objp->phys_info.speed > 1.0f) {
        vec3d unit_vel = objp->phys_info.vel;
        vm_vec_normalize_in_place(&unit_vel);
        vm_vec_sub_scaled(&pe->normal, &unit_vel, 2.0f);
        vm_vec_normalize_in_place(&pe->normal);
    }

    const particle_spew_info& spew = damage_spew ? sip->damage_spew : sip->impact_spew;
    pe->num_low = spew.min_count;
    pe->num_high = spew.max_count;
    pe->min_rad = spew.min_radius;
    pe->max_rad = spew.max_radius;
    pe->min_life = spew.min_lifetime;
    pe->max_life = spew.max_lifetime;
    pe->min_vel = spew.min_velocity;
    pe->max_vel = spew.max_velocity;
    pe->normal_variance = spew.normal_variance;
    if (damage_spew) {
        // A class that leaves the damage spew unset gets bursts by model size.
        if (spew.max_count <= 1) {
            pe->num_low = static_cast<int>(20.0f * number);
            pe->num_high = static_cast<int>(50.0f * number);
        }
        if (spew.normal_variance <= 0.0f) {
            pe->normal_variance = 0.2f * width;
        }
        if (spew.max_lifetime <= 0.0f) {
            pe->min_life = 0.7f * life;
            pe->max_life = 1.5f * life;
        }
        *particle_type = PARTICLE_SMOKE;
    } else {
        *particle_type = PARTICLE_FIRE;
    }
    return true;
}

// An index of 0 or more emits an impact burst from that spark, a negative one a damage burst from
// a random spark. `next_spark_stamp` moves on only when particles were emitted.
void ship_emit_spark(int shipnum, int spark_index)
{
    if (shipnum < 0 || shipnum >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[shipnum];
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr || shipp->num_hits <= 0 || shipp->objnum < 0) {
        return;
    }
    const bool damage_spew = spark_index < 0;
    if ((damage_spew ? sip->damage_spew : sip->impact_spew).max_count <= 0) {
        return;
    }
    if (damage_spew) {
        spark_index = kest_rand() % shipp->num_hits;
    }
    particle_emitter pe;
    int particle_type = PARTICLE_FIRE;
    if (!ship_spark_emitter(shipnum, spark_index, damage_spew, &pe, &particle_type)) {
        return;
    }
    // A fighter's impact sparks die out while its hull holds.
    if (!damage_spew && sip->flags[Ship::Class_Flags::Fighter]) {
        const float hull = std::max(0.001f, object_hull_fraction(&Objects[shipp->objnum]));
        if (hull > 0.6f) {
            // The life doubles for each 20 % of hull lost: about 2.8 s at full hull and 8 s at 70
            // %, varied by up to 30 % either way. At 60 % and below, the spark gets about 27
            // hours, in effect no end.
            const float seconds = (1.0f + (rand_float01() - 0.5f) * 0.6f) * std::pow(2.0f, (hull - 1.3f) * -5.0f);
            shipp->sparks[spark_index].end_time = stamp_from_now(static_cast<int>(seconds * 1000.0f));
        } else {
            shipp->sparks[spark_index].end_time = stamp_from_now(100000000);
        }
    }
    particle_emit(&pe, particle_type);
    shipp->next_spark_stamp = stamp_random_delay(50, 100);
}
