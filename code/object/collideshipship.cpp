/*
 * Resolves ships running into ships and supplies the impulse code that also accepts asteroids and
 * debris. The pair handler deals with planets first, then either estimates when two separate ships
 * could next touch or, once their spheres overlap, sweeps the lighter one through the heavier
 * one's model. A hit fills a ship_collision_info, which script hooks may override and which the
 * default response otherwise turns into impulse, bounce, sounds and damage. The order matters,
 * since the impulse step moves both objects and sets the impulse and landing state that later
 * steps read. File-level state throttles the repeated sounds and warnings.
 */
#include "object/collideshipship.h"

#include "object/objcollide.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "object/object.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "network/multi_obj.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_weapons.h"
#include "ship/shipfx.h"
#include "ship/shiptype.h"
#include "sound/sound.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The first three serve twice: collision_sound_resolve uses them to choose which class sound to
// look for, and plays them as they are when neither class has one.
constexpr int SND_SHIP_SHIP_HEAVY = 51;
constexpr int SND_SHIP_SHIP_LIGHT = 52;
constexpr int SND_SHIP_SHIP_SHIELD = 53;
constexpr int SND_ABURN_ENGAGE_PLANET = 21; // the "too close to planet" sound

// The last light and shielded collision sounds: [0] collisions with the
// player, [1] all others.
sound_instance_id Light_collision_sound[2];
sound_instance_id Shield_collision_sound[2];
// Set when the proximity warning is shown, not whenever damage is dealt, so it spaces out the
// message and its sound while the damage goes on.
fix Last_planet_damage_time = 0;
// One flag for all ships: after the first ship that turns too fast has been reported, later ones
// are skipped silently.
bool Rotation_warning_given = false;

// Null for anything but a ship with a valid class index. The impulse code relies on this, as its
// objects may be asteroids or debris and then take fallback values.
const ship_info* class_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
        return nullptr;
    }
    const int index = Ships[objp->instance].ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

ai_info* ai_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
        return nullptr;
    }
    const int ai_index = Ships[objp->instance].ai_index;
    return ai_index >= 0 ? &Ai_info[ai_index] : nullptr;
}

sound_instance_id play_collision_sound(gamesnd_id sound, const vec3d* pos)
{
    // Game sounds the tables did not define play nothing.
    if (!gamesnd_game_sound_valid(sound)) {
        return sound_instance_id();
    }
    return snd_play_positional(gamesnd_entry_for_handle(sound), pos, &Eye_position);
}

// World inverse inertia of the object: the local one turned through its
// orientation.
matrix world_inverse_inertia(const object* objp)
{
    // The copy is needed because matrix_to_frame overwrites its argument, and the object's own
    // inverse inertia has to stay in local axes.
    matrix m = objp->phys_info.inverse_inertia;
    matrix_to_frame(&m, &objp->orient);
    return m;
}

vec3d matrix_times(const matrix& m, const vec3d& v)
{
    vec3d out;
    for (int row = 0; row < 3; ++row) {
        out.a1d[row] = m.a2d[row][0] * v.x + m.a2d[row][1] * v.y + m.a2d[row][2] * v.z;
    }
    return out;
}

// The spin is stored in the object's own axes, while the contact arms it is crossed with are in
// world axes.
vec3d world_rotvel(const object* objp)
{
    vec3d out;
    vm_vec_rotate_transposed(&out, &objp->phys_info.rotvel, &objp->orient);
    return out;
}

// Objects without a ship class, such as asteroids and debris, use 0.2.
float rotation_factor_of(const object* objp)
{
    const ship_info* sip = class_of(objp);
    return sip != nullptr ? sip->collision_physics.rotation_factor : 0.2f;
}

// The scaled rotation term of one object: its world inverse inertia applied
// to r x dir, scaled by the class's rotation factor.
vec3d rotation_term(const object* objp, const vec3d& r, const vec3d& dir)
{
    vec3d torque;
    vm_vec_cross(&torque, &r, &dir);
    vec3d term = matrix_times(world_inverse_inertia(objp), torque);
    vm_vec_scale(&term, rotation_factor_of(objp));
    return term;
}

bool player_involved(const object* a, const object* b)
{
    return Player_obj != nullptr && (a == Player_obj || b == Player_obj);
}

// Needs a matching pop_hook_variables after the query or hook run. Self and Ship are the same
// object, so the caller swaps the arguments to show the collision from the other side.
void set_hook_variables(object* self, object* other, const vec3d& hitpos)
{
    The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Ship", self}, {"ShipB", other}});
    The_script_state.set_hitpos_hook_variable(hitpos);
}

void pop_hook_variables()
{
    The_script_state.pop_hook_variables({"Self", "Object", "Ship", "ShipB", "Hitpos"});
}

// The ramp velocity is kept in the ship's own axes. After a direct change to the world velocity it
// is rebuilt from it, so that the two agree.
void reset_ramp_vel(object* objp)
{
    vm_vec_rotate_by(&objp->phys_info.ramp_vel, &objp->phys_info.vel, &objp->orient);
}

