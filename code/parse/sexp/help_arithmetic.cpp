// Help texts of the "Arithmetic" menu.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The text states the lower limit of 2 that the "+" row in Builtin_operators also holds; nothing
// here ties the two together.
constexpr sexp_help_source Texts[] = {
    {OP_PLUS,
     "Plus (Arithmetic operator)\r\n"
     "\tAdds numbers and returns results.\r\n"
     "\r\n"
     "Returns a number.  Takes 2 or more numeric arguments."},
};

} // namespace

extern constexpr sexp_help_block Help_arithmetic = {Texts, array_size(Texts)};
