// Weapons in flight: making a weapon object from a fired shot (substitution
// patterns, failure rates, spread, launch speed and lifetime, the per-weapon
// slots), deleting it with what it holds, forced detonation, the firing group
// numbers and the missile list.
#include "weapon/weapon.h"

#include "weapon/corkscrew.h"
#include "weapon/swarm.h"
#include "weapon/trails.h"

#include "ai/ai_profiles.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "math/random.h"
#include "math/staticrand.h"
#include "network/multi.h"
#include "network/multi_fire.h"
#include "object/objcollide.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_weapons.h"
#include "sound/sound.h"

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

// Turns a fired shot into two paired things: an entry in Objects and a record in Weapons, each
// holding the other's index. weapon_create packs the shot and hands it to weapon_create_class,
// which settles the final class, finds a free record, creates the object and then fills in record,
// physics, lifetime, slots, lists and script hook in that order. weapon_delete undoes this and is
// also what the object code calls, through hooks registered at program start. A record is free
// while its weapon_info_index is negative, and Num_weapons must move in step with that. Missiles
// are also threaded on a circular list built from a fixed pool of nodes.
void (*Weapon_player_sound_observer)(gamesnd_id sound) = nullptr;

namespace {

using WIF = Weapon::Info_Flags;
using Object::Object_Flags;

// The next number weapon_create_group_id hands out. It stays within 0 to 255.
int Weapon_group_id = 0;

// A uniform draw in [0, 1) from a fresh Park-Miller generator seeded by the
// system's random device: the failure rates do not disturb the game's own
// random sequence.
float weapon_failure_draw()
{
    // Both the device and the generator live only for this call, so no state passes from one draw
    // to the next and the result cannot be replayed from a game seed.
    std::random_device device;
    std::minstd_rand generator(device());
    const double span = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0;
    return static_cast<float>(static_cast<double>(generator() - std::minstd_rand::min()) / span);
}

// The parent object when the number names one, else null.
object* weapon_parent_object(int parent_objnum)
{
    // Only the range is checked. The object's type is left to weapon_parent_ship, so a parent that
    // is not a ship still comes back from here.
    if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    return &Objects[parent_objnum];
}

// Gives the ship record behind an object, or null when the object is null, is not a ship, or has
// an instance outside Ships. Callers can therefore pass the result of weapon_parent_object
// unchecked.
ship* weapon_parent_ship(const object* parent_objp)
{
    if (parent_objp == nullptr || parent_objp->type != OBJ_SHIP || parent_objp->instance < 0 ||
        parent_objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[parent_objp->instance];
}

// The parts of a shot that stay the same while its class changes through substitution or failure.
// The two pointers are borrowed from the caller of weapon_create, so the struct must not outlive
// that call; orient may be null, pos may not.
struct weapon_shot_args {
    const vec3d* pos;
    const matrix* orient;
    int parent_objnum;
    int group_id;
    bool is_locked;
    bool is_spawned;
    float fof_cooldown;
};

// Declared ahead of the helpers; it calls itself when a shot changes class, and met carries the
// classes already visited.
int weapon_create_class(const weapon_shot_args& args, int weapon_type, ship_subsys* turret, std::vector<int>& met);

// The class the parent's bank makes of this shot by its substitution
// pattern: weapon_type itself, another class, or -1 for nothing.
int weapon_substitute(const weapon_info& wi, int weapon_type, const object* parent_objp, ship_subsys* turret)
{
    ship* shipp = weapon_parent_ship(parent_objp);
    Assertion(shipp != nullptr, "The parent of a substituting weapon must be a ship");
    if (shipp == nullptr) {
        return weapon_type;
    }
    // A turret keeps its own banks and pattern counters, so shots from a turret do not advance the
    // pattern of the ship's own banks.
    ship_weapon_state* swp = turret != nullptr ? &turret->weapons : &shipp->weapons;

    int* counter = nullptr;
    // The first bank holding the class supplies the counter, primaries before secondaries. Two
    // banks loaded with the same class therefore step through one shared pattern position.
    for (int bank = 0; bank < SHIP_BANK_PRIMARIES && counter == nullptr; ++bank) {
        if (swp->primary_bank_weapons[bank] == weapon_type) {
            counter = &swp->primary_bank_pattern_index[bank];
        }
    }
    for (int bank = 0; bank < SHIP_BANK_SECONDARIES && counter == nullptr; ++bank) {
        if (swp->secondary_bank_weapons[bank] == weapon_type) {
            counter = &swp->secondary_bank_pattern_index[bank];
        }
    }
    if (counter == nullptr) {
        // Mission operators and scripts fire classes a ship does not carry.
        log_printf("'%s' is trying to fire a weapon that is not selected\n", shipp->ship_name);
        return weapon_type;
    }

    // The count is above zero here because weapon_create_class only asks for a substitute when the
    // class has patterns; the modulo below depends on that.
    const int count = std::min(wi.num_substitution_patterns, MAX_SUBSTITUTION_PATTERNS);
    if (*counter < 0 || *counter >= count) {
        *counter = 0; // left over from another class in the bank
    }
    int position = *counter;
    const bool linked = (wi.subtype == WP_LASER && shipp->flags[Ship::Ship_Flags::Primary_linked]) ||
                        (wi.subtype == WP_MISSILE && shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]);
    if (linked && position > 0) {
        --position;
    }
    *counter = (*counter + 1) % count;
    // The entry may be negative, which the caller takes as a shot that produces no weapon.
    return wi.weapon_substitution_pattern[position];
}

// The orientation the shot leaves with: the given one, turned at random
// inside the class's field-of-fire cone.
matrix weapon_launch_orientation(const weapon_info& wi, const matrix* orient, float fof_cooldown)
{
    // A shot without an orientation leaves along the identity matrix, before any spread is
    // applied.
    matrix result = orient != nullptr ? *orient : vmd_identity_matrix;
    float spread = wi.field_of_fire;
    // The cooldown scales the extra spread on top of the base cone. With field_of_fire 1,
    // max_fof_spread 4 and a cooldown of 0.5 the cone is 1 + 4 * 0.5 = 3.
    if (fof_cooldown != 0.0f) {
        spread += wi.max_fof_spread * fof_cooldown;
    }
    if (spread > 0.0f) {
        vec3d forward;
        vm_vec_random_in_cone(&forward, &result.fvec, spread);
        vm_vec_normalize(&forward);
        // The matrix is rebuilt from the new forward vector alone, so the roll of the given
        // orientation is not carried over. With no spread the orientation is kept exactly.
        vm_vector_2_matrix(&result, &forward);
    }
    return result;
}

// Mass, limits, radius and launch velocity of a new weapon object.
void weapon_set_launch_physics(weapon* wp, const weapon_info& wi, object* objp, const object* parent_objp,
    bool is_locked)
{
    physics_record& pi = objp->phys_info;
    pi.mass = wi.mass;
    pi.rotdamp = wi.turn_accel_time > 0.0f ? wi.turn_accel_time * 0.5f : 0.0f;
    pi.side_slip_time_const = 0.0f;
    pi.max_vel = vec3d{0.0f, 0.0f, wi.max_speed};
    pi.max_rotvel = vmd_zero_vector;
    // A weapon object has no shield to track, so the first quadrant carries the damage of the shot
    // instead.
    objp->shield_quadrant[0] = wi.damage;
    objp->hull_strength = wi.weapon_hitpoints > 0 ? static_cast<float>(wi.weapon_hitpoints) : 0.0f;

    // The override wins over the model and laser sizes. A class that matches none of these
    // branches keeps the radius of 2.0 that obj_create was given.
    if (wi.collision_radius_override > 0.0f) {
        objp->radius = wi.collision_radius_override;
    } else if (wi.render_type == WRT_POF) {
        objp->radius = model_get_radius(wi.model_num);
        const polygon_model* pm = model_get_by_id(wi.model_num);
        if (pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE)) {
            wp->model_instance_num = model_instance_create(false, wi.model_num);
        }
    } else if (wi.render_type == WRT_LASER) {
        objp->radius = wi.laser_head_radius;
    }

