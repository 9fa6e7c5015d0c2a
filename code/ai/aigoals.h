// AI goals from mission formulas: a goal operator ("ai-chase", "ai-dock", ...)
// becomes a goal record of its kind with its priority, target and dock
// points. So far the records are filled and kept; nothing executes them.
#pragma once

#include "ai/ai.h"

struct wing;

// Goal kinds: one bit each, so that sets of kinds are masks. 0 (ai_mode of an
// empty slot) is no goal.
constexpr int AI_GOAL_NONE = 0;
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

// Where a goal came from (ai_goal::type).
constexpr int AIG_TYPE_SEXP_SHIP = 1;
constexpr int AIG_TYPE_SEXP_WING = 2;

// Priorities of formula goals are capped here.
constexpr int AI_GOAL_PRIORITY_MAX = 200;

// Fills goal from the goal operator atom op_node for the ship or wing named
// actor. A goal aimed at its own holder is left empty.
void ai_goal_fill_from_sexp(int op_node, int goal_type, ai_goal* goal, const char* actor);
// The first empty slot of the five, else the oldest that is not active_slot.
int ai_goal_free_slot(const ai_goal* goals, int active_slot);
// A wing goal: outside the editor into every present member, then into the
// wing's own list when waves remain or in the editor.
void ai_goal_add_for_wing(int op_node, wing* wingp);