// Expects info as ship_ship_test_hit filled it, with heavy and light being A and B in either
// order. The contact arms and the edge normal are completed first because collision_impulse_apply
// reads them; the impulse and landing flag it writes then steer the rest.
void default_response(ship_collision_info* info, object* A, object* B)
{
    object* heavy = info->heavy;
    object* light = info->light;
    const bool player = player_involved(A, B);
    // Tells an AI that it has bumped into the very ship it is targeting; other AIs are not
    // flagged.
    for (object* self : {A, B}) {
        object* other = self == A ? B : A;
        ai_info* aip = ai_of(self);
        if (aip != nullptr && aip->target_objnum == OBJ_INDEX(other)) {
            aip->ai_flags.set(AI::AI_Flags::Target_collision);
        }
    }

    // Both stored positions are relative to the heavy ship's centre, so their difference is the
    // arm from the light ship's centre to the contact. With the contact at (10,0,0) and the light
    // centre at (13,0,0), r_light is (-3,0,0).
    info->r_heavy = info->heavy_collision_cm_pos;
    vm_vec_sub(&info->r_light, &info->heavy_collision_cm_pos, &info->light_collision_cm_pos);
    // An edge hit brings no normal, so one is made from the contact towards the light ship's
    // centre: an r_light of (-3,0,0) gives (1,0,0), pointing away from the heavy ship as the
    // impulse code expects.
    if (info->edge_hit) {
        info->collision_normal = info->r_light;
        vm_vec_normalize(&info->collision_normal);
        vm_vec_scale(&info->collision_normal, -1.0f);
    }
    // Taken before the impulse step, which shifts the heavy ship's position and would carry this
    // point along with it.
    vec3d world_hit;
    vm_vec_add(&world_hit, &heavy->pos, &info->heavy_collision_cm_pos);

    collision_impulse_apply(info);

    const ship_info* heavy_class = class_of(heavy);
    const ship_info* light_class = class_of(light);
    const float m_h = heavy->phys_info.mass;
    const float m_l = light->phys_info.mass;
    const bool both_small = heavy_class != nullptr && light_class != nullptr && ship_class_is_small(heavy_class) &&
        ship_class_is_small(light_class);
    // Two small ships get an extra bounce only when the player is involved. Without the player
    // they keep the plain impulse result and do not fall through to the general bounce below.
    if (both_small) {
        if (player) {
            vec3d d_vel;
            vm_vec_sub(&d_vel, &heavy->phys_info.vel, &light->phys_info.vel);
            vec3d d_pos;
            vm_vec_sub(&d_pos, &heavy->pos, &light->pos);
            const float len_squared = vm_vec_mag_squared(&d_pos);
            vec3d across = d_vel;
            // Removes the part of the relative velocity along the line between the centres,
            // leaving the sideways part. For d_vel (3,4,0) and d_pos (2,0,0) the factor is 6/4 =
            // 1.5, which leaves (0,4,0). Coinciding centres skip this, as the division would be by
            // zero.
            if (len_squared > 0.0f) {
                vm_vec_sub_scaled(&across, &d_pos, vm_vec_dot_product(&d_vel, &d_pos) / len_squared);
            }
            vm_vec_normalize(&across);
            // Each ship's share is weighted by the other's mass. With masses 30 and 10 and a
            // bounce of 4, the heavy one gains 1 and the light one loses 3 along this direction.
            vm_vec_add_scaled(&heavy->phys_info.vel, &across,
                m_l * heavy_class->collision_physics.both_small_bounce / (m_h + m_l));
            vm_vec_sub_scaled(&light->phys_info.vel, &across,
                m_h * light_class->collision_physics.both_small_bounce / (m_h + m_l));
            reset_ramp_vel(heavy);
            reset_ramp_vel(light);
        }
    } else if (heavy_class != nullptr && light_class != nullptr) {
        const vec3d v = info->light_rel_vel;
        // Dividing by the speed turns v into a direction, but speeds below 1 divide by 1 instead.
        // A gentle touch therefore bounces in proportion to its speed, and zero speed does not
        // divide by zero.
        const float D = std::max(1.0f, vm_vec_mag(&v)) * (m_h + m_l);
        vm_vec_add_scaled(&heavy->phys_info.vel, &v, m_l * heavy_class->collision_physics.bounce / D);
        vm_vec_sub_scaled(&light->phys_info.vel, &v, m_h * light_class->collision_physics.bounce / D);
        reset_ramp_vel(heavy);
        reset_ramp_vel(light);
    }

    // Mode 1 is the stage of the player's warpout that a collision can still abort. Higher modes
    // do not get here, as the pair handler drops them before testing for contact.
    if (player && Player != nullptr && Player->control_mode == 1) {
        gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_STOP);
        HUD_printf("%s", XSTR("Warpout sequence aborted.", 466));
    }

    // Damage above 5 counts half: an impulse of 4000 gives 20, which becomes 5 + 15 * 0.5 = 12.5.
    float damage = info->impulse * 0.005f;
    if (damage > 5.0f) {
        damage = 5.0f + (damage - 5.0f) * 0.5f;
    }

    // Placed ahead of the landing and friendly returns below, so neither of them can spare a
    // ramming ship.
    kamikaze_ram_check(A, B);

    if (info->impulse > 0.0f && player && !info->is_landing) {
        hud_text_flash_start(XSTR("Collision", 1431), 2000, 200);
    }

    // A landing uses the light ship's own landing sound and stays silent at a relative speed of 2
    // or less. It shares its slot with the light collision sounds, so the two do not overlap
    // within a group.
    if (info->is_landing) {
        const int group = player ? 0 : 1;
        if (vm_vec_mag(&info->light_rel_vel) > 2.0f && light_class != nullptr &&
            !snd_instance_is_playing(Light_collision_sound[group])) {
            Light_collision_sound[group] = play_collision_sound(light_class->collision_physics.landing_sound, &world_hit);
        }
    } else {
        ship_ship_sounds(&world_hit, A, B, player);
    }

    // The jolt follows the change of speed the impulse gives the player, so a heavier ship feels
    // less of it. The mass test also guards the division.
    if (player && info->impulse > 0.0f && Player_obj->phys_info.mass > 0.0f) {
        force_feedback_jolt(&info->collision_normal, -info->impulse / Player_obj->phys_info.mass * 300.0f);
    }

    // ships_may_collide lets a same-team pair through with friendly collisions off only when the
    // player is part of it. Such a pair gets opposite velocity changes of 2 and returns before the
    // damage and the warp push.
    if (!Collide_friendly && Ships[A->instance].team == Ships[B->instance].team) {
        vec3d dir;
        vm_vec_sub(&dir, &A->pos, &world_hit);
        vm_vec_normalize(&dir);
        vec3d push;
        if (vm_vec_dot_product(&dir, &A->orient.fvec) > 0.999f) {
            push = A->orient.rvec;
        } else {
            vm_vec_cross(&push, &A->orient.uvec, &dir);
        }
        vm_vec_add_scaled(&A->phys_info.vel, &push, 2.0f);
        vm_vec_sub_scaled(&B->phys_info.vel, &push, 2.0f);
        return;
    }

    if (info->is_landing) {
        return;
    }
    // When a player ship is in the pair, the damage grows with the skill level: level 0 multiplies
    // by 1/6, level 2 by 5/6 and level 4 by 17/6. Without one, two ships of the same team with
    // radii under 50 take a quarter.
    if (A->flags[Object::Object_Flags::Player_ship] || B->flags[Object::Object_Flags::Player_ship]) {
        const float skill = static_cast<float>(Game_skill_level);
        damage *= (skill * skill + 1.0f) / 6.0f;
    } else if (Ships[A->instance].team == Ships[B->instance].team && A->radius < 50.0f && B->radius < 50.0f) {
        damage *= 0.25f;
    }
    // The same base damage weighs less on a heavier ship: 12.5 becomes 25 at mass 50 and 1.25 at
    // mass 1000. A ship without mass takes none, which avoids the division by zero.
    const float heavy_damage = m_h > 0.0f ? damage * 100.0f / m_h : 0.0f;
    const float light_damage = m_l > 0.0f ? damage * 100.0f / m_l : 0.0f;
    // Stays -1 if the heavy ship has no shields or the quadrant that was struck is down. The light
    // ship's quadrant is not looked up at all; it is passed as -1 below.
    int quadrant = -1;
    if (!heavy->flags[Object::Object_Flags::No_shields]) {
        quadrant = ship_shield_quadrant_of_point(heavy, &world_hit);
        if (!shield_is_up(heavy, quadrant)) {
            quadrant = -1;
        }
    }
    ship_apply_hit_damage(
        heavy, light, &world_hit, heavy_damage, quadrant, true, info->submodel_num, &info->collision_normal);
    hud_shield_quadrant_hit(heavy, quadrant);
    ship_apply_hit_damage(light, heavy, &world_hit, light_damage, -1, false, -1, &info->collision_normal);
    hud_shield_quadrant_hit(light, -1);
    ship_ship_warp_push(heavy, light, info->impulse, &info->collision_normal);
}

} // namespace

