#include "sexp/sexp.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_variables.h"

#include "globalincs/switches.h"
#include "network/multi_sexp.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

sexp_node* Sexp_nodes = nullptr;
int Num_sexp_nodes = 0;
int Locked_sexp_true = -1;
int Locked_sexp_false = -1;
int Sexp_clipboard = -1;
int Sexp_fade_colour[3] = {0, 0, 0};

bool sexp_is_operator_atom(int node)
{
    return SEXP_NODE_TYPE(node) == SEXP_ATOM && Sexp_nodes[node].subtype == SEXP_ATOM_OPERATOR;
}

namespace {

bool sexp_node_in_use(int node)
{
    return sexp_node_in_range(node) && Sexp_nodes[node].type != SEXP_NOT_USED;
}

// No node below this index is free, so the search for the lowest free node
// starts here: every node taken moves it past that node, every node given back
// lowers it to that node. Searched from the pool's start for every node,
// reading a formula took time the square of its length.
int Sexp_free_hint = 0;

// Counts the changes of the pool (nodes taken or given back): the tables of
// where each node stands are made again after one. Links between nodes are
// made right after the node is taken, or given back, and before anything asks.
unsigned long long Sexp_pool_changes = 0;

void sexp_note_node_freed(int node)
{
    if (node < Sexp_free_hint) {
        Sexp_free_hint = node;
    }
    ++Sexp_pool_changes;
}

// Where each node of the pool stands, for the questions about the call
// around a node. Searched in the pool for each question, the evaluator's
// check of a negative result took a pass over the pool for every step back
// along the arguments, for every call of a formula: made from the whole pool
// at once, and again only after it changed, each answer is a look-up.
struct sexp_place_tables {
    unsigned long long changes = ~0ull;
    int size = -1;
    std::vector<int> holder;   // the lowest-numbered node in use whose `first` is the node, -1
    std::vector<int> call;     // the nearest operator atom before the node along `rest`, -1
    std::vector<int> position; // the nodes between that atom and the node
};

sexp_place_tables Sexp_places;

const sexp_place_tables& sexp_places()
{
    sexp_place_tables& t = Sexp_places;
    if (t.changes == Sexp_pool_changes && t.size == Num_sexp_nodes) {
        return t;
    }
    const std::size_t count = static_cast<std::size_t>(std::max(Num_sexp_nodes, 0));
    t.changes = Sexp_pool_changes;
    t.size = Num_sexp_nodes;
    t.holder.assign(count, -1);
    t.call.assign(count, -2); // -2: not known yet
    t.position.assign(count, 0);
    // The lowest-numbered node in use whose `rest` is the node, as the walk
    // back along a list takes it.
    std::vector<int> previous(count, -1);
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (Sexp_nodes[i].type == SEXP_NOT_USED) {
            continue;
        }
        const int first = Sexp_nodes[i].first;
        if (sexp_node_in_range(first) && t.holder[static_cast<std::size_t>(first)] == -1) {
            t.holder[static_cast<std::size_t>(first)] = i;
        }
        const int rest = Sexp_nodes[i].rest;
        if (sexp_node_in_range(rest) && previous[static_cast<std::size_t>(rest)] == -1) {
            previous[static_cast<std::size_t>(rest)] = i;
        }
    }
    // Each node takes its predecessor's answer; a walk back goes until an
    // answer is known, then fills in the nodes it passed.
    std::vector<int> passed;
    for (std::size_t x = 0; x < count; ++x) {
        int node = static_cast<int>(x);
        while (node != -1 && t.call[static_cast<std::size_t>(node)] == -2) {
            t.call[static_cast<std::size_t>(node)] = -3; // on the way: a damaged list that loops ends here
            passed.push_back(node);
            const int before = previous[static_cast<std::size_t>(node)];
            if (before == -1 || sexp_is_operator_atom(before)) {
                break;
            }
            node = before;
        }
        int call = -1;
        int position = 0;
        if (!passed.empty()) {
            const int before = previous[static_cast<std::size_t>(passed.back())];
            if (before != -1 && sexp_is_operator_atom(before)) {
                call = before;
                position = -1;
            } else if (before != -1 && t.call[static_cast<std::size_t>(before)] >= 0) {
                call = t.call[static_cast<std::size_t>(before)];
                position = t.position[static_cast<std::size_t>(before)];
            }
        }
        for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
            ++position;
            t.call[static_cast<std::size_t>(*it)] = call;
            t.position[static_cast<std::size_t>(*it)] = call >= 0 ? position : 0;
        }
        passed.clear();
    }
    return t;
}

