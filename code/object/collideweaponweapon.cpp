/*
 * Settles what happens when two weapons in flight meet. The handler first retires pairs that can
 * never count, then postpones those where a weapon with hit points is still too young, and only
 * then tests the paths flown this step. On contact both sides' scripts are asked about overriding
 * before anything changes; without an override the default response lowers hull strength, marks
 * losers destroyed and records scores. One side's hooks run last, so they see the outcome. Objects
 * are marked here, not deleted, which keeps both usable through scoring and hooks.
 */
#include "object/collideweaponweapon.h"

#include "object/objcollide.h"
#include "object/object.h"

#include "ai/ai_profiles.h"
#include "globalincs/pstypes.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/armor.h"
#include "stats/scoring.h"
#include "weapon/weapon.h"

namespace {

// Null when the class index is outside the table; the handler checks this once, and the later
// steps dereference without checking.
const weapon_info* weapon_class(const object* weapon_obj)
{
    const int index = Weapons[weapon_obj->instance].weapon_info_index;
    return index >= 0 && index < weapon_info_size() ? &Weapon_info[static_cast<std::size_t>(index)] : nullptr;
}

// How long the weapon has flown, measured against the lifetime it started
// with (homing aspect seekers and javelins with a target use their longer
// homing lifetime when the profile asks for it).
float weapon_age(const weapon& wp, const weapon_info& wip)
{
    const ai_profile* profile = ai_profile_current();
    float life = wip.lifetime;
    // A homing_object equal to the list head &obj_used_list means no target. With a life of 10 and
    // 9.5 left, the age is 0.5 seconds.
    if (profile->flags[AI::Profile_Flags::Aspect_invulnerability_fix] &&
        (wip.wi_flags[Weapon::Info_Flags::Homing_aspect] || wip.wi_flags[Weapon::Info_Flags::Homing_javelin]) &&
        wp.homing_object != &obj_used_list) {
        life = wip.max_lifetime;
    }
    return life - wp.lifeleft;
}

float bomb_arm_delay()
{
    // A skill level out of range reads entry 0 instead of running past the array.
    const int skill = Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS ? Game_skill_level : 0;
    return ai_profile_current()->delay_bomb_arm_timer[skill];
}

// The damage the attacker's class does to the target's class, after the
// target's armor.
float damage_to(const weapon_info& target, const weapon_info& attacker)
{
    if (target.armor_type_idx >= 0) {
        return armor_apply_damage(target.armor_type_idx, attacker.damage, attacker.damage_type_idx, 1.0f, false);
    }
    return attacker.damage;
}

void destroy(weapon& wp)
{
    // Leaves a sliver of life rather than removing the object; the flag is what the scoring below
    // checks to credit a bomb kill.
    wp.lifeleft = 0.01f;
    wp.weapon_flags |= WF_DESTROYED_BY_WEAPON;
}

void default_response(object* a_obj, object* b_obj, const weapon_info& a_info, const weapon_info& b_info)
{
    weapon& wpa = Weapons[a_obj->instance];
    weapon& wpb = Weapons[b_obj->instance];
    const float damage_to_a = damage_to(a_info, b_info);
    const float damage_to_b = damage_to(b_info, a_info);

    const bool a_tough = a_info.weapon_hitpoints > 0;
    const bool b_tough = b_info.weapon_hitpoints > 0;
    if (a_tough && b_tough) {
        if (a_info.wi_flags[Weapon::Info_Flags::Bomb] && b_info.wi_flags[Weapon::Info_Flags::Bomb]) {
            destroy(wpa);
            destroy(wpb);
        } else {
            a_obj->hull_strength -= damage_to_a;
            b_obj->hull_strength -= damage_to_b;
            // Both survived: the weaker class gives way.
            if (a_obj->hull_strength > 0.0f && b_obj->hull_strength > 0.0f) {
                // With class hit points 100 and 60 and 20 damage each way, hulls of 80 and 40 both
                // survive, so b is set to -1 and destroyed. On equal class hit points a gives way.
                if (b_info.weapon_hitpoints < a_info.weapon_hitpoints) {
                    b_obj->hull_strength = -1.0f;
                } else {
                    a_obj->hull_strength = -1.0f;
                }
            }
            if (a_obj->hull_strength < 0.0f) {
                destroy(wpa);
            }
            if (b_obj->hull_strength < 0.0f) {
                destroy(wpb);
            }
        }
    } else if (a_tough) {
        // A weapon without hit points is spent on contact, whatever damage it did; the tough one
        // is lost only if its hull drops below zero.
        a_obj->hull_strength -= damage_to_a;
        destroy(wpb);
        if (a_obj->hull_strength < 0.0f) {
            destroy(wpa);
        }
    } else if (b_tough) {
        b_obj->hull_strength -= damage_to_b;
        destroy(wpa);
        if (b_obj->hull_strength < 0.0f) {
            destroy(wpb);
        }
    }

    if (!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) {
        // Both orders are tried so that two bombs are each scored. This must follow the damage
        // above, which sets the destroyed flag.
        const std::pair<object*, object*> sides[] = {{a_obj, b_obj}, {b_obj, a_obj}};
        for (const auto& [bomb, other] : sides) {
            if (!weapon_class(bomb)->wi_flags[Weapon::Info_Flags::Bomb]) {
                continue;
            }
            scoring_record_weapon_hit(bomb, other, false);
            if (Weapons[bomb->instance].weapon_flags & WF_DESTROYED_BY_WEAPON) {
                scoring_evaluate_bomb_kill(bomb, other);
            }
        }
    }
}

// The scripts' view of the meeting from one side.
void push_side(object* self, object* other)
{
    The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Weapon", self}, {"WeaponB", other}});
    The_script_state.set_hitpos_hook_variable(other->pos);
}

// Must name everything push_side set, Hitpos included, and run before the other side is pushed.
void pop_side()
{
    The_script_state.pop_hook_variables({"Self", "Object", "Weapon", "WeaponB", "Hitpos"});
}

} // namespace