// Decided by the ship's name alone, ignoring case: "Planet 4" counts, and so would any other ship
// whose name starts with those six letters.
bool ship_is_planet(const object* objp)
{
    return objp->type == OBJ_SHIP && objp->instance >= 0 &&
        strnicmp_ascii(Ships[objp->instance].ship_name, "planet", 6) == 0;
}

// Replaces m by its equivalent in the other frame. With an object's orientation as b, whose rows
// are its axes in the world, a matrix in local axes comes out in world axes. The first product
// goes to a temporary, because writing it into m would spoil elements still to be read.
void matrix_to_frame(matrix* m, const matrix* b)
{
    // out = B^T M B
    matrix mb = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += m->a2d[i][k] * b->a2d[k][j];
            }
            mb.a2d[i][j] = sum;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += b->a2d[k][i] * mb.a2d[k][j];
            }
            m->a2d[i][j] = sum;
        }
    }
}

// The first ship's class sound wins, then the second's, then the default index. A default_id that
// is neither the heavy nor the light constant selects the shielded sound, so a new kind of sound
// needs its own case here.
gamesnd_id collision_sound_resolve(int default_id, const object* a, const object* b)
{
    for (const object* objp : {a, b}) {
        const ship_info* sip = class_of(objp);
        if (sip == nullptr) {
            continue;
        }
        const ship_collision_physics& cp = sip->collision_physics;
        const gamesnd_id sound = default_id == SND_SHIP_SHIP_HEAVY ? cp.collision_sound_heavy
            : default_id == SND_SHIP_SHIP_LIGHT                    ? cp.collision_sound_light
                                                                   : cp.collision_sound_shielded;
        if (sound.isValid()) {
            return sound;
        }
    }
    return gamesnd_id(default_id);
}

// Loudness is judged by the desired velocities, because the response may already have changed the
// actual ones by the time this is called. A difference of exactly 50 is still a light hit.
void ship_ship_sounds(const vec3d* world_hit_pos, object* a, object* b, bool player_involved)
{
    const int group = player_involved ? 0 : 1;
    vec3d difference;
    vm_vec_sub(&difference, &a->phys_info.desired_vel, &b->phys_info.desired_vel);
    if (vm_vec_mag(&difference) <= 50.0f) {
        if (!snd_instance_is_playing(Light_collision_sound[group])) {
            Light_collision_sound[group] =
                play_collision_sound(collision_sound_resolve(SND_SHIP_SHIP_LIGHT, a, b), world_hit_pos);
        }
    } else {
        // The heavy sound is not remembered, so a second hard hit can sound over the first, while
        // the light and shield sounds wait for their slot to finish.
        play_collision_sound(collision_sound_resolve(SND_SHIP_SHIP_HEAVY, a, b), world_hit_pos);
    }
    // Comes on top of the light or heavy sound when either ship has more than 5 shield strength in
    // total.
    if (shield_total_strength(a) > 5.0f || shield_total_strength(b) > 5.0f) {
        if (!snd_instance_is_playing(Shield_collision_sound[group])) {
            Shield_collision_sound[group] =
                play_collision_sound(collision_sound_resolve(SND_SHIP_SHIP_SHIELD, a, b), world_hit_pos);
        }
    }
}

// Acts by distance, without contact, out to three radii of the planet. The rate is 4 times the
// cube of 3 * radius / dist per second: for a radius of 1000 that is 4 at distance 3000 and 32 at
// distance 1500. Multiplying by the frame time keeps the total independent of the frame rate.
void planet_damage(object* ship_obj, object* planet_obj)
{
    const float radius = planet_obj->radius;
    const float dist = vm_vec_dist(&ship_obj->pos, &planet_obj->pos);
    if (dist > 3.0f * radius || dist <= 0.0f) {
        return;
    }
    const float closeness = 3.0f * radius / dist;
    const float damage = closeness * closeness * closeness * Frame_time_seconds * 4.0f;
    ship_apply_blast_damage(ship_obj, planet_obj, nullptr, damage);
    // The second test covers a mission clock that has gone back, as when another mission starts;
    // without it the old time would hold the warning back until the clock caught up.
    if (Missiontime - Last_planet_damage_time > 65536 || Missiontime < Last_planet_damage_time) {
        HUD_printf("%s", XSTR("Too close to planet.  Taking damage!", 465));
        play_collision_sound(ship_resolve_sound(ship_obj, gamesnd_id(SND_ABURN_ENGAGE_PLANET)), &ship_obj->pos);
        Last_planet_damage_time = Missiontime;
    }
}

// Throws a light ship sideways out of the path of a heavy one that moves at more than three times
// its class's top forward speed. Both ship types have to carry the matching flag. It runs on the
// velocity the heavy ship has after the collision response.
void ship_ship_warp_push(object* heavy, object* light, float impulse, const vec3d* normal)
{
    const ship_info* heavy_class = class_of(heavy);
    const ship_info* light_class = class_of(light);
    if (heavy_class == nullptr || light_class == nullptr || heavy_class->ship_type_index < 0 ||
        light_class->ship_type_index < 0 || light->phys_info.mass <= 0.0f) {
        return;
    }
    const ship_type_info& heavy_type = Ship_types[static_cast<std::size_t>(heavy_class->ship_type_index)];
    const ship_type_info& light_type = Ship_types[static_cast<std::size_t>(light_class->ship_type_index)];
    if (!(heavy_type.flags & STI_WARP_PUSHES) || !(light_type.flags & STI_WARP_PUSHABLE) ||
        vm_vec_mag(&heavy->phys_info.vel) <= 3.0f * heavy_class->max_velocity.z) {
        return;
    }
    vec3d offset;
    vm_vec_sub(&offset, &light->pos, &heavy->pos);
    vec3d push = offset;
    // Takes out the part along the heavy ship's nose, leaving the way straight off its axis: an
    // offset of (3,0,40) with the nose along z leaves (3,0,0), normalized to (1,0,0).
    vm_vec_sub_scaled(&push, &heavy->orient.fvec, vm_vec_dot_product(&offset, &heavy->orient.fvec));
    if (vm_vec_is_null(&push)) {
        vm_vec_normalize(&push); // logs the null vector
        push = vec3d{{{0.0f, 1.0f, 0.0f}}};
    } else {
        vm_vec_normalize(&push);
    }
    // The contact normal points away from the heavy ship, so a push against it is turned round
    // rather than driving the light ship into the hull.
    if (vm_vec_dot_product(&push, normal) < 0.0f) {
        vm_vec_scale(&push, -1.0f);
    }
    vm_vec_add_scaled(&light->phys_info.vel, &push, impulse / light->phys_info.mass);
    reset_ramp_vel(light);
}

