// The energy transfer system: how a ship splits its reactor output between
// shields, weapons and engines. So far a ship's starting state.
#pragma once

class object;

// The default allocation (one third each) and full weapon energy from the
// ship's class.
void ets_init_ship(object* objp);
