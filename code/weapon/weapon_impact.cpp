// The end of a weapon in flight: whether it was armed, its impact sound and
// effects, the AIs forgetting it, and the area effects it sets off (shockwave
// or immediate blast, EMP burst, electronics disruption, children). Also the
// factor that scales weapon damage against ships.
#include "weapon/weapon.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"
#include "weapon/emp.h"
#include "math/random.h"

namespace {

// The game sounds a shield or hull hit on a ship plays by number.
constexpr int SND_HULL_HIT_PLAYER_PRIMARY = 36;
constexpr int SND_HULL_HIT_PLAYER_SECONDARY = 37;
constexpr int SND_SHIELD_HIT = 39;
constexpr int SND_SHIELD_HIT_PLAYER = 40;

// One stamp serves all impacts, so hits by different weapons within 50 ms of each other share a
// single sound.
constexpr int IMPACT_SOUND_THROTTLE_MS = 50;

// Covers each condition needed before objp->instance may index Weapons.
bool weapon_object_valid(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS;
}

// Reads the flag of whatever object now sits in the parent's slot; a weapon without a parent
// counts as not fired by the player.
bool fired_by_player(const object* wep_objp)
{
    const int parent = wep_objp->parent;
    return parent >= 0 && parent < MAX_OBJECTS && Objects[parent].flags[Object::Object_Flags::Player_ship];
}

// The observer is told before the sound is validated, so it also receives numbers for which
// nothing is played.
void play_impact_sound(gamesnd_id sound, const vec3d* pos)
{
    if (Weapon_impact_sound_observer != nullptr) {
        Weapon_impact_sound_observer(sound, pos);
    }
    if (!gamesnd_game_sound_valid(sound)) {
        return;
    }
    snd_play_positional(gamesnd_entry_for_handle(sound), pos, &Eye_position);
}

// A source of the effect at pos, oriented by orient and given the hit normal
// when there is one. The handle comes from the weapon table, read while the
// particle manager stood.
void start_impact_effect(int effect, const vec3d* pos, const matrix* orient, const vec3d* normal)
{
    // As with sounds, the observer hears of the request before the range check, so it may be given
    // an effect that is not started.
    if (Weapon_impact_effect_observer != nullptr) {
        Weapon_impact_effect_observer(effect, pos, orient, normal);
    }
    particle::ParticleManager* manager = particle::ParticleManager::get();
    if (effect < 0 || effect >= manager->getEffectCount()) {
        return;
    }
    // Position, orientation and normal have to be set before finishCreation completes the source.
    particle::ParticleSourceWrapper sources = manager->createSource(effect);
    sources.moveTo(pos);
    sources.setOrientationMatrix(orient);
    if (normal != nullptr) {
        sources.setOrientationNormal(normal);
    }
    sources.finishCreation();
}

// Every ship's AI forgets the weapon object: target, goal, guard and last
// attacker.
void ai_forget_weapon(int weapon_objnum)
{
    // The list is circular and ends when it returns to its head; the null test also covers a list
    // that has not been linked yet.
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
         node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& ship_obj = Objects[node->objnum];
        if (ship_obj.type != OBJ_SHIP || ship_obj.instance < 0 || ship_obj.instance >= MAX_SHIPS) {
            continue;
        }
        const int ai_index = Ships[ship_obj.instance].ai_index;
        if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
            continue;
        }
        ai_info* aip = &Ai_info[ai_index];
        // An AI may hold the weapon in several roles at once, so the four tests are independent,
        // not a chain. When a goal was waiting to resume, the active goal is dropped along with
        // the target.
        if (aip->target_objnum == weapon_objnum) {
            ai_set_target_object(aip, -1);
            if (aip->resume_goal_time != -1) {
                aip->active_goal = AI_GOAL_NONE;
            }
        }
        // Number and signature are cleared together, so no signature is left behind without its
        // object.
        if (aip->goal_objnum == weapon_objnum) {
            aip->goal_objnum = -1;
            aip->goal_sig = -1;
        }
        if (aip->guard_objnum == weapon_objnum) {
            aip->guard_objnum = -1;
            aip->guard_sig = -1;
        }
        if (aip->hitter_objnum == weapon_objnum) {
            aip->hitter_objnum = -1;
        }
    }
}

} // namespace

// Both observers are optional and start as null; the helpers test them before each call.
void (*Weapon_impact_sound_observer)(gamesnd_id sound, const vec3d* pos) = nullptr;
void (*Weapon_impact_effect_observer)(int effect, const vec3d* pos, const matrix* orient, const vec3d* normal) =
    nullptr;

