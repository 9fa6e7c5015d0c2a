// How operators read their arguments: the value an atom stands for, the
// mission variable a node refers to, and the small cache record an atom keeps
// so that repeated lookups by name are avoided.
#pragma once

struct wing;

// Kinds of sexp_node_cache.
constexpr int SEXP_CACHE_NUMBER = 4;
constexpr int SEXP_CACHE_SHIP_ENTRY = 5;
constexpr int SEXP_CACHE_WING = 6;

// What an atom was found to stand for. Owned by its node; never made for a
// variable reference or the placeholder, whose meaning changes.
struct sexp_node_cache {
    int kind = 0;
    int number = 0;           // SEXP_CACHE_NUMBER
    int index = -1;           // ship registry record, SEXP_CACHE_SHIP_ENTRY
    wing* wing_ptr = nullptr; // SEXP_CACHE_WING
};

// Releases a node's cache record, if any.
void sexp_node_cache_release(int node);

// Index into Sexp_variables of the variable the node refers to, -1 when it is
// no variable reference or names none.
int node_variable_index(int node);

// The leading decimal integer of what the atom stands for (0 when none),
// cached on the atom. Relies on caches the editor does not keep.
int sexp_atom_number(int node);
