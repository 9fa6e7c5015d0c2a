// Help texts of the "Arithmetic" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The texts promise exact results, so they have to change together with the evaluation of the
// operators. Operators with several arguments are described as working from left to right: "/" on
// 20, 3 and 2 gives 20 / 3 = 6, then 6 / 2 = 3, and mod on 17, 10 and 4 gives 7, then 3. Rounding
// differs between them: -7 divided by 2 is -3, toward zero, while the average of 1 and 2 is 2, as
// halves go up. bitwise-not clears the sign bit after inverting, so 0 becomes 2147483647.
constexpr sexp_help_source Texts[] = {
    {OP_PLUS,
     "Plus (Arithmetic operator)\r\n"
     "\tAdds numbers and returns results.\r\n"
     "\r\n"
     "Returns a number.  Takes 2 or more numeric arguments."},
    {OP_MINUS,
     "- (Arithmetic operator)\r\n"
     "\tSubtracts the second and every further number from the first, working from left to right.\r\n"
     "\tReturns a number. An argument that has no value at present gives the result no value either.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber to subtract from.\r\n"
     "\t2:\tNumber to subtract.\r\n"
     "\tRest:\tFurther numbers to subtract."},
    {OP_MUL,
     "* (Arithmetic operator)\r\n"
     "\tMultiplies all of its arguments together.\r\n"
     "\tReturns a number. An argument that has no value at present gives the result no value either.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst number.\r\n"
     "\t2:\tSecond number.\r\n"
     "\tRest:\tFurther numbers to multiply by."},
    {OP_DIV,
     "/ (Arithmetic operator)\r\n"
     "\tDivides the first number by the second, the result by the third, and so on. Division is in whole numbers, "
     "rounded toward zero.\r\n"
     "\tReturns a number. Dividing by zero shows a warning and gives no value.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber to divide.\r\n"
     "\t2:\tNumber to divide by.\r\n"
     "\tRest:\tFurther numbers to divide by."},
    {OP_MOD,
     "mod (Arithmetic operator)\r\n"
     "\tGives the remainder of dividing the first number by the second (and that remainder by the third, and so on). "
     "The remainder has the sign of the number divided.\r\n"
     "\tReturns a number. A divisor of zero shows a warning and gives no value.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tNumber to divide.\r\n"
     "\t2:\tNumber to divide by.\r\n"
     "\tRest:\tFurther numbers to divide by."},
    {OP_RAND,
     "rand (Arithmetic operator)\r\n"
     "\tReturns a random whole number between the two limits, both included.\r\n"
     "\tThe number is chosen the first time the operator is evaluated and stays the same afterwards; use rand-multiple "
     "to get a new number every time.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tLowest number that may be chosen.\r\n"
     "\t2:\tHighest number that may be chosen.\r\n"
     "\t3:\t(optional) Seed for the random generator; a positive seed makes the choice repeatable; default 0 (no "
     "seed)."},
    {OP_RAND_MULTIPLE,
     "rand-multiple (Arithmetic operator)\r\n"
     "\tReturns a random whole number between the two limits, both included, chosen anew every time the operator is "
     "evaluated.\r\n"
     "\tWith a positive seed the sequence of numbers is the same in every playing of the mission.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tLowest number that may be chosen.\r\n"
     "\t2:\tHighest number that may be chosen.\r\n"
     "\t3:\t(optional) Seed for the random generator; a positive seed makes the sequence repeatable; default 0 (no "
     "seed)."},
    {OP_ABS,
     "abs (Arithmetic operator)\r\n"
     "\tReturns the absolute value of a number: the number without its minus sign.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber."},
    {OP_MIN,
     "min (Arithmetic operator)\r\n"
     "\tReturns the smallest of its arguments.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNumber to compare."},
    {OP_MAX,
     "max (Arithmetic operator)\r\n"
     "\tReturns the largest of its arguments.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNumber to compare."},
    {OP_AVG,
     "avg (Arithmetic operator)\r\n"
     "\tReturns the average of its arguments, rounded to the nearest whole number (halves are rounded up).\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNumber to average."},
    {OP_POW,
     "pow (Arithmetic operator)\r\n"
     "\tRaises the first number to the power of the second.\r\n"
     "\tReturns a number. A negative exponent gives 0 with a warning, zero to the power of zero gives no value, and a "
     "result too large (or too small) for a whole number is limited to the largest (or smallest) one.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tBase.\r\n"
     "\t2:\tExponent (0 or more)."},
    {OP_SIGNUM,
     "signum (Arithmetic operator)\r\n"
     "\tReturns -1 for a negative number, 0 for zero and 1 for a positive number.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber."},
    {OP_IS_NAN,
     "is-nan (Arithmetic operator)\r\n"
     "\tTells whether its argument has no numeric value at present, for example the hull strength of a ship that has "
     "not arrived yet.\r\n"
     "\tReturns true when the argument has no value, and false otherwise (always false for a plain number).\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber or operator to test."},
    {OP_NAN_TO_NUMBER,
     "nan-to-number (Arithmetic operator)\r\n"
     "\tReturns the value of its argument, or 0 when the argument has no numeric value at present.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber or operator to read."},
    {OP_SET_BIT,
     "set-bit (Arithmetic operator)\r\n"
     "\tReturns the number with the given bit switched on. Bits are numbered from 0 (the lowest) to 31; another bit "
     "number leaves the number unchanged.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tNumber to change.\r\n"
     "\t2:\tNumber of the bit to switch on (0 to 31)."},
    {OP_UNSET_BIT,
     "unset-bit (Arithmetic operator)\r\n"
     "\tReturns the number with the given bit switched off. Bits are numbered from 0 (the lowest) to 31; another bit "
     "number leaves the number unchanged.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tNumber to change.\r\n"
     "\t2:\tNumber of the bit to switch off (0 to 31)."},
    {OP_IS_BIT_SET,
     "is-bit-set (Boolean operator)\r\n"
     "\tReturns true when the given bit of the number is switched on. Bits are numbered from 0 (the lowest) to 31; "
     "another bit number gives false.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tNumber to test.\r\n"
     "\t2:\tNumber of the bit to test (0 to 31)."},
    {OP_BITWISE_AND,
     "bitwise-and (Arithmetic operator)\r\n"
     "\tReturns a number in which exactly those bits are switched on that are on in every one of the arguments.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst number.\r\n"
     "\t2:\tSecond number.\r\n"
     "\tRest:\tFurther numbers."},
    {OP_BITWISE_OR,
     "bitwise-or (Arithmetic operator)\r\n"
     "\tReturns a number in which exactly those bits are switched on that are on in at least one of the arguments.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tFirst number.\r\n"
     "\t2:\tSecond number.\r\n"
     "\tRest:\tFurther numbers."},
    {OP_BITWISE_NOT,
     "bitwise-not (Arithmetic operator)\r\n"
     "\tReturns the number with every bit inverted. The sign bit is always switched off, so the result is never "
     "negative.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber to invert."},
    {OP_BITWISE_XOR,
     "bitwise-xor (Arithmetic operator)\r\n"
     "\tReturns a number in which exactly those bits are switched on that are on in one of the two arguments but not "
     "in both.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tFirst number.\r\n"
     "\t2:\tSecond number."},
};

} // namespace

// Texts here is a different array from the one of the same name in the goal texts, since each is
// local to its own source file; only the block's name is visible outside, through extern, and must
// therefore be unique in the program. The definition has to follow the array, whose size must be
// known at this point. The count covers all 22 entries, including is-bit-set, which is labelled a
// Boolean operator but listed with this menu.
extern constexpr sexp_help_block Help_arithmetic = {Texts, array_size(Texts)};