// Lets an asteroid weigh more against a big or huge ship, but only if the raised mass exceeds the
// ship's; otherwise it returns false and leaves the outputs untouched. A rock of mass 500 in the
// first size class becomes 5000, which counts against a ship of 3000 but not one of 8000. The
// caller does the swapping and restoring.
bool asteroid_mass_adjust(const object* light, const object* heavy, float* out_mass, int* out_which)
{
    const object* rock = light->type == OBJ_ASTEROID ? light : heavy->type == OBJ_ASTEROID ? heavy : nullptr;
    const object* ship_obj = rock == light ? heavy : light;
    const ship_info* sip = class_of(ship_obj);
    if (rock == nullptr || sip == nullptr || !ship_class_is_big_or_huge(sip) || rock->instance < 0) {
        return false;
    }
    const int size = Asteroids[rock->instance].asteroid_type % NUM_ASTEROID_SIZES;
    static const float factors[] = {10.0f, 4.0f, 2.0f};
    const float mass = rock->phys_info.mass * factors[std::clamp(size, 0, 2)];
    if (mass <= ship_obj->phys_info.mass) {
        return false;
    }
    *out_mass = mass;
    *out_which = rock == light ? 0 : 1;
    return true;
}

// The rammer, not its victim, is finished off here: an AI ship flagged for no hit reaction that
// strikes a big or huge enemy loses its hull and shields. Both ships are tried in turn, so two
// such ships can both go.
void kamikaze_ram_check(object* a, object* b)
{
    if (Ships[a->instance].team == Ships[b->instance].team) {
        return;
    }
    for (object* self : {a, b}) {
        object* other = self == a ? b : a;
        const ai_info* aip = ai_of(self);
        const ship_info* other_class = class_of(other);
        if (aip != nullptr && aip->ai_flags[AI::AI_Flags::No_hit_reaction] && other_class != nullptr &&
            ship_class_is_big_or_huge(other_class)) {
            self->hull_strength = -1000.0f;
            shield_set_total_strength(self, 0.0f);
        }
    }
}

// A landing needs a class that allows it and contact with the very submodel of a subsystem marked
// for landing. Touching the rest of the hull is an ordinary collision.
bool landing_surface_hit(const ship_info* sip, const ship_collision_info* info)
{
    if (sip == nullptr || !sip->flags[Ship::Class_Flags::Allow_landings]) {
        return false;
    }
    for (int i = 0; i < sip->n_subsystems; ++i) {
        const subsystem_definition& sub = sip->subsystems[i];
        if (sub.flags[Model::Subsystem_Flags::Allow_landing] && sub.subobj_num == info->submodel_num) {
            return true;
        }
    }
    return false;
}

namespace {

// The velocity of the contact point on a turning submodel of the heavy ship.
vec3d submodel_contact_velocity(const ship_collision_info* info)
{
    const object* heavy = info->heavy;
    vec3d submodel_vel = vmd_zero_vector;
    if (!info->submodel_rot_hit || heavy->type != OBJ_SHIP || info->submodel_num < 0) {
        return submodel_vel;
    }
    const ship_info* sip = class_of(heavy);
    const polygon_model* pm = sip != nullptr ? model_get_by_id(sip->model_num) : nullptr;
    const polygon_model_instance* pmi = model_instance_get(Ships[heavy->instance].model_instance_num);
    if (pm == nullptr || pmi == nullptr || info->submodel_num >= pm->n_models) {
        return submodel_vel;
    }
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(info->submodel_num)];
    vec3d axis;
    model_local_dir_to_world(
        &axis, &sm.movement_axis, Ships[heavy->instance].model_instance_num, info->submodel_num, &heavy->orient);
    vec3d sub_pos;
    model_submodel_world_position(&sub_pos, pm, pmi, info->submodel_num, &heavy->orient, &heavy->pos);
    vec3d contact;
    vm_vec_add(&contact, &heavy->pos, &info->r_heavy);
    vec3d arm;
    vm_vec_sub(&arm, &contact, &sub_pos);
    // Axis times turn rate is the angular velocity, and its cross product with the arm from the
    // submodel's centre gives the speed of the surface there. A rate of 0.5 at an arm of 20, at
    // right angles, moves it at 10.
    vm_vec_scale(&axis, pmi->submodel[info->submodel_num].current_turn_rate);
    vm_vec_cross(&submodel_vel, &axis, &arm);
    return submodel_vel;
}

// The light ship's velocity relative to the contact point, spin included.
vec3d contact_relative_velocity(const ship_collision_info* info, const vec3d& submodel_vel)
{
    vec3d heavy_spin = vmd_zero_vector;
    // With the rotating check on, light_rel_vel comes from a path already turned with the heavy
    // ship and so contains its spin. Subtracting the spin here as well would count it twice.
    if (!info->rotating_check) {
        const vec3d w = world_rotvel(info->heavy);
        vm_vec_cross(&heavy_spin, &w, &info->r_heavy);
    }
    vec3d light_spin;
    const vec3d wl = world_rotvel(info->light);
    vm_vec_cross(&light_spin, &wl, &info->r_light);

    vec3d v_rel;
    vm_vec_add(&v_rel, &light_spin, &info->light_rel_vel);
    vm_vec_sub_in_place(&v_rel, &heavy_spin);
    vm_vec_sub_in_place(&v_rel, &submodel_vel);
    return v_rel;
}

