// The in-flight command layer: pressed control actions collected as bits in
// an action_bits set, and the handlers that turn them into view changes,
// ship commands (weapons, energy, shields), targeting, orders and HUD
// switches. In this program the dispatcher runs only from game pop-ups and
// network code. Main thread only.
#pragma once

#include "io/controlsconfig.h"

#include <cstddef>
#include <vector>

struct net_player;

// Control actions named here (the control configuration names them all).
enum control_action : int {
    TARGET_NEXT = 0,
    TARGET_PREV = 1,
    TARGET_NEXT_CLOSEST_HOSTILE = 2,
    TARGET_PREV_CLOSEST_HOSTILE = 3,
    TOGGLE_AUTO_TARGETING = 4,
    TARGET_NEXT_CLOSEST_FRIENDLY = 5,
    TARGET_PREV_CLOSEST_FRIENDLY = 6,
    TARGET_SHIP_IN_RETICLE = 7,
    TARGET_CLOSEST_SHIP_ATTACKING_TARGET = 8,
    TARGET_LAST_TRANMISSION_SENDER = 9,
    STOP_TARGETING_SHIP = 10,
    TARGET_SUBOBJECT_IN_RETICLE = 11,
    TARGET_NEXT_SUBOBJECT = 12,
    TARGET_PREV_SUBOBJECT = 13,
    STOP_TARGETING_SUBSYSTEM = 14,
    MATCH_TARGET_SPEED = 15,
    TOGGLE_AUTO_MATCH_TARGET_SPEED = 16,
    CYCLE_NEXT_PRIMARY = 19,
    CYCLE_PREV_PRIMARY = 20,
    CYCLE_SECONDARY = 21,
    CYCLE_NUM_MISSLES = 22,
    LAUNCH_COUNTERMEASURE = 23,
    ATTACK_MESSAGE = 38,
    REARM_MESSAGE = 49,
    TARGET_CLOSEST_SHIP_ATTACKING_SELF = 50,
    VIEW_CHASE = 51,
    VIEW_EXTERNAL = 52,
    VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK = 53,
    VIEW_SLEW = 54,
    VIEW_OTHER_SHIP = 55,
    SHOW_GOALS = 65,
    END_MISSION = 66,
    TARGET_TARGETS_TARGET = 67,
    RADAR_RANGE_CYCLE = 63,
    SQUADMSG_MENU = 64,
    INCREASE_WEAPON = 69,
    ETS_EQUALIZE = 75,
    SHIELD_EQUALIZE = 76,
    SHIELD_XFER_TOP = 77,
    SHIELD_XFER_RIGHT = 80,
    XFER_SHIELD = 81,
    XFER_LASER = 82,
    ADD_REMOVE_ESCORT = 86,
    ESCORT_CLEAR = 87,
    TARGET_NEXT_ESCORT_SHIP = 88,
    TARGET_CLOSEST_REPAIR_SHIP = 89,
    TIME_SPEED_UP = 102,
    TIME_SLOW_DOWN = 103,
    TOGGLE_HUD_CONTRAST = 104,
    MULTI_TOGGLE_NETINFO = 105,
    MULTI_SELF_DESTRUCT = 106,
    TOGGLE_HUD = 107,
    HUD_TARGETBOX_TOGGLE_WIREFRAME = 112,
    VIEW_TOPDOWN = 113,
    VIEW_TRACK_TARGET = 114,
    AUTO_PILOT_TOGGLE = 115,
    NAV_CYCLE = 116,
    TOGGLE_GLIDING = 117,
    CYCLE_PRIMARY_WEAPON_SEQUENCE = 118,
    CUSTOM_CONTROL_5 = 123,
};

void action_bits_clear(action_bits& bits);
void action_bits_set(action_bits& bits, int action);
void action_bits_unset(action_bits& bits, int action);
bool action_bits_test(const action_bits& bits, int action);

// Sets, in the player's action bits, every action of the pop-up list bound to
// the key.
void action_bits_from_popup_key(int key);
// Hands every set action (0 to 123, in order) to handle_view_action, then
// handle_action; clears the bits either handled.
void dispatch_action_bits(action_bits& bits);

// 1 when handled. handle_action logs an action without a case and returns 0.
int handle_view_action(int n);
int handle_action(int n);
// A ship action (19 to 123) for the local player (pl null) or a network player.
int handle_ship_action(int n, net_player* pl);
// The actions that pick a target: 0-3, 5-9, 11-13, 50 and 67.
bool is_targeting_action(int n);

// The divisors of every n from 1 up, in ascending order: the firing rates a
// bank of n firing points cycles through.
class factor_table {
public:
    factor_table();
    // The divisor of n after current; 1 after the last. A current value that
    // is no divisor is reported and gives 1.
    std::size_t getNext(std::size_t n, std::size_t current);

private:
    void resize(std::size_t n);
    std::vector<std::vector<std::size_t>> _lut;
};
extern factor_table Factor_table;

// What the game loop and the camera code keep and the view actions read:
// the time compression, whether it may change, the time-compression cheat,
// whether the camera code locks the view, the external view's distance and
// the padlock view's two look angles.
extern float Game_time_compression;
extern bool Time_compression_locked;
extern bool Cheat_time_compression;
extern bool Viewer_view_locked;
extern float Viewer_external_distance;
extern float Viewer_padlock_heading;
extern float Viewer_padlock_pitch;
// The network information display (action 105).
extern bool Multi_netinfo_shown;