// The tests run from the strictest down, and any failed one means unarmed. weapon_impact uses the
// answer to choose between the normal and the disarmed sound, effect and shockwave. hit_target
// tells that the object struck is the one the weapon was homing on.
bool weapon_is_armed(const weapon* wp, bool hit_target)
{
    Assertion(wp != nullptr && wp->weapon_info_index >= 0, "weapon_is_armed: weapon with a class");
    if (wp == nullptr || wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
        return false;
    }
    const weapon_info& wi = Weapon_info[static_cast<std::size_t>(wp->weapon_info_index)];
    // A class with no arming condition would otherwise count as armed from launch, so being shot
    // down disarms it. Classes that have a condition skip this and are judged by the tests below.
    if ((wp->weapon_flags & WF_DESTROYED_BY_WEAPON) && wi.arm_time == 0 && wi.arm_dist == 0.0f &&
        wi.arm_radius == 0.0f) {
        return false;
    }
    // Created at 1000 with an arm_time of 500, the weapon is unarmed at 1499 and passes this test
    // at 1500.
    if (wi.arm_time != 0 && Missiontime - wp->creation_time < wi.arm_time) {
        return false;
    }
    const object* wep_objp = (wp->objnum >= 0 && wp->objnum < MAX_OBJECTS) ? &Objects[wp->objnum] : nullptr;
    // Measures to where the parent is now, not to the launch point. If the parent's slot is empty
    // or invalid the distance condition is waived.
    if (wi.arm_dist != 0.0f && wep_objp != nullptr && wep_objp->parent >= 0 && wep_objp->parent < MAX_OBJECTS) {
        const object& parent = Objects[wep_objp->parent];
        if (parent.type != OBJ_NONE && vm_vec_dist(&wep_objp->pos, &parent.pos) < wi.arm_dist) {
            return false;
        }
    }
    // Striking the homing target itself satisfies the radius, however far homing_pos is from the
    // weapon.
    if (wi.arm_radius == 0.0f || hit_target) {
        return true;
    }
    // A detonation elsewhere needs a real homing object and a homing position within arm_radius.
    // The list head and null both mean no target, and a homing_pos of all zeros counts as not set.
    return wep_objp != nullptr && wp->homing_object != &obj_used_list && wp->homing_object != nullptr &&
           !vm_vec_is_null(&wp->homing_pos) && vm_vec_dist(&wep_objp->pos, &wp->homing_pos) <= wi.arm_radius;
}

// The factors multiply. Example: a player's missile with no special flags hits a Big_damage ship
// at half hull: 1.0 * 0.05 * 0.5 = 0.025, so 200 points of damage become 5. Unusable arguments
// give 1.0, which leaves damage unchanged.
float weapon_damage_scale(const weapon_info* wip, const object* wep_objp, const object* target)
{
    if (wip == nullptr || wep_objp == nullptr || target == nullptr || wep_objp->type != OBJ_WEAPON ||
        wep_objp->instance < 0 || wep_objp->instance >= MAX_WEAPONS) {
        return 1.0f;
    }
    const weapon* wp = &Weapons[wep_objp->instance];
    float factor = 1.0f;
    // Applied before the target's type is examined, so the tenfold reduction for firing without a
    // lock also holds against asteroids and other weapons.
    if (wip->wi_flags[Weapon::Info_Flags::Lockarm] && !(wp->weapon_flags & WF_LOCKED_WHEN_FIRED)) {
        factor = 0.1f;
    }
    const bool by_player = fired_by_player(wep_objp);
    if (target->type != OBJ_SHIP) {
        return factor;
    }
    const ai_profile* profile = ai_profile_current();
    // Scaling can be switched off by the AI profile or, further down, by the ship class. Either
    // way the Lockarm factor is kept.
    if (profile != nullptr && profile->flags[AI::Profile_Flags::Disable_weapon_damage_scaling]) {
        return factor;
    }
    if (target->instance < 0 || target->instance >= MAX_SHIPS) {
        return factor;
    }
    const ship& shipp = Ships[target->instance];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return factor;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(shipp.ship_info_index)];
    if (sip.flags[Ship::Class_Flags::Disable_weapon_damage_scaling]) {
        return factor;
    }
    const float hull_fraction = object_hull_fraction(target);
    // Weapons without the Supercap flag can wear such a ship down only to three quarters of its
    // hull: above 0.75 they do a quarter of their damage, at or below it none.
    if (sip.flags[Ship::Class_Flags::Supercap] && !wip->wi_flags[Weapon::Info_Flags::Supercap]) {
        if (hull_fraction <= 0.75f) {
            return 0.0f;
        }
        factor *= 0.25f;
    }
    // The remaining reductions concern Big_damage ships; for other classes the factor is final
    // here.
    if (!sip.flags[Ship::Class_Flags::Big_damage]) {
        return factor;
    }
    if (wip->wi_flags[Weapon::Info_Flags::Flak]) {
        factor *= 0.05f;
    }
    // Skips the player and hull factors, but the Lockarm, Supercap and Flak reductions already
    // taken remain.
    if (weapon_info_full_damage_to_big_ships(wip)) {
        return factor;
    }
    // With no current profile the fix counts as off, so the player's weapons are reduced.
    if (by_player && !(profile != nullptr && profile->flags[AI::Profile_Flags::Player_weapon_scale_fix])) {
        factor *= (wip->subtype == WP_LASER) ? 0.01f : 0.05f;
    }
    // Damage shrinks as the hull does and stops at a tenth, so a weapon scaled here cannot finish
    // the ship: at 0.5 hull it does half, at 0.1 nothing.
    if (hull_fraction > 0.1f) {
        return factor * hull_fraction;
    }
    return 0.0f;
}

