// How ships react to being hit: friendly fire by the player, threat levels,
// turning on attackers, dodging protected ships' fire, guards coming to help,
// and the clean-up when a ship dies or leaves.
#include "ai/ai.h"
#include "ai/aibay.h"
#include "ai/aibigship.h"
#include "ai/aigoals.h"
#include "ai/aidock.h"
#include "ai/aiorders.h"
#include "ai/airearm.h"
#include "ai/aitarget.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/random.h"
#include "math/vecmat.h"
#include "physics/physics.h"
#include "gamesequence/gamesequence.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionships.h"
#include "mission/missiontraining.h"
#include "mission/missionwings.h"
#include "parse/string_utils.h"
#include "model/model_collide.h"
#include "model/model_subsystem.h"
#include "object/objectshield.h"
#include "ship/awacs.h"
#include "ship/ship_subsystems.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "hud/hudtarget.h"
#include "ship/ship_fire.h"
#include "ship/ship_queries.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"
#include "weapon/weapon_flags.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits what one hit adds to the player's friendly damage. Against a threshold of 100, five hits
// at the cap sum to exactly 100, which is not yet above it, so a sixth is needed.
constexpr float Burst_cap = 20.0f;
// One second of Missiontime: times here are 16.16 fixed point, so 20 seconds are 20 * 65536 =
// 1310720.
constexpr fix Fix_one = 65536;

float fix_seconds(fix t)
{
    return static_cast<float>(t) / 65536.0f;
}
// Built-in message kinds a friend hit by the player speaks.
constexpr int Message_oops = 11;
constexpr int Message_traitor = 23;
constexpr int Message_instructor_hit = 35;
constexpr int Message_instructor_attack = 36;
// The game-sequence event of a trainee who attacked the instructor.
constexpr int Event_instructor_attacked = 42;
// How far from a big ship's hull an avoiding ship aims.
constexpr float Avoid_hull_distance = 300.0f;
// The shockwave speed from which an exploding ship warns everyone.
constexpr float Ship_shockwave_warn_speed = 100.0f;
// The attack submode in which a fighter shies away from protected fire.
constexpr int Sm_avoid_protected_fire = 10;

void hit_set_target(ai_info* aip, int objnum)
{
    ai_set_target_object(aip, objnum);
}

// Null for anything that is not a ship and for a ship without a slot in Ai_info, so callers can
// pass any object but must test the result.
ai_info* hit_ai_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
        return nullptr;
    }
    const int index = Ships[objp->instance].ai_index;
    return index >= 0 && index < MAX_AI_INFO ? &Ai_info[index] : nullptr;
}

// A class index outside the table gives null as well. Callers read that as "neither fighter nor
// bomber", "no afterburner" or "not small", which mostly ends the reaction.
const ship_info* hit_class_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return nullptr;
    }
    const int cls = Ships[objp->instance].ship_info_index;
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[cls] : nullptr;
}

bool fighter_or_bomber(const object* objp)
{
    const ship_info* sip = hit_class_of(objp);
    return sip != nullptr && (sip->flags[Ship::Class_Flags::Fighter] || sip->flags[Ship::Class_Flags::Bomber]);
}

// The attack order a fighter or bomber gives itself against its attacker.
void respond_to_attacker(object* objp, ai_info* aip, object* attacker)
{
    // Either condition leaves the ship's present target, mode and goal untouched: enough ships are
    // already on this attacker, or the ship's team does not see it fully (visibility below 1).
    if (ai_attacker_limit_reached(OBJ_INDEX(attacker)) == 1 ||
        awacs_visibility_level(attacker, &Ships[objp->instance]) < 1.0f) {
        return;
    }
    // Lock time gathered on another target does not count for this one. The comparison has to come
    // before the target is set, while target_objnum still holds the old one.
    if (aip->target_objnum != OBJ_INDEX(attacker)) {
        aip->missile_lock_time = 0.0f;
    }
    hit_set_target(aip, OBJ_INDEX(attacker));
    // The self-given attack carries a time 20 seconds ahead for taking up the goals again.
    // ai_forget_ship tests this field against -1 to decide whether losing the target also ends the
    // active goal.
    aip->resume_goal_time = Missiontime + 20 * Fix_one;
    aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
    aip->targeted_subsys = nullptr;
    aip->mode = AIM_ATTACK;
    aip->submode = SM_ATTACK;
    aip->submode_start_time = Missiontime;
}

