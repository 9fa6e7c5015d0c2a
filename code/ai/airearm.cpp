/*
 * Moves a rearm service through its states and keeps the served ship's AI record in step with the
 * support ship's. A request either finds a support ship or has one called in. Requests,
 * cancellations and deaths all end in ai_rearm_state_change, which updates the served ship first,
 * then the support ship, and lastly tells the network clients. The two records point at each
 * other: support_ship_objnum with its signature on the served ship, goal_objnum with the Repairing
 * flag on the support ship.
 */
#include "ai/airearm.h"

#include "ai/ai.h"
#include "ai/aidock.h"
#include "ai/aigoals.h"
#include "hud/hud.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "network/multi.h"
#include "network/multi_repair.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_support.h"

namespace {

using AF = AI::AI_Flags;

// Null for a null object, for anything but a ship and for an instance outside Ships.
ship* ship_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Object numbers are reused, so a stored number counts only while the signature stored with it
// still matches.
bool object_valid(int objnum, int sig)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE && Objects[objnum].signature == sig;
}

// Clamped to 0 to 4 to index a table by skill: a level of 7 gives 4, a level of -1 gives 0.
int skill_index()
{
    return Game_skill_level < 0 ? 0 : (Game_skill_level > 4 ? 4 : Game_skill_level);
}

// 30 to 40 seconds from now.
stamp service_rest_stamp()
{
    // In milliseconds: a draw of 0.5 gives 35000.
    return stamp_from_now(static_cast<int>((30.0f + 10.0f * rand_float01()) * 1000.0f));
}

// The player of the ship: the local player's 0 for the player's ship (or a
// player ship of a network game), else -1.
int player_index_of(const object* objp)
{
    // Without the null test a null object would match while Player_obj is null.
    if (objp == Player_obj && objp != nullptr) {
        return 0;
    }
    if ((Game_mode & GM_MULTIPLAYER) && objp->flags[Object::Object_Flags::Player_ship]) {
        return 0;
    }
    return -1;
}

// In a network game only the master sends the messages, so that clients do not send them a second
// time.
bool may_message_player()
{
    return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

} // namespace

// The answer of ship_find_repair_ship decides: with 0 or 2 the requester is queued without a
// partner and a support ship is called in, with 1 or 3 the ship found is queued for it. The
// requester must not be waiting already.
int ai_issue_rearm_request(object* requester)
{
    ai_info* aip = ai_info_of(requester);
    Assertion(aip != nullptr, "The requester must be a ship with an AI record");
    Assertion(aip == nullptr || !aip->ai_flags[AF::Awaiting_repair], "The requester already awaits repair");
    Assertion(is_support_allowed(requester), "The requester may not call for support");
    if (aip == nullptr) {
        return -1;
    }
    // One minute, started before the search, so it runs whichever way the request turns out.
    aip->rearm_request_timeout = stamp_from_now(60000);

    object* support = nullptr;
    const int found = ship_find_repair_ship(requester, &support);
    switch (found) {
    case 0:
    case 2:
        // With a null support ship only the requester's record changes; there is no one yet to
        // receive the rearm goal.
        ai_rearm_state_change(requester, nullptr, REPAIR_QUEUED);
        support_ship_call_in(requester);
        return -1;
    case 1:
    case 3:
        if (support == nullptr) {
            return -1;
        }
        // Queuing gives the support ship its goal through ai_queue_rearm_goal. The requester's
        // support_ship_objnum is filled in later, by REPAIR_ON_WAY.
        ai_rearm_state_change(requester, support, REPAIR_QUEUED);
        return OBJ_INDEX(support);
    default:
        report_error(LOCATION, "This case should have already been caught by the is_support_allowed precheck!");
        return -1;
    }
}

