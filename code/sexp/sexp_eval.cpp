/*
 * Evaluates nodes of the expression tree and keeps each operator's outcome in its node, so that a
 * permanently decided result is not worked out again. A list node takes its first child's result,
 * a plain atom gives its number, and an operator is carried out by a registered handler, a
 * built-in route or a dynamic operator, in that order. Arguments are evaluated by the operators
 * themselves, so evaluation nests, with the running codes kept on a stack. While event logging is
 * on, each operator result becomes one log entry that also uses up the argument and variable text
 * gathered so far.
 */
#include "sexp/sexp_eval.h"

#include "sexp/DynamicSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/sexp.h"
#include "sexp/sexp_dispatch.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_types.h"

#include "mod_table/mod_table.h"

#include <unordered_map>

// Codes of the operators being carried out, innermost last. eval_sexp pushes before an operator
// runs and pops after its result is logged.
std::vector<int> Current_sexp_operator;
bool Log_current_event = false;
// All three buffers must be set before Log_current_event is turned on; if one is null, nothing is
// logged.
std::vector<QRT_string>* Current_event_log_buffer = nullptr;
std::vector<QRT_string>* Current_event_log_argument_buffer = nullptr;
std::vector<QRT_string>* Current_event_log_variable_buffer = nullptr;

namespace {

// Being local to the function, the table is built on first use, so a handler can be registered
// even during static initialisation.
std::unordered_map<int, sexp_operator_handler>& sexp_operator_handlers()
{
    static std::unordered_map<int, sexp_operator_handler> handlers;
    return handlers;
}

bool sexp_event_log_ready()
{
    Assertion(Current_event_log_buffer != nullptr && Current_event_log_variable_buffer != nullptr &&
                  Current_event_log_argument_buffer != nullptr,
              "Attempting to write to a non-existent log buffer");
    return Current_event_log_buffer != nullptr && Current_event_log_variable_buffer != nullptr &&
           Current_event_log_argument_buffer != nullptr;
}

// The reserved markers, which are never read as negative numbers.
bool sexp_is_reserved_value(int value)
{
    // The casts make this a signed range at the very bottom of int, -2147483648 to -2147483631.
    return value >= static_cast<int>(0x80000000) && value <= static_cast<int>(0x80000011);
}

// A negative result at a position that takes only positive numbers is warned
// about and made positive.
int sexp_check_negative_result(int node, int value)
{
    // Letting the reserved values through first also keeps the lowest int, which has no positive
    // counterpart, away from the negation below.
    if (value >= 0 || sexp_is_reserved_value(value)) {
        return value;
    }
    const int parent = sexp_parent_operator(node);
    if (parent < 0) {
        return value;
    }
    const int position = sexp_call_position(node);
    Assertion(position >= 0, "Error finding sexp argument.  The SEXP is not listed among its parent's children.");
    const int parent_index = get_operator_index(parent);
    if (position < 0 || parent_index < 0) {
        return value;
    }
    // The position counts from 0, while the warning shows it from 1. With -5 at such a position,
    // the parent receives 5.
    if (query_operator_argument_type(parent_index, position) == SEXP_ARG_POSITIVE) {
        report_warning(LOCATION, "Parent node %s, argument %d (value %d) is negative, but is required to be positive!",
                       Sexp_nodes[parent].text, position + 1, value);
        value = -value;
    }
    return value;
}

} // namespace

// Null means the value is an ordinary number, which the log then prints as digits.
const char* sexp_special_value_name(int value)
{
    switch (value) {
    case SEXP_FALSE:
        return "FALSE";
    case SEXP_TRUE:
        return "TRUE";
    case SEXP_KNOWN_FALSE:
        return "ALWAYS FALSE";
    case SEXP_KNOWN_TRUE:
        return "ALWAYS TRUE";
    case SEXP_UNKNOWN:
        return "UNKNOWN";
    case SEXP_NAN:
        return "NOT A NUMBER";
    case SEXP_NAN_FOREVER:
        return "CAN NEVER BE A NUMBER";
    case SEXP_CANT_EVALUATE:
        return "CAN'T EVALUATE";
    default:
        return nullptr;
    }
}

