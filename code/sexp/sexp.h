// The node pool that holds every s-expression of a mission (event and goal
// formulas, cues, orders, the editor's formulas) as trees of numbered nodes,
// with the small operations on nodes and trees that the rest of the engine
// uses. Holders keep node numbers, never pointers: the pool moves when it grows.
#pragma once

#include "sexp/sexp_operators.h"

#include "globalincs/pstypes.h"

#include <string>
#include <utility>
#include <vector>

// Texts of nodes, names of variables: at most 31 characters and a terminator.
constexpr int TOKEN_LENGTH = 32;

// Node types (low byte of sexp_node::type) and the flag bits above them.
constexpr int SEXP_NOT_USED = 0;
constexpr int SEXP_LIST = 1;
constexpr int SEXP_ATOM = 2;
constexpr int SEXP_FLAG_VARIABLE_REF = 0x40000000;                 // the atom names a mission variable
constexpr int SEXP_FLAG_PERSISTENT = static_cast<int>(0x80000000); // survives a pool reset

// Subtypes.
constexpr int SEXP_ATOM_LIST = 0;
constexpr int SEXP_ATOM_OPERATOR = 1;
constexpr int SEXP_ATOM_NUMBER = 2;
constexpr int SEXP_ATOM_STRING = 3;

// Special-argument bits of sexp_node::flags.
constexpr int SEXP_NODE_ARG_VALID = 0x1;
constexpr int SEXP_NODE_ARG_SELECTED = 0x2;
constexpr int SEXP_NODE_ARG_PLACEHOLDER = 0x4;
constexpr int SEXP_NODE_TREE_HAS_PLACEHOLDER = 0x8;
constexpr int SEXP_NODE_TREE_LACKS_PLACEHOLDER = 0x10;
constexpr int SEXP_NODE_VARIABLE_CHECKED = 0x20;

// Nodes are added and removed in steps of this many.
constexpr int SEXP_NODE_GROWTH = 250;

struct sexp_node_cache;

// One node. An operator call is a chain linked by `rest`: the operator atom,
// then its arguments; an argument that is itself a call is a list node whose
// `first` is that call's operator atom.
struct sexp_node {
    char text[TOKEN_LENGTH]; // operator name, number, string, or variable name (editor) / index (game)
    int op_index;            // cached index into Operators, -2 when not looked up
    int type;                // SEXP_NOT_USED, SEXP_LIST or SEXP_ATOM with the flag bits
    int subtype;
    int first;                 // a list's first element, -1 for an atom
    int rest;                  // next element of the enclosing list, -1 at its end
    int value;                 // stored evaluation state
    int flags;                 // SEXP_NODE_* bits
    sexp_node_cache* cache;    // owned; null when none
    int cached_variable_index; // -1 when none
};

// The pool: Num_sexp_nodes records, null and 0 before first use and after a
// reset that keeps nothing. Re-read after every allocation.
extern sexp_node* Sexp_nodes;
extern int Num_sexp_nodes;

// The shared "true" and "false" operator atoms, made again by every reset.
extern int Locked_sexp_true;
extern int Locked_sexp_false;

// The editor's copied formula, -1 when none.
extern int Sexp_clipboard;

// The colour the fade operators remember, cleared by the pool reset.
extern int Sexp_fade_colour[3];

// Whether node is the number of a node of the pool (-1, no node, is not).
inline bool sexp_node_in_range(int node)
{
    return node >= 0 && node < Num_sexp_nodes;
}

// Type without the flag bits; SEXP_NOT_USED for a number outside the pool.
int SEXP_NODE_TYPE(int node);

// The links a reader of an operator's arguments follows, in every build -1
// for -1 (an argument the call does not have) and for any number outside the
// pool: the node after node in its list (a call's next argument), and a
// list's first element (the operator atom of a nested call; -1 for an atom).
inline int CDR(int node)
{
    return sexp_node_in_range(node) ? Sexp_nodes[node].rest : -1;
}
inline int CAR(int node)
{
    return sexp_node_in_range(node) ? Sexp_nodes[node].first : -1;
}

// ---- Pool ----

