// The energy transfer system: how a ship splits its reactor output between
// shields, weapons and engines. So far a ship's starting state and the level
// table.
#pragma once

class object;

// The energy fraction of each allocation index, 0 to 12.
constexpr int MAX_ENERGY_INDEX = 12;
extern const float Ets_energy_levels[MAX_ENERGY_INDEX + 1];

// The default allocation (one third each) and full weapon energy from the
// ship's class.
void ets_init_ship(object* objp);
