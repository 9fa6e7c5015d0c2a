/*
 * Keeps the fixed-size lists of orders that ships and wings hold, and turns the order ranked first
 * into ship behaviour. Records enter from script operators (ai_goal_fill_from_sexp), player orders
 * (ai_goal_fill_from_order) or the game itself (ai_add_dynamic_goal), each stamped from the shared
 * Goal_signature_counter. ai_goals_process then validates a ship's records, sorts them and
 * executes slot 0 when its signature has changed. Validation does more than test: it resolves
 * names to indices, caches paths, holds or clears goals and marks goals that conflict. Sorting
 * moves records between slots, so a slot number or goal pointer taken before it may name another
 * goal afterwards.
 */
#include "ai/aigoals.h"
#include "ai/aibay.h"
#include "ai/aidock.h"
#include "ai/aiorders.h"
#include "ai/airearm.h"
#include "ai/aitarget.h"

#include "globalincs/switches.h"
#include "localization/localize.h"
#include "mission/missionships.h"
#include "mission/missionlog.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_name_tables.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship_instance.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// The array is sized by NUM_GOAL_KINDS, so an entry too many fails to compile, while an entry too
// few leaves a null pointer at the end. A new kind needs its name at the matching position, since
// the entries carry no key of their own.
const char* const Goal_kind_names[NUM_GOAL_KINDS] = {
    "Attack ship",
    "Dock",
    "Waypoints",
    "Waypoints once",
    "Depart",
    "Attack subsys",
    "Form on wing",
    "Undock",
    "Attack wing",
    "Guard ship",
    "Disable ship",
    "Disarm ship",
    "Attack any",
    "Ignore ship",
    "Guard wing",
    "Evade ship",
    "Stay near ship",
    "keep safe dist",
    "Rearm ship",
    "Stay still",
    "Play dead",
    "Attack weapon",
    "Fly to ship",
    "Ignore ship (new)",
    "Attack ship class",
    "Play dead (persistent)",
};

// Counts the pooled dock names that are in use, which can be fewer than the pool holds. Setting it
// to 0 empties the pool logically while the old strings stay allocated.
int Num_ai_dock_names = 0;
// Gives each new goal a number of its own. ai_goals_process compares these numbers to tell whether
// the goal at the head of the list is still the one it started, which slot numbers cannot tell
// after a sort.
int Goal_signature_counter = 0;

namespace {

// The dock names in use are the first Num_ai_dock_names; names set aside when
// the editor empties the pool are kept (never freed), since goals of the
// cleared mission may still be read until they are reset.
std::vector<std::unique_ptr<char[]>> Ai_dock_names;
// Holds the strings whose pool slot was taken over by a new name. Dropping them here would leave
// dangling pointers in goals that still carry the old name.
std::vector<std::unique_ptr<char[]>> Ai_dock_names_retired;

// The node of argument n (1 the first) of the call whose operator atom is
// op_node, -1 when absent.
int goals_argument(int op_node, int n)
{
    // The operator atom's rest link leads to argument 1, and each further step leads to the next.
    // For n = 3 the loop follows two more links, and it stops early with -1 when the list is
    // shorter. op_node itself must be a valid node, as it is not checked here.
    int node = Sexp_nodes[op_node].rest;
    for (int i = 1; i < n && node >= 0; ++i) {
        node = Sexp_nodes[node].rest;
    }
    return node;
}

const char* goals_text(int op_node, int n)
{
    // Null means that the argument is absent, which callers use to tell an optional argument from
    // an empty one.
    const int node = goals_argument(op_node, n);
    return node >= 0 ? CTEXT(node) : nullptr;
}

int goals_number(int op_node, int n)
{
    // An absent argument and one that does not start with a number both give 0, so a goal whose
    // priority is left out gets priority 0.
    const char* text = goals_text(op_node, n);
    return text != nullptr ? std::atoi(text) : 0;
}

bool goals_names_wing(const char* name)
{
    // Chase and guard operators take either a ship or a wing name. This test picks the wing
    // variant of the goal, both when a goal is filled and when it is looked up for removal, so the
    // two must go on using the same test.
    return name != nullptr && wing_name_lookup(name, true) >= 0;
}

const char* goals_intern(const char* name, int* index)
{
    // The intern functions write the pool index through a pointer, so a caller that has no use for
    // it gets this local as the destination.
    int unused = -1;
    // The pool lives for the run; in the editor an earlier mission's
    // spelling of a name must not replace this one's when it is saved.
    return Kest_running ? ai_goal_target_name_intern_exact(name, index != nullptr ? index : &unused)
                        : ai_goal_target_name_intern(name, index != nullptr ? index : &unused);
}

void goals_empty(ai_goal* goal)
{
    // Only the fields that mark a slot as free are reset. The names, indices and issue time of the
    // old goal stay behind, so goal_code has to be tested before any other field is read. The
    // signature of -1 matches no issued goal, because the counter starts at 0.
    goal->goal_code = AI_GOAL_NONE;
    goal->signature = -1;
    goal->priority = -1;
    goal->flags.reset();
}

int goals_operator(int op_node)
{
    // 0 stands for no operator. The range check lets callers pass a node of -1 or past the table
    // and get 0 instead of a read outside it.
    if (op_node < 0 || op_node >= Num_sexp_nodes) {
        return 0;
    }
    // The lookup caches the operator on the node outside the editor.
    return sexp_node_operator_code(op_node);
}

// The argument that holds the priority of a goal operator, 0 when the
// priority is fixed.
int goals_priority_argument(int op)
{
    // Positions count from 1 after the operator. A dock goal has target, docker point, dockee
    // point and priority, hence 4; destroy-subsystem has target, subsystem and priority, hence 3.
    // Undock has its priority first and an optional target second. The result must agree with the
    // argument positions used in goal_from_operator.
    switch (op) {
    case OP_AI_DOCK:
        return 4;
    case OP_AI_DESTROY_SUBSYSTEM:
        return 3;
    case OP_AI_UNDOCK:
    case OP_AI_WARP_OUT:
    case OP_AI_CHASE_ANY:
    case OP_AI_KEEP_SAFE_DISTANCE:
    case OP_AI_PLAY_DEAD:
    case OP_AI_PLAY_DEAD_PERSISTENT:
        return 1;
    case OP_AI_FORM_ON_WING:
        return 0;
    default:
        return 2;
    }
}

// The wing of a ship's goals and the ship index of its members.
bool goals_ship_ok(int shipnum)
{
    // True for a ship index in range whose AI index is in range too, so that a caller may index
    // Ships and then Ai_info. Loops over a wing's ship_index rely on this to pass over entries
    // that hold no ship.
    return shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].ai_index >= 0 &&
           Ships[shipnum].ai_index < MAX_AI_INFO;
}

} // namespace

void ai_goal_signature_reset()
{
    // Numbering starts at 0 again, so goals kept from before the reset could share a signature
    // with new ones. The lists should be emptied around the same time.
    Goal_signature_counter = 0;
}

const char* ai_dock_name_intern(const char* name)
{
    Assertion(name != nullptr, "name != NULL");
    if (name == nullptr) {
        return nullptr;
    }
    // The count can be changed from outside, so it is brought back into the range from 0 to the
    // pool's size before it serves as a loop bound and an index.
    if (Num_ai_dock_names < 0) {
        Num_ai_dock_names = 0;
    }
    if (Num_ai_dock_names > static_cast<int>(Ai_dock_names.size())) {
        Num_ai_dock_names = static_cast<int>(Ai_dock_names.size());
    }
    // Matching ignores case, so the first spelling interned is the one returned for later
    // spellings. Only the names in use are searched; entries past the count belong to an emptied
    // pool.
    for (int i = 0; i < Num_ai_dock_names; ++i) {
        if (stricmp_ascii(Ai_dock_names[static_cast<std::size_t>(i)].get(), name) == 0) {
            return Ai_dock_names[static_cast<std::size_t>(i)].get();
        }
    }
    // At most NAME_LENGTH - 1 characters are copied, and the terminator is added by hand because
    // memcpy copies none.
    const std::size_t length = strnlen(name, NAME_LENGTH - 1);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length);
    copy[length] = '\0';
    // After the count was set to 0, the vector still holds old strings. With 5 old names and a
    // count of 0, the first new name takes slot 0 and the old string there moves to the retired
    // list. Only once the count has caught up with the size does the vector grow. Growth moves the
    // owning pointers and not the characters, so names handed out before stay valid.
    if (Num_ai_dock_names < static_cast<int>(Ai_dock_names.size())) {
        Ai_dock_names_retired.push_back(std::move(Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names)]));
        Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names)] = std::move(copy);
    } else {
        Ai_dock_names.push_back(std::move(copy));
    }
    return Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names++)].get();
}

