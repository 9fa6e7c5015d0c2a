// Help texts of the "Change" menu's "Beams and Turrets" submenu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_beams = {nullptr, 0};