// Records the pool's memory holds; at least Num_sexp_nodes.
int Sexp_pool_capacity = 0;

// Makes the pool count records long, keeping what fits. The pool grows in
// steps of SEXP_NODE_GROWTH records, its memory by half again at least: moved
// at every step, a long formula's nodes were copied over and over, time the
// square of its length. A smaller pool gives its memory back. On failure the
// pool stays as it was.
bool sexp_pool_resize(int count)
{
    if (count > Sexp_pool_capacity || count < Num_sexp_nodes) {
        const int capacity =
            count > Sexp_pool_capacity ? std::max(count, Sexp_pool_capacity + Sexp_pool_capacity / 2) : count;
        void* grown = std::realloc(Sexp_nodes, sizeof(sexp_node) * static_cast<std::size_t>(capacity));
        if (grown == nullptr) {
            report_out_of_memory();
            report_error(LOCATION, "Verify failure: %s\n", "Sexp_nodes != nullptr");
            return false;
        }
        Sexp_nodes = static_cast<sexp_node*>(grown);
        Sexp_pool_capacity = capacity;
    }
    Num_sexp_nodes = count;
    Sexp_free_hint = std::min(Sexp_free_hint, count);
    return true;
}

} // namespace

bool sexp_is_locked(int node)
{
    return node >= 0 && (node == Locked_sexp_true || node == Locked_sexp_false);
}

int sexp_node_alloc_unshared(const char* text, int type, int subtype, int first, int rest)
{
    // Allocated as a list, which the shortcut to the shared atoms passes by.
    const int node = sexp_node_alloc(text, SEXP_LIST, subtype, first, rest);
    if (node >= 0) {
        Sexp_nodes[node].type = type;
    }
    return node;
}