// Applies no throttle of its own; callers test and set Impact_sound_stamp where they want one.
void weapon_sound_impact_at(bool armed, const weapon_info* wip, const vec3d* pos)
{
    if (wip == nullptr) {
        return;
    }
    play_impact_sound(armed ? wip->impact_snd : wip->disarmed_impact_snd, pos);
}

// Picks the sound by what was struck, then by the weapon's subtype. A quadrant of 0 or more names
// the shield section hit, and a negative one means the shield was not involved.
void weapon_impact_sound(const object* other_obj, const weapon_info* wip, const vec3d* hitpos, bool armed, int quadrant)
{
    if (wip == nullptr) {
        return;
    }
    // Detonations that strike nothing sound only for missiles and flak, and they neither wait for
    // the throttle nor start it.
    if (other_obj == nullptr) {
        if (wip->subtype == WP_MISSILE || wip->wi_flags[Weapon::Info_Flags::Flak]) {
            weapon_sound_impact_at(armed, wip, hitpos);
        }
        return;
    }
    // Other subtypes are silent against anything but ships and asteroids. Missiles go on to the
    // choice below for any kind of object.
    if (wip->subtype != WP_MISSILE && other_obj->type != OBJ_SHIP) {
        if (other_obj->type == OBJ_ASTEROID && stamp_passed(Impact_sound_stamp)) {
            weapon_sound_impact_at(armed, wip, hitpos);
            Impact_sound_stamp = stamp_from_now(IMPACT_SOUND_THROTTLE_MS);
        }
        return;
    }
    if (!stamp_passed(Impact_sound_stamp)) {
        return;
    }
    const bool is_player = other_obj == Player_obj;
    // The section must still hold more than 0.1 to sound like a shield; a drained one falls
    // through to the hull sounds. A missile on the player's shield plays both the shield and the
    // hull sound.
    if (other_obj->type == OBJ_SHIP && quadrant >= 0 && shield_get_quad(other_obj, quadrant) > 0.1f) {
        if (is_player) {
            play_impact_sound(gamesnd_id(SND_SHIELD_HIT_PLAYER), hitpos);
            if (wip->subtype == WP_MISSILE) {
                play_impact_sound(gamesnd_id(SND_HULL_HIT_PLAYER_SECONDARY), hitpos);
            }
        } else {
            play_impact_sound(gamesnd_id(SND_SHIELD_HIT), hitpos);
        }
    } else if (wip->subtype == WP_LASER) {
        if (is_player) {
            play_impact_sound(gamesnd_id(SND_HULL_HIT_PLAYER_PRIMARY), hitpos);
        } else {
            weapon_sound_impact_at(armed, wip, hitpos);
        }
    } else if (wip->subtype == WP_MISSILE) {
        if (is_player) {
            play_impact_sound(gamesnd_id(SND_HULL_HIT_PLAYER_SECONDARY), hitpos);
        } else {
            weapon_sound_impact_at(armed, wip, hitpos);
        }
    } else {
        log_printf_category("Warning", "WARNING ==> Cannot determine sound to play for weapon impact\n");
    }
    // Reached by each branch above, so the next impact within 50 ms is dropped whichever sound was
    // chosen.
    Impact_sound_stamp = stamp_from_now(IMPACT_SOUND_THROTTLE_MS);
}

