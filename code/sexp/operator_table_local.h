// The built-in operator rows behind Operators. One row per operator, in table
// order; what else the engine knows per built-in operator belongs in these rows.
#pragma once

#include "sexp/sexp_types.h"

#include <cstddef>

// The argument types of an operator's positions: the first `count` are listed;
// from position `count` on, the last `repeat` of them come round again in
// order, up to the operator's maximum argument count (0: nothing repeats).
struct sexp_argument_pattern {
    static constexpr int MAX_LISTED = 16;
    unsigned char types[MAX_LISTED];
    unsigned char count;
    unsigned char repeat;
};

struct sexp_builtin_operator {
    const char* name;
    int code;
    int min_args;
    int max_args;
    int kind;
    int submenu; // op_submenu id, -1 for none
    bool retired;
    sexp_return_kind return_kind;
    sexp_argument_pattern arguments;
};

extern const sexp_builtin_operator Builtin_operators[];
extern const std::size_t Num_builtin_operators;

// The row of a built-in code, null for any other code.
const sexp_builtin_operator* sexp_builtin_operator_of(int code);

// The type the pattern gives position argnum (from 0), SEXP_ARG_NONE past the
// listed positions of a pattern that does not repeat. The operator's maximum
// argument count is the caller's to apply.
sexp_argument_type sexp_argument_pattern_type(const sexp_argument_pattern& pattern, int argnum);
