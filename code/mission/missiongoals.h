// Mission events and goals. So far each one's name and formula, the fields the
// s-expression engine searches when it looks for the users of a name.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_MISSION_EVENTS = 512;
constexpr int MAX_GOALS = 30;

struct mission_event {
    char name[NAME_LENGTH] = {};
    int formula = -1; // s-expression node
};

struct mission_goal {
    char name[NAME_LENGTH] = {};
    int formula = -1; // s-expression node
};

// The first Num_mission_events (Num_goals) records are in use.
extern mission_event Mission_events[MAX_MISSION_EVENTS];
extern int Num_mission_events;
extern mission_goal Mission_goals[MAX_GOALS];
extern int Num_goals;
