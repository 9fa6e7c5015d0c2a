/*
 * Runs formulas whose actions are repeated for a set of arguments, such as ship names. A
 * conditional raises the nesting level and evaluates its supplier, which tries the condition with
 * the placeholder standing for one argument after another and keeps those that satisfy it. The
 * actions then run for the kept arguments, after which the conditional clears its level and lowers
 * it again. Three globals carry the state: the list of kept arguments, the stack of placeholder
 * replacements and the nesting level. Validity and random choices are instead flags on the
 * supplier's argument nodes, so they outlast a single evaluation.
 */
#include "sexp/sexp_special_arguments.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"

#include "iff_defs/iff_defs.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// A linked list with the newest item at the head. Items carry the level they were added at, and
// deeper levels sit in front of outer ones; the functions that look at or clear a level rely on
// this and stop at the first outer item.
sexp_argument_item* Applicable_arguments = nullptr;
// A stack of text and node pairs, pushed just before an evaluation and popped right after it, so
// that nested evaluations leave the outer replacement in place. The node is -1 for a text that has
// no node in the formula.
std::vector<std::pair<char*, int>> Argument_replacements;
// Stays 0 outside argument conditionals. Every raise has to be matched by a lowering, or later
// items are filed under the wrong level.
int Argument_nesting_level = 0;

