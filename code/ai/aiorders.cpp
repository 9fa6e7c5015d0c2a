/*
 * An order here takes effect by writing a mode, usually with a submode, a start time and a target
 * or goal object, into the ship's AI record; no movement is computed. Input that an order cannot
 * use mostly ends it early. Attack, guard and formation orders also drop a pending rearm and move
 * ok_to_target_time ahead, by 12 seconds for attack and guard and 48 for formation. Guarding one
 * ship can turn into guarding its wing, and a guarded object is kept as object number plus
 * signature, so that a later object in the same slot can be told apart.
 */
#include "ai/aiorders.h"

#include "ai/ai.h"
#include "ai/aibay.h"
#include "ai/airearm.h"
#include "ai/aitarget.h"
#include "ai/autopilot.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"

namespace {

// Accepts an unchecked object: null, another object type or an instance outside Ships gives null,
// so callers test only the result.
ship* ship_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Takes null as well, so the result of ship_of can be passed straight in; a class index out of
// range also gives null.
const ship_info* class_of(const ship* shipp)
{
    if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return &Ship_info[shipp->ship_info_index];
}

// Clamps the skill level to 0 to 4 before it indexes max_attacking: -1 gives 0 and 7 gives 4.
int skill_index()
{
    return Game_skill_level < 0 ? 0 : (Game_skill_level > 4 ? 4 : Game_skill_level);
}

// A pending rearm request is given up.
void cancel_rearm(object* objp, ai_info* aip)
{
    // Only a ship that is waiting for repair has something to abort. The support ship may be
    // unknown, in which case the abort is passed on with null.
    if (aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
        object* support = aip->support_ship_objnum >= 0 && aip->support_ship_objnum < MAX_OBJECTS
                              ? &Objects[aip->support_ship_objnum]
                              : nullptr;
        ai_rearm_state_change(objp, support, REPAIR_ABORTED);
    }
    // Set even when no request was pending, so an order that cancels rearming always restarts this
    // 60 second timeout.
    aip->rearm_request_timeout = stamp_from_now(60000);
}

// Lets a ship engage a target it had been told to ignore. The list is searched first, and the
// single ignore_objnum is looked at when the list holds no match.
void clear_ignore_of(ai_info* aip, int objnum)
{
    // A search for an enemy can yield a negative number for no target, which leaves nothing to
    // clear.
    if (objnum < 0) {
        return;
    }
    for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
        if (aip->ignore_new_objnums[i] == objnum) {
            aip->ignore_new_objnums[i] = IGNORE_SLOT_EMPTY;
            aip->ignore_new_sigs[i] = -1;
            return;
        }
    }
    if (aip->ignore_objnum == objnum) {
        aip->ignore_objnum = IGNORE_SLOT_EMPTY;
    }
}

// Shared by the waypoint and fly-to-ship orders. The wing keeps formation unless the autopilot is
// engaged in a mission with autopilot cinematics. Either way an earlier order to form on another
// object ends here.
void formation_choice(ai_info* aip)
{
    if (Autopilot_engaged && The_mission.flags[Mission::Spec_Flags::Use_autopilot_cinematics]) {
        aip->ai_flags.remove(AI::AI_Flags::Keep_wing_formation);
    } else {
        aip->ai_flags.set(AI::AI_Flags::Keep_wing_formation);
    }
    aip->ai_flags.remove(AI::AI_Flags::Formation_object);
}

