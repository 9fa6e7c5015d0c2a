/*
 * Decides whether a piece of debris or an asteroid has hit a ship and, if so, applies the push,
 * the damage, the sounds and the script hooks. Both handlers expect the piece in pair->a and the
 * ship in pair->b. Each first drops pairs that must not collide, then compares bounding spheres; a
 * pair still apart gets a later next_check from its greatest closing speed. Pairs in reach go
 * through the precise test, which fills the contact record, and then contact_with_hooks, which
 * lets scripts replace the built-in response passed as a lambda. The handlers return 0 on every
 * path, so timing is passed back through next_check alone.
 */
#include "object/collidedebrisship.h"

#include "object/collideshipship.h"
#include "object/objcollide.h"
#include "object/objectshield.h"
#include "object/object.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/pstypes.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/random.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"

#include <algorithm>

namespace {

// Yields null when the ship's class index is out of range, so callers must test the result. The
// object's instance is used unchecked and must already be a valid ship slot.
const ship_info* class_of(const object* ship_obj)
{
    const int index = Ships[ship_obj->instance].ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

// The player's ship while its warp-out sequence runs.
bool player_warping_out(const object* ship_obj)
{
    // Every control mode other than PCM_NORMAL counts here, and with no Player the answer is
    // false.
    return ship_obj == Player_obj && Player != nullptr && Player->control_mode != PCM_NORMAL;
}

// The contact record of a piece against a ship: the heavier of the two is
// the one the test is made against.
ship_collision_info contact_record(object* piece, object* ship_obj)
{
    ship_collision_info info;
    // The comparison is strict, so with equal masses the ship is the heavy one, and damage_ship
    // later takes its shield branch.
    const bool piece_heavy = piece->phys_info.mass > ship_obj->phys_info.mass;
    info.heavy = piece_heavy ? piece : ship_obj;
    info.light = piece_heavy ? ship_obj : piece;
    info.is_landing = false;
    return info;
}

// The scripts' view of the contact from one side; kind names the variable of
// the piece ("Debris" or "Asteroid").
struct hook_side {
    // Variables stay pushed for the lifetime of this object, so each script call gets its own
    // scope. The kind pointer is kept, not copied, and must outlive the object; the callers pass
    // literals.
    hook_side(object* self, object* other, object* ship_obj, const char* kind, object* piece, const vec3d& hitpos)
        : m_kind(kind)
    {
        The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Ship", ship_obj}, {kind, piece}});
        The_script_state.set_hitpos_hook_variable(hitpos);
    }
    ~hook_side() { The_script_state.pop_hook_variables({"Self", "Object", "Ship", m_kind, "Hitpos"}); }
    // A copy would pop the same variables a second time.
    hook_side(const hook_side&) = delete;
    hook_side& operator=(const hook_side&) = delete;

private:
    const char* m_kind;
};

// Both sides are asked about overriding before anything happens, and one override is enough to
// suppress the default response. With no override both hooks run; if only one side overrides, only
// its hook runs; if both do, the ship's wins. The default response returns false to end the
// contact early, which cannot happen once a script has overridden it.
template <typename Default>
void contact_with_hooks(object* piece, object* ship_obj, int ship_action, const char* kind, const vec3d& hitpos,
    Default&& default_response)
{
    bool ship_override;
    {
        // Self and Object swap between the two sides, while Ship and the kind variable stay the
        // same.
        hook_side side(ship_obj, piece, ship_obj, kind, piece, hitpos);
        ship_override = The_script_state.conditional_hook_overrides(ship_action, ship_obj);
    }
    bool piece_override;
    {
        hook_side side(piece, ship_obj, ship_obj, kind, piece, hitpos);
        piece_override = The_script_state.conditional_hook_overrides(CHA_COLLIDESHIP, piece);
    }
    if (!ship_override && !piece_override) {
        // A push too weak to matter does nothing more, not even the hooks.
        if (!default_response()) {
            return;
        }
    }
    if (!piece_override || ship_override) {
        hook_side side(ship_obj, piece, ship_obj, kind, piece, hitpos);
        The_script_state.run_conditional_hooks(ship_action, ship_obj, 0);
    }
    if (!ship_override) {
        hook_side side(piece, ship_obj, ship_obj, kind, piece, hitpos);
        The_script_state.run_conditional_hooks(CHA_COLLIDESHIP, piece, 0);
    }
}

// Damage past 5 counts half.
float soften(float damage)
{
    // The curve is continuous at 5: 25 becomes 5 + 20 * 0.5 = 15.
    return damage > 5.0f ? 5.0f + (damage - 5.0f) * 0.5f : damage;
}

// The ship's share of a contact: on its shield quadrant with sparks when it
// was the heavier one, on the hull otherwise.
void damage_ship(object* ship_obj, object* piece, const ship_collision_info& info, const vec3d& hitpos,
    float damage)
{
    if (info.heavy == ship_obj) {
        int quadrant = ship_shield_quadrant_of_point(ship_obj, &hitpos);
        // Quadrant -1 sends the damage to the hull, when the ship has no shields or the struck
        // quadrant is down.
        if (ship_obj->flags[Object::Object_Flags::No_shields] || !shield_is_up(ship_obj, quadrant)) {
            quadrant = -1;
        }
        ship_apply_hit_damage(ship_obj, piece, &hitpos, damage, quadrant, true, info.submodel_num, nullptr);
    } else {
        ship_apply_hit_damage(ship_obj, piece, &hitpos, damage, -1, false, -1, nullptr);
    }
}

void contact_notices(object* ship_obj, object* piece, const vec3d& hitpos)
{
    const bool player = ship_obj == Player_obj;
    if (player) {
        hud_text_flash_start(XSTR("Collision", 1431), 2000, 200);
    }
    ship_ship_sounds(&hitpos, ship_obj, piece, player);
}

// The fastest the ship may close in: its top speed (or its warp-out speed
// while docking, when larger), at least 10 and at least its present forward
// speed in the world's z.
float ship_closing_bound(const object* ship_obj)
{
    float speed = ship_max_speed(&Ships[ship_obj->instance]);
    if (ship_is_in_ai_dock_stage(ship_obj)) {
        speed = std::max(speed, ship_warpout_speed(ship_obj));
    }
    return std::max({speed, 10.0f, ship_obj->phys_info.vel.z});
}

// Sets the next check of a pair that is apart: 200 ms before the two could
// first touch (with a margin of 10), or due at once when that is soon.
void schedule_next_check(collision_pair* pair, float dist, float radii, float bound)
{
    // For a distance of 1000, radii of 200 and a bound of 100, this is 790 * 1000 / 100 - 200 =
    // 7700 ms. The bound must be above zero, which the floor of 10 in ship_closing_bound provides
    // for. A bound set too low would let a fast pair meet before its next check.
    const float time_ms = (dist - radii - 10.0f) * 1000.0f / bound - 200.0f;
    pair->next_check = time_ms > 100.0f ? stamp_from_now(static_cast<int>(time_ms)) : 1;
}

} // namespace

int collision_handler_debris_ship(collision_pair* pair)
{
    object* debris_obj = pair->a;
    object* ship_obj = pair->b;
    Assertion(debris_obj->type == OBJ_DEBRIS, "pdebris->type == OBJ_DEBRIS");
    Assertion(ship_obj->type == OBJ_SHIP, "pship->type == OBJ_SHIP");

    if (player_warping_out(ship_obj)) {
        return 0;
    }
    if (obj_collision_reject_group(debris_obj, ship_obj)) {
        return 0;
    }
    const ship& shipp = Ships[ship_obj->instance];
    // A dying ship does not collide with debris that has it as parent.
    if (debris_obj->parent == OBJ_INDEX(ship_obj) && shipp.flags[Ship::Ship_Flags::Dying]) {
        return 0;
    }

    const float dist = vm_vec_dist(&debris_obj->pos, &ship_obj->pos);
    // Touching spheres are only a necessary condition, so pairs that pass still need the precise
    // test below. Those in reach keep their next_check unchanged.
    if (dist >= ship_obj->radius + debris_obj->radius) {
        schedule_next_check(pair, dist, ship_obj->radius + debris_obj->radius,
            ship_closing_bound(ship_obj) + debris_obj->phys_info.speed);
        return 0;
    }

    ship_collision_info info = contact_record(debris_obj, ship_obj);
    // Holds no usable value until the test below reports a hit.
    vec3d hitpos;
    if (!debris_collision_test(debris_obj, ship_obj, &hitpos, &info, nullptr)) {
        return 0;
    }
    contact_with_hooks(debris_obj, ship_obj, CHA_COLLIDEDEBRIS, "Debris", hitpos, [&]() -> bool {
        // The push must come first, since info.impulse is read from here on to work out the
        // damage.
        collision_impulse_apply(&info);
        if (info.impulse < 0.5f) {
            return false;
        }
        const float base = soften(info.impulse * 0.005f);
        const float debris_mass = debris_obj->phys_info.mass;
        // Debris takes the larger of impulse per mass and the base damage. An impulse of 2000 on a
        // mass of 100 gives a base of soften(10) = 7.5 but 20 to the debris. A massless piece
        // falls back to the base, avoiding a division by zero.
        const float debris_damage = std::max(debris_mass > 0.0f ? info.impulse / debris_mass : base, base);
        float ship_damage = base * Debris[static_cast<std::size_t>(debris_obj->instance)].damage_multiplier;
        const ship_info* sip = class_of(ship_obj);
        if (sip != nullptr && sip->flags[Ship::Class_Flags::Supercap]) {
            // The limit is random, between 10 and 20 percent of full hull strength, and applies to
            // supercaps only.
            ship_damage = std::min(ship_damage, shipp.ship_max_hull_strength * (0.1f + 0.1f * rand_float01()));
        }
        debris_take_hit(debris_obj, ship_obj, &hitpos, debris_damage);
        // A ship is never hurt by the pieces it shed.
        if (debris_obj->parent_signature != ship_obj->signature) {
            damage_ship(ship_obj, debris_obj, info, hitpos, ship_damage);
        }
        // The notices go out even when the ship's own debris did it no damage.
        contact_notices(ship_obj, debris_obj, hitpos);
        return true;
    });
    return 0;
}

int collision_handler_asteroid_ship(collision_pair* pair)
{
    object* asteroid_obj = pair->a;
    object* ship_obj = pair->b;
    Assertion(asteroid_obj->type == OBJ_ASTEROID, "pasteroid->type == OBJ_ASTEROID");
    Assertion(ship_obj->type == OBJ_SHIP, "pship->type == OBJ_SHIP");

    if (!Asteroid_system_on) {
        return 0;
    }
    // An asteroid whose hull is already below zero no longer collides; one at exactly zero still
    // does.
    if (player_warping_out(ship_obj) || asteroid_obj->hull_strength < 0.0f) {
        return 0;
    }

    const float dist = vm_vec_dist(&asteroid_obj->pos, &ship_obj->pos);
    if (dist >= asteroid_obj->radius + ship_obj->radius) {
        // The floor of 10 keeps a nearly still asteroid from pushing its next check too far ahead.
        const float asteroid_bound = std::max(vm_vec_mag(&asteroid_obj->phys_info.vel), 10.0f);
        schedule_next_check(pair, dist, ship_obj->radius + asteroid_obj->radius,
            ship_closing_bound(ship_obj) + asteroid_bound);
        return 0;
    }

    ship_collision_info info = contact_record(asteroid_obj, ship_obj);
    vec3d hitpos;
    if (!asteroid_collision_test(asteroid_obj, ship_obj, &hitpos, &info, nullptr)) {
        return 0;
    }
    contact_with_hooks(asteroid_obj, ship_obj, CHA_COLLIDEASTEROID, "Asteroid", hitpos, [&]() -> bool {
        // Read before the push is applied, so the cap below works from the approach speed.
        const float asteroid_speed = vm_vec_mag(&asteroid_obj->phys_info.vel);
        collision_impulse_apply(&info);
        if (info.impulse < 0.5f) {
            return false;
        }
        const ship& shipp = Ships[ship_obj->instance];
        const float m_a = asteroid_obj->phys_info.mass;
        const float m_s = ship_obj->phys_info.mass;
        // Limits the impulse to a plausible closing speed times the reduced mass of the two. With
        // both masses 100, a max_vel.z of 50 and an asteroid speed of 20, it is 120 * 10000 / 200
        // = 6000, giving damage of soften(6) = 5.5. Without mass, the impulse stands as its own
        // cap.
        const float cap = m_a + m_s > 0.0f
            ? (2.0f * ship_obj->phys_info.max_vel.z + asteroid_speed) * (m_a * m_s) / (m_a + m_s)
            : info.impulse;
        float damage = soften(std::min(info.impulse, cap) * 0.001f);
        const float max_hull = shipp.ship_max_hull_strength;
        // Both conditions must hold: on a hull of 2000, a hit of 400 passes untouched, while one
        // of 600 is pinned to 250.
        if (damage > 500.0f && damage > max_hull * 0.125f) {
            damage = max_hull * 0.125f;
            log_printf_category("AI", "Pinning damage to %s from asteroid at %7.3f (%7.3f percent)\n",
                shipp.ship_name, damage, max_hull > 0.0f ? damage * 100.0f / max_hull : 0.0f);
        }
        // This follows the pinning, so a ship warping out takes at most a third of the pinned
        // value.
        if (ship_obj->instance >= 0 && shipp.ai_index >= 0 && Ai_info[shipp.ai_index].mode == AIM_WARP_OUT) {
            damage /= 3.0f;
        }
        // The asteroid's share uses the uncapped impulse and is never less than the ship's final
        // damage.
        asteroid_take_hit(asteroid_obj, ship_obj, &hitpos, std::max(m_a > 0.0f ? info.impulse / m_a : damage, damage));
        damage_ship(ship_obj, asteroid_obj, info, hitpos, damage);
        contact_notices(ship_obj, asteroid_obj, hitpos);
        return true;
    });
    return 0;
}
