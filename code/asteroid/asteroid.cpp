/*
 * Spawns asteroids, tests their collisions, predicts their paths and applies damage to them. An
 * asteroid's slot, held in its object's instance field, indexes both Asteroids and Asteroid_objs,
 * and the used entries of the latter form a circular list. asteroid_spawn fills a slot, creates
 * the object and links it; the object code reaches back through the hooks, whose release function
 * empties the slot. Damage arrives in asteroid_take_hit, which starts the explosion, the blast on
 * nearby ships and the break-up timer once the hull falls below zero. In network games the random
 * values of a spawn are keyed by a signature, so the order of the draws matters.
 */
#include "asteroid/asteroid.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "math/floating.h"
#include "math/random.h"
#include "math/staticrand.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "species_defs/species_defs.h"
#include "stats/scoring.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

asteroid_field Asteroid_field;
std::vector<asteroid_info> Asteroid_info;
// A slot is free while AF_USED is not set in its flags.
asteroid Asteroids[MAX_ASTEROID_OBJS];
int Num_asteroids = 0;
asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
// List head that holds no asteroid itself. An empty list is the head linked to itself, so adding
// and removing need no null checks.
asteroid_obj Asteroid_obj_list;
bool Asteroid_system_on = true;

namespace {

// Child asteroids faster than this fly at half their speed.
constexpr float MAX_FRAGMENT_SPEED = 80.0f;
// The path prediction looks this many seconds ahead.
constexpr float PATH_LOOKAHEAD = 24.0f;

// Links the head to itself during static initialisation, so the list can be walked before
// asteroid_level_init has run. It has to stand after Asteroid_obj_list, because objects in one
// source file are constructed in order of definition.
struct asteroid_list_start {
    asteroid_list_start() { Asteroid_obj_list.next = Asteroid_obj_list.prev = &Asteroid_obj_list; }
};
const asteroid_list_start Asteroid_list_start;

void asteroid_dc_asteroids()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("\"Usage: asteroids [bool]\\nTurns asteroid system on/off.  If nothing passed, then toggles "
                       "it.\\n\"");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("%s = %s\n", "asteroids", Asteroid_system_on ? "TRUE" : "FALSE");
        return;
    }
    bool given = false;
    if (console_maybe_read_bool(given)) {
        Asteroid_system_on = given;
    } else {
        Asteroid_system_on = !Asteroid_system_on;
    }
}

console_command Asteroid_dc_asteroids("asteroids", "enables or disables asteroids", asteroid_dc_asteroids);

// The random values of one new asteroid: the plain generator in a
// single-player game; in a network game values keyed by the asteroid's
// signature and counted on, so that every peer draws the same.
class asteroid_random {
public:
    // A negative key selects the plain generator. Otherwise each draw uses up one key: with
    // signature 500 the first draw uses 500, the next 501. Adding, removing or reordering draws in
    // asteroid_spawn changes every later value, and all peers must run the same sequence to agree.
    explicit asteroid_random(int key = -1) : m_key(key) {}

    float fraction()
    {
        if (m_key >= 0) {
            return hashed_rand_float(m_key++);
        }
        int value = kest_rand();
        // The maximum is drawn again because it would give exactly 1.
        while (value == KEST_RAND_MAX) {
            value = kest_rand();
        }
        return static_cast<float>(value) / static_cast<float>(KEST_RAND_MAX);
    }

    void unit_vector(vec3d* out)
    {
        if (m_key >= 0) {
            hashed_rand_unit_vec(out, m_key++);
        } else {
            vm_vec_random_unit(out);
        }
    }

private:
    int m_key;
};

bool vec_is_nan(const vec3d* v)
{
    return fl_is_nan(v->x) || fl_is_nan(v->y) || fl_is_nan(v->z);
}

bool asteroid_type_valid(int asteroid_type)
{
    // Types come in threes, one group per species and one more: with two species the limit is 3 x
    // 3 = 9. The table may be shorter, so its size is checked as well.
    const int limit = 3 * (static_cast<int>(Species_info.size()) + 1);
    return asteroid_type >= 0 && asteroid_type < limit && asteroid_type < static_cast<int>(Asteroid_info.size());
}