    const vec3d& forward = objp->orient.fvec;
    const bool accelerates = wi.acceleration_time > 0.0f;
    bool free_flight = false;
    float launch = wi.max_speed;
    if (accelerates) {
        // An accelerating weapon starts almost at rest. The tiny speed, rather than zero, leaves
        // the velocity vector pointing along the nose, while launch_speed and the reported speed
        // both start at 0.
        launch = 0.01f;
        wp->launch_speed = 0.0f;
    } else if (!weapon_info_is_homing(&wi)) {
        launch = wi.max_speed;
    } else if (parent_objp != nullptr) {
        if (wi.free_flight_time > 0.0f) {
            // Free flight starts from the parent's speed along the nose. With the parent moving at
            // 60 that way, a factor of 0.25 and a max_speed of 200, the launch speed is 60 + 50 =
            // 110.
            launch = vm_vec_dot_product(&parent_objp->phys_info.vel, &forward) + wi.free_flight_speed_factor * wi.max_speed;
            free_flight = true;
        } else {
            launch = wi.free_flight_speed_factor * wi.max_speed;
        }
    } else if (!is_locked && wi.free_flight_time > 0.0f) {
        // Without a parent, a homing shot that is locked or has no free flight time keeps the full
        // max_speed set at the top.
        launch = wi.free_flight_speed_factor * wi.max_speed;
    }
    vm_vec_copy_scale(&pi.vel, &forward, launch);
    // Copied before any parent velocity is added, so desired_vel holds the weapon's own launch
    // velocity only.
    pi.desired_vel = pi.vel;
    pi.speed = accelerates ? 0.0f : vm_vec_mag(&pi.vel);
    wp->launch_max_speed = wi.max_speed;