// Whether the light ship's velocity and the normal, in its own frame, lie
// within the bounds its class's collision physics give.
bool within_landing_bounds(const vec3d& v, const vec3d& n, float min_forward, float max_forward,
    float max_downward, float max_horizontal, float min_angle, float max_angle, float max_rotate)
{
    return min_forward < v.z && v.z < max_forward && v.y > max_downward && std::fabs(v.x) < max_horizontal &&
           n.y > 0.0f && min_angle < n.z && n.z < max_angle && std::fabs(n.x) < max_rotate;
}

// The impulse's direction: along the normal, tilted against the sliding by
// the friction. With no relative motion at all the normal alone (dividing by
// |v_rel| would give 0 / 0).
vec3d impulse_direction(const vec3d& v_rel, const vec3d& n, float friction)
{
    vec3d tangent = v_rel;
    vm_vec_sub_scaled(&tangent, &n, vm_vec_dot_product(&v_rel, &n));
    const float tangent_len = vm_vec_mag(&tangent);
    if (tangent_len > 0.0f) {
        vm_vec_scale(&tangent, 1.0f / tangent_len);
    } else {
        // An arbitrary direction does no harm, because the zero tangent_len gives it no weight
        // below.
        tangent = vec3d{{{1.0f, 0.0f, 0.0f}}};
    }
    const float rel_speed = vm_vec_mag(&v_rel);
    vec3d dir = n;
    if (rel_speed > 0.0f) {
        vm_vec_sub_scaled(&dir, &tangent, friction * tangent_len / rel_speed);
    }
    return dir;
}

// A landing ship turns to sit on the surface.
void reorient_on_landing(object* light, const ship_collision_physics& cp, const vec3d& v_local, const vec3d& n_local)
{
    if (!within_landing_bounds(v_local, n_local, cp.reorient_min_forward_vel, cp.reorient_max_forward_vel,
            cp.reorient_max_downward_vel, cp.reorient_max_horizontal_vel, cp.reorient_min_angle,
            cp.reorient_max_angle, cp.reorient_max_rotate_angle)) {
        return;
    }
    const float s = cp.reorient_speed_mult;
    const float h = std::sqrt(v_local.x * v_local.x + v_local.z * v_local.z);
    // The sideways share of the horizontal motion, limited to a half: x = 3 and z = 4 give h = 5
    // and 0.6, cut to 0.5. It turns the ship only above a horizontal speed of 2, where the
    // direction of travel is distinct enough to follow.
    const float b = h > 0.0f ? std::clamp(v_local.x / h, -0.5f, 0.5f) : 0.0f;
    light->phys_info.rotvel.x += s * n_local.z - cp.landing_rest_angle;
    if (h > 2.0f) {
        light->phys_info.rotvel.y += s * b;
    }
    light->phys_info.rotvel.z -= s * n_local.x;
}

// Apart: the light one back to where it touched, both eased along by their
// share of the mass; a landing ship only lifts off the surface.
void separate_after_collision(const ship_collision_info* info, const vec3d& n, const vec3d& submodel_vel, float m_h,
    float m_l)
{
    object* heavy = info->heavy;
    object* light = info->light;
    // Has to come before the heavy object is moved, as the stored contact position is relative to
    // where its centre is now.
    vm_vec_add(&light->pos, &heavy->pos, &info->light_collision_cm_pos);
    vec3d dir_l;
    vm_vec_sub(&dir_l, &info->light_rel_vel, &submodel_vel);
    if (vm_vec_is_null(&dir_l)) {
        dir_l = vec3d{{{1.0f, 0.0f, 0.0f}}};
    } else {
        vm_vec_normalize(&dir_l);
    }
    Assertion(!std::isnan(dir_l.x) && !std::isnan(dir_l.y) && !std::isnan(dir_l.z), "!vm_vec_is_vec_nan(&direction_light)");
    const float total = m_h + m_l;
    // Written as a negation so that a NaN total leaves here too. The light object has already been
    // put back at its contact position by then.
    if (!(total > 0.0f)) {
        return;
    }
    // The lighter object moves further: masses 30 and 10 shift the heavy one by 0.05 along the
    // motion and the light one by 0.15 against it, with half those distances along the normal. A
    // landing ship takes a fixed 0.05 off the surface instead.
    vm_vec_add_scaled(&heavy->pos, &dir_l, 0.2f * m_l / total);
    vm_vec_add_scaled(&heavy->pos, &n, -0.1f * m_l / total);
    if (info->is_landing) {
        vm_vec_add_scaled(&light->pos, &n, 0.05f);
    } else {
        vm_vec_add_scaled(&light->pos, &dir_l, -0.2f * m_h / total);
        vm_vec_add_scaled(&light->pos, &n, 0.1f * m_h / total);
    }
}

} // namespace