asteroid* asteroid_of(const object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_ASTEROID, "objp->type == OBJ_ASTEROID");
    Assertion(objp->instance >= 0 && objp->instance < MAX_ASTEROID_OBJS, "asteroid instance in range");
    return &Asteroids[objp->instance];
}

// Does not check the type, which must already be valid. The result can be negative when the
// subtype has no model.
int asteroid_model(const asteroid& ast)
{
    return Asteroid_info[static_cast<std::size_t>(ast.asteroid_type)]
        .subtype_model_num[ast.asteroid_subtype];
}

// Release hook of asteroid objects. The model instance is deleted before the record is reset,
// since the reset loses its number; slot is kept in a local for the list removal at the end.
void asteroid_release(object* objp)
{
    if (objp->instance < 0 || objp->instance >= MAX_ASTEROID_OBJS) {
        return;
    }
    const int slot = objp->instance;
    asteroid& ast = Asteroids[slot];
    Assertion(ast.objnum == OBJ_INDEX(objp), "Asteroids[num].objnum == objnum");
    if (ast.model_instance_num >= 0) {
        model_instance_delete(ast.model_instance_num);
    }
    --Num_asteroids;
    Assertion(Num_asteroids >= 0, "Num_asteroids >= 0");
    ast = asteroid();
    asteroid_list_remove(slot);
}

int asteroid_hook_model_number(const object* objp)
{
    const asteroid* ast = asteroid_of(objp);
    return ast->asteroid_type >= 0 ? asteroid_model(*ast) : -1;
}

int asteroid_hook_model_instance(const object* objp)
{
    return asteroid_of(objp)->model_instance_num;
}

// Registers the hooks during static initialisation, so no init function has to be called for it.
struct asteroid_object_hookup {
    asteroid_object_hookup()
    {
        Object_kind_hooks[OBJ_ASTEROID].release = asteroid_release;
        Object_kind_hooks[OBJ_ASTEROID].model_number = asteroid_hook_model_number;
        Object_kind_hooks[OBJ_ASTEROID].model_instance = asteroid_hook_model_instance;
    }
};
const asteroid_object_hookup Asteroid_object_hookup;

// Needs all three axes inside. The comparisons are strict, so with margin 0 a point on a face is
// outside; a positive margin widens the box on both sides. Whether the field has an inner box at
// all is left to the callers.
bool in_inner_box(const vec3d* pos, float margin)
{
    const asteroid_field& field = Asteroid_field;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(field.inner_min_bound.a1d[axis] - margin < pos->a1d[axis] &&
                pos->a1d[axis] < field.inner_max_bound.a1d[axis] + margin)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Overwrites the records without releasing them: no object or model instance is freed here.
void asteroid_level_init()
{
    for (int i = 0; i < MAX_ASTEROID_OBJS; ++i) {
        Asteroids[i] = asteroid();
        Asteroid_objs[i] = asteroid_obj();
    }
    Asteroid_obj_list.next = Asteroid_obj_list.prev = &Asteroid_obj_list;
    Num_asteroids = 0;
}

int asteroid_count()
{
    return Num_asteroids;
}

// Moves a point inside the inner box out of it on all three axes, to the side opposite its nearer
// face and as far beyond as it was from that nearer face. With a box from 0 to 10, 8 becomes 0 - 2
// = -2 and 3 becomes 10 + 3 = 13. Points outside, or fields without an inner box, are left alone.
void inner_box_push_out(vec3d* pos)
{
    const asteroid_field& field = Asteroid_field;
    if (!field.has_inner_bound || !in_inner_box(pos, 0.0f)) {
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = field.inner_min_bound.a1d[axis];
        const float hi = field.inner_max_bound.a1d[axis];
        const float d1 = pos->a1d[axis] - lo;
        const float d2 = hi - pos->a1d[axis];
        pos->a1d[axis] = d2 <= d1 ? lo - d2 : hi + d1;
    }
}

bool inner_box_contains(const vec3d* pos, float margin)
{
    return Asteroid_field.has_inner_bound != 0 && in_inner_box(pos, margin);
}

// Sets bit 0, 1 or 2 for x, y or z when the point lies within the box's range on that axis. 7
// means inside the box; 6 means that x alone is out of range. Unlike inner_box_contains, this
// requires the field to have an inner box.
int inner_box_axis_mask(const vec3d* pos, float margin)
{
    const asteroid_field& field = Asteroid_field;
    Assertion(field.has_inner_bound, "Asteroid_field.has_inner_bound");
    int mask = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (field.inner_min_bound.a1d[axis] - margin < pos->a1d[axis] &&
            pos->a1d[axis] < field.inner_max_bound.a1d[axis] + margin) {
            mask |= 1 << axis;
        }
    }
    return mask;
}