// A built-in message about a hit: spoken by the hit fighter or bomber when
// it may speak (and, where the profile asks, its communications work), else
// by a random ship of the player's wing when command is silent, else by
// command.
void hit_ship_says(int kind, const object* hit)
{
    if ((Game_mode & GM_MULTIPLAYER) || hit->flags[Object::Object_Flags::Player_ship]) {
        return;
    }
    ship* sender = &Ships[hit->instance];
    // From here on a null sender stands for command. Each test below can only take the voice from
    // the hit ship, and the wingman is tried last, once the hit ship is ruled out.
    if (!fighter_or_bomber(hit) || sender->flags[Ship::Ship_Flags::No_builtin_messages]) {
        sender = nullptr;
    }
    const ai_info* aip = hit_ai_of(hit);
    if (sender != nullptr && aip != nullptr &&
        aip->ai_profile_flags[AI::Profile_Flags::Check_comms_for_non_player_ships] &&
        hud_comm_system_state(sender) <= COMM_DAMAGED) {
        sender = nullptr;
    }
    if (sender == nullptr && The_mission.flags[Mission::Spec_Flags::Disable_builtin_command_messages]) {
        // A negative result means no ship of the wing can speak. The sender then stays null, and
        // the message goes out as one from command.
        const int wingman = player_wing_random_ship(0, -1, 0.0f, false, -1);
        sender = wingman >= 0 ? &Ships[wingman] : nullptr;
    }
    builtin_message_send(kind, sender, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0, 0, -1, -1);
}

// Hull above 90 % or shields above 80 %.
bool ship_is_healthy(const object* objp)
{
    // Either measure is enough: with 450 of 1000 hull points but 170 of 200 shield points (85 %)
    // the ship still counts as healthy. The tests for a maximum above zero prevent a division by
    // zero on ships without shields.
    const ship& shipr = Ships[objp->instance];
    if (shipr.ship_max_hull_strength > 0.0f && objp->hull_strength / shipr.ship_max_hull_strength > 0.9f) {
        return true;
    }
    const float max_shield = shield_get_max_strength(objp);
    return max_shield > 0.0f && shield_total_strength(objp) / max_shield > 0.8f;
}

// Decided by the first ten letters of the ship's name, so "Instructor 2" is one too. Renaming such
// a ship in a mission changes how ai_friendly_fire treats hits on it.
bool is_instructor(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && strnicmp_ascii(Ships[objp->instance].ship_name, "instructor", 10) == 0;
}

// A small ship struck by a big one steers away from its hull.
void avoid_big_ship(object* objp, ai_info* aip, object* big, const vec3d* normal)
{
    // Repeated contacts during one avoidance keep the first course. Once the time is over or the
    // flag has been taken away, the next contact picks a new one.
    if (!stamp_passed(aip->avoid_check_time) && aip->ai_flags[AI::AI_Flags::Avoiding_big_ship]) {
        return;
    }
    // With a contact normal the ship heads 100 units along it for two seconds. Without one it can
    // only back off against its own nose direction, and looks again after half a second.
    if (normal != nullptr) {
        aip->avoid_check_time = stamp_from_now(2000);
        aip->avoid_normal = *normal;
        vm_vec_copy_scale(&aip->avoid_dir, normal, 100.0f);
    } else {
        aip->avoid_check_time = stamp_from_now(500);
        vm_vec_copy_scale(&aip->avoid_dir, &objp->orient.fvec, -100.0f);
    }
    // The two avoidance flags exclude each other, and the big ship takes precedence.
    aip->ai_flags.remove(AI::AI_Flags::Avoiding_small_ship);
    aip->ai_flags.set(AI::AI_Flags::Avoiding_big_ship);
    vec3d away;
    vm_vec_add(&away, &objp->pos, &aip->avoid_dir);
    model_nearest_hull_point(&aip->avoid_goal_pos, big, &away, nullptr, Avoid_hull_distance);
    ai_dock_accelerate(objp, aip, 0.0f);
}

// A ship on a bombing run with aspect-seeking bombs keeps on with it.
bool on_bombing_run(const object* objp, const ai_info* aip)
{
    // All of these must hold: ammunition in the selected bank, a weapon there that is both a bomb
    // and aspect-seeking, and a lock that has been building for more than 0.1. A bomber merely
    // carrying bombs still reacts to hits.
    const ship_weapon_state& swp = Ships[objp->instance].weapons;
    const int bank = swp.current_secondary_bank;
    if (bank < 0 || bank >= SHIP_BANK_SECONDARIES || swp.secondary_bank_ammo[bank] <= 0) {
        return false;
    }
    const int cls = swp.secondary_bank_weapons[bank];
    if (cls <= 0 || cls >= static_cast<int>(Weapon_info.size())) {
        return false;
    }
    const weapon_info& wip = Weapon_info[static_cast<std::size_t>(cls)];
    return wip.wi_flags[Weapon::Info_Flags::Bomb] && wip.wi_flags[Weapon::Info_Flags::Homing_aspect] &&
           aip->ai_flags[AI::AI_Flags::Seeking_lock] && aip->missile_lock_time > 0.1f;
}

