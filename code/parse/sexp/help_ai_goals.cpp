// Help texts of the "Ai goals" menu.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The argument range in the text repeats the limits of the ai-chase row in Builtin_operators, 2 to
// 3, so change both together.
constexpr sexp_help_source Texts[] = {
    {OP_AI_CHASE,
     "Ai-chase (Ship goal)\r\n"
     "\tCauses the specified ship to chase and attack the specified target.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of ship to chase.\r\n"
     "\t2:\tGoal priority (number between 0 and 200. Player orders have a priority of 90-100).\r\n"
     "\t3 (optional):\tWhether to attack the target even if it is on the same team; defaults to false."},
};

} // namespace

// A constexpr object at namespace scope is local to its source file by default; extern makes this
// one visible to others.
extern constexpr sexp_help_block Help_ai_goals = {Texts, array_size(Texts)};