    // Free flight is left out because its launch speed already includes the parent's motion, which
    // would otherwise be counted twice.
    if (parent_objp != nullptr && !free_flight &&
        ai_profile_current()->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
        const vec3d& parent_vel = parent_objp->phys_info.vel;
        const float parent_speed = vm_vec_mag(&parent_vel);
        vm_vec_add_scaled(&pi.vel, &parent_vel, wi.vel_inherit_amount);
        // The speed ceiling rises with the inherited share. A max_speed of 300, an inherit amount
        // of 0.5 and a parent speed of 80 give 340.
        wp->launch_max_speed += wi.vel_inherit_amount * parent_speed;
        pi.speed = vm_vec_mag(&pi.vel);
        if (accelerates) {
            wp->launch_speed += parent_speed;
        }
    }
}

// Works out the lifetime from one random number r, which the caller draws so that it can be made
// equal across machines. The same r serves both the min/max range and the shortening of remote
// weapons.
float weapon_lifetime(const weapon_info& wi, const object* parent_objp, float r)
{
    float life = wi.lifetime;
    if (wi.life_min >= 0.0f || wi.life_max >= 0.0f) {
        // Interpolates between the two ends: life_min 2, life_max 4 and r 0.5 give 3.
        life = wi.life_min + r * (wi.life_max - wi.life_min);
        if (wi.wi_flags[WIF::Cmeasure] && parent_objp != nullptr &&
            parent_objp->flags[Object_Flags::Player_ship]) {
            // The skill level indexes a table with one entry per level, so it is clamped first.
            // Only countermeasures fired by a player ship are scaled.
            const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
            life *= ai_profile_current()->cmeasure_life_scale[skill];
        }
    }
    if (wi.wi_flags[WIF::Remote] && parent_objp != nullptr && !parent_objp->flags[Object_Flags::Player_ship]) {
        // Remote weapons from ships not flown by a player live between half and all of their time,
        // so they do not all end together. A life of 10 with r 0.4 becomes 5 + 2 = 7.
        life = 0.5f * life + 0.5f * r * life;
    }
    return life;
}

// The first free record after freeing room when the table is nearly full;
// -1 when none could be had.
int weapon_free_slot()
{
    // Room is made while five records are still left, not when the table is already full. If
    // nothing could be deleted the shot is refused, even though a few records may still be free.
    if (Num_weapons >= MAX_WEAPONS - 5) {
        const int deleted = collision_free_weapon_slots();
        log_printf_category("WARNING", "Deleted %d weapons because of lack of slots\n", deleted);
        if (deleted == 0) {
            return -1;
        }
    }
    for (int n = 0; n < MAX_WEAPONS; ++n) {
        // A negative class marks a free record. Finding one does not reserve it: it stays free
        // until weapon_record_setup writes the class, so no other weapon may be created in
        // between.
        if (Weapons[n].weapon_info_index < 0) {
            return n;
        }
    }
    return -1;
}

// The stamps of the class's in-flight spawns.
void weapon_set_spawn_stamps(weapon* wp, const weapon_info& wi)
{
    const int count = std::min(wi.num_spawn_weapons_defined, MAX_WEAPON_SPAWN_TYPES);
    for (int i = 0; i < count; ++i) {
        const weapon_spawn_info& spawn = wi.spawn_info[i];
        if (spawn.spawn_interval >= 0.1f) {
            // A negative delay means the first spawn waits one full interval. An interval of 0.5
            // with a delay of -1 gives 500 ms; a delay of 0 is raised to the 10 ms minimum.
            const float seconds = spawn.spawn_interval_delay >= 0.0f ? spawn.spawn_interval_delay : spawn.spawn_interval;
            const int ms = static_cast<int>(1000.0f * seconds);
            wp->next_spawn_time[i] = stamp_from_now(std::max(10, ms));
        } else {
            // Intervals under 0.1 seconds count as no in-flight spawning, and the largest int puts
            // the stamp out of reach.
            wp->next_spawn_time[i] = INT_MAX;
        }
    }
}

