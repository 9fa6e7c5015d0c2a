/*
 * Creates, damages and destroys the pieces that ships break into. A piece is a record in Debris
 * plus an object whose instance field is the record's index; debris_spawn fills the record,
 * creates the object and then sets its strength, mass and motion. Destroying a piece just flags
 * its object as dead, and the record is freed when the object code calls the release hook
 * registered here. Debris_expire_count must equal the number of hull records carrying
 * DEBRIS_EXPIRE, so that flag is changed through the mark and unmark functions. A new hull piece
 * makes the oldest expirable one explode when the limit is reached.
 */
#include "debris/debris.h"

#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "math/floating.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_effects.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "tracing/tracing.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Objects refer to records by index, because pointers and references into the vector become
// invalid when a new piece makes it grow.
std::vector<debris> Debris;
int Debris_expire_count = 0;
// Model for pieces that are spawned without one of their own; while it is negative, such pieces
// are not made.
int Debris_model = -1;
int Debris_vaporize_model = -1;

namespace {

// Spin components beyond this come out of the physics step unstable.
constexpr float Max_debris_spin = 16.3f;
// Small debris farther than this from the viewer is not made.
constexpr float MAX_SMALL_DEBRIS_DISTANCE = 200.0f;
// Hull pieces of ships at least this big never expire.
constexpr float FOREVER_DEBRIS_RADIUS = 50.0f;

const std::shared_ptr<scripting::Hook> OnDebrisCreatedHook = scripting::Hook::create_shared("On Debris Created",
    "Invoked when a piece of debris is created.",
    {{"Debris", "object", "The newly created debris object"},
        {"Source", "object", "The object (probably a ship) from which this debris piece was spawned."}});

const tracing_category Small_debris_counter{"NumSmallDebris", false};
const tracing_category Hull_debris_counter{"NumHullDebris", false};
const tracing_category Small_debris_rendered_counter{"NumSmallDebrisRend", false};
const tracing_category Hull_debris_rendered_counter{"NumHullDebrisRend", false};
// Running totals for the trace counters. They count pieces made, not pieces alive, and
// debris_level_init does not reset them.
int Small_debris_made = 0;
int Hull_debris_made = 0;

// random / 32767 with the value 32767 drawn again: 0 <= f < 1.
float debris_fraction()
{
    int value = kest_rand();
    while (value == KEST_RAND_MAX) {
        value = kest_rand();
    }
    return static_cast<float>(value) / static_cast<float>(KEST_RAND_MAX);
}

// Unlike debris_fraction this can return exactly 1, so ranges built with it include their upper
// end.
float debris_random01()
{
    return static_cast<float>(kest_rand()) / static_cast<float>(KEST_RAND_MAX);
}

bool vec_is_nan(const vec3d* v)
{
    return fl_is_nan(v->x) || fl_is_nan(v->y) || fl_is_nan(v->z);
}

// The returned pointer goes stale as soon as Debris grows, so it must not be kept across a spawn.
debris* debris_of(const object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_DEBRIS, "objp->type == OBJ_DEBRIS");
    Assertion(objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size()), "debris instance in range");
    return &Debris[static_cast<std::size_t>(objp->instance)];
}

// The debris part of deleting a debris object.
void debris_release(object* objp)
{
    // An index outside the records is ignored, as happens for an object that outlives
    // debris_level_init clearing the list.
    if (objp->instance < 0 || objp->instance >= static_cast<int>(Debris.size())) {
        return;
    }
    debris& db = Debris[static_cast<std::size_t>(objp->instance)];
    Assertion(db.objnum == OBJ_INDEX(objp), "Debris[num].objnum == objnum");
    // The record owns its model instance, so this is the last chance to delete it before the
    // number is lost.
    if (db.model_instance_num >= 0) {
        model_instance_delete(db.model_instance_num);
    }
    // Has to happen before the record is reset, because the reset wipes the flags that tell
    // whether the piece was counted.
    if (db.is_hull && (db.flags & DEBRIS_EXPIRE)) {
        --Debris_expire_count;
    }
    // A default record no longer counts as used, so debris_free_record can hand the slot out
    // again.
    db = debris();
}

int debris_hook_team(const object* objp)
{
    return debris_team(objp);
}