bool sexp_is_integer_text(const char* text)
{
    if (*text == '-' || *text == '+') {
        ++text;
    }
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

int SEXP_NODE_TYPE(int node)
{
    if (!sexp_node_in_range(node)) {
        return SEXP_NOT_USED;
    }
    return Sexp_nodes[node].type & ~(SEXP_FLAG_VARIABLE_REF | SEXP_FLAG_PERSISTENT);
}

bool sexp_argument_missing(int node)
{
    if (sexp_node_in_range(node)) {
        return false;
    }
    Assertion(node == -1, "Passed an out-of-range node index (%d) as an argument!", node);
    const char* name =
        Current_sexp_operator.empty() ? "A formula" : sexp_operator_name_of(Current_sexp_operator.back(), "A formula");
    report_warning(LOCATION, "SEXP %s reads an argument its call does not have; it counts as a bad one.", name);
    return true;
}

// ---- Pool ----

int sexp_find_free_node()
{
    for (int i = std::max(Sexp_free_hint, 0); i < Num_sexp_nodes; ++i) {
        if (Sexp_nodes[i].type == SEXP_NOT_USED) {
            Sexp_free_hint = i;
            return i;
        }
    }
    Sexp_free_hint = Num_sexp_nodes;
    return -1;
}

void sexp_node_give_back(int node)
{
    if (!sexp_node_in_range(node) || sexp_is_locked(node)) {
        return;
    }
    sexp_node_cache_release(node);
    Sexp_nodes[node].type = SEXP_NOT_USED;
    Sexp_nodes[node].first = -1;
    Sexp_nodes[node].rest = -1;
    sexp_note_node_freed(node);
}

int sexp_node_alloc(const char* text, int type, int subtype, int first, int rest)
{
    Assertion(text != nullptr, "text != nullptr");
    if (text == nullptr) {
        text = "";
    }

    // Every "true" and "false" call shares one node; one that is linked into
    // a list of its own cannot.
    if (type == SEXP_ATOM && subtype == SEXP_ATOM_OPERATOR && first == -1 && rest == -1) {
        const int index = get_operator_index(text);
        if (index >= 0) {
            if (Operators[index].code == OP_TRUE && Locked_sexp_true >= 0) {
                return Locked_sexp_true;
            }
            if (Operators[index].code == OP_FALSE && Locked_sexp_false >= 0) {
                return Locked_sexp_false;
            }
        }
    }

    int node = sexp_find_free_node();
    if (node < 0) {
        const int old_count = Num_sexp_nodes;
        if (!sexp_pool_resize(old_count + SEXP_NODE_GROWTH)) {
            return -1;
        }
        log_printf_category("SEXP", "Bumping dynamic sexp node limit from %d to %d...\n", old_count, Num_sexp_nodes);
        std::memset(static_cast<void*>(Sexp_nodes + old_count), 0, sizeof(sexp_node) * SEXP_NODE_GROWTH);
        node = old_count;
    }
    // Every node below the one taken is in use.
    Sexp_free_hint = node + 1;
    ++Sexp_pool_changes;

    Assertion(!sexp_is_locked(node), "node != Locked_sexp_true && node != Locked_sexp_false");
    Assertion(std::strlen(text) < TOKEN_LENGTH, "strlen(text) < TOKEN_LENGTH");
    Assertion(type >= 0, "type >= 0");

    sexp_node& n = Sexp_nodes[node];
    std::strncpy(n.text, text, TOKEN_LENGTH - 1);
    n.text[TOKEN_LENGTH - 1] = '\0';
    n.type = type;
    n.subtype = subtype;
    n.first = first;
    n.rest = rest;
    n.value = SEXP_UNKNOWN;
    n.flags = SEXP_NODE_ARG_VALID;
    n.op_index = -2;
    n.cache = nullptr;
    n.cached_variable_index = -1;
    if (type == SEXP_ATOM && std::strcmp(n.text, "<argument>") == 0) {
        n.flags |= SEXP_NODE_ARG_PLACEHOLDER;
    }
    return node;
}

namespace
{

// Frees the node with everything below its `first`, noting each node freed
// in freed (when given), without unlinking: the caller unlinks them all in one
// pass over the pool, or has detached them. Walks by a list of nodes still to
// free (pending, the caller's, left empty) rather than by a call per level, so
// a tree of any depth is freed.
int sexp_node_free_below(int node, std::vector<char>* freed, std::vector<int>& pending)
{
    Assertion(sexp_node_in_range(node), "node >= 0 && node < Num_sexp_nodes");
    if (!sexp_node_in_range(node)) {
        return 0;
    }
    int count = 0;
    pending.assign(1, node);
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        Assertion(Sexp_nodes[current].type != SEXP_NOT_USED, "Sexp_nodes[node].type != SEXP_NOT_USED");
        Assertion(!(Sexp_nodes[current].type & SEXP_FLAG_PERSISTENT),
                  "!(Sexp_nodes[node].type & SEXP_FLAG_PERSISTENT)");
        if (Sexp_nodes[current].type == SEXP_NOT_USED || sexp_is_locked(current)) {
            continue;
        }
        ++count;
        Sexp_nodes[current].type = SEXP_NOT_USED;
        if (freed != nullptr) {
            (*freed)[static_cast<std::size_t>(current)] = 1;
        }
        sexp_node_cache_release(current);
        sexp_note_node_freed(current);

        // A damaged chain that loops ends after as many steps as the pool has nodes.
        int steps = 0;
        for (int element = Sexp_nodes[current].first; sexp_node_in_range(element) && steps < Num_sexp_nodes;
             element = Sexp_nodes[element].rest, ++steps) {
            pending.push_back(element);
        }
    }
    return count;
}

// Whatever pointed at a freed node now points past it, to the first node
// after it along `rest` that was not freed. One pass for the whole free: a
// pass per node freed took time the square of a long formula's length.
void sexp_unlink_freed(const std::vector<char>& freed, int count)
{
    auto past = [&](int node) {
        // A chain of freed nodes is at most count long, also a damaged one.
        for (int steps = 0; sexp_node_in_range(node) && freed[static_cast<std::size_t>(node)] && steps <= count;
             ++steps) {
            node = Sexp_nodes[node].rest;
        }
        return sexp_node_in_range(node) && freed[static_cast<std::size_t>(node)] ? -1 : node;
    };
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (freed[static_cast<std::size_t>(i)]) {
            continue;
        }
        Sexp_nodes[i].first = past(Sexp_nodes[i].first);
        Sexp_nodes[i].rest = past(Sexp_nodes[i].rest);
    }
}

