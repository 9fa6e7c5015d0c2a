// The built-in operator rows behind Operators. One row per operator, in table
// order; what else the engine knows per built-in operator belongs in these rows.
#pragma once

#include <cstddef>

struct sexp_builtin_operator {
    const char* name;
    int code;
    int min_args;
    int max_args;
    int kind;
    int submenu; // op_submenu id, -1 for none
    bool retired;
};

extern const sexp_builtin_operator Builtin_operators[];
extern const std::size_t Num_builtin_operators;

// The row of a built-in code, null for any other code.
const sexp_builtin_operator* sexp_builtin_operator_of(int code);
