// Homing targets of weapons in flight: the shooter's lock rules, the class's
// lock restrictions, and the warning the player hears when a seeker homes on
// the player's ship.
#include "weapon/weapon.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"

namespace {

using WIF = Weapon::Info_Flags;

// Whether a target of team t counts as a friend of the firing ship: same team,
// unless the ship follows an order that lets it attack its own team.
bool weapon_target_is_friendly(const ship* parent_shipp, const ai_info* parent_aip, int t)
{
    // A missing parent leaves here, which keeps the read of parent_aip below valid: the caller
    // sets parent_shipp and parent_aip together or returns.
    if (parent_shipp == nullptr || parent_shipp->team != t) {
        return false;
    }
    // The goal number doubles as a state, so -1, the dynamic marker and anything outside 0 to
    // MAX_AI_GOALS - 1 must be ruled out before it indexes goals.
    const int goal = parent_aip->active_goal;
    if (goal != -1 && goal != AI_ACTIVE_GOAL_DYNAMIC && goal >= 0 && goal < MAX_AI_GOALS &&
        parent_aip->goals[goal].flags[AI::Goal_Flags::Attack_friendly]) {
        return false;
    }
    return true;
}

// Both homing fields are stored before the warning, since weapon_lock_warning compares
// homing_object with the player's ship.
void weapon_home_on(weapon* wp, object* target, ship_subsys* target_subsys)
{
    wp->homing_object = target;
    wp->homing_subsys = target_subsys;
    weapon_lock_warning(wp);
}

} // namespace

void weapon_set_homing_target(int weapon_objnum, int parent_objnum, int target_objnum, bool target_is_locked,
    ship_subsys* target_subsys)
{
    if (weapon_objnum < 0 || weapon_objnum >= MAX_OBJECTS) {
        return;
    }
    object* wobjp = &Objects[weapon_objnum];
    Assertion(wobjp->type == OBJ_WEAPON, "Objects[weapon_objnum].type == OBJ_WEAPON");
    if (wobjp->type != OBJ_WEAPON || wobjp->instance < 0 || wobjp->instance >= MAX_WEAPONS) {
        return;
    }
    weapon* wp = &Weapons[wobjp->instance];
    if (wp->weapon_info_index < 0 || wp->weapon_info_index >= weapon_info_size()) {
        return;
    }
    // This flag is lasting: once set, for example by the No_secondary_lockon case below, later
    // calls leave the weapon's target alone.
    if (wp->weapon_flags & WF_NO_HOMING) {
        return;
    }
    const weapon_info* wip = &Weapon_info[wp->weapon_info_index];

    const ship* parent_shipp = nullptr;
    const ai_info* parent_aip = nullptr;
    if (parent_objnum >= 0 && parent_objnum < MAX_OBJECTS) {
        const object* parent_objp = &Objects[parent_objnum];
        Assertion(parent_objp->type == OBJ_SHIP, "The parent of a homing weapon must be a ship");
        if (parent_objp->type == OBJ_SHIP && parent_objp->instance >= 0 && parent_objp->instance < MAX_SHIPS) {
            parent_shipp = &Ships[parent_objp->instance];
            // A ship barred from locking turns its weapon into a dumbfire one. The address of
            // obj_used_list, the list head, stands for "homing on nothing", and both target
            // numbers go to -1.
            if (parent_shipp->flags[Ship::Ship_Flags::No_secondary_lockon]) {
                wp->weapon_flags |= WF_NO_HOMING;
                wp->homing_object = &obj_used_list;
                wp->homing_subsys = nullptr;
                wp->target_num = -1;
                wp->target_sig = -1;
                return;
            }
            // Leaves the weapon's present target as it is. Past this point a non-null parent_shipp
            // implies a non-null parent_aip.
            if (parent_shipp->ai_index < 0 || parent_shipp->ai_index >= MAX_AI_INFO) {
                return;
            }
            parent_aip = &Ai_info[parent_shipp->ai_index];
        }
    }

    // An out-of-range number becomes a null target, which further down clears target_num and
    // target_sig.
    object* target = target_objnum >= 0 && target_objnum < MAX_OBJECTS ? &Objects[target_objnum] : nullptr;
    // Stays -1 for targets that are neither ships nor weapons, such as asteroids.
    int t = -1;
    if (target != nullptr && (target->type == OBJ_SHIP || target->type == OBJ_WEAPON)) {
        t = obj_team(target);
    }
    const bool friendly = weapon_target_is_friendly(parent_shipp, parent_aip, t);

    bool may_home = true;
    // An IFF restriction replaces the friend rule altogether. A class restricted to the shooter's
    // own team can therefore home on a ship of that team without any attack order.
    if (weapon_has_team_lock_restriction(wip) && target != nullptr) {
        may_home = weapon_target_satisfies_lock_restrictions(wip, target);
    } else if (friendly) {
        // A friend is refused except in a multiplayer dogfight where its team is Iff_traitor, the
        // case in which players sharing a team are opponents.
        may_home = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) && t == Iff_traitor;
    }

    // A refused or missing target clears the number and signature but leaves homing_object and
    // homing_subsys untouched.
    if (target == nullptr || !may_home) {
        wp->target_num = -1;
        wp->target_sig = -1;
    } else {
        wp->target_num = target_objnum;
        wp->nearest_dist = 99999.0f;
        wp->target_sig = target->signature;
        // Without a lock the target is still recorded in target_num, but homing_object does not
        // change here. The lock is part of the condition, so an unlocked weapon goes on to the
        // heat test.
        if (wip->wi_flags[WIF::Homing_aspect] && target_is_locked) {
            weapon_home_on(wp, target, target_subsys);
        } else if (wip->wi_flags[WIF::Homing_javelin] && target_is_locked) {
            // Looks at the subsystem the weapon held before this call; target_subsys is not
            // consulted for the choice. system_info is checked because its type is read next.
            const bool on_engine = wp->homing_subsys != nullptr && wp->homing_subsys->system_info != nullptr &&
                                   wp->homing_subsys->system_info->type == SUBSYSTEM_ENGINE;
            if (target->type != OBJ_SHIP || on_engine) {
                weapon_home_on(wp, target, target_subsys);
            } else {
                // Javelins home only on engines they can see.
                wp->homing_subsys = ship_nearest_subsys_in_view(&Ships[target->instance], &wobjp->pos);
                // With no engine in view the javelin homes on nothing, while target_num still
                // names the ship.
                if (wp->homing_subsys == nullptr) {
                    wp->homing_object = &obj_used_list;
                } else {
                    Assertion(wp->homing_subsys->parent_objnum == target_objnum,
                        "wp->homing_subsys->parent_objnum == target_objnum");
                    wp->homing_object = target;
                    weapon_lock_warning(wp);
                }
            }
        } else if (wip->wi_flags[WIF::Homing_heat]) {
            // Heat seekers need no lock. The untargeted kind keeps target_num but gets no homing
            // object, so no warning sounds from here.
            if (wip->wi_flags[WIF::Untargeted_heat_seeker]) {
                wp->homing_object = &obj_used_list;
                wp->homing_subsys = nullptr;
            } else {
                weapon_home_on(wp, target, target_subsys);
            }
        }
    }

    // A lock extends the remaining life by a fifth to allow for the chase: 10 becomes 12. The
    // factor multiplies whatever is left, so a second qualifying call would make that 14.4.
    if (target_is_locked && wp->target_num != -1 && weapon_info_is_lock_homing(wip)) {
        wp->lifeleft *= 1.2f;
        if (MULTIPLAYER_MASTER) {
            wp->weapon_flags |= WF_HOMING_UPDATE_NEEDED;
        }
    }

    // Runs for refused targets too and passes the number as received, not the checked pointer. The
    // earlier returns skip it.
    ai_update_danger_weapon(target_objnum, weapon_objnum);
}

