// Help texts of the "Change" menu's "Mission and Campaign" submenu, retired
// ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_mission = {nullptr, 0};
