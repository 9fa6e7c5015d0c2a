// Help texts of the "Change" menu's "Cargo" and "Armor and Damage Types"
// submenus, retired ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_cargo_armor = {nullptr, 0};