// Works in two passes over the same state: the first switch changes the served ship, the second
// the support ship if there is one. objp is the served ship even when the event happened to the
// support ship.
void ai_rearm_state_change(object* objp, object* support_objp, int state)
{
    ai_info* aip = ai_info_of(objp);
    Assertion(aip != nullptr, "The serviced object must be a ship");
    if (aip == nullptr) {
        return;
    }
    ai_info* support_aip = ai_info_of(support_objp);
    const int p = player_index_of(objp);
    // Stays 0 for the states that set no rest (begin, queued, on its way), and that 0 then
    // replaces the support ship's service time below.
    stamp rest = 0;

    switch (state) {
    case REPAIR_BEGIN:
        aip->ai_flags.set(AF::Being_repaired);
        aip->ai_flags.remove(AF::Awaiting_repair);
        // Being repaired costs the player points in single-player games only, by an amount that
        // depends on the skill level.
        if (!(Game_mode & GM_MULTIPLAYER) && objp->flags[Object::Object_Flags::Player_ship] && Player != nullptr) {
            Player->stats.m_score -= ai_profile_current()->repair_penalty[skill_index()];
        }
        break;
    case REPAIR_END:
        // Has to be tested before the flag is removed below. REPAIR_BEGIN clears Awaiting_repair,
        // so the link to the support ship is dropped here only when the service ends while the
        // ship is waiting.
        if (aip->ai_flags[AF::Awaiting_repair]) {
            aip->support_ship_objnum = -1;
        }
        aip->ai_flags.remove(AF::Awaiting_repair);
        aip->ai_flags.remove(AF::Being_repaired);
        rest = service_rest_stamp();
        break;
    case REPAIR_QUEUED:
        aip->ai_flags.set(AF::Awaiting_repair);
        if (aip == Player_ai) {
            hud_support_view_start();
        }
        break;
    case REPAIR_ABORTED:
    case REPAIR_SUPPORT_KILLED:
        // Docked ships are parted first, while the links between the two records are still in
        // place.
        if (support_objp != nullptr && dock_check_find_direct_docked_object(support_objp, objp)) {
            ai_do_objects_undocked_stuff(support_objp, objp);
        }
        aip->support_ship_objnum = -1;
        aip->ai_flags.remove(AF::Awaiting_repair);
        aip->ai_flags.remove(AF::Being_repaired);
        if (support_aip != nullptr) {
            support_aip->ai_flags.remove(AF::Awaiting_repair);
            support_aip->ai_flags.remove(AF::Being_repaired);
        }
        if (p >= 0) {
            hud_support_view_abort();
            if (may_message_player()) {
                // The message for a killed support ship is sent with a null ship; the abort
                // message needs the support ship and is left out without one.
                if (state == REPAIR_SUPPORT_KILLED) {
                    builtin_message_send(BUILTIN_MSG_SUPPORT_KILLED, nullptr, MESSAGE_PRIORITY_HIGH,
                        MESSAGE_TIME_SOON, 0, 0, -1, -1);
                } else if (support_objp != nullptr) {
                    builtin_message_send(BUILTIN_MSG_REPAIR_ABORTED, ship_of(support_objp), MESSAGE_PRIORITY_NORMAL,
                        MESSAGE_TIME_SOON, 0, 0, -1, -1);
                }
            }
        }
        if (objp->flags[Object::Object_Flags::Player_ship]) {
            mission_log_append_entry(LOG_PLAYER_ABORTED_REARM, ship_of(objp)->ship_name, nullptr, -1);
        }
        rest = service_rest_stamp();
        break;
    case REPAIR_INTERRUPTED:
        // The reverse of REPAIR_BEGIN: the ship waits again and keeps its support_ship_objnum.
        aip->ai_flags.remove(AF::Being_repaired);
        aip->ai_flags.set(AF::Awaiting_repair);
        rest = service_rest_stamp();
        break;
    case REPAIR_ON_WAY:
        Assertion(support_objp != nullptr, "A support ship on its way must be given");
        // Leaves before the support ship's part and the network broadcast, so nothing has changed.
        if (support_objp == nullptr) {
            return;
        }
        // The signature goes with the number so that ai_cancel_rearm_request can later tell
        // whether the support ship still exists.
        aip->support_ship_objnum = OBJ_INDEX(support_objp);
        aip->support_ship_sig = support_objp->signature;
        break;
    case REPAIR_COMPLETE:
        // The served ship is done: neither waiting nor being repaired.
        aip->ai_flags.remove(AF::Awaiting_repair);
        aip->ai_flags.remove(AF::Being_repaired);
        if (p >= 0) {
            Assertion(support_objp != nullptr, "A completed service needs its support ship");
            hud_support_view_stop();
            if (support_objp != nullptr && may_message_player()) {
                builtin_message_send(BUILTIN_MSG_REPAIR_DONE, ship_of(support_objp), MESSAGE_PRIORITY_LOW,
                    MESSAGE_TIME_SOON, 0, 0, -1, -1);
            }
        }
        rest = service_rest_stamp();
        break;
    default:
        report_error(LOCATION, "Unknown service state %d", state);
        return;
    }

    // Runs after the first switch because it needs the rest time chosen there.
    if (support_aip != nullptr) {
        support_aip->support_service_time = rest;
        switch (state) {
        case REPAIR_QUEUED:
            ai_queue_rearm_goal(objp, support_objp);
            break;
        case REPAIR_ABORTED:
            // An abort also takes the served ship from the support ship's goal; the end of a
            // service and a killed support ship leave goal_objnum as it is.
            support_aip->goal_objnum = -1;
            support_aip->ai_flags.remove(AF::Repairing);
            break;
        case REPAIR_END:
        case REPAIR_SUPPORT_KILLED:
            support_aip->ai_flags.remove(AF::Repairing);
            break;
        case REPAIR_ON_WAY:
            // Goal and flag are set together: ai_rearm_cleanup_on_death and
            // ai_cancel_rearm_request read goal_objnum when they find Repairing set.
            support_aip->goal_objnum = OBJ_INDEX(objp);
            support_aip->ai_flags.set(AF::Repairing);
            break;
        default:
            break;
        }
    }

    // Sent last, when both records hold the new state.
    if (MULTIPLAYER_MASTER) {
        multi_broadcast_repair_info(state, objp, support_objp);
    }
}

