// The special-argument state: the arguments an argument-providing operator
// collected for its conditional, and what the placeholder "<argument>" stands
// for while a condition or an action is evaluated for one of them; and the
// conditionals that run their actions once for each of those arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One applicable argument. Items are added at the head of the list, so the
// innermost level comes first.
struct sexp_argument_item {
    char* text = nullptr; // into the argument node's text, or owned (flag 0x1)
    int node = -1;        // the argument node, -1 for a generated argument
    sexp_argument_item* next = nullptr;
    int flags = 0;
    int nesting_level = 0;
};

// The item owns its text and frees it when removed.
constexpr int SEXP_ARGUMENT_ITEM_OWNS_TEXT = 0x1;

extern sexp_argument_item* Applicable_arguments;
// Top: (text, argument node or -1) the placeholder stands for now.
extern std::vector<std::pair<char*, int>> Argument_replacements;
extern int Argument_nesting_level;

// Adds an item at the head, at the current nesting level: pointing at text
// (which must outlive it), or holding its own copy.
void applicable_arguments_add(char* text, int node);
void applicable_arguments_add_copy(const char* text, int node);
// Removes every item, freeing the texts they own.
void applicable_arguments_clear_all();
// The first item when it belongs to the current level or a deeper one, else null.
sexp_argument_item* applicable_arguments_current();
// Removes the items of the current level and deeper ones.
void clear_argument_level();

// Whether the code is one of the argument suppliers (any-of, every-of, ...),
// or one of the two argument conditionals.
bool is_argument_supplier(int op_code);
bool is_argument_conditional(int op_code);

// The supplier operator atom of the nearest argument conditional enclosing
// node, -1 when there is none.
int find_argument_handler(int node);

// Whether the subtree from node holds the placeholder outside nested argument
// conditionals. The answer is remembered on the node.
bool tree_has_argument_placeholder(int node);
// Whether a node of the rest chain from node is the placeholder (not looking
// into any node's first).
bool list_has_argument_placeholder(int node);

// The arguments of the supplier atom (only those still valid, when asked);
// 0 for a negative node.
int count_handler_arguments(int handler, bool only_valid);

// Evaluates the condition once for each valid node of the argument list, the
// placeholder standing for the node, counts the outcomes and makes the
// satisfying nodes the current level's applicable arguments (at most cap of
// them, the last ones; -1: no cap). Returns how many nodes were tested.
int test_argument_nodes(int list, int condition_node, int* num_true, int* num_false, int* num_known_true,
    int* num_known_false, int cap = -1);
// The same over generated argument texts, all of them tested, without cap.
int test_argument_vector(const std::vector<std::string>& arguments, int condition_node, int* num_true, int* num_false,
    int* num_known_true, int* num_known_false);

// Runs one action of a conditional, once or once for each applicable
// argument as the action calls for.
void eval_action(int action);
// Runs the actions once for each applicable argument, actions without the
// placeholder only in the first pass (the reversed loop).
void eval_actions_per_argument(int actions, int op_code);
// Evaluates the expression once for each applicable argument.
void eval_per_applicable_argument(int expression);