namespace {

// The goal code and set-up of each goal operator, and the arguments that
// name its target and its attack-friendly switch: a flat table of the
// operators. False (the goal emptied) for a waypoints goal without a path
// and for an operator that is no goal.
bool goal_from_operator(int op_node, int op, ai_goal* goal, int* target_arg_out, int* friendly_arg_out)
{
    // These defaults fit most operators: the target is argument 1 and there is no attack-friendly
    // switch. A value of 0 tells ai_goal_fill_from_sexp to skip that argument.
    int target_arg = 1;
    int friendly_arg = 0;
    switch (op) {
    case OP_AI_CHASE:
        goal->goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
        friendly_arg = 3;
        break;
    case OP_AI_CHASE_WING:
        goal->goal_code = AI_GOAL_CHASE_WING;
        friendly_arg = 3;
        break;
    case OP_AI_GUARD:
        goal->goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
        break;
    case OP_AI_GUARD_WING:
        goal->goal_code = AI_GOAL_GUARD_WING;
        break;
    case OP_AI_EVADE_SHIP:
        goal->goal_code = AI_GOAL_EVADE_SHIP;
        break;
    case OP_AI_STAY_NEAR_SHIP:
        goal->goal_code = AI_GOAL_STAY_NEAR_SHIP;
        break;
    case OP_AI_IGNORE:
        goal->goal_code = AI_GOAL_IGNORE;
        break;
    case OP_AI_IGNORE_NEW:
        goal->goal_code = AI_GOAL_IGNORE_NEW;
        break;
    case OP_AI_CHASE_SHIP_CLASS:
        goal->goal_code = AI_GOAL_CHASE_SHIP_CLASS;
        friendly_arg = 3;
        break;
    case OP_AI_DOCK: {
        goal->goal_code = AI_GOAL_DOCK;
        goal->ai_submode = AIS_DOCK_0;
        const char* docker = goals_text(op_node, 2);
        const char* dockee = goals_text(op_node, 3);
        // A missing dock name becomes an empty string, not null. The two index flags are cleared
        // below because the models are not looked at yet; goal_dock_fixup turns the names into
        // indices once the target is present.
        goal->docker.name = ai_dock_name_intern(docker != nullptr ? docker : "");
        goal->dockee.name = ai_dock_name_intern(dockee != nullptr ? dockee : "");
        goal->flags.remove(AI::Goal_Flags::Docker_index_valid);
        goal->flags.remove(AI::Goal_Flags::Dockee_index_valid);
        break;
    }
    case OP_AI_UNDOCK:
        goal->goal_code = AI_GOAL_UNDOCK;
        goal->ai_submode = AIS_UNDOCK_0;
        // The target of an undock goal is optional. Without it target_name stays null, and
        // goals_execute takes the first object the ship is docked to.
        target_arg = goals_argument(op_node, 2) >= 0 ? 2 : 0;
        break;
    case OP_AI_WARP_OUT:
        goal->goal_code = AI_GOAL_WARP;
        target_arg = 0;
        break;
    case OP_AI_WARP:
        goal->goal_code = AI_GOAL_WARP;
        goal->wp_list = nullptr;
        break;
    case OP_AI_WAYPOINTS:
    case OP_AI_WAYPOINTS_ONCE: {
        goal->goal_code = op == OP_AI_WAYPOINTS ? AI_GOAL_WAYPOINTS : AI_GOAL_WAYPOINTS_ONCE;
        goal->wp_list = nullptr;
        const int node = goals_argument(op_node, 1);
        // The path argument must be a string atom. A goal that fails here is emptied, so its slot
        // counts as free although ai_goal_fill_from_sexp has already stamped it.
        if (node < 0 || Sexp_nodes[node].subtype != SEXP_ATOM_STRING) {
            report_warning(LOCATION, "The path of a waypoints goal must be a string.");
            goals_empty(goal);
            return false;
        }
        break;
    }
    case OP_AI_DESTROY_SUBSYSTEM: {
        goal->goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
        const char* subsystem = goals_text(op_node, 2);
        // The docker name field doubles as the subsystem's name for this kind. Subsystem_by_name
        // records that ai_submode is not an index yet; goal_fixups_with_target looks the name up
        // on the target and clears the flag.
        goal->docker.name = goals_intern(subsystem != nullptr ? subsystem : "", nullptr);
        goal->flags.set(AI::Goal_Flags::Subsystem_by_name);
        friendly_arg = 4;
        break;
    }
    case OP_AI_DISABLE_SHIP:
        goal->goal_code = AI_GOAL_DISABLE_SHIP;
        // This kind and the disarm kind below carry a negative submode, -1 and -2, which
        // goals_execute hands to ai_attack_subsystem. A destroy-subsystem goal passes a subsystem
        // index, from 0 upward, in the same place.
        goal->ai_submode = -1;
        friendly_arg = 3;
        break;
    case OP_AI_DISARM_SHIP:
        goal->goal_code = AI_GOAL_DISARM_SHIP;
        goal->ai_submode = -2;
        friendly_arg = 3;
        break;
    case OP_AI_CHASE_ANY:
        goal->goal_code = AI_GOAL_CHASE_ANY;
        target_arg = 0;
        break;
    case OP_AI_KEEP_SAFE_DISTANCE:
        goal->goal_code = AI_GOAL_KEEP_SAFE_DISTANCE;
        target_arg = 0;
        break;
    case OP_AI_STAY_STILL:
        goal->goal_code = AI_GOAL_STAY_STILL;
        break;
    case OP_AI_PLAY_DEAD:
        goal->goal_code = AI_GOAL_PLAY_DEAD;
        target_arg = 0;
        break;
    case OP_AI_PLAY_DEAD_PERSISTENT:
        goal->goal_code = AI_GOAL_PLAY_DEAD_PERSISTENT;
        target_arg = 0;
        break;
    case OP_AI_FORM_ON_WING:
        goal->goal_code = AI_GOAL_FORM_ON_WING;
        // The priority is set here because the operator has no priority argument;
        // goals_priority_argument returns 0 for it, so the later step leaves this value alone.
        goal->priority = AI_GOAL_FORM_ON_WING_PRIORITY;
        break;
    default:
        report_warning(LOCATION, "%s is no AI goal operator.", Sexp_nodes[op_node].text);
        *goal = ai_goal();
        return false;
    }
    *target_arg_out = target_arg;
    *friendly_arg_out = friendly_arg;
    return true;
}

} // namespace

void ai_goal_fill_from_sexp(int op_node, int goal_type, ai_goal* goal, const char* actor)
{
    *goal = ai_goal();
    // The record is reset before the operator is read, so a bad node leaves an empty goal in the
    // slot and not the remains of whichever goal was there.
    const int op = goals_operator(op_node);
    if (op == 0) {
        report_warning(LOCATION, "Goal node %d has no operator.", op_node);
        return;
    }

    // The number is taken before the operator is understood, so an operator that is then refused
    // still uses one up. Gaps in the sequence do no harm, since signatures are only compared for
    // equality.
    goal->signature = Goal_signature_counter++;
    goal->target_name = nullptr;
    goal->time_issued = Missiontime;
    goal->goal_type = goal_type;
    goal->flags.reset();

    int target_arg = 1;
    int friendly_arg = 0;
    if (!goal_from_operator(op_node, op, goal, &target_arg, &friendly_arg)) {
        return;
    }

    if (target_arg > 0) {
        if (const char* target = goals_text(op_node, target_arg)) {
            goal->target_name = goals_intern(target, &goal->target_pool_index);
        }
        const int target_node = goals_argument(op_node, target_arg);
        // In the editor, a target given through a variable keeps that node's own text as well as
        // the target's text, so the reference itself is not lost when only the target name would
        // otherwise remain.
        if (Kest_running && target_node >= 0 && (Sexp_nodes[target_node].type & SEXP_FLAG_VARIABLE_REF)) {
            goal->target_variable = ai_dock_name_intern(Sexp_nodes[target_node].text);
        }
    }
    const int priority_arg = goals_priority_argument(op);
    if (priority_arg > 0) {
        goal->priority = goals_number(op_node, priority_arg);
        // Only the upper end is limited; a negative or zero priority is kept as written.
        // ai_goal_remove_by_sexp applies the same limit, otherwise a goal written with a priority
        // above the maximum could not be found again.
        if (goal->priority > AI_GOAL_PRIORITY_MAX) {
            log_printf_category("AI", "bashing sexpression priority of goal %s from %d to %d.\n",
                Sexp_nodes[op_node].text, goal->priority, AI_GOAL_PRIORITY_MAX);
            goal->priority = AI_GOAL_PRIORITY_MAX;
        }
    }
    if (friendly_arg > 0) {
        const int node = goals_argument(op_node, friendly_arg);
        // The switch is evaluated once, when the goal is given. An expression whose value changes
        // later does not change the goal.
        if (node >= 0 && eval_sexp(node) == SEXP_TRUE) {
            goal->flags.set(AI::Goal_Flags::Attack_friendly);
        }
    }
    // A goal that aims at its own holder is emptied. The actor is the ship's name or the wing's
    // name, so one operator given to a whole wing may fail for the one member it names and still
    // hold for the others.
    if (goal->target_name != nullptr && actor != nullptr && std::strcmp(goal->target_name, actor) == 0) {
        goals_empty(goal);
    }
}

void ai_goal_add_for_ship(int op_node, int goal_type, ai_info* aip)
{
    if (aip == nullptr || aip->shipnum < 0 || aip->shipnum >= MAX_SHIPS) {
        return;
    }
    // The active goal's slot is protected from reuse, so a full list gives up its oldest inactive
    // goal to the new one.
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    ai_goal_fill_from_sexp(op_node, goal_type, &aip->goals[slot], Ships[aip->shipnum].ship_name);
}

void ai_goal_add_for_wing(int op_node, wing* wingp)
{
    // In the game each present member gets a record of its own, evaluated with its own name as the
    // actor, so that its list can be sorted and executed independently of the other ships. The
    // editor skips this step and stores the goal on the wing alone.
    if (!Kest_running) {
        for (int shipnum : wingp->ship_index) {
            if (!goals_ship_ok(shipnum)) {
                continue;
            }
            ai_info& aip = Ai_info[Ships[shipnum].ai_index];
            const int slot = ai_goal_free_slot(aip.goals, aip.active_goal);
            ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_WING, &aip.goals[slot], Ships[shipnum].ship_name);
        }
    }
    // The wing's own record is needed only while more waves are due. With num_waves 3 and
    // current_wave 1 the difference is 2 and the goal is kept; at wave 3 of 3 it is 0 and only the
    // present ships get it.
    if (Kest_running || wingp->num_waves - wingp->current_wave > 0) {
        const int slot = ai_goal_free_slot(wingp->ai_goals, -1);
        ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_WING, &wingp->ai_goals[slot], wingp->name);
    }
}

int ai_goal_remove_by_sexp(int op_node, ai_goal* goals)
{
    // Works on the bare list and knows nothing of active_goal. It returns the emptied slot so that
    // the caller, which may hold the ai_info, can clear the active goal when that slot was the one
    // running.
    const int op = goals_operator(op_node);
    int goal_code = AI_GOAL_NONE;
    int submode = -1;
    switch (op) {
    case OP_AI_CHASE:
        // The goal was stored under the wing or the ship kind depending on the name, so the same
        // choice has to be made again to find it.
        goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
        break;
    case OP_AI_GUARD:
        goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
        break;
    case OP_AI_DOCK:
        goal_code = AI_GOAL_DOCK;
        // The submode narrows the search to dock goals that were stored with this starting stage;
        // the -1 used for other kinds matches every submode.
        submode = AIS_DOCK_0;
        break;
    case OP_AI_UNDOCK:
        goal_code = AI_GOAL_UNDOCK;
        submode = AIS_UNDOCK_0;
        break;
    case OP_AI_FORM_ON_WING:
        report_warning(LOCATION, "A form-on-wing goal cannot be removed by its operator.");
        return -1;
    default:
        // The remaining operators map to one goal kind each, which is read from the table shared
        // with the script code.
        for (int i = 0; i < Num_sexp_ai_goal_links; ++i) {
            if (Sexp_ai_goal_links[i].op_code == op) {
                goal_code = Sexp_ai_goal_links[i].goal_bit;
                break;
            }
        }
        break;
    }
    if (goal_code == AI_GOAL_NONE) {
        report_warning(LOCATION, "%s is no AI goal operator.", op_node >= 0 ? Sexp_nodes[op_node].text : "(none)");
        return -1;
    }

    // -1 matches a goal of whatever priority, and it stays when the operator leaves the priority
    // out.
    int priority = -1;
    const int priority_arg = goals_priority_argument(op);
    if (priority_arg > 0 && goals_argument(op_node, priority_arg) >= 0) {
        priority = std::min(goals_number(op_node, priority_arg), AI_GOAL_PRIORITY_MAX);
    }
    // Only the first match in slot order is emptied. Two goals with equal kind and priority need
    // two calls, and the target's name plays no part in the search.
    const int slot = ai_goal_find(goals, goal_code, submode, priority);
    if (slot >= 0) {
        goals_empty(&goals[slot]);
    }
    return slot;
}