// Those who must not fight on: every ship in the list that is not docked
// and not being or doing a repair gets the flag (of the team only, when one
// is given).
void warn_shockwave(AI::AI_Flags flag, int team)
{
    // A negative team switches the team filter off, which is how an exploding ship reaches
    // everybody. The hit ship itself is not left out of the walk.
    for (ship_obj_node* so = GET_FIRST(&Ship_object_list); so != END_OF_LIST(&Ship_object_list); so = GET_NEXT(so)) {
        if (so->objnum < 0) {
            continue;
        }
        object* other = &Objects[so->objnum];
        ai_info* aip = hit_ai_of(other);
        if (aip == nullptr || object_is_docked(other) || aip->ai_flags[AI::AI_Flags::Repairing] ||
            aip->ai_flags[AI::AI_Flags::Being_repaired]) {
            continue;
        }
        if (team >= 0 && Ships[other->instance].team != team) {
            continue;
        }
        aip->ai_flags.set(flag);
    }
}

// Whether the ship may burn its afterburner now.
bool may_afterburn(const object* objp, const ai_info* aip)
{
    const ship_info* sip = hit_class_of(objp);
    if (sip == nullptr || !sip->flags[Ship::Class_Flags::Afterburner]) {
        return false;
    }
    // Zero means that no factor is set and the AI class decides. The lowest class then does not
    // burn at all, while an explicit factor lets even that class do so.
    const int factor_set = aip->ai_aburn_use_factor;
    if (factor_set == 0 && aip->ai_class == 0) {
        return false;
    }
    // Keeps friends from racing at the player in single player. The distance is between the hull
    // spheres: at 100 units with a dot of 0.6 the product is 60, above 50, so no burn. Since the
    // dot is at most 1, the rule bites only between 50 and 150 units.
    if (!(Game_mode & GM_MULTIPLAYER) && Player_obj != nullptr && Player_obj != objp &&
        Ships[objp->instance].team == Player_ship->team) {
        const float dist = vm_vec_dist(&objp->pos, &Player_obj->pos) - objp->radius - Player_obj->radius;
        if (dist < 150.0f) {
            vec3d to_player;
            vm_vec_unit_direction(&to_player, &Player_obj->pos, &objp->pos);
            const float dot = vm_vec_dot_product(&to_player, &objp->orient.fvec);
            if (dot > 0.0f && dot * dist > 50.0f) {
                return false;
            }
        }
    }
    const int classes = static_cast<int>(Ai_classes.size());
    int factor = factor_set;
    // With five classes, classes 3 and 4 may burn at any time, class 2 gets the factor 3 and class
    // 1 the factor 4.
    if (factor == 0) {
        if (aip->ai_class >= classes - 2) {
            return true;
        }
        factor = classes - aip->ai_class;
    }
    // Time is cut into four-second steps, and a ship may burn in one step out of factor. With
    // factor 3, object 7 may burn in step 2 (seconds 8 to 12), since (7 + 2) % 3 is 0, and again
    // in step 5. The object index spreads the ships over different steps.
    return factor <= 1 || (OBJ_INDEX(objp) + Missiontime / (4 * Fix_one)) % factor == 0;
}

void afterburn_on_hit(object* objp, ai_info* aip, const object* attacker)
{
    vec3d to_attacker;
    vm_vec_unit_direction(&to_attacker, &attacker->pos, &objp->pos);
    // A burn only helps when the attacker is well behind: a dot of -0.5 or less means at least 120
    // degrees off the nose. Otherwise the ship would speed towards it or across its sights.
    if (vm_vec_dot_product(&objp->orient.fvec, &to_attacker) > -0.5f) {
        return;
    }
    if ((objp->phys_info.flags & Physics::Afterburner_on) != 0 || !may_afterburn(objp, aip)) {
        return;
    }
    afterburner_engage(objp);
    aip->afterburner_stop_time = Missiontime + Fix_one / 2;
}

