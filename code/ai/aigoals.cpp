#include "ai/aigoals.h"
#include "ai/aiorders.h"

#include "globalincs/switches.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_eval.h"
#include "parse/sexp/sexp_name_tables.h"
#include "parse/sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

int Num_ai_dock_names = 0;
int Goal_signature_counter = 0;

namespace {

// The dock names in use are the first Num_ai_dock_names; names set aside when
// the editor empties the pool are kept (never freed), since goals of the
// cleared mission may still be read until they are reset.
std::vector<std::unique_ptr<char[]>> Ai_dock_names;
std::vector<std::unique_ptr<char[]>> Ai_dock_names_retired;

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

bool goals_names_wing(const char* name)
{
    return name != nullptr && wing_name_lookup(name, true) >= 0;
}

const char* goals_intern(const char* name, int* index)
{
    int unused = -1;
    return ai_goal_target_name_intern(name, index != nullptr ? index : &unused);
}

void goals_empty(ai_goal* goal)
{
    goal->goal_code = AI_GOAL_NONE;
    goal->signature = -1;
    goal->priority = -1;
    goal->flags.reset();
}

int goals_operator(int op_node)
{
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
    return shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].ai_index >= 0 &&
           Ships[shipnum].ai_index < MAX_AI_INFO;
}

} // namespace

void ai_goal_signature_reset()
{
    Goal_signature_counter = 0;
}

const char* ai_dock_name_intern(const char* name)
{
    Assertion(name != nullptr, "name != NULL");
    if (name == nullptr) {
        return nullptr;
    }
    if (Num_ai_dock_names < 0) {
        Num_ai_dock_names = 0;
    }
    if (Num_ai_dock_names > static_cast<int>(Ai_dock_names.size())) {
        Num_ai_dock_names = static_cast<int>(Ai_dock_names.size());
    }
    for (int i = 0; i < Num_ai_dock_names; ++i) {
        if (stricmp_ascii(Ai_dock_names[static_cast<std::size_t>(i)].get(), name) == 0) {
            return Ai_dock_names[static_cast<std::size_t>(i)].get();
        }
    }
    const std::size_t length = strnlen(name, NAME_LENGTH - 1);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length);
    copy[length] = '\0';
    if (Num_ai_dock_names < static_cast<int>(Ai_dock_names.size())) {
        Ai_dock_names_retired.push_back(std::move(Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names)]));
        Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names)] = std::move(copy);
    } else {
        Ai_dock_names.push_back(std::move(copy));
    }
    return Ai_dock_names[static_cast<std::size_t>(Num_ai_dock_names++)].get();
}

void ai_goal_fill_from_sexp(int op_node, int goal_type, ai_goal* goal, const char* actor)
{
    *goal = ai_goal();
    const int op = goals_operator(op_node);
    if (op == 0) {
        report_warning(LOCATION, "Goal node %d has no operator.", op_node);
        return;
    }

    goal->signature = Goal_signature_counter++;
    goal->target_name = nullptr;
    goal->time_issued = Missiontime;
    goal->goal_type = goal_type;
    goal->flags.reset();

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
        goal->docker.name = ai_dock_name_intern(docker != nullptr ? docker : "");
        goal->dockee.name = ai_dock_name_intern(dockee != nullptr ? dockee : "");
        goal->flags.remove(AI::Goal_Flags::Docker_index_valid);
        goal->flags.remove(AI::Goal_Flags::Dockee_index_valid);
        break;
    }
    case OP_AI_UNDOCK:
        goal->goal_code = AI_GOAL_UNDOCK;
        goal->ai_submode = AIS_UNDOCK_0;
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
        if (node < 0 || Sexp_nodes[node].subtype != SEXP_ATOM_STRING) {
            report_warning(LOCATION, "The path of a waypoints goal must be a string.");
            goals_empty(goal);
            return;
        }
        break;
    }
    case OP_AI_DESTROY_SUBSYSTEM: {
        goal->goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
        const char* subsystem = goals_text(op_node, 2);
        goal->docker.name = goals_intern(subsystem != nullptr ? subsystem : "", nullptr);
        goal->flags.set(AI::Goal_Flags::Subsystem_by_name);
        friendly_arg = 4;
        break;
    }
    case OP_AI_DISABLE_SHIP:
        goal->goal_code = AI_GOAL_DISABLE_SHIP;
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
        goal->priority = AI_GOAL_FORM_ON_WING_PRIORITY;
        break;
    default:
        report_warning(LOCATION, "%s is no AI goal operator.", Sexp_nodes[op_node].text);
        *goal = ai_goal();
        return;
    }

    if (target_arg > 0) {
        if (const char* target = goals_text(op_node, target_arg)) {
            goal->target_name = goals_intern(target, &goal->target_pool_index);
        }
    }
    const int priority_arg = goals_priority_argument(op);
    if (priority_arg > 0) {
        goal->priority = goals_number(op_node, priority_arg);
        if (goal->priority > AI_GOAL_PRIORITY_MAX) {
            log_printf_category("AI", "bashing sexpression priority of goal %s from %d to %d.\n",
                Sexp_nodes[op_node].text, goal->priority, AI_GOAL_PRIORITY_MAX);
            goal->priority = AI_GOAL_PRIORITY_MAX;
        }
    }
    if (friendly_arg > 0) {
        const int node = goals_argument(op_node, friendly_arg);
        if (node >= 0 && eval_sexp(node) == SEXP_TRUE) {
            goal->flags.set(AI::Goal_Flags::Attack_friendly);
        }
    }
    if (goal->target_name != nullptr && actor != nullptr && std::strcmp(goal->target_name, actor) == 0) {
        goals_empty(goal);
    }
}

