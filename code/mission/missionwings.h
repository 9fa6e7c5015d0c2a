// The mission's wings: groups of up to six ships that arrive together in one
// or more waves, as the #Wings section gives them, with their present ships
// and their counts of ships that arrived and left. Main thread only.
#pragma once

#include "ai/ai.h"
#include "globalincs/pstypes.h"

constexpr int MAX_WINGS = 75;
constexpr int MAX_SHIPS_PER_WING = 6;

struct wing {
    char name[NAME_LENGTH] = {};
    char squad_logo_file[NAME_LENGTH] = {};
    int hotkey = -1;        // 0 .. 9, -1 none
    int wave_count = 0;     // ships per wave; 0: the slot is not in use
    int num_waves = 1;
    int threshold = 0;      // the next wave may come when this few are left
    int skipped_count = 0;  // wave members not created
    int arrival_location = 0;
    int arrival_distance = 0;
    int arrival_anchor = -1;
    int arrival_paths = -1;
    int arrival_cue = -1;   // s-expression node
    int arrival_delay = 0;  // seconds; negated outside the editor until the cue holds
    int departure_location = 0;
    int departure_anchor = -1;
    int departure_paths = -1;
    int departure_cue = -1; // s-expression node
    int departure_delay = 0;
    int wave_delay_min = 0; // seconds between waves
    int wave_delay_max = 0;
    int wave_delay_timestamp = 1;
    ai_goal ai_goals[MAX_AI_GOALS]; // every member's goals
    ushort net_signature = 0;       // of its first ship
    int wing_insignia_texture = -1; // the squad logo's bitmap
    int formation = -1;

    int current_wave = 0;
    int current_count = 0; // present ships, in ship_index[0 .. current_count - 1]
    int ship_index[MAX_SHIPS_PER_WING] = {-1, -1, -1, -1, -1, -1};
    int special_ship = 0;
    int total_arrived_count = 0;
    int total_destroyed = 0;
    int total_departed = 0;
    int total_vanished = 0;
    int flags = 0; // WF_*
    fix time_gone = 0;
};

// Wing flags.
constexpr int WF_WING_GONE = 1 << 0;
constexpr int WF_WAVES_STOPPED = 1 << 1;      // no further waves arrive
constexpr int WF_IGNORE_COUNT = 1 << 2;       // destroyed ships count in no type total
constexpr int WF_REINFORCEMENT = 1 << 3;
constexpr int WF_NO_ARRIVAL_MUSIC = 1 << 5;
constexpr int WF_NO_ARRIVAL_MESSAGE = 1 << 7;
constexpr int WF_NO_ARRIVAL_WARP = 1 << 8;
constexpr int WF_NO_DEPARTURE_WARP = 1 << 9;
constexpr int WF_NO_DYNAMIC = 1 << 10;
constexpr int WF_DEPARTURE_ORDERED = 1 << 11; // no further waves arrive
constexpr int WF_NAV_CARRY = 1 << 13;

extern wing Wings[MAX_WINGS];
extern int Num_wings;

// Which squadron wing names the #Wings section met (multiplayer missions).
extern bool Squadron_wings_found[5];

// Reads one wing into Wings[Num_wings]; the caller counts it.
void read_wing();
// Index among the Num_wings wings (without regard to case), -1 none.
int wing_index_by_name(const char* name);
// Every slot unused, no wings.
void wings_reset_for_mission();