namespace {

// Puts an item stamped with the current level at the head. The caller has to fill in its text.
sexp_argument_item* new_item(int node)
{
    auto* item = new sexp_argument_item;
    item->node = node;
    item->nesting_level = Argument_nesting_level;
    item->next = Applicable_arguments;
    Applicable_arguments = item;
    return item;
}

// The list must not be empty. The text is released just for items flagged as owners; the others
// point at text that belongs to a node.
void delete_head_item()
{
    sexp_argument_item* item = Applicable_arguments;
    Applicable_arguments = item->next;
    if (item->flags & SEXP_ARGUMENT_ITEM_OWNS_TEXT) {
        std::free(item->text);
    }
    delete item;
}

// The operator code of an operator atom, 0 for any other node.
int operator_code_of(int node)
{
    if (node < 0 || SEXP_NODE_TYPE(node) != SEXP_ATOM || Sexp_nodes[node].subtype != SEXP_ATOM_OPERATOR) {
        return 0;
    }
    return sexp_node_operator_code(node);
}

// The outcome counters of one supplier evaluation.
struct outcome_counts {
    int num_true = 0;
    int num_false = 0;
    int num_known_true = 0;
    int num_known_false = 0;
    int tested = 0;
};

// What the condition gave for the argument the placeholder stands for now:
// its decided state when it has one, else the value it returned. A number
// that is not there yet counts in no bucket.
int condition_outcome(int condition_node)
{
    const int returned = eval_sexp(condition_node);
    // Read after the evaluation, because the node's value can hold a decided state that the
    // returned value does not show.
    const int state = Sexp_nodes[condition_node].value;
    if (state == SEXP_KNOWN_TRUE || state == SEXP_KNOWN_FALSE || state == SEXP_NAN) {
        return state;
    }
    // A number that will never exist can never satisfy the condition, so it counts as decided.
    if (state == SEXP_NAN_FOREVER) {
        return SEXP_KNOWN_FALSE;
    }
    return returned;
}

// Counts an outcome; true when the argument satisfied the condition.
bool count_outcome(int outcome, int* num_true, int* num_false, int* num_known_true, int* num_known_false)
{
    switch (outcome) {
    case SEXP_TRUE:
        ++*num_true;
        return true;
    case SEXP_FALSE:
        ++*num_false;
        return false;
    case SEXP_KNOWN_TRUE:
        ++*num_known_true;
        return true;
    case SEXP_KNOWN_FALSE:
        ++*num_known_false;
        return false;
    // An undecided number lands here. The test loops still count its argument as tested, which
    // keeps any_of_rule from calling the whole set known false too early.
    default:
        return false;
    }
}

// What every argument test does first: the current level is dropped and the
// counters start at 0. False when there is no condition to test.
bool begin_argument_test(int condition_node, int* num_true, int* num_false, int* num_known_true, int* num_known_false)
{
    Assertion((num_true != nullptr) && (num_false != nullptr) && (num_known_true != nullptr) &&
                  (num_known_false != nullptr),
        "(num_true != nullptr) && (num_false != nullptr) && (num_known_true != nullptr) && (num_known_false != "
        "nullptr)");
    // Cleared even when there is no condition, so that arguments kept by an earlier test at this
    // level cannot reach the actions.
    clear_argument_level();
    *num_true = *num_false = *num_known_true = *num_known_false = 0;
    return condition_node >= 0;
}

// One satisfied argument is enough. Known false needs every tested argument to be known false: 3
// of 3 gives it, 2 of 3 gives plain false. With nothing tested, 0 equals 0 and the answer is known
// false.
int any_of_rule(const outcome_counts& c)
{
    if (c.num_true > 0 || c.num_known_true > 0) {
        return SEXP_TRUE;
    }
    return c.num_known_false == c.tested ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

// A cap of -1 keeps all satisfying arguments.
outcome_counts test_nodes(int list, int condition_node, int cap = -1)
{
    outcome_counts c;
    c.tested = test_argument_nodes(list, condition_node, &c.num_true, &c.num_false, &c.num_known_true,
        &c.num_known_false, cap);
    return c;
}

outcome_counts test_texts(const std::vector<std::string>& texts, int condition_node)
{
    outcome_counts c;
    c.tested =
        test_argument_vector(texts, condition_node, &c.num_true, &c.num_false, &c.num_known_true, &c.num_known_false);
    return c;
}

// Runs the condition for the one argument a random or sequence supplier
// chose: its result, with the known-false rule applied when asked.
int test_chosen_argument(int choice, int condition_node, bool known_false_rule)
{
    clear_argument_level();
    // The replacement has to be in place while the condition runs. The argument is kept for the
    // actions just when the condition gave true.
    Argument_replacements.emplace_back(Sexp_nodes[choice].text, choice);
    const int value = eval_sexp(condition_node);
    int result = value;
    if (value == SEXP_TRUE) {
        applicable_arguments_add(Sexp_nodes[choice].text, choice);
        result = SEXP_TRUE;
    } else if (known_false_rule) {
        const int state = Sexp_nodes[condition_node].value;
        if (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) {
            result = SEXP_KNOWN_FALSE;
        }
    }
    Argument_replacements.pop_back();
    return result;
}

// The 31-bit random value the random suppliers choose with.
int random_31_bits()
{
    const int high = std::rand() & 0x7FFF;
    const int low = std::rand() & 0x7FFF;
    const int middle = std::rand() & 1;
    // One draw fills bits 16 to 30, one bits 0 to 14 and one bit 15. The sign bit stays clear, so
    // the remainder the callers take is not negative. Three draws are used because std::rand may
    // yield as few as 15 bits.
    return (high << 16) | low | (middle << 15);
}

// Evaluates a conditional action for one argument: the nested conditional
// sees a list of that one argument.
void eval_for_one_argument(int expression, char* text, int node)
{
    // The raised level hides the outer arguments from the nested conditional. Clearing before
    // lowering removes just what was added here, so a caller walking the outer list keeps a valid
    // item pointer.
    ++Argument_nesting_level;
    applicable_arguments_add(text, node);
    eval_sexp(expression);
    clear_argument_level();
    --Argument_nesting_level;
}

// These conditionals have no supplier of their own, so a placeholder inside them refers to the
// arguments of the enclosing one.
bool is_plain_conditional(int op_code)
{
    return op_code == OP_WHEN || op_code == OP_IF_THEN_ELSE || op_code == OP_EVERY_TIME;
}

// The generating suppliers, whose arguments cannot be marked.
bool supplier_generates_arguments(int op_code)
{
    switch (op_code) {
    case OP_FOR_COUNTER:
    case OP_FOR_PLAYERS:
    case OP_FOR_SHIP_CLASS:
    case OP_FOR_SHIP_TYPE:
    case OP_FOR_SHIP_TEAM:
    case OP_FOR_SHIP_SPECIES:
        return true;
    default:
        return false;
    }
}

// The supplier of the validity operator at op_node whose arguments it may
// mark, -1 when there is none.
int markable_handler(int op_node)
{
    const int handler = find_argument_handler(op_node);
    if (handler < 0 || supplier_generates_arguments(operator_code_of(handler))) {
        return -1;
    }
    return handler;
}

} // namespace

// ---- The list of applicable arguments ----

void applicable_arguments_add(char* text, int node)
{
    // The pointer is kept without a copy, so the text has to live as long as the item does. That
    // suits text held by a formula node.
    new_item(node)->text = text;
}

// For generated texts: the supplier's strings are gone once it returns, while the actions that
// need them run afterwards. The item owns this copy, and it is made with malloc because
// delete_head_item releases it with free.
void applicable_arguments_add_copy(const char* text, int node)
{
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    sexp_argument_item* item = new_item(node);
    item->text = copy;
    item->flags = SEXP_ARGUMENT_ITEM_OWNS_TEXT;
}

// Empties the list whatever the levels, unlike clear_argument_level.
void applicable_arguments_clear_all()
{
    while (Applicable_arguments != nullptr) {
        delete_head_item();
    }
}

// Gives the newest item of the current level, or null when the list is empty or its head belongs
// to an outer level. Callers that walk on through next have to repeat the level test, because the
// outer items follow in the same list.
sexp_argument_item* applicable_arguments_current()
{
    if (Applicable_arguments != nullptr && Applicable_arguments->nesting_level >= Argument_nesting_level) {
        return Applicable_arguments;
    }
    return nullptr;
}

// At level 2, a list with levels 2, 2, 1 loses its first two items and keeps the outer one.
void clear_argument_level()
{
    while (applicable_arguments_current() != nullptr) {
        delete_head_item();
    }
}

// ---- Placeholder and supplier lookups ----

bool is_argument_supplier(int op_code)
{
    switch (op_code) {
    case OP_ANY_OF:
    case OP_EVERY_OF:
    case OP_RANDOM_OF:
    case OP_NUMBER_OF:
    case OP_RANDOM_MULTIPLE_OF:
    case OP_IN_SEQUENCE:
    case OP_FOR_COUNTER:
    case OP_FOR_SHIP_CLASS:
    case OP_FOR_SHIP_TYPE:
    case OP_FOR_SHIP_TEAM:
    case OP_FOR_SHIP_SPECIES:
    case OP_FOR_PLAYERS:
    case OP_FIRST_OF:
        return true;
    default:
        return false;
    }
}

bool is_argument_conditional(int op_code)
{
    return op_code == OP_WHEN_ARGUMENT || op_code == OP_EVERY_TIME_ARGUMENT;
}

// Climbs from the node to the nearest enclosing argument conditional and returns its supplier, or
// -1. The search does not go on to outer conditionals when the nearest one lacks a valid supplier.
int find_argument_handler(int node)
{
    if (node < 0) {
        return -1;
    }
    do {
        node = sexp_parent_operator(node);
        if (node < 0) {
            return -1;
        }
    } while (!is_argument_conditional(operator_code_of(node)));

    // The supplier is the first argument of the conditional, a nested list whose CAR is its
    // operator.
    const int first = CDR(node);
    if (first < 0) {
        return -1;
    }
    const int supplier = CAR(first);
    return is_argument_supplier(operator_code_of(supplier)) ? supplier : -1;
}

bool tree_has_argument_placeholder(int node)
{
    // Along a list by a loop and into nested lists by a call, so that the
    // stack grows with the nesting (which the reader bounds), not with the
    // length of a list. A node's answer is its subtree's, or else that of the
    // nodes after it: every node walked past shares the answer of the one
    // that decided it.
    bool found = false;
    // Ends at the node that settled the answer, or at -1 when the whole list was walked without
    // finding a placeholder.
    int decided = node;
    for (; decided >= 0; decided = CDR(decided)) {
        const int flags = Sexp_nodes[decided].flags;
        if (flags & (SEXP_NODE_TREE_HAS_PLACEHOLDER | SEXP_NODE_ARG_PLACEHOLDER)) {
            found = true;
            break;
        }
        // The placeholders of a nested argument conditional are its own.
        if ((flags & SEXP_NODE_TREE_LACKS_PLACEHOLDER) || is_argument_conditional(operator_code_of(decided))) {
            break;
        }
        if (tree_has_argument_placeholder(CAR(decided))) {
            found = true;
            // The loop below stops short of this node, so it has to be marked here.
            Sexp_nodes[decided].flags |= SEXP_NODE_TREE_HAS_PLACEHOLDER;
            break;
        }
    }
    // The answer is stored on the nodes walked past, so a formula evaluated often is searched
    // once. For A, B, C with a placeholder inside B, B and A are marked as having one and C is not
    // visited. Nothing here clears these marks.
    for (int walked = node; walked != decided; walked = CDR(walked)) {
        Sexp_nodes[walked].flags |= found ? SEXP_NODE_TREE_HAS_PLACEHOLDER : SEXP_NODE_TREE_LACKS_PLACEHOLDER;
    }
    return found;
}

// Looks along one list without entering nested ones, unlike tree_has_argument_placeholder.
bool list_has_argument_placeholder(int node)
{
    for (; node >= 0; node = CDR(node)) {
        if (Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER) {
            return true;
        }
    }
    return false;
}

// Starts after the supplier's operator node. Without a supplier the count is 0.
int count_handler_arguments(int handler, bool only_valid)
{
    if (handler < 0) {
        return 0;
    }
    int count = 0;
    for (int n = CDR(handler); n != -1; n = CDR(n)) {
        if (!only_valid || (Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
            ++count;
        }
    }
    return count;
}

// ---- Testing a supplier's arguments ----

int test_argument_nodes(int list, int condition_node, int* num_true, int* num_false, int* num_known_true,
    int* num_known_false, int cap)
{
    if (!begin_argument_test(condition_node, num_true, num_false, num_known_true, num_known_false)) {
        return 0;
    }

    int tested = 0;
    // Satisfying nodes are gathered first and added after the loop, because items go in at the
    // head and adding them at once would reverse their order.
    std::vector<int> satisfying;
    for (int n = list; n != -1; n = CDR(n)) {
        // Arguments marked invalid are neither tested nor counted, so they cannot hold back a
        // supplier that wants every argument to pass.
        if (!(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
            continue;
        }
        Argument_replacements.emplace_back(Sexp_nodes[n].text, n);
        const int outcome = condition_outcome(condition_node);
        if (count_outcome(outcome, num_true, num_false, num_known_true, num_known_false)) {
            satisfying.push_back(n);
        }
        Argument_replacements.pop_back();
        ++tested;
    }

    // From the last backwards, each at the head: the list keeps argument order,
    // and a cap keeps the last ones.
    int moved = 0;
    // With A, B and C satisfying and a cap of 2, C goes in and then B, so the list reads B, C. The
    // cap limits what is kept; the counters still include all three.
    for (auto it = satisfying.rbegin(); it != satisfying.rend(); ++it) {
        if (cap != -1 && moved >= cap) {
            break;
        }
        applicable_arguments_add(Sexp_nodes[*it].text, *it);
        ++moved;
    }
    return tested;
}

int test_argument_vector(const std::vector<std::string>& arguments, int condition_node, int* num_true, int* num_false,
    int* num_known_true, int* num_known_false)
{
    if (!begin_argument_test(condition_node, num_true, num_false, num_known_true, num_known_false)) {
        return 0;
    }

    int tested = 0;
    // Pointers into the caller's vector are enough here, because it stays unchanged until the
    // copies are made below.
    std::vector<const std::string*> satisfying;
    for (const std::string& argument : arguments) {
        // The placeholder reads the text; it is not written through.
        Argument_replacements.emplace_back(const_cast<char*>(argument.c_str()), -1);
        const int outcome = condition_outcome(condition_node);
        if (count_outcome(outcome, num_true, num_false, num_known_true, num_known_false)) {
            satisfying.push_back(&argument);
        }
        Argument_replacements.pop_back();
        ++tested;
    }
    for (auto it = satisfying.rbegin(); it != satisfying.rend(); ++it) {
        applicable_arguments_add_copy((*it)->c_str(), -1);
    }
    return tested;
}

// ---- Suppliers ----
// A mission's formulas are checked, so that a supplier is always the argument
// list of an operator that takes one; a formula text a script runs is not: a
// supplier met anywhere else, without its condition or its arguments, is
// known false.

int sexp_any_of(int handler, int condition_node)
{
    const int list = CDR(handler);
    if (list < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    return any_of_rule(test_nodes(list, condition_node));
}

int sexp_every_of(int handler, int condition_node)
{
    const int list = CDR(handler);
    if (list < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    const outcome_counts c = test_nodes(list, condition_node);
    // One argument that can never pass makes the whole set impossible for good, and so does having
    // no valid argument. Otherwise a plain false means not yet: 2 true and 1 false give false.
    if (c.tested == 0 || c.num_known_false > 0) {
        return SEXP_KNOWN_FALSE;
    }
    return c.num_false == 0 ? SEXP_TRUE : SEXP_FALSE;
}

namespace {

// number-of and first-of: the leading number (a count, or a cap on the
// arguments kept), then the other arguments tested. False, with the answer in
// marker, when the number is not one now (SEXP_FALSE) or never (SEXP_KNOWN_FALSE).
bool test_after_number(int handler, int condition_node, bool as_cap, int& number, outcome_counts& c, int& marker)
{
    const int first = handler >= 0 ? CDR(handler) : -1;
    if (first < 0 || condition_node < 0) {
        marker = SEXP_KNOWN_FALSE;
        return false;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    number = sexp_eval_number(first, is_nan, is_nan_forever);
    const int rest = CDR(first);
    if (rest != -1) {
        // The remaining arguments are tested even when the number turned out unusable; the flags
        // are looked at afterwards.
        c = test_nodes(rest, condition_node, as_cap ? number : -1);
    } else {
        // test_nodes normally clears the level. With no arguments to test it is not called, so the
        // clearing is done here.
        clear_argument_level();
    }
    if (is_nan || is_nan_forever) {
        // A number that is not there yet may still come, so the answer stays open; one that never
        // will be makes it final.
        marker = is_nan ? SEXP_FALSE : SEXP_KNOWN_FALSE;
        return false;
    }
    return true;
}

} // namespace

int sexp_number_of(int handler, int condition_node)
{
    int count = 0;
    outcome_counts c;
    int marker = SEXP_FALSE;
    if (!test_after_number(handler, condition_node, false, count, c, marker)) {
        return marker;
    }
    // Known true counts like true. A count of 0 or less is met at once.
    if (c.num_true + c.num_known_true >= count) {
        return SEXP_TRUE;
    }
    // False as long as enough arguments could still pass. With a count of 3 and 5 tested, 2 known
    // false leave 3 candidates and give false; a third leaves 2 and gives known false.
    return c.tested - c.num_known_false >= count ? SEXP_FALSE : SEXP_KNOWN_FALSE;
}

int sexp_first_of(int handler, int condition_node)
{
    int cap = 0;
    outcome_counts c;
    int marker = SEXP_FALSE;
    if (!test_after_number(handler, condition_node, true, cap, c, marker)) {
        return marker;
    }
    // The cap affects which arguments the actions see, not the answer: one satisfied argument
    // makes it true.
    return any_of_rule(c);
}

int sexp_random_of(int handler, int condition_node, bool multiple)
{
    if (handler < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    const int valid = count_handler_arguments(handler, true);
    if (valid == 0) {
        return SEXP_KNOWN_FALSE;
    }

    int choice = -1;
    // The single form keeps its choice: the node drawn first is marked as selected and found again
    // on later evaluations. The multiple form skips this and draws afresh each time.
    if (!multiple) {
        for (int n = CDR(handler); n != -1; n = CDR(n)) {
            if (Sexp_nodes[n].flags & SEXP_NODE_ARG_SELECTED) {
                choice = n;
                break;
            }
        }
    }
    if (choice < 0) {
        // k runs from 1 to the number of valid arguments, and the loop picks the k-th valid one.
        // It goes on after that to count the arguments whose own nodes are already decided as
        // false; when all of them are, the supplier is known false.
        const int k = random_31_bits() % valid + 1;
        int seen = 0;
        int dead = 0;
        for (int n = CDR(handler); n != -1 && seen < valid; n = CDR(n)) {
            if (!(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
                continue;
            }
            ++seen;
            if (seen == k) {
                choice = n;
            }
            const int state = Sexp_nodes[n].value;
            if (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) {
                ++dead;
            }
        }
        if (dead == valid || choice < 0) {
            return SEXP_KNOWN_FALSE;
        }
        if (!multiple) {
            Sexp_nodes[choice].flags |= SEXP_NODE_ARG_SELECTED;
        }
    }

    // A choice invalidated since it was made.
    if (!(Sexp_nodes[choice].flags & SEXP_NODE_ARG_VALID)) {
        // Plain false, because the argument can be made valid again.
        return SEXP_FALSE;
    }
    // With several valid arguments, the multiple form may draw another one next time, so a known
    // false from this draw is not final. With one valid argument, or a fixed choice, it is.
    return test_chosen_argument(choice, condition_node, !multiple || valid == 1);
}

int sexp_in_sequence(int handler, int condition_node)
{
    const int first = handler >= 0 ? CDR(handler) : -1;
    if (first < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    // The first valid argument; the last one when none before it is valid.
    int candidate = first;
    // The position is not stored: the sequence moves on when the current argument is marked
    // invalid. With A invalid and B and C valid, B is tested.
    while (!(Sexp_nodes[candidate].flags & SEXP_NODE_ARG_VALID) && CDR(candidate) != -1) {
        candidate = CDR(candidate);
    }
    if (!(Sexp_nodes[candidate].flags & SEXP_NODE_ARG_VALID)) {
        return SEXP_FALSE;
    }
    return test_chosen_argument(candidate, condition_node, true);
}

int sexp_for_counter(int handler, int condition_node)
{
    if (handler < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    int cursor = CDR(handler);
    bool is_nan = false;
    bool is_nan_forever = false;
    int start = 0;
    int stop = 0;
    int increment = 0;
    const int count = sexp_eval_three_numbers(cursor, is_nan, is_nan_forever, start, stop, increment);
    if (is_nan) {
        // An increment or limit that is not there yet leaves the answer open, while one that never
        // will be closes it.
        return SEXP_FALSE;
    }
    if (is_nan_forever) {
        return SEXP_KNOWN_FALSE;
    }
    if (count < 3) {
        // Without a third number the count goes up by 1, so a start above the stop is then refused
        // by the direction check below.
        increment = 1;
    } else if (increment == 0) {
        report_warning(LOCATION, "A counter increment of 0 is illegal!  (start=%d, stop=%d, increment=%d)", start, stop,
            increment);
        return SEXP_KNOWN_FALSE;
    }
    if (start == stop) {
        report_warning(LOCATION, "The counter start and stop values are identical!  (start=%d, stop=%d, increment=%d)",
            start, stop, increment);
        return SEXP_KNOWN_FALSE;
    }
    // The sign of the increment has to lead from start to stop, or the loop below would produce no
    // values.
    if ((stop > start) != (increment > 0)) {
        report_warning(LOCATION,
            "The counter cannot complete with the given values!  (start=%d, stop=%d, increment=%d)", start, stop,
            increment);
        return SEXP_KNOWN_FALSE;
    }

    // Counted in 64 bits, so that a step past the integer limits ends the
    // count instead of wrapping it.
    std::vector<std::string> texts;
    // The stop value is included when it is hit: 1 to 10 by 3 gives 1, 4, 7, 10, and 10 to 1 by -4
    // gives 10, 6, 2.
    for (std::int64_t i = start; increment > 0 ? i <= stop : i >= stop; i += increment) {
        texts.push_back(std::to_string(i));
    }
    return any_of_rule(test_texts(texts, condition_node));
}

int sexp_for_ship_collection(int handler, int condition_node, int op_code)
{
    if (handler < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    std::vector<std::string> names;
    for (int n = CDR(handler); n != -1; n = CDR(n)) {
        const char* name = CTEXT(n);
        int wanted = -1;
        switch (op_code) {
        case OP_FOR_SHIP_CLASS:
            wanted = ship_info_lookup(name);
            break;
        case OP_FOR_SHIP_TYPE:
            wanted = ship_type_name_lookup(name);
            break;
        case OP_FOR_SHIP_TEAM:
            wanted = iff_index_by_name(name);
            break;
        case OP_FOR_SHIP_SPECIES:
            wanted = species_index_by_name(name);
            break;
        default:
            break;
        }
        // An unknown name is passed over and adds no ships, so the value compared below cannot be
        // mistaken for the -1 of a failed lookup.
        if (wanted < 0) {
            continue;
        }
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type != OBJ_SHIP || objp->instance < 0) {
                continue;
            }
            const ship& shipp = Ships[objp->instance];
            const int ship_class = shipp.ship_info_index;
            // A ship with a class index out of range keeps the value -1 for type and species and
            // matches nothing.
            const bool class_known = ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size());
            int value = -1;
            switch (op_code) {
            case OP_FOR_SHIP_CLASS:
                value = ship_class;
                break;
            case OP_FOR_SHIP_TYPE:
                value = class_known ? Ship_info[ship_class].ship_type_index : -1;
                break;
            case OP_FOR_SHIP_TEAM:
                value = shipp.team;
                break;
            case OP_FOR_SHIP_SPECIES:
                value = class_known ? Ship_info[ship_class].species : -1;
                break;
            default:
                break;
            }
            if (value == wanted) {
                // Names follow the order of the supplier's arguments, then that of the object
                // list. Repeating an argument repeats its ships, and their actions run again.
                names.emplace_back(shipp.ship_name);
            }
        }
    }
    return any_of_rule(test_texts(names, condition_node));
}

int sexp_for_players(int handler, int condition_node)
{
    if (handler < 0 || condition_node < 0) {
        return SEXP_KNOWN_FALSE;
    }
    std::vector<std::string> names;
    const auto add_ship_of_object = [&names](int objnum) {
        // The index is checked before it is used, and a player whose object is not a ship
        // contributes no argument.
        if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
            return;
        }
        const int shipnum = Objects[objnum].instance;
        if (shipnum >= 0 && shipnum < MAX_SHIPS) {
            names.emplace_back(Ships[shipnum].ship_name);
        }
    };
    if (Game_mode & GM_MULTIPLAYER) {
        for (const net_player_record& np : Net_players) {
            // A machine that runs the game without being its host has no player ship to offer. It
            // is left out along with observers and players who are not connected.
            const bool standalone_server =
                (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
            if (!(np.flags & NETINFO_FLAG_CONNECTED) || (np.flags & NETINFO_FLAG_OBSERVER) || standalone_server ||
                np.m_player == nullptr) {
                continue;
            }
            add_ship_of_object(np.m_player->objnum);
        }
    } else if (Player_obj != nullptr) {
        add_ship_of_object(OBJ_INDEX(Player_obj));
    }
    return any_of_rule(test_texts(names, condition_node));
}

// ---- Validity ----

void change_argument_validity(int op_node, bool invalidate)
{
    // The marks go on the supplier's nodes, so they take effect the next time it is evaluated.
    // Arguments already kept for the running actions stay in the list.
    const int handler = markable_handler(op_node);
    if (handler < 0) {
        return;
    }
    for (int given = CDR(op_node); given != -1; given = CDR(given)) {
        const char* text = CTEXT(given);
        bool changed = false;
        if (invalidate) {
            // A random-of choice is matched first.
            for (int n = CDR(handler); n != -1; n = CDR(n)) {
                if ((Sexp_nodes[n].flags & SEXP_NODE_ARG_SELECTED) && std::strcmp(CTEXT(n), text) == 0) {
                    Sexp_nodes[n].flags &= ~SEXP_NODE_ARG_VALID;
                    changed = true;
                }
            }
        }
        if (changed) {
            continue;
        }
        // One supplier argument per given one, so duplicates go one at a time.
        for (int n = CDR(handler); n != -1; n = CDR(n)) {
            const bool valid = (Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID) != 0;
            // Finds a node whose state still has to change and flips it. With A, A, B in the
            // supplier, invalidating A once marks the first A and naming it again marks the
            // second.
            if (valid == invalidate && std::strcmp(CTEXT(n), text) == 0) {
                Sexp_nodes[n].flags ^= SEXP_NODE_ARG_VALID;
                break;
            }
        }
    }
}

void change_all_argument_validity(int op_node, bool invalidate)
{
    const int handler = markable_handler(op_node);
    if (handler < 0) {
        return;
    }
    for (int n = CDR(handler); n != -1; n = CDR(n)) {
        if (invalidate) {
            // Set or cleared outright, so repeating the call changes nothing further.
            Sexp_nodes[n].flags &= ~SEXP_NODE_ARG_VALID;
        } else {
            Sexp_nodes[n].flags |= SEXP_NODE_ARG_VALID;
        }
    }
}

int count_valid_arguments(int op_node)
{
    return count_handler_arguments(find_argument_handler(op_node), true);
}

// ---- Conditionals ----

void eval_per_applicable_argument(int expression)
{
    // The next pointer is read after the expression has run, so the expression must leave this
    // level's items in place. Nested conditionals do, because they add and clear at a raised
    // level.
    for (sexp_argument_item* item = applicable_arguments_current();
         item != nullptr && item->nesting_level >= Argument_nesting_level; item = item->next) {
        Argument_replacements.emplace_back(item->text, item->node);
        eval_sexp(expression);
        Argument_replacements.pop_back();
    }
}

void eval_action(int action)
{
    const int op_code = operator_code_of(action);
    if (is_plain_conditional(op_code)) {
        sexp_argument_item* item = applicable_arguments_current();
        // Without a kept argument or a placeholder, repeating the conditional would serve no
        // purpose, so it runs once.
        if (item == nullptr || !tree_has_argument_placeholder(action)) {
            eval_sexp(action);
            return;
        }
        // The nested conditional runs once for each argument, seeing that one alone.
        for (; item != nullptr && item->nesting_level >= Argument_nesting_level; item = item->next) {
            Argument_replacements.emplace_back(item->text, item->node);
            eval_for_one_argument(action, item->text, item->node);
            Argument_replacements.pop_back();
        }
        return;
    }
    // It brings its own supplier, and the placeholders inside refer to that one, so it is not
    // repeated for the arguments of this level.
    if (is_argument_conditional(op_code)) {
        eval_sexp(action);
        return;
    }
    if (op_code == OP_DO_FOR_VALID_ARGUMENTS) {
        // The inner expressions are already repeated for each kept argument without naming it, so
        // a placeholder inside is refused.
        if (tree_has_argument_placeholder(action)) {
            report_warning(LOCATION, "<Argument> used within do-for-valid-arguments SEXP. Skipping entire SEXP");
            return;
        }
        for (int n = CDR(action); n != -1; n = CDR(n)) {
            eval_per_applicable_argument(n);
        }
        return;
    }
    if (tree_has_argument_placeholder(action)) {
        eval_per_applicable_argument(action);
    } else {
        eval_sexp(action);
    }
}

// The argument loop is outside and the action loop inside. Actions P and Q with arguments X and Y
// run as P(X), Q(X), P(Y), Q(Y), where eval_action on each action in turn gives P(X), P(Y), Q(X),
// Q(Y).
void eval_actions_per_argument(int actions, int op_code)
{
    bool first_pass = true;
    for (sexp_argument_item* item = applicable_arguments_current();
         item != nullptr && item->nesting_level >= Argument_nesting_level; item = item->next) {
        Argument_replacements.emplace_back(item->text, item->node);
        for (int a = actions; a != -1; a = CDR(a)) {
            const int expression = CAR(a);
            if (expression >= 0) {
                const int code = operator_code_of(expression);
                if (code == OP_DO_FOR_VALID_ARGUMENTS) {
                    for (int n = CDR(expression); n != -1; n = CDR(n)) {
                        eval_sexp(n);
                    }
                } else if (first_pass || tree_has_argument_placeholder(expression)) {
                    if (is_plain_conditional(code)) {
                        eval_for_one_argument(expression, item->text, item->node);
                    } else {
                        eval_sexp(expression);
                    }
                }
            }
            // The first element is the branch for a true condition; what follows belongs to the
            // false one.
            if (op_code == OP_IF_THEN_ELSE) {
                break;
            }
        }
        Argument_replacements.pop_back();
        first_pass = false;
    }
}

int eval_conditional(int node, int op_code)
{
    // A script's formula text may hold a conditional without arguments.
    if (node < 0) {
        return SEXP_FALSE;
    }
    const bool argument_form = is_argument_conditional(op_code);
    int handler = -1;
    int condition = -1;
    int actions = -1;
    int value = SEXP_FALSE;
    if (argument_form) {
        handler = CAR(node);
        const int condition_element = CDR(node);
        if (condition_element >= 0) {
            condition = CAR(condition_element);
            actions = CDR(condition_element);
        }
        // Raised before the supplier runs, so that the arguments it keeps are stamped with this
        // conditional's level.
        ++Argument_nesting_level;
        // The supplier gets the condition along and evaluates it itself, once for each argument it
        // tests.
        value = eval_sexp(handler, condition);
    } else {
        condition = CAR(node);
        actions = CDR(node);
        value = eval_sexp(condition);
    }

    int result = value;
    if (value == SEXP_TRUE) {
        const int first_action = actions >= 0 ? CAR(actions) : -1;
        // The first action alone decides which loop order the whole list gets.
        if (Reversed_argument_loops && tree_has_argument_placeholder(first_action)) {
            eval_actions_per_argument(actions, op_code);
        } else {
            for (int a = actions; a != -1; a = CDR(a)) {
                if (CAR(a) >= 0) {
                    eval_action(CAR(a));
                }
                if (op_code == OP_IF_THEN_ELSE) {
                    break;
                }
            }
        }
        result = SEXP_TRUE;
    } else if (value == SEXP_FALSE && op_code == OP_IF_THEN_ELSE) {
        // The false branch starts at the second element and runs to the end of the list. The
        // result is true here as well, since one of the branches has run.
        for (int a = actions >= 0 ? CDR(actions) : -1; a != -1; a = CDR(a)) {
            if (CAR(a) >= 0) {
                eval_action(CAR(a));
            }
        }
        result = SEXP_TRUE;
    }

    if (argument_form) {
        if (Log_current_event && Current_event_log_argument_buffer != nullptr) {
            // The argument texts have to be logged before the clearing below deletes the items.
            for (sexp_argument_item* item = applicable_arguments_current();
                 item != nullptr && item->nesting_level >= Argument_nesting_level; item = item->next) {
                Current_event_log_argument_buffer->push_back(item->text);
            }
        }
        // The order matters: clearing takes every item at or above the current level, so lowering
        // the level first would also drop the arguments of the enclosing conditional.
        clear_argument_level();
        --Argument_nesting_level;
    }

    // A final state of the supplier, or of the condition when there is no supplier, overrides the
    // result. It is read after the actions, so it is reported even when a branch has just run.
    const int consulted = handler >= 0 ? handler : condition;
    if (consulted >= 0) {
        const int state = Sexp_nodes[consulted].value;
        if (state == SEXP_KNOWN_FALSE || state == SEXP_NAN_FOREVER) {
            return SEXP_KNOWN_FALSE;
        }
    }
    return result;
}
