/*
 * Handles a weapon meeting a piece of debris or an asteroid. Both handlers sweep the weapon's last
 * step against the piece's bounding sphere, then against its model, and hand a real hit to one
 * shared template. That template asks the scripts of both sides, runs the default detonation and
 * damage unless one of them overrides, and then runs the hooks. A step that misses the sphere goes
 * to the predictor instead.
 */
#include "object/collidedebrisweapon.h"

#include "object/objcollide.h"
#include "object/object.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/pstypes.h"
#include "model/model_collide.h"
#include "scripting/scripting.h"
#include "weapon/weapon.h"

namespace {

// An index outside the weapon table yields 0 damage rather than a read past its end.
float weapon_class_damage(const object* weapon_obj)
{
    const int index = Weapons[weapon_obj->instance].weapon_info_index;
    return index >= 0 && index < weapon_info_size() ? Weapon_info[static_cast<std::size_t>(index)].damage : 0.0f;
}

// The scripts' view of a hit from one side; kind names the variable of the
// piece ("Debris" or "Asteroid").
struct hook_side {
    // The variables live as long as this object, so the override query or hook run has to happen
    // inside its scope. The kind pointer is kept, not copied, and has to outlive it.
    hook_side(object* self, object* other, object* weapon_obj, const char* kind, object* piece, const vec3d& hitpos)
        : m_kind(kind)
    {
        The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Weapon", weapon_obj}, {kind, piece}});
        The_script_state.set_hitpos_hook_variable(hitpos);
    }
    ~hook_side() { The_script_state.pop_hook_variables({"Self", "Object", "Weapon", m_kind, "Hitpos"}); }
    hook_side(const hook_side&) = delete;
    hook_side& operator=(const hook_side&) = delete;

private:
    const char* m_kind;
};

// Asks both sides, runs the default response when neither overrides and then
// the hooks of the sides that let it.
template <typename Default>
void weapon_hit_with_hooks(object* piece, object* weapon_obj, int weapon_action, const char* kind,
    const vec3d& hitpos, Default&& default_response)
{
    bool weapon_override;
    {
        hook_side side(weapon_obj, piece, weapon_obj, kind, piece, hitpos);
        weapon_override = The_script_state.conditional_hook_overrides(weapon_action, weapon_obj);
    }
    bool piece_override;
    {
        hook_side side(piece, weapon_obj, weapon_obj, kind, piece, hitpos);
        piece_override = The_script_state.conditional_hook_overrides(CHA_COLLIDEWEAPON, piece);
    }
    if (!weapon_override && !piece_override) {
        default_response();
    }
    // With both sides overriding, the weapon's hook runs and the piece's does not. With one
    // overriding, that side's hook alone runs, and with neither, both run after the default
    // response.
    if (!piece_override || weapon_override) {
        hook_side side(weapon_obj, piece, weapon_obj, kind, piece, hitpos);
        The_script_state.run_conditional_hooks(weapon_action, weapon_obj, 0);
    }
    if (!weapon_override) {
        hook_side side(piece, weapon_obj, weapon_obj, kind, piece, hitpos);
        The_script_state.run_conditional_hooks(CHA_COLLIDEWEAPON, piece, Weapons[weapon_obj->instance].weapon_info_index);
    }
}

} // namespace

int collision_handler_debris_weapon(collision_pair* pair)
{
    object* debris_obj = pair->a;
    object* weapon_obj = pair->b;
    Assertion(debris_obj->type == OBJ_DEBRIS, "pdebris->type == OBJ_DEBRIS");
    Assertion(weapon_obj->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");

    if (obj_collision_reject_group(debris_obj, weapon_obj)) {
        return 0;
    }
    vec3d sphere_hit;
    // The whole step is tested, not just its end: a shot that moves 40 in a frame would otherwise
    // jump over a piece of radius 5.
    if (!segment_sphere_intersect(&sphere_hit, &weapon_obj->last_pos, &weapon_obj->pos, &debris_obj->pos,
            debris_obj->radius)) {
        return weapon_collision_predict(weapon_obj, debris_obj, pair);
    }
    vec3d hitpos;
    vec3d hitnormal;
    if (!debris_collision_test(debris_obj, weapon_obj, &hitpos, nullptr, &hitnormal)) {
        return 0;
    }
    weapon_hit_with_hooks(debris_obj, weapon_obj, CHA_COLLIDEDEBRIS, "Debris", hitpos, [&] {
        // The damage is read before the impact, so it does not depend on what the detonation does
        // to the weapon.
        const float damage = weapon_class_damage(weapon_obj);
        weapon_impact(weapon_obj, debris_obj, &hitpos, -1, &hitnormal);
        debris_take_hit(debris_obj, weapon_obj, &hitpos, damage);
    });
    return 0;
}

int collision_handler_asteroid_weapon(collision_pair* pair)
{
    object* asteroid_obj = pair->a;
    object* weapon_obj = pair->b;
    Assertion(asteroid_obj->type == OBJ_ASTEROID, "pasteroid->type == OBJ_ASTEROID");
    Assertion(weapon_obj->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");

    // With the asteroid system off the pair is left alone, without even a prediction.
    if (!Asteroid_system_on) {
        return 0;
    }
    vec3d sphere_hit;
    if (!segment_sphere_intersect(&sphere_hit, &weapon_obj->last_pos, &weapon_obj->pos, &asteroid_obj->pos,
            asteroid_obj->radius)) {
        return weapon_collision_predict(weapon_obj, asteroid_obj, pair);
    }
    vec3d hitpos;
    vec3d hitnormal;
    if (!asteroid_collision_test(asteroid_obj, weapon_obj, &hitpos, nullptr, &hitnormal)) {
        return 0;
    }
    weapon_hit_with_hooks(asteroid_obj, weapon_obj, CHA_COLLIDEASTEROID, "Asteroid", hitpos, [&] {
        const float damage = weapon_class_damage(weapon_obj);
        weapon_impact(weapon_obj, asteroid_obj, &hitpos, -1, &hitnormal);
        asteroid_take_hit(asteroid_obj, weapon_obj, &hitpos, damage);
    });
    return 0;
}