float asteroid_limit_speed(int asteroid_type, float speed)
{
    if (asteroid_type < 0 || asteroid_type >= static_cast<int>(Asteroid_info.size())) {
        return speed;
    }
    const float max_speed = Asteroid_info[static_cast<std::size_t>(asteroid_type)].max_speed;
    // A limit of zero or less means no limit. The loop below would otherwise halve the speed to
    // nothing, or never end for a negative limit.
    if (max_speed <= 0.0f) {
        return speed;
    }
    // Allows up to twice max_speed: with a limit of 40, 250 becomes 125 and then 62.5, which stays
    // because it is not above 80.
    while (speed > 2.0f * max_speed) {
        speed /= 2.0f;
    }
    return speed;
}

// Appends at the tail, so the list runs in spawn order. The object must exist already, because its
// instance field supplies the slot.
void asteroid_list_add(int objnum)
{
    const int slot = Objects[objnum].instance;
    Assertion(slot >= 0 && slot < MAX_ASTEROID_OBJS, "asteroid slot in range");
    asteroid_obj& entry = Asteroid_objs[slot];
    Assertion(!(entry.flags & ASTEROID_OBJ_USED), "!(Asteroid_objs[index].flags & ASTEROID_OBJ_USED)");
    entry.objnum = objnum;
    entry.flags |= ASTEROID_OBJ_USED;
    entry.prev = Asteroid_obj_list.prev;
    entry.next = &Asteroid_obj_list;
    Asteroid_obj_list.prev->next = &entry;
    Asteroid_obj_list.prev = &entry;
}

void asteroid_list_remove(int index)
{
    Assertion(index >= 0 && index < MAX_ASTEROID_OBJS, "index in range");
    asteroid_obj& entry = Asteroid_objs[index];
    Assertion(entry.flags & ASTEROID_OBJ_USED, "Asteroid_objs[index].flags & ASTEROID_OBJ_USED");
    if (!(entry.flags & ASTEROID_OBJ_USED)) {
        return;
    }
    entry.prev->next = entry.next;
    entry.next->prev = entry.prev;
    // Clearing the entry also drops the used flag, without which asteroid_list_add would assert
    // when the slot is reused.
    entry = asteroid_obj();
}

// Creates one asteroid at a random place in the field and returns its object, or null when the
// slots or object slots have run out, the type or subtype is invalid, or there is no model.
object* asteroid_spawn(asteroid_field* field, int asteroid_type, int asteroid_subtype)
{
    if (field == nullptr) {
        return nullptr;
    }
    int slot = -1;
    for (int i = 0; i < MAX_ASTEROID_OBJS; ++i) {
        if (!(Asteroids[i].flags & AF_USED)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        log_printf_category("Warning", "Could not create asteroid, no more slots left\n");
        return nullptr;
    }
    // A negative subtype would index before the type's models.
    if (!asteroid_type_valid(asteroid_type) || asteroid_subtype < 0 || asteroid_subtype >= NUM_ASTEROID_SIZES) {
        return nullptr;
    }
    const bool network = (Game_mode & GM_MULTIPLAYER) != 0;
    // Network games use subtype 0 whatever was asked for. This comes before the model lookup, so
    // radius, mass and model all belong to the subtype in use.
    if (network) {
        asteroid_subtype = 0;
    }
    const asteroid_info& info = Asteroid_info[static_cast<std::size_t>(asteroid_type)];
    const int model_num = info.subtype_model_num[asteroid_subtype];
    const polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
    if (pm == nullptr) {
        return nullptr;
    }

    // Assigned after the slot, type and model checks, so an attempt that fails there takes no
    // signature.
    ushort signature = 0;
    if (network) {
        signature = multi_assign_network_signature(MULTI_SIG_ASTEROID);
    }
    asteroid_random random(network ? static_cast<int>(signature) : -1);

    asteroid& ast = Asteroids[slot];
    ast = asteroid();
    ast.asteroid_type = asteroid_type;
    ast.asteroid_subtype = asteroid_subtype;
    // Both stamps fall at random within the next 2000 milliseconds, which spreads the asteroids'
    // periodic work over different frames.
    ast.process_stamp_1 = stamp_from_now(static_cast<int>(random.fraction() * 2000.0f));
    ast.process_stamp_2 = stamp_from_now(static_cast<int>(random.fraction() * 2000.0f));
    const float radius = pm->radius;

    vec3d pos;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = field->min_bound.a1d[axis];
        pos.a1d[axis] = lo + random.fraction() * (field->max_bound.a1d[axis] - lo);
    }
    // Done before the object is created, so it never exists inside the inner box.
    inner_box_push_out(&pos);
    euler_angles angles;
    angles.p = random.fraction() * PI2;
    angles.b = random.fraction() * PI2;
    angles.h = random.fraction() * PI2;
    matrix orient;
    vm_matrix_from_angles(&orient, &angles);

