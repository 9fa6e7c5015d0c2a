/*
 * Keeps a linked list of arguments for argument conditionals and tells whether an expression tree
 * mentions the placeholder. New items go in at the head with their own copy of the text, stamped
 * with the current nesting level, and clearing empties the whole list whatever the level. The tree
 * test follows the first and rest links and stores its answer in two node flags, which later calls
 * trust over the links.
 */
#include "parse/sexp/sexp_special_arguments.h"

#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp.h"

#include <cstdlib>
#include <cstring>

sexp_argument_item* Applicable_arguments = nullptr;
std::vector<std::pair<char*, int>> Argument_replacements;
int Argument_nesting_level = 0;

void applicable_arguments_add_copy(const char* text, int node)
{
    auto* item = new sexp_argument_item;
    const std::size_t length = std::strlen(text);
    // Allocated with malloc because the clearing loop releases owned texts with free, while the
    // item itself pairs new with delete.
    item->text = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(item->text, text, length + 1);
    item->node = node;
    item->flags = SEXP_ARGUMENT_ITEM_OWNS_TEXT;
    item->nesting_level = Argument_nesting_level;
    item->next = Applicable_arguments;
    Applicable_arguments = item;
}

void applicable_arguments_clear_all()
{
    while (Applicable_arguments != nullptr) {
        sexp_argument_item* item = Applicable_arguments;
        // The head moves on before the item is deleted, since the link to the next one lives
        // inside it.
        Applicable_arguments = item->next;
        if (item->flags & SEXP_ARGUMENT_ITEM_OWNS_TEXT) {
            std::free(item->text);
        }
        delete item;
    }
}

bool tree_has_argument_placeholder(int node)
{
    if (node < 0) {
        return false;
    }
    sexp_node& n = Sexp_nodes[node];
    if (n.flags & SEXP_NODE_TREE_HAS_PLACEHOLDER) {
        return true;
    }
    if (n.flags & SEXP_NODE_TREE_LACKS_PLACEHOLDER) {
        return false;
    }
    if (n.flags & SEXP_NODE_ARG_PLACEHOLDER) {
        return true;
    }
    // The placeholders of a nested argument conditional are its own.
    if (SEXP_NODE_TYPE(node) == SEXP_ATOM && n.subtype == SEXP_ATOM_OPERATOR) {
        const int code = sexp_node_operator_code(node);
        if (code == OP_WHEN_ARGUMENT || code == OP_EVERY_TIME_ARGUMENT) {
            return false;
        }
    }

    const int first = Sexp_nodes[node].first;
    const int rest = Sexp_nodes[node].rest;
    const bool found = tree_has_argument_placeholder(first) || tree_has_argument_placeholder(rest);
    Sexp_nodes[node].flags |= found ? SEXP_NODE_TREE_HAS_PLACEHOLDER : SEXP_NODE_TREE_LACKS_PLACEHOLDER;
    return found;
}