int debris_hook_model_number(const object* objp)
{
    return debris_of(objp)->model_num;
}

int debris_hook_model_instance(const object* objp)
{
    return debris_of(objp)->model_instance_num;
}

// The object table may doom a piece that expires anyway.
bool debris_hook_reclaimable(const object* objp)
{
    return !(debris_of(objp)->flags & DEBRIS_NEVER_EXPIRE);
}

// Fills in the object system's callbacks for debris from the constructor of a global, so they are
// registered during static initialization without an explicit init call.
struct debris_object_hookup {
    debris_object_hookup()
    {
        Object_kind_hooks[OBJ_DEBRIS].release = debris_release;
        Object_kind_hooks[OBJ_DEBRIS].team = debris_hook_team;
        Object_kind_hooks[OBJ_DEBRIS].model_number = debris_hook_model_number;
        Object_kind_hooks[OBJ_DEBRIS].model_instance = debris_hook_model_instance;
        Object_kind_hooks[OBJ_DEBRIS].reclaimable = debris_hook_reclaimable;
    }
};
const debris_object_hookup Debris_object_hookup;

// Takes the first unused record, or appends one when all are in use. Appending can move the
// vector, so callers take their reference after this call.
int debris_free_record()
{
    for (std::size_t i = 0; i < Debris.size(); ++i) {
        if (!(Debris[i].flags & DEBRIS_USED)) {
            return static_cast<int>(i);
        }
    }
    Debris.emplace_back();
    return static_cast<int>(Debris.size()) - 1;
}

// The lifetime of a new piece (seconds, -1 never) with its earliest death
// and the never-expire mark.
void debris_choose_lifetime(debris& db, const ship_info* sip, bool hull, bool vaporized)
{
    // Default, replaced below when the ship class sets a minimum lifetime.
    db.min_death_stamp = 2;
    if (!hull) {
        // Small pieces live 0.1 to 2.1 seconds.
        db.lifeleft = 2.0f * debris_random01() + 0.1f;
    } else {
        // A negative value in the ship class means not set; 0 is a real limit.
        const bool min_set = sip != nullptr && sip->debris_min_lifetime >= 0.0f;
        const bool max_set = sip != nullptr && sip->debris_max_lifetime >= 0.0f;
        if (min_set && max_set) {
            // Anywhere from the minimum up to, but not including, the maximum: limits of 10 and 30
            // with a fraction of 0.25 give 15 seconds.
            db.lifeleft =
                sip->debris_min_lifetime + debris_fraction() * (sip->debris_max_lifetime - sip->debris_min_lifetime);
        } else if (kest_rand() < 5461) {
            db.lifeleft = 2.0f * debris_random01() + 0.5f;
        } else {
            db.lifeleft = -1.0f;
            db.flags |= DEBRIS_NEVER_EXPIRE;
        }
        if (!min_set) {
            if (max_set && sip->debris_max_lifetime < db.lifeleft) {
                db.lifeleft = sip->debris_max_lifetime;
            }
        } else {
            // The class value is in seconds, the stamp takes milliseconds.
            db.min_death_stamp = stamp_from_now(static_cast<int>(sip->debris_min_lifetime * 1000.0f));
            if (max_set) {
                db.lifeleft = sip->debris_min_lifetime +
                    debris_fraction() * (sip->debris_max_lifetime - sip->debris_min_lifetime);
            } else {
                db.lifeleft = std::max(db.lifeleft, sip->debris_min_lifetime);
            }
        }
    }
    if (vaporized) {
        // Applied after the limits, so pieces of a vaporized ship can outlive the class maximum: a
        // small one lasts 0.3 to 6.3 seconds.
        db.lifeleft *= 3.0f;
    }
}