    object_flags flags;
    flags.set(Object::Object_Flags::Renders);
    flags.set(Object::Object_Flags::Collides);
    flags.set(Object::Object_Flags::Physics);
    const int objnum = obj_create(OBJ_ASTEROID, -1, slot, &orient, &pos, radius, flags);
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        log_printf("Couldn't create asteroid -- out of object slots\n");
        // AF_USED is not set yet; resetting the record also drops the type and stamps already
        // written, and the slot stays free.
        ast = asteroid();
        return nullptr;
    }
    ast.flags = AF_USED;
    ast.objnum = objnum;
    // Models without intrinsic rotation get no instance, and -1 tells asteroid_release that there
    // is none to delete.
    ast.model_instance_num = (pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE) ? model_instance_create(false, model_num) : -1;
    asteroid_list_add(objnum);
    object* objp = &Objects[objnum];
    if (network) {
        objp->net_signature = signature;
    }
    ++Num_asteroids;

    physics_record& pi = objp->phys_info;
    vec3d dir;
    random.unit_vector(&dir);
    // Gives a spin of 0.1 to 0.35 about a random axis.
    vm_vec_copy_scale(&pi.rotvel, &dir, random.fraction() * 0.25f + 0.1f);

    // Higher skill raises and widens the speed range. At skill level 2 the factors run from 0.4 +
    // 0.5 = 0.9 to 0.8 + 2 = 2.8, so a field speed of 10 gives 9 to 28 before the type's limit
    // applies.
    const float skill = static_cast<float>(Game_skill_level) / 5.0f;
    const float lo = skill + 0.5f;
    const float hi = 2.0f * skill + 2.0f;
    random.unit_vector(&dir);
    const float speed = asteroid_limit_speed(asteroid_type, field->speed * (lo + random.fraction() * (hi - lo)));
    vm_vec_copy_scale(&pi.vel, &dir, speed);

    pi.flags |= Physics::Reduced_damp | Physics::Dead_damp;
    // asteroid_path_hits_ship takes its direction from desired_vel, so it has to be set along with
    // vel.
    pi.desired_vel = pi.vel;
    pi.rotdamp = 10000.0f;
    pi.side_slip_time_const = 10000.0f;
    pi.max_vel = vec3d{{{0.0f, 0.0f, speed}}};
    pi.mass = radius * 700.0f;
    vm_matrix_identity(&pi.inverse_inertia);
    // The same value on all three axes makes the asteroid turn alike about each. A radius of 10
    // gives a mass of 7000 and 1 / 70000 here; the off-diagonal terms stay zero from the identity
    // matrix.
    const float inertia = 1.0f / (radius * pi.mass);
    pi.inverse_inertia.a2d[0][0] = inertia;
    pi.inverse_inertia.a2d[1][1] = inertia;
    pi.inverse_inertia.a2d[2][2] = inertia;

    // Hull grows with skill: 0.4 of hull_base at level 0, and (0.4 + 0.8) x 0.5 = 0.6 of it at
    // level 2.
    objp->hull_strength = (skill + 0.8f) * info.hull_base * 0.5f;
    Assertion(!vec_is_nan(&pi.vel), "!vm_vec_is_nan(&objp->phys_info.vel)");
    return objp;
}