// The immediate form of the area effect, used by weapon_impact when the shockwave has no speed. It
// walks the list of used objects once and hits ships, weapons and asteroids within reach.
void weapon_area_blast(object* wobjp, const shockwave_settings* settings, const vec3d* pos, object* other_obj)
{
    if (!weapon_object_valid(wobjp) || settings == nullptr) {
        return;
    }
    const int wclass = Weapons[wobjp->instance].weapon_info_index;
    if (wclass < 0 || wclass >= weapon_info_size()) {
        return;
    }
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(wclass)];
    // Against the object struck, not against each candidate.
    const float scale = other_obj != nullptr ? weapon_damage_scale(wip, wobjp, other_obj) : 1.0f;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP) {
            if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
                continue;
            }
            const int sclass = Ships[objp->instance].ship_info_index;
            // Navigation buoys are left out of blasts, as are ships whose class index cannot be
            // used.
            if (sclass < 0 || sclass >= static_cast<int>(Ship_info.size()) ||
                Ship_info[static_cast<std::size_t>(sclass)].flags[Ship::Class_Flags::Navbuoy]) {
                continue;
            }
        } else if (objp->type == OBJ_WEAPON) {
            if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
                continue;
            }
            const int cclass = Weapons[objp->instance].weapon_info_index;
            if (cclass < 0 || cclass >= weapon_info_size()) {
                continue;
            }
            const weapon_info& cwi = Weapon_info[static_cast<std::size_t>(cclass)];
            // Weapons in flight are hit only if they have hitpoints and either their class takes
            // blast damage or the exploding class has Ciws.
            if (cwi.weapon_hitpoints <= 0 ||
                !(cwi.wi_flags[Weapon::Info_Flags::Takes_blast_damage] || wip->wi_flags[Weapon::Info_Flags::Ciws])) {
                continue;
            }
        } else if (objp->type != OBJ_ASTEROID) {
            continue;
        }
        float blast = 0.0f;
        float damage = 0.0f;
        // A result of -1 means the object is out of reach. Otherwise blast holds the push and
        // damage the amount for this object's distance.
        if (weapon_area_falloff(objp, pos, settings->inner_rad, settings->outer_rad, settings->blast,
                settings->damage, settings->outer_rad, &blast, &damage) == -1) {
            continue;
        }
        damage *= scale;
        switch (objp->type) {
        case OBJ_SHIP:
            // A struck ship is skipped when the class also has Electronics, because weapon_impact
            // disrupts it directly; without this test it would be disrupted twice.
            if (wip->wi_flags[Weapon::Info_Flags::Aoe_electronics] && !objp->flags[Object::Object_Flags::Invulnerable] &&
                (objp != other_obj || !wip->wi_flags[Weapon::Info_Flags::Electronics])) {
                weapon_electronics_disrupt(objp, pos, wclass);
            }
            ship_apply_blast_damage(objp, wobjp, pos, damage);
            weapon_area_impulse(objp, blast, pos);
            break;
        case OBJ_WEAPON: {
            weapon& target = Weapons[objp->instance];
            const weapon_info& cwi = Weapon_info[static_cast<std::size_t>(target.weapon_info_index)];
            // A negative index means the weapon class has no armor, and the damage stays as
            // computed.
            if (cwi.armor_type_idx >= 0) {
                damage = armor_apply_damage(cwi.armor_type_idx, damage, wip->damage_type_idx, 1.0f, false);
            }
            objp->hull_strength -= damage;
            // Exactly 0 still survives. The weapon is not removed during this walk; its life is
            // cut to almost nothing instead. The flag later affects its own end: whether it is
            // armed, whether it spawns children and which shockwave flags it gets.
            if (objp->hull_strength < 0.0f) {
                target.lifeleft = 0.01f;
                target.weapon_flags |= WF_DESTROYED_BY_WEAPON;
            }
            break;
        }
        // Asteroids take the damage but, unlike ships, get no impulse here.
        case OBJ_ASTEROID:
            asteroid_take_hit(objp, nullptr, nullptr, damage);
            break;
        default:
            break;
        }
    }
}

