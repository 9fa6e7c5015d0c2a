// Support ship choice and permission, and the order and time-to-goal texts of
// the HUD.
#include "ship/ship_support.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"

#include <cfloat>
#include <algorithm>
#include <cstdio>
#include <string>

// Any nonzero value makes is_support_allowed refuse every request, before the mission limits are
// looked at.
ubyte Support_ships_forbidden = 0;
// Shifts the limit test by one. With a limit of 3 and 3 ships used, more support may still arrive
// when this is true (3 <= 3), but not when it is false (3 < 3).
bool Support_count_may_reach_limit = false;

namespace {

// The docking submodes up to the last one the dock time estimate covers.
constexpr int LAST_DOCK_TIME_SUBMODE = 23;

// One of the three flags is enough. The test serves both for support ships, which then can't take
// a request, and for the ship whose dock bay new support would come from.
bool leaving_or_dying(const ship& shipp)
{
    return shipp.flags[Ship::Ship_Flags::Depart_warp] || shipp.flags[Ship::Ship_Flags::Depart_dockbay] ||
           shipp.flags[Ship::Ship_Flags::Dying];
}

// A negative limit means no limit, so the used count is not read. This looks only at the total for
// the mission; the limit on ships present at the same time is checked by the caller.
bool more_support_may_arrive()
{
    const support_ship_settings& support = The_mission.support_ships;
    if (support.support_ship_limit < 0) {
        return true;
    }
    return Support_count_may_reach_limit ? support.support_ships_used <= support.support_ship_limit
                                         : support.support_ships_used < support.support_ship_limit;
}

// Limits of zero or below never count as reached here. Zero has already been refused at the top of
// is_support_allowed, and negative means unlimited.
bool support_limit_reached()
{
    const support_ship_settings& support = The_mission.support_ships;
    return support.support_ship_limit > 0 && support.support_ships_used >= support.support_ship_limit;
}

// The goal codes whose target is a ship shown by its display name.
bool goal_names_ship(int code)
{
    // Wing, ship class and waypoint goals fall to the default, because their target names must not
    // be looked up as ships.
    switch (code) {
    case AI_GOAL_CHASE:
    case AI_GOAL_DOCK:
    case AI_GOAL_DESTROY_SUBSYSTEM:
    case AI_GOAL_FORM_ON_WING:
    case AI_GOAL_UNDOCK:
    case AI_GOAL_GUARD:
    case AI_GOAL_DISABLE_SHIP:
    case AI_GOAL_DISARM_SHIP:
    case AI_GOAL_EVADE_SHIP:
    case AI_GOAL_REARM_SHIP:
    case AI_GOAL_FLY_TO_SHIP:
        return true;
    default:
        return false;
    }
}

// A missing class or a negative model index gives false before the dock lookup, which needs a
// model.
bool rearm_dock_present(const ship& shipp)
{
    const ship_info* sip = ship_class_of(&shipp);
    if (sip == nullptr || sip->model_num < 0) {
        return false;
    }
    return model_dock_index_by_type(sip->model_num, DOCK_TYPE_REARM) >= 0;
}

} // namespace