// The detail distances of the class's model for an object of this radius.
void weapon_set_model_details(weapon_info& wi, float radius)
{
    polygon_model* pm = wi.model_num >= 0 ? model_get_by_id(wi.model_num) : nullptr;
    if (pm == nullptr) {
        return;
    }
    for (int i = 0; i < pm->n_detail_levels && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
        const int given = i < MAX_WEAPON_DETAIL_LEVELS ? wi.detail_distance[i] : -1;
        // Levels without a distance in the class get evenly spaced ones. For a radius of 4 the
        // step is 20 * 4 + 20 = 100, giving 0, 100, 200 and so on. The distances are written to
        // the model itself, which every weapon of the class shares.
        pm->detail_distance[i] =
            given >= 0 ? static_cast<float>(given) : (20.0f * radius + 20.0f) * static_cast<float>(i);
    }
    if (pm->n_thrusters > 0) {
        // This changes the class, not just the new weapon, which is why the function takes
        // weapon_info by non-const reference.
        wi.wi_flags.set(WIF::Has_thrusters);
    }
}

// The new record: class, object, where and when it started, its group and
// detonation range, and the team and species of its parent ship (the
// traitors' without one).
void weapon_record_setup(weapon* wp, const weapon_info& wi, int weapon_type, int objnum, const weapon_shot_args& args,
    const object* parent_objp)
{
    *wp = weapon();
    // Writing the class is what claims the record. It follows the reset above, which clears
    // whatever the last weapon in this record left behind.
    wp->weapon_info_index = weapon_type;
    wp->objnum = objnum;
    wp->start_pos = *args.pos;
    wp->creation_time = Missiontime;
    wp->group_id = args.group_id;
    wp->det_range = wi.det_range;
    const ship* parent_shipp = weapon_parent_ship(parent_objp);
    Assertion(parent_objp == nullptr || parent_shipp != nullptr, "The parent of a weapon must be a ship");
    if (parent_shipp != nullptr) {
        wp->team = parent_shipp->team;
        const int ship_class = parent_shipp->ship_info_index;
        wp->species = ship_class >= 0 && ship_class < ship_info_size() ? Ship_info[ship_class].species : 0;
    } else {
        wp->team = Iff_traitor;
        wp->species = 0;
    }
}

// Countermeasure timer, particle spewers, swarm and corkscrew slots and the
// stages of a local subspace missile.
void weapon_behaviour_setup(weapon* wp, const weapon_info& wi, object* objp, const object* parent_objp)
{
    if (wi.wi_flags[WIF::Cmeasure] && wi.cmeasure_timer_interval > 0) {
        wp->cmeasure_timer = stamp_now();
    }
    if (wi.wi_flags[WIF::Particle_spew]) {
        for (int s = 0; s < MAX_PARTICLE_SPEWERS; ++s) {
            if (wi.particle_spewers[s].particle_spew_type != PSPEW_NONE) {
                wp->pspew_stamps[s] = -1;
            }
        }
        wp->pspew_angle = rand_float01() * PI2;
    }
    // -1 means no slot is held. weapon_delete gives back any index of 0 or more, so the value must
    // stay negative for classes without the behaviour.
    wp->swarm_index = static_cast<std::int16_t>(wi.wi_flags[WIF::Swarm] ? swarm_slot_create() : -1);
    wp->cscrew_index = static_cast<std::int16_t>(wi.wi_flags[WIF::Corkscrew] ? cscrew_slot_create(objp) : -1);
    if (wi.wi_flags[WIF::Local_ssm]) {
        Assertion(parent_objp != nullptr, "parent_objp");
        wp->lssm_warpout_time = stamp_from_now(wi.lssm_warpout_delay);
        // The warp-in stamp counts from now, not from the warp-out, so both delays are added
        // together.
        wp->lssm_warpin_time = stamp_from_now(wi.lssm_warpout_delay + wi.lssm_warpin_delay);
        wp->lssm_stage = 1;
    }
}

