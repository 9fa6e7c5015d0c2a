// Help texts of the "Training" menu, retired ones included.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_training = {nullptr, 0};
