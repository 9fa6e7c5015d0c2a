// What the AI and the HUD ask of ships every frame: which support ship serves
// a request and whether support may be called at all, the text of a ship's
// current orders and the time it needs to reach its goal. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>

class object;
class ship;

// Results of ship_find_repair_ship.
constexpr int REPAIR_NO_SUPPORT = 0;  // the team has no support ship
constexpr int REPAIR_FREE = 1;        // *out: the nearest free support ship
constexpr int REPAIR_MORE_CAN_COME = 2; // all busy, but another may arrive
constexpr int REPAIR_LEAST_BUSY = 3;  // *out: the least busy support ship
constexpr int REPAIR_NONE_LEFT = 4;

// Set to forbid support ships altogether.
extern ubyte Support_ships_forbidden;
// When set, the mission's count of support ships used may reach its maximum
// and still let another arrive.
extern bool Support_count_may_reach_limit;

// Which support ship of the requester's team serves it (REPAIR_*); out, when
// given, receives the chosen ship's object.
int ship_find_repair_ship(const object* requester_objp, object** out = nullptr);
// Whether the requester may call a support ship. With skip_availability only
// the mission, the team and the species count.
bool is_support_allowed(const object* requester_objp, bool skip_availability = false);

// The HUD's text for the ship's active goal ("attack Alpha 1", "waypoints",
// ...); empty without a goal it names. Valid until the next call.
const char* ship_order_text(const ship* sp);
// For the goal kinds that name a ship, the display name (or name) of the
// present ship called name; otherwise name itself.
const char* ship_order_target_display_name(int goal_code, const char* name);
// The time the ship needs to reach its goal as "MM:SS" (or "Unknown") in buf,
// for ships flying waypoints or docking; null otherwise.
char* ship_time_to_goal_text(char* buf, std::size_t size, const ship* sp);