// The chain after node, up to a locked node (or a broken link), then node.
int sexp_free_chain_below(int node, std::vector<char>* freed)
{
    std::vector<int> pending;
    int count = 0;
    for (int element = sexp_node_in_range(node) ? Sexp_nodes[node].rest : -1; element != -1;
         element = Sexp_nodes[element].rest) {
        const int freed_here = sexp_node_free_below(element, freed, pending);
        if (freed_here == 0) {
            break;
        }
        count += freed_here;
    }
    return count + sexp_node_free_below(node, freed, pending);
}

} // namespace

int sexp_node_free(int node)
{
    std::vector<char> freed(static_cast<std::size_t>(std::max(Num_sexp_nodes, 0)));
    std::vector<int> pending;
    const int count = sexp_node_free_below(node, &freed, pending);
    if (count > 0) {
        sexp_unlink_freed(freed, count);
    }
    return count;
}

int sexp_free_formula(int node)
{
    if (node == -1 || sexp_is_locked(node)) {
        return 0;
    }
    std::vector<char> freed(static_cast<std::size_t>(std::max(Num_sexp_nodes, 0)));
    const int count = sexp_free_chain_below(node, &freed);
    if (count > 0) {
        sexp_unlink_freed(freed, count);
    }
    return count;
}

int sexp_free_detached(int node)
{
    if (node == -1 || sexp_is_locked(node)) {
        return 0;
    }
    return sexp_free_chain_below(node, nullptr);
}

void sexp_set_persistent_mark(int node)
{
    for (; node != -1 && !sexp_is_locked(node); node = Sexp_nodes[node].rest) {
        Assertion(!(Sexp_nodes[node].type & SEXP_FLAG_PERSISTENT), "!(Sexp_nodes[node].type & SEXP_FLAG_PERSISTENT)");
        Sexp_nodes[node].type |= SEXP_FLAG_PERSISTENT;
        sexp_set_persistent_mark(Sexp_nodes[node].first);
    }
}

void sexp_clear_persistent_mark(int node)
{
    for (; node != -1 && !sexp_is_locked(node); node = Sexp_nodes[node].rest) {
        Assertion(Sexp_nodes[node].type & SEXP_FLAG_PERSISTENT, "Sexp_nodes[node].type & SEXP_FLAG_PERSISTENT");
        Sexp_nodes[node].type &= ~SEXP_FLAG_PERSISTENT;
        sexp_clear_persistent_mark(Sexp_nodes[node].first);
    }
}

void sexp_reset_node_values(int node)
{
    for (; node != -1; node = Sexp_nodes[node].rest) {
        Sexp_nodes[node].value = SEXP_UNKNOWN;
        sexp_node_cache_release(node);
        Sexp_nodes[node].cached_variable_index = -1;
        sexp_reset_node_values(Sexp_nodes[node].first);
    }
}

void sexp_pool_compact()
{
    if (Sexp_nodes == nullptr) {
        return;
    }
    log_printf_category("SEXP", "Reinitializing sexp nodes...\n");
    log_printf_category("SEXP", "Entered function with %d nodes.\n", Num_sexp_nodes);

    int last_persistent = -1;
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (Sexp_nodes[i].type & SEXP_FLAG_PERSISTENT) {
            last_persistent = i;
        } else {
            Sexp_nodes[i].type = SEXP_NOT_USED;
        }
        sexp_node_cache_release(i);
    }
    log_printf_category("SEXP", "Last persistent node index is %d.\n", last_persistent);
    Sexp_free_hint = 0;
    ++Sexp_pool_changes;

    if (last_persistent == -1) {
        std::free(Sexp_nodes);
        Sexp_nodes = nullptr;
        Num_sexp_nodes = 0;
        Sexp_pool_capacity = 0;
    } else if (Num_sexp_nodes - (last_persistent + 1) > 2 * SEXP_NODE_GROWTH) {
        sexp_pool_resize((last_persistent + 1) / SEXP_NODE_GROWTH * SEXP_NODE_GROWTH + SEXP_NODE_GROWTH);
    }
    log_printf_category("SEXP", "Exited function with %d nodes.\n", Num_sexp_nodes);
}