// Sounds at most once per weapon: the flag is set on the first warning, and later retargeting onto
// the player stays silent. The null test on Player_obj comes first so that a null homing_object
// cannot match it.
void weapon_lock_warning(weapon* wp)
{
    if (Player_obj == nullptr || wp->homing_object != Player_obj || (wp->weapon_flags & WF_LOCK_WARNING_PLAYED)) {
        return;
    }
    wp->weapon_flags |= WF_LOCK_WARNING_PLAYED;
    const weapon_info& wi = Weapon_info[wp->weapon_info_index];
    // Aspect is the default and is replaced for heat and javelin classes, so a class with both
    // heat and aspect flags plays 25.
    int sound = 42; // aspect lock warning
    if (wi.wi_flags[WIF::Homing_heat] || wi.wi_flags[WIF::Homing_javelin]) {
        sound = 25; // heat-seeker warning
    } else {
        Assertion(wi.wi_flags[WIF::Homing_aspect],
            "Weapon_info[wp->weapon_info_index].wi_flags[Weapon::Info_Flags::Homing_aspect]");
    }
    weapon_play_player_sound(gamesnd_id(sound));
}

// One IFF entry among the restrictions is enough to make this true, whatever the other entries
// are.
bool weapon_has_team_lock_restriction(const weapon_info* wip)
{
    for (const auto& restriction : wip->ship_restrict) {
        if (restriction.first == LockRestrictionType::IFF) {
            return true;
        }
    }
    return false;
}

// Entries are alternatives, so the first match admits the target. With TYPE 2 and IFF 1 listed, a
// ship of type 3 on team 1 passes. Targets that are not ships pass without a look at the list,
// including weapons such as bombs.
bool weapon_target_satisfies_lock_restrictions(const weapon_info* wip, const object* target)
{
    if (target->type != OBJ_SHIP || wip->ship_restrict.empty()) {
        return true;
    }
    if (target->instance < 0 || target->instance >= MAX_SHIPS) {
        return false;
    }
    const ship& shipr = Ships[target->instance];
    // With an unusable class index the TYPE and SPECIES entries cannot match, but IFF still can,
    // since the team is read from the ship itself.
    const ship_info* sip = shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()
                               ? &Ship_info[shipr.ship_info_index]
                               : nullptr;
    for (const auto& restriction : wip->ship_restrict) {
        switch (restriction.first) {
        case LockRestrictionType::TYPE:
            if (sip != nullptr && sip->ship_type_index == restriction.second) {
                return true;
            }
            break;
        case LockRestrictionType::CLASS:
            if (shipr.ship_info_index == restriction.second) {
                return true;
            }
            break;
        case LockRestrictionType::SPECIES:
            if (sip != nullptr && sip->species == restriction.second) {
                return true;
            }
            break;
        case LockRestrictionType::IFF:
            if (shipr.team == restriction.second) {
                return true;
            }
            break;
        // A restriction kind not handled above admits the target at once, whatever entries follow
        // it.
        default:
            return true;
        }
    }
    return false;
}