// Builds one entry from the operator's name and result, then empties the argument and variable
// buffers so that the next operator's entry starts afresh.
void add_to_event_log_buffer(int op_index, int value)
{
    if (!sexp_event_log_ready()) {
        return;
    }
    if (op_index < 0 || op_index >= (int)Operators.size()) {
        log_printf_category(
            "SEXP",
            "ERROR: add_to_event_log_buffer() function called with op_num of %i; this should not happen. Contact a "
            "coder.\n",
            op_index);
        return;
    }

    const sexp_operator_entry& entry = Operators[op_index];
    QRT_string line = entry.name + " returned ";
    const char* special = sexp_special_value_name(value);
    // For number operators the digits are printed even when the value equals a marker, since a sum
    // may reach such a value by chance.
    if (entry.kind == SEXP_KIND_ARITHMETIC || entry.kind == SEXP_KIND_INTEGER || special == nullptr) {
        line += std::to_string(value);
    } else {
        line += special;
    }

    // Only the innermost replacement, the last on the stack, is named.
    if (Reversed_argument_loops && !Argument_replacements.empty() && Argument_replacements.back().first != nullptr) {
        line += " for argument ";
        line += Argument_replacements.back().first;
    }

    std::vector<QRT_string>& arguments = *Current_event_log_argument_buffer;
    if (!arguments.empty()) {
        line += " for the following arguments";
        // Taken from the back, so the argument added last is listed first.
        while (!arguments.empty()) {
            line += "\n" + arguments.back();
            arguments.pop_back();
        }
    }
    std::vector<QRT_string>& variables = *Current_event_log_variable_buffer;
    if (!variables.empty()) {
        line += "\nVariables:\n";
        // Entries come in pairs, value below name, so popping gives the name first: "5" then
        // "count" in the buffer prints as count[5].
        while (variables.size() >= 2) {
            line += variables.back() + "[";
            variables.pop_back();
            line += variables.back() + "]";
            variables.pop_back();
        }
        // Drops a leftover entry without a partner, which would shift the pairs of later entries.
        variables.clear();
    }
    Current_event_log_buffer->push_back(line);
}

void sexp_log_variable_read(const char* value, const char* name)
{
    if (!Log_current_event || !sexp_event_log_ready()) {
        return;
    }
    // Value first, then name: add_to_event_log_buffer relies on this order when it pops the pair.
    Current_event_log_variable_buffer->push_back(value);
    Current_event_log_variable_buffer->push_back(name);
}

// A handler takes precedence over the built-in implementation of the same code. Registering again
// replaces the earlier one, and null removes it, which brings the built-in route back.
void sexp_set_operator_handler(int op_code, sexp_operator_handler handler)
{
    if (handler == nullptr) {
        sexp_operator_handlers().erase(op_code);
    } else {
        sexp_operator_handlers()[op_code] = handler;
    }
}

namespace {

// A node that is no known operator counts as not returning a number.
bool returns_number(int node)
{
    const int index = get_operator_index(node);
    const int kind = index >= 0 ? query_operator_return_type(index) : SEXP_RET_UNKNOWN;
    return kind == SEXP_RET_NUMBER || kind == SEXP_RET_POSITIVE;
}

} // namespace

