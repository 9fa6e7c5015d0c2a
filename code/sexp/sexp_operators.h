// The operator vocabulary of the s-expression language: one entry per operator
// with its name as written in mission files, its code, argument counts and
// kind, and the lookups that find operators by name and code. The built-in
// entries exist before main; operators defined in Lua are appended at start-up.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// Indices into Operators and operator codes share one integer space: below
// this an integer names an index, from it on a code.
constexpr int MAX_OPERATORS = 1024;

// Categories: bits 8 to 11 of a code. 0xa00 continues Change, whose 256
// numbers are used up; operators of 0xe00 are valid but offered by no menu.
constexpr int OP_CATEGORY_OBJECTIVES = 0x400;
constexpr int OP_CATEGORY_TIME = 0x500;
constexpr int OP_CATEGORY_LOGICAL = 0x600;
constexpr int OP_CATEGORY_ARITHMETIC = 0x700;
constexpr int OP_CATEGORY_STATUS = 0x800;
constexpr int OP_CATEGORY_CHANGE = 0x900;
constexpr int OP_CATEGORY_CHANGE2 = 0xa00;
constexpr int OP_CATEGORY_CONDITIONALS = 0xb00;
constexpr int OP_CATEGORY_AI_GOALS = 0xc00;
constexpr int OP_CATEGORY_TRAINING = 0xd00;
constexpr int OP_CATEGORY_UNLISTED = 0xe00;
constexpr int OP_CATEGORY_EVENT_GOALS = 0xf00;

// Kinds: a presentation class read only by the event log, which writes the
// result of kinds 8 and 32 as a number. The return type is another matter.
constexpr int SEXP_KIND_CONDITIONAL = 1;
constexpr int SEXP_KIND_ARGUMENT = 2;
constexpr int SEXP_KIND_ACTION = 4;
constexpr int SEXP_KIND_ARITHMETIC = 8;
constexpr int SEXP_KIND_BOOLEAN = 16;
constexpr int SEXP_KIND_INTEGER = 32;
constexpr int SEXP_KIND_GOAL = 64;

// Longest operator name: it must fit the text of one s-expression node.
constexpr int SEXP_OPERATOR_NAME_MAX = NAME_LENGTH - 1;

struct sexp_operator_entry {
    QRT_string name; // exact, case-sensitive
    int code;
    int min_args;
    int max_args; // INT_MAX: no upper bound
    int kind;
};

// Table order is menu order. Read by index from everywhere; written only by
// start-up code. Never shrinks.
extern std::vector<sexp_operator_entry> Operators;

// Index of the first entry named exactly name, -1 when none.
int get_operator_index(const char* name);

// Code of the named operator, 0 when none.
int query_operator_code(const char* name);

// Name of the operator with the code, otherwise when none has it.
const char* sexp_operator_name_of(int code, const char* otherwise = "<unknown>");

// Bits 8 to 11 of the code; 0xa00 counts as 0x900.
int query_operator_category(int code);

// op_submenu id of an operator: the built-in grouping, or the subcategory of
// an operator defined in Lua; -1 for any other code.
int query_operator_submenu(int code);

// The code of an operator given as an index into Operators (below
// MAX_OPERATORS) or as a code (returned unchanged).
int sexp_operator_code_of(int op);

// Whether the code is one of the retired built-in operators: kept for the
// missions that use them, but offered by no menu.
bool sexp_operator_is_retired(int code);
