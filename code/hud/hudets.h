// The energy transfer system: how a ship splits its reactor output between
// shields, weapons and engines, in steps of twelve. So far a ship's starting
// state, the level table and the player's allocation controls.
#pragma once

class object;

// The energy fraction of each allocation index, 0 to 12.
constexpr int MAX_ENERGY_INDEX = 12;
extern const float Ets_energy_levels[MAX_ENERGY_INDEX + 1];

// The default allocation (one third each) and full weapon energy from the
// ship's class.
void ets_init_ship(object* objp);

// The even split over the systems the ship has (none without power output).
void ets_set_default_allocation(object* objp);
// Moves up to two steps into (raise) or out of (lower) system 0 weapons,
// 1 shields or 2 engines, from or to the other systems the ship has; other
// values, ships without energy transfer and missing systems do nothing.
// The player's ship hears whether energy moved.
void ets_raise_system(object* objp, int system);
void ets_lower_system(object* objp, int system);