void ai_goal_remove_by_sexp_for_wing(int op_node, wing* wingp)
{
    if (!Kest_running) {
        for (int shipnum : wingp->ship_index) {
            if (!goals_ship_ok(shipnum)) {
                continue;
            }
            ai_info& aip = Ai_info[Ships[shipnum].ai_index];
            const int slot = ai_goal_remove_by_sexp(op_node, aip.goals);
            // Without this, active_goal would point at an empty slot, and ai_goals_process could
            // take the ship to be still busy with it.
            if (slot >= 0 && aip.active_goal == slot) {
                aip.active_goal = AI_GOAL_NONE;
            }
        }
    }
    if (Kest_running || wingp->num_waves - wingp->current_wave > 0) {
        ai_goal_remove_by_sexp(op_node, wingp->ai_goals);
    }
}

int ai_goal_find(const ai_goal* goals, int goal_code, int submode, int priority)
{
    // Returns the lowest slot that satisfies the conditions. goal_code has to match exactly, while
    // -1 for submode or priority switches that condition off.
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        const ai_goal& goal = goals[i];
        if (goal.goal_code != goal_code) {
            continue;
        }
        if (submode != -1 && goal.ai_submode != submode) {
            continue;
        }
        if (priority != -1 && goal.priority != priority) {
            continue;
        }
        return i;
    }
    return -1;
}

int ai_goal_free_slot(const ai_goal* goals, int active_slot)
{
    // Takes the first empty slot, or else the oldest goal outside active_slot. With issue times
    // 50, 20 and 30 and slot 1 active, slot 2 is returned, because the goal from time 20 is
    // protected. On equal times the lower slot is chosen. Passing -1 protects none, as is done for
    // wings, whose lists have no active goal. The caller overwrites the slot, so the goal in it is
    // lost.
    int oldest = -1;
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        if (goals[i].goal_code == AI_GOAL_NONE) {
            return i;
        }
        if (i != active_slot && (oldest < 0 || goals[i].time_issued < goals[oldest].time_issued)) {
            oldest = i;
        }
    }
    return oldest >= 0 ? oldest : 0;
}

namespace {

// Fills a free slot; returns it.
int fill_ordered_goal(ai_info* aip, int goal_type, int goal_code, int submode, const char* target_name,
    int priority)
{
    // The record is fully reset before it is filled, since the slot may have held an older goal
    // whose flags and dock points must not carry over to this one.
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    ai_goal& goal = aip->goals[slot];
    goal = ai_goal();
    goal.goal_type = goal_type;
    goal.goal_code = goal_code;
    goal.ai_submode = submode;
    goal.priority = priority;
    goal.time_issued = Missiontime;
    goal.signature = Goal_signature_counter++;
    if (target_name != nullptr) {
        goal.target_name = ai_goal_target_name_intern(target_name, &goal.target_pool_index);
    }
    return slot;
}

} // namespace

void ai_add_dynamic_goal(ai_info* aip, int goal_code, const char* target_name, bool immediate)
{
    if (aip == nullptr) {
        return;
    }
    // The shipnum test comes before Ships is indexed. The comparison ignores case, as the target
    // name need not be spelled as the ship's own.
    if (target_name != nullptr && aip->shipnum >= 0 && stricmp_ascii(Ships[aip->shipnum].ship_name, target_name) == 0) {
        report_error(LOCATION, "A ship may not give itself a goal on itself");
        return;
    }
    if (goal_code != AI_GOAL_UNDOCK && goal_code != AI_GOAL_REARM_SHIP) {
        report_error(LOCATION, "Dynamic goals are undock and rearm goals, not kind %d", goal_code);
        return;
    }
    // The name is interned: a ship's own name buffer is overwritten by the
    // next ship in its slot.
    if (goal_code == AI_GOAL_UNDOCK) {
        // Priority 200 with Overrides_order puts an undock goal ahead of ordinary player orders,
        // which carry 95 or 100. A ship has to be free of its partner before it can follow most
        // other goals.
        const int slot = fill_ordered_goal(aip, AIG_TYPE_DYNAMIC, goal_code, AIS_UNDOCK_0, target_name, 200);
        aip->goals[slot].flags.set(AI::Goal_Flags::Overrides_order);
    } else {
        // At 89 a rearm goal ranks below player orders of 95 and 100 but above the form-on,
        // stay-near and keep-distance orders, which get 10.
        const int slot = fill_ordered_goal(aip, AIG_TYPE_DYNAMIC, goal_code, 0, target_name, 89);
        ai_goal_choose_dock_points(aip, &aip->goals[slot]);
    }
    // Processing validates and sorts the list, so a caller that is walking that list itself must
    // pass false, as goal_dock_fixup does.
    if (immediate && aip->shipnum >= 0 && Ships[aip->shipnum].objnum >= 0) {
        ai_goals_process(Ships[aip->shipnum].objnum, aip);
    }
}

void ai_goal_clear_slot(ai_info* aip, int slot)
{
    Assertion(slot >= 0 && slot < MAX_AI_GOALS, "Invalid goal slot %d", slot);
    if (slot < 0 || slot >= MAX_AI_GOALS) {
        return;
    }
    // Emptying the slot and giving up the active goal belong together. The ship's current mode is
    // not touched, so it carries on with its behaviour until something else sets a new one.
    goals_empty(&aip->goals[slot]);
    if (aip->active_goal == slot) {
        aip->active_goal = AI_GOAL_NONE;
    }
}

void ai_goals_clear_all(ai_info* aip)
{
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        ai_goal_clear_slot(aip, i);
    }
    // The slot loop resets active_goal only when it equals a slot number. The special value
    // AI_ACTIVE_GOAL_DYNAMIC matches none of them and is cleared here.
    aip->active_goal = AI_GOAL_NONE;

    if (aip->shipnum < 0 || aip->shipnum >= MAX_SHIPS) {
        return;
    }
    const int objnum = Ships[aip->shipnum].objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    // A ship flown by the player keeps its AI mode as it is; default behaviour is set for the
    // others and for a player ship that the AI is flying.
    if (!(objp == Player_obj && !Player_ship_ai_controlled)) {
        ai_default_behaviour(objp);
    }
    // The hook runs after the list is empty and default behaviour is set, so a script sees the
    // final state. The pushed variable has to be popped again to keep the script state balanced.
    The_script_state.push_hook_objects({{"Ship", objp}});
    The_script_state.run_conditional_hooks(CHA_ONGOALSCLEARED, objp);
    The_script_state.pop_hook_variable("Ship");
}

void ai_goals_clear_wing(wing* wingp)
{
    for (int shipnum : wingp->ship_index) {
        if (goals_ship_ok(shipnum)) {
            ai_goals_clear_all(&Ai_info[Ships[shipnum].ai_index]);
        }
    }
    // The wing's own records are emptied too, otherwise ships that arrive later could still be
    // given the goals that were just cleared.
    for (ai_goal& goal : wingp->ai_goals) {
        goals_empty(&goal);
    }
}

void ai_goal_copy_wing_goal_to_ship(const ai_goal* goal, ai_info* aip)
{
    // Copies the whole record, signature and flags included, into the first empty slot. Unlike the
    // other ways of adding a goal it never replaces an existing one: with a full list the goal is
    // logged and dropped.
    for (ai_goal& slot : aip->goals) {
        if (slot.goal_code == AI_GOAL_NONE) {
            slot = *goal;
            return;
        }
    }
    const char* name = aip->shipnum >= 0 && aip->shipnum < MAX_SHIPS ? Ships[aip->shipnum].ship_name : "";
    log_printf("Unable to assign wing goal to ship %s; the ship goals are already filled to capacity\n", name);
}

int ai_goals_count(const ai_goal* goals)
{
    int count = 0;
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        if (goals[i].goal_code != AI_GOAL_NONE) {
            ++count;
        }
    }
    return count;
}

const char* ai_goal_verb(int goal_code)
{
    // Most texts end in a blank because the target's name is meant to follow; the waypoints text
    // stands alone. Kinds without a verb give null, which callers have to handle.
    switch (goal_code) {
    case AI_GOAL_CHASE:
    case AI_GOAL_CHASE_WING:
    case AI_GOAL_CHASE_SHIP_CLASS:
        return XSTR("attack ", 474);
    case AI_GOAL_DOCK:
        return XSTR("dock ", 475);
    case AI_GOAL_WAYPOINTS:
    case AI_GOAL_WAYPOINTS_ONCE:
        return XSTR("waypoints", 476);
    case AI_GOAL_DESTROY_SUBSYSTEM:
        return XSTR("destroy ", 477);
    case AI_GOAL_FORM_ON_WING:
        return XSTR("form on ", 478);
    case AI_GOAL_UNDOCK:
        return XSTR("undock ", 479);
    case AI_GOAL_GUARD:
    case AI_GOAL_GUARD_WING:
        return XSTR("guard ", 480);
    case AI_GOAL_DISABLE_SHIP:
        return XSTR("disable ", 481);
    case AI_GOAL_DISARM_SHIP:
        return XSTR("disarm ", 482);
    case AI_GOAL_EVADE_SHIP:
        return XSTR("evade ", 483);
    case AI_GOAL_REARM_SHIP:
        return XSTR("rearm ", 484);
    case AI_GOAL_FLY_TO_SHIP:
        return XSTR("rendezvous with ", 1597);
    default:
        return nullptr;
    }
}

