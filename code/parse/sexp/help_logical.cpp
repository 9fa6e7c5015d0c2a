// Help texts of the "Logical" menu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_logical = {nullptr, 0};