// Spawns a child like any other asteroid, then replaces its random position and velocity with ones
// derived from the parent. direction should have unit length, as it is scaled by a distance and by
// a speed.
void asteroid_spawn_fragment(object* parent_obj, int asteroid_type, const vec3d* direction)
{
    Assertion(parent_obj != nullptr && parent_obj->type == OBJ_ASTEROID, "parent_obj->type == OBJ_ASTEROID");
    const asteroid* parent = asteroid_of(parent_obj);
    object* child = asteroid_spawn(&Asteroid_field, asteroid_type, parent->asteroid_subtype);
    if (child == nullptr) {
        return;
    }
    if (MULTIPLAYER_MASTER) {
        Assertion(asteroid_type < 255, "asteroid_type < 255");
        multi_send_asteroid_create(parent_obj, child, asteroid_type, direction);
    }
    vm_vec_scale_add(&child->pos, &parent_obj->pos, direction, parent_obj->radius * 0.5f);

    float speed = vm_vec_mag(&parent_obj->phys_info.vel);
    // A parent that hardly moves would give its fragments no speed, so the field's velocity stands
    // in.
    if (speed < 0.1f) {
        speed = vm_vec_mag(&Asteroid_field.vel);
    }
    asteroid_random random;
    // The child gets two to three times that speed along direction, on top of the parent's
    // velocity. A parent at 30 with factor 75 along its own course makes 105, which is above 80
    // and is halved to 52.5.
    const float factor = asteroid_limit_speed(asteroid_type, (random.fraction() + 2.0f) * speed);
    physics_record& pi = child->phys_info;
    vm_vec_scale_add(&pi.vel, &parent_obj->phys_info.vel, direction, factor);
    if (vm_vec_mag(&pi.vel) > MAX_FRAGMENT_SPEED) {
        vm_vec_scale(&pi.vel, 0.5f);
    }
    pi.desired_vel = pi.vel;
    // The child has been moved from its random spawn point, so the previous position is rebuilt
    // one frame back along the new velocity. Sweeps from last_pos to pos would otherwise start at
    // a stale point.
    vm_vec_scale_add(&child->last_pos, &child->pos, &pi.vel, -collide_frame_seconds());
}

// Starts the fireball, which moves with the asteroid's velocity, and returns its remaining time in
// seconds. The result is 0 when there is no fireball; asteroid_take_hit then schedules the
// break-up without delay.
float asteroid_explode(object* asteroid_obj)
{
    const asteroid* ast = asteroid_of(asteroid_obj);
    const int type = ast->asteroid_type;
    int fireball_type = fireball_type_for_asteroid(type);
    if (fireball_type < 0) {
        fireball_type = FIREBALL_ASTEROID;
    }
    if (fireball_type >= Num_fireball_types) {
        report_warning(LOCATION, "Invalid fireball type %i specified for an asteroid, only %i fireball types are defined.",
            fireball_type, Num_fireball_types);
        return 0.0f;
    }
    const asteroid_info& info = Asteroid_info[static_cast<std::size_t>(type)];
    float factor = info.fireball_radius_multiplier;
    // A negative multiplier selects the default, which is 1.5 for type 2 and 1 for the others.
    if (factor < 0.0f) {
        factor = type == 2 ? 1.5f : 1.0f;
    }
    const int fireball_objnum = fireball_spawn(&asteroid_obj->pos, fireball_type, FIREBALL_LARGE_EXPLOSION,
        OBJ_INDEX(asteroid_obj), asteroid_obj->radius * factor, false, &asteroid_obj->phys_info.vel);
    if (fireball_objnum < 0) {
        return 0.0f;
    }
    return fireball_time_left(&Objects[fireball_objnum]);
}

