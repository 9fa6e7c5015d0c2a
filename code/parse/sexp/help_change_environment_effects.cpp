// Help texts of the "Change" menu's "Backgrounds and Nebulae", "Jump Nodes"
// and "Special Effects" submenus.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_environment_effects = {nullptr, 0};
