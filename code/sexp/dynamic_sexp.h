// The registry of operators defined at run time, keyed by the code each is
// given when it is appended to the operator table at start-up.
#pragma once

#include <memory>

namespace sexp {
class DynamicSEXP;
}

// Registers an operator: gives it the next free code of its category, keeps
// it under that code, and appends its entry to Operators and its help text to
// Operator_help. Returns the code, or -1 after a warning when the operator is
// refused (a name too long for an s-expression node, a full operator table, a
// category with no number left); a refused operator is destroyed.
int dynamic_sexp_add(std::unique_ptr<sexp::DynamicSEXP> op);

// Keeps the operator under the code. An operator for a code already held is
// discarded (destroyed) and false returned.
bool dynamic_sexp_hold(int code, std::unique_ptr<sexp::DynamicSEXP> op);

// The operator registered under the code, null when none.
sexp::DynamicSEXP* dynamic_sexp_lookup(int code);

// The number (bits 0 to 7) for the next operator of a category: one above the
// highest number of the category in Operators the first time, then one more
// on each call. -1 once the category has no number left. The first Change
// range is full: asking for it is a program error.
int dynamic_sexp_next_code(int category);

// Forgets (destroys) every operator defined in Lua; their Operators entries
// stay, so their codes then name no operator.
void dynamic_sexp_drop_lua();
