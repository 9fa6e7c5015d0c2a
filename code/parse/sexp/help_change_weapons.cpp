// Help texts of the "Change" menu's "Weapons, Shields, and Engines" submenu.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

constexpr sexp_help_source Texts[] = {
    {OP_ENABLE_ETS,
     "enable-ets\r\n"
     "\tSwitches a ships' ETS system on\r\n"
     "\r\n"
     "Takes at least 1 argument...\r\n"
     "\tAll:\tList of ships this sexp applies to\r\n"},
};

} // namespace

extern constexpr sexp_help_block Help_change_weapons = {Texts, array_size(Texts)};