// Starts from an eighth of the ship's maximum hull strength, 125 for a ship with 1000, or 10 for a
// ghost. For hull pieces the class limits then apply: a single limit clamps that value, while two
// limits replace it with a random one between them.
float debris_hit_points(const object* source_obj, const ship* shipp, const ship_info* sip, bool hull)
{
    float hp = source_obj->type == OBJ_GHOST ? 10.0f : shipp->ship_max_hull_strength * 0.125f;
    if (!hull || sip == nullptr) {
        return hp;
    }
    const bool min_set = sip->debris_min_hitpoints >= 0.0f;
    const bool max_set = sip->debris_max_hitpoints >= 0.0f;
    if (!min_set && max_set) {
        hp = std::min(hp, sip->debris_max_hitpoints);
    } else if (min_set && !max_set) {
        hp = std::max(hp, sip->debris_min_hitpoints);
    } else if (min_set && max_set) {
        hp = sip->debris_min_hitpoints + debris_fraction() * (sip->debris_max_hitpoints - sip->debris_min_hitpoints);
    }
    return hp;
}

} // namespace

// The list and its counter are reset together; a leftover count would make debris_spawn believe
// the limit was reached early.
void debris_level_init()
{
    Debris.clear();
    Debris_expire_count = 0;
}

int debris_team(const object* debris_obj)
{
    return debris_of(debris_obj)->team;
}

// Counts a piece when the flag actually changes, so marking it twice is harmless. Small pieces are
// not counted and are left as they are.
void debris_mark_expirable(debris* db)
{
    if (db->is_hull && !(db->flags & DEBRIS_EXPIRE)) {
        db->flags |= DEBRIS_EXPIRE;
        ++Debris_expire_count;
    }
}

// Reverse of debris_mark_expirable, with the same test so that the counter cannot drop twice for
// one piece.
void debris_unmark_expirable(debris* db)
{
    if (db->is_hull && (db->flags & DEBRIS_EXPIRE)) {
        db->flags &= ~DEBRIS_EXPIRE;
        --Debris_expire_count;
    }
}

// Returns an index into Debris, not an object number, or -1 when there is no candidate. Pieces
// already flagged dead are passed over, so several spawns in one frame pick different victims. Of
// pieces created at the same time the one with the lowest index wins.
int debris_oldest_expirable()
{
    int oldest = -1;
    for (std::size_t i = 0; i < Debris.size(); ++i) {
        const debris& db = Debris[i];
        if (!(db.flags & DEBRIS_EXPIRE) || db.objnum < 0 ||
            Objects[db.objnum].flags[Object::Object_Flags::Should_be_dead]) {
            continue;
        }
        if (oldest < 0 || db.created_time < Debris[static_cast<std::size_t>(oldest)].created_time) {
            oldest = static_cast<int>(i);
        }
    }
    return oldest;
}

