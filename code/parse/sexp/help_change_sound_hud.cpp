// Help texts of the "Change" menu's "Music and Sound" and "HUD" submenus,
// retired ones included.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

constexpr sexp_help_source Texts[] = {
    {OP_HUD_SET_CUSTOM_GAUGE_ACTIVE,
     "hud-set-custom-gauge-active\r\n"
     "\tActivates or deactivates a custom hud gauge defined in hud_gauges.tbl.Takes 2 Arguments...\r\n"
     "\t1:\tBoolean, whether or not to display this gauge\r\n"
     "\tRest:\tHUD Gauge name\r\n"},
};

} // namespace

extern constexpr sexp_help_block Help_change_sound_hud = {Texts, array_size(Texts)};
