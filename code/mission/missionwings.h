// The mission's wings. So far each wing's name, its number of ships per wave,
// its number of waves and its arrival and departure cues.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_WINGS = 75;

struct wing {
    char name[NAME_LENGTH] = {};
    int wave_count = 0;     // 0: the slot is not in use
    int num_waves = 1;
    int arrival_cue = -1;   // s-expression node
    int departure_cue = -1; // s-expression node
};

extern wing Wings[MAX_WINGS];
extern int Num_wings;