// Flak is hidden unless drawn; missiles join the missile list; a trail starts
// with two points at the muzzle.
void weapon_lists_and_trail(weapon* wp, const weapon_info& wi, object* objp, int objnum)
{
    if (wi.wi_flags[WIF::Flak] && !wi.wi_flags[WIF::Render_flak]) {
        object_flags hidden = objp->flags;
        hidden.remove(Object_Flags::Renders);
        obj_set_flags(objp, hidden);
    }
    if (wi.subtype == WP_MISSILE) {
        // The index is kept so that weapon_delete can unlink the node directly without searching
        // the list.
        wp->missile_list_index = missile_obj_list_add(objnum);
    }
    if (wi.wi_flags[WIF::Trail]) {
        wp->trail_ptr = ribbon_trail_create(&wi.trail_info);
        // The trail may be refused. The weapon then flies without one, and weapon_delete skips the
        // null pointer.
        if (wp->trail_ptr != nullptr) {
            ribbon_trail_add_point(wp->trail_ptr, &objp->pos, &objp->orient);
            ribbon_trail_add_point(wp->trail_ptr, &objp->pos, &objp->orient);
        }
    }
}

// Makes the weapon for one class, or calls itself with another class when a substitution pattern
// or a failure changes it. Returns the object number, or -1 when nothing is made. The early exits
// come before Num_weapons is raised and before the record is claimed, so they need no clean-up of
// the weapon table.
int weapon_create_class(const weapon_shot_args& args, int weapon_type, ship_subsys* turret, std::vector<int>& met)
{
    Assertion(weapon_type >= 0 && weapon_type < weapon_info_size(), "weapon_type >= 0 && weapon_type < weapon_info_size()");
    if (weapon_type < 0 || weapon_type >= weapon_info_size()) {
        return -1;
    }
    weapon_info& wi = Weapon_info[weapon_type];
    if (wi.wi_flags[WIF::Beam]) {
        report_warning(LOCATION, "An attempt to fire a beam ('%s') through weapon_create() was made.\n", wi.name);
        return -1;
    }

    object* parent_objp = weapon_parent_object(args.parent_objnum);

    // A class met again in this shot is made as it is: substitutes that name
    // each other, or a class that fails into itself, would never end.
    const bool met_before = std::find(met.begin(), met.end(), weapon_type) != met.end();
    // Suppose A's pattern gives B and B's gives A. The list grows to A, B, and the second visit to
    // A skips both substitution and the failure draw and builds A.
    if (!met_before) {
        met.push_back(weapon_type);
        if (wi.num_substitution_patterns > 0 && parent_objp != nullptr) {
            const int substitute = weapon_substitute(wi, weapon_type, parent_objp, turret);
            if (substitute < 0) {
                return -1;
            }
            if (substitute != weapon_type) {
                // The turret is not passed on, so if the substitute has patterns of its own, it is
                // looked up in the ship's banks.
                return weapon_create_class(args, substitute, nullptr, met);
            }
        }
        if (wi.failure_rate > 0.0f && wi.failure_rate > weapon_failure_draw()) {
            if (wi.failure_sub < 0) {
                return -1;
            }
            return weapon_create_class(args, wi.failure_sub, nullptr, met);
        }
    }

    const int n = weapon_free_slot();
    if (n < 0) {
        return -1;
    }

    // The model is loaded on the first shot that needs it and its number is kept in the class.
    // After a failed load the number stays negative, so the next shot tries again.
    if (wi.render_type == WRT_POF && wi.model_num < 0) {
        wi.model_num = model_load_file(wi.pof_name);
        if (wi.model_num < 0) {
            return -1;
        }
    }
    if (!weapon_is_used(weapon_type)) {
        weapon_load_bitmaps(weapon_type);
    }

    const matrix orient = weapon_launch_orientation(wi, args.orient, args.fof_cooldown);
    object_flags flags;
    flags.set(Object_Flags::Renders);
    flags.set(Object_Flags::Collides);
    flags.set(Object_Flags::Physics);
    // The object gets n as its instance, which ties it to the record filled in below. The radius
    // of 2.0 is provisional until weapon_set_launch_physics sets the real one.
    const int objnum = obj_create(OBJ_WEAPON, args.parent_objnum, n, &orient, args.pos, 2.0f, flags);
    if (objnum < 0) {
        return -1;
    }
    object* objp = &Objects[objnum];

    if ((wi.subtype == WP_LASER || wi.subtype == WP_MISSILE) && !weapon_info_is_homing(&wi) &&
        wi.acceleration_time == 0.0f) {
        objp->phys_info.flags |= Physics::Const_vel;
    }

    weapon* wp = &Weapons[n];
    weapon_record_setup(wp, wi, weapon_type, objnum, args, parent_objp);

    if (Game_mode & GM_MULTIPLAYER) {
        objp->net_signature = multi_assign_network_signature(MULTI_SIG_NON_PERMANENT);
        if (wi.subtype == WP_MISSILE && wi.wi_flags[WIF::Spawn]) {
            // The children take the signatures after this one on every
            // machine: keep them free.
            const ushort after_children = static_cast<ushort>(objp->net_signature + wi.total_children_spawned);
            Assertion(after_children != 0, "Invalid net signature of 0 requested in multi_set_network_signature().");
            // The sum is cut to 16 bits and can wrap: 65530 plus 6 children gives 0. Zero is not a
            // usable signature, so the sequence restarts at NPERM_SIG_MIN.
            multi_set_network_signature(after_children != 0 ? after_children : NPERM_SIG_MIN,
                                        MULTI_SIG_NON_PERMANENT);
        }
    }
    // Outside a normal game the number is derived from the network signature, so machines that
    // hold the same signature get the same lifetime. The signature must therefore be assigned
    // before this line.
    const float r = (Game_mode & GM_NORMAL) ? rand_float01() : hashed_rand_float(objp->net_signature);
    weapon_set_launch_physics(wp, wi, objp, parent_objp, args.is_locked);
    wp->lifeleft = weapon_lifetime(wi, parent_objp, r);

    weapon_behaviour_setup(wp, wi, objp, parent_objp);
    weapon_lists_and_trail(wp, wi, objp, objnum);

    if (parent_objp != nullptr && parent_objp == Player_obj) {
        wp->weapon_flags |= WF_PLAYER_WEAPON;
    }
    if (wi.wi_flags[WIF::Spawn]) {
        weapon_set_spawn_stamps(wp, wi);
    }
    // Needs the final radius, so it must come after weapon_set_launch_physics.
    weapon_set_model_details(wi, objp->radius);
    if (args.is_locked) {
        wp->weapon_flags |= WF_LOCKED_WHEN_FIRED;
    }
    if (args.is_spawned) {
        wp->weapon_flags |= WF_SPAWNED;
    }
    // Counted only here, past the last exit that returns -1, so a refused shot never changes the
    // total.
    ++Num_weapons;

    if (Weapons_inherit_parent_collision_group && parent_objp != nullptr) {
        objp->collision_groups = parent_objp->collision_groups;
    }

    weapon_flight_phase_update(wp);

    // Scripts run last, when the record, object, lists and flight phase are all set up, so a hook
    // sees a finished weapon.
    The_script_state.push_hook_objects({{"Weapon", objp}});
    The_script_state.run_conditional_hooks(CHA_ONWEAPONCREATED);
    The_script_state.pop_hook_variable("Weapon");
    return objnum;
}

