// The truth constants' companions, and, or and not, the integer arithmetic and
// bit operators, rand, and the list forms cond, perform-actions and
// functional-if-then-else. They decide how the known and not-a-number
// markers travel up a tree, so they read each operator argument's state (its
// stored value after evaluation) besides its value.
#include "sexp/sexp_operators_local.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Whether the argument element stands for an operator call (else an atom).
bool is_call(int node)
{
    return CAR(node) != -1;
}

int state_of(int node)
{
    return sexp_node_in_range(node) ? Sexp_nodes[node].value : SEXP_UNKNOWN;
}

// Wrapping 32-bit arithmetic: sums, differences and products wrap silently.
int wrap_add(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

int wrap_sub(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

int wrap_mul(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// One argument's value, or the marker its state calls for.
struct argument_value {
    int value = 0;
    int marker = 0; // SEXP_NAN or SEXP_NAN_FOREVER, else 0
};

argument_value fold_argument(int node, bool evaluate_atoms)
{
    argument_value a;
    if (!is_call(node) && !evaluate_atoms) {
        a.value = sexp_atom_number(node);
        return a;
    }
    a.value = eval_sexp(node);
    if (state_of(node) == SEXP_NAN) {
        a.marker = SEXP_NAN;
    } else if (state_of(node) == SEXP_NAN_FOREVER) {
        a.marker = SEXP_NAN_FOREVER;
    }
    return a;
}

// The marker a number read through sexp_eval_number calls for, 0 for none.
int nan_marker(bool is_nan, bool is_nan_forever)
{
    if (is_nan) {
        return SEXP_NAN;
    }
    return is_nan_forever ? SEXP_NAN_FOREVER : 0;
}

// The number of one argument: false, with the marker its state calls for,
// when it is not a number.
bool read_number(int node, int& number, int& marker)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    number = sexp_eval_number(node, is_nan, is_nan_forever);
    marker = nan_marker(is_nan, is_nan_forever);
    return marker == 0;
}

// Two numbers from the arguments (a missing one 0): false, with the marker
// their states call for, when either is not a number.
bool read_two_numbers(int node, int& first, int& second, int& marker)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_two_numbers(node, is_nan, is_nan_forever, first, second);
    marker = nan_marker(is_nan, is_nan_forever);
    return marker == 0;
}

// A generator draw of 15 bits, whatever the platform's generator gives.
int draw15()
{
    return std::rand() & 0x7FFF;
}

// A number from low to high, both included; the span is taken in 64 bits so
// that the widest range does not overflow.
int roll_between(int low, int high)
{
    // Three draws, in this order: bits 16 to 30, bits 0 to 14, bit 15.
    const std::int64_t high_bits = draw15();
    const std::int64_t low_bits = draw15();
    const std::int64_t middle_bit = draw15() & 1;
    const std::int64_t r = (high_bits << 16) | low_bits | (middle_bit << 15);
    const std::int64_t span = high < low ? 1 : static_cast<std::int64_t>(high) - low + 1;
    return static_cast<int>(low + r % span);
}

// Writes a number into an argument atom's text, where the argument holds the
// number itself. A variable reference or an operator call keeps its text:
// writing there would make it name another variable or nothing.
bool write_number_into(int node, int number)
{
    if (node < 0 || is_call(node) || (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) ||
        (Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER)) {
        return false;
    }
    std::snprintf(Sexp_nodes[node].text, sizeof(Sexp_nodes[node].text), "%d", number);
    sexp_node_cache_release(node);
    return true;
}

} // namespace

