// The ships and wings a player may call in during a mission, as the
// "#Reinforcements" section lists them. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_REINFORCEMENTS = 32;
constexpr int MAX_REINFORCEMENT_MESSAGES = 5;

// Values of reinforcements::type.
constexpr int RF_TYPE_ATTACK_PROTECT = 0;
constexpr int RF_TYPE_REPAIR_REARM = 1;

struct reinforcements {
    char name[NAME_LENGTH] = {}; // a ship or a wing
    int type = 0;                // -1 when the file's type matched none
    int num_times = 0;           // times it may be called
    int times_used = 0;
    int arrival_delay = 0; // seconds after a call
    int flags = 0;
    char no_message_names[MAX_REINFORCEMENT_MESSAGES][NAME_LENGTH] = {};  // one is sent on a refusal
    char yes_message_names[MAX_REINFORCEMENT_MESSAGES][NAME_LENGTH] = {}; // one is sent when granted
};

extern reinforcements Reinforcements[MAX_REINFORCEMENTS];
extern int Num_reinforcements;
