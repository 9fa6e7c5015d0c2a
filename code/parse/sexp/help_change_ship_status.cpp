// Help texts of the "Change" menu's "Ship Status" submenu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_ship_status = {nullptr, 0};