namespace {

// The piece's model: the one given, or a random submodel of the generic
// debris model while it is loaded. Null when there is none to show.
const polygon_model* debris_piece_model(int* model_num, int* submodel_num)
{
    // The chosen model and submodel are written back, because the caller stores both in the record
    // and looks up the submodel itself.
    if (*model_num < 0) {
        *model_num = Debris_model;
        if (*model_num < 0) {
            return nullptr;
        }
        const polygon_model* generic = model_get_by_id(*model_num);
        if (generic == nullptr || generic->n_models <= 0) {
            return nullptr;
        }
        *submodel_num = (kest_rand() >> 4) % generic->n_models;
    }
    const polygon_model* pm = model_get_by_id(*model_num);
    // Guards the caller's direct access to pm->submodel, whether the number was passed in or drawn
    // above.
    if (pm == nullptr || *submodel_num < 0 || *submodel_num >= pm->n_models) {
        return nullptr;
    }
    return pm;
}

// The record's values from its source ship and model.
void debris_record_setup(debris& db, const object* source_obj, const ship* shipp, const ship_info* sip,
    bool hull_flag, bool vaporized, int model_num, int submodel_num)
{
    // May set the never-expire flag, which is why DEBRIS_USED is added to the flags below rather
    // than assigned.
    debris_choose_lifetime(db, sip, hull_flag, vaporized);

    db.flags |= DEBRIS_USED;
    // Must be set before hull_debris_setup runs, since debris_mark_expirable ignores a piece that
    // is not hull.
    db.is_hull = hull_flag ? 1 : 0;
    db.source_objnum = OBJ_INDEX(source_obj);
    db.source_ship_value = source_obj->signature;
    db.source_ship_value2 = source_obj->instance;
    db.ship_info_index = shipp->ship_info_index;
    db.team = shipp->team;
    // Without a valid ship class the type comes from the ship itself.
    db.damage_type = sip != nullptr ? sip->debris_damage_type : shipp->debris_damage_type;
    db.created_time = Missiontime;
    db.species = sip != nullptr ? sip->species : -1;
    db.creation_value = 40000 + kest_rand() % 2000;
    db.damage_multiplier = 1.0f;
    for (stamp& arc : db.arc_stamps) {
        arc = 0;
    }
    db.arc_interval = 0;
    // The fraction is below 1, so a class value of 0 gives no piece arcs, 1 gives arcs to all hull
    // pieces and 0.25 to about a quarter.
    if (hull_flag && sip != nullptr && debris_fraction() < sip->debris_arc_fraction) {
        db.arc_interval = 1000;
    }
    db.model_num = model_num;
    db.submodel_num = submodel_num;
    // From here on the record holds a model instance that has to be deleted, by debris_release or
    // by the failure path in debris_spawn.
    db.model_instance_num = model_instance_create(false, model_num);
    // Between 500 and 2000 milliseconds from now, so that pieces created together are not all due
    // at once.
    db.check_stamp = stamp_from_now(500 + kest_rand() % 1501);
}

// A hull piece's mass and inertia from its submodel's box, the moment it
// starts to count as hull, and whether it ever expires.
void hull_debris_setup(debris& db, physics_record& pi, const submodel_def& sm, const object* source_obj)
{
    const float x = sm.max.x - sm.min.x;
    const float y = sm.max.y - sm.min.y;
    const float z = sm.max.z - sm.min.z;
    // The power of 2/3 makes mass grow like surface area: doubling all sides multiplies it by
    // four. A 10 x 10 x 10 box comes to about 113.
    const float mass = std::pow(0.12f * x * y * z, 2.0f / 3.0f) * 4.65f;
    // A box that is flat in some direction has no volume. It keeps the mass and inertia the object
    // already has, which also avoids dividing by zero below.
    if (mass > 0.0f) {
        pi.mass = mass;
        pi.inverse_inertia = vmd_zero_matrix;
        // Inverse of the moment of a solid box, mass * (y * y + z * z) / 12, for each axis in
        // turn. The other entries stay zero because the axes are those of the box.
        pi.inverse_inertia.a2d[0][0] = 12.0f / ((y * y + z * z) * mass);
        pi.inverse_inertia.a2d[1][1] = 12.0f / ((x * x + z * z) * mass);
        pi.inverse_inertia.a2d[2][2] = 12.0f / ((x * x + y * y) * mass);
    }
    // The delay grows with the ship: a source radius of 3 gives 1000 to 9999 milliseconds. A
    // spread of 0 skips the random part, as a modulo by zero is undefined.
    const int spread = static_cast<int>(source_obj->radius * 3000.0f);
    const int delay = (spread > 0 ? kest_rand() % spread : 0) + static_cast<int>(source_obj->radius * 1000.0f / 3.0f);
    db.hull_stamp = stamp_from_now(delay);
    db.hull_value = 2002;
    // The source ship's radius decides here, not that of the piece. Pieces of smaller ships are
    // marked expirable and so count towards the limit checked in debris_spawn.
    if (source_obj->radius >= FOREVER_DEBRIS_RADIUS) {
        db.flags |= DEBRIS_NEVER_EXPIRE;
        log_printf("A forever chunk of debris was created from ship with radius %f\n", source_obj->radius);
    } else {
        debris_mark_expirable(&db);
    }
}

// Thrown away from the explosion centre, and swung by the ship's turning;
// a random spin, capped in the game.
void debris_throw(physics_record& pi, const object* source_obj, const vec3d& where, const vec3d* exp_center,
    float exp_force, float radius)
{
    // 10 to 29 units times the force, so a force of 2 gives speeds from 20 to 58 in steps of 2.
    const float speed = static_cast<float>(kest_rand() % 20 + 10) * exp_force;
    vec3d to_piece = vmd_zero_vector;
    if (exp_center != nullptr) {
        vm_vec_sub(&to_piece, &where, exp_center);
    }
    vec3d push;
    vec3d dir = to_piece;
    // Too close to the centre, or no centre given, there is no usable direction, so the push goes
    // a random way. dir keeps its tiny or zero length, which leaves next to no swing below.
    if (vm_vec_mag_squared(&to_piece) < 0.1f) {
        vm_vec_random_unit(&push);
        vm_vec_scale(&push, speed);
    } else {
        vm_vec_normalize_in_place(&dir);
        vm_vec_copy_scale(&push, &dir, speed);
    }
    vec3d world_rotvel;
    // The ship's rotation is kept in its own axes and has to be turned into world axes before it
    // is combined with the world direction.
    vm_vec_rotate_transposed(&world_rotvel, &source_obj->phys_info.rotvel, &source_obj->orient);
    vec3d swing;
    // The cross product points the way the turning ship moves the piece. dir has unit length in
    // the normal case, so the strength comes from the turn rate and the fixed factor 5 below, not
    // from the distance.
    vm_vec_cross(&swing, &world_rotvel, &dir);
    vm_vec_add(&pi.vel, &source_obj->phys_info.vel, &push);
    vm_vec_add_scaled(&pi.vel, &swing, 5.0f);

    vec3d spin;
    vm_vec_random_unit(&spin);
    // A magnitude of 6 to 9 divided by the radius: a piece of radius 3 spins at 2 to 3. Radii
    // under 1 count as 1, so tiny pieces do not spin ever faster.
    vm_vec_copy_scale(&pi.rotvel, &spin, static_cast<float>(kest_rand() % 4 + 6) / std::max(1.0f, radius));
    pi.flags |= Physics::Dead_damp;
    if (!Kest_running) {
        for (float& component : pi.rotvel.a1d) {
            if (std::fabs(component) > Max_debris_spin) {
                component = std::copysign(16.2f, component);
            }
        }
    }
}

} // namespace

