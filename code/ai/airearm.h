// Rearming and repair by support ships: a ship's request, the support ship
// it gets, the service's state kept on both AI records, and cancelling and
// cleaning up requests. Main thread only.
#pragma once

class object;

// Service state changes of ai_rearm_state_change; the values travel to
// network clients as they are.
constexpr int REPAIR_BEGIN = 1;
constexpr int REPAIR_END = 2;
constexpr int REPAIR_QUEUED = 4;
constexpr int REPAIR_ABORTED = 5;
constexpr int REPAIR_INTERRUPTED = 6;
constexpr int REPAIR_ON_WAY = 9;
constexpr int REPAIR_SUPPORT_KILLED = 10;
constexpr int REPAIR_COMPLETE = 11;

// The ship asks for support: the object number of the support ship that
// will come, or -1 when one is called in first.
int ai_issue_rearm_request(object* requester);
// Moves the service of the ship (with its support ship, null: none) to the
// state, on both records, with the player's messages, score and log.
void ai_rearm_state_change(object* objp, object* support_objp, int state);
// The support ship gets the rearm goal naming the requester.
void ai_queue_rearm_goal(object* requester, object* support_objp);
// The support ship sets off to dock with the requester.
void ai_start_rearm_repair(object* support_objp, int support_index, object* requester, int requester_index);
// 1 when the request was cancelled (or nothing was left to do), 0 when the
// ship had none.
int ai_cancel_rearm_request(object* objp);
// A dying ship's service ends for it and its partner.
void ai_rearm_cleanup_on_death(object* objp);