void asteroid_area_effect(object* asteroid_obj)
{
    const asteroid* ast = asteroid_of(asteroid_obj);
    const asteroid_info& info = Asteroid_info[static_cast<std::size_t>(ast->asteroid_type)];
    // Without damage there is no blast impulse either, whatever info.blast holds.
    if (info.damage <= 0.0f) {
        return;
    }
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        object* ship_objp = &Objects[node->objnum];
        if (ship_objp->flags[Object::Object_Flags::Should_be_dead] || ship_objp->instance < 0) {
            continue;
        }
        const ship_info& sip = Ship_info[static_cast<std::size_t>(Ships[ship_objp->instance].ship_info_index)];
        if (sip.flags[Ship::Class_Flags::Navbuoy]) {
            continue;
        }
        float blast = 0.0f;
        float damage = 0.0f;
        // A negative result skips the ship; otherwise blast and damage have been filled in for the
        // two calls below.
        if (weapon_area_falloff(ship_objp, &asteroid_obj->pos, info.inner_rad, info.outer_rad, info.blast,
                info.damage, info.outer_rad, &blast, &damage) < 0) {
            continue;
        }
        ship_apply_blast_damage(ship_objp, asteroid_obj, &asteroid_obj->pos, damage);
        weapon_area_impulse(ship_objp, blast, &asteroid_obj->pos);
    }
}

void asteroid_take_hit(object* asteroid_obj, object* other_obj, const vec3d* hitpos, float damage)
{
    if (asteroid_obj->flags[Object::Object_Flags::Should_be_dead]) {
        return;
    }
    asteroid* ast = asteroid_of(asteroid_obj);
    if (MULTIPLAYER_MASTER) {
        multi_send_asteroid_hit(other_obj, asteroid_obj, hitpos, damage);
    }
    asteroid_obj->hull_strength -= damage;

    // A hull of exactly zero still counts as intact; break-up needs it below zero.
    if (asteroid_obj->hull_strength >= 0.0f) {
        if (other_obj != nullptr && other_obj->type == OBJ_WEAPON && hitpos != nullptr &&
            Weapon_default_impact_bitmap >= 0) {
            const int weapon_class = Weapons[other_obj->instance].weapon_info_index;
            // The default impact bitmap is for weapon classes that name no impact effect of their
            // own.
            if (weapon_class >= 0 &&
                Weapon_info[static_cast<std::size_t>(weapon_class)].impact_weapon_expl_effect < 0) {
                particle_spawn_info info;
                particle_spawn_info_defaults(&info);
                info.pos = *hitpos;
                info.vel = vmd_zero_vector;
                info.lifetime = 0.0f;
                info.rad = 0.0f;
                info.type = PARTICLE_BITMAP;
                info.optional_data = Weapon_default_impact_bitmap;
                info.attached_objnum = -1;
                info.attached_sig = -1;
                info.reverse = false;
                particle_spawn(info);
            }
        }
    } else if (ast->breakup_stamp == 0) {
        const float lifetime = asteroid_explode(asteroid_obj);
        // The third type of each group of three (2, 5, 8) uses sound 62, the others 63.
        const int sound = (ast->asteroid_type % 3 == 2) ? 62 : 63;
        const gamesnd_id handle(sound);
        if (gamesnd_game_sound_valid(handle)) {
            snd_play_positional(gamesnd_entry_for_handle(handle), &asteroid_obj->pos, &Eye_position,
                asteroid_obj->radius);
        }
        asteroid_area_effect(asteroid_obj);
        // Break-up comes after a fifth of the fireball's time, so a 1.5 second fireball gives 1500
        // / 5 = 300 milliseconds and is still burning at that moment.
        ast->breakup_stamp = stamp_from_now(static_cast<int>(lifetime * 1000.0f) / 5);
        if (hitpos != nullptr) {
            ast->killing_hit_pos = *hitpos;
        } else {
            // Without a hit position, a random point one unit from the centre is used, so the
            // killing hit still has a direction from there.
            vec3d dir;
            vm_vec_random_unit(&dir);
            vm_vec_add(&ast->killing_hit_pos, &asteroid_obj->pos, &dir);
        }
    }
    scoring_record_weapon_hit(asteroid_obj, other_obj, false);
}