// Guards of the hit ship (or its wing) turn on the attacker.
void guards_respond(object* hit, object* attacker)
{
    const ship& hit_ship = Ships[hit->instance];
    // The type of the ship that was hit decides whether its guards come at all. The guards' own
    // types are not asked.
    const int type = ship_type_of_ship(hit->instance);
    if (type < 0 || type >= static_cast<int>(Ship_types.size()) ||
        (Ship_types[type].flags & STI_AI_GUARDS_ATTACK) == 0) {
        return;
    }
    for (ship_obj_node* so = GET_FIRST(&Ship_object_list); so != END_OF_LIST(&Ship_object_list); so = GET_NEXT(so)) {
        if (so->objnum < 0) {
            continue;
        }
        object* guard = &Objects[so->objnum];
        ai_info* gaip = hit_ai_of(guard);
        // Guards that have already turned on somebody are in attack mode with a dynamic goal, as
        // the end of this loop leaves them. They must pass here too, so that they can be moved to
        // another attacker below.
        if (gaip == nullptr || (gaip->mode != AIM_GUARD && gaip->active_goal != AI_ACTIVE_GOAL_DYNAMIC)) {
            continue;
        }
        // The test for a wing number of 0 or more matters: without it a hit ship outside any wing
        // (-1) would match every guard whose guard_wingnum is also -1.
        const bool guards_it = gaip->guard_objnum == OBJ_INDEX(hit) ||
                               (hit_ship.wingnum >= 0 && gaip->guard_wingnum == hit_ship.wingnum);
        if (!guards_it || guard == attacker || guard->type == OBJ_GHOST || attacker->type == OBJ_GHOST ||
            gaip->ai_flags[AI::AI_Flags::Ignore_attackers]) {
            continue;
        }
        const bool ship_attacker = attacker->type == OBJ_SHIP;
        if (ship_attacker && ai_is_ignored(gaip, OBJ_INDEX(attacker), false)) {
            continue;
        }
        if (ship_attacker && Ships[attacker->instance].team == Ships[guard->instance].team) {
            continue;
        }
        // Asked again for each guard, because the guards sent earlier in this same loop may
        // already have filled the limit.
        if (ai_attacker_limit_reached(OBJ_INDEX(attacker)) == 1) {
            continue;
        }
        // A stealth attacker the guard cannot see goes unanswered.
        if (awacs_visibility_level(attacker, &Ships[guard->instance]) < 1.0f && is_object_stealth_ship(attacker) &&
            ai_stealth_visibility(guard, attacker) != 1) {
            continue;
        }
        if (gaip->target_objnum < 0) {
            gaip->ok_to_target_time = stamp_from_now(0);
        }
        // A guard still at its post takes the attacker at once and notes its guard mode and
        // submode as the previous ones. Guards that are not small stay at their post when the
        // attacker is a ship.
        if (gaip->submode == AIS_GUARD_PATROL || gaip->submode == AIS_GUARD_STATIC) {
            const ship_info* gsip = hit_class_of(guard);
            if (ship_attacker && (gsip == nullptr || !ship_class_is_small(gsip))) {
                continue;
            }
            if (gaip->target_objnum != OBJ_INDEX(attacker)) {
                gaip->missile_lock_time = 0.0f;
            }
            gaip->ok_to_target_time = stamp_from_now(0);
            hit_set_target(gaip, OBJ_INDEX(attacker));
            gaip->previous_mode = AIM_GUARD;
            gaip->previous_submode = gaip->submode;
        } else {
            // A guard already fighting is moved only to spread the guards out: its present target
            // must have two or more attackers, and the new one fewer than that. With 3 on the old
            // and 1 on the new it switches; with 2 on each it stays.
            if (gaip->previous_mode != AIM_GUARD || gaip->target_objnum < 0) {
                continue;
            }
            const int current = ai_count_attackers(gaip->target_objnum);
            if (current < 2 || ai_count_attackers(OBJ_INDEX(attacker)) >= current) {
                continue;
            }
            hit_set_target(gaip, OBJ_INDEX(attacker));
        }
        gaip->mode = AIM_ATTACK;
        gaip->submode = SM_ATTACK;
        gaip->submode_start_time = Missiontime;
        gaip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
    }
}

} // namespace

// Falls as the skill level rises: level 0 gives (6 / 3 + 1) * 50 = 150, level 3 gives 100 and
// level 4 about 83.
float ai_friendly_fire_threshold()
{
    return ((6.0f - static_cast<float>(Game_skill_level)) / 3.0f + 1.0f) * 50.0f;
}

