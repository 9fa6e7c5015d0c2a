// Child weapons that a detonating weapon releases, and the flight phases of a
// weapon in flight.
#include "weapon/weapon.h"

#include "weapon/beam.h"
#include "weapon/swarm.h"

#include "math/random.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "ship/ship_instance.h"

#include <algorithm>

namespace {

using WIF = Weapon::Info_Flags;

// The direction of child j of a detonation, around the detonating object's
// forward vector. In a network game every machine must draw the same, so the
// numbers come from the repeatable table seeded with seed.
vec3d child_direction(const object* objp, const weapon_spawn_info& spawn, int seed)
{
    vec3d dir;
    const vec3d& forward = objp->orient.fvec;
    if (Game_mode & GM_MULTIPLAYER) {
        // A positive minimum angle asks for a ring between two cones, which a single seeded call
        // covers. Without one, the direction is built below from three seeded turns.
        if (spawn.spawn_min_angle > 0.0f) {
            hashed_rand_cone_range(seed, &dir, spawn.spawn_min_angle, &forward, spawn.spawn_angle);
            return dir;
        }
        // Normalizes a copy, because forward refers to the detonating object's own orientation,
        // which must stay untouched.
        vec3d axis = forward;
        vm_vec_normalize(&axis);
        matrix frame;
        vm_vector_2_matrix(&frame, &axis);
        dir = forward;
        const vec3d* axes[3] = {&frame.rvec, &frame.uvec, &frame.fvec};
        // Turns dir about the right, up and forward axes in that order, each by its own angle
        // between minus and plus spawn_angle. The axes stay fixed while dir moves, so changing the
        // order changes the result, and every machine has to use the same one.
        for (int k = 0; k < 3; ++k) {
            const float angle = hashed_rand_range(seed + k, -spawn.spawn_angle, spawn.spawn_angle);
            vec3d turned;
            vm_rotate_point_about_axis(&turned, &dir, fl_radians(angle), &vmd_zero_vector, axes[k]);
            dir = turned;
        }
        return dir;
    }
    if (spawn.spawn_min_angle > 0.0f) {
        vm_vec_random_in_cone_range(&dir, &forward, spawn.spawn_min_angle, spawn.spawn_angle);
    } else {
        vm_vec_random_in_cone(&dir, &forward, spawn.spawn_angle);
    }
    return dir;
}

// How many children one entry releases. A chance of 1 or more yields the full count without
// drawing random numbers; below that each child is rolled separately, so a count of 8 at chance
// 0.5 gives anything from 0 to 8, averaging 4. A chance of 0 gives none.
int child_count(const weapon_spawn_info& spawn)
{
    if (spawn.spawn_chance >= 1.0f) {
        return spawn.spawn_count;
    }
    int count = 0;
    for (int k = 0; k < spawn.spawn_count; ++k) {
        if (spawn.spawn_chance > rand_float01()) {
            ++count;
        }
    }
    return count;
}

// Returns the ship that fired objp, or null if the parent is absent, is not a ship, or no longer
// matches the stored signature. Callers must handle null.
ship* parent_ship_of(const object* objp)
{
    if (objp->parent < 0 || objp->parent >= MAX_OBJECTS) {
        return nullptr;
    }
    const object* parent = &Objects[objp->parent];
    // The signature comparison catches an object slot that has since been given to a different
    // object; the index alone would still look valid.
    if (parent->type != OBJ_SHIP || parent->signature != objp->parent_signature || parent->instance < 0 ||
        parent->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[parent->instance];
}

// A beam child: a floating beam from the detonation point to the child's
// position, fired in the name of the detonating weapon's shooter.
void spawn_child_beam(const object* objp, int child_class, const vec3d* pos)
{
    // Indexes Objects without a check, so the caller must have established that objp->parent is in
    // range.
    object* shooter = &Objects[objp->parent];
    beam_fire_request request;
    request.beam_info_index = child_class;
    request.shooter = shooter;
    // Both target positions are the same point, so the beam is aimed at one spot and does not
    // sweep between two.
    request.target_pos1 = *pos;
    request.target_pos2 = *pos;
    request.starting_pos = objp->pos;
    request.bfi_flags = BFIF_TARGETING_COORDS | BFIF_FLOATING_BEAM;
    request.team = static_cast<char>(obj_team(shooter));
    request.fire_method = BeamFireMethod::Spawned;
    beam_launch(&request);
}

} // namespace

// Releases the children of a detonating weapon. It checks the weapon and its parent, then walks
// the class's spawn entries, drawing a count and a direction per child and creating either a beam
// or a weapon. A weapon with no parent still spawns ordinary children, but a parent index whose
// object has been replaced stops the whole spawn.
void spawn_child_weapons(object* objp)
{
    Assertion(objp->type == OBJ_WEAPON || objp->type == OBJ_BEAM,
        "spawn_child_weapons() doesn't make sense for non-weapon non-beam objects; get a coder!\n");
    Assertion(objp->instance >= 0, "spawn_child_weapons() called with an object with an instance of %d; get a coder!\n",
        objp->instance);
    if (objp->type == OBJ_BEAM) {
        Assertion(objp->instance < MAX_BEAMS,
            "spawn_child_weapons() called with a beam with an instance of %d while MAX_BEAMS is %d; get a coder!\n",
            objp->instance, MAX_BEAMS);
        // A beam has no locked-when-fired state and no homing target for its
        // children to take over, so it spawns none.
        return;
    }
    // Repeats the asserted conditions as real tests, so that a build with assertions compiled out
    // leaves here before indexing Weapons.
    if (objp->type != OBJ_WEAPON || objp->instance < 0) {
        return;
    }
    Assertion(objp->instance < MAX_WEAPONS,
        "spawn_child_weapons() called with a weapon with an instance of %d while MAX_WEAPONS is %d; get a coder!\n",
        objp->instance, MAX_WEAPONS);
    if (objp->instance >= MAX_WEAPONS) {
        return;
    }
    weapon* wp = &Weapons[objp->instance];
    const int weapon_class = wp->weapon_info_index;
    Assertion(weapon_class >= 0 && weapon_class < weapon_info_size(), "Invalid weapon_info_index of %d; get a coder!\n",
        weapon_class);
    if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
        return;
    }