namespace {

// Goal kinds are single bits, so a mask can stand for a group of them. The ship-class kind is left
// out because its target name is a class and not a ship, and renaming a ship must not touch it.
constexpr int Ship_reference_kinds = AI_GOAL_CHASE | AI_GOAL_DOCK | AI_GOAL_DESTROY_SUBSYSTEM | AI_GOAL_GUARD |
                                     AI_GOAL_DISABLE_SHIP | AI_GOAL_DISARM_SHIP | AI_GOAL_IGNORE |
                                     AI_GOAL_EVADE_SHIP | AI_GOAL_STAY_NEAR_SHIP | AI_GOAL_IGNORE_NEW;
constexpr int Wing_reference_kinds = AI_GOAL_CHASE_WING | AI_GOAL_GUARD_WING;
constexpr int Path_reference_kinds = AI_GOAL_WAYPOINTS | AI_GOAL_WAYPOINTS_ONCE;

// The goal kinds that refer to a thing of the reference kind, 0 for none.
int goals_kinds_of_reference(int type, bool updating)
{
    switch (type) {
    case KEST_REF_SHIP:
        return Ship_reference_kinds;
    case KEST_REF_PLAYER:
        // A player start counts as a ship when names are updated, but the query in
        // ai_goals_query_referenced finds no goals for it.
        return updating ? Ship_reference_kinds : 0;
    case KEST_REF_WING:
        return Wing_reference_kinds;
    case KEST_REF_WAYPOINT:
    case KEST_REF_PATH:
        return Path_reference_kinds;
    default:
        return 0;
    }
}

bool goals_refers(const ai_goal& goal, int kinds, const char* name)
{
    // The empty code is tested before the mask, so that the value standing for no goal is never
    // read as a set of bits. Names are compared without regard to case.
    return goal.goal_code != AI_GOAL_NONE && (goal.goal_code & kinds) != 0 && goal.target_name != nullptr &&
           name != nullptr && stricmp_ascii(goal.target_name, name) == 0;
}

} // namespace

int ai_goals_query_referenced(const ai_goal* goals, int type, const char* name)
{
    const int kinds = goals_kinds_of_reference(type, false);
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        if (goals_refers(goals[i], kinds, name)) {
            return 1;
        }
    }
    return 0;
}

void ai_update_goal_references(ai_goal* goals, int type, const char* old_name, const char* new_name)
{
    const int kinds = goals_kinds_of_reference(type, true);
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        if (type < KEST_REF_SHIP || type > KEST_REF_PATH) {
            report_warning(LOCATION, "unhandled KEST reference type %d in ai_update_goal_references", type);
            continue;
        }
        if (!goals_refers(goals[i], kinds, old_name)) {
            continue;
        }
        // A new name that starts with '<' means that the thing no longer exists under a usable
        // name, so the goal is removed and not renamed. A null new name leaves the goal untouched.
        if (new_name != nullptr && new_name[0] == '<') {
            goals[i].goal_code = AI_GOAL_NONE;
        } else if (new_name != nullptr) {
            goals[i].target_name = goals_intern(new_name, &goals[i].target_pool_index);
        }
    }
}

void ai_goal_fill_from_order(int goal_type, int goal_code, int submode, const char* target_name, ai_goal* goal)
{
    goal->time_issued = Missiontime;
    goal->goal_type = goal_type;
    goal->goal_code = goal_code;
    goal->ai_submode = submode;
    goal->wp_list = nullptr;
    goal->target_instance = -1;
    goal->target_signature = -1;
    if (goal_code == AI_GOAL_WARP && submode >= 0) {
        // The warp goal's path by its number; none when no such path exists.
        goal->wp_list = waypoint_list_by_index(submode);
    } else if (goal_code == AI_GOAL_CHASE_WEAPON && submode >= 0 && submode < MAX_WEAPONS &&
               Weapons[submode].objnum >= 0) {
        // The weapon is named by its slot; the signature tells later whether
        // the slot still holds that weapon.
        goal->target_instance = submode;
        goal->target_signature = Objects[Weapons[submode].objnum].signature;
    }
    goal->target_name = target_name != nullptr ? goals_intern(target_name, &goal->target_pool_index) : nullptr;
    // Orders to keep company or distance get 10 and so give way to nearly everything else. Other
    // orders get 95 when given to a wing and 100 when given to one ship, so a direct order to a
    // ship outranks an order to its wing, even a later one.
    if (goal_code == AI_GOAL_FORM_ON_WING || goal_code == AI_GOAL_STAY_NEAR_SHIP ||
        goal_code == AI_GOAL_KEEP_SAFE_DISTANCE) {
        goal->priority = 10;
    } else {
        goal->priority = goal_type == AIG_TYPE_PLAYER_WING ? 95 : 100;
    }
    goal->signature = Goal_signature_counter++;
}

void ai_goal_order_ship(int goal_type, int goal_code, int submode, const char* target_name, ai_info* aip)
{
    if (aip == nullptr) {
        return;
    }
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    ai_goal& goal = aip->goals[slot];
    ai_goal_fill_from_order(goal_type, goal_code, submode, target_name, &goal);
    // Dock points are chosen at once for an order that has yet to dock. A dock order with another
    // submode, and orders of other kinds, leave the dock fields alone.
    if (goal_code == AI_GOAL_REARM_SHIP || (goal_code == AI_GOAL_DOCK && submode == AIS_DOCK_0)) {
        ai_goal_choose_dock_points(aip, &goal);
    }
}

void ai_goal_order_ship_with_priority(int goal_code, int submode, int priority, const char* target_name,
    ai_info* aip)
{
    if (aip == nullptr) {
        return;
    }
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    ai_goal& goal = aip->goals[slot];
    ai_goal_fill_from_order(AIG_TYPE_PLAYER_SHIP, goal_code, submode, target_name, &goal);
    // Replaces the priority that ai_goal_fill_from_order has just derived from the goal's type, so
    // this line has to stay after that call.
    goal.priority = priority;
    if (goal_code == AI_GOAL_DOCK) {
        goal.dockee.name = target_name != nullptr ? ai_dock_name_intern(target_name) : nullptr;
        goal.docker.name =
            aip->shipnum >= 0 ? ai_dock_name_intern(Ships[aip->shipnum].ship_name) : nullptr;
        goal.flags.remove(AI::Goal_Flags::Docker_index_valid);
        goal.flags.remove(AI::Goal_Flags::Dockee_index_valid);
    } else if (goal_code == AI_GOAL_REARM_SHIP) {
        ai_goal_choose_dock_points(aip, &goal);
    }
}

void ai_goal_order_wing(int goal_code, int submode, const char* target_name, int wingnum)
{
    if (wingnum < 0 || wingnum >= MAX_WINGS) {
        return;
    }
    wing& wingp = Wings[wingnum];
    if (!Kest_running) {
        // Only the first current_count entries are members at present. Each gets its own record of
        // the wing type, and so the priority of 95 or 10.
        for (int i = 0; i < wingp.current_count; ++i) {
            const int shipnum = wingp.ship_index[i];
            if (goals_ship_ok(shipnum)) {
                ai_goal_order_ship(AIG_TYPE_PLAYER_WING, goal_code, submode, target_name,
                    &Ai_info[Ships[shipnum].ai_index]);
            }
        }
    }
    // The wing keeps the order whether or not further waves are due, unlike ai_goal_add_for_wing,
    // which tests for that.
    const int slot = ai_goal_free_slot(wingp.ai_goals, -1);
    ai_goal_fill_from_order(AIG_TYPE_PLAYER_WING, goal_code, submode, target_name, &wingp.ai_goals[slot]);
}

// ---- Choosing and executing the active goal ----

namespace {

// Where a target stands according to the ship registry. Not arrived may still change, so goals
// wait for it; gone is final. Unlisted means that the registry has no such name, and apart from
// the log line it is handled as waiting in ai_goal_check.
constexpr int GOAL_STATUS_GONE = 1;
constexpr int GOAL_STATUS_NOT_ARRIVED = 2;
constexpr int GOAL_STATUS_PRESENT = 3;
constexpr int GOAL_STATUS_UNLISTED = 4;

// The ship type record of a ship, null when its class has none.
const ship_type_info* goals_ship_type(int shipnum)
{
    if (shipnum < 0 || shipnum >= MAX_SHIPS) {
        return nullptr;
    }
    // Null also covers a type index outside Ship_types, so callers need only one test before they
    // read the type's goals or docks.
    const int type = ship_type_of_ship(shipnum);
    return type >= 0 && type < static_cast<int>(Ship_types.size()) ? &Ship_types[type] : nullptr;
}

// The present ship of that name, -1 when none.
int goals_present_ship(const char* name)
{
    return name != nullptr ? ship_name_lookup(name) : -1;
}

object* goals_ship_object(int shipnum)
{
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return nullptr;
    }
    return &Objects[Ships[shipnum].objnum];
}

int goals_target_status(const char* name)
{
    // Exited covers each way of leaving; how a ship left is read from the mission log by
    // goal_check_early_exit.
    const ship_registry_record* entry = name != nullptr ? ship_registry_find(name) : nullptr;
    if (entry == nullptr) {
        return GOAL_STATUS_UNLISTED;
    }
    switch (entry->status) {
    case Registry_present:
        return GOAL_STATUS_PRESENT;
    case Registry_exited:
        return GOAL_STATUS_GONE;
    default:
        return GOAL_STATUS_NOT_ARRIVED;
    }
}

bool goals_logged(int type, const char* name)
{
    int when = 0;
    return name != nullptr && mission_log_get_time(type, name, nullptr, &when);
}

// Total hit points left of the ship's subsystems of one type.
float goals_type_hits(const ship& shipp, int type)
{
    return shipp.subsystem_type_totals[type].current_hits;
}

// Empty slots go last, so that a goal on hold still heads the list.
int goal_compare_records(const void* left, const void* right)
{
    const auto* a = static_cast<const ai_goal*>(left);
    const auto* b = static_cast<const ai_goal*>(right);
    const bool a_empty = a->goal_code == AI_GOAL_NONE;
    const bool b_empty = b->goal_code == AI_GOAL_NONE;
    // Two empty slots are equal, and one empty slot sorts after any goal. This is settled before
    // ai_goal_compare, which would otherwise weigh the leftover priority and flags of a cleared
    // slot.
    if (a_empty || b_empty) {
        return a_empty == b_empty ? 0 : (a_empty ? 1 : -1);
    }
    return ai_goal_compare(a, b);
}

bool goal_is_play_dead(const ai_goal* goal)
{
    return goal->goal_code == AI_GOAL_PLAY_DEAD || goal->goal_code == AI_GOAL_PLAY_DEAD_PERSISTENT;
}