void weapon_spawn_explosion_particle(object* objp, const vec3d* pos, float radius, int expl_class)
{
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    info.type = PARTICLE_PERSISTENT_BITMAP;
    // The animation depends on the explosion class, the position and the radius.
    info.optional_data = weapon_explosion_get_anim(expl_class, pos, radius);
    info.pos = *pos;
    info.vel = vmd_zero_vector;
    info.rad = radius;
    // Number and signature are stored together, so the particle's owner can be told from a later
    // object that reuses the slot. Without an object the particle stays unattached at pos with
    // zero velocity.
    if (objp != nullptr) {
        info.attached_objnum = OBJ_INDEX(objp);
        info.attached_sig = objp->signature;
    }
    particle_spawn(info);
}

// Armed or not is settled once, early, and then selects sound, effect and shockwave. other_obj may
// be null for a detonation in open space, and hitnormal may be null, but hitpos is required.
void weapon_impact(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant, const vec3d* hitnormal)
{
    Assertion(weapon_object_valid(weapon_obj), "weapon_impact: a weapon object");
    if (!weapon_object_valid(weapon_obj) || hitpos == nullptr) {
        return;
    }
    const int num = weapon_obj->instance;
    weapon* wp = &Weapons[num];
    const int wclass = wp->weapon_info_index;
    Assertion(wclass >= 0 && wclass < weapon_info_size(), "weapon_impact: a weapon class");
    if (wclass < 0 || wclass >= weapon_info_size()) {
        return;
    }
    weapon_info* wip = &Weapon_info[static_cast<std::size_t>(wclass)];

    // The null test matters: a weapon without a homing object that strikes nothing would otherwise
    // compare null with null and count as having hit its target.
    const bool hit_target =
        wp->homing_object != &obj_used_list && wp->homing_object != nullptr && wp->homing_object == other_obj;
    const bool armed = weapon_is_armed(wp, hit_target);

    if (!(other_obj == Player_obj && wip->subtype == WP_LASER && MULTIPLAYER_CLIENT)) {
        weapon_impact_sound(other_obj, wip, hitpos, armed, quadrant);
    }

    matrix along;
    // A motionless weapon has no direction of travel to build a matrix from, so its own
    // orientation is used.
    if (vm_vec_is_null(&weapon_obj->phys_info.vel)) {
        along = weapon_obj->orient;
    } else {
        vm_vector_2_matrix(&along, &weapon_obj->phys_info.vel, nullptr, nullptr);
    }
    // An armed weapon whose class has no impact effect shows none; it does not fall back to the
    // disarmed effect.
    if (armed && wip->impact_weapon_expl_effect >= 0) {
        start_impact_effect(wip->impact_weapon_expl_effect, hitpos, &along, hitnormal);
    } else if (!armed && wip->dinky_impact_weapon_expl_effect >= 0) {
        start_impact_effect(wip->dinky_impact_weapon_expl_effect, hitpos, &along, hitnormal);
    }

    // Piercing effects need an armed weapon and a hit that no shield section took, which is what
    // quadrant -1 stands for.
    if (other_obj != nullptr && quadrant == -1 && wip->piercing_impact_effect >= 0 && armed) {
        bool pierce = false;
        if (other_obj->type == OBJ_SHIP && other_obj->instance >= 0 && other_obj->instance < MAX_SHIPS) {
            const ship& shipp = Ships[other_obj->instance];
            if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size()) &&
                shipp.ship_max_hull_strength > 0.0f) {
                const float hull_fraction = other_obj->hull_strength / shipp.ship_max_hull_strength;
                float limit = Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].piercing_damage_draw_limit;
                bool suppressed = false;
                // Armor can overrule the ship class for this damage type: the default kind brings
                // its own limit, the none and retail kinds suppress the effect, and any other kind
                // keeps the class's limit.
                if (shipp.hull_armor_type >= 0) {
                    const int kind = armor_piercing_type(shipp.hull_armor_type, wip->damage_type_idx);
                    if (kind == SADTF_PIERCING_DEFAULT) {
                        limit = armor_piercing_limit(shipp.hull_armor_type, wip->damage_type_idx);
                    } else if (kind == SADTF_PIERCING_NONE || kind == SADTF_PIERCING_RETAIL) {
                        suppressed = true;
                    }
                }
                // Drawn once the hull is down to the limit. With a limit of 0.1, a ship at 300 of
                // 1000 shows nothing and one at 100 of 1000 does.
                pierce = !suppressed && hull_fraction <= limit;
            }
        } else if (other_obj->type == OBJ_DEBRIS) {
            pierce = true;
        }
        if (pierce) {
            // Placed at the weapon's own position with its last orientation, unlike the impact
            // effect, which sits at hitpos. The secondary effect depends on the primary one being
            // drawn.
            start_impact_effect(wip->piercing_impact_effect, &weapon_obj->pos, &weapon_obj->last_orient, hitnormal);
            if (wip->piercing_impact_secondary_effect >= 0) {
                start_impact_effect(
                    wip->piercing_impact_secondary_effect, &weapon_obj->pos, &weapon_obj->last_orient, hitnormal);
            }
        }
    }

    // Done as part of the weapon's end so that no ship's AI goes on aiming at, guarding or blaming
    // an object number that may soon belong to something else.
    ai_forget_weapon(OBJ_INDEX(weapon_obj));

    // This only marks the object. The steps below still read its position, parent and flags, and
    // spawn children from it.
    weapon_obj->flags.set(Object::Object_Flags::Should_be_dead);

    int sw_flags = SW_WEAPON;
    // Marks a shockwave that comes from one weapon destroying another, seen from either side: this
    // one struck a weapon, or was itself shot down.
    if ((other_obj != nullptr && other_obj->type == OBJ_WEAPON) || (wp->weapon_flags & WF_DESTROYED_BY_WEAPON)) {
        sw_flags |= SW_WEAPON_KILL;
    }

    // Points into the class record, not at a copy, so the random angles written below land there.
    // rot_defined is left unset, and each later shockwave of the class draws new angles.
    shockwave_settings* settings = armed ? &wip->shockwave : &wip->dinky_shockwave;
    // Two zero radii mean the class has no area effect. With a speed, a shockwave object carries
    // the damage outward; without one, weapon_area_blast deals it all now.
    if (settings->inner_rad != 0.0f || settings->outer_rad != 0.0f) {
        if (settings->speed > 0.0f) {
            if (!settings->rot_defined) {
                settings->rot_angles.p = rand_float_range(0.0f, PI2);
                settings->rot_angles.b = rand_float_range(0.0f, PI2);
                settings->rot_angles.h = rand_float_range(0.0f, PI2);
            }
            shockwave_spawn(OBJ_INDEX(weapon_obj), hitpos, settings, sw_flags);
        } else {
            weapon_area_blast(weapon_obj, settings, hitpos, other_obj);
        }
    }

    // Takes its radii from the normal shockwave settings and is not tied to the armed test, so an
    // unarmed weapon still sets off its full EMP burst.
    if (wip->wi_flags[Weapon::Info_Flags::Emp]) {
        emp_burst_apply(&weapon_obj->pos, wip->shockwave.inner_rad, wip->shockwave.outer_rad, wip->emp_intensity,
            wip->emp_time, wip->wi_flags[Weapon::Info_Flags::Same_emp_time_for_capships]);
    }

    // The direct hit's disruption, also independent of arming. Ships merely caught in the blast
    // are handled in weapon_area_blast.
    if (other_obj != nullptr && wip->wi_flags[Weapon::Info_Flags::Electronics] && other_obj->type == OBJ_SHIP) {
        weapon_electronics_disrupt(other_obj, &weapon_obj->pos, wclass);
    }

    // A Spawn weapon that ran out or hit something releases its children; with Dont_spawn_if_shot,
    // one that was shot down does not.
    if (wip->wi_flags[Weapon::Info_Flags::Spawn] &&
        !(wip->wi_flags[Weapon::Info_Flags::Dont_spawn_if_shot] && (wp->weapon_flags & WF_DESTROYED_BY_WEAPON))) {
        spawn_child_weapons(weapon_obj);
    }

    // The parent ship has one remotely detonated weapon fewer in flight. A
    // weapon the ship's launches did not count (one a script made) does not
    // take the count below 0, which would keep the ship's later missiles from
    // being detonated.
    if (wip->wi_flags[Weapon::Info_Flags::Remote]) {
        const int parent = weapon_obj->parent;
        // The signature must match because the parent may have died and its slot been taken by
        // another ship, whose count would then be lowered wrongly.
        if (parent >= 0 && parent < MAX_OBJECTS && Objects[parent].type == OBJ_SHIP &&
            Objects[parent].signature == weapon_obj->parent_signature && Objects[parent].instance >= 0 &&
            Objects[parent].instance < MAX_SHIPS) {
            int& count = Ships[Objects[parent].instance].weapons.live_detonatable_count;
            count = count > 0 ? count - 1 : 0;
        }
    }
}
