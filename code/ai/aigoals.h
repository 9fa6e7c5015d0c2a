// AI goals: the standing orders of ships and wings. A goal operator of a
// formula ("ai-chase", "ai-dock", ...) becomes a goal record of its kind with
// its priority, target and dock points; goals are added, removed by formula,
// cleared, handed from wings to their ships, and follow renames in the
// editor. Each ship's goals are validated against the mission, sorted, and
// the top one becomes the ship's AI mode.
#pragma once

#include "ai/ai.h"

struct wing;

// Goal kinds: one bit each, so that sets of kinds are masks. AI_GOAL_NONE
// (ai.h) marks an empty slot.
constexpr int AI_GOAL_CHASE = 1 << 1;
constexpr int AI_GOAL_DOCK = 1 << 2;
constexpr int AI_GOAL_WAYPOINTS = 1 << 3;
constexpr int AI_GOAL_WAYPOINTS_ONCE = 1 << 4;
constexpr int AI_GOAL_WARP = 1 << 5;
constexpr int AI_GOAL_DESTROY_SUBSYSTEM = 1 << 6;
constexpr int AI_GOAL_FORM_ON_WING = 1 << 7;
constexpr int AI_GOAL_UNDOCK = 1 << 8;
constexpr int AI_GOAL_CHASE_WING = 1 << 9;
constexpr int AI_GOAL_GUARD = 1 << 10;
constexpr int AI_GOAL_DISABLE_SHIP = 1 << 11;
constexpr int AI_GOAL_DISARM_SHIP = 1 << 12;
constexpr int AI_GOAL_CHASE_ANY = 1 << 13;
constexpr int AI_GOAL_IGNORE = 1 << 14;
constexpr int AI_GOAL_GUARD_WING = 1 << 15;
constexpr int AI_GOAL_EVADE_SHIP = 1 << 16;
constexpr int AI_GOAL_STAY_NEAR_SHIP = 1 << 17;
constexpr int AI_GOAL_KEEP_SAFE_DISTANCE = 1 << 18;
constexpr int AI_GOAL_REARM_SHIP = 1 << 19;
constexpr int AI_GOAL_STAY_STILL = 1 << 20;
constexpr int AI_GOAL_PLAY_DEAD = 1 << 21;
constexpr int AI_GOAL_CHASE_WEAPON = 1 << 22;
constexpr int AI_GOAL_FLY_TO_SHIP = 1 << 23;
constexpr int AI_GOAL_IGNORE_NEW = 1 << 24;
constexpr int AI_GOAL_CHASE_SHIP_CLASS = 1 << 25;
constexpr int AI_GOAL_PLAY_DEAD_PERSISTENT = 1 << 26;

constexpr int NUM_GOAL_KINDS = 26;
// The goal kinds' names by bit (Goal_kind_names[bit - 1]), as the ship
// type table's "+Valid goals:" lists give them.
extern const char* const Goal_kind_names[NUM_GOAL_KINDS];

// Where a goal came from (ai_goal::goal_type).
constexpr int AIG_TYPE_SEXP_SHIP = 1;
constexpr int AIG_TYPE_SEXP_WING = 2;
constexpr int AIG_TYPE_PLAYER_SHIP = 3;
constexpr int AIG_TYPE_PLAYER_WING = 4;
constexpr int AIG_TYPE_DYNAMIC = 5;

// Priorities of formula goals are capped here.
constexpr int AI_GOAL_PRIORITY_MAX = 200;
constexpr int AI_GOAL_FORM_ON_WING_PRIORITY = 99;

// The pool of docking point names of dock goals, and in the editor of the
// variables through which goals name their targets. The editor empties it
// (Num_ai_dock_names = 0) when it clears its mission; names handed out stay
// readable for the run. It holds MAX_AI_DOCK_NAMES names and grows past that.
constexpr int MAX_AI_DOCK_NAMES = 25;
extern int Num_ai_dock_names;
const char* ai_dock_name_intern(const char* name);

// Each goal takes the next signature; the mission start resets the counter.
extern int Goal_signature_counter;
void ai_goal_signature_reset();

// Fills goal from the goal operator atom op_node for the ship or wing named
// actor. A goal aimed at its own holder is left empty.
void ai_goal_fill_from_sexp(int op_node, int goal_type, ai_goal* goal, const char* actor);
// Fills a slot of the ship's goals (ai_goal_free_slot) for the ship's name.
void ai_goal_add_for_ship(int op_node, int goal_type, ai_info* aip);
// A wing goal: outside the editor into every present member, then into the
// wing's own list when waves remain or in the editor.
void ai_goal_add_for_wing(int op_node, wing* wingp);

// Removes the goal of the operator's kind and priority (the target is not
// compared) and returns its slot, -1 when none.
int ai_goal_remove_by_sexp(int op_node, ai_goal* goals);
void ai_goal_remove_by_sexp_for_wing(int op_node, wing* wingp);

