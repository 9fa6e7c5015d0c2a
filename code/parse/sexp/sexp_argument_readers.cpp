/*
 * Turns argument nodes into values and keeps the answers on the nodes to spare repeated lookups. A
 * number read resolves the placeholder to the innermost entry of Argument_replacements, then
 * parses the text and stores a record on the resolved node. Variable lookups keep their index in a
 * separate field, which sexp_node_cache_release leaves alone.
 */
#include "parse/sexp/sexp_argument_readers.h"

#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_special_arguments.h"
#include "parse/sexp/sexp_variables.h"

#include "globalincs/switches.h"

#include <cstdlib>

namespace {

// An argument node that the placeholder stands for, while there is one.
int follow_placeholder(int node)
{
    // Loops because a replacement may itself be a placeholder. With no replacement, or a negative
    // one, the placeholder node itself comes back.
    while ((Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER) && !Argument_replacements.empty() &&
           Argument_replacements.back().second >= 0) {
        node = Argument_replacements.back().second;
    }
    return node;
}

bool sexp_node_may_cache(int node)
{
    return !(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) && !(Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER);
}

} // namespace

void sexp_node_cache_release(int node)
{
    delete Sexp_nodes[node].cache;
    Sexp_nodes[node].cache = nullptr;
}

int node_variable_index(int node)
{
    if (Sexp_nodes[node].cached_variable_index >= 0) {
        return Sexp_nodes[node].cached_variable_index;
    }
    if (!(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF)) {
        return -1;
    }
    Assertion(Sexp_nodes[node].first == -1, "Sexp_nodes[node].first == -1");

    if (Kest_running) {
        return get_index_sexp_variable_name(Sexp_nodes[node].text);
    }

    // In the game the text is the index the reader looked up.
    char* end = nullptr;
    const long index = std::strtol(Sexp_nodes[node].text, &end, 10);
    // The range test must precede the array read. "3" gives 3 if that variable is set; "3x" and
    // empty text give -1, and a miss is not cached, so a later call looks again.
    if (end == Sexp_nodes[node].text || *end != '\0' || index < 0 || index >= MAX_SEXP_VARIABLES ||
        !(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
        return -1;
    }
    Sexp_nodes[node].cached_variable_index = static_cast<int>(index);
    return static_cast<int>(index);
}

int sexp_atom_number(int node)
{
    Assertion(!Kest_running, "This function relies on SEXP caching which is not set up to work in KEST!");

    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_NUMBER ? cache->number : 0;
    }
    node = follow_placeholder(node);
    // The placeholder carries no record, but the argument it resolves to may already have one.
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_NUMBER ? cache->number : 0;
    }

    const int number = static_cast<int>(std::strtol(CTEXT(node), nullptr, 10));
    if (sexp_node_may_cache(node)) {
        auto* cache = new sexp_node_cache;
        cache->kind = SEXP_CACHE_NUMBER;
        cache->number = number;
        Sexp_nodes[node].cache = cache;
    }
    return number;
}
