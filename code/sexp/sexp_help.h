// Help texts of the operators, one per code, and the one-line hint for an
// argument that a user interface shows beside the selected argument.
//
// Layout of a text ("\r\n" ends every line): a heading line with the
// operator's name; description lines that begin with a tab; a sentence
// "Takes ... arguments..."; one line per argument, "\t1:\tWhat it is.", with
// "\tRest:\t" for a repeating tail and "\tAll:\t" when every argument is
// alike; and a sentence beginning "Returns" for operators that give a value.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

struct sexp_help_entry {
    int code;
    QRT_string text;
};

// Built before main; operators defined in Lua append their texts at start-up.
extern std::vector<sexp_help_entry> Operator_help;

// The text of the code's last entry, so a later entry shadows an earlier one;
// null when the code has none. Valid until Operator_help grows.
const char* sexp_help_text(int code);

// The line of the help text that describes argument n (counted from 1), found
// by "n:" in the forms that a text numbers its arguments, then "Rest:", then
// "All:"; "n:" alone when the text is null or names no such line.
QRT_string sexp_help_argument_hint(const char* help_text, int n);

// Appends a help text under an operator code.
void sexp_add_help(int code, const QRT_string& text);

// Indices of the operators offered by a menu category that have no help
// text, each reported by a reminder line in the debug log.
std::vector<int> sexp_operators_without_help();
