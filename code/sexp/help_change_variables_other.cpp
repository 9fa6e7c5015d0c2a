// Help texts of the "Change" menu's "Variables" and "Other" submenus,
// retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The limits quoted in these texts are plain characters, not built from constants, so a change to
// a limit elsewhere has to be repeated here by hand. Slots 0 to 249 mean 250 variables and appear
// in four entries; the 31-character limit appears in several more. The same holds for argument
// counts: damaged-escort-priority-all says 1 to 20 and spells out 20 numbered lines, so changing
// the maximum means changing both the count line and the list. The first line of a text may hold
// more than the operator's name, as string-concatenate shows with its deprecation note.
constexpr sexp_help_source Texts[] = {
    {OP_MODIFY_VARIABLE,
     "modify-variable\r\n"
     "\tSets a mission variable to a new value.\r\n"
     "\tA number variable gets the value as a number; a string variable gets it as text, at most 31 characters.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tThe variable to change.\r\n"
     "\t2:\tThe new value: a number, a text or an operator."},
    {OP_GET_VARIABLE_BY_INDEX,
     "get-variable-by-index\r\n"
     "\tReturns the number held by the mission variable in the given slot, so that the variables can be used as an "
     "array.\r\n"
     "\tA string variable gives no number.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tSlot of the variable, 0 to 249."},
    {OP_SET_VARIABLE_BY_INDEX,
     "set-variable-by-index\r\n"
     "\tStores a value in the mission variable in the given slot.\r\n"
     "\tAn empty slot becomes an unnamed variable: a number variable when the value is a number, else a string "
     "variable.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tSlot of the variable, 0 to 249.\r\n"
     "\t2:\tThe value to store."},
    {OP_COPY_VARIABLE_FROM_INDEX,
     "copy-variable-from-index\r\n"
     "\tCopies the value of the mission variable in the given slot into a named variable.\r\n"
     "\tBoth must be of the same kind, number or string.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tSlot of the variable to copy from, 0 to 249.\r\n"
     "\t2:\tThe variable to copy into."},
    {OP_COPY_VARIABLE_BETWEEN_INDEXES,
     "copy-variable-between-indexes\r\n"
     "\tCopies the value of the mission variable in one slot into the variable in another slot.\r\n"
     "\tBoth must be of the same kind, number or string; an empty destination slot becomes a variable of the source's "
     "kind.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tSlot of the variable to copy from, 0 to 249.\r\n"
     "\t2:\tSlot of the variable to copy into, 0 to 249."},
    {OP_INT_TO_STRING,
     "int-to-string\r\n"
     "\tWrites a number as text into a string variable; \"NaN\" when the value is not a number.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tThe number.\r\n"
     "\t2:\tString variable that receives the text."},
    {OP_STRING_CONCATENATE,
     "string-concatenate (deprecated in favor of string-concatenate-block)\r\n"
     "\tJoins two texts and stores the result in a string variable.\r\n"
     "\tThe result holds at most 31 characters; a longer one is cut.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tFirst text.\r\n"
     "\t2:\tSecond text.\r\n"
     "\t3:\tString variable that receives the result."},
    {OP_STRING_CONCATENATE_BLOCK,
     "string-concatenate-block\r\n"
     "\tJoins texts together and stores the result in a string variable.\r\n"
     "\tThe result holds at most 31 characters; a longer one is cut.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tString variable that receives the result.\r\n"
     "\t2:\tFirst text.\r\n"
     "\t3:\tSecond text.\r\n"
     "\tRest:\tMore texts to join."},
    {OP_STRING_GET_SUBSTRING,
     "string-get-substring\r\n"
     "\tStores a part of a text in a string variable.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tThe text.\r\n"
     "\t2:\tPosition of the first character of the part, counting from 0.\r\n"
     "\t3:\tNumber of characters in the part.\r\n"
     "\t4:\tString variable that receives the part."},
    {OP_STRING_SET_SUBSTRING,
     "string-set-substring\r\n"
     "\tReplaces a part of a text by another text and stores the result in a string variable.\r\n"
     "\tThe result holds at most 31 characters; a longer one is cut.\r\n"
     "\r\n"
     "Takes 5 arguments...\r\n"
     "\t1:\tThe text.\r\n"
     "\t2:\tPosition of the first character to replace, counting from 0.\r\n"
     "\t3:\tNumber of characters to replace.\r\n"
     "\t4:\tThe replacement text.\r\n"
     "\t5:\tString variable that receives the result."},
    {OP_MODIFY_VARIABLE_XSTR,
     "modify-variable-xstr\r\n"
     "\tSets a string variable to a text that is translated in localized versions of the mission.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tString variable to change.\r\n"
     "\t2:\tThe text.\r\n"
     "\t3:\tTranslation string index of the text."},
    {OP_SCRIPT_EVAL_STRING,
     "script-eval-string\r\n"
     "\tRuns a script expression and stores its result as text in a string variable.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tScript expression whose result is stored.\r\n"
     "\t2:\tString variable that receives the result."},
    {OP_DAMAGED_ESCORT_PRIORITY,
     "damaged-escort-priority\r\n"
     "\tAmong a group of ships, gives the one with the most hull damage one escort priority and the others another, "
     "and puts them all on the escort list.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tEscort priority of the most damaged ship.\r\n"
     "\t2:\tEscort priority of the other ships.\r\n"
     "\t3:\tName of a ship.\r\n"
     "\tRest:\tMore ships."},
    {OP_DAMAGED_ESCORT_PRIORITY_ALL,
     "damaged-escort-priority-all\r\n"
     "\tGives every ship marked for the escort list an escort priority by its hull damage, and rebuilds the escort "
     "list.\r\n"
     "\tThe most damaged ship gets the first priority given, the next one the second, and so on; ships beyond the list "
     "all get the last priority given.\r\n"
     "\r\n"
     "Takes 1 to 20 arguments...\r\n"
     "\t1:\tEscort priority of the most damaged ship.\r\n"
     "\t2:\t(optional) Escort priority of the 2nd most damaged ship.\r\n"
     "\t3:\t(optional) Escort priority of the 3rd most damaged ship.\r\n"
     "\t4:\t(optional) Escort priority of the 4th most damaged ship.\r\n"
     "\t5:\t(optional) Escort priority of the 5th most damaged ship.\r\n"
     "\t6:\t(optional) Escort priority of the 6th most damaged ship.\r\n"
     "\t7:\t(optional) Escort priority of the 7th most damaged ship.\r\n"
     "\t8:\t(optional) Escort priority of the 8th most damaged ship.\r\n"
     "\t9:\t(optional) Escort priority of the 9th most damaged ship.\r\n"
     "\t10:\t(optional) Escort priority of the 10th most damaged ship.\r\n"
     "\t11:\t(optional) Escort priority of the 11th most damaged ship.\r\n"
     "\t12:\t(optional) Escort priority of the 12th most damaged ship.\r\n"
     "\t13:\t(optional) Escort priority of the 13th most damaged ship.\r\n"
     "\t14:\t(optional) Escort priority of the 14th most damaged ship.\r\n"
     "\t15:\t(optional) Escort priority of the 15th most damaged ship.\r\n"
     "\t16:\t(optional) Escort priority of the 16th most damaged ship.\r\n"
     "\t17:\t(optional) Escort priority of the 17th most damaged ship.\r\n"
     "\t18:\t(optional) Escort priority of the 18th most damaged ship.\r\n"
     "\t19:\t(optional) Escort priority of the 19th most damaged ship.\r\n"
     "\t20:\t(optional) Escort priority of the 20th most damaged ship."},
    {OP_SET_SUPPORT_SHIP,
     "set-support-ship\r\n"
     "\tSets how support ships arrive and depart in this mission, their class and how many may come.\r\n"
     "\r\n"
     "Takes 6 or 7 arguments...\r\n"
     "\t1:\tArrival location: Hyperspace, Near Ship, In front of ship or Docking Bay.\r\n"
     "\t2:\tShip the support ship arrives at, or \"<no anchor>\".\r\n"
     "\t3:\tDeparture location: Hyperspace or Docking Bay.\r\n"
     "\t4:\tShip with a docking bay the support ship departs to, or \"<no anchor>\".\r\n"
     "\t5:\tSupport ship class, \"<species support ship class>\" or \"<any support ship class>\".\r\n"
     "\t6:\tMost support ships in the whole mission; a negative number for no limit.\r\n"
     "\t7:\t(optional) Most support ships present at once; default 1."},
    {OP_SCRIPT_EVAL,
     "script-eval\r\n"
     "\tRuns scripts; each argument is a script of its own.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tScript text."},
    {OP_SCRIPT_EVAL_BLOCK,
     "script-eval-block\r\n"
     "\tJoins all arguments, without separators, into one script and runs it. Useful for scripts too long for one "
     "argument.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tPart of the script."},
    {OP_MULTI_EVAL,
     "multi-eval\r\n"
     "\tRuns a script on the host of a multiplayer game and on the machines of chosen players.\r\n"
     "\tWithout ships, the host and every client run it.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tScript text, at most 31 characters.\r\n"
     "\t2:\tTrue to run the script on the host as well.\r\n"
     "\tRest:\tShips of the players whose machines run the script."},
};

} // namespace

// Address and length travel together, so a reader of the block can walk the 18 entries without
// knowing the array's type or size. Passing array_size a pointer instead of the array itself would
// lose the length, which is why it is worked out here, where Texts is still visible as an array.
// The extern keyword gives this constant external linkage in spite of constexpr, and moving the
// line into the unnamed namespace would take that linkage away again.
extern constexpr sexp_help_block Help_change_variables_other = {Texts, array_size(Texts)};
