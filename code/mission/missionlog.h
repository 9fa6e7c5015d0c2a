// The mission log: what happened during a mission (ships destroyed, arriving,
// departing, docking, goals decided ...) with the mission time, in time order.
// Operators ask it whether and when something happened; entries they have
// looked up are kept when the log is culled. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <string>

constexpr int MAX_LOG_ENTRIES = 700;

// Entry kinds.
constexpr int LOG_SHIP_DESTROYED = 1;
constexpr int LOG_WING_DESTROYED = 2;
constexpr int LOG_SHIP_ARRIVED = 3;
constexpr int LOG_WING_ARRIVED = 4;
constexpr int LOG_SHIP_DEPARTED = 5;
constexpr int LOG_WING_DEPARTED = 6;
constexpr int LOG_SHIP_DOCKED = 7;
constexpr int LOG_SHIP_SUBSYS_DESTROYED = 8;
constexpr int LOG_SHIP_UNDOCKED = 9;
constexpr int LOG_SHIP_DISABLED = 10;
constexpr int LOG_SHIP_DISARMED = 11;
constexpr int LOG_PLAYER_CALLED_FOR_REARM = 12;
constexpr int LOG_PLAYER_CALLED_FOR_REINFORCEMENT = 13;
constexpr int LOG_GOAL_SATISFIED = 14;
constexpr int LOG_GOAL_FAILED = 15;
constexpr int LOG_PLAYER_ABORTED_REARM = 16;
constexpr int LOG_WAYPOINTS_DONE = 17;
constexpr int LOG_CARGO_REVEALED = 18;
constexpr int LOG_CAP_SUBSYS_CARGO_REVEALED = 19;
constexpr int LOG_SELF_DESTRUCTED = 20;

// log_entry::flags
constexpr int MLF_ESSENTIAL = 0x1; // looked up by an operator: never culled
constexpr int MLF_OBSOLETE = 0x2;  // removed by the next cull
constexpr int MLF_HIDDEN = 0x4;    // not shown in the log display

struct log_entry {
    int type = 0;
    int flags = 0;
    int timestamp = 0; // mission time, 16.16 seconds
    char pname[NAME_LENGTH] = {};
    char sname[NAME_LENGTH] = {};
    int index = 0;
    int primary_team = -1;
    int secondary_team = -1;
    QRT_string pname_display;
    QRT_string sname_display;
};

extern log_entry Log_entries[MAX_LOG_ENTRIES];
extern int Log_num_entries;

// Empties the log (a new mission starts).
void mission_log_init();
// Records an entry of the kind at the current mission time. A network client
// records only what the host sends.
void mission_log_append_entry(int type, const char* pname, const char* sname, int index);
// An entry the host sent (network clients only).
void mission_log_add_entry_multi(int type, const char* pname, const char* sname, int index, int timestamp, int flags);
// Whether the count-th (from 1) entry of the kind with those names exists; its
// mission time goes to *time and the entry becomes essential. A docking or
// undocking matches its two names in either order.
bool mission_log_find_nth(int type, const char* pname, const char* sname, int count, int* time);
bool mission_log_get_time(int type, const char* pname, const char* sname, int* time);
int mission_log_count(int type, const char* pname);

// What the log needs of the ships and wings, which sit above this module: each
// is filled in when its module starts; until then no ship or wing is found.
struct mission_log_ship_info {
    int team = -1;
    QRT_string display_name;
    bool in_wing = false;
    bool small_class = false; // fighter, bomber, support or escape pod
};
struct mission_log_services {
    // A present ship by name (network call signs already turned into ships).
    bool (*ship_by_name)(const char* name, mission_log_ship_info* info) = nullptr;
    // A ship of the mission's registry, present or gone.
    bool (*registry_ship_by_name)(const char* name, mission_log_ship_info* info) = nullptr;
    // The team of a wing's first present ship; false when no wing has the name.
    bool (*wing_team_by_name)(const char* name, int* first_ship_team) = nullptr;
};
extern mission_log_services Mission_log_services;