int collision_handler_weapon_weapon(collision_pair* pair)
{
    object* a_obj = pair->a;
    object* b_obj = pair->b;
    Assertion(a_obj->type == OBJ_WEAPON, "A->type == OBJ_WEAPON");
    Assertion(b_obj->type == OBJ_WEAPON, "B->type == OBJ_WEAPON");

    const weapon_info* a_info = weapon_class(a_obj);
    const weapon_info* b_info = weapon_class(b_obj);
    if (a_info == nullptr || b_info == nullptr) {
        return 1;
    }
    const weapon& wpa = Weapons[a_obj->instance];
    const weapon& wpb = Weapons[b_obj->instance];

    // Shots from the same parent never affect each other.
    if (a_obj->parent_signature == b_obj->parent_signature) {
        return 1;
    }
    // A dot above 0.7 means headings within about 45 degrees. Returning 1 makes this final, even
    // if the weapons turn toward each other later.
    if (wpa.team == wpb.team && vm_vec_dot_product(&a_obj->orient.fvec, &b_obj->orient.fvec) > 0.7f) {
        return 1;
    }

    // Local copies, so the doubling below never changes the objects' own radii.
    float a_radius = a_obj->radius;
    float b_radius = b_obj->radius;
    const struct {
        const weapon& wp;
        const weapon_info* info;
        float* radius;
    } sides[] = {{wpa, a_info, &a_radius}, {wpb, b_info, &b_radius}};
    for (const auto& side : sides) {
        if (side.info->weapon_hitpoints <= 0) {
            continue;
        }
        if (!side.info->wi_flags[Weapon::Info_Flags::No_radius_doubling]) {
            *side.radius *= 2.0f;
        }
        // Too young to be shot down: look again next step.
        if (bomb_arm_delay() > weapon_age(side.wp, *side.info)) {
            return 0;
        }
    }

    // Testing the whole movement since the last position catches fast weapons that pass each other
    // between steps.
    if (!collision_swept_spheres_touch(&a_obj->last_pos, &a_obj->pos, a_radius, &b_obj->last_pos, &b_obj->pos,
            b_radius)) {
        return 0;
    }

    push_side(a_obj, b_obj);
    const bool a_override = The_script_state.conditional_hook_overrides(CHA_COLLIDEWEAPON, a_obj);
    pop_side();
    push_side(b_obj, a_obj);
    const bool b_override = The_script_state.conditional_hook_overrides(CHA_COLLIDEWEAPON, b_obj);
    pop_side();

    // An override from either side cancels damage and scoring for both.
    if (!a_override && !b_override) {
        default_response(a_obj, b_obj, *a_info, *b_info);
    }

    // Only one side's hooks run: b's when b alone overrides, otherwise a's, including when both or
    // neither do.
    if (b_override && !a_override) {
        push_side(b_obj, a_obj);
        The_script_state.run_conditional_hooks(CHA_COLLIDEWEAPON, b_obj, Weapons[b_obj->instance].weapon_info_index);
        pop_side();
    } else {
        push_side(a_obj, b_obj);
        The_script_state.run_conditional_hooks(CHA_COLLIDEWEAPON, a_obj, Weapons[a_obj->instance].weapon_info_index);
        pop_side();
    }
    // One contact ends the pair, so a surviving weapon is not damaged again by the same opponent.
    return 1;
}