void sexp_nodes_reinit()
{
    Argument_replacements.clear();
    applicable_arguments_clear_all();
    Argument_nesting_level = 0;
    multi_sexp_reset();

    sexp_pool_compact();
    sexp_variables_reset();

    // "false" and "true" are made as lists so that they are not taken for
    // the locked nodes they are about to become.
    Locked_sexp_true = Locked_sexp_false = -1;
    Locked_sexp_false = sexp_node_alloc("false", SEXP_LIST, SEXP_ATOM_OPERATOR, -1, -1);
    Assertion(Locked_sexp_false != -1, "Locked_sexp_false != -1");
    if (Locked_sexp_false >= 0) {
        Sexp_nodes[Locked_sexp_false].type = SEXP_ATOM;
        Sexp_nodes[Locked_sexp_false].value = SEXP_KNOWN_FALSE;
    }
    Locked_sexp_true = sexp_node_alloc("true", SEXP_LIST, SEXP_ATOM_OPERATOR, -1, -1);
    Assertion(Locked_sexp_true != -1, "Locked_sexp_true != -1");
    if (Locked_sexp_true >= 0) {
        Sexp_nodes[Locked_sexp_true].type = SEXP_ATOM;
        Sexp_nodes[Locked_sexp_true].value = SEXP_KNOWN_TRUE;
    }

    Sexp_fade_colour[0] = Sexp_fade_colour[1] = Sexp_fade_colour[2] = 0;
    sexp_screen_effects_reset();
}

// ---- Lookups ----

int get_operator_index(int node)
{
    Assertion(sexp_node_in_range(node), "Passed an out-of-range node index (%d) to get_operator_index(int)!", node);
    if (!sexp_node_in_range(node)) {
        return -1;
    }
    // The editor changes node texts in place, so it never trusts the cache.
    if (!Kest_running && Sexp_nodes[node].op_index != -2) {
        return Sexp_nodes[node].op_index;
    }
    Sexp_nodes[node].op_index = get_operator_index(Sexp_nodes[node].text);
    return Sexp_nodes[node].op_index;
}

int sexp_node_operator_code(int node)
{
    int index = -1;
    if (!Kest_running && sexp_node_in_range(node) && Sexp_nodes[node].op_index >= 0) {
        index = Sexp_nodes[node].op_index;
    } else {
        index = get_operator_index(node);
    }
    return index < 0 ? 0 : Operators[index].code;
}

const char* CTEXT(int node)
{
    if (sexp_argument_missing(node)) {
        return "!INVALID CTEXT NODE INDEX!";
    }

    if (Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER) {
        if (Kest_running || Argument_replacements.empty()) {
            return Sexp_nodes[node].text;
        }
        const std::pair<char*, int> top = Argument_replacements.back();
        int variable;
        if (top.second >= 0 && (Sexp_nodes[top.second].flags & SEXP_NODE_VARIABLE_CHECKED)) {
            variable = Sexp_nodes[top.second].cached_variable_index;
        } else {
            variable = sexp_variable_index_from_reference(top.first);
            if (top.second >= 0) {
                Sexp_nodes[top.second].cached_variable_index = variable;
                Sexp_nodes[top.second].flags |= SEXP_NODE_VARIABLE_CHECKED;
            }
        }
        return variable >= 0 ? Sexp_variables[variable].text : top.first;
    }

    if (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) {
        const int variable =
            Kest_running ? get_index_sexp_variable_name(Sexp_nodes[node].text) : node_variable_index(node);
        if (variable < 0 || !(Sexp_variables[variable].type & SEXP_VARIABLE_SET)) {
            // A dangling reference stands for itself rather than for a slot
            // that holds nothing.
            report_warning(LOCATION, "SEXP variable '%s' is not set; using the text of its reference.",
                           Sexp_nodes[node].text);
            return Sexp_nodes[node].text;
        }
        sexp_log_variable_read(Sexp_variables[variable].text, Sexp_variables[variable].variable_name);
        return Sexp_variables[variable].text;
    }

    return Sexp_nodes[node].text;
}

int sexp_list_holding(int node)
{
    if (!sexp_node_in_range(node)) {
        return -1;
    }
    return sexp_places().holder[static_cast<std::size_t>(node)];
}

int sexp_parent_operator(int node)
{
    Assertion(sexp_node_in_range(node), "node >= 0 && node < Num_sexp_nodes");
    if (!sexp_node_in_range(node)) {
        return -1;
    }
    const sexp_place_tables& places = sexp_places();
    if (sexp_is_operator_atom(node)) {
        node = places.holder[static_cast<std::size_t>(node)];
        if (node < 0) {
            return -1;
        }
        if (sexp_is_operator_atom(node)) {
            return node;
        }
    }
    return places.call[static_cast<std::size_t>(node)];
}

