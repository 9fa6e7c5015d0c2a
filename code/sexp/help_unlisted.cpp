// Help texts of the operators that no menu offers (category 0xe00).
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The operators here are of different kinds, so the parentheses in each heading name the kind
// (Boolean, Conditional, Action, Ship goal) and not one common menu. The two ai-...-wing texts
// name the operator that replaces them, which leads a reader of an older mission to the current
// form; keep that pointer when editing them. The two is-previous-... texts differ only in goal and
// event, so a change to the wording of one normally belongs in the other as well.
constexpr sexp_help_source Texts[] = {
    {OP_IS_PREVIOUS_GOAL_INCOMPLETE,
     "is-previous-goal-incomplete (Boolean operator)\r\n"
     "\tTells how a goal of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it was left incomplete.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the goal in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default false."},
    {OP_IS_PREVIOUS_EVENT_INCOMPLETE,
     "is-previous-event-incomplete (Boolean operator)\r\n"
     "\tTells how an event of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it was left incomplete.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the event in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default false."},
    {OP_IS_CARGO_KNOWN,
     "is-cargo-known (Boolean operator)\r\n"
     "\tReturns true when the cargo of every listed ship has been revealed, for example by scanning. Becomes false for "
     "good when a ship leaves the mission with its cargo unknown.\r\n"
     "\tWhile it waits, the current directive shows how many ships are left. Use is-cargo-known-delay to wait some "
     "time after the cargo is known.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship."},
    {OP_COND,
     "cond (Conditional operator)\r\n"
     "\tTries its clauses in order. Each clause is a list whose first element is a condition and whose other elements "
     "are actions.\r\n"
     "\tThe actions of the first clause whose condition is true are carried out, and the value of its last action is "
     "returned.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tClause: a condition followed by the actions to carry out."},
    {OP_NEXT_MISSION,
     "next-mission (Action operator)\r\n"
     "\tUsed in a campaign file: makes the given mission the next one to be played. A name that is not a mission of "
     "the campaign stops the program with an error.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the mission."},
    {OP_AI_CHASE_WING,
     "ai-chase-wing (Ship goal)\r\n"
     "\tCauses the ship to attack the ships of the given wing. Replaced by ai-chase, which also accepts a wing.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the wing to attack.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100).\r\n"
     "\t3:\t(optional) Whether to attack even if the wing is on its own team; default false."},
    {OP_AI_GUARD_WING,
     "ai-guard-wing (Ship goal)\r\n"
     "\tCauses the ship to guard the ships of the given wing. Replaced by ai-guard, which also accepts a wing.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the wing to guard.\r\n"
     "\t2:\tGoal priority (0 to 200; player orders have 90 to 100)."},
};

} // namespace

// Publishes the private array as pointer and length, 7 entries here, with the length worked out by
// the compiler. The extern is needed because constexpr implies const, which would otherwise keep
// the name internal to this source file. Nothing is allocated or released: the texts are string
// literals that last as long as the program.
extern constexpr sexp_help_block Help_unlisted = {Texts, array_size(Texts)};
