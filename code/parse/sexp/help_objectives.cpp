// Help texts of the "Objectives" menu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_objectives = {nullptr, 0};
