// Help texts of the "Event/Goals" menu.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_event_goals = {nullptr, 0};