// ---- What the object code asks of weapons ----

weapon* weapon_of(const object* objp)
{
    // Guards the hooks below against an object whose instance does not name a record; each of them
    // then answers with its own neutral value.
    if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return nullptr;
    }
    return &Weapons[objp->instance];
}

int weapon_hook_team(const object* objp)
{
    const weapon* wp = weapon_of(objp);
    return wp != nullptr ? wp->team : -1;
}

int weapon_hook_model_number(const object* objp)
{
    const weapon* wp = weapon_of(objp);
    if (wp == nullptr || wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
        return -1;
    }
    // The model belongs to the class, so the class index is checked as well. The model instance
    // below belongs to the single weapon and is read straight from its record.
    return Weapon_info[wp->weapon_info_index].model_num;
}

int weapon_hook_model_instance(const object* objp)
{
    const weapon* wp = weapon_of(objp);
    return wp != nullptr ? wp->model_instance_num : -1;
}

float weapon_hook_life_left(const object* objp)
{
    const weapon* wp = weapon_of(objp);
    return wp != nullptr ? wp->lifeleft : 0.0f;
}

// Its constructor runs during static initialisation, so the weapon entries of Object_kind_hooks
// are in place without a call from elsewhere. The table must be usable by that time.
struct weapon_object_hookup {
    weapon_object_hookup()
    {
        Object_kind_hooks[OBJ_WEAPON].release = weapon_delete;
        Object_kind_hooks[OBJ_WEAPON].team = weapon_hook_team;
        Object_kind_hooks[OBJ_WEAPON].model_number = weapon_hook_model_number;
        Object_kind_hooks[OBJ_WEAPON].model_instance = weapon_hook_model_instance;
        Object_kind_hooks[OBJ_WEAPON].life_left = weapon_hook_life_left;
    }
};
const weapon_object_hookup Weapon_object_hookup;

} // namespace