// Scans the object list once for support ships of the requester's team and sorts them into free
// and busy. The result code says what the caller can expect. The out parameter may be null, and it
// is written only for REPAIR_FREE and REPAIR_LEAST_BUSY; with the other codes the caller's
// variable keeps its old value.
int ship_find_repair_ship(const object* requester_obj, object** out)
{
    Assertion(requester_obj->type == OBJ_SHIP, "requester_obj not a ship. Has type of %08x", requester_obj->type);
    Assertion((requester_obj->instance >= 0) && (requester_obj->instance < MAX_SHIPS),
        "requester_obj does not have a valid pointer to a ship. Pointer is %d, which is smaller than 0 or bigger "
        "than %d",
        requester_obj->instance, MAX_SHIPS);
    // Repeats the asserted conditions, so that a bad index returns here instead of reaching Ships
    // when the assertions don't stop the program. The same pattern recurs in the loop below.
    if (requester_obj->type != OBJ_SHIP || requester_obj->instance < 0 || requester_obj->instance >= MAX_SHIPS) {
        return REPAIR_NO_SUPPORT;
    }
    const ship& requester = Ships[requester_obj->instance];

    int support_count = 0;
    object* nearest_free = nullptr;
    float nearest_dist = FLT_MAX;
    object* least_busy = nullptr;
    float least_score = FLT_MAX;

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
            continue;
        }
        Assertion((objp->instance >= 0) && (objp->instance < MAX_SHIPS),
            "objp does not have a valid pointer to a ship. Pointer is %d, which is smaller than 0 or bigger than %d",
            objp->instance, MAX_SHIPS);
        if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
            continue;
        }
        const ship& shipp = Ships[objp->instance];
        const ship_info* sip = ship_class_of(&shipp);
        Assertion(sip != nullptr,
            "Ship '%s' does not have a valid pointer to a ship class. Pointer is %d, which is smaller than 0 or "
            "bigger than %d",
            shipp.ship_name, shipp.ship_info_index, static_cast<int>(Ship_info.size()));
        if (sip == nullptr || shipp.team != requester.team || !sip->flags[Ship::Class_Flags::Support]) {
            continue;
        }
        // Counted before the tests for leaving, so a departing ship still fills a place. With a
        // concurrent limit of 1 and the only support ship warping out, the count is 1, nothing is
        // free or busy, 1 < 1 fails and the result is REPAIR_NONE_LEFT.
        ++support_count;
        if (leaving_or_dying(shipp)) {
            continue;
        }
        Assertion((shipp.ai_index >= 0) && (shipp.ai_index < MAX_AI_INFO),
            "Ship '%s' doesn't have a valid ai pointer. Pointer is %d, which is smaller than 0 or larger than %d",
            shipp.ship_name, shipp.ai_index, MAX_AI_INFO);
        if (shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
            continue;
        }
        const ai_info& aip = Ai_info[shipp.ai_index];
        bool warping_out = false;
        // Looks at the whole goal list, not just the active goal: a ship with a warp order still
        // queued is not offered either.
        for (const ai_goal& goal : aip.goals) {
            warping_out = warping_out || goal.goal_code == AI_GOAL_WARP;
        }
        if (warping_out) {
            continue;
        }

        const float dist = vm_vec_dist(&objp->pos, &requester_obj->pos);
        // Free means that none of the three repair flags is set. Such a ship competes by distance
        // alone and skips the scoring for busy ships.
        if (!aip.ai_flags[AI::AI_Flags::Being_repaired] && !aip.ai_flags[AI::AI_Flags::Awaiting_repair] &&
            !aip.ai_flags[AI::AI_Flags::Repairing]) {
            if (dist < nearest_dist) {
                nearest_dist = dist;
                nearest_free = objp;
            }
            continue;
        }
        // Each queued rearm goal adds speed times distance, so the score grows with the queue. At
        // speed 50, two goals at distance 200 give 20000 and one goal at distance 300 gives 15000,
        // so the second ship wins. On a tie the ship found first stays.
        float score = 0.0f;
        for (const ai_goal& goal : aip.goals) {
            if (goal.goal_code == AI_GOAL_REARM_SHIP) {
                score += objp->phys_info.speed * dist;
            }
        }
        if (score < least_score) {
            least_score = score;
            least_busy = objp;
        }
    }

    // The order of these tests sets the priority of the answers: no support at all, a free ship,
    // room for another ship, the least busy ship, and last none.
    if (support_count == 0) {
        return REPAIR_NO_SUPPORT;
    }
    if (nearest_free != nullptr) {
        if (out != nullptr) {
            *out = nearest_free;
        }
        return REPAIR_FREE;
    }
    // Both limits must leave room: the one on ships present together and the one on the mission
    // total. A busy ship is therefore reported only when no further ship can come.
    if (support_count < The_mission.support_ships.concurrent_support_limit && more_support_may_arrive()) {
        return REPAIR_MORE_CAN_COME;
    }
    if (least_busy != nullptr) {
        if (out != nullptr) {
            *out = least_busy;
        }
        return REPAIR_LEAST_BUSY;
    }
    return REPAIR_NONE_LEFT;
}