// The goal names the requester by its ship name. A player's ship gives it as a player's order,
// another ship as a dynamic goal.
void ai_queue_rearm_goal(object* requester, object* support_objp)
{
    ai_info* support_aip = ai_info_of(support_objp);
    ai_info* aip = ai_info_of(requester);
    Assertion(support_aip != nullptr, "The support ship has no AI record");
    if (support_aip == nullptr || aip == nullptr) {
        return;
    }
    aip->ai_flags.set(AF::Awaiting_repair);
    const char* name = ship_of(requester)->ship_name;
    if (requester->flags[Object::Object_Flags::Player_ship]) {
        ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, AI_GOAL_REARM_SHIP, -1, name, support_aip);
    } else {
        ai_add_dynamic_goal(support_aip, AI_GOAL_REARM_SHIP, name, false);
    }
}

// Docking is started first and the state change follows, which sets the same links again, clears
// the support ship's service time and informs the clients. Does nothing unless both ships have an
// AI record.
void ai_start_rearm_repair(object* support_objp, int support_index, object* requester, int requester_index)
{
    ai_info* support_aip = ai_info_of(support_objp);
    ai_info* aip = ai_info_of(requester);
    if (support_aip == nullptr || aip == nullptr) {
        return;
    }
    support_aip->goal_objnum = OBJ_INDEX(requester);
    ai_dock_with_object(support_objp, support_index, requester, requester_index, AIDO_DOCK);
    support_aip->ai_flags.set(AF::Repairing);
    aip->support_ship_objnum = OBJ_INDEX(support_objp);
    aip->support_ship_sig = support_objp->signature;
    ai_rearm_state_change(requester, support_objp, REPAIR_ON_WAY);
    // The support ship is given 90 seconds, noted on the requester's record.
    aip->support_arrival_timeout = stamp_from_now(90000);
}

