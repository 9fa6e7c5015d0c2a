// Help texts of the "Status" menu's "Weapons, Shields, and Engines",
// "Cargo", "Damage", "Distance and Coordinates", "Variables" and "Other"
// submenus, retired ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_status_weapons = {nullptr, 0};