void ai_friendly_fire(object* hitter, object* hit, object* weapon)
{
    if ((Game_mode & GM_MULTIPLAYER) || The_mission.flags[Mission::Spec_Flags::No_traitor] || Player == nullptr ||
        hitter == nullptr || hit == nullptr || hitter != Player_obj || hitter->type != OBJ_SHIP ||
        hit->type != OBJ_SHIP || Ships[hitter->instance].team != Ships[hit->instance].team) {
        return;
    }
    player& plr = *Player;
    // Old guilt fades before the new hit is added, measured from the previous hit. Up to 2 seconds
    // nothing fades, and after a minute all is forgotten. After 7.5 seconds the hit count drops by
    // 7 / 2 = 3 and the damage by 7.5. The time of the last hit must therefore not be updated
    // before this.
    if (plr.friendly_hits != 0) {
        const float t = fix_seconds(Missiontime - plr.friendly_last_hit_time);
        if (t >= 0.0f && t <= 9999.0f) {
            if (t > 60.0f) {
                plr.friendly_hits = 0;
                plr.friendly_damage = 0.0f;
            } else if (t > 2.0f) {
                plr.friendly_hits = std::max(0, plr.friendly_hits - static_cast<int>(std::floor(t)) / 2);
                plr.friendly_damage = std::max(0.0f, plr.friendly_damage - t);
            }
        }
    }
    float damage = 0.0f;
    if (weapon != nullptr && weapon->type == OBJ_WEAPON && weapon->instance >= 0) {
        const int cls = Weapons[weapon->instance].weapon_info_index;
        if (cls >= 0 && cls < static_cast<int>(Weapon_info.size())) {
            damage = Weapon_info[cls].damage;
        }
    }
    const float hull = Ships[hit->instance].ship_max_hull_strength;
    // Hits on large hulls weigh less: 100 damage on a hull of 50000 counts as 2. The divisor stops
    // at 100, which a hull of 100000 reaches.
    if (hull > 1000.0f) {
        damage /= std::min(hull / 1000.0f, 100.0f);
    }
    const int type = ship_type_of_ship(hit->instance);
    if (type >= 0 && type < static_cast<int>(Ship_types.size())) {
        damage *= Ship_types[type].ff_multiplier;
    }
    // A ship the player has not targeted was more likely hit by accident, so the hit counts a
    // fifth.
    if (Player_ai == nullptr || Player_ai->target_objnum != OBJ_INDEX(hit)) {
        damage /= 5.0f;
    }

    plr.friendly_last_hit_time = Missiontime;
    ++plr.friendly_hits;
    // Each hit is a burst of its own, capped, so that no single hit makes a
    // traitor.
    plr.damage_this_burst = std::min(damage, Burst_cap);
    plr.friendly_damage += plr.damage_this_burst;

    const float threshold = ai_friendly_fire_threshold();
    log_printf_category("AI", "Friendly damage: %.1f, threshold: %.1f, inc damage: %.1f, max burst: %d\n",
        plr.friendly_damage, threshold, plr.damage_this_burst, static_cast<int>(Burst_cap));

    // Hits on the instructor have their own limit of 50 at all skill levels and end here, so they
    // do not make the player a traitor.
    if (is_instructor(hit)) {
        if (plr.friendly_damage > 50.0f) {
            builtin_message_send(Message_instructor_attack, nullptr, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0,
                0, -1, -1);
            plr.last_warning_message_time = Missiontime;
            ship& player_ship = Ships[Player_obj->instance];
            // The player's weapon subsystems are knocked out one by one. The totals are computed
            // from these hits, so the recomputation has to follow the loop.
            for (ship_subsys* ss = GET_FIRST(&player_ship.subsys_list); ss != END_OF_LIST(&player_ship.subsys_list);
                 ss = GET_NEXT(ss)) {
                if (ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_WEAPONS) {
                    ss->current_hits = 0.0f;
                }
            }
            ship_recompute_subsystem_totals(&player_ship);
            training_fail();
            mission_do_departure(hit, false);
            gameseq_queue_event(Event_instructor_attacked);
        } else if (fix_seconds(Missiontime - plr.last_warning_message_time) > 4.0f) {
            builtin_message_send(Message_instructor_hit, nullptr, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0, 0,
                -1, -1);
            plr.last_warning_message_time = Missiontime;
        }
        return;
    }
    // The team change comes last. After it the player and the former friends are on different
    // teams, so the team test at the top stops further hits on them from running this again.
    if (plr.friendly_damage > threshold) {
        hit_ship_says(Message_traitor, hit);
        mission_goals_fail_all();
        ai_cancel_rearm_request(Player_obj);
        // The damage before the cap is compared with a random number from 0 to 1: a scaled damage
        // of 0.3 draws a complaint about three times in ten, one above 1 every time. The 4-second
        // gap and the accumulated 50 must be met as well.
        Ships[Player_obj->instance].team = Iff_traitor;
    } else if (damage > rand_float01() && fix_seconds(Missiontime - plr.last_warning_message_time) > 4.0f &&
               plr.friendly_damage > 50.0f) {
        hit_ship_says(Message_oops, hit);
        plr.last_warning_message_time = Missiontime;
    }
}