// Returns the new object, or null when the source is invalid, small debris is too far away, there
// is no model to show or no object slot is free.
object* debris_spawn(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
    bool hull_flag, float exp_force)
{
    Assertion(source_obj != nullptr && (source_obj->type == OBJ_SHIP || source_obj->type == OBJ_GHOST),
        "(source_obj->type == OBJ_SHIP) || (source_obj->type == OBJ_GHOST)");
    Assertion(source_obj != nullptr && source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS,
        "source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS");
    if (source_obj == nullptr || source_obj->instance < 0 || source_obj->instance >= MAX_SHIPS) {
        return nullptr;
    }
    ship* shipp = &Ships[source_obj->instance];
    // Stays null for an invalid class number; the helpers below accept that and fall back to their
    // defaults.
    const ship_info* sip = shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()
        ? &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)]
        : nullptr;
    const bool vaporized = shipp->flags[Ship::Ship_Flags::Vaporize];
    const vec3d where = pos != nullptr ? *pos : source_obj->pos;

    if (!hull_flag) {
        float dist = vm_vec_dist(&where, &Eye_position);
        if (vaporized) {
            // Halving the distance lets small pieces of a vaporized ship appear up to 400 units
            // away.
            dist /= 2.0f;
        }
        if (dist > MAX_SMALL_DEBRIS_DISTANCE) {
            return nullptr;
        }
    }
    const polygon_model* pm = debris_piece_model(&model_num, &submodel_num);
    if (pm == nullptr) {
        return nullptr;
    }

    // Makes room before a new hull piece is added. The explosion merely flags the old object, so
    // the counter drops later, when that object is released.
    if (hull_flag && Debris_expire_count > MAX_EXPIRABLE_DEBRIS - 1) {
        const int oldest = debris_oldest_expirable();
        if (oldest >= 0) {
            debris& old = Debris[static_cast<std::size_t>(oldest)];
            debris_explode(&Objects[old.objnum], &old);
        }
    }

    // The index comes first and the reference after it, since finding a record can move the
    // vector.
    const int index = debris_free_record();
    debris& db = Debris[static_cast<std::size_t>(index)];
    db = debris();
    debris_record_setup(db, source_obj, shipp, sip, hull_flag, vaporized, model_num, submodel_num);

    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel_num)];
    const float radius = sm.radius;
    object_flags flags;
    flags.set(Object::Object_Flags::Renders);
    flags.set(Object::Object_Flags::Physics);
    // Small pieces are drawn and moved but do not collide.
    if (hull_flag) {
        flags.set(Object::Object_Flags::Collides);
    }
    const int objnum = obj_create(OBJ_DEBRIS, OBJ_INDEX(source_obj), index, &source_obj->orient, &where, radius, flags);
    if (objnum < 0) {
        log_printf("Couldn't create debris object -- out of object slots\n");
        // Without an object the release hook will not run, so its work is done by hand. The expire
        // counter needs no correction, because the piece has not been marked yet.
        if (db.model_instance_num >= 0) {
            model_instance_delete(db.model_instance_num);
        }
        db = debris();
        return nullptr;
    }
    // Links the record to its object; debris_oldest_expirable skips records whose objnum is
    // negative.
    db.objnum = objnum;
    object* objp = &Objects[objnum];
    objp->net_signature = 0;
    // Hull pieces get a signature in multiplayer games; small ones keep 0.
    if ((Game_mode & GM_MULTIPLAYER) && hull_flag) {
        objp->net_signature = multi_assign_network_signature(MULTI_SIG_DEBRIS);
    }

    objp->hull_strength = debris_hit_points(source_obj, shipp, sip, hull_flag);
    if (hull_flag && sip != nullptr) {
        db.damage_multiplier = sip->debris_damage_mult;
    }

    physics_record& pi = objp->phys_info;
    if (hull_flag) {
        hull_debris_setup(db, pi, sm, source_obj);
    }
    debris_throw(pi, source_obj, where, exp_center, exp_force, radius);
    if (hull_flag) {
        // Comes after debris_throw, which assigns the velocity that is limited here.
        shipfx_limit_debris_velocity(objp, shipp);
    }
    pi.flags |= Physics::Reduced_damp | Physics::Dead_damp;
    pi.rotdamp = 10000.0f;
    pi.side_slip_time_const = 10000.0f;
    pi.max_vel = vmd_zero_vector;
    pi.max_rotvel = vmd_zero_vector;
    Assertion(!vec_is_nan(&pi.vel), "!vm_vec_is_nan(&obj->phys_info.vel)");

    // Fired once strength and motion are set, so a script sees the finished piece.
    OnDebrisCreatedHook->fire(objp, 0, {{"Debris", 'o', objp}, {"Source", 'o', source_obj}});

    if (hull_flag) {
        trace_counter_value(Hull_debris_counter, static_cast<float>(++Hull_debris_made));
    } else {
        trace_counter_value(Small_debris_counter, static_cast<float>(++Small_debris_made));
    }
    return objp;
}