void ai_goal_add_for_ship(int op_node, int goal_type, ai_info* aip)
{
    if (aip == nullptr || aip->shipnum < 0 || aip->shipnum >= MAX_SHIPS) {
        return;
    }
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    ai_goal_fill_from_sexp(op_node, goal_type, &aip->goals[slot], Ships[aip->shipnum].ship_name);
}

void ai_goal_add_for_wing(int op_node, wing* wingp)
{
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
    if (Kest_running || wingp->num_waves - wingp->current_wave > 0) {
        const int slot = ai_goal_free_slot(wingp->ai_goals, -1);
        ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_WING, &wingp->ai_goals[slot], wingp->name);
    }
}

int ai_goal_remove_by_sexp(int op_node, ai_goal* goals)
{
    const int op = goals_operator(op_node);
    int goal_code = AI_GOAL_NONE;
    int submode = -1;
    switch (op) {
    case OP_AI_CHASE:
        goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
        break;
    case OP_AI_GUARD:
        goal_code = goals_names_wing(goals_text(op_node, 1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
        break;
    case OP_AI_DOCK:
        goal_code = AI_GOAL_DOCK;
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

    int priority = -1;
    const int priority_arg = goals_priority_argument(op);
    if (priority_arg > 0 && goals_argument(op_node, priority_arg) >= 0) {
        priority = std::min(goals_number(op_node, priority_arg), AI_GOAL_PRIORITY_MAX);
    }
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
    (void)immediate;
    if (aip == nullptr) {
        return;
    }
    if (target_name != nullptr && aip->shipnum >= 0 && stricmp_ascii(Ships[aip->shipnum].ship_name, target_name) == 0) {
        report_error(LOCATION, "A ship may not give itself a goal on itself");
        return;
    }
    const int slot = fill_ordered_goal(aip, AIG_TYPE_DYNAMIC, goal_code, -1, target_name, 89);
    aip->goals[slot].flags.set(AI::Goal_Flags::Overrides_order);
}

void ai_goal_clear_slot(ai_info* aip, int slot)
{
    Assertion(slot >= 0 && slot < MAX_AI_GOALS, "Invalid goal slot %d", slot);
    if (slot < 0 || slot >= MAX_AI_GOALS) {
        return;
    }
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
    aip->active_goal = AI_GOAL_NONE;

    if (aip->shipnum < 0 || aip->shipnum >= MAX_SHIPS) {
        return;
    }
    const int objnum = Ships[aip->shipnum].objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    if (!(objp == Player_obj && !Player_ship_ai_controlled)) {
        ai_default_behaviour(objp);
    }
    Script_system.push_hook_objects({{"Ship", objp}});
    Script_system.run_conditional_hooks(CHA_ONGOALSCLEARED, objp);
    Script_system.pop_hook_variable("Ship");
}

void ai_goals_clear_wing(wing* wingp)
{
    for (int shipnum : wingp->ship_index) {
        if (goals_ship_ok(shipnum)) {
            ai_goals_clear_all(&Ai_info[Ships[shipnum].ai_index]);
        }
    }
    for (ai_goal& goal : wingp->ai_goals) {
        goals_empty(&goal);
    }
}

void ai_goal_copy_wing_goal_to_ship(const ai_goal* goal, ai_info* aip)
{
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
        if (new_name != nullptr && new_name[0] == '<') {
            goals[i].goal_code = AI_GOAL_NONE;
        } else if (new_name != nullptr) {
            goals[i].target_name = goals_intern(new_name, &goals[i].target_pool_index);
        }
    }
}

namespace {

// A player order's fields: priority 10 for the formation and distance orders,
// else 100 to a ship and 95 to a wing.
void goals_fill_from_order(int goal_type, int goal_code, int submode, const char* target_name, ai_goal* goal)
{
    goal->time_issued = Missiontime;
    goal->goal_type = goal_type;
    goal->goal_code = goal_code;
    goal->ai_submode = submode;
    goal->wp_list = nullptr;
    goal->target_instance = -1;
    goal->target_signature = -1;
    goal->target_name = target_name != nullptr ? goals_intern(target_name, &goal->target_pool_index) : nullptr;
    if (goal_code == AI_GOAL_FORM_ON_WING || goal_code == AI_GOAL_STAY_NEAR_SHIP ||
        goal_code == AI_GOAL_KEEP_SAFE_DISTANCE) {
        goal->priority = 10;
    } else {
        goal->priority = goal_type == AIG_TYPE_PLAYER_WING ? 95 : 100;
    }
    goal->signature = Goal_signature_counter++;
}

} // namespace

void ai_goal_order_ship(int goal_type, int goal_code, int submode, const char* target_name, ai_info* aip)
{
    if (aip == nullptr) {
        return;
    }
    const int slot = ai_goal_free_slot(aip->goals, aip->active_goal);
    goals_fill_from_order(goal_type, goal_code, submode, target_name, &aip->goals[slot]);
}

void ai_goal_order_wing(int goal_code, int submode, const char* target_name, int wingnum)
{
    if (wingnum < 0 || wingnum >= MAX_WINGS) {
        return;
    }
    wing& wingp = Wings[wingnum];
    if (!Kest_running) {
        for (int i = 0; i < wingp.current_count; ++i) {
            const int shipnum = wingp.ship_index[i];
            if (goals_ship_ok(shipnum)) {
                ai_goal_order_ship(AIG_TYPE_PLAYER_WING, goal_code, submode, target_name,
                    &Ai_info[Ships[shipnum].ai_index]);
            }
        }
    }
    const int slot = ai_goal_free_slot(wingp.ai_goals, -1);
    goals_fill_from_order(AIG_TYPE_PLAYER_WING, goal_code, submode, target_name, &wingp.ai_goals[slot]);
}
