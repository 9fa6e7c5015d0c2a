// The numeric and text comparisons, and xor and and-in-sequence, whose answers
// depend on the remembered state of their arguments.
#include "sexp/sexp_operators_local.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"

#include <cstring>

namespace {

bool is_call(int node)
{
    return CAR(node) != -1;
}

// Whether a not-a-number state forces the comparison's answer, and which.
bool nan_answer(int state, int& answer)
{
    if (state == SEXP_NAN) {
        answer = SEXP_FALSE;
        return true;
    }
    if (state == SEXP_NAN_FOREVER) {
        answer = SEXP_KNOWN_FALSE;
        return true;
    }
    return false;
}

// Whether the test of the operator passes for (first, v). A code that is no
// comparison warns and counts as passed.
bool compare_passes(int op_code, int first, int v)
{
    switch (op_code) {
    case OP_EQUALS:
        return first == v;
    case OP_NOT_EQUAL:
        return first != v;
    case OP_GREATER_THAN:
        return first > v;
    case OP_GREATER_OR_EQUAL:
        return first >= v;
    case OP_LESS_THAN:
        return first < v;
    case OP_LESS_OR_EQUAL:
        return first <= v;
    default:
        report_warning(LOCATION, "Unhandled comparison case!  Operator = %d", op_code);
        return true;
    }
}

} // namespace

int sexp_number_compare(int node, int op_code)
{
    if (node == -1) {
        return SEXP_TRUE;
    }
    int answer = SEXP_FALSE;
    const int first = eval_sexp(node);
    if (is_call(node) && nan_answer(Sexp_nodes[CAR(node)].value, answer)) {
        return answer;
    }
    const int second = CDR(node);
    if (second == -1) {
        return SEXP_TRUE;
    }
    // A later argument's not-a-number shows in the state the previous
    // evaluation left, so that it turns the comparison false from then on.
    if (nan_answer(Sexp_nodes[second].value, answer)) {
        return answer;
    }
    for (int e = second; e != -1; e = CDR(e)) {
        if (is_call(e) && nan_answer(Sexp_nodes[CAR(e)].value, answer)) {
            return answer;
        }
        const int next = CDR(e);
        if (next != -1 && nan_answer(Sexp_nodes[next].value, answer)) {
            return answer;
        }
        const int v = eval_sexp(e);
        if (!compare_passes(op_code, first, v)) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

int sexp_string_compare(int node, int op_code)
{
    if (node == -1) {
        return SEXP_TRUE;
    }
    const char* first = CTEXT(node);
    for (int e = CDR(node); e != -1; e = CDR(e)) {
        // Byte by byte as unsigned characters, a prefix ordering first.
        const int order = std::strcmp(first, CTEXT(e));
        switch (op_code) {
        case OP_STRING_EQUALS:
            if (order != 0) {
                return SEXP_FALSE;
            }
            break;
        case OP_STRING_GREATER_THAN:
            if (order <= 0) {
                return SEXP_FALSE;
            }
            break;
        case OP_STRING_LESS_THAN:
            if (order >= 0) {
                return SEXP_FALSE;
            }
            break;
        default:
            report_warning(LOCATION, "Unhandled comparison case!  Operator = %d", op_code);
            break;
        }
    }
    return SEXP_TRUE;
}

int sexp_xor(int node)
{
    if (node == -1) {
        return SEXP_KNOWN_FALSE;
    }
    int counted = 0;
    int known_true = 0;
    int known_false = 0;
    int plain_true = 0;
    const auto classify = [&](int state, bool is_true) {
        ++counted;
        if (state == SEXP_KNOWN_TRUE) {
            ++known_true;
        } else if (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) {
            ++known_false;
        } else if (is_true) {
            ++plain_true;
        }
    };

    if (is_call(node)) {
        const bool is_true = eval_sexp(node) == SEXP_TRUE;
        classify(Sexp_nodes[CAR(node)].value, is_true);
    } else {
        // A plain number first is read and left out of the count.
        sexp_atom_number(node);
    }
    for (int e = CDR(node); e != -1; e = CDR(e)) {
        const bool is_true = eval_sexp(e) == SEXP_TRUE;
        classify(Sexp_nodes[e].value, is_true);
    }

    if (known_true + known_false == counted) {
        return known_true == 1 ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
    }
    return known_true + plain_true == 1 ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_and_in_sequence(int node)
{
    if (node == -1) {
        return SEXP_KNOWN_TRUE;
    }
    bool all_known = true;
    bool running = false;
    if (is_call(node)) {
        running = eval_sexp(node) == SEXP_TRUE;
        sexp_node& op = Sexp_nodes[CAR(node)];
        if (op.value == SEXP_KNOWN_FALSE || op.value == SEXP_NAN_FOREVER) {
            return SEXP_KNOWN_FALSE;
        }
        all_known = op.value == SEXP_KNOWN_TRUE;
        if (running) {
            // True once, true for good: it is not evaluated again.
            op.value = SEXP_KNOWN_TRUE;
        }
    } else {
        running = sexp_atom_number(node) != 0;
    }

    // Every argument is looked at each time, also past a false one.
    for (int e = CDR(node); e != -1; e = CDR(e)) {
        const bool is_true = eval_sexp(e) == SEXP_TRUE;
        if (is_true && !running) {
            // True before an earlier one: out of order for good.
            return SEXP_KNOWN_FALSE;
        }
        running = is_true;
        const int state = Sexp_nodes[e].value;
        if (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) {
            return SEXP_KNOWN_FALSE;
        }
        all_known = all_known && state == SEXP_KNOWN_TRUE;
        if (running) {
            Sexp_nodes[e].value = SEXP_KNOWN_TRUE;
        }
    }
    if (all_known) {
        return SEXP_KNOWN_TRUE;
    }
    return running ? SEXP_TRUE : SEXP_FALSE;
}