int sexp_call_position(int op_node)
{
    if (!sexp_node_in_range(op_node)) {
        return -1;
    }
    const sexp_place_tables& places = sexp_places();
    const int list = places.holder[static_cast<std::size_t>(op_node)];
    if (list < 0 || places.call[static_cast<std::size_t>(list)] < 0) {
        return -1;
    }
    return places.position[static_cast<std::size_t>(list)];
}

int find_argnum(int parent, int child)
{
    Assertion(sexp_node_in_range(parent), "find_argnum was passed an invalid parent!");
    Assertion(sexp_node_in_range(child), "find_argnum was passed an invalid child!");
    if (!sexp_node_in_range(parent) || !sexp_node_in_range(child)) {
        return -1;
    }
    int position = 0;
    for (int argument = Sexp_nodes[parent].rest; argument != -1; argument = Sexp_nodes[argument].rest) {
        if (Sexp_nodes[argument].first == child) {
            return position;
        }
        ++position;
    }
    return -1;
}

bool sexp_tree_contains(int node, int root)
{
    for (; root != -1; root = Sexp_nodes[root].rest) {
        if (node == root || sexp_tree_contains(node, Sexp_nodes[root].first)) {
            return true;
        }
    }
    return false;
}

bool sexp_node_is_top_level(int node)
{
    if (!sexp_node_in_use(node)) {
        return false;
    }
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (i != node && Sexp_nodes[i].type != SEXP_NOT_USED &&
            (Sexp_nodes[i].first == node || Sexp_nodes[i].rest == node)) {
            return false;
        }
    }
    return true;
}

std::vector<int> sexp_top_level_nodes()
{
    // One pass marks every node another one links to: asked node by node,
    // each question was a pass over the pool.
    std::vector<char> linked(static_cast<std::size_t>(std::max(Num_sexp_nodes, 0)), 0);
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (Sexp_nodes[i].type == SEXP_NOT_USED) {
            continue;
        }
        for (const int target : {Sexp_nodes[i].first, Sexp_nodes[i].rest}) {
            if (target != i && sexp_node_in_range(target)) {
                linked[static_cast<std::size_t>(target)] = 1;
            }
        }
    }
    std::vector<int> roots;
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if (Sexp_nodes[i].type != SEXP_NOT_USED && !linked[static_cast<std::size_t>(i)]) {
            roots.push_back(i);
        }
    }
    return roots;
}

bool sexp_trees_equal(int a, int b)
{
    for (; a != -1 && b != -1; a = Sexp_nodes[a].rest, b = Sexp_nodes[b].rest) {
        if (stricmp_ascii(Sexp_nodes[a].text, Sexp_nodes[b].text) != 0 ||
            !sexp_trees_equal(Sexp_nodes[a].first, Sexp_nodes[b].first)) {
            return false;
        }
    }
    return a == -1 && b == -1;
}

int sexp_copy_tree(int node)
{
    // Along each list by a loop and into nested lists by a call, so that the
    // stack grows with the nesting (which the reader bounds), not with the
    // length of a list (which nothing bounds).
    int head = -1;
    int last = -1;
    for (; node != -1; node = Sexp_nodes[node].rest) {
        const int first = sexp_copy_tree(Sexp_nodes[node].first);
        // The copy is the caller's to mark persistent.
        const int type = Sexp_nodes[node].type & ~SEXP_FLAG_PERSISTENT;
        char text[TOKEN_LENGTH];
        std::memcpy(text, Sexp_nodes[node].text, TOKEN_LENGTH);
        int copy = sexp_node_alloc(text, type, Sexp_nodes[node].subtype, first, -1);
        // A node followed by another is linked to it below, so it cannot be
        // the shared "true" or "false".
        if (Sexp_nodes[node].rest != -1 && sexp_is_locked(copy)) {
            copy = sexp_node_alloc_unshared(text, type, Sexp_nodes[node].subtype, first, -1);
        }
        if (copy < 0) {
            break;
        }
        if (last == -1) {
            head = copy;
        } else {
            Sexp_nodes[last].rest = copy;
        }
        last = copy;
    }
    return head;
}

bool sexp_evaluates_true(int node)
{
    const int result = eval_sexp(node);
    return result == SEXP_TRUE || result == SEXP_KNOWN_TRUE;
}

// ---- Renaming ----