// Sets guard_vec to the offset from the guarded object to the guard's post: the direction in which
// the guard now lies, with a length worked out from both radii.
void set_guard_vector(ai_info* aip, const object* guard, const object* guarded)
{
    Assertion(guard != guarded, "A ship may not guard itself");
    // An object has no direction to itself and a zero vector cannot be normalised, so a random
    // direction of length 100 stands in.
    if (guard == guarded) {
        vm_vec_random_unit(&aip->guard_vec);
        vm_vec_scale(&aip->guard_vec, 100.0f);
        return;
    }
    // Radii 10 and 15 give 25 * 5 + 50 = 175. Radii 40 and 60 give 550, which is over 300, so the
    // post moves in to 60 * 1.25 = 75 from the guarded centre.
    float radius = (guard->radius + guarded->radius) * 5.0f + 50.0f;
    if (radius > 300.0f) {
        radius = guarded->radius * 1.25f;
    }
    vm_vec_sub(&aip->guard_vec, &guard->pos, &guarded->pos);
    const float length = vm_vec_mag(&aip->guard_vec);
    // A guard still far off gets its direction bent by a random vector of half its length, at most
    // 30 degrees, so that guards arriving from the same side spread out instead of sharing one
    // post.
    if (length > 3.0f * radius) {
        vec3d perturb;
        vm_vec_random_unit(&perturb);
        vec3d dir = aip->guard_vec;
        vm_vec_normalize_in_place(&dir);
        vm_vec_scale_add(&dir, &dir, &perturb, 0.5f);
        vm_vec_normalize_in_place(&dir);
        vm_vec_copy_scale(&aip->guard_vec, &dir, length);
    }
    vm_vec_normalize_in_place(&aip->guard_vec);
    vm_vec_scale(&aip->guard_vec, radius);
}

// shipp must not be null; without a player ship the answer is false.
bool on_player_team(const ship* shipp)
{
    return Player_ship != nullptr && shipp->team == Player_ship->team;
}

} // namespace

// Settles the target first, given or searched for, and then stores it and switches the record to
// attack mode. The steps after the search must cope with a negative target, since the search may
// find nobody.
void ai_attack_object(object* attacker, object* attacked, int priority, int ship_class)
{
    ai_info* aip = ai_info_of(attacker);
    Assertion(aip != nullptr, "The attacker has no AI record");
    if (aip == nullptr) {
        return;
    }
    const ship* shipp = ship_of(attacker);
    if (on_player_team(shipp)) {
        aip->last_order_time = stamp_now();
    }
    aip->ok_to_target_time = stamp_from_now(0);
    if (attacker == attacked) {
        report_error(LOCATION, "Ship %s was ordered to attack itself", shipp->ship_name);
        return;
    }
    const ship_info* sip = class_of(shipp);
    // This is only logged; a large ship carries out the order like any other.
    if (attacked != nullptr && sip != nullptr && !ship_class_is_small(sip)) {
        const ship* tship = ship_of(attacked);
        log_printf_category("AI", "AI ship %s is large ship ordered to attack %s\n", shipp->ship_name,
            tship != nullptr ? tship->ship_name : "non-ship");
    }

    int target = -1;
    if (attacked != nullptr) {
        target = OBJ_INDEX(attacked);
        // Lock time built up on the old target must not count for a new one, while a repeated
        // order on the same target keeps it.
        if (target != aip->target_objnum) {
            aip->missile_lock_time = 0.0f;
        }
    } else {
        aip->choose_enemy_time = stamp_from_now(0);
        // The third argument is the one for which ai_default_behaviour passes the skill level's
        // max_attacking; here it is fixed at 4, and the range is a hundred times larger than
        // there.
        target = ai_choose_enemy(OBJ_INDEX(attacker), 99999.9f, 4, ship_class);
    }
    ai_set_target_object(aip, target);
    cancel_rearm(attacker, aip);
    aip->ok_to_target_time = stamp_from_now(12000);
    clear_ignore_of(aip, target);

    aip->mode = AIM_ATTACK;
    aip->submode = SM_ATTACK;
    aip->submode_start_time = Missiontime;
    if (priority != 0) {
        report_error(LOCATION, "An attack order must have priority 0, not %d", priority);
    }
    // A subsystem chosen on an earlier target would otherwise stay selected, so the attack starts
    // on the ship as a whole.
    ai_set_target_subsystem(aip, nullptr, -1);
    if (target >= 0) {
        // The flag sits on the target object, not in this attacker's record, so its removal holds
        // for other ships too.
        Objects[target].flags.remove(Object::Object_Flags::Protected);
    }
}

