// Nav points and the autopilot: up to eight named targets of a mission, each
// a waypoint of a waypoint path or a ship, the selected one, and the
// autopilot that hands the player's ship and every carried ship to the AI,
// orders them to the selected nav point at a common speed and sends support
// ships away. No frame step flies it here: the engaged state and the orders
// are what such a step would start from. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

class object;
struct ai_goal;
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

// The selected nav point's index, -1 for none.
extern int CurrentNav;

// The autopilot's messages by number; empty unless filled (no table is read).
constexpr int NP_MSG_FAIL_NOSEL = 0;
constexpr int NP_MSG_FAIL_GLIDING = 1;
constexpr int NP_MSG_FAIL_TOCLOSE = 2;
constexpr int NP_MSG_FAIL_HOSTILES = 3;
constexpr int NP_MSG_MISC_LINKED = 4;
constexpr int NP_MSG_FAIL_HAZARD = 5;
constexpr int NP_MSG_FAIL_SUPPORT_PRESENT = 6;
constexpr int NP_MSG_FAIL_SUPPORT_WORKING = 7;
constexpr int NP_NUM_MESSAGES = 8;
struct NavMessage {
    char message[256] = {};
    char filename[256] = {};
};
extern NavMessage NavMsgs[NP_NUM_MESSAGES];

// The autopilot's state: engaged; the ship it flies after (the first working
// member of the player's wing, or the player's ship); the stream of the last
// message sound, -1 for none. Player_ship_ai_controlled (ai.h) is 1 while
// engaged.
extern bool Autopilot_engaged;
extern object* Autopilot_flight_leader;
extern int Autopilot_message_stream;

// Every slot free, nothing selected, the autopilot disengaged.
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

// Remove the nav point: the later ones move up and the last slot is freed.
// A selection beyond the new last nav point is dropped; otherwise the
// selected index stays. False for -1 or an unknown name.
bool nav_delete(int index);
bool nav_delete_by_name(const char* name);
// Flags other than the type bits, by name.
bool nav_set_flag(const char* name, int flags);
bool nav_clear_flag(const char* name, int flags);
int nav_get_flags(const char* name);
bool nav_hide(const char* name);
bool nav_unhide(const char* name);
bool nav_restrict(const char* name);
bool nav_unrestrict(const char* name);
bool nav_set_visited(const char* name);
bool nav_unset_visited(const char* name);
bool nav_is_visited(const char* name);
// -1 for an unknown name or a nav point without a position.
int nav_distance(const char* name);
// Selects the nav point unless it is hidden or restricted.
bool nav_select(const char* name);
void nav_deselect();
// The next selectable nav point after the current one (the first without a
// selection); false while the autopilot is engaged or none is selectable.
bool nav_select_next();

// Whether the autopilot could engage from pos: a nav point is selected and at
// least 1000 units away, the player's ship is not gliding and no support ship
// of the player's team is present.
bool autopilot_can_engage_at(const vec3d* pos);
// True when engaged.
bool autopilot_start();
// Disengages; the carried ships lose the nav orders and their speed cap.
void autopilot_end();
void autopilot_send_message(const char* text, const char* sound_file);
// Message 0 to 7 of NavMsgs; other numbers do nothing.
void autopilot_send_message_id(int msg);
// The goal's waypoint path from its target name, none when not found.
void ai_goal_resolve_waypoint_list(ai_goal* goal);