// Can be called for either partner: a support ship that is repairing passes the call on to the
// ship it serves.
int ai_cancel_rearm_request(object* objp)
{
    ai_info* aip = ai_info_of(objp);
    Assertion(aip != nullptr, "The ship has no valid AI record");
    if (aip == nullptr) {
        return 0;
    }
    if (!aip->ai_flags[AF::Awaiting_repair] && !aip->ai_flags[AF::Being_repaired]) {
        // A ship whose goal is itself must not pass the call on, or it would recurse without end.
        if (aip->ai_flags[AF::Repairing] && aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS &&
            aip->goal_objnum != OBJ_INDEX(objp)) {
            return ai_cancel_rearm_request(&Objects[aip->goal_objnum]);
        }
        return 0;
    }
    // No support ship is assigned yet, so the request is aborted without a partner and taken out
    // of the schedule.
    if (aip->support_ship_objnum == -1) {
        ai_rearm_state_change(objp, nullptr, REPAIR_ABORTED);
        repair_schedule_remove(objp);
        return 1;
    }
    if (!object_valid(aip->support_ship_objnum, aip->support_ship_sig)) {
        return 1;
    }
    object* support_objp = &Objects[aip->support_ship_objnum];
    ai_info* support_aip = ai_info_of(support_objp);
    if (support_aip == nullptr) {
        return 1;
    }
    // An undocking under way is left to run its course; the answer is still 1, with no state
    // change.
    if (support_aip->submode > 29) {
        log_printf_category("AI", "Not aborting rearm since already undocking\n");
        return 1;
    }
    // Whether the support ship is docked and servicing must be known before
    // the abort parts the two.
    const bool servicing = support_aip->submode == AIS_DOCK_4 && dock_check_find_direct_docked_object(support_objp, objp);
    // The dock animations run back towards the ship served, which the abort
    // below takes from the support ship's goal.
    if (!servicing) {
        ai_reverse_dock_animations(support_objp);
    }
    ai_rearm_state_change(objp, support_objp, REPAIR_ABORTED);
    if (servicing) {
        // The abort has already parted the ships, so the support ship goes over to undocking with
        // its submode clock restarted.
        support_aip->submode = AIS_UNDOCK_0;
        support_aip->submode_start_time = Missiontime;
    }
    return 1;
}

// The flags tell which part the dying ship played, tested in the order serving, being served,
// waiting; only the first that fits is handled.
void ai_rearm_cleanup_on_death(object* objp)
{
    ai_info* aip = ai_info_of(objp);
    if (aip == nullptr) {
        return;
    }
    if (aip->ai_flags[AF::Repairing]) {
        Assertion(aip->goal_objnum >= 0, "A repairing ship must serve someone");
        if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS) {
            // The dying ship is the support ship here, so the ship it served goes first and the
            // dying one second.
            ai_rearm_state_change(&Objects[aip->goal_objnum], objp, REPAIR_SUPPORT_KILLED);
        }
    } else if (aip->ai_flags[AF::Being_repaired]) {
        Assertion(aip->support_ship_objnum >= 0, "A ship being repaired must have its support ship");
        // A support ship number out of range becomes null, and the abort then changes the dying
        // ship's record alone.
        ai_rearm_state_change(objp,
            aip->support_ship_objnum >= 0 && aip->support_ship_objnum < MAX_OBJECTS
                ? &Objects[aip->support_ship_objnum]
                : nullptr,
            REPAIR_ABORTED);
    } else if (aip->ai_flags[AF::Awaiting_repair]) {
        // The abort is sent only when the schedule answers 0; it also frees a support ship already
        // assigned.
        if (repair_schedule_remove(objp) == 0) {
            ai_rearm_state_change(objp,
                aip->support_ship_objnum >= 0 && aip->support_ship_objnum < MAX_OBJECTS
                    ? &Objects[aip->support_ship_objnum]
                    : nullptr,
                REPAIR_ABORTED);
        }
    }
}
