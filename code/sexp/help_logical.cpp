// Help texts of the "Logical" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Holds the help texts for truth values, logical connectives, number and text comparisons, and two
// further conditions, and hands them out as one constant block. Each text is bound to its operator
// by the code at the start of its entry, not by the name in its title, so the two have to be kept
// in step by hand. The comparison entries repeat nearly the same wording, and a change to the
// shared rules has to be made in each of them.
constexpr sexp_help_source Texts[] = {
    {OP_TRUE,
     "true (Boolean operator)\r\n"
     "\tA condition that is always true.\r\n"
     "\tReturns true.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_FALSE,
     "false (Boolean operator)\r\n"
     "\tA condition that is always false.\r\n"
     "\tReturns false.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_AND,
     "and (Boolean operator)\r\n"
     "\tReturns true when all of its arguments are true.\r\n"
     "\tAs soon as one argument is false for good (for example a ship that can no longer be destroyed because it has "
     "departed), the result is false for good.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst condition.\r\n"
     "\t2:\tSecond condition.\r\n"
     "\tRest:\tFurther conditions."},
    {OP_AND_IN_SEQUENCE,
     "and-in-sequence (Boolean operator)\r\n"
     "\tReturns true when all of its arguments are true and they became true in the order in which they are listed.\r\n"
     "\tWhen an argument becomes true before an earlier one, the result is false for the rest of the mission. An "
     "argument, once true, stays counted as true.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst condition, which must become true first.\r\n"
     "\t2:\tSecond condition, which must become true next.\r\n"
     "\tRest:\tFurther conditions, in the order in which they must become true."},
    {OP_OR,
     "or (Boolean operator)\r\n"
     "\tReturns true when at least one of its arguments is true.\r\n"
     "\tThe result is false for good only when every argument is false for good.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst condition.\r\n"
     "\t2:\tSecond condition.\r\n"
     "\tRest:\tFurther conditions."},
    {OP_NOT,
     "not (Boolean operator)\r\n"
     "\tReturns the opposite of its argument: true when the argument is false, false when it is true.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tCondition to negate."},
    {OP_XOR,
     "xor (Boolean operator)\r\n"
     "\tReturns true when exactly one of its arguments is true, and false when none or more than one is true.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst condition.\r\n"
     "\t2:\tSecond condition.\r\n"
     "\tRest:\tFurther conditions."},
    {OP_EQUALS,
     "= (Boolean operator)\r\n"
     "\tReturns true when the first number is equal to every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present (for example "
     "the hull of a ship not yet arrived) makes the comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_NOT_EQUAL,
     "!= (Boolean operator)\r\n"
     "\tReturns true when the first number differs from every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present makes the "
     "comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_GREATER_THAN,
     "> (Boolean operator)\r\n"
     "\tReturns true when the first number is greater than every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present makes the "
     "comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_GREATER_OR_EQUAL,
     ">= (Boolean operator)\r\n"
     "\tReturns true when the first number is greater than or equal to every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present makes the "
     "comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_LESS_THAN,
     "< (Boolean operator)\r\n"
     "\tReturns true when the first number is less than every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present makes the "
     "comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_LESS_OR_EQUAL,
     "<= (Boolean operator)\r\n"
     "\tReturns true when the first number is less than or equal to every one of the other numbers.\r\n"
     "\tEach further number is compared with the first one only. An argument that has no value at present makes the "
     "comparison false.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber that the others are compared with.\r\n"
     "\t2:\tNumber to compare.\r\n"
     "\tRest:\tFurther numbers to compare."},
    {OP_STRING_EQUALS,
     "string-equals (Boolean operator)\r\n"
     "\tReturns true when the first text is exactly the same as every one of the other texts. Upper and lower case "
     "letters count as different.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tText that the others are compared with.\r\n"
     "\t2:\tText to compare.\r\n"
     "\tRest:\tFurther texts to compare."},
    {OP_STRING_GREATER_THAN,
     "string-greater-than (Boolean operator)\r\n"
     "\tReturns true when the first text sorts after every one of the other texts.\r\n"
     "\tTexts are compared character by character; upper case letters sort before lower case ones, and a text sorts "
     "after any shorter text it begins with.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tText that the others are compared with.\r\n"
     "\t2:\tText to compare.\r\n"
     "\tRest:\tFurther texts to compare."},
    {OP_STRING_LESS_THAN,
     "string-less-than (Boolean operator)\r\n"
     "\tReturns true when the first text sorts before every one of the other texts.\r\n"
     "\tTexts are compared character by character; upper case letters sort before lower case ones, and a text sorts "
     "before any longer text that begins with it.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tText that the others are compared with.\r\n"
     "\t2:\tText to compare.\r\n"
     "\tRest:\tFurther texts to compare."},
    {OP_PERFORM_ACTIONS,
     "perform-actions (Boolean operator)\r\n"
     "\tEvaluates its first argument and then carries out the actions that follow, in order.\r\n"
     "\tReturns the value of the first argument, so that actions can be carried out in a place where a condition is "
     "expected.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tCondition whose value is returned.\r\n"
     "\t2:\tAction to carry out.\r\n"
     "\tRest:\tFurther actions to carry out."},
    {OP_HAS_TIME_ELAPSED,
     "has-time-elapsed (Boolean operator)\r\n"
     "\tReturns true once at least the given number of seconds of mission time has passed since the mission "
     "started.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of seconds."},
};

} // namespace

// Being constexpr, the block has to be computable at compile time, which in turn requires the
// table to be constexpr and to have a fixed address. The benefit is that it is ready before any
// run-time initialisation starts, so code in other sources can read it from its own static
// initialisers without depending on the order in which sources are initialised. An entry whose
// text had to be built at run time would not compile here.
extern constexpr sexp_help_block Help_logical = {Texts, array_size(Texts)};
