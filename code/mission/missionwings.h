// The mission's wings. So far each wing's name, its number of ships per wave,
// its number of waves, its arrival and departure cues, its present ships and
// its counts of ships that arrived and left.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_WINGS = 75;
constexpr int MAX_SHIPS_PER_WING = 6;

struct wing {
    char name[NAME_LENGTH] = {};
    int wave_count = 0;     // 0: the slot is not in use
    int num_waves = 1;
    int arrival_cue = -1;   // s-expression node
    int departure_cue = -1; // s-expression node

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
constexpr int WF_DEPARTURE_ORDERED = 1 << 11; // no further waves arrive

extern wing Wings[MAX_WINGS];
extern int Num_wings;