namespace {

// Whether a new name fits a node; a longer one is refused.
bool sexp_new_name_fits(const char* new_name)
{
    if (std::strlen(new_name) < TOKEN_LENGTH) {
        return true;
    }
    report_warning(LOCATION, "The name '%s' is longer than %d characters; references keep their old name.", new_name,
                   TOKEN_LENGTH - 1);
    return false;
}

// A reference to a variable stands for the variable's value; renaming the
// thing its value names must not turn it into a reference to another variable.
bool sexp_renamable_atom(int node, const char* old_name)
{
    return !(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) && stricmp_ascii(CTEXT(node), old_name) == 0;
}

void sexp_set_node_text(int node, const char* text)
{
    std::strncpy(Sexp_nodes[node].text, text, TOKEN_LENGTH - 1);
    Sexp_nodes[node].text[TOKEN_LENGTH - 1] = '\0';
}

} // namespace

bool sexp_replace_string_atoms(const char* old_name, const char* new_name)
{
    if (!sexp_new_name_fits(new_name)) {
        return false;
    }
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if ((Sexp_nodes[i].type & 0xff) == SEXP_ATOM && Sexp_nodes[i].subtype == SEXP_ATOM_STRING &&
            sexp_renamable_atom(i, old_name)) {
            sexp_set_node_text(i, new_name);
        }
    }
    return true;
}

namespace {

// Calls visit(node) for every number or string argument of the argument type
// in the formula at root (nested operators included).
template <typename Visit>
void sexp_visit_typed_arguments(int argument_type, int root, Visit&& visit)
{
    if (!sexp_node_in_use(root)) {
        return;
    }
    if (SEXP_NODE_TYPE(root) == SEXP_LIST) {
        for (int element = root; element != -1; element = Sexp_nodes[element].rest) {
            sexp_visit_typed_arguments(argument_type, Sexp_nodes[element].first, visit);
        }
        return;
    }
    if (!sexp_is_operator_atom(root)) {
        return;
    }

    const int op = get_operator_index(root);
    int position = 0;
    for (int argument = Sexp_nodes[root].rest; argument != -1; argument = Sexp_nodes[argument].rest, ++position) {
        if (Sexp_nodes[argument].first != -1) {
            sexp_visit_typed_arguments(argument_type, Sexp_nodes[argument].first, visit);
            continue;
        }
        const int subtype = Sexp_nodes[argument].subtype;
        if (op >= 0 && SEXP_NODE_TYPE(argument) == SEXP_ATOM &&
            (subtype == SEXP_ATOM_NUMBER || subtype == SEXP_ATOM_STRING) &&
            query_operator_argument_type(op, position) == argument_type) {
            visit(argument);
        }
    }
}

} // namespace

void sexp_rename_arguments_in_formula(const char* old_name, const char* new_name, int argument_type, int root)
{
    sexp_visit_typed_arguments(argument_type, root, [&](int argument) {
        if (sexp_renamable_atom(argument, old_name)) {
            sexp_set_node_text(argument, new_name);
        }
    });
}

bool sexp_rename_references(const char* old_name, const char* new_name, int argument_type)
{
    if (std::strcmp(old_name, new_name) == 0) {
        return true;
    }
    if (!sexp_new_name_fits(new_name)) {
        return false;
    }
    for (const int root : sexp_top_level_nodes()) {
        sexp_rename_arguments_in_formula(old_name, new_name, argument_type, root);
    }
    return true;
}

void sexp_rename_references_at_once(const std::vector<std::pair<std::string, std::string>>& pairs, int argument_type)
{
    std::vector<bool> fits;
    fits.reserve(pairs.size());
    for (const auto& pair : pairs) {
        fits.push_back(pair.first == pair.second || sexp_new_name_fits(pair.second.c_str()));
    }
    // Every reference is matched against the names it held before any
    // renaming, so a name given up by one pair and taken by another is not
    // renamed twice.
    std::vector<std::pair<int, std::size_t>> renames;
    for (const int root : sexp_top_level_nodes()) {
        sexp_visit_typed_arguments(argument_type, root, [&](int argument) {
            for (std::size_t p = 0; p < pairs.size(); ++p) {
                if (sexp_renamable_atom(argument, pairs[p].first.c_str())) {
                    if (fits[p] && pairs[p].first != pairs[p].second) {
                        renames.emplace_back(argument, p);
                    }
                    return;
                }
            }
        });
    }
    for (const auto& rename : renames) {
        sexp_set_node_text(rename.first, pairs[rename.second].second.c_str());
    }
}