namespace {

// The object a hit comes from: a weapon's or beam's parent while it lives,
// or the ship that struck. Null: no reaction.
object* hit_attacker(object* hitter, bool weapon_hit)
{
    if (!weapon_hit) {
        return hitter->type == OBJ_SHIP ? hitter : nullptr;
    }
    if (hitter->parent < 0 || hitter->parent >= MAX_OBJECTS) {
        return nullptr;
    }
    object* attacker = &Objects[hitter->parent];
    // Object slots are used again. A parent that died may have left its index to a new object, and
    // only the signature tells the two apart; without this the ship would turn on a stranger.
    if (attacker->signature != hitter->parent_signature || attacker->type == OBJ_GHOST) {
        return nullptr;
    }
    return attacker;
}

// Fire from a ship that must not be shot at: an untargeted, free fighter or
// bomber dodges it.
void dodge_protected_fire(const object* objp, ai_info* aip)
{
    if (!fighter_or_bomber(objp) || object_is_docked(objp) || aip->target_objnum >= 0) {
        return;
    }
    // An attacking ship keeps its mode and changes just the submode, and the start time is set on
    // entry alone, so steady fire does not restart the manoeuvre with each hit.
    if (aip->mode == AIM_ATTACK) {
        if (aip->submode != Sm_avoid_protected_fire) {
            aip->submode = Sm_avoid_protected_fire;
            aip->submode_start_time = Missiontime;
        }
    } else if (aip->mode != AIM_EVADE_WEAPON) {
        aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
        aip->previous_mode = aip->mode;
        aip->previous_submode = aip->submode;
        aip->mode = AIM_EVADE_WEAPON;
        aip->submode = -1;
        aip->submode_start_time = Missiontime;
        aip->mode_expire_time = stamp_from_now(15000);
    }
}

// Which modes react to a hit at all. False: none (or, in safety, only the
// quick start again).
bool mode_reacts_to_hit(object* objp, ai_info* aip, const object* hitter, bool fb)
{
    switch (aip->mode) {
    case AIM_ATTACK:
        if (aip->submode == SM_ATTACK_FOREVER) {
            return false;
        }
        // A nonzero answer from the strafe check ends the reaction here. Only projectiles ask it;
        // for beams and collisions the ship goes on reacting.
        return !(hitter->type == OBJ_WEAPON && ai_strafe_entry_on_hit(objp, OBJ_INDEX(hitter)) != 0);
    case AIM_STAY_NEAR:
    case AIM_STAY_STILL:
    case AIM_STRAFE:
        return true;
    case AIM_GUARD:
        // A guard more than 500 units from the ship it guards does not react. With no guarded ship
        // recorded, the distance does not matter.
        return !(aip->guard_objnum >= 0 && vm_vec_dist(&objp->pos, &Objects[aip->guard_objnum].pos) > 500.0f);
    case AIM_WAYPOINTS:
        return fb;
    case AIM_SAFETY:
        // Both ways out return false, since a ship in safety does not fight back. The difference
        // is that a quick start running for up to a second is not begun anew.
        if (aip->submode == AIS_SAFETY_QUICK_START && fix_seconds(Missiontime - aip->submode_start_time) <= 1.0f) {
            return false;
        }
        aip->submode = AIS_SAFETY_QUICK_START;
        aip->submode_start_time = Missiontime;
        return false;
    case AIM_BAY_EMERGE:
        return !(fix_seconds(Missiontime - aip->submode_start_time) < 5.0f);
    default:
        return false;
    }
}

// An enemy's hit: a fighter or bomber turns on its attacker, unless it is
// busy attacking and healthy; a ship in trouble evades instead. It may burn
// its afterburner to get away.
void react_to_enemy_hit(object* objp, ai_info* aip, object* attacker, bool fb)
{
    // Small ships that are not fighters or bombers also get here, which is why each retaliation
    // asks fb. They can still evade or burn away.
    if (aip->target_objnum != OBJ_INDEX(attacker) && fb) {
        respond_to_attacker(objp, aip, attacker);
    } else if (aip->mode == AIM_ATTACK) {
        const bool healthy = ship_is_healthy(objp);
        const int sub = aip->submode;
        if (healthy && (sub == SM_ATTACK || sub == SM_SUPER_ATTACK || sub == SM_GET_AWAY)) {
            return;
        }
        // Reached with the attacker already targeted, or by a ship that is no fighter or bomber. A
        // ship in trouble that attacks or squiggles goes over to evading, a super attack gets its
        // first second, and in the other submodes fighters and bombers renew their attack.
        if (!healthy) {
            switch (sub) {
            case SM_ATTACK:
            case SM_EVADE_SQUIGGLE:
                aip->submode = SM_EVADE;
                return;
            case SM_EVADE_BRAKE:
                return;
            case SM_SUPER_ATTACK:
                if (fix_seconds(Missiontime - aip->submode_start_time) > 1.0f) {
                    aip->submode = SM_EVADE;
                }
                return;
            default:
                if (fb) {
                    respond_to_attacker(objp, aip, attacker);
                    afterburn_on_hit(objp, aip, attacker);
                }
                return;
            }
        }
        if (fb) {
            respond_to_attacker(objp, aip, attacker);
        }
    } else if (fb) {
        respond_to_attacker(objp, aip, attacker);
    }
    afterburn_on_hit(objp, aip, attacker);
}

} // namespace