// Sparks are shown on all machines, but a multiplayer client stops there: strength is reduced in
// single player and on the master, which sends the result out.
void debris_take_hit(object* debris_obj, object* other_obj, const vec3d* hitpos, float damage)
{
    (void)other_obj;
    debris* db = debris_of(debris_obj);

    particle_emitter pe;
    pe.num_low = 10;
    pe.num_high = 10;
    pe.pos = *hitpos;
    pe.vel = debris_obj->phys_info.vel;
    pe.min_life = 0.25f;
    pe.max_life = 0.75f;
    // Sparks fly outward, from the centre of the piece through the hit point. A hit exactly at the
    // centre has no direction, and a null vector cannot be normalized, so the x axis stands in.
    vm_vec_sub(&pe.normal, hitpos, &debris_obj->pos);
    if (vm_vec_is_null(&pe.normal)) {
        pe.normal = vmd_x_vector;
    } else {
        vm_vec_normalize_in_place(&pe.normal);
    }
    pe.normal_variance = 0.3f;
    pe.min_vel = 0.0f;
    pe.max_vel = 10.0f;
    pe.min_rad = 0.2f;
    pe.max_rad = 0.4f;
    particle_emit(&pe, PARTICLE_FIRE, 0);

    if (MULTIPLAYER_CLIENT) {
        return;
    }
    // Negative damage counts as 0 and cannot repair a piece.
    debris_obj->hull_strength -= std::max(0.0f, damage);
    // A piece left with exactly 0 survives: 20 damage against a strength of 20 does not destroy
    // it, the next positive damage does.
    if (debris_obj->hull_strength < 0.0f) {
        debris_explode(debris_obj, db);
    } else if (MULTIPLAYER_MASTER) {
        multi_send_debris_update(debris_obj, DEBRIS_UPDATE_DAMAGE);
    }
}

