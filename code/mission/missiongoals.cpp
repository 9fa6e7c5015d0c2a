#include "mission/missiongoals.h"

mission_event Mission_events[MAX_MISSION_EVENTS];
int Num_mission_events = 0;
mission_goal Mission_goals[MAX_GOALS];
int Num_goals = 0;
