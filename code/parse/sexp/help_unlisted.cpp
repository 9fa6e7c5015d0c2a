// Help texts of the operators that no menu offers (category 0xe00).
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_unlisted = {nullptr, 0};