// Deleting needs the complete query type, which is available here. It runs when collision_info is
// reset or replaced.
void weapon_collision_info_deleter::operator()(model_collision_query* query) const
{
    delete query;
}

// Keeps a copy of a hit with the weapon after the query that found it is gone. The distance is
// worked out first, while the segment's end points can still be read: a hit_time of 0.25 on a
// segment of 400 gives 100.
void weapon_keep_collision(weapon* wp, const model_collision_query& hit)
{
    // The query gives the hit as a fraction of its segment.
    wp->collision_hit_distance = hit.p0 != nullptr && hit.p1 != nullptr ? hit.hit_time * vm_vec_dist(hit.p0, hit.p1)
                                                                        : 0.0f;
    wp->collision_info.reset(new model_collision_query(hit));
    // These pointers lead to data the copy does not own and which may not last as long as the
    // weapon, so they are cleared. Readers of collision_info must use collision_hit_distance
    // instead of the end points.
    wp->collision_info->pos = nullptr;
    wp->collision_info->p0 = nullptr;
    wp->collision_info->p1 = nullptr;
    wp->collision_info->hit_poly = nullptr;
    wp->collision_info->hit_bsp = nullptr;
    wp->collision_info->hit_leaf = nullptr;
}

// The way in for every shot made here. Returns the object number of the new weapon or -1, which is
// also the answer when a pattern or failure says that nothing is fired, so callers must expect it
// in normal play.
int weapon_create(const vec3d* pos, const matrix* orient, int weapon_type, int parent_objnum, int group_id,
    bool is_locked, bool is_spawned, float fof_cooldown, ship_subsys* turret)
{
    Assertion(pos != nullptr, "pos != NULL");
    if (pos == nullptr) {
        return -1;
    }
    const weapon_shot_args args{pos, orient, parent_objnum, group_id, is_locked, is_spawned, fof_cooldown};
    // The list starts empty for each shot, so the guard against endless substitution never carries
    // over to the next one.
    std::vector<int> met;
    return weapon_create_class(args, weapon_type, turret, met);
}

int weapon_create_group_id()
{
    const int id = Weapon_group_id;
    // Wraps after 255 back to 0, so a number comes round again after 256 groups.
    Weapon_group_id = (Weapon_group_id + 1) % 256;
    return id;
}

// Releases everything the record holds and frees it for weapon_free_slot. It works on the weapon
// side only; the object entry itself is not removed here.
void weapon_delete(object* objp)
{
    // Scripts run before anything is torn down, so they can still read the whole weapon.
    The_script_state.push_hook_objects({{"Weapon", objp}, {"Self", objp}});
    The_script_state.run_conditional_hooks(CHA_ONWEAPONDELETE, objp);
    The_script_state.pop_hook_variables({"Weapon", "Self"});

    const int num = objp->instance;
    Assertion(num >= 0 && num < MAX_WEAPONS, "objp->instance >= 0 && objp->instance < MAX_WEAPONS");
    if (num < 0 || num >= MAX_WEAPONS) {
        return;
    }
    weapon* wp = &Weapons[num];
    Assertion(wp->objnum == OBJ_INDEX(objp), "Weapons[num].objnum == OBJ_INDEX(obj)");
    Assertion(wp->weapon_info_index >= 0, "wp->weapon_info_index >= 0");
    // A record that is already free, or that belongs to another object, is left alone. Without
    // this a repeated call would lower Num_weapons twice.
    if (wp->weapon_info_index < 0 || wp->objnum != OBJ_INDEX(objp)) {
        return;
    }
    wp->weapon_info_index = -1;

    if (wp->swarm_index >= 0) {
        swarm_slot_delete(wp->swarm_index);
        wp->swarm_index = -1;
    }
    if (wp->cscrew_index >= 0) {
        cscrew_slot_delete(wp->cscrew_index);
        wp->cscrew_index = -1;
    }
    if (wp->missile_list_index >= 0) {
        missile_obj_list_remove(wp->missile_list_index);
        wp->missile_list_index = -1;
    }
    if (wp->trail_ptr != nullptr) {
        // The trail is told that its weapon is gone instead of being deleted here, and the record
        // drops its pointer so that the next user of the record cannot reach it.
        ribbon_trail_owner_gone(wp->trail_ptr);
        wp->trail_ptr = nullptr;
    }
    if (wp->sound_handle != -1) {
        // The stop call is made only while the sound system is running, but the handle is
        // forgotten either way.
        if (snd_is_inited()) {
            snd_stop_instance(sound_instance_id(wp->sound_handle));
        }
        wp->sound_handle = -1;
    }
    if (wp->model_instance_num >= 0) {
        model_instance_delete(wp->model_instance_num);
        wp->model_instance_num = -1;
    }
    wp->owned_list.reset();
    wp->collision_info.reset();

    --Num_weapons;
    Assertion(Num_weapons >= 0, "Num_weapons >= 0");
    wp->objnum = -1;
}

