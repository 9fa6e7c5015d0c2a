// What a ship's sensors can see of a target: stealth, tagging, the full
// nebula and its AWACS range, the HUD's maximum targeting range, primitive
// sensors and the AWACS subsystems of the viewer's team. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship_instance.h"

#include <vector>

class object;

// One AWACS subsystem that lends its team sight; the subsystem carries its
// radius. Pointers are not owned.
struct awacs_entry {
    int team = 0;
    ship_subsys* subsys = nullptr;
    object* objp = nullptr;
};

// The AWACS sources, and per team a byte per ship index that is 1 when that
// ship is visible on AWACS to the team. Both start empty; the per-frame
// update that fills them is not part of the ship module.
extern std::vector<awacs_entry> Awacs_list;
extern ubyte Awacs_team_visible[MAX_IFFS][MAX_SHIPS];

// Ratings of awacs_visibility_level.
constexpr float AWACS_FULL = 1.5f;     // always targetable
constexpr float AWACS_PARTIAL = 0.5f;  // shown but vague
constexpr float AWACS_NONE = -1.0f;    // not targetable

// How well the viewer's sensors see the target: AWACS_FULL, AWACS_PARTIAL or
// AWACS_NONE. With consult_awacs the AWACS sources of the viewer's team count.
float awacs_visibility_level(const object* target, const ship* viewer, bool consult_awacs = true);
// The cheap test against the per-team table: false for primitive sensors or
// beyond the maximum targeting range.
bool awacs_ship_visible(const object* target, const ship* viewer);
// Empties the sources and the table.
void awacs_level_init();
