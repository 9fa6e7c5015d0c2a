// Help texts of the "Conditionals" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Builds a constant table that pairs operator codes with the help text shown for them, and
// publishes it as one block holding the table and its length. Data flows one way: the entries are
// fixed at compile time, the block at the end refers to them, and nothing here changes them later.
// The entries fall into three groups that work together: conditional operators that run actions,
// argument operators that feed values to a condition, and action operators that change or use
// those values. The texts describe behaviour that is carried out elsewhere, so editing one changes
// what the reader is told and not what the operator does.
constexpr sexp_help_source Texts[] = {
    {OP_WHEN,
     "when (Conditional operator)\r\n"
     "\tCarries out the actions, in order, when the condition is true.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tCondition.\r\n"
     "\t2:\tAction to carry out.\r\n"
     "\tRest:\tFurther actions to carry out."},
    {OP_WHEN_ARGUMENT,
     "when-argument (Conditional operator)\r\n"
     "\tTests the condition once for each value supplied by the first argument (an argument operator such as any-of or "
     "every-of), with \"<argument>\" in the condition standing for that value.\r\n"
     "\tWhen the argument operator reports success, the actions are carried out once for each value that satisfied the "
     "condition, with \"<argument>\" in them standing for that value.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tArgument operator that supplies the values.\r\n"
     "\t2:\tCondition, which may use \"<argument>\".\r\n"
     "\t3:\tAction to carry out, which may use \"<argument>\".\r\n"
     "\tRest:\tFurther actions to carry out."},
    {OP_EVERY_TIME,
     "every-time (Conditional operator)\r\n"
     "\tLike when, but never finished: the condition is tested again every time the event is evaluated, and the "
     "actions are carried out each time it is true.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tCondition.\r\n"
     "\t2:\tAction to carry out.\r\n"
     "\tRest:\tFurther actions to carry out."},
    {OP_EVERY_TIME_ARGUMENT,
     "every-time-argument (Conditional operator)\r\n"
     "\tLike when-argument, but never finished: the values are tested again every time the event is evaluated, and the "
     "actions are carried out each time the argument operator reports success.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tArgument operator that supplies the values.\r\n"
     "\t2:\tCondition, which may use \"<argument>\".\r\n"
     "\t3:\tAction to carry out, which may use \"<argument>\".\r\n"
     "\tRest:\tFurther actions to carry out."},
    {OP_IF_THEN_ELSE,
     "if-then-else (Conditional operator)\r\n"
     "\tCarries out the first action when the condition is true, and all the other actions, in order, when it is "
     "false.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tCondition.\r\n"
     "\t2:\tAction to carry out when the condition is true.\r\n"
     "\t3:\tAction to carry out when the condition is false.\r\n"
     "\tRest:\tFurther actions to carry out when the condition is false."},
    {OP_FUNCTIONAL_IF_THEN_ELSE,
     "functional-if-then-else (Conditional operator)\r\n"
     "\tReturns the first number when the condition is true and the second number when it is false. The condition must "
     "be an operator, not a plain value.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tCondition.\r\n"
     "\t2:\tNumber to return when the condition is true.\r\n"
     "\t3:\tNumber to return when the condition is false."},
    {OP_ANY_OF,
     "any-of (Argument operator)\r\n"
     "\tSupplies its values, one after another, to the condition of when-argument or every-time-argument; succeeds "
     "when the condition is true for at least one of them.\r\n"
     "\tValues that have been invalidated are left out.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue to supply for \"<argument>\"."},
    {OP_EVERY_OF,
     "every-of (Argument operator)\r\n"
     "\tSupplies its values, one after another, to the condition of when-argument or every-time-argument; succeeds "
     "when the condition is true for all of them.\r\n"
     "\tValues that have been invalidated are left out.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue to supply for \"<argument>\"."},
    {OP_RANDOM_OF,
     "random-of (Argument operator)\r\n"
     "\tPicks one of its valid values at random and supplies only that one to the condition. The same value stays "
     "picked from then on; once it has been invalidated, the operator no longer succeeds.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue that may be picked for \"<argument>\"."},
    {OP_RANDOM_MULTIPLE_OF,
     "random-multiple-of (Argument operator)\r\n"
     "\tPicks one of its valid values at random, anew every time it is evaluated, and supplies only that one to the "
     "condition.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue that may be picked for \"<argument>\"."},
    {OP_NUMBER_OF,
     "number-of (Argument operator)\r\n"
     "\tSupplies its values to the condition of when-argument or every-time-argument; succeeds when the condition is "
     "true for at least the given number of them.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tHow many values must satisfy the condition.\r\n"
     "\t2:\tValue to supply for \"<argument>\".\r\n"
     "\tRest:\tFurther values to supply."},
    {OP_IN_SEQUENCE,
     "in-sequence (Argument operator)\r\n"
     "\tSupplies only the first of its values that is still valid (the last value when all before it are invalid). "
     "Invalidate the value in the actions to move on to the next one.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue to supply for \"<argument>\", in the order of use."},
    {OP_FOR_COUNTER,
     "for-counter (Argument operator)\r\n"
     "\tSupplies the numbers from the start value to the stop value, counting by the increment, as values for "
     "\"<argument>\"; the stop value is included when the count reaches it.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tStart value.\r\n"
     "\t2:\tStop value.\r\n"
     "\t3:\t(optional) Increment, which may be negative but not 0; default 1."},
    {OP_FOR_SHIP_CLASS,
     "for-ship-class (Argument operator)\r\n"
     "\tSupplies the names of all ships in the mission that belong to the listed ship classes as values for "
     "\"<argument>\".\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship class."},
    {OP_FOR_SHIP_TYPE,
     "for-ship-type (Argument operator)\r\n"
     "\tSupplies the names of all ships in the mission that are of the listed ship types as values for "
     "\"<argument>\".\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a ship type."},
    {OP_FOR_SHIP_TEAM,
     "for-ship-team (Argument operator)\r\n"
     "\tSupplies the names of all ships in the mission that belong to the listed teams as values for "
     "\"<argument>\".\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a team."},
    {OP_FOR_SHIP_SPECIES,
     "for-ship-species (Argument operator)\r\n"
     "\tSupplies the names of all ships in the mission whose class belongs to the listed species as values for "
     "\"<argument>\".\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tName of a species."},
    {OP_FOR_PLAYERS,
     "for-players (Argument operator)\r\n"
     "\tSupplies the names of all ships flown by players as values for \"<argument>\". In single player that is the "
     "player's ship.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_FIRST_OF,
     "first-of (Argument operator)\r\n"
     "\tLike any-of, but the actions are carried out for at most the given number of the values that satisfy the "
     "condition. When more values satisfy it, the last ones in the list are used.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tGreatest number of values to use (-1 for no limit).\r\n"
     "\t2:\tValue to supply for \"<argument>\".\r\n"
     "\tRest:\tFurther values to supply."},
    {OP_INVALIDATE_ARGUMENT,
     "invalidate-argument (Action operator)\r\n"
     "\tMarks values of the enclosing argument operator as invalid, so that they are no longer supplied to its "
     "condition. Has no effect on the values of for-counter, for-players and the for-ship operators.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue to invalidate; \"<argument>\" invalidates the value now being used."},
    {OP_INVALIDATE_ALL_ARGUMENTS,
     "invalidate-all-arguments (Action operator)\r\n"
     "\tMarks every value of the enclosing argument operator as invalid. Has no effect on the values of for-counter, "
     "for-players and the for-ship operators.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_VALIDATE_ARGUMENT,
     "validate-argument (Action operator)\r\n"
     "\tMakes invalidated values of the enclosing argument operator valid again, so that they are supplied to its "
     "condition once more.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tValue to make valid again."},
    {OP_VALIDATE_ALL_ARGUMENTS,
     "validate-all-arguments (Action operator)\r\n"
     "\tMakes every value of the enclosing argument operator valid again.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_DO_FOR_VALID_ARGUMENTS,
     "do-for-valid-arguments (Action operator)\r\n"
     "\tUsed as an action of when-argument or every-time-argument: carries out its actions once for every value that "
     "satisfied the condition.\r\n"
     "\tThe actions must not contain \"<argument>\" themselves; if they do, a warning is shown and none of them is "
     "carried out.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tAction to carry out."},
    {OP_NUM_VALID_ARGUMENTS,
     "num-valid-arguments (Action operator)\r\n"
     "\tReturns how many values of the enclosing argument operator are still valid; 0 outside an argument operator.\r\n"
     "\r\n"
     "Takes no arguments."},
};

} // namespace

// The extern is needed because a constexpr variable at namespace scope would otherwise have
// internal linkage, and other source files could not link to this name. It also has to stay
// outside the unnamed namespace, which would make it local again whatever the keyword says. The
// length is taken from the array itself, so an entry added to or removed from the table is counted
// without a second edit; the 25 entries above give a length of 25.
extern constexpr sexp_help_block Help_conditionals = {Texts, array_size(Texts)};