// Needs the objects, the contact positions, both arms, the normal and light_rel_vel in info. It
// writes the impulse, changes velocities, spins and positions, and updates is_landing only for a
// landing surface; otherwise the caller's value stands, so it has to be initialized.
void collision_impulse_apply(ship_collision_info* info)
{
    object* heavy = info->heavy;
    object* light = info->light;
    Assertion(heavy->type == OBJ_SHIP || heavy->type == OBJ_ASTEROID || heavy->type == OBJ_DEBRIS,
        "heavy->type == OBJ_SHIP || heavy->type == OBJ_ASTEROID || heavy->type == OBJ_DEBRIS");
    Assertion(light->type == OBJ_SHIP || light->type == OBJ_ASTEROID || light->type == OBJ_DEBRIS,
        "lighter->type == OBJ_SHIP || lighter->type == OBJ_ASTEROID || lighter->type == OBJ_DEBRIS");

    float adjusted_mass = 0.0f;
    int adjusted_which = -1;
    float saved_mass = 0.0f;
    // The raised mass stays in the asteroid until the end of the function, so that everything
    // between works with one value. A return added in between would have to restore it first.
    if (asteroid_mass_adjust(light, heavy, &adjusted_mass, &adjusted_which)) {
        object* rock = adjusted_which == 0 ? light : heavy;
        saved_mass = rock->phys_info.mass;
        rock->phys_info.mass = adjusted_mass;
    }
    const float m_h = heavy->phys_info.mass;
    const float m_l = light->phys_info.mass;
    const vec3d n = info->collision_normal;

    const vec3d submodel_vel = submodel_contact_velocity(info);
    const vec3d v_rel = contact_relative_velocity(info, submodel_vel);
    float v_n = vm_vec_dot_product(&v_rel, &n);
    // The normal points towards the light object, so approach is negative. A positive value would
    // produce an impulse pulling the two together; reversing the sign keeps them pushed apart.
    if (v_n > 0.0f) {
        log_printf_category("Physics", "Frame %i reset v_rel_normal_m %f Edge %i\n", Framecount, v_n,
            info->edge_hit ? 1 : 0);
        v_n = -v_n;
    }

    const bool both_ships = heavy->type == OBJ_SHIP && light->type == OBJ_SHIP;
    const ship_info* heavy_class = class_of(heavy);
    const ship_info* light_class = class_of(light);
    const bool on_surface = both_ships && landing_surface_hit(heavy_class, info);
    vec3d v_local = vmd_zero_vector;
    vec3d n_local = vmd_zero_vector;
    // Landing limits are given in the light ship's own axes, so velocity and normal are turned
    // into them first. The result is needed before the impulse, because a landing ship is denied
    // the spin from it.
    if (on_surface) {
        vm_vec_rotate_by(&v_local, &v_rel, &light->orient);
        vm_vec_rotate_by(&n_local, &n, &light->orient);
        const ship_collision_physics& cp = light_class->collision_physics;
        info->is_landing = within_landing_bounds(v_local, n_local, cp.landing_min_forward_vel,
            cp.landing_max_forward_vel, cp.landing_max_downward_vel, cp.landing_max_horizontal_vel,
            cp.landing_min_angle, cp.landing_max_angle, cp.landing_max_rotate_angle);
    }

    // The light ship's class sets the friction; a light asteroid or piece of debris slides without
    // any.
    const float friction = light_class != nullptr ? light_class->collision_physics.friction : 0.0f;
    const vec3d dir = impulse_direction(v_rel, n, friction);

    // How easily the object yields at the contact point: 1/mass, plus what its rotation gives way
    // along the normal. With linear_only the term stays zero, so the impact adds no spin later. An
    // object without mass yields 0 and acts as immovable.
    const auto inverse_mass = [&](const object* objp, const vec3d& r, float mass, bool linear_only, vec3d* term) {
        *term = vmd_zero_vector;
        if (linear_only || mass <= 0.0f) {
            return mass > 0.0f ? 1.0f / mass : 0.0f;
        }
        *term = rotation_term(objp, r, dir);
        vec3d cross;
        vm_vec_cross(&cross, term, &r);
        return std::max(0.0f, vm_vec_dot_product(&cross, &n)) + 1.0f / mass;
    };
    vec3d heavy_term;
    vec3d light_term;
    // The player's own ship takes part without rotation, so a collision does not pass spin on to
    // it here.
    const float inv_h = inverse_mass(heavy, info->r_heavy, m_h, heavy == Player_obj, &heavy_term);
    const float inv_l = inverse_mass(light, info->r_light, m_l, light == Player_obj || info->is_landing, &light_term);
    // The factor 1.1 reverses the approach and adds a tenth. At v_n = -10 with masses 30 and 10
    // and no rotation, the impulse is 11 / (1/30 + 1/10) = 82.5: the light one changes by 8.25 and
    // the heavy one by 2.75, so they part at 1. Two immovable objects get no impulse.
    float impulse = inv_h + inv_l > 0.0f ? v_n * -1.1f / (inv_h + inv_l) : 0.0f;
    if (impulse < 0.0f) {
        log_printf_category("Physics", "negative impulse mag -- Get Dave A.\n");
        impulse = -impulse;
    }
    info->impulse = impulse;

    vec3d light_impulse;
    vm_vec_copy_scale(&light_impulse, &dir, impulse);
    vec3d light_rot;
    vm_vec_copy_scale(&light_rot, &light_term, impulse);
    physics_collide_whack(&light_impulse, &light_rot, &light->phys_info, &light->orient, info->is_landing);
    // The same impulse reversed, so what one object gains in momentum the other loses.
    vec3d heavy_impulse;
    vm_vec_copy_scale(&heavy_impulse, &dir, -impulse);
    vec3d heavy_rot;
    vm_vec_copy_scale(&heavy_rot, &heavy_term, -impulse);
    physics_collide_whack(&heavy_impulse, &heavy_rot, &heavy->phys_info, &heavy->orient, true);

    if (on_surface) {
        reorient_on_landing(light, light_class->collision_physics, v_local, n_local);
    }
    separate_after_collision(info, n, submodel_vel, m_h, m_l);

    // The separation above still used the raised mass, so the asteroid's own mass returns only
    // now.
    if (adjusted_which >= 0) {
        (adjusted_which == 0 ? light : heavy)->phys_info.mass = saved_mass;
    }
}