// Combines the mission, team, species and model rules into one answer. With skip_availability set,
// the search for a ship, the arrival checks and the rearm dock test are left out, while the
// mission limit, team and species rules still apply.
bool is_support_allowed(const object* requester_objp, bool skip_availability)
{
    if (Support_ships_forbidden || The_mission.support_ships.support_ship_limit == 0) {
        return false;
    }
    if (requester_objp->type != OBJ_SHIP || requester_objp->instance < 0 || requester_objp->instance >= MAX_SHIPS) {
        return false;
    }
    const ship& requester = Ships[requester_objp->instance];

    if (!skip_availability) {
        const int result = ship_find_repair_ship(requester_objp);
        if (result == REPAIR_NONE_LEFT) {
            return false;
        }
        // A free ship passes even when the limit is used up, since it needs no new arrival.
        // REPAIR_MORE_CAN_COME can't occur under these conditions, because more_support_may_arrive
        // has already applied the same limit.
        if (support_limit_reached() && !Support_count_may_reach_limit &&
            (result == REPAIR_NO_SUPPORT || result == REPAIR_LEAST_BUSY)) {
            return false;
        }
        // The arrival point matters only if a new ship has to come. The anchor is an index into
        // Anchor_names, and the name must belong to a ship that is not leaving or dying and still
        // has a fighter bay.
        if ((result == REPAIR_NO_SUPPORT || result == REPAIR_MORE_CAN_COME) &&
            The_mission.support_ships.arrival_location == ARRIVE_FROM_DOCK_BAY) {
            const int anchor = The_mission.support_ships.arrival_anchor;
            Assertion(anchor != -1, "The_mission.support_ships.arrival_anchor != -1");
            if (anchor < 0 || anchor >= Num_anchor_names) {
                return false;
            }
            const int anchor_ship = ship_name_lookup(Anchor_names[anchor]);
            if (anchor_ship < 0 || leaving_or_dying(Ships[anchor_ship]) ||
                ship_all_fighter_bays_lost(&Ships[anchor_ship])) {
                return false;
            }
        }
    }

    // The range test comes first because the team is used as an index into Iff_teams.
    const bool team_allows = requester.team >= 0 && requester.team < MAX_IFFS &&
                             (Iff_teams[requester.team].iff_flags & IFFF_SUPPORT_ALLOWED) != 0;
    // Dogfights refuse support outright. Other multiplayer games apply the team rule only when the
    // mission flag is set, whereas single-player always applies it.
    if (Game_mode & GM_MULTIPLAYER) {
        if (Netgame.type_flags & NG_TYPE_DOGFIGHT) {
            return false;
        }
        if (The_mission.flags[static_cast<Mission::Spec_Flags>(3)] && !team_allows) {
            return false;
        }
    } else if (!team_allows) {
        return false;
    }

    // Without a fixed support class the requester's species must have its bit in the mask: species
    // 2 tests 1 << 2, which is 4. The bounds are checked first because a shift by a negative count
    // or by the full width is undefined.
    if (The_mission.support_ships.ship_class == -1) {
        const ship_info* sip = ship_class_of(&requester);
        if (sip == nullptr || sip->species < 0 || sip->species >= 32 ||
            !(The_mission.support_ships.species_with_support & (1 << sip->species))) {
            return false;
        }
    }

    if (skip_availability) {
        return true;
    }
    if (rearm_dock_present(requester)) {
        return true;
    }
    // The flag is shared by all calls, so the warning appears once per run, for the first ship
    // concerned. Later refusals for this reason are silent.
    static bool warned = false;
    if (!warned) {
        warned = true;
        report_warning(LOCATION, "Support not allowed for %s because its model lacks a rearming dockpoint!",
            requester.ship_name);
    }
    return false;
}

