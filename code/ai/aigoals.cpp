#include "ai/aigoals.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstdlib>
#include <cstring>

namespace {

// The node of argument n (1 the first) of the call whose operator atom is
// op_node, -1 when absent.
int goals_argument(int op_node, int n)
{
    int node = Sexp_nodes[op_node].rest;
    for (int i = 1; i < n && node >= 0; ++i) {
        node = Sexp_nodes[node].rest;
    }
    return node;
}

const char* goals_text(int op_node, int n)
{
    const int node = goals_argument(op_node, n);
    return node >= 0 ? CTEXT(node) : nullptr;
}

int goals_number(int op_node, int n)
{
    const char* text = goals_text(op_node, n);
    return text != nullptr ? std::atoi(text) : 0;
}

void goals_copy_name(char* dest, const char* text)
{
    const char* source = text != nullptr ? text : "";
    const std::size_t length = strnlen(source, NAME_LENGTH - 1);
    std::memcpy(dest, source, length);
    dest[length] = '\0';
}

bool goals_names_wing(const char* name)
{
    return name != nullptr && wing_name_lookup(name, true) >= 0;
}

} // namespace

void ai_goal_fill_from_sexp(int op_node, int goal_type, ai_goal* goal, const char* actor)
{
    *goal = ai_goal();
    goal->type = goal_type;
    goal->time_issued = Missiontime;
    const int op = sexp_node_operator_code(op_node);

    int target_arg = 1;
    int priority_arg = 2;
    switch (op) {
    case OP_AI_CHASE:
        goal->ai_mode = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
        break;
    case OP_AI_CHASE_WING:
        goal->ai_mode = AI_GOAL_CHASE_WING;
        break;
    case OP_AI_GUARD:
        goal->ai_mode = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
        break;
    case OP_AI_GUARD_WING:
        goal->ai_mode = AI_GOAL_GUARD_WING;
        break;
    case OP_AI_EVADE_SHIP:
        goal->ai_mode = AI_GOAL_EVADE_SHIP;
        break;
    case OP_AI_STAY_NEAR_SHIP:
        goal->ai_mode = AI_GOAL_STAY_NEAR_SHIP;
        break;
    case OP_AI_IGNORE:
        goal->ai_mode = AI_GOAL_IGNORE;
        break;
    case OP_AI_IGNORE_NEW:
        goal->ai_mode = AI_GOAL_IGNORE_NEW;
        break;
    case OP_AI_CHASE_SHIP_CLASS:
        goal->ai_mode = AI_GOAL_CHASE_SHIP_CLASS;
        break;
    case OP_AI_DOCK:
        goal->ai_mode = AI_GOAL_DOCK;
        goal->ai_submode = 20;
        goals_copy_name(goal->docker, goals_text(op_node, 2));
        goals_copy_name(goal->dockee, goals_text(op_node, 3));
        priority_arg = 4;
        break;
    case OP_AI_UNDOCK:
        goal->ai_mode = AI_GOAL_UNDOCK;
        goal->ai_submode = 30;
        priority_arg = 1;
        target_arg = 2;
        break;
    case OP_AI_WARP_OUT:
        goal->ai_mode = AI_GOAL_WARP;
        priority_arg = 1;
        target_arg = 0;
        break;
    case OP_AI_WARP:
        goal->ai_mode = AI_GOAL_WARP;
        break;
    case OP_AI_WAYPOINTS:
        goal->ai_mode = AI_GOAL_WAYPOINTS;
        break;
    case OP_AI_WAYPOINTS_ONCE:
        goal->ai_mode = AI_GOAL_WAYPOINTS_ONCE;
        break;
    case OP_AI_DESTROY_SUBSYSTEM:
        goal->ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
        goals_copy_name(goal->docker, goals_text(op_node, 2));
        priority_arg = 3;
        break;
    case OP_AI_DISABLE_SHIP:
        goal->ai_mode = AI_GOAL_DISABLE_SHIP;
        goal->ai_submode = -1;
        break;
    case OP_AI_DISARM_SHIP:
        goal->ai_mode = AI_GOAL_DISARM_SHIP;
        goal->ai_submode = -2;
        break;
    case OP_AI_CHASE_ANY:
        goal->ai_mode = AI_GOAL_CHASE_ANY;
        priority_arg = 1;
        target_arg = 0;
        break;
    case OP_AI_KEEP_SAFE_DISTANCE:
        goal->ai_mode = AI_GOAL_KEEP_SAFE_DISTANCE;
        priority_arg = 1;
        target_arg = 0;
        break;
    case OP_AI_STAY_STILL:
        goal->ai_mode = AI_GOAL_STAY_STILL;
        break;
    case OP_AI_PLAY_DEAD:
        goal->ai_mode = AI_GOAL_PLAY_DEAD;
        priority_arg = 1;
        target_arg = 0;
        break;
    case OP_AI_PLAY_DEAD_PERSISTENT:
        goal->ai_mode = AI_GOAL_PLAY_DEAD_PERSISTENT;
        priority_arg = 1;
        target_arg = 0;
        break;
    case OP_AI_FORM_ON_WING:
        goal->ai_mode = AI_GOAL_FORM_ON_WING;
        priority_arg = 0;
        goal->priority = 99;
        break;
    default:
        report_warning(LOCATION, "%s is no AI goal operator.", op_node >= 0 ? Sexp_nodes[op_node].text : "(none)");
        *goal = ai_goal();
        return;
    }

    if (target_arg > 0) {
        if (const char* target = goals_text(op_node, target_arg)) {
            goals_copy_name(goal->target_name, target);
        }
    }
    if (priority_arg > 0) {
        goal->priority = goals_number(op_node, priority_arg);
        if (goal->priority > AI_GOAL_PRIORITY_MAX) {
            log_printf_category("AI", "bashing sexpression priority of goal %s from %d to %d.\n",
                Sexp_nodes[op_node].text, goal->priority, AI_GOAL_PRIORITY_MAX);
            goal->priority = AI_GOAL_PRIORITY_MAX;
        }
    }
    if (goal->target_name[0] != '\0' && actor != nullptr && std::strcmp(goal->target_name, actor) == 0) {
        *goal = ai_goal();
    }
}

int ai_goal_free_slot(const ai_goal* goals, int active_slot)
{
    int oldest = -1;
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        if (goals[i].ai_mode == AI_GOAL_NONE) {
            return i;
        }
        if (i != active_slot && (oldest < 0 || goals[i].time_issued < goals[oldest].time_issued)) {
            oldest = i;
        }
    }
    return oldest >= 0 ? oldest : 0;
}

void ai_goal_add_for_wing(int op_node, wing* wingp)
{
    if (!Kest_running) {
        for (int shipnum : wingp->ship_index) {
            if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].ai_index < 0) {
                continue;
            }
            ai_info& aip = Ai_info[Ships[shipnum].ai_index];
            const int slot = ai_goal_free_slot(aip.goals, aip.active_goal);
            ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_WING, &aip.goals[slot], Ships[shipnum].ship_name);
        }
    }
    if (Kest_running || wingp->num_waves - wingp->current_wave > 0) {
        const int slot = ai_goal_free_slot(wingp->ai_goals, -1);
        ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_WING, &wingp->ai_goals[slot], wingp->name);
    }
}
