// Help texts of the "Change" menu's "Subsystems and Health" submenu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_subsystems = {nullptr, 0};
