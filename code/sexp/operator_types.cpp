/*
 * Answers what an operator returns, what type each argument position takes, and whether a return
 * kind suits an argument type. Both queries accept either an index into Operators or an operator
 * code, told apart by MAX_OPERATORS. Each consults the built-in rows first and the dynamic
 * operators second.
 */
#include "sexp/sexp_operator_types.h"

#include "sexp/DynamicSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_table_local.h"
#include "sexp/sexp_operators.h"

int query_operator_return_type(int op)
{
    // A value below MAX_OPERATORS is taken as an index and swapped for its code, because both
    // lookups below go by code.
    if (op < MAX_OPERATORS) {
        Assertion(op >= 0 && op < (int)Operators.size(), "op >= 0 && op < (int)Operators.size()");
        if (op < 0 || op >= (int)Operators.size()) {
            return SEXP_RET_UNKNOWN;
        }
        op = Operators[op].code;
    }

    if (const sexp_builtin_operator* row = sexp_builtin_operator_of(op)) {
        return row->return_kind;
    }
    if (const sexp::DynamicSEXP* dynamic = dynamic_sexp_lookup(op)) {
        return dynamic->return_type();
    }
    Assertion(false, "query_operator_return_type() called for unsupported operator type %d!", op);
    return SEXP_RET_UNKNOWN;
}

int query_operator_argument_type(int op, int argnum)
{
    int index = op;
    if (op >= MAX_OPERATORS) {
        report_warning(LOCATION, "Possible unnecessary search for operator index.  Trace out and see if this is "
                                 "necessary.\n");
        // A code that matches no entry leaves index at Operators.size(), which the range check
        // below turns into 0.
        for (index = 0; index < (int)Operators.size(); ++index) {
            if (Operators[index].code == op) {
                break;
            }
        }
        Assertion(index < (int)Operators.size(), "index < (int)Operators.size()");
    } else {
        Assertion(index >= 0 && index < (int)Operators.size(), "index >= 0 && index < (int)Operators.size()");
    }
    if (index < 0 || index >= (int)Operators.size()) {
        return 0;
    }

    const sexp_operator_entry& entry = Operators[index];
    // The limit must be applied before the pattern is asked, since a repeating pattern has no end
    // of its own: with count 3, repeat 2 and max_args 5, positions 3 and 4 take types[1] and
    // types[2], and position 5 gives SEXP_ARG_NONE.
    if (argnum >= entry.max_args) {
        return SEXP_ARG_NONE;
    }
    if (const sexp_builtin_operator* row = sexp_builtin_operator_of(entry.code)) {
        return sexp_argument_pattern_type(row->arguments, argnum);
    }
    if (const sexp::DynamicSEXP* dynamic = dynamic_sexp_lookup(entry.code)) {
        return dynamic->argument_type(argnum);
    }
    Assertion(false, "query_operator_argument_type(%d, %d) called for unsupported operator type!", op, argnum);
    return 0;
}

bool sexp_return_kind_accepted(int argument_type, int return_kind)
{
    switch (argument_type) {
    case SEXP_ARG_ACTION:
        return return_kind == SEXP_RET_NONE;
    case SEXP_ARG_BOOL:
        return return_kind == SEXP_RET_BOOL;
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
        // Number and positive accept each other's kind, so a positive argument may hold a call
        // whose result is negative; the sign is not checked here.
        return return_kind == SEXP_RET_NUMBER || return_kind == SEXP_RET_POSITIVE;
    case SEXP_ARG_AI_GOAL:
        return return_kind == SEXP_RET_AI_GOAL;
    case SEXP_ARG_ARGUMENT_LIST:
        return return_kind == SEXP_RET_ARGUMENT_LIST;
    default:
        // An argument type not listed above accepts no return kind.
        return false;
    }
}

int sexp_operator_subcategory(int code)
{
    return query_operator_submenu(code);
}
