// What each operator returns and what each of its argument positions holds:
// the declarations that drive the formula checker, the tree widget's operator
// menus, the renaming of references and the evaluator's negative-number check.
#pragma once

#include "sexp/sexp_types.h"

// Return kind (sexp_return_kind) of an operator given as an index into
// Operators (below MAX_OPERATORS) or as a code; 0 for a code nobody knows.
int query_operator_return_type(int op);

// Argument type (sexp_argument_type) of the zero-based position argnum of an
// operator given as an index or as a code; SEXP_ARG_NONE at or past the
// operator's maximum argument count, 0 for a code nobody knows. Callers should
// pass indices: a code costs a search of Operators and a warning.
int query_operator_argument_type(int op, int argnum);

// Whether an operator of the return kind may stand at a position of the
// argument type.
bool sexp_return_kind_accepted(int argument_type, int return_kind);

// The submenu (op_submenu id) that offers the operator, -1 for none.
int sexp_operator_subcategory(int code);