// A new node filled from the arguments, or one of the locked nodes for a
// "true" or "false" operator atom. The pool grows when it is full.
int sexp_node_alloc(const char* text, int type, int subtype, int first, int rest);
// A node that never stands in for a shared "true" or "false" atom, for callers
// that link such an atom into a list of their own (an operator that stands
// bare among a call's arguments, followed by the next argument).
int sexp_node_alloc_unshared(const char* text, int type, int subtype, int first, int rest);
// Lowest free node, -1 when the pool is empty or full. The search starts past
// the nodes known to be in use, so taking the nodes of a formula one after the
// other takes time that grows with the formula, not with its square.
int sexp_find_free_node();
// Gives one node back to the pool as it stands, without following its links
// or unlinking it: for nodes nothing in use links to. The locked nodes stay.
void sexp_node_give_back(int node);
// Frees the node with everything below its `first` and unlinks it from the
// list that held it. Returns the number of nodes freed (0 for a locked node).
int sexp_node_free(int node);
// Frees a whole formula: the `rest` chain after node, then node. -1 and the
// locked nodes free nothing. Both look over the whole pool once for what
// linked to the freed nodes.
int sexp_free_formula(int node);
// The same for a formula nothing outside it links to (its holder has dropped
// the link): no look over the pool, so it takes time that grows with the
// formula alone.
int sexp_free_detached(int node);
// Marks (clears) a formula as surviving pool resets.
void sexp_set_persistent_mark(int node);
void sexp_clear_persistent_mark(int node);
// Values, caches and remembered variable indices of a tree back to unknown.
void sexp_reset_node_values(int node);
// The reset before a mission is loaded or the editor clears its mission: the
// special-argument state, the network records, the pool (persistent nodes
// stay), both variable tables, the locked nodes and the fade colour.
void sexp_nodes_reinit();
// The pool part of the reset: frees every node that is not persistent and
// gives back memory past the last persistent node.
void sexp_pool_compact();

// ---- Lookups ----

// Index into Operators of the operator named by the node's text, -1 when none.
// Cached on the node outside the editor.
int get_operator_index(int node);
// Operator code of the node's text, 0 when it names no operator.
int sexp_node_operator_code(int node);
// What the node stands for: a variable's value for a variable reference, the
// current special argument for "<argument>", else its own text.
const char* CTEXT(int node);
// The operator atom of the call that has node as an argument, -1 when none.
// These three answer from tables of the whole pool, made again after the pool
// changed (a node taken or given back), so that asking for every call of a
// long formula takes time that grows with it.
int sexp_parent_operator(int node);
// The lowest-numbered node whose `first` is node, -1 when none.
int sexp_list_holding(int node);
// The position (from 0) among the arguments of the call around it of the
// list sexp_list_holding gives for the call at op_node, -1 when none.
int sexp_call_position(int op_node);
// Zero-based position, among the arguments of the operator atom parent, of
// the argument whose `first` is child; -1 when none.
int find_argnum(int parent, int child);
// Whether node is root or lies below it through `first` and `rest`.
bool sexp_tree_contains(int node, int root);
// Whether node is in use and no other node links to it.
bool sexp_node_is_top_level(int node);
// Every such node, lowest first, found in one pass over the pool.
std::vector<int> sexp_top_level_nodes();
// Same shape and texts (without regard to case).
bool sexp_trees_equal(int a, int b);
// A copy of the tree from node (with its `rest` chain), -1 for -1.
int sexp_copy_tree(int node);
// Whether node evaluates to true now.
bool sexp_evaluates_true(int node);

// ---- Renaming (editor) ----

// Every string atom that stands for old_name (without regard to case) takes
// new_name. False, with nothing changed, when new_name does not fit a node.
bool sexp_replace_string_atoms(const char* old_name, const char* new_name);
// In every formula, the number and string arguments of the argument type that
// stand for old_name take new_name. False, with nothing changed, when new_name
// does not fit a node.
bool sexp_rename_references(const char* old_name, const char* new_name, int argument_type);
// Renames by every (old, new) pair together: each reference of the argument
// type is renamed at most once, by the first pair whose old name it held
// before any renaming (a pair of equal names keeps its references). A pair
// whose new name does not fit a node is left out with a warning.
void sexp_rename_references_at_once(const std::vector<std::pair<std::string, std::string>>& pairs, int argument_type);
// The same for one formula.
void sexp_rename_arguments_in_formula(const char* old_name, const char* new_name, int argument_type, int root);

// Owners reported by sexp_find_name_reference, as kind * 0x10000 + index.
enum sexp_reference_owner : int {
    SEXP_REF_SHIP_ARRIVAL = 1,
    SEXP_REF_SHIP_DEPARTURE = 2,
    SEXP_REF_WING_ARRIVAL = 3,
    SEXP_REF_WING_DEPARTURE = 4,
    SEXP_REF_EVENT = 5,
    SEXP_REF_GOAL = 6,
    SEXP_REF_DEBRIEFING = 9,
    SEXP_REF_BRIEFING = 10,
};

// Where a name is used: the lowest string atom that stands for it goes to
// out_node (when given), and its owner is returned as kind * 0x10000 + index.
// 0 when no atom names it, -0x10000 when no owner holds the atom.
int sexp_find_name_reference(const char* name, int* out_node = nullptr);