// The ship that holds a wing's own goals: its special ship.
int goals_wing_holder(int wingnum)
{
    if (wingnum < 0 || wingnum >= MAX_WINGS) {
        return -1;
    }
    const wing& w = Wings[wingnum];
    // A special_ship outside the wing's range falls back to position 0. The entry found there may
    // hold no ship, so callers test the result before using it as an index.
    const int position = w.special_ship >= 0 && w.special_ship < MAX_SHIPS_PER_WING ? w.special_ship : 0;
    return w.ship_index[position];
}

} // namespace

int ai_goal_valid_for_ship(int shipnum, int goal_code)
{
    if (goal_code == AI_GOAL_NONE) {
        return 1;
    }
    // A ship whose class has no type record can take no goal at all except the empty one, which is
    // accepted for every ship.
    const ship_type_info* type = goals_ship_type(shipnum);
    return type != nullptr && (type->valid_goals & goal_code) != 0 ? 1 : 0;
}

int ai_goal_compare(const ai_goal* a, const ai_goal* b)
{
    // Negative puts a first. Held goals come last whatever their priority; then the overriding
    // flag, priority and issue time decide in turn, the newer goal first. For two unheld,
    // non-overriding goals, 100 beats 95, and of two at 95 the one issued at time 40 beats the one
    // from time 30.
    const bool a_held = a->flags[AI::Goal_Flags::Held];
    const bool b_held = b->flags[AI::Goal_Flags::Held];
    if (a_held != b_held) {
        return a_held ? 1 : -1;
    }
    const bool a_over = a->flags[AI::Goal_Flags::Overrides_order];
    const bool b_over = b->flags[AI::Goal_Flags::Overrides_order];
    // The overriding flag does not count against a play-dead goal; that pair falls through to
    // priority. An undock goal at 200 still precedes a play-dead goal at 90, but an overriding
    // goal at 50 does not.
    if (a_over && !b_over && !goal_is_play_dead(b)) {
        return -1;
    }
    if (b_over && !a_over && !goal_is_play_dead(a)) {
        return 1;
    }
    if (a->priority != b->priority) {
        return a->priority > b->priority ? -1 : 1;
    }
    if (a->time_issued != b->time_issued) {
        return a->time_issued > b->time_issued ? -1 : 1;
    }
    return 0;
}

void ai_goals_sort(ai_goal* goals)
{
    // Whole records change places, so active_goal and any pointer into the list are out of date
    // until they are set again.
    insertion_sort(goals, MAX_AI_GOALS, sizeof(ai_goal), goal_compare_records);
}

int dock_point_find_free(int shipnum, int type_mask)
{
    object* objp = goals_ship_object(shipnum);
    if (objp == nullptr) {
        return -1;
    }
    const int model = Ship_info[Ships[shipnum].ship_info_index].model_num;
    const int count = model_dock_count(model);
    // Prefers a free dock of the wanted type and settles for the first one of that type when each
    // is taken. If docks 1 and 2 match and 1 is occupied, the result is 2; if both are occupied it
    // is 1. A result of 0 or more therefore does not prove that the dock is free, and -1 means
    // that there is no match.
    int first = -1;
    int tries = 0;
    for (int i = 0; i < count; ++i) {
        if ((model_dock_type_mask(model, i) & type_mask) == 0) {
            continue;
        }
        if (first < 0) {
            first = i;
        }
        if (dock_object_at_point(objp, i) == nullptr) {
            return i;
        }
        if (++tries >= 100) {
            report_warning(LOCATION, "Too many iterations while looking for a dockpoint on %s.\n",
                Ships[shipnum].ship_name);
            return first;
        }
    }
    return first;
}

void ai_goal_choose_dock_points(ai_info* aip, ai_goal* goal)
{
    const int shipnum = aip->shipnum;
    const int target = goals_present_ship(goal->target_name);
    if (target < 0) {
        report_error(LOCATION, "Couldn't find ai goal's target_name (%s); get a coder!\n",
            goal->target_name != nullptr ? goal->target_name : "");
        return;
    }
    const ship_type_info* docker_type = goals_ship_type(shipnum);
    const ship_type_info* dockee_type = goals_ship_type(target);
    // A type is usable only if the docker may dock actively with it and the dockee accepts it
    // passively. Of the types in common, cargo is tried first, then rearm, then generic, and the
    // search ends at the first in common even when a model has no such dock.
    const int mask = (docker_type != nullptr ? docker_type->active_docks : 0) &
                     (dockee_type != nullptr ? dockee_type->passive_docks : 0);
    int docker = -1;
    int dockee = -1;
    for (int type : {DOCK_TYPE_CARGO, DOCK_TYPE_REARM, DOCK_TYPE_GENERIC}) {
        if ((mask & type) != 0) {
            docker = dock_point_find_free(shipnum, type);
            dockee = dock_point_find_free(target, type);
            break;
        }
    }
    // Each side falls back to a generic dock on its own, so the two ends can be of different
    // types.
    if (docker < 0) {
        docker = dock_point_find_free(shipnum, DOCK_TYPE_GENERIC);
    }
    if (dockee < 0) {
        dockee = dock_point_find_free(target, DOCK_TYPE_GENERIC);
    }
    goal->docker.index = docker;
    goal->dockee.index = dockee;
    // The flags say that the lookup is finished, not that it found a dock. An index may still be
    // -1, and goal_dock_fixup turns such a dock goal down.
    goal->flags.set(AI::Goal_Flags::Docker_index_valid);
    goal->flags.set(AI::Goal_Flags::Dockee_index_valid);
}

void ai_goals_mark_conflicts(const ai_goal* trigger, ai_goal* goals, const ai_info* aip, int wingnum)
{
    // Marks goals and removes none, because the caller can be in the middle of ai_goals_validate,
    // walking one of these same lists. A marked ship goal is cleared when validation next reaches
    // its slot.
    const int target = goals_present_ship(trigger->target_name);
    Assertion(target >= 0, "The target of a conflicting goal must be present");
    if (target < 0) {
        return;
    }
    const ship& tship = Ships[target];
    const char* class_name = Ship_info[tship.ship_info_index].name;
    const int holder = aip != nullptr ? aip->shipnum : goals_wing_holder(wingnum);
    const int holder_type = holder >= 0 ? ship_type_of_ship(holder) : -1;
    const ship_type_info* ttype = goals_ship_type(target);

    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        ai_goal& g = goals[i];
        if (g.goal_code == AI_GOAL_NONE || g.target_name == nullptr) {
            continue;
        }
        bool refers = false;
        if (g.goal_code == AI_GOAL_CHASE_SHIP_CLASS) {
            refers = stricmp_ascii(g.target_name, class_name) == 0;
        } else {
            // A target name is tried as a wing first. A goal against the wing that the trigger's
            // target belongs to therefore counts as referring to that target, just as a goal
            // against the ship by name does.
            const int gwing = wing_name_lookup(g.target_name, true);
            refers = gwing >= 0 ? gwing == tship.wingnum : stricmp_ascii(g.target_name, tship.ship_name) == 0;
        }
        if (!refers) {
            continue;
        }
        // Ignoring a ship conflicts with each way of attacking it. Disabling or disarming
        // conflicts only with plain chase goals, and only for holders whose ship type is listed in
        // the target type's ignored_on_cripple_by.
        if (trigger->goal_code == AI_GOAL_IGNORE || trigger->goal_code == AI_GOAL_IGNORE_NEW) {
            if ((g.goal_code & (AI_GOAL_CHASE | AI_GOAL_CHASE_WING | AI_GOAL_DESTROY_SUBSYSTEM | AI_GOAL_DISABLE_SHIP |
                                   AI_GOAL_DISARM_SHIP | AI_GOAL_CHASE_SHIP_CLASS)) != 0) {
                g.flags.set(AI::Goal_Flags::Marked_for_removal);
            }
        } else if (trigger->goal_code == AI_GOAL_DISABLE_SHIP || trigger->goal_code == AI_GOAL_DISARM_SHIP) {
            if ((g.goal_code & (AI_GOAL_CHASE | AI_GOAL_CHASE_WING | AI_GOAL_CHASE_SHIP_CLASS)) != 0 &&
                ttype != nullptr &&
                std::find(ttype->ignored_on_cripple_by.begin(), ttype->ignored_on_cripple_by.end(), holder_type) !=
                    ttype->ignored_on_cripple_by.end()) {
                g.flags.set(AI::Goal_Flags::Marked_for_removal);
            }
        }
    }
}

void ai_goals_mark_conflicts_everywhere(const ai_goal* trigger)
{
    // The other kinds have no effect beyond the ship that holds them. An ignore goal of the new
    // kind is left out here as well; goal_target_status applies it to the holder's own list alone.
    if (trigger->goal_code != AI_GOAL_DISABLE_SHIP && trigger->goal_code != AI_GOAL_DISARM_SHIP &&
        trigger->goal_code != AI_GOAL_IGNORE) {
        return;
    }
    for (ship_obj_node* so = GET_FIRST(&Ship_object_list); so != END_OF_LIST(&Ship_object_list); so = GET_NEXT(so)) {
        if (so->objnum < 0) {
            continue;
        }
        const int shipnum = Objects[so->objnum].instance;
        if (goals_ship_ok(shipnum)) {
            ai_info* aip = &Ai_info[Ships[shipnum].ai_index];
            ai_goals_mark_conflicts(trigger, aip->goals, aip, -1);
        }
    }
    for (int w = 0; w < Num_wings; ++w) {
        // A wing's list has no ai_info, so the wing number is passed and goals_wing_holder
        // supplies the ship whose type decides.
        ai_goals_mark_conflicts(trigger, Wings[w].ai_goals, nullptr, w);
    }
}