// The order of the steps is the logic. Friendly fire is counted before anything that lets the ship
// ignore the hit, the guards are called before the ship's own size and mode are looked at, and its
// own retaliation comes last.
void ai_ship_hit_reaction(object* objp, object* hitter, const vec3d* hit_normal)
{
    if (objp == nullptr || hitter == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    const bool weapon_hit = hitter->type == OBJ_WEAPON || hitter->type == OBJ_BEAM;
    object* attacker = hit_attacker(hitter, weapon_hit);
    if (attacker == nullptr) {
        return;
    }

    // The AI does not steer a player's ship, so only the attacker's time of last attack is noted.
    if (objp->flags[Object::Object_Flags::Player_ship]) {
        if (ai_info* aaip = hit_ai_of(attacker)) {
            aaip->last_attack_time = Missiontime;
        }
        return;
    }
    ai_info* aip = hit_ai_of(objp);
    if (aip == nullptr || aip->mode == AIM_WARP_OUT || aip->mode == AIM_PLAY_DEAD) {
        return;
    }
    // A collision with a big ship calls for avoidance whatever its team. Between teammates it ends
    // there, without hit times, guards or retaliation.
    if (!weapon_hit) {
        const ship_info* sip = hit_class_of(objp);
        const ship_info* big = hit_class_of(attacker);
        if (sip != nullptr && big != nullptr && ship_class_is_small(sip) && ship_class_is_big_or_huge(big)) {
            avoid_big_ship(objp, aip, attacker, hit_normal);
        }
        if (Ships[attacker->instance].team == Ships[objp->instance].team) {
            return;
        }
    }

    if (weapon_hit) {
        // Fire from a protected ship leads to a dodge at most: no friendly damage, no call to the
        // guards, no retaliation.
        if (attacker->flags[Object::Object_Flags::Protected]) {
            dodge_protected_fire(objp, aip);
            return;
        }
        ai_friendly_fire(attacker, objp, hitter);
        // Beams of other ships than the player's cause no reaction past this point, not even a
        // recorded hit time.
        if (hitter->type == OBJ_BEAM && !attacker->flags[Object::Object_Flags::Player_ship]) {
            return;
        }
    }
    if (hitter->flags[Object::Object_Flags::Protected]) {
        return;
    }

    if (ai_info* aaip = hit_ai_of(attacker)) {
        aaip->last_attack_time = Missiontime;
        aaip->last_hit_target_sig = objp->signature;
    }
    aip->last_hit_time = Missiontime;
    if (aip->ai_flags[AI::AI_Flags::No_hit_reaction] || aip->ai_flags[AI::AI_Flags::Ignore_attackers]) {
        return;
    }
    const ship& shipp = Ships[objp->instance];
    // Below 30 % hull a ship waiting for or under repair gives up the request, and the timeout of
    // 30 seconds is set first so that it is in place when the request is cancelled.
    if ((aip->ai_flags[AI::AI_Flags::Awaiting_repair] || aip->ai_flags[AI::AI_Flags::Being_repaired]) &&
        shipp.ship_max_hull_strength > 0.0f && objp->hull_strength / shipp.ship_max_hull_strength < 0.3f) {
        aip->rearm_request_timeout = stamp_from_now(30000);
        ai_cancel_rearm_request(objp);
    }
    if (on_bombing_run(objp, aip)) {
        return;
    }
    if (aip->mode == AIM_STRAFE && aip->target_objnum == OBJ_INDEX(attacker)) {
        if (hitter->type == OBJ_WEAPON) {
            ai_strafe_consider_turret(objp, hitter);
        }
        return;
    }
    // Comes before the size test, because big ships do not turn on attackers themselves but their
    // guards should still come.
    guards_respond(objp, attacker);

    const ship_info* sip = hit_class_of(objp);
    if (sip == nullptr || !ship_class_is_small(sip)) {
        return;
    }
    const bool fb = fighter_or_bomber(objp);
    // An ignored attacker is not fought. Only an idle, undocked fighter or bomber starts to evade;
    // a ship with something to do carries on.
    if (ai_is_ignored(aip, OBJ_INDEX(attacker), false)) {
        if (fb && !object_is_docked(objp) && aip->mode == AIM_NONE) {
            aip->mode = AIM_ATTACK;
            aip->submode = SM_EVADE;
            aip->submode_start_time = Missiontime;
        }
        return;
    }
    if (!mode_reacts_to_hit(objp, aip, hitter, fb)) {
        return;
    }
    if (stamp_passed(aip->ok_to_target_time)) {
        aip->ai_flags.remove(AI::AI_Flags::Formation_object);
        aip->ai_flags.remove(AI::AI_Flags::Keep_wing_formation);
    }
    // The hitter is recorded with its signature before the team check, so a hit by a team the ship
    // does not attack is remembered as well, though it draws no retaliation.
    aip->hitter_objnum = OBJ_INDEX(attacker);
    aip->hitter_sig = attacker->signature;
    const int attacker_team = attacker->type == OBJ_SHIP ? Ships[attacker->instance].team : -1;
    if (attacker_team < 0 || !iff_team_attacks(shipp.team, attacker_team)) {
        return;
    }
    react_to_enemy_hit(objp, aip, attacker, fb);
}

void ai_warn_ship_shockwave(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    const ship_info* sip = hit_class_of(objp);
    float speed = sip != nullptr ? sip->shockwave.speed : 0.0f;
    // The ship's own explosion setting replaces the class value even when it is lower: a class
    // speed of 150 with a special speed of 80 warns nobody.
    if (shipr.use_special_explosion && shipr.use_shockwave) {
        speed = static_cast<float>(shipr.special_exp_shockwave_speed);
    }
    if (speed >= Ship_shockwave_warn_speed) {
        warn_shockwave(AI::AI_Flags::Avoid_ship_shockwave, -1);
    }
}

void ai_warn_weapon_shockwave(object* objp, int weapon_class)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || weapon_class < 0 ||
        weapon_class >= static_cast<int>(Weapon_info.size())) {
        return;
    }
    // Any speed above zero is enough here, unlike the limit of 100 for exploding ships, and only
    // the team of the given ship is warned.
    if (Weapon_info[static_cast<std::size_t>(weapon_class)].shockwave.speed > 0.0f) {
        warn_shockwave(AI::AI_Flags::Avoid_weapon_shockwave, Ships[objp->instance].team);
    }
}