// Mode and attack_wingnum are written before a member is picked, so a wing with no ships present
// still leaves the attacker in attack mode, with its old target.
void ai_attack_wing(object* attacker, int wingnum)
{
    ai_info* aip = ai_info_of(attacker);
    Assertion(aip != nullptr && wingnum >= 0 && wingnum < MAX_WINGS, "attacker and wing");
    if (aip == nullptr || wingnum < 0 || wingnum >= MAX_WINGS) {
        return;
    }
    aip->attack_wingnum = wingnum;
    aip->mode = AIM_ATTACK;
    aip->submode = SM_ATTACK;
    aip->submode_start_time = Missiontime;
    aip->ok_to_target_time = stamp_from_now(0);
    const wing& wingp = Wings[wingnum];
    if (wingp.current_count <= 0) {
        return;
    }
    // With 4 ships present, 0.7 gives 2.8 and so member 2. A random value of exactly 1 would give
    // 4, one past the last member, and the next test turns that into 0.
    int member = static_cast<int>(rand_float01() * static_cast<float>(wingp.current_count));
    if (member >= wingp.current_count) {
        member = 0;
    }
    const int shipnum = wingp.ship_index[member];
    if (shipnum >= 0 && shipnum < MAX_SHIPS) {
        ai_set_target_object(aip, Ships[shipnum].objnum);
    }
    cancel_rearm(attacker, aip);
    aip->ok_to_target_time = stamp_from_now(12000);
}

// Refines an attack already under way: it reads the target from the record and leaves the mode
// alone, so a target must have been set before. On a return of 0 nothing has been changed.
int ai_attack_subsystem(object* attacker, int subnum)
{
    ai_info* aip = ai_info_of(attacker);
    if (aip == nullptr || aip->target_objnum < 0 || aip->target_objnum >= MAX_OBJECTS) {
        return 0;
    }
    ship* tship = ship_of(&Objects[aip->target_objnum]);
    if (tship == nullptr) {
        return 0;
    }
    ship_subsys* ss = ship_get_indexed_subsys(tship, subnum, &attacker->pos);
    if (ss == nullptr) {
        return 0;
    }
    ai_set_target_subsystem(aip, ss, aip->target_objnum);
    clear_ignore_of(aip, aip->target_objnum);
    cancel_rearm(attacker, aip);
    aip->ok_to_target_time = stamp_from_now(12000);
    return 1;
}

void ai_evade_object(object* evader, object* evaded)
{
    ai_info* aip = ai_info_of(evader);
    if (aip == nullptr || evaded == nullptr) {
        return;
    }
    if (evader == evaded) {
        report_error(LOCATION, "A ship may not evade itself");
        return;
    }
    // The evaded object goes into the ordinary target slot and replaces any attack target.
    ai_set_target_object(aip, OBJ_INDEX(evaded));
    aip->mode = AIM_EVADE;
}

// Decides between one ship and its wing. A guard from wing 2 told to guard a ship of wing 5 is
// handed to ai_guard_wing, while a ship of wing 2, or one without a wing, is guarded by itself.
// The profile flag forces the single ship in every case.
void ai_guard_object(object* guard, object* other)
{
    ai_info* aip = ai_info_of(guard);
    const ship* other_ship = ship_of(other);
    Assertion(guard != other, "A ship may not guard itself");
    if (aip == nullptr || other_ship == nullptr || guard == other) {
        return;
    }
    aip->last_order_time = stamp_from_now(1);
    const ship* guard_ship = ship_of(guard);
    if (other_ship->wingnum < 0 || other_ship->wingnum == guard_ship->wingnum ||
        ai_profile_current()->flags[AI::Profile_Flags::Ai_guards_specific_ship_in_wing]) {
        aip->guard_objnum = OBJ_INDEX(other);
        aip->guard_sig = other->signature;
        // -1 marks that a single ship is guarded, and clears a wing left from an earlier order.
        aip->guard_wingnum = -1;
        aip->mode = AIM_GUARD;
        aip->submode = AIS_GUARD_STATIC;
        aip->submode_start_time = Missiontime;
        set_guard_vector(aip, guard, other);
        cancel_rearm(guard, aip);
        aip->ok_to_target_time = stamp_from_now(12000);
        return;
    }
    ai_guard_wing(guard, other_ship->wingnum);
}

