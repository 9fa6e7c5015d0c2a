// Help texts of the "Conditionals" menu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_conditionals = {nullptr, 0};