// Returns either a ship's display name, the very pointer passed in, or an empty literal for null.
// The caller doesn't own the result, and an unchanged name lives only as long as its source.
const char* ship_order_target_display_name(int goal_code, const char* name)
{
    if (name == nullptr) {
        return "";
    }
    if (goal_names_ship(goal_code)) {
        // If no ship has this name, the name from the goal is shown as it stands.
        const int shipnum = ship_name_lookup(name);
        if (shipnum >= 0) {
            return ship_display_name(&Ships[shipnum]);
        }
    }
    return name;
}

// The returned pointer refers to a static string that the next call overwrites, so a caller that
// needs two texts must copy the first. The text is empty when there is no valid active goal or the
// goal has no wording here.
const char* ship_order_text(const ship* sp)
{
    static std::string text;
    Assertion(sp->ai_index >= 0, "sp->ai_index >= 0");
    text.clear();
    if (sp->ai_index < 0 || sp->ai_index >= MAX_AI_INFO) {
        return text.c_str();
    }
    const ai_info& aip = Ai_info[sp->ai_index];
    if (aip.active_goal < 0 || aip.active_goal >= MAX_AI_GOALS) {
        return text.c_str();
    }
    const ai_goal& goal = aip.goals[aip.active_goal];
    const int code = goal.goal_code;
    const char* verb = nullptr;
    // The first switch picks the verb and the second adds the target. Verbs end in a space because
    // a name follows; "waypoints" has none since nothing is appended to it.
    switch (code) {
    case AI_GOAL_CHASE:
    case AI_GOAL_CHASE_WING:
    case AI_GOAL_CHASE_SHIP_CLASS:
        verb = XSTR("attack ", 474);
        break;
    case AI_GOAL_DOCK:
        verb = XSTR("dock ", 475);
        break;
    case AI_GOAL_WAYPOINTS:
    case AI_GOAL_WAYPOINTS_ONCE:
        verb = XSTR("waypoints", 476);
        break;
    case AI_GOAL_DESTROY_SUBSYSTEM:
        verb = XSTR("destroy ", 477);
        break;
    case AI_GOAL_FORM_ON_WING:
        verb = XSTR("form on ", 478);
        break;
    case AI_GOAL_UNDOCK:
        verb = XSTR("undock ", 479);
        break;
    case AI_GOAL_GUARD:
    case AI_GOAL_GUARD_WING:
        verb = XSTR("guard ", 480);
        break;
    case AI_GOAL_DISABLE_SHIP:
        verb = XSTR("disable ", 481);
        break;
    case AI_GOAL_DISARM_SHIP:
        verb = XSTR("disarm ", 482);
        break;
    case AI_GOAL_EVADE_SHIP:
        verb = XSTR("evade ", 483);
        break;
    case AI_GOAL_REARM_SHIP:
        verb = XSTR("rearm ", 484);
        break;
    case AI_GOAL_FLY_TO_SHIP:
        verb = XSTR("rendezvous with ", 1597);
        break;
    default:
        return text.c_str();
    }

    const bool has_target = goal.target_name != nullptr;
    const std::string target = has_target ? ship_order_target_display_name(code, goal.target_name) : "";
    const char* no_orders = XSTR("no orders", 495);
    text = verb;
    switch (code) {
    case AI_GOAL_WAYPOINTS:
    case AI_GOAL_WAYPOINTS_ONCE:
        break;
    case AI_GOAL_DESTROY_SUBSYSTEM:
        // This text replaces the verb instead of extending it, because the translated format holds
        // the whole phrase. Text beyond 255 characters is cut off by snprintf.
        if (aip.targeted_subsys != nullptr) {
            char buf[256];
            std::snprintf(buf, sizeof(buf), XSTR("atk %s %s", 496), target.c_str(),
                ship_subsys_name(aip.targeted_subsys));
            text = buf;
        } else {
            text += no_orders;
        }
        break;
    case AI_GOAL_FORM_ON_WING:
    case AI_GOAL_CHASE_WING:
    case AI_GOAL_GUARD_WING:
        if (has_target) {
            // A chase order against the wing Alpha reads "attack Alpha wing" in the English text.
            text += target + XSTR(" wing", 494);
        } else {
            text += no_orders;
        }
        break;
    case AI_GOAL_CHASE_SHIP_CLASS:
        if (has_target) {
            text += std::string("any ") + target;
        } else {
            text += no_orders;
        }
        break;
    default:
        text += has_target ? target : std::string(no_orders);
        break;
    }
    return text.c_str();
}