namespace {

// A check step that leaves the decision to the steps after it.
constexpr int GOAL_CHECK_GO_ON = 0;

// The kinds whose check needs no target ship at all.
int goal_check_without_target(int objnum, ai_goal* goal)
{
    ship& shipp = Ships[Objects[objnum].instance];
    switch (goal->goal_code) {
    case AI_GOAL_KEEP_SAFE_DISTANCE:
    case AI_GOAL_CHASE_ANY:
    case AI_GOAL_STAY_STILL:
    case AI_GOAL_PLAY_DEAD:
    case AI_GOAL_PLAY_DEAD_PERSISTENT:
        return GOAL_CHECK_ACHIEVABLE;
    case AI_GOAL_WARP:
        // With no way to leave at present, neither warp nor anchor, the goal is held and tried
        // again at the next validation.
        return ship_can_warp_out(&shipp) || ship_departure_anchor_usable(&shipp) ? GOAL_CHECK_ACHIEVABLE
                                                                                 : GOAL_CHECK_WAIT;
    case AI_GOAL_FORM_ON_WING:
        if (goals_present_ship(goal->target_name) < 0) {
            return GOAL_CHECK_IMPOSSIBLE;
        }
        // Only a leader who is present gives the goal its overriding rank. The flag is set during
        // validation, which comes before sorting, so it already counts in the same pass.
        goal->flags.set(AI::Goal_Flags::Overrides_order);
        return GOAL_CHECK_ACHIEVABLE;
    case AI_GOAL_WAYPOINTS:
    case AI_GOAL_WAYPOINTS_ONCE:
        // The path is looked up once and cached in the goal; later checks skip the search.
        // goals_execute passes this pointer on, so it must be set before the goal runs.
        if (goal->wp_list == nullptr) {
            goal->wp_list = goal->target_name != nullptr ? find_matching_waypoint_list(goal->target_name) : nullptr;
            if (goal->wp_list == nullptr) {
                report_warning(LOCATION, "Unknown waypoint list %s - not found in mission file.  Killing ai goal",
                    goal->target_name != nullptr ? goal->target_name : "");
                return GOAL_CHECK_IMPOSSIBLE;
            }
        }
        return GOAL_CHECK_ACHIEVABLE;
    case AI_GOAL_CHASE_SHIP_CLASS:
        for (ship_obj_node* so = GET_FIRST(&Ship_object_list); so != END_OF_LIST(&Ship_object_list);
             so = GET_NEXT(so)) {
            if (so->objnum >= 0 && goal->target_name != nullptr &&
                std::strcmp(Ship_info[Ships[Objects[so->objnum].instance].ship_info_index].name, goal->target_name) ==
                    0) {
                return GOAL_CHECK_ACHIEVABLE;
            }
        }
        // No ship of the class is present now, but one may still arrive, so the goal waits and is
        // not dropped.
        return GOAL_CHECK_WAIT;
    case AI_GOAL_CHASE_WEAPON: {
        const int w = goal->target_instance;
        // A weapon slot can be reused by a later weapon. The object signature stored with the
        // order tells whether it is still the same one; if not, the goal is over.
        if (w >= 0 && w < MAX_WEAPONS && Weapons[w].objnum >= 0 &&
            Objects[Weapons[w].objnum].signature == goal->target_signature) {
            return GOAL_CHECK_ACHIEVABLE;
        }
        return GOAL_CHECK_IMPOSSIBLE;
    }
    default:
        return GOAL_CHECK_GO_ON;
    }
}

// Early exits by kind: what the mission log and the target's remaining
// subsystems already decide.
int goal_check_early_exit(const ai_goal* goal, int target)
{
    const int code = goal->goal_code;
    if (code == AI_GOAL_CHASE_WING || code == AI_GOAL_GUARD_WING) {
        // The log is read before the wing's state. Departed and destroyed lead to different
        // results, yet ai_goals_validate clears the goal for both.
        if (goals_logged(LOG_WING_DEPARTED, goal->target_name)) {
            return GOAL_CHECK_DONE;
        }
        if (goals_logged(LOG_WING_DESTROYED, goal->target_name)) {
            return GOAL_CHECK_IMPOSSIBLE;
        }
    } else if ((code & (AI_GOAL_CHASE | AI_GOAL_GUARD | AI_GOAL_EVADE_SHIP | AI_GOAL_STAY_NEAR_SHIP | AI_GOAL_IGNORE |
                           AI_GOAL_IGNORE_NEW | AI_GOAL_REARM_SHIP | AI_GOAL_FLY_TO_SHIP)) != 0) {
        // The log entries count only when no ship of that name is present, so an old entry cannot
        // end a goal whose target is in the mission now.
        if (target < 0 && (goals_logged(LOG_SHIP_DEPARTED, goal->target_name) ||
                              goals_logged(LOG_SHIP_DESTROYED, goal->target_name) ||
                              goals_logged(LOG_SELF_DESTRUCTED, goal->target_name))) {
            return GOAL_CHECK_IMPOSSIBLE;
        }
    } else if (code == AI_GOAL_DESTROY_SUBSYSTEM) {
        // The index is read only after the name has been resolved. Until then ai_submode does not
        // hold a subsystem, and this check leaves the goal to the later steps.
        if (target >= 0 && !goal->flags[AI::Goal_Flags::Subsystem_by_name] && goal->ai_submode >= 0) {
            ship_subsys* ss = ship_get_indexed_subsys(&Ships[target], goal->ai_submode);
            if (ss == nullptr) {
                log_printf_category("AI", "Couldn't find subsystem %d for ship %s\n", goal->ai_submode,
                    Ships[target].ship_name);
            } else if (ss->current_hits <= 0.0f) {
                return GOAL_CHECK_DONE;
            }
        }
    } else if (code == AI_GOAL_DISABLE_SHIP) {
        // The total over all engines decides, so the goal goes on while one of them has hit points
        // left. Disarming works in the same way with the turrets.
        if (target >= 0 && goals_type_hits(Ships[target], SUBSYSTEM_ENGINE) <= 0.0f) {
            return GOAL_CHECK_DONE;
        }
    } else if (code == AI_GOAL_DISARM_SHIP) {
        if (target >= 0 && goals_type_hits(Ships[target], SUBSYSTEM_TURRET) <= 0.0f) {
            return GOAL_CHECK_DONE;
        }
    }
    return GOAL_CHECK_GO_ON;
}

int goal_check_wing(const ai_goal* goal)
{
    const int wingnum = goal->target_name != nullptr ? wing_name_lookup(goal->target_name) : -1;
    if (wingnum < 0) {
        return GOAL_CHECK_WAIT;
    }
    if ((Wings[wingnum].flags & WF_WING_GONE) != 0) {
        return GOAL_CHECK_IMPOSSIBLE;
    }
    // A wing with no ships at present may send another wave, so its goal waits until current_count
    // rises above 0.
    return Wings[wingnum].current_count > 0 || Kest_running ? GOAL_CHECK_ACHIEVABLE : GOAL_CHECK_WAIT;
}

// The target's status in the ship registry. With the target present, a
// disarm goal against a ship without turrets is impossible, and the goal
// clears the goals it conflicts with, once.
int goal_target_status(const ship& shipp, ai_info* aip, ai_goal* goal, int target, int* check)
{
    const int code = goal->goal_code;
    int status = goals_target_status(goal->target_name);
    if (status == GOAL_STATUS_UNLISTED) {
        log_printf("Potentially incorrect behaviour in AI goal for ship %s: Ship %s could not be found among "
                   "currently active, departed, or yet-to-arrive ships.\nPlease check the mission file.\n",
            shipp.ship_name, goal->target_name != nullptr ? goal->target_name : "");
    }
    // The registry and the name lookup can disagree. Treating that case as not arrived keeps the
    // rule that present implies a usable target index, which the Ships[target] accesses from here
    // on depend on.
    if (status == GOAL_STATUS_PRESENT && target < 0) {
        status = GOAL_STATUS_NOT_ARRIVED;
    }
    if (status != GOAL_STATUS_PRESENT) {
        return status;
    }
    if (code == AI_GOAL_DISARM_SHIP && Ships[target].subsystem_type_totals[SUBSYSTEM_TURRET].count == 0) {
        *check = GOAL_CHECK_IMPOSSIBLE;
        return status;
    }
    // Validation runs over and over, and the flag makes the clearing happen once. A chase goal
    // given after the disable goal is therefore not removed by it again.
    if (!goal->flags[AI::Goal_Flags::Conflicts_cleared]) {
        if (code == AI_GOAL_DISABLE_SHIP || code == AI_GOAL_DISARM_SHIP || code == AI_GOAL_IGNORE) {
            ai_goals_mark_conflicts_everywhere(goal);
        } else if (code == AI_GOAL_IGNORE_NEW) {
            ai_goals_mark_conflicts(goal, aip->goals, aip, -1);
        }
        goal->flags.set(AI::Goal_Flags::Conflicts_cleared);
    }
    return status;
}

// A dock goal resolves its dock points and waits while either is taken; a
// ship in the way at our point is sent an undock goal first.
int goal_dock_fixup(object* objp, ai_info* aip, ai_goal* goal, int target, object* tobj)
{
    const ship& shipp = Ships[objp->instance];
    const int own = Ship_info[shipp.ship_info_index].model_num;
    const int other = Ship_info[Ships[target].ship_info_index].model_num;
    // Names are resolved once per goal and the result is kept, even when it is -1. Orders that
    // chose their docks by index arrive here with the flags already set.
    if (!goal->flags[AI::Goal_Flags::Docker_index_valid]) {
        goal->docker.index = goal->docker.name != nullptr ? model_dock_index_by_name(own, goal->docker.name) : -1;
        goal->flags.set(AI::Goal_Flags::Docker_index_valid);
    }
    if (!goal->flags[AI::Goal_Flags::Dockee_index_valid]) {
        goal->dockee.index = goal->dockee.name != nullptr ? model_dock_index_by_name(other, goal->dockee.name) : -1;
        goal->flags.set(AI::Goal_Flags::Dockee_index_valid);
    }
    if (goal->docker.index < 0 || goal->dockee.index < 0) {
        report_error(LOCATION, "Ship %s has a dock goal on a docking point its model lacks", shipp.ship_name);
        return GOAL_CHECK_IMPOSSIBLE;
    }
    if (shipp.flags[Ship::Ship_Flags::Disabled]) {
        return GOAL_CHECK_WAIT;
    }
    // A dockee point taken by a third object makes the goal wait. If the occupant is this very
    // ship the check goes on, so a docking already made does not hold itself up.
    object* at_dockee = dock_object_at_point(tobj, goal->dockee.index);
    if (at_dockee != nullptr && at_dockee != objp) {
        return GOAL_CHECK_WAIT;
    }
    object* at_docker = dock_object_at_point(objp, goal->docker.index);
    if (at_docker != nullptr && at_docker != tobj) {
        // Held is still clear at the first check that finds the point occupied, and
        // ai_goals_validate sets it after the wait result. So the undock goal is sent once and not
        // at each check. It is added without immediate processing, because validation is walking
        // this list.
        if (!goal->flags[AI::Goal_Flags::Held]) {
            ai_add_dynamic_goal(aip, AI_GOAL_UNDOCK, Ships[at_docker->instance].ship_name, false);
        }
        return GOAL_CHECK_WAIT;
    }
    return GOAL_CHECK_GO_ON;
}

// Fix-ups that need the present target: dock points, the undocking partner,
// the subsystem by name, and ignore goals, which act here and are done.
int goal_fixups_with_target(object* objp, ai_info* aip, ai_goal* goal, int target)
{
    object* tobj = goals_ship_object(target);
    switch (goal->goal_code) {
    case AI_GOAL_DOCK:
        return goal_dock_fixup(objp, aip, goal, target, tobj);
    case AI_GOAL_UNDOCK:
        // While the ship is backing away from one partner, an undock goal for another one waits
        // until that manoeuvre is over.
        if (aip->mode == AIM_DOCK && aip->submode >= AIS_UNDOCK_0 && aip->goal_objnum >= 0 &&
            aip->goal_objnum != Ships[target].objnum) {
            return GOAL_CHECK_WAIT;
        }
        return GOAL_CHECK_GO_ON;
    case AI_GOAL_DESTROY_SUBSYSTEM:
        if (goal->flags[AI::Goal_Flags::Subsystem_by_name]) {
            // From here on ai_submode is the subsystem's index on the target, which
            // goal_check_early_exit and goals_execute use.
            goal->ai_submode =
                goal->docker.name != nullptr ? ship_subsystem_index_by_name(&Ships[target], goal->docker.name) : -1;
            goal->flags.remove(AI::Goal_Flags::Subsystem_by_name);
        }
        // A subsystem the target does not have cannot be destroyed.
        return goal->ai_submode < 0 ? GOAL_CHECK_IMPOSSIBLE : GOAL_CHECK_GO_ON;
    case AI_GOAL_IGNORE:
    case AI_GOAL_IGNORE_NEW:
        // The ignore takes effect during the check, and the goal then counts as done, so its slot
        // is emptied. These kinds never reach goals_execute, which has no case for them.
        ai_ignore_object(objp, tobj, goal->goal_code == AI_GOAL_IGNORE_NEW);
        return GOAL_CHECK_DONE;
    default:
        return GOAL_CHECK_GO_ON;
    }
}

// A support ship's rearm goal follows the ship it is to rearm.
int goal_check_rearm(const ai_info* aip, const ship& shipp, int target, int status)
{
    if (status == GOAL_STATUS_GONE) {
        return GOAL_CHECK_IMPOSSIBLE;
    }
    if (status != GOAL_STATUS_PRESENT) {
        report_error(LOCATION, "Rearm goal of %s aims at a ship that is not present", shipp.ship_name);
        return GOAL_CHECK_IMPOSSIBLE;
    }
    const ship& tship = Ships[target];
    const ai_info& taip = Ai_info[tship.ai_index];
    // A repair under way is accepted before the tests below, so the goal is not dropped because
    // the ship no longer counts as awaiting one.
    if (taip.ai_flags[AI::AI_Flags::Being_repaired]) {
        return GOAL_CHECK_ACHIEVABLE;
    }
    if (tship.flags[Ship::Ship_Flags::Dying] || tship.flags[Ship::Ship_Flags::Depart_warp] ||
        tship.flags[Ship::Ship_Flags::Depart_dockbay]) {
        return GOAL_CHECK_IMPOSSIBLE;
    }
    if (!taip.ai_flags[AI::AI_Flags::Awaiting_repair]) {
        return GOAL_CHECK_IMPOSSIBLE;
    }
    // The support ship can take the job if it is not repairing, has no goal object or is already
    // at this ship. Busy with a different ship, it keeps the goal on hold.
    if (!aip->ai_flags[AI::AI_Flags::Repairing] || aip->goal_objnum < 0 || aip->goal_objnum == tship.objnum) {
        return GOAL_CHECK_ACHIEVABLE;
    }
    return GOAL_CHECK_WAIT;
}

} // namespace

