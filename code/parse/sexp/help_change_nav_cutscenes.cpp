// Help texts of the "Change" menu's "Nav Points" and "Cutscenes" submenus,
// retired ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_nav_cutscenes = {nullptr, 0};
