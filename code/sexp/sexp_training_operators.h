// What a training mission tests of the player: keys pressed, targets taken,
// orders given, the path flown and the speed held, ammunition left, and the
// HUD gauges it flashes. The training context is armed by operators and
// advanced by the per-frame training check.
#pragma once

#include "io/timer.h"

class ship_subsys;

// Bits of Training_context.
constexpr int TRAINING_CONTEXT_SPEED = 1 << 0;
constexpr int TRAINING_CONTEXT_FLY_PATH = 1 << 1;

extern int Training_context;
extern int Training_context_path; // index of the fly path's waypoint list, -1 none
extern int Training_context_goal_waypoint;  // waypoints passed
extern int Training_context_at_waypoint;    // last waypoint reached, -1 none
extern stamp Training_context_speed_set;     // in range since (0: not in range)
extern stamp Training_context_speed_timestamp;

// The player's target as the training operators see it: an object number
// (UNINITIALIZED while none was recorded), a subsystem and the stamp it was
// taken at.
extern int Players_target;
extern ship_subsys* Players_targeted_subsys;
extern stamp Players_target_timestamp;

// Everything back as at the start of a mission.
void training_context_reset();

int sexp_key_pressed(int node);
int sexp_ignore_key(int node);
int sexp_targeted(int node);
int sexp_node_targeted(int node);
int sexp_speed(int node);
// primaries: ballistic primary banks, else secondary banks.
int sexp_weapons_depleted(int node, bool primaries);
int sexp_order(int node);
int sexp_reset_orders();
int sexp_waypoint_missed();
int sexp_waypoint_twice();
int sexp_path_flown();
int sexp_set_training_context_fly_path(int node);
int sexp_set_training_context_speed(int node);
int sexp_flash_hud_gauge(int node);
int sexp_special_check(int node);