void ai_ship_destroyed(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    // The links must still be in place for the first three steps, so undocking comes after them.
    // This walk reads link->next after the call, which therefore must not take links out of the
    // list.
    for (dock_link* link = objp->dock_list; link != nullptr; link = link->next) {
        object* other = link->docked_objp;
        dead_dock_link_objects(objp, link->dock_point, other, dock_point_used_with(other, objp));
    }
    ai_rearm_cleanup_on_death(objp);
    for (dock_link* link = objp->dock_list; link != nullptr; link = link->next) {
        const ai_info* oaip = hit_ai_of(link->docked_objp);
        if (oaip != nullptr && oaip->mode == AIM_DOCK && oaip->submode >= AIS_DOCK_0 && oaip->submode < AIS_DOCK_4) {
            ai_reverse_dock_animations(link->docked_objp);
        }
    }
    // Fetches the first docked object afresh each time, since undocking changes the list under a
    // walk. The loop ends only because each call removes a link.
    while (object* other = dock_get_first_docked_object(objp)) {
        ai_do_objects_undocked_stuff(objp, other);
    }
    if (ai_info* aip = hit_ai_of(objp)) {
        aip->mode = AIM_NONE;
    }
}

void ai_forget_ship(int shipnum)
{
    // Needs the ship's object index, so call it while the ship still has its object; afterwards it
    // does nothing.
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return;
    }
    const int objnum = Ships[shipnum].objnum;
    object* gone = &Objects[objnum];
    ai_info* gone_aip = hit_ai_of(gone);
    if (gone_aip != nullptr &&
        (gone_aip->ai_flags[AI::AI_Flags::Awaiting_repair] || gone_aip->ai_flags[AI::AI_Flags::Being_repaired])) {
        const int support = gone_aip->support_ship_objnum;
        ai_rearm_state_change(gone, support >= 0 && support < MAX_OBJECTS ? &Objects[support] : nullptr, REPAIR_END);
    }
    if (gone_aip != nullptr) {
        ai_manage_bay_doors(gone, gone_aip, true);
    }
    const int gone_wing = Ships[shipnum].wingnum;
    for (ship_obj_node* so = GET_FIRST(&Ship_object_list); so != END_OF_LIST(&Ship_object_list); so = GET_NEXT(so)) {
        if (so->objnum < 0 || so->objnum == objnum) {
            continue;
        }
        ai_info* aip = hit_ai_of(&Objects[so->objnum]);
        if (aip == nullptr) {
            continue;
        }
        if (aip->target_objnum == objnum) {
            aip->target_objnum = -1;
            // A goal with a resume time was the ship's own answer to an attacker, as
            // respond_to_attacker sets it. With the target gone it is dropped at once instead of
            // running out its time.
            if (aip->resume_goal_time != -1) {
                aip->active_goal = AI_GOAL_NONE;
            }
        }
        if (aip->goal_objnum == objnum) {
            aip->goal_objnum = -1;
        }
        if (aip->guard_objnum == objnum) {
            aip->guard_objnum = -1;
        }
        // Guards of a wing are given a new ship of that wing to guard. Members of the wing itself
        // are passed over.
        if (gone_wing >= 0 && aip->guard_wingnum == gone_wing && Ships[aip->shipnum].wingnum != gone_wing) {
            ai_guard_wing(&Objects[so->objnum], gone_wing);
            if (aip->guard_objnum == objnum) {
                // The leaving ship still heads its wing's list: guard the
                // next member that stays.
                aip->guard_objnum = -1;
                const wing& wingr = Wings[gone_wing];
                // Slots without a ship or object are skipped. If nobody in the wing stays,
                // guard_objnum remains -1.
                for (int i = 0; i < wingr.current_count && i < MAX_SHIPS_PER_WING; ++i) {
                    const int member = wingr.ship_index[i];
                    if (member >= 0 && member != shipnum && Ships[member].objnum >= 0) {
                        aip->guard_objnum = Ships[member].objnum;
                        aip->guard_sig = Objects[aip->guard_objnum].signature;
                        break;
                    }
                }
            }
        }
        if (aip->hitter_objnum == objnum) {
            aip->hitter_objnum = -1;
        }
    }
    // The leaving ship's own goal_objnum is still intact, because the loop skips that ship. It
    // names the object the formation flies on, whose slots are now numbered without the ship.
    if (gone_aip != nullptr && gone_aip->ai_flags[AI::AI_Flags::Formation_object] && gone_aip->goal_objnum >= 0) {
        ai_formation_object_recalculate_slotnums(gone_aip->goal_objnum, objnum);
    }
}