int ai_goal_check(int objnum, ai_goal* goal)
{
    object* objp = &Objects[objnum];
    ship& shipp = Ships[objp->instance];
    ai_info* aip = &Ai_info[shipp.ai_index];
    const int code = goal->goal_code;

    // The steps run from those that need no target to those that need it present, and the first
    // definite answer ends the check. The order matters: goal_fixups_with_target indexes Ships by
    // target, so it may run only after goal_target_status has confirmed that the target is
    // present.
    int check = goal_check_without_target(objnum, goal);
    if (check != GOAL_CHECK_GO_ON) {
        return check;
    }
    const int target = goals_present_ship(goal->target_name);
    check = goal_check_early_exit(goal, target);
    if (check != GOAL_CHECK_GO_ON) {
        return check;
    }
    if (code == AI_GOAL_CHASE_WING || code == AI_GOAL_GUARD_WING) {
        return goal_check_wing(goal);
    }
    // Without a name there is no target to look up in the registry. The partner is found in
    // goals_execute, which drops the goal if the ship is docked to nothing.
    if (code == AI_GOAL_UNDOCK && goal->target_name == nullptr) {
        return GOAL_CHECK_ACHIEVABLE;
    }

    const int status = goal_target_status(shipp, aip, goal, target, &check);
    if (check != GOAL_CHECK_GO_ON) {
        return check;
    }
    if (status == GOAL_STATUS_PRESENT) {
        check = goal_fixups_with_target(objp, aip, goal, target);
        if (check != GOAL_CHECK_GO_ON) {
            return check;
        }
    } else if (code == AI_GOAL_DESTROY_SUBSYSTEM && goal->flags[AI::Goal_Flags::Subsystem_by_name] &&
               status == GOAL_STATUS_GONE) {
        report_error(LOCATION, "The target of a destroy-subsystem goal of %s is gone", shipp.ship_name);
        return GOAL_CHECK_IMPOSSIBLE;
    }

    // Rearm goals have rules of their own, built on the repair flags of both ships, and these
    // replace the general reading of the status below.
    if (code == AI_GOAL_REARM_SHIP) {
        return goal_check_rearm(aip, shipp, target, status);
    }
    switch (status) {
    case GOAL_STATUS_PRESENT:
        return GOAL_CHECK_ACHIEVABLE;
    case GOAL_STATUS_GONE:
        return GOAL_CHECK_IMPOSSIBLE;
    default:
        return GOAL_CHECK_WAIT;
    }
}

void ai_goals_validate(int objnum, ai_info* aip)
{
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        ai_goal& goal = aip->goals[i];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        // Goals marked by ai_goals_mark_conflicts are removed here, before they are checked, so a
        // conflicting goal gets no chance to act again.
        if (goal.flags[AI::Goal_Flags::Marked_for_removal]) {
            ai_goal_clear_slot(aip, i);
            continue;
        }
        switch (ai_goal_check(objnum, &goal)) {
        case GOAL_CHECK_IMPOSSIBLE:
        case GOAL_CHECK_DONE:
            ai_goal_clear_slot(aip, i);
            break;
        case GOAL_CHECK_ACHIEVABLE:
            goal.flags.remove(AI::Goal_Flags::Held);
            break;
        // Waiting goals stay in the list on hold. Held sorts them behind the others, and the flag
        // is taken off as soon as a check finds them achievable.
        default:
            goal.flags.set(AI::Goal_Flags::Held);
            break;
        }
    }
    // The list is not sorted yet, so slot 0 is the head as the previous sort left it, usually the
    // goal the ship is following.
    const ai_goal& top = aip->goals[0];
    if (top.goal_code == AI_GOAL_NONE) {
        return;
    }
    if (top.flags[AI::Goal_Flags::Held]) {
        // The goal being followed can no longer proceed, so the ship's mode is reset and it does
        // not carry on with it while the goal waits.
        aip->mode = AIM_NONE;
    } else if (top.goal_code == AI_GOAL_REARM_SHIP && object_is_docked(&Objects[objnum])) {
        // A support ship docked for rearming finishes that first. Without the hold, a player order
        // at 100 would sort ahead of a rearm goal at 89 and pull it away. The checks above lift
        // the hold again at each pass, so it lasts only as long as the ship is docked with a rearm
        // goal at the head.
        for (int i = 1; i < MAX_AI_GOALS; ++i) {
            if (aip->goals[i].goal_code != AI_GOAL_NONE && aip->goals[i].goal_code != AI_GOAL_REARM_SHIP) {
                aip->goals[i].flags.set(AI::Goal_Flags::Held);
            }
        }
    }
}

void ai_goal_drop_active(ai_info* aip)
{
    // Only an active goal that occupies a slot can be dropped; AI_ACTIVE_GOAL_DYNAMIC is no slot
    // number and must not reach ai_goal_clear_slot.
    if (aip->active_goal == AI_GOAL_NONE || aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
        return;
    }
    ai_goal_clear_slot(aip, aip->active_goal);
    if (aip->shipnum >= 0 && Ships[aip->shipnum].objnum >= 0) {
        ai_default_behaviour(&Objects[Ships[aip->shipnum].objnum]);
    }
}

