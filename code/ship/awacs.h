// What one ship's sensors make of another: how well a target can be seen
// (always, vaguely or not at all) and whether its team sees it on AWACS.
// Main thread only.
#pragma once

#include "ship/ship_instance.h"

class object;
class ship;

// Ratings of awacs_visibility_level.
constexpr float AWACS_FULL = 1.5f;
constexpr float AWACS_PARTIAL = 0.5f;
constexpr float AWACS_NONE = -1.0f;

constexpr int MAX_AWACS_TEAMS = 10;
// Per team, one byte per ship index: 1 when the ship is visible on AWACS to
// that team. Filled by the sensors' frame update; all 0 until then.
extern unsigned char Awacs_team_visible[MAX_AWACS_TEAMS][MAX_SHIPS];

// 1.5, 0.5 or -1.0. So far no AWACS sources and no full nebula enter: a
// stealth target not on the viewer's team and not tagged is not seen.
float awacs_visibility_level(const object* target, const ship* viewer, bool consult_awacs = true);
// The team table's entry for the target ship; false for a viewer with
// primitive sensors.
bool awacs_ship_visible(const object* target, const ship* viewer);