// A wing is guarded through its first ship, whose position sets the guard vector. The player's own
// object is refused.
void ai_guard_wing(object* guard, int wingnum)
{
    ai_info* aip = ai_info_of(guard);
    if (aip == nullptr || wingnum < 0 || wingnum >= MAX_WINGS || guard == Player_obj) {
        return;
    }
    if (on_player_team(ship_of(guard))) {
        aip->last_order_time = stamp_now();
    }
    cancel_rearm(guard, aip);
    aip->ok_to_target_time = stamp_from_now(12000);
    const wing& wingp = Wings[wingnum];
    // With nobody to guard, an earlier guard order is wiped too and the ship is left without a
    // mode.
    if (wingp.current_count <= 0 || wingp.ship_index[0] < 0) {
        aip->guard_objnum = -1;
        aip->guard_wingnum = -1;
        aip->mode = AIM_NONE;
        return;
    }
    object* first = &Objects[Ships[wingp.ship_index[0]].objnum];
    // The first ship of the wing cannot guard itself, so it keeps the mode it had.
    if (first == guard) {
        return;
    }
    aip->guard_wingnum = wingnum;
    aip->guard_objnum = OBJ_INDEX(first);
    aip->guard_sig = first->signature;
    aip->mode = AIM_GUARD;
    aip->submode = AIS_GUARD_STATIC;
    aip->submode_start_time = Missiontime;
    set_guard_vector(aip, guard, first);
}

void ai_stay_near(object* objp, object* other, float distance)
{
    ai_info* aip = ai_info_of(objp);
    Assertion(objp != other, "A ship may not stay near itself");
    if (aip == nullptr || other == nullptr) {
        return;
    }
    aip->mode = AIM_STAY_NEAR;
    aip->submode = -1;
    aip->submode_start_time = Missiontime;
    aip->stay_near_distance = distance;
    aip->goal_objnum = OBJ_INDEX(other);
    // Number and signature are stored together, because the number alone could later name a
    // different object.
    aip->goal_sig = other->signature;
}

// The point is copied, so the caller's vector need not outlive the call. Without one, a ship at
// the origin facing along z holds (0, 0, 100).
void ai_stay_still(object* objp, const vec3d* point)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr) {
        return;
    }
    aip->mode = AIM_STAY_STILL;
    if (point != nullptr) {
        aip->stay_still_pos = *point;
    } else {
        vm_vec_scale_add(&aip->stay_still_pos, &objp->pos, &objp->orient.fvec, 100.0f);
    }
}

void ai_keep_safe_distance(object* objp)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr) {
        return;
    }
    aip->mode = AIM_SAFETY;
    aip->submode = AIS_SAFETY_QUICK_START;
    aip->submode_start_time = Missiontime;
}

void ai_start_waypoints(object* objp, waypoint_list* wp_list, int wp_flags)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr) {
        return;
    }
    // Repeating the order for the list already being flown must not send the ship back to the
    // first waypoint, so the index is kept.
    if (aip->mode == AIM_WAYPOINTS && aip->wp_list == wp_list) {
        if (aip->wp_index == -1) {
            report_warning(LOCATION, "aip->wp_index should have been assigned already!");
            aip->wp_index = 0;
        }
        return;
    }
    formation_choice(aip);
    // The list is stored by pointer and compared by pointer above, so it has to outlive the order.
    aip->wp_list = wp_list;
    aip->wp_index = 0;
    aip->wp_flags = wp_flags;
    aip->mode = AIM_WAYPOINTS;
    Assertion(aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC, "aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC");
}