// Returns buf when there is a text and nullptr when no time applies, in which case the buffer is
// left untouched. Only waypoint and dock modes give a time.
char* ship_time_to_goal_text(char* buf, std::size_t size, const ship* sp)
{
    if (buf == nullptr || size == 0 || sp->ai_index < 0 || sp->ai_index >= MAX_AI_INFO || sp->objnum < 0) {
        return nullptr;
    }
    const ai_info& aip = Ai_info[sp->ai_index];
    const object* objp = &Objects[sp->objnum];
    int seconds = 0;

    if (aip.mode == AIM_WAYPOINTS) {
        if (aip.wp_list == nullptr) {
            return nullptr;
        }
        Assertion(aip.wp_index != -1, "aip->wp_index != INVALID_WAYPOINT_POSITION");
        const std::vector<waypoint>& points = aip.wp_list->get_waypoints();
        if (aip.wp_index < 0 || aip.wp_index >= static_cast<int>(points.size())) {
            return nullptr;
        }
        float dist = 0.0f;
        // Sums the path from the ship to its current waypoint and then along each remaining leg.
        // With 300 to the next point and 400 to the last, the distance is 700.
        const vec3d* prev = &objp->pos;
        for (std::size_t i = static_cast<std::size_t>(aip.wp_index); i < points.size(); ++i) {
            dist += vm_vec_dist(prev, points[i].get_pos());
            prev = points[i].get_pos();
        }
        if (dist < 1.0f) {
            return nullptr;
        }
        // The speed cap counts only from 1 upwards and only when it is below the ship's own
        // maximum; otherwise the maximum stands.
        float usable = objp->phys_info.max_vel.z;
        if (aip.waypoint_speed_cap >= 1 && static_cast<float>(aip.waypoint_speed_cap) < usable) {
            usable = static_cast<float>(aip.waypoint_speed_cap);
        }
        // A ship that stands still has no meaningful arrival time. The value -1 leads to the
        // "Unknown" text below, and the test on usable also keeps the divisor positive.
        if (objp->phys_info.speed <= 0.0f || usable <= 0.0f) {
            seconds = -1;
        } else {
            // Assumes at least 90 percent of the usable speed, so a ship still accelerating
            // doesn't show an inflated time. With a usable speed of 50, a current speed of 30 and
            // a distance of 900, the divisor is 45 and the time 20 seconds.
            const float speed = std::max(0.9f * usable, objp->phys_info.speed);
            seconds = static_cast<int>(dist / speed);
        }
    } else if (aip.mode == AIM_DOCK) {
        if (aip.submode > LAST_DOCK_TIME_SUBMODE) {
            return nullptr;
        }
        seconds = hud_get_dock_time(objp);
    } else {
        return nullptr;
    }

    if (seconds < 0) {
        std::snprintf(buf, size, "%s", XSTR("Unknown", 497));
        return buf;
    }
    // 125 seconds become "02:05". From 6000 seconds on, the minutes no longer fit two digits and
    // the display stays at "99:99".
    int minutes = seconds / 60;
    seconds %= 60;
    if (minutes >= 100) {
        minutes = 99;
        seconds = 99;
    }
    std::snprintf(buf, size, "%02d:%02d", minutes, seconds);
    return buf;
}
