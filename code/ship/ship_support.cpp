/*
 * Picks a support ship in a single walk over the used objects, reading the shared ship, class and
 * AI records without changing them. The walk keeps two candidates side by side, the nearest idle
 * ship and the busy one with the lowest score, and the choice between them is made only after the
 * last object. An idle ship wins over every busy one, however far away it is.
 */
#include "ship/ship_support.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

int ship_find_repair_ship(object* requester_objp, object** out)
{
    Assertion(requester_objp != nullptr && requester_objp->type == OBJ_SHIP, "requester_obj not a ship");
    if (requester_objp == nullptr || requester_objp->type != OBJ_SHIP || requester_objp->instance < 0 ||
        requester_objp->instance >= MAX_SHIPS) {
        return 0;
    }
    const int team = Ships[requester_objp->instance].team;
    int support_count = 0;
    object* nearest_free = nullptr;
    float nearest_distance = 0.0f;
    object* least_busy = nullptr;
    float least_score = 0.0f;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead] || objp->instance < 0 ||
            objp->instance >= MAX_SHIPS) {
            continue;
        }
        const ship& shipr = Ships[objp->instance];
        if (shipr.team != team || shipr.ship_info_index < 0 || shipr.ship_info_index >= ship_info_size() ||
            !Ship_info[shipr.ship_info_index].flags[Ship::Class_Flags::Support]) {
            continue;
        }
        // Counted before the tests below: a ship that is leaving or dying still shows that the
        // team has support, so a valid requester gets 0 only when there is none.
        ++support_count;
        if (shipr.flags[Ship::Ship_Flags::Depart_warp] || shipr.flags[Ship::Ship_Flags::Depart_dockbay] ||
            shipr.flags[Ship::Ship_Flags::Dying] || shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
            continue;
        }
        const ai_info& aip = Ai_info[shipr.ai_index];
        bool warping = false;
        float score = 0.0f;
        const float distance = vm_vec_dist(&objp->pos, &requester_objp->pos);
        // Every rearm goal adds speed times distance: at speed 50 and 200 away, one goal scores
        // 10000 and two score 20000. A goal to warp rules the ship out.
        for (const ai_goal& goal : aip.goals) {
            warping = warping || goal.goal_code == AI_GOAL_WARP;
            if (goal.goal_code == AI_GOAL_REARM_SHIP) {
                score += objp->phys_info.speed * distance;
            }
        }
        if (warping) {
            continue;
        }
        using AF = AI::AI_Flags;
        if (!aip.ai_flags[AF::Being_repaired] && !aip.ai_flags[AF::Awaiting_repair] && !aip.ai_flags[AF::Repairing]) {
            // The strict comparison keeps the ship found first when two are equally near.
            if (nearest_free == nullptr || distance < nearest_distance) {
                nearest_free = objp;
                nearest_distance = distance;
            }
        } else if (least_busy == nullptr || score < least_score) {
            least_busy = objp;
            least_score = score;
        }
    }
    if (support_count == 0) {
        return 0;
    }
    if (nearest_free != nullptr) {
        if (out != nullptr) {
            *out = nearest_free;
        }
        return 1;
    }
    if (out != nullptr) {
        *out = least_busy;
    }
    return 3;
}

bool is_support_allowed(object* requester_objp, bool skip_availability)
{
    (void)requester_objp;
    (void)skip_availability;
    return true;
}
