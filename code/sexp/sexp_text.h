// Formulas as text: the reader that turns the nested lists of a mission file
// at the parse position into pool nodes, and the writer that turns a tree back
// into the mission-file form or the form shown in error messages.
#pragma once

#include "globalincs/pstypes.h"

// Writer modes.
constexpr int SEXP_SAVE_MODE = 1;    // mission files
constexpr int SEXP_DISPLAY_MODE = 2; // error messages

// Longest variable token, "@name[value]", without the at sign.
constexpr int SEXP_VARIABLE_TOKEN_MAX = 65;

// Deepest nesting of lists in a formula, its outer list the first level.
// Missions nest a few dozen levels; the reader refuses deeper formulas, the
// editor's formula trees build none (an edit that would is refused) and the
// editor saves none. The reader, evaluator, writer and copy recurse once a
// level (never once an element of a list), taking under 1 KB each in an
// optimised build: the bound keeps all of them well within the smallest stack
// a thread of the program gets (2 MiB, the default when the stack limit is
// unlimited; 8 MiB otherwise). The free, the depth count, the checker and the
// trees' load, store, free, expansion and moves keep the levels still to walk
// in lists of their own.
constexpr int SEXP_MAX_DEPTH = 512;

// Reads one formula at Mp. Returns its root (the operator atom of the outer
// call) or -1, after reporting the error, when the text is no formula or nests
// deeper than SEXP_MAX_DEPTH (an error naming the line). The caller owns the
// result and frees it with sexp_free_formula; nodes of a list that failed
// half-way stay allocated until the next pool reset.
int sexp_read_formula();
// Reads the elements of a list whose '(' is just before Mp, up to and past
// its ')'. Returns the first element, -1 for an empty list or an error.
int sexp_read_list();

// The levels of lists the writer gives the formula whose first element is
// node (1 for a call without a nested list, 0 for -1), which is the depth its
// reader meets. Counted without recursion, so a tree of any depth is measured.
int sexp_formula_depth(int node);

// The variable name of a "@name[value]" token (at sign optional) into buffer
// (TOKEN_LENGTH bytes); outside the editor the variable's index instead.
// False, after reporting the error, when the name is empty, too long or, in
// the game, names no variable.
bool sexp_variable_name_from_token(char* buffer, const char* token);
// The name part alone, in the editor and in the game.
bool sexp_variable_token_name(char* buffer, const char* token);

// The formula from node in the mode, "( )" for -1. False in the save mode,
// with out empty, when an element of the formula is one the save form cannot
// carry (sexp_unwritable_element).
bool sexp_formula_to_text(QRT_string& out, int node, int mode);
// The first element of the formula from node that the save form cannot carry
// so that the reader gives it back, or -1: a string holding a double quote,
// or a word that names no operator, kept in an operator's place as the file
// gave it, that the reader would not take whole from its bare form (it ends
// an element or opens a comment or a quotation).
int sexp_unwritable_element(int node);
// Whether the reader takes an unquoted element written as text whole, as one
// element: text ends no element and opens no comment or quotation (the
// reader's blanks and line breaks, ')', ';', "/*", "!*", a double quote at its
// start, or an odd number of them, after which the file's comment rule would
// read the rest of the line otherwise), a variable's at sign comes once, and a
// variable token keeps within the reader's bound.
bool sexp_bare_token_reads_back(const QRT_string& text);
// Appends the list whose first element is node, on one line when it takes at
// most 40 characters, else one element per line indented by depth. Returns
// whether it used more than one line.
bool sexp_append_as_text(QRT_string& out, int node, int depth, int mode);
// One atom with its trailing space.
QRT_string sexp_atom_to_text(int node, int mode);
// Whether the atom is a word that names no operator, which the reader keeps as
// a number atom. Standing first in a list it holds the operator's place: the
// writer and the editor's formula trees keep it there as written.
bool sexp_is_unknown_operator(int node);

// Replaces the text of text_node by its translation as the XSTR text with the
// id in number_node. Either node -1: nothing.
void sexp_apply_xstr(int text_node, int number_node);