// The returned value and the one stored in the node differ: a sum of 7 returns 7 but stores 1,
// while SEXP_KNOWN_FALSE returns 0 and stays in the node as the marker. Parents that need to tell
// a permanent result from a plain one must look at the node.
int eval_sexp(int cur_node, int condition_node)
{
    if (cur_node == -1) {
        return SEXP_FALSE;
    }
    Assertion(cur_node >= 0 && cur_node < Num_sexp_nodes, "cur_node >= 0");
    if (cur_node < 0 || cur_node >= Num_sexp_nodes) {
        return SEXP_FALSE;
    }
    Assertion(SEXP_NODE_TYPE(cur_node) == SEXP_LIST || SEXP_NODE_TYPE(cur_node) == SEXP_ATOM,
              "SEXP_NODE_TYPE(cur_node) == SEXP_LIST || SEXP_NODE_TYPE(cur_node) == SEXP_ATOM");

    // A decided node answers from its stored value, unless the special
    // argument below it may change the answer.
    if (!tree_has_argument_placeholder(cur_node)) {
        const int stored = Sexp_nodes[cur_node].value;
        if (stored == SEXP_KNOWN_TRUE || stored == SEXP_KNOWN_FALSE || stored == SEXP_NAN_FOREVER) {
            if (Log_current_event) {
                // A list node has no operator of its own, so the log uses the operator of its
                // first child.
                int index = get_operator_index(cur_node);
                if (index < 0 && Sexp_nodes[cur_node].first >= 0) {
                    index = get_operator_index(Sexp_nodes[cur_node].first);
                }
                add_to_event_log_buffer(index, stored);
            }
            return stored == SEXP_KNOWN_TRUE ? 1 : 0;
        }
    }

    // The child's stored value is copied up so that a marker is visible on the list node too. The
    // condition node is not handed down; the child is evaluated with the default.
    if (Sexp_nodes[cur_node].first != -1) {
        const int first = Sexp_nodes[cur_node].first;
        const int result = eval_sexp(first);
        Sexp_nodes[cur_node].value = Sexp_nodes[first].value;
        return result;
    }

    const int op_code = sexp_node_operator_code(cur_node);
    // Code 0 marks an atom that is no operator. It returns before the push below, so the stack
    // stays balanced.
    if (op_code == 0) {
        return sexp_atom_number(cur_node);
    }
    Current_sexp_operator.push_back(op_code);

    const int node = Sexp_nodes[cur_node].rest;
    // Starts as the marker, so an implementation that sets no result can be noticed below.
    int sexp_val = UNINITIALIZED;
    const auto handler = sexp_operator_handlers().find(op_code);
    if (handler != sexp_operator_handlers().end()) {
        sexp_val = handler->second(node, op_code, condition_node);
    } else if (sexp_dispatch(op_code, cur_node, condition_node, sexp_val)) {
        // Carried out by its built-in implementation.
    } else if (sexp::DynamicSEXP* dynamic = dynamic_sexp_lookup(op_code)) {
        // Reached only when neither a handler nor a built-in route took the code.
        sexp_val = dynamic->evaluate(node);
    } else {
        report_error(LOCATION, "Looking for SEXP operator, found '%s'.\n", Sexp_nodes[cur_node].text);
    }

    // Logged before the conversions below, so the entry shows the raw result: a marker by its
    // name, or a negative number before its sign is changed.
    if (Log_current_event) {
        add_to_event_log_buffer(get_operator_index(cur_node), sexp_val);
    }
    Assertion(!Current_sexp_operator.empty(), "!Current_sexp_operator.empty()");
    if (!Current_sexp_operator.empty()) {
        Current_sexp_operator.pop_back();
    }
    // A number may be any value, the marker's included (a sum in a formula
    // text can make it); any other result is a truth or reserved value. The
    // file can leave one without: an operator placed where it is not carried
    // out (do-for-valid-arguments outside its conditional), or a script's.
    if (sexp_val == UNINITIALIZED && !returns_number(cur_node)) {
        report_warning(LOCATION, "SEXP %s didn't return a value!", Sexp_nodes[cur_node].text);
    }

    // Markers stay in the node, but the caller gets a plain 1 or 0 and can test it as a truth
    // value.
    switch (sexp_val) {
    case SEXP_KNOWN_TRUE:
        Sexp_nodes[cur_node].value = sexp_val;
        return 1;
    case SEXP_KNOWN_FALSE:
    case SEXP_NAN:
    case SEXP_NAN_FOREVER:
    case SEXP_CANT_EVALUATE:
        Sexp_nodes[cur_node].value = sexp_val;
        return 0;
    default:
        break;
    }
    // The first ordinary result after SEXP_NAN only moves the node back to unknown; the number is
    // returned as it is, without the sign check, and a truth value is stored from the next
    // evaluation on.
    if (Sexp_nodes[cur_node].value == SEXP_NAN) {
        Sexp_nodes[cur_node].value = SEXP_UNKNOWN;
        return sexp_val;
    }
    sexp_val = sexp_check_negative_result(cur_node, sexp_val);
    // Only zero or non-zero is kept; the number itself reaches the caller through the return value
    // alone.
    Sexp_nodes[cur_node].value = sexp_val != 0 ? 1 : 0;
    return sexp_val;
}