void ai_fly_to_ship(object* objp, int shipnum)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr || shipnum < 0 || shipnum >= MAX_SHIPS) {
        return;
    }
    formation_choice(aip);
    aip->mode = AIM_FLY_TO_SHIP;
    aip->submode_start_time = Missiontime;
    aip->target_objnum = Ships[shipnum].objnum;
    // The old subsystem belonged to the previous target and must not be carried over to this one.
    ai_set_target_subsystem(aip, nullptr, -1);
    Assertion(aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC, "aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC");
}

// The mode is left as it is; formation flying is expressed through the Formation_object flag and
// the goal object.
void ai_form_on_wing(object* objp, object* leader)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr || leader == nullptr) {
        return;
    }
    if (objp == leader) {
        // Forming on oneself is tolerated in multiplayer and asserted against elsewhere; in both
        // cases nothing changes.
        Assertion((Game_mode & GM_MULTIPLAYER) != 0, "A ship may not form on itself");
        return;
    }
    const ship* shipp = ship_of(objp);
    const ship_info* sip = class_of(shipp);
    if (sip == nullptr || !(sip->flags[Ship::Class_Flags::Fighter] || sip->flags[Ship::Class_Flags::Bomber])) {
        log_printf_category("AI", "Warning: Ship %s tried to form on player's wing, but not fighter or bomber.\n",
            shipp->ship_name);
        return;
    }
    // The two formation flags exclude each other: here the object wins, in formation_choice the
    // wing.
    aip->ai_flags.remove(AI::AI_Flags::Keep_wing_formation);
    aip->ai_flags.set(AI::AI_Flags::Formation_object);
    aip->goal_objnum = OBJ_INDEX(leader);
    // The call gets only the leader's number, so this ship's flag and goal must be set beforehand
    // for it to be given a slot.
    ai_formation_object_recalculate_slotnums(OBJ_INDEX(leader));
    cancel_rearm(objp, aip);
    aip->ok_to_target_time = stamp_from_now(48000);
}

void ai_begin_warp_out(object* objp, ai_info* aip)
{
    if (objp == nullptr || aip == nullptr) {
        return;
    }
    ai_cancel_rearm_request(objp);
    // Repeated calls must not restart a warp already in progress, so the first stage is set only
    // on entering the mode.
    if (aip->mode != AIM_WARP_OUT) {
        aip->mode = AIM_WARP_OUT;
        aip->submode = AIS_WARP_1;
        aip->submode_start_time = Missiontime;
    }
}

// The record is reset before the class is looked at, so a docked ship, or one whose class has no
// case below, ends with AIM_NONE.
void ai_default_behaviour(object* objp)
{
    ai_info* aip = ai_info_of(objp);
    Assertion(aip != nullptr, "The ship has no AI record");
    if (aip == nullptr) {
        return;
    }
    aip->mode = AIM_NONE;
    aip->submode_start_time = Missiontime;
    aip->active_goal = AI_GOAL_NONE;
    if (object_is_docked(objp)) {
        return;
    }
    const ship* shipp = ship_of(objp);
    const ship_info* sip = class_of(shipp);
    if (sip == nullptr) {
        return;
    }
    using CF = Ship::Class_Flags;
    // Ships whose names begin with "instructor" are kept from attacking by default; they match no
    // later case and stay without a mode.
    if ((sip->flags[CF::Fighter] || sip->flags[CF::Bomber]) && strnicmp_ascii(shipp->ship_name, "instructor", 10) != 0) {
        const int enemy = ai_choose_enemy(OBJ_INDEX(objp), 1000.0f,
            ai_profile_current()->max_attacking[skill_index()], -1);
        // The search may find nobody within 1000; attack mode is entered all the same.
        ai_set_target_object(aip, enemy);
        aip->mode = AIM_ATTACK;
        aip->submode = SM_ATTACK;
    } else if (sip->flags[CF::Support]) {
        aip->mode = AIM_SAFETY;
        aip->submode = AIS_SAFETY_QUICK_START;
        aip->ai_flags.remove(AI::AI_Flags::Repairing);
    } else if (sip->flags[CF::Sentrygun]) {
        aip->mode = AIM_SENTRY_GUN;
    }
}
