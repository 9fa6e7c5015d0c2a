// What a training mission tests of the player: keys pressed, targets taken,
// orders given, the path flown and the speed held, ammunition left, and the
// HUD gauges it flashes. The training context is armed by operators and
// advanced by the per-frame training check.
#pragma once

#include "io/timer.h"
#include "sexp/sexp_types.h"

class ship_subsys;

// Bits of training_watch.flags.
constexpr int TRAINING_CONTEXT_SPEED = 1 << 0;
constexpr int TRAINING_CONTEXT_FLY_PATH = 1 << 1;

// What the training operators watch: the speed range and the path armed by
// the operators, and the player's target as the operators see it.
struct training_watch_record {
    int flags = 0;
    int path = -1;             // index of the fly path's waypoint list, -1 none
    int goal_waypoint = 0;     // waypoints passed
    int reached_waypoint = -1; // last waypoint reached, -1 none
    stamp speed_in_range = 0;  // in range since (0: not in range)
    stamp speed_stamp = 0;
    // An object number, UNINITIALIZED while none was recorded; the subsystem
    // and the stamp the target was taken at.
    int target_object = UNINITIALIZED;
    ship_subsys* targeted_subsystem = nullptr;
    stamp target_stamp = 0;
};

extern training_watch_record training_watch;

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