namespace {

// Pairs that never collide: arriving ships, ships docked or docking to each
// other, a ship leaving or entering the other's bay, dying objects, friends
// (unless a player is involved) and friends nobody saw, and a light ship
// whose model has no collisions.
bool ships_may_collide(object* heavy, object* light, bool player, bool same_team)
{
    ship& heavy_ship = Ships[heavy->instance];
    ship& light_ship = Ships[light->instance];
    if (heavy_ship.is_arriving(0, false) || light_ship.is_arriving(0, false)) {
        return false;
    }
    if (dock_check_find_direct_docked_object(heavy, light)) {
        return false;
    }
    for (object* self : {heavy, light}) {
        object* other = self == heavy ? light : heavy;
        const ai_info* aip = ai_of(self);
        if (aip != nullptr && aip->mode == AIM_DOCK && aip->goal_objnum == OBJ_INDEX(other) &&
            dock_check_find_direct_docked_object(self, other)) {
            return false;
        }
    }
    const ai_info* light_ai = ai_of(light);
    // The player's ship is exempt from this rule while the player flies it, so a bay stage left in
    // its AI does not let it pass through the carrier.
    if (light_ai != nullptr && (light != Player_obj || Player_ship_ai_controlled) &&
        (light_ai->mode == AIM_BAY_EMERGE || light_ai->mode == AIM_BAY_DEPART) &&
        light_ai->goal_objnum == OBJ_INDEX(heavy)) {
        return false;
    }
    if (heavy->flags[Object::Object_Flags::Should_be_dead] || light->flags[Object::Object_Flags::Should_be_dead]) {
        return false;
    }
    if (!Collide_friendly && !player && same_team) {
        return false;
    }
    // One of the two having been drawn is enough to keep the test. This holds whatever
    // Collide_friendly says, and for the player's pairs too.
    if (same_team && !heavy->flags[Object::Object_Flags::Was_drawn] &&
        !light->flags[Object::Object_Flags::Was_drawn]) {
        return false;
    }
    const polygon_model* light_model = model_get_by_id(class_of(light)->model_num);
    return !(light_model != nullptr && !light_model->submodel.empty() && light_model->detail[0] >= 0 &&
             light_model->submodel[static_cast<std::size_t>(light_model->detail[0])].no_collisions);
}

// The light ship's path in the heavy ship's frame. A heavy ship turning too
// fast for the rotating check is warned about once and tested by its
// velocity alone.
void light_path_in_heavy_frame(ship_collision_info* info, const ship_info* heavy_class, vec3d* start, vec3d* end)
{
    const object* heavy = info->heavy;
    const object* light = info->light;
    vm_vec_sub(start, &light->last_pos, &heavy->last_pos);
    vm_vec_sub(end, &light->pos, &heavy->pos);
    const float frame = Frame_time_seconds;
    // Passes while the maximum turn rate is below about 7.85: a rate of 7 gives 1.96 and is
    // accepted, 8 gives 2.56 and is not.
    if (0.04f * vm_vec_mag_squared(&heavy->phys_info.max_rotvel) < 2.4674012f) {
        info->rotating_check = true;
        vec3d local;
        // Expresses the old offset in the heavy ship's old axes and brings it back through the new
        // ones. The path then shows the light ship moving past a heavy ship that stands in its
        // present orientation, even where the motion was all the heavy one's turning.
        vm_vec_rotate_by(&local, start, &heavy->last_orient);
        vm_vec_rotate_transposed(start, &local, &heavy->orient);
        vec3d moved;
        vm_vec_sub(&moved, end, start);
        info->light_rel_vel = moved;
        // With no frame time, light_rel_vel remains the plain displacement rather than dividing by
        // zero.
        if (frame > 0.0f) {
            vm_vec_scale(&info->light_rel_vel, 1.0f / frame);
        }
    } else {
        info->rotating_check = false;
        if (!Rotation_warning_given) {
            Rotation_warning_given = true;
            report_warning(LOCATION, "Ship '%s' rotates too quickly!  Rotational collision detection has been skipped.",
                heavy_class->name);
        }
        vm_vec_sub(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
    }
}

// Takes a hit earlier than the one held: where, on which submodel, the
// normal (not for an edge) and where the light ship was.
void keep_earlier_hit(ship_collision_info* info, const model_collision_query& q, bool rotating_submodel,
    const vec3d& start, const vec3d& end)
{
    info->hit_time = q.hit_time;
    info->heavy_collision_cm_pos = q.hit_world;
    info->submodel_num = q.hit_submodel_num;
    info->edge_hit = q.hit_edge != 0;
    info->submodel_rot_hit = rotating_submodel;
    // For an edge hit the old normal stays in place until default_response builds one from the
    // contact arm.
    if (!q.hit_edge) {
        vm_vec_rotate_transposed(&info->collision_normal, &q.hit_normal_local, &info->heavy->orient);
    }
    vec3d moved;
    vm_vec_sub(&moved, &end, &start);
    // hit_time is the fraction of the path covered: from x = 100 to x = 80, a hit at 0.25 puts the
    // light ship at 95.
    vm_vec_scale_add(&info->light_collision_cm_pos, &start, &moved, q.hit_time);
}

// Sweeps the light ship's core sphere through the heavy model: its bounding
// sphere first, then the turning submodels and the model. True on a hit.
bool sweep_light_ship(ship_collision_info* info, const ship_info* heavy_class, const ship_info* light_class,
    int flags, const vec3d& start, const vec3d& end)
{
    const object* heavy = info->heavy;
    const ship& heavy_ship = Ships[heavy->instance];
    const vec3d origin = vmd_zero_vector;
    model_collision_query mc;
    model_collision_query_init(&mc);
    mc.model = heavy_class->model_num;
    mc.instance = heavy_ship.model_instance_num;
    mc.orient = &heavy->orient;
    mc.pos = &origin;
    mc.p0 = &start;
    mc.p1 = &end;
    // A model without a core radius sweeps the light ship's own sphere (a
    // sphere of no size would hit nothing).
    mc.radius = model_get_inner_radius(light_class->model_num);
    if (mc.radius <= 0.0f) {
        mc.radius = info->light->radius;
    }
    // The cheap pass: a path that misses the bounding sphere ends here, without testing the
    // model's faces.
    mc.flags = MC_BOUNDING_SPHERE_ONLY | MC_SWEPT_SPHERE;
    if (model_collision_check(&mc) == 0) {
        return false;
    }
    // Later than a hit on the path can be, so the first one found is accepted.
    info->hit_time = FLT_MAX;
    // Kept aside because the query is initialized again before the full test.
    const float radius = mc.radius;

    bool hit = false;
    if (info->rotating_check) {
        model_collision_query moving;
        if (collide_moving_submodels(heavy_class->model_num, heavy_ship.model_instance_num, &heavy->orient, &start,
                &end, radius, &moving) &&
            moving.hit_time < info->hit_time) {
            hit = true;
            keep_earlier_hit(info, moving, true, start, end);
        }
    }
    model_collision_query_init(&mc);
    mc.model = heavy_class->model_num;
    mc.instance = heavy_ship.model_instance_num;
    mc.orient = &heavy->orient;
    mc.pos = &origin;
    mc.p0 = &start;
    mc.p1 = &end;
    mc.radius = radius;
    mc.flags = flags;
    mc.lod = std::max(heavy_class->collision_lod, 0);
    // On equal times the turning submodel's hit is kept, and with it the flag that lets the
    // submodel's own motion into the impulse.
    if (model_collision_check(&mc) != 0 && mc.hit_time < info->hit_time) {
        hit = true;
        keep_earlier_hit(info, mc, false, start, end);
    }
    return hit;
}

void log_player_collision(const object* heavy, const object* light)
{
    const object* other = heavy == Player_obj ? light : heavy;
    const ai_info* aip = ai_of(other);
    if (aip != nullptr) {
        const std::string submode = aip->mode == AIM_ATTACK ? std::to_string(aip->submode) : std::string();
        log_printf_category("AI", "Player collided with ship %s, AI mode = %s, submode = %s\n",
            Ships[other->instance].ship_name, std::to_string(aip->mode).c_str(), submode.c_str());
    }
}

} // namespace

// Fills info as it goes, so its contents are usable only after a true result; a hit rejected at
// the warp plane leaves data behind. The caller sets heavy, light and is_landing beforehand.
bool ship_ship_test_hit(ship_collision_info* info)
{
    object* heavy = info->heavy;
    object* light = info->light;
    Assertion(heavy->type == OBJ_SHIP, "heavy_obj->type == OBJ_SHIP");
    Assertion(light->type == OBJ_SHIP, "light_obj->type == OBJ_SHIP");
    ship& heavy_ship = Ships[heavy->instance];
    ship& light_ship = Ships[light->instance];
    const ship_info* heavy_class = class_of(heavy);
    const ship_info* light_class = class_of(light);
    if (heavy_class == nullptr || light_class == nullptr) {
        return false;
    }
    const bool player = player_involved(heavy, light);
    const bool same_team = heavy_ship.team == light_ship.team;
    if (!ships_may_collide(heavy, light, player, same_team)) {
        return false;
    }

    vec3d start;
    vec3d end;
    light_path_in_heavy_frame(info, heavy_class, &start, &end);

    int flags = MC_TEST_MODEL | MC_SWEPT_SPHERE;
    // Invisible faces stop a ship only if the heavy ship permits it and the pair either includes a
    // player ship or is of different teams. Two friendly AI ships pass through them.
    if (!heavy_ship.flags[Ship::Ship_Flags::Dont_collide_invis] &&
        (heavy->flags[Object::Object_Flags::Player_ship] || light->flags[Object::Object_Flags::Player_ship] ||
            !same_team)) {
        flags |= MC_INVISIBLE_FACES;
    }
    if (!sweep_light_ship(info, heavy_class, light_class, flags, start, end)) {
        return false;
    }

    vec3d contact;
    vm_vec_add(&contact, &heavy->pos, &info->heavy_collision_cm_pos);
    // A contact behind either ship's warp plane lies on a part that has already gone through, so
    // there is nothing to hit.
    for (const ship* shipp : {&heavy_ship, &light_ship}) {
        WarpEffect* warp = ship_warp_plane_effect(*shipp);
        if (warp != nullptr && warp_effect_point_behind_plane(&contact, warp)) {
            return false;
        }
    }

    if (player) {
        log_player_collision(heavy, light);
    }
    return true;
}

// Returns 1 for a waypoint and 0 otherwise. For ships still apart next_check is set to the
// earliest time they might meet, so a speed source missing from that estimate would let them
// overlap unnoticed for a while.
int collision_handler_ship_ship(collision_pair* pair)
{
    object* A = pair->a;
    object* B = pair->b;
    if (A->type == OBJ_WAYPOINT || B->type == OBJ_WAYPOINT) {
        return 1;
    }
    Assertion(A->type == OBJ_SHIP, "A->type == OBJ_SHIP");
    Assertion(B->type == OBJ_SHIP, "B->type == OBJ_SHIP");
    // Ships stand where they were while late client shots are replayed.
    if (multi_ship_record_rollback_pending() || obj_collision_reject_group(A, B)) {
        return 0;
    }
    if (player_involved(A, B) && Player != nullptr && Player->control_mode > 1) {
        return 0;
    }

    const float dist = vm_vec_dist(&A->pos, &B->pos);
    const ship_info* a_class = class_of(A);
    const ship_info* b_class = class_of(B);
    // The class flag decides, not whether a player is flying, so an AI ship of such a class is
    // hurt as well. Returning here means that it does not bounce off the planet.
    if (a_class != nullptr && a_class->flags[Ship::Class_Flags::Player_ship] && ship_is_planet(B)) {
        planet_damage(A, B);
        return 0;
    }
    if (b_class != nullptr && b_class->flags[Ship::Class_Flags::Player_ship] && ship_is_planet(A)) {
        planet_damage(B, A);
        return 0;
    }

    if (dist < A->radius + B->radius) {
        ship_collision_info info;
        // Masses less than 1 apart count as equal and the higher object index becomes the heavy
        // one, so the roles do not depend on the order within the pair: masses 100 and 100.5 with
        // indices 12 and 7 make index 12 heavy.
        const bool same_mass = std::fabs(A->phys_info.mass - B->phys_info.mass) < 1.0f;
        const bool a_heavy = same_mass ? OBJ_INDEX(A) > OBJ_INDEX(B) : A->phys_info.mass > B->phys_info.mass;
        info.heavy = a_heavy ? A : B;
        info.light = a_heavy ? B : A;
        info.is_landing = false;
        const bool hit = ship_ship_test_hit(&info);
        pair->next_check = 1;
        if (!hit) {
            return 0;
        }
        // Fixed before the response moves the ships, so the override queries and the hooks see the
        // same point.
        vec3d contact;
        vm_vec_add(&contact, &info.heavy->pos, &info.heavy_collision_cm_pos);
        set_hook_variables(A, B, contact);
        const bool a_override = The_script_state.conditional_hook_overrides(CHA_COLLIDESHIP, A);
        pop_hook_variables();
        set_hook_variables(B, A, contact);
        const bool b_override = The_script_state.conditional_hook_overrides(CHA_COLLIDESHIP, B);
        pop_hook_variables();
        if (!a_override && !b_override) {
            default_response(&info, A, B);
        }
        // If both override, A's hook runs and B's does not; if one does, only its own runs; if
        // neither does, both follow the default response.
        if (!b_override || a_override) {
            set_hook_variables(A, B, contact);
            The_script_state.run_conditional_hooks(CHA_COLLIDESHIP, A);
            pop_hook_variables();
        }
        if (!a_override) {
            set_hook_variables(B, A, contact);
            The_script_state.run_conditional_hooks(CHA_COLLIDESHIP, B);
            pop_hook_variables();
        }
        return 0;
    }

    const auto arriving_big = [](const object* objp) {
        const ship_info* sip = class_of(objp);
        return Ships[objp->instance].is_arriving(0, false) && sip != nullptr && ship_class_is_big_or_huge(sip);
    };
    // A big ship still arriving is looked at again right away instead of being trusted to the
    // speed estimate below.
    if (arriving_big(A) || arriving_big(B)) {
        pair->next_check = 1;
        return 0;
    }
    // An upper estimate of speed: the ship may accelerate to its maximum, or already be going
    // faster than that. The floor of 10 keeps the divisor below at 20 or more, even for two ships
    // at rest.
    const auto speed_bound = [](const object* objp) {
        float s = ship_max_speed(&Ships[objp->instance]);
        if (ship_is_in_ai_dock_stage(objp)) {
            s = std::max(s, ship_warpout_speed(objp));
        }
        return std::max({s, vm_vec_mag(&objp->phys_info.vel), 10.0f});
    };
    // Milliseconds until the spheres could touch at full closing speed, less 200 as a margin. A
    // gap of 1000 with bounds of 100 each gives 5000 - 200 = 4800; a gap of 30 gives -50, so the
    // pair is checked again at once.
    const float time = (dist - A->radius - B->radius) * 1000.0f / (speed_bound(A) + speed_bound(B)) - 200.0f;
    pair->next_check = time > 0.0f ? stamp_from_now(static_cast<int>(time)) : 1;
    return 0;
}