    const bool has_parent = objp->parent >= 0 && objp->parent < MAX_OBJECTS;
    if (has_parent) {
        const object* parent = &Objects[objp->parent];
        if (parent->type != objp->parent_type || parent->signature != objp->parent_signature) {
            log_printf("Warning: Parent of spawn weapon does not exist.  Not spawning.\n");
            return;
        }
    }

    // Every machine numbers the children alike, from the detonating weapon's
    // own signature; the running count is put back afterwards.
    const bool multiplayer = (Game_mode & GM_MULTIPLAYER) != 0;
    ushort saved_signature = 0;
    // From here to the restoring call at the end there must be no early return, or the network
    // signature counter would stay at the value set for the children. Skipped entries therefore
    // use continue.
    if (multiplayer) {
        saved_signature = multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT);
        multi_set_network_signature(objp->net_signature, MULTI_SIG_NON_PERMANENT);
    }

    const weapon_info& wi = Weapon_info[weapon_class];
    const int entries = std::min(wi.num_spawn_weapons_defined, MAX_WEAPON_SPAWN_TYPES);
    for (int i = 0; i < entries; ++i) {
        const weapon_spawn_info& spawn = wi.spawn_info[i];
        // Interval entries spawn during flight, not at detonation.
        if (spawn.spawn_interval >= 0.1f) {
            continue;
        }
        const int child_class = spawn.spawn_wep_index;
        if (child_class < 0 || child_class >= weapon_info_size()) {
            continue;
        }
        const weapon_info& child_wi = Weapon_info[child_class];
        const int count = child_count(spawn);
        for (int j = 0; j < count; ++j) {
            // The seed depends only on the detonating weapon's network signature and the child's
            // index, so it needs no data sent between machines. It is used again for the lifetime
            // below.
            const int seed = objp->net_signature + j;
            const vec3d dir = child_direction(objp, spawn, seed);
            vec3d pos;
            // Places the child one object radius out from the centre along its own direction, so
            // children start spread out instead of stacked on one point.
            vm_vec_scale_add(&pos, &objp->pos, &dir, objp->radius);

            if (child_wi.wi_flags[WIF::Beam]) {
                // A beam needs a shooter to be fired in the name of.
                if (has_parent) {
                    spawn_child_beam(objp, child_class, &pos);
                }
                continue;
            }

            matrix orient;
            vm_vector_2_matrix(&orient, &dir);
            const int child_objnum = weapon_create(&pos, &orient, child_class, objp->parent, -1,
                (wp->weapon_flags & WF_LOCKED_WHEN_FIRED) != 0, true);

            // The address of obj_used_list serves as the marker for "no homing target", so a
            // parent that was not homing passes nothing on.
            if (child_objnum >= 0 && child_wi.wi_flags[WIF::Inherit_parent_target] &&
                wp->homing_object != &obj_used_list) {
                int target = wp->target_num;
                // A swarm missile takes its target from its swarm slot, which replaces the
                // weapon's own target_num; the subsystem still comes from the weapon.
                if (wp->swarm_index >= 0 && wp->swarm_index < MAX_SWARM_MISSILES) {
                    target = Swarm_slots[wp->swarm_index].homing_objnum;
                }
                weapon_set_homing_target(child_objnum, objp->parent, target, true, wp->homing_subsys);
            }

            if (child_objnum >= 0) {
                const float r = (Game_mode & GM_NORMAL) ? rand_float01() : hashed_rand_float(seed);
                // Scales the lifetime by 0.8 to 1.2 so that siblings do not all expire together: a
                // 10 second child lives between 8 and 12 seconds. Outside normal mode the factor
                // comes from the seed, so machines agree on it.
                Weapons[Objects[child_objnum].instance].lifeleft *= 0.8f + 0.4f * r;
                if (child_wi.wi_flags[WIF::Remote]) {
                    // Remote children are counted on the firing ship, one per child created, and
                    // the stamp is set afresh each time. If that ship is gone, the child still
                    // exists but is not counted.
                    ship* parent_shipp = parent_ship_of(objp);
                    if (parent_shipp != nullptr) {
                        ++parent_shipp->weapons.live_detonatable_count;
                        parent_shipp->weapons.detonation_stamp = stamp_from_now(500);
                    }
                }
            }
        }
    }
    if (multiplayer) {
        multi_set_network_signature(saved_signature, MULTI_SIG_NON_PERMANENT);
    }
}