// db must be the record of debris_obj. Hull pieces get a fireball and perhaps a sound, small ones
// just vanish. The record stays valid after the call, as the object is flagged here and not
// deleted.
void debris_explode(object* debris_obj, debris* db)
{
    if (db->is_hull) {
        if (MULTIPLAYER_MASTER) {
            multi_send_debris_update(debris_obj, DEBRIS_UPDATE_KILL);
        }
        int fireball_type = fireball_type_for_ship(db->ship_info_index);
        // With no type for this ship class, one of two neighbouring large explosion types is drawn
        // at random.
        if (fireball_type < 0) {
            fireball_type = FIREBALL_EXPLOSION_LARGE1 + kest_rand() % 2;
        }
        // A table with fewer types has none of that number.
        if (fireball_type >= Num_fireball_types) {
            report_warning(LOCATION,
                "Invalid fireball type %i specified for a piece of debris, only %i fireball types are defined.",
                fireball_type, Num_fireball_types);
        } else {
            fireball_spawn(&debris_obj->pos, fireball_type, FIREBALL_LARGE_EXPLOSION, OBJ_INDEX(debris_obj),
                debris_obj->radius * 1.75f);
        }
        const fix age = Missiontime - db->created_time;
        // Mission time is 16.16 fixed point, 65536 to the second, so a piece destroyed within its
        // first two seconds makes no explosion sound.
        if (age > 2 * 65536 && db->ship_info_index >= 0 && db->ship_info_index < ship_info_size()) {
            const gamesnd_id sound = Ship_info[static_cast<std::size_t>(db->ship_info_index)].debris_explosion_sound;
            if (gamesnd_game_sound_valid(sound)) {
                snd_play_positional(gamesnd_entry_for_handle(sound), &debris_obj->pos, &Eye_position,
                    debris_obj->radius, 1.0f, 1);
            }
        }
    }
    // Outside the hull branch, so small pieces die as well.
    debris_obj->flags.set(Object::Object_Flags::Should_be_dead);
}

// Two tests in one. Without ci the path of other_obj is checked as a line against the piece; with
// ci the piece, as a sphere of its own radius, is tested against a ship. hitpos is filled in for a
// hit, and 0 means no hit.
int debris_collision_test(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* ci,
    vec3d* hitnormal)
{
    const debris* db = debris_of(debris_obj);
    if (db->model_num < 0) {
        return 0;
    }
    if (ci == nullptr) {
        model_collision_query mc;
        model_collision_query_init(&mc);
        mc.model = db->model_num;
        mc.submodel = db->submodel_num;
        mc.orient = &debris_obj->orient;
        mc.pos = &debris_obj->pos;
        // The line runs from the other object's last position to its current one, so a fast object
        // cannot pass through the piece between two frames.
        mc.p0 = &other_obj->last_pos;
        mc.p1 = &other_obj->pos;
        mc.flags = MC_TEST_MODEL | MC_ONE_SUBMODEL;
        if (model_collision_check(&mc) == 0) {
            return 0;
        }
        *hitpos = mc.hit_world;
        if (hitnormal != nullptr) {
            // The normal arrives in the piece's own axes and is turned into world axes for the
            // caller.
            vm_vec_rotate_transposed(hitnormal, &mc.hit_normal_local, &debris_obj->orient);
        }
        if (other_obj->type == OBJ_WEAPON && other_obj->instance >= 0) {
            weapon_keep_collision(&Weapons[other_obj->instance], mc);
        }
        return 1;
    }

    model_collision_query piece;
    model_collision_query_init(&piece);
    piece.model = db->model_num;
    piece.submodel = db->submodel_num;
    // MC_ONE_SUBMODEL limits the test to this piece's submodel; without it the rest of the ship
    // model it came from would be tested too.
    piece.flags = MC_TEST_MODEL | MC_SWEPT_SPHERE | MC_ONE_SUBMODEL;
    return collide_ship_with_model_object(ci, debris_obj->radius, piece, hitpos);
}
