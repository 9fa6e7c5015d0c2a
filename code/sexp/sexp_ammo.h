// How much ammunition a ship's or a turret's weapon banks hold.
#pragma once

// The ammunition left in a bank, or in all banks of the kind for a bank
// number past the last, as a count or as a percentage of the start
// ammunition. Non-ballistic primary banks hold none and are left out.
// node: the ship argument; turret: a turret argument follows the ship.
int sexp_ammo_count(int node, bool turret, bool primary, bool percent);