// The first slot of the code whose submode and priority match where they are
// not -1; -1 when none.
int ai_goal_find(const ai_goal* goals, int goal_code, int submode, int priority);
// The first empty slot of the five, else the oldest that is not active_slot.
int ai_goal_free_slot(const ai_goal* goals, int active_slot);
void ai_goal_clear_slot(ai_info* aip, int slot);
// Clears the ship's goals, puts it into its default behaviour (unless it is
// the player's ship and the autopilot does not fly it) and runs the "On Goals
// Cleared" hooks.
void ai_goals_clear_all(ai_info* aip);
void ai_goals_clear_wing(wing* wingp);
// Copies a wing's goal into the ship's first empty slot; with none, logs and
// copies nothing.
void ai_goal_copy_wing_goal_to_ship(const ai_goal* goal, ai_info* aip);
int ai_goals_count(const ai_goal* goals);

// Fills a goal record from a player order: issued now, a fresh signature, the
// name interned; priority 10 for the formation and distance orders, else 100
// to a ship and 95 to a wing.
void ai_goal_fill_from_order(int goal_type, int goal_code, int submode, const char* target_name, ai_goal* goal);
// A player's order to a ship (goal type AIG_TYPE_PLAYER_SHIP as a rule) in
// the slot ai_goal_free_slot chooses, with a fresh signature; priority 10 for
// formation and distance orders, else 100.
void ai_goal_order_ship(int goal_type, int goal_code, int submode, const char* target_name, ai_info* aip);
// The order to every present member of the wing (outside the editor) and into
// the wing's own list, for ships that arrive later; priority 95.
void ai_goal_order_wing(int goal_code, int submode, const char* target_name, int wingnum);
// A goal the ship gives itself: AI_GOAL_UNDOCK (priority 200, overriding
// orders) or AI_GOAL_REARM_SHIP (priority 89, with chosen dock points);
// immediate processes the ship's goals at once.
void ai_add_dynamic_goal(ai_info* aip, int goal_code, const char* target_name, bool immediate);

// ---- Choosing and executing goals ----

// Results of ai_goal_check.
constexpr int GOAL_CHECK_ACHIEVABLE = 1;
constexpr int GOAL_CHECK_IMPOSSIBLE = 2;
constexpr int GOAL_CHECK_WAIT = 3;
constexpr int GOAL_CHECK_DONE = 4;

// Validates, sorts and executes one ship's goals.
void ai_goals_process(int objnum, ai_info* aip);
// Drops satisfied, impossible and purged goals and holds those that must wait.
void ai_goals_validate(int objnum, ai_info* aip);
// May resolve names, set overrides, add an undock goal or apply an ignore.
int ai_goal_check(int objnum, ai_goal* goal);
void ai_goals_sort(ai_goal* goals);
// Negative when a comes first: not held, overriding, higher priority, newer.
int ai_goal_compare(const ai_goal* a, const ai_goal* b);
void ai_goal_order_ship_with_priority(int goal_code, int submode, int priority, const char* target_name,
    ai_info* aip);
void ai_goal_choose_dock_points(ai_info* aip, ai_goal* goal);
// The first free dock point of the ship's model of the types, else the first
// of those types, -1 when it has none.
int dock_point_find_free(int shipnum, int type_mask);
// Marks for removal the goals (of a ship, aip, or of a wing's own list) that
// an ignore, disable or disarm goal makes pointless.
void ai_goals_mark_conflicts(const ai_goal* trigger, ai_goal* goals, const ai_info* aip, int wingnum);
void ai_goals_mark_conflicts_everywhere(const ai_goal* trigger);
void ai_goal_drop_active(ai_info* aip);
// Form-on goals on the player's ship for the members of a starting wing.
void ai_wing_add_form_on_goals(int wingnum);
// Outside the editor: form-on goals for the player's wing, then every ship's
// goals processed once. In the editor nothing changes.
void ai_goals_post_mission_load();
// 1 when the ship's type allows the goal kind (always for AI_GOAL_NONE).
int ai_goal_valid_for_ship(int shipnum, int goal_code);
// The translated verb of a goal kind ("attack ", "dock ", ...), null for a
// kind without one.
const char* ai_goal_verb(int goal_code);

// The editor's reference kinds.
constexpr int KEST_REF_SHIP = 1;
constexpr int KEST_REF_WING = 2;
constexpr int KEST_REF_PLAYER = 3;
constexpr int KEST_REF_WAYPOINT = 4;
constexpr int KEST_REF_PATH = 5;

// 1 when one of the goals aims at the name as a thing of that reference kind.
int ai_goals_query_referenced(const ai_goal* goals, int type, const char* name);
// Retargets the goals that aim at old_name to new_name; a new name starting
// with '<' (the editor's placeholders) removes them instead.
void ai_update_goal_references(ai_goal* goals, int type, const char* old_name, const char* new_name);
