// Help texts of the "Change" menu: the operators placed directly in it and
// its "Messages and Personas" and "AI Control" submenus.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_change_messages_ai = {nullptr, 0};