int sexp_and_or(int node, bool is_and)
{
    // The known state that decides the whole at once, and the one that, held
    // by every argument, settles it the other way.
    const int deciding_result = is_and ? SEXP_KNOWN_FALSE : SEXP_KNOWN_TRUE;
    const int settled = is_and ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
    const auto decides = [is_and](int state) {
        return is_and ? (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) : state == SEXP_KNOWN_TRUE;
    };
    if (node == -1) {
        return settled;
    }
    bool all_settled = true;
    bool result;
    if (!is_call(node)) {
        result = sexp_atom_number(node) != 0;
    } else {
        result = eval_sexp(node) == SEXP_TRUE;
        if (decides(state_of(node))) {
            return deciding_result;
        }
        all_settled = state_of(node) == settled;
    }
    // Every argument is evaluated, also after a plain answer that decides.
    for (node = CDR(node); node != -1; node = CDR(node)) {
        const bool value = eval_sexp(node) == SEXP_TRUE;
        result = is_and ? (value && result) : (value || result);
        if (decides(state_of(node))) {
            return deciding_result;
        }
        all_settled = all_settled && state_of(node) == settled;
    }
    if (all_settled) {
        return settled;
    }
    return result ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_not(int node)
{
    if (node == -1) {
        return SEXP_TRUE;
    }
    if (!is_call(node)) {
        return sexp_atom_number(node) == 0 ? SEXP_TRUE : SEXP_FALSE;
    }
    const int value = eval_sexp(node);
    switch (state_of(node)) {
    case SEXP_KNOWN_FALSE:
    case SEXP_NAN_FOREVER:
        return SEXP_KNOWN_TRUE;
    case SEXP_KNOWN_TRUE:
        return SEXP_KNOWN_FALSE;
    case SEXP_NAN:
        return SEXP_TRUE;
    default:
        return value != SEXP_TRUE ? SEXP_TRUE : SEXP_FALSE;
    }
}

int sexp_arithmetic(int node, int op_code)
{
    if (node == -1) {
        return 0;
    }
    argument_value first = fold_argument(node, false);
    if (first.marker != 0) {
        return first.marker;
    }
    int result = first.value;
    for (node = CDR(node); node != -1; node = CDR(node)) {
        const argument_value a = fold_argument(node, true);
        if (a.marker != 0) {
            return a.marker;
        }
        switch (op_code) {
        case OP_PLUS:
            result = wrap_add(result, a.value);
            break;
        case OP_MINUS:
            result = wrap_sub(result, a.value);
            break;
        case OP_MUL:
            result = wrap_mul(result, a.value);
            break;
        case OP_DIV:
            if (a.value == 0) {
                report_warning(LOCATION,
                    "Division by zero in sexp. Please check all uses of the / operator for possible causes.\n");
                return SEXP_NAN;
            }
            // The one quotient that does not fit wraps, as products do.
            result = (a.value == -1) ? wrap_sub(0, result) : result / a.value;
            break;
        case OP_MOD:
            if (a.value == 0) {
                report_warning(LOCATION,
                    "Modulo by zero in sexp. Please check all uses of the %% operator for possible causes.\n");
                return SEXP_NAN;
            }
            result = (a.value == -1) ? 0 : result % a.value;
            break;
        default:
            break;
        }
    }
    return result;
}

int sexp_abs(int node)
{
    int number = 0;
    int marker = 0;
    if (!read_number(node, number, marker)) {
        return marker;
    }
    // The absolute value of the lowest number does not exist; it stays as it is.
    return number < 0 ? wrap_sub(0, number) : number;
}

int sexp_signum(int node)
{
    int number = 0;
    int marker = 0;
    if (!read_number(node, number, marker)) {
        return marker;
    }
    return number > 0 ? 1 : (number < 0 ? -1 : 0);
}

int sexp_min_max(int node, bool max)
{
    int result = max ? INT_MIN : INT_MAX;
    for (; node != -1; node = CDR(node)) {
        int number = 0;
        int marker = 0;
        if (!read_number(node, number, marker)) {
            return marker;
        }
        if (max ? number > result : number < result) {
            result = number;
        }
    }
    return result;
}

int sexp_avg(int node)
{
    int sum = 0;
    int count = 0;
    for (; node != -1; node = CDR(node)) {
        int number = 0;
        int marker = 0;
        if (!read_number(node, number, marker)) {
            return marker;
        }
        sum = wrap_add(sum, number);
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    return static_cast<int>(std::floor(static_cast<double>(sum) / count + 0.5));
}

int sexp_pow(int node)
{
    int base = 0;
    int exponent = 0;
    int marker = 0;
    if (!read_two_numbers(node, base, exponent, marker)) {
        return marker;
    }
    if (exponent < 0) {
        report_warning(LOCATION, "Power function pow(%d, %d) attempted to raise to a negative power!", base, exponent);
        return 0;
    }
    if (base == 0) {
        if (exponent == 0) {
            report_warning(LOCATION, "Zero raised to the power of zero in sexp. Please check all uses of the power "
                                     "operator for possible causes.\n");
            return SEXP_NAN;
        }
        return 0;
    }
    if (base == 1 || exponent == 1) {
        return base;
    }
    if (exponent == 0) {
        return 1;
    }
    const double power = std::pow(static_cast<double>(base), static_cast<double>(exponent));
    if (power > 2147483647.0) {
        log_printf_category("SEXP", "Power function pow(%d, %d) is greater than INT_MAX!  Returning INT_MAX.", base,
            exponent);
        return INT_MAX;
    }
    if (power < -2147483648.0) {
        log_printf_category("SEXP", "Power function pow(%d, %d) is less than INT_MIN!  Returning INT_MIN.", base,
            exponent);
        return INT_MIN;
    }
    return static_cast<int>(power);
}

int sexp_is_nan(int node)
{
    if (node == -1 || !is_call(node)) {
        return SEXP_KNOWN_FALSE;
    }
    eval_sexp(node);
    switch (state_of(node)) {
    case SEXP_NAN:
        return SEXP_TRUE;
    case SEXP_NAN_FOREVER:
        return SEXP_KNOWN_TRUE;
    case SEXP_KNOWN_TRUE:
    case SEXP_KNOWN_FALSE:
        return SEXP_KNOWN_FALSE;
    default:
        return SEXP_FALSE;
    }
}

int sexp_nan_to_number(int node)
{
    if (node == -1) {
        return 0;
    }
    if (!is_call(node)) {
        return sexp_atom_number(node);
    }
    const int value = eval_sexp(node);
    const int state = state_of(node);
    return state == SEXP_NAN || state == SEXP_NAN_FOREVER ? 0 : value;
}

int sexp_rand(int node, bool multiple)
{
    if (!multiple && node != -1 && state_of(node) == SEXP_NUMBER_FIXED) {
        return sexp_atom_number(node);
    }
    int cursor = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    int low = 0;
    int high = 0;
    int seed = 0;
    sexp_eval_three_numbers(cursor, is_nan, is_nan_forever, low, high, seed);
    if (is_nan) {
        return SEXP_NAN;
    }
    if (is_nan_forever) {
        return SEXP_NAN_FOREVER;
    }
    if (seed > 0) {
        std::srand(static_cast<unsigned>(seed));
    }
    const int result = roll_between(low, high);
    if (!multiple) {
        // The number stays until the node's values are reset.
        if (write_number_into(node, result)) {
            Sexp_nodes[node].value = SEXP_NUMBER_FIXED;
        }
    } else if (seed > 0) {
        // A seeded sequence advances on every evaluation.
        int seed_node = node;
        for (int i = 0; i < 2 && seed_node != -1; ++i) {
            seed_node = CDR(seed_node);
        }
        write_number_into(seed_node, roll_between(1, INT_MAX));
    }
    return result;
}

int sexp_bitwise_fold(int node, bool or_fold)
{
    if (node == -1) {
        return 0;
    }
    int result = 0;
    int marker = 0;
    if (!read_number(node, result, marker)) {
        return marker;
    }
    for (node = CDR(node); node != -1; node = CDR(node)) {
        int number = 0;
        if (!read_number(node, number, marker)) {
            return marker;
        }
        result = or_fold ? (result | number) : (result & number);
    }
    return result;
}

int sexp_bitwise_xor(int node)
{
    int a = 0;
    int b = 0;
    int marker = 0;
    if (!read_two_numbers(node, a, b, marker)) {
        return marker;
    }
    return a ^ b;
}

int sexp_bitwise_not(int node)
{
    int number = 0;
    int marker = 0;
    if (!read_number(node, number, marker)) {
        return marker;
    }
    return ~number & 0x7FFFFFFF;
}

int sexp_set_bit(int node, bool set)
{
    int number = 0;
    int bit = 0;
    int marker = 0;
    if (!read_two_numbers(node, number, bit, marker)) {
        return marker;
    }
    if (static_cast<unsigned>(bit) > 31u) {
        return number;
    }
    const std::uint32_t mask = 1u << bit;
    const std::uint32_t bits = static_cast<std::uint32_t>(number);
    return static_cast<int>(set ? (bits | mask) : (bits & ~mask));
}

int sexp_is_bit_set(int node)
{
    int number = 0;
    int bit = 0;
    int marker = 0;
    if (!read_two_numbers(node, number, bit, marker)) {
        return marker == SEXP_NAN ? SEXP_FALSE : SEXP_KNOWN_FALSE;
    }
    if (static_cast<unsigned>(bit) > 31u) {
        return SEXP_FALSE;
    }
    return (static_cast<std::uint32_t>(number) >> bit) & 1u ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_cond(int node)
{
    // A call without clauses gives 0.
    int result = 0;
    for (; node != -1; node = CDR(node)) {
        const int condition = CAR(node);
        if (condition < 0) {
            continue;
        }
        result = eval_sexp(condition);
        if (result != SEXP_TRUE) {
            continue;
        }
        // The clause fires: its actions in order, the last one's value.
        result = 0;
        for (int action = CDR(condition); action != -1; action = CDR(action)) {
            result = eval_sexp(action);
        }
        return result;
    }
    return result;
}

int sexp_perform_actions(int node)
{
    if (node == -1) {
        return 0;
    }
    const int result = is_call(node) ? eval_sexp(node) : 0;
    for (node = CDR(node); node != -1; node = CDR(node)) {
        if (is_call(node)) {
            eval_sexp(node);
        }
    }
    return result;
}

int sexp_functional_if_then_else(int node)
{
    // A mission's formulas are checked to hold an operator there; a formula
    // text a script hands over is not, and such a formula never gives a number.
    if (node < 0 || CAR(node) < 0) {
        return SEXP_NAN_FOREVER;
    }
    const int condition = eval_sexp(node);
    int then_number = 0;
    int else_number = 0;
    int marker = 0;
    if (!read_two_numbers(CDR(node), then_number, else_number, marker)) {
        return marker;
    }
    return condition == SEXP_TRUE ? then_number : else_number;
}
