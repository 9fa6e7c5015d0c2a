// The special-argument state: the arguments an argument-providing operator
// collected for its conditional, and what the placeholder "<argument>" stands
// for while a condition or an action is evaluated for one of them.
#pragma once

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

// Adds an item at the head, at the current nesting level, holding its own copy
// of text.
void applicable_arguments_add_copy(const char* text, int node);
// Removes every item, freeing the texts they own.
void applicable_arguments_clear_all();

// Whether the subtree from node holds the placeholder outside nested argument
// conditionals. The answer is remembered on the node.
bool tree_has_argument_placeholder(int node);