// Tests an asteroid against another object and returns nonzero on contact. Without ci the other
// object counts as a point moving from last_pos to pos; with ci the ship collision code sweeps the
// asteroid as a sphere. hitnormal is filled in the first case alone.
int asteroid_collision_test(object* asteroid_obj, object* other_obj, vec3d* hitpos, collision_info_struct* ci,
    vec3d* hitnormal)
{
    if (!Asteroid_system_on) {
        return 0;
    }
    const asteroid* ast = asteroid_of(asteroid_obj);
    const int model_num = asteroid_model(*ast);
    if (model_num < 0) {
        return 0;
    }

    if (ci == nullptr) {
        model_collision_query mc;
        model_collision_query_init(&mc);
        mc.model = model_num;
        mc.instance = ast->model_instance_num;
        mc.orient = &asteroid_obj->orient;
        mc.pos = &asteroid_obj->pos;
        mc.p0 = &other_obj->last_pos;
        mc.p1 = &other_obj->pos;
        mc.flags = MC_TEST_MODEL;
        if (model_collision_check(&mc) == 0) {
            return 0;
        }
        *hitpos = mc.hit_world;
        if (hitnormal != nullptr) {
            // The query reports the normal in the asteroid's own frame; the transposed rotation
            // turns it into world space.
            vm_vec_rotate_transposed(hitnormal, &mc.hit_normal_local, &asteroid_obj->orient);
        }
        return 1;
    }

    model_collision_query rock;
    model_collision_query_init(&rock);
    rock.model = model_num;
    rock.instance = ast->model_instance_num;
    rock.flags = MC_TEST_MODEL | MC_SWEPT_SPHERE;
    return collide_ship_with_model_object(ci, asteroid_obj->radius, rock, hitpos);
}

// Predicts whether the asteroid, keeping its course, meets the ship's bounding boxes. The
// direction comes from desired_vel and the distance from the current speed: at 50 the path is 50 x
// 24 = 1200 units long. mc is filled in for the caller, which reads hit_world from it after a hit.
bool asteroid_path_hits_ship(const object* asteroid_obj, const object* ship_obj, model_collision_query* mc)
{
    const int ship_model = ship_object_model(ship_obj);
    if (ship_model < 0) {
        return false;
    }
    vec3d dir = asteroid_obj->phys_info.desired_vel;
    // A null vector has no direction and cannot be normalised.
    if (vm_vec_is_null(&dir)) {
        return false;
    }
    vm_vec_normalize_in_place(&dir);
    const float speed = vm_vec_mag(&asteroid_obj->phys_info.vel);
    vec3d end;
    vm_vec_scale_add(&end, &asteroid_obj->pos, &dir, speed * PATH_LOOKAHEAD);
    model_collision_query_init(mc);
    mc->model = ship_model;
    mc->instance = object_get_model_instance(ship_obj);
    mc->orient = &ship_obj->orient;
    mc->pos = &ship_obj->pos;
    mc->p0 = &asteroid_obj->pos;
    // The collision query's end point is read only inside the call that set it.
    // cppcheck-suppress autoVariables
    mc->p1 = &end;
    mc->radius = asteroid_obj->radius;
    mc->flags = MC_TEST_MODEL | MC_BOX_ONLY;
    return model_collision_check(mc) != 0;
}

// Returns -1 when the asteroid is not heading for an object, its predicted path misses or it
// stands still.
float asteroid_seconds_to_impact(const object* asteroid_obj)
{
    const asteroid* ast = asteroid_of(asteroid_obj);
    if (ast->heading_objnum < 0 || ast->heading_objnum >= MAX_OBJECTS) {
        return -1.0f;
    }
    const object* ship_obj = &Objects[ast->heading_objnum];
    model_collision_query mc;
    if (!asteroid_path_hits_ship(asteroid_obj, ship_obj, &mc)) {
        return -1.0f;
    }
    const float speed = vm_vec_mag(&asteroid_obj->phys_info.vel);
    if (speed <= 0.0f) {
        return -1.0f;
    }
    // Measured from the asteroid's surface: 500 units to the hit point with radius 50 at speed 90
    // gives 450 / 90 = 5 seconds. The clamp makes it 0 when the hit point is already within the
    // radius.
    const float dist = std::max(0.0f, vm_vec_dist(&asteroid_obj->pos, &mc.hit_world) - asteroid_obj->radius);
    return dist / speed;
}
