// Help texts of the "Change" menu's "Variables" and "Other" submenus,
// retired ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_variables_other = {nullptr, 0};
