// Nav points: up to eight named targets of a mission for the autopilot, each a
// waypoint of a waypoint path or a ship. So far the table with its lookups;
// the autopilot that flies to them is not built. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

struct vec3d;
class waypoint_list;

constexpr int MAX_NAVPOINTS = 8;

// NavPoint::flags; 0 marks a free slot.
constexpr int NP_WAYPOINT = 0x1;
constexpr int NP_SHIP = 0x2;
constexpr int NP_VALIDTYPE = NP_WAYPOINT | NP_SHIP;
constexpr int NP_HIDDEN = 0x4;
constexpr int NP_RESTRICTED = 0x8;
constexpr int NP_VISITED = 0x100;

struct NavPoint {
    char name[NAME_LENGTH] = {};
    int flags = 0;
    waypoint_list* target_path = nullptr; // NP_WAYPOINT; not owned
    int target_objnum = -1;               // NP_SHIP, with the object's signature
    int target_signature = -1;
    int waypoint_num = -1; // NP_WAYPOINT: position in the path, from 1
};

extern NavPoint Navs[MAX_NAVPOINTS];

// Set while the autopilot flies the player's wings; nothing engages it yet.
extern bool Autopilot_engaged;

// Every slot free.
void nav_reset();
// Index of the first nav point of that name (without regard to case), -1 none.
int nav_find(const char* name);
// Takes the first free slot for a waypoint (number 0 counts as 1) or a ship of
// that name; the target stays none when no path or ship has the name. False
// when all eight slots are in use.
bool nav_add_waypoint(const char* nav, const char* path, int waypoint_num, int flags);
bool nav_add_ship(const char* nav, const char* ship);
// Where the nav point at index is; false for a free slot, a missing target or
// a ship gone from the mission.
bool nav_point_position(int index, vec3d* pos);
// The visited bit of the nav point at index; false outside 0 to 7.
bool nav_is_visited_at(int index);
// The distance from the player's ship to the nav point at index, truncated;
// -1 outside 0 to 7 or where it has no position (or there is no player ship).
int nav_distance_at(int index);