// Derives the phase afresh from the weapon's class, age and homing state, then hands it to
// weapon_flight_phase_set, which ignores an unchanged phase. Lasers stay in WFP_IN_FLIGHT; for
// others, free flight overrides the homed and unhomed phases.
void weapon_flight_phase_update(weapon* wp)
{
    if (wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
        return;
    }
    const weapon_info* wip = &Weapon_info[wp->weapon_info_index];
    const bool homed = wp->homing_object != &obj_used_list;
    int phase = WFP_IN_FLIGHT;
    if (wip->subtype != WP_LASER) {
        phase = homed ? WFP_HOMED_FLIGHT : WFP_UNHOMED_FLIGHT;
        if (wip->free_flight_time > 0.0f) {
            const fix elapsed = Missiontime - wp->creation_time;
            // Converts seconds to 16.16 fixed point to match Missiontime: 1.5 seconds becomes
            // 98304.
            const fix free_flight = static_cast<fix>(wip->free_flight_time * 65536.0f);
            if (elapsed < free_flight) {
                phase = WFP_FREE_FLIGHT;
            } else if (free_flight >= elapsed - Frametime && homed) {
                // The frame in which free flight ended.
                phase = WFP_IGNITION;
            }
        }
    }
    // With 1.0 second of free flight and 0.02 second frames, a homing weapon aged 1.01 gets
    // ignition, since 1.0 >= 0.99. At 1.03 the test fails and it becomes homed flight. An unhomed
    // weapon skips ignition.
    weapon_flight_phase_set(wp, wip, phase);
}

void weapon_flight_phase_set(weapon* wp, const weapon_info* wip, int phase)
{
    // Leaving on an unchanged phase is what keeps a per-frame caller from creating another effect
    // source every frame.
    if (wp->flight_phase == phase) {
        return;
    }
    wp->flight_phase = phase;
    // The class's effect for the new phase runs on the weapon for as long as
    // the weapon stays in that phase.
    const auto found = wip->state_effects.find(static_cast<WeaponState>(phase));
    // The new phase is already stored by now, so a class without an effect for it, or a weapon
    // without an object number, still changes phase, just with nothing to show.
    if (found == wip->state_effects.end() || found->second < 0 || wp->objnum < 0) {
        return;
    }
    particle::ParticleSourceWrapper sources = particle::ParticleManager::get()->createSource(found->second);
    // The source is attached to the weapon's object and told its phase before finishCreation
    // completes the setup.
    sources.moveToObject(&Objects[wp->objnum]);
    sources.setWeaponState(phase);
    sources.finishCreation();
}