namespace {

void goals_execute(object* objp, ai_info* aip, ai_goal* goal)
{
    ship& shipp = Ships[objp->instance];
    // The target is looked up before the switch because some kinds clear the whole list first;
    // after that the goal record is empty and tobj is the copy that counts.
    const int target = goals_present_ship(goal->target_name);
    object* tobj = goals_ship_object(target);

    switch (goal->goal_code) {
    case AI_GOAL_CHASE:
        ai_attack_object(objp, goal->target_name != nullptr ? tobj : nullptr, 0, -1);
        break;
    case AI_GOAL_CHASE_ANY:
        ai_attack_object(objp, nullptr, 0, -1);
        break;
    case AI_GOAL_CHASE_SHIP_CLASS: {
        const int ship_class = goal->target_name != nullptr ? ship_info_lookup_sub(goal->target_name) : -1;
        Assertion(ship_class >= 0, "The target of AI_GOAL_CHASE_SHIP_CLASS must refer to a valid ship class!");
        if (ship_class >= 0) {
            ai_attack_object(objp, nullptr, 0, ship_class);
        }
        break;
    }
    case AI_GOAL_CHASE_WEAPON: {
        const int w = goal->target_instance;
        if (w >= 0 && w < MAX_WEAPONS && Weapons[w].objnum >= 0 &&
            Objects[Weapons[w].objnum].signature == goal->target_signature) {
            ai_attack_object(objp, &Objects[Weapons[w].objnum], 0, -1);
        }
        break;
    }
    case AI_GOAL_CHASE_WING: {
        const int wingnum = goal->target_name != nullptr ? wing_name_lookup(goal->target_name) : -1;
        Assertion(wingnum >= 0, "The target of AI_GOAL_CHASE_WING must refer to a valid wing!");
        if (wingnum >= 0) {
            ai_attack_wing(objp, wingnum);
        }
        break;
    }
    case AI_GOAL_DOCK:
        if (tobj != nullptr && goal->flags[AI::Goal_Flags::Docker_index_valid] &&
            goal->flags[AI::Goal_Flags::Dockee_index_valid]) {
            ai_dock_with_object(objp, goal->docker.index, tobj, goal->dockee.index, AIDO_DOCK);
        }
        break;
    case AI_GOAL_UNDOCK: {
        object* partner = nullptr;
        if (goal->target_name == nullptr) {
            partner = dock_get_first_docked_object(objp);
            if (partner != nullptr && partner->type == OBJ_SHIP) {
                // The partner's name is recorded in the goal, so later checks treat it like an
                // undock goal that was given with a target.
                goal->target_name = goals_intern(Ships[partner->instance].ship_name, &goal->target_pool_index);
            }
        } else {
            partner = tobj;
        }
        // Undocking needs a direct link. A partner that is only part of the same docked group, or
        // is gone, ends the goal. The dock indices passed are 0 for both sides.
        if (partner != nullptr && dock_check_find_direct_docked_object(objp, partner)) {
            ai_dock_with_object(objp, 0, partner, 0, AIDO_UNDOCK);
        } else {
            ai_goal_drop_active(aip);
        }
        break;
    }
    case AI_GOAL_WAYPOINTS:
    case AI_GOAL_WAYPOINTS_ONCE:
        ai_start_waypoints(objp, goal->wp_list, goal->goal_code == AI_GOAL_WAYPOINTS ? WPF_REPEAT : 0);
        break;
    case AI_GOAL_WARP:
        mission_do_departure(objp, true);
        break;
    case AI_GOAL_DESTROY_SUBSYSTEM:
    case AI_GOAL_DISABLE_SHIP:
    case AI_GOAL_DISARM_SHIP: {
        // The target has to be set before the subsystem, and target_objnum is read only after both
        // calls, because it names the object whose protection is changed below.
        ai_attack_object(objp, tobj, 0, -1);
        ai_attack_subsystem(objp, goal->ai_submode);
        if (aip->target_objnum >= 0) {
            object* victim = &Objects[aip->target_objnum];
            if (goal->goal_code == AI_GOAL_DESTROY_SUBSYSTEM) {
                // A ship meant to lose a subsystem must be open to attack, so its protection is
                // lifted. For disable and disarm goals the flag is set instead, when the victim's
                // type asks for protection once crippled.
                victim->flags.remove(Object::Object_Flags::Protected);
            } else if (victim->type == OBJ_SHIP) {
                const ship_type_info* vtype = goals_ship_type(victim->instance);
                if (vtype != nullptr && (vtype->flags & STI_AI_PROTECTED_ON_CRIPPLE) != 0) {
                    victim->flags.set(Object::Object_Flags::Protected);
                }
            }
        }
        break;
    }
    case AI_GOAL_GUARD:
        if (target == objp->instance) {
            log_printf("Warning: Ship %s told to guard itself.  Goal ignored.\n", shipp.ship_name);
        } else if (tobj != nullptr) {
            ai_guard_object(objp, tobj);
            aip->submode_start_time = Missiontime;
        }
        break;
    case AI_GOAL_GUARD_WING: {
        const int wingnum = goal->target_name != nullptr ? wing_name_lookup(goal->target_name) : -1;
        if (wingnum >= 0) {
            ai_guard_wing(objp, wingnum);
            aip->submode_start_time = Missiontime;
        }
        break;
    }
    case AI_GOAL_EVADE_SHIP:
        ai_evade_object(objp, tobj);
        break;
    case AI_GOAL_STAY_NEAR_SHIP:
        ai_stay_near(objp, tobj, 300.0f);
        break;
    case AI_GOAL_KEEP_SAFE_DISTANCE:
        ai_keep_safe_distance(objp);
        break;
    case AI_GOAL_REARM_SHIP:
        if (tobj != nullptr) {
            ai_start_rearm_repair(objp, goal->docker.index, tobj, goal->dockee.index);
        }
        break;
    case AI_GOAL_FORM_ON_WING:
        // Clearing comes first because ai_goals_clear_all sets default behaviour, which would
        // replace the formation if the calls were swapped. The order is carried on by the AI mode
        // from here, not by a goal in the list.
        ai_goals_clear_all(aip);
        ai_form_on_wing(objp, tobj);
        break;
    case AI_GOAL_STAY_STILL:
        ai_goals_clear_all(aip);
        ai_stay_still(objp, nullptr);
        break;
    case AI_GOAL_PLAY_DEAD:
        // Plain play-dead empties the list, so no earlier goal takes over again; the mode is set
        // afterwards for the same reason as above. The persistent kind keeps the list and stays
        // its active goal.
        ai_goals_clear_all(aip);
        aip->mode = AIM_PLAY_DEAD;
        aip->submode = -1;
        aip->submode_start_time = Missiontime;
        break;
    case AI_GOAL_PLAY_DEAD_PERSISTENT:
        aip->mode = AIM_PLAY_DEAD;
        aip->submode = -1;
        aip->submode_start_time = Missiontime;
        break;
    case AI_GOAL_FLY_TO_SHIP:
        ai_fly_to_ship(objp, target);
        break;
    default:
        report_error(LOCATION, "Ship %s executes a goal of unknown kind %d", shipp.ship_name, goal->goal_code);
        break;
    }
}

} // namespace

void ai_goals_process(int objnum, ai_info* aip)
{
    // A ship on its way into or out of a bay finishes that first; its goals are neither checked
    // nor changed meanwhile.
    if (aip->mode == AIM_BAY_EMERGE || aip->mode == AIM_BAY_DEPART) {
        return;
    }
    // Must be read before validation and sorting, which can empty slot 0 or put another goal
    // there.
    const int old_signature = aip->goals[0].signature;
    ai_goals_validate(objnum, aip);
    ai_goals_sort(aip->goals);

    object* objp = &Objects[objnum];
    ai_goal* top = &aip->goals[0];
    if (top->signature == -1 || top->goal_code == AI_GOAL_NONE) {
        // With no goal left, default behaviour is set only when the ship has no mode. A formation
        // or play-dead mode started by a goal that cleared the list is thus left in place.
        if (aip->mode == AIM_NONE) {
            ai_default_behaviour(objp);
        }
        return;
    }
    // The same goal still leads and is running, so it is not started again, which would restart
    // its manoeuvre at each call. If goal 7 led before and goal 9 leads now, the signatures differ
    // and goal 9 is executed.
    if (aip->active_goal != AI_GOAL_NONE && top->signature == old_signature) {
        return;
    }
    // Held goals sort last, so a held one at the head means that each goal in the list is on hold
    // and there is nothing to start.
    if (top->flags[AI::Goal_Flags::Held]) {
        return;
    }
    aip->active_goal = 0;

    int formation_objnum = -1;
    if (aip->ai_flags[AI::AI_Flags::Formation_object]) {
        // The object the ship was formed on is remembered before the new goal can overwrite
        // goal_objnum. The slots of the ships left in that formation are worked out again only
        // after the goal has run and this ship has gone its own way.
        formation_objnum = aip->goal_objnum;
        aip->ai_flags.remove(AI::AI_Flags::Formation_object);
    }
    // For a ship flown by the player the goal is made active but not executed, so the AI does not
    // take over the controls. Forming on a wing is the one exception.
    if (objp->flags[Object::Object_Flags::Player_ship] && !Player_ship_ai_controlled &&
        top->goal_code != AI_GOAL_FORM_ON_WING) {
        return;
    }
    goals_execute(objp, aip, top);
    if (formation_objnum >= 0) {
        ai_formation_object_recalculate_slotnums(formation_objnum, -1);
    }
}

void ai_wing_add_form_on_goals(int wingnum)
{
    // In multiplayer these goals are not made on clients.
    if (MULTIPLAYER_CLIENT || wingnum < 0 || wingnum >= MAX_WINGS) {
        return;
    }
    wing& w = Wings[wingnum];
    for (int i = 0; i < w.current_count; ++i) {
        const int shipnum = w.ship_index[i];
        if (!goals_ship_ok(shipnum) || Ships[shipnum].objnum < 0) {
            continue;
        }
        if (Objects[Ships[shipnum].objnum].flags[Object::Object_Flags::Player_ship]) {
            continue;
        }
        ai_info* aip = &Ai_info[Ships[shipnum].ai_index];
        // Ships that came with goals from the mission keep them; only those with nothing to do are
        // told to follow the leader.
        if (aip->goals[0].goal_code != AI_GOAL_NONE) {
            continue;
        }
        const char* target = nullptr;
        // In multiplayer the wing forms on the holder ship of the first starting wing; in single
        // player it forms on the player's own ship. Without such a ship no goal is given.
        if (Game_mode & GM_MULTIPLAYER) {
            const int leader = Starting_wings[0] >= 0 ? goals_wing_holder(Starting_wings[0]) : -1;
            target = leader >= 0 ? Ships[leader].ship_name : nullptr;
        } else if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
            target = Ships[Player_obj->instance].ship_name;
        }
        if (target == nullptr) {
            continue;
        }
        const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
        ai_goal_fill_from_order(AIG_TYPE_PLAYER_SHIP, AI_GOAL_FORM_ON_WING, -1, target, &aip->goals[slot]);
    }
}

void ai_goals_post_mission_load()
{
    // The editor keeps the designer's goals exactly as written: processing
    // would drop goals it finds satisfied or impossible and clear the goals
    // of ships with formation or stay-still orders, and a save would lose them.
    if (Kest_running) {
        return;
    }
    if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
        // Only the player's own wing gets form-on goals, and only if it is one of the starting
        // wings. This precedes the loops below so that the new goals are carried out in the same
        // pass.
        const int player_wing = Ships[Player_obj->instance].wingnum;
        for (int slot = 0; slot < MAX_STARTING_WING_SLOTS; ++slot) {
            if (player_wing >= 0 && Starting_wings[slot] == player_wing) {
                ai_wing_add_form_on_goals(player_wing);
            }
        }
    }
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP && goals_ship_ok(objp->instance)) {
            ai_goals_process(OBJ_INDEX(objp), &Ai_info[Ships[objp->instance].ai_index]);
        }
    }
    // Ships still waiting in the pending list are handled as well, so that they start the mission
    // with a behaviour and not only after they have joined the used list.
    for (object* objp = GET_FIRST(&obj_pending_list); objp != END_OF_LIST(&obj_pending_list);
         objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP && goals_ship_ok(objp->instance)) {
            ai_goals_process(OBJ_INDEX(objp), &Ai_info[Ships[objp->instance].ai_index]);
        }
    }
}