void weapon_force_detonation(object* objp)
{
    Assertion(objp != nullptr, "objp != NULL");
    if (objp == nullptr) {
        return;
    }
    Assertion(objp->type == OBJ_WEAPON && objp->instance >= 0, "(objp->type == OBJ_WEAPON) && (objp->instance >= 0)");
    if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return;
    }
    // The clients blow up their copy too.
    if (MULTIPLAYER_MASTER) {
        multi_send_weapon_detonate(objp);
    }
    // The class index is checked before it is used, since the flag lookup would otherwise read
    // outside Weapon_info.
    const weapon* wp = &Weapons[objp->instance];
    const bool corkscrew = wp->weapon_info_index >= 0 && wp->weapon_info_index < weapon_info_size() &&
                           Weapon_info[wp->weapon_info_index].wi_flags[WIF::Corkscrew];
    // A corkscrew missile's object circles its flight line; it blows up where
    // it last was on that line.
    weapon_impact(objp, nullptr, corkscrew ? &objp->last_pos : &objp->pos);
}

// Plays a sound for the player without a position, after letting the player's ship swap in its own
// version. The observer is given the resolved sound, and is told even when that sound turns out
// not to exist. Returns the playing handle's value, or -1 for an unknown sound.
int weapon_play_player_sound(gamesnd_id sound)
{
    if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
        sound = ship_resolve_sound(Player_obj, sound);
    }
    if (Weapon_player_sound_observer != nullptr) {
        Weapon_player_sound_observer(sound);
    }
    // A sound the tables do not have plays nothing.
    if (!gamesnd_game_sound_valid(sound)) {
        return -1;
    }
    return snd_play_2d(&Snds[static_cast<std::size_t>(sound.value())], 0.0f, 1.0f).value();
}

// ---- The missile list ----

int missile_obj_list_add(int objnum)
{
    for (int i = 0; i < MAX_MISSILE_OBJS; ++i) {
        missile_obj& node = Missile_objs[i];
        if (node.flags & MISSILE_OBJ_USED) {
            continue;
        }
        node.objnum = objnum;
        node.flags |= MISSILE_OBJ_USED;
        node.prev = Missile_obj_list.prev;
        node.next = &Missile_obj_list;
        Missile_obj_list.prev->next = &node;
        Missile_obj_list.prev = &node;
        return i;
    }
    report_error(LOCATION, "Fatal Error: Ran out of missile object nodes\n");
    return -1;
}

void missile_obj_list_remove(int index)
{
    Assertion(index >= 0 && index < MAX_MISSILE_OBJS, "index >= 0 && index < MAX_MISSILE_OBJS");
    if (index < 0 || index >= MAX_MISSILE_OBJS) {
        return;
    }
    missile_obj& node = Missile_objs[index];
    // A node that is not linked has null neighbours, so only its fields are cleared.
    if (node.next != nullptr && node.prev != nullptr) {
        node.prev->next = node.next;
        node.next->prev = node.prev;
    }
    node.next = nullptr;
    node.prev = nullptr;
    // Clearing the flags returns the node to the pool; missile_obj_list_add looks at nothing else.
    node.flags = 0;
}

// Only the range is checked, so the node returned may be unused. Callers that care must look at
// its flags.
missile_obj* missile_obj_by_index(int index)
{
    Assertion(index >= 0 && index < MAX_MISSILE_OBJS, "index >= 0 && index < MAX_MISSILE_OBJS");
    if (index < 0 || index >= MAX_MISSILE_OBJS) {
        return nullptr;
    }
    return &Missile_objs[index];
}
