// Help texts of the "Status" menu's "Mission", "Player", "Multiplayer" and
// "Ship Status" submenus.
#include "parse/sexp/sexp_help_local.h"

// No texts yet.
extern constexpr sexp_help_block Help_status_mission = {nullptr, 0};
