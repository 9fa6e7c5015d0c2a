// How operators read their arguments: the value an argument stands for, the
// mission variable a node refers to, the ship, wing, player or team an atom
// names, angles and vectors given as three numbers, and the small cache record
// an atom keeps so that repeated lookups by name are avoided. Every reader
// follows the placeholder "<argument>" to the argument it stands for.
#pragma once

#include "math/vecmat.h"

struct wing;
struct ship_registry_record;
class object;
class player;
class waypoint;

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

// The argument node the placeholder "<argument>" stands for (the node itself
// otherwise).
int sexp_follow_placeholder(int node);
// Caches the number on the atom, unless it is a variable reference or the
// placeholder.
void sexp_cache_number(int node, int number);

// The node's numeric value: an atom's number, or the result of the call it
// holds. A call whose stored value ends as SEXP_NAN (SEXP_NAN_FOREVER) gives 0
// and sets is_nan (is_nan_forever); both flags are cleared first.
int sexp_eval_number(int node, bool& is_nan, bool& is_nan_forever);

// The leading decimal integer of what the atom stands for (0 when none),
// cached on the atom. Relies on caches the editor does not keep.
int sexp_atom_number(int node);
// Whether what the atom stands for is an optional sign and decimal digits only.
bool sexp_atom_is_number(int node);

// The ship registry record (wing) the atom names, null when none. A found one
// is cached on the atom; a missing one is looked up again next time.
ship_registry_record* sexp_ship_entry(int node);
wing* sexp_wing(int node);

// The player flying the ship the node names (the record given), null when
// none; with include_arriving a network player whose ship is still to arrive
// counts too. player_slot (when given) receives the network slot or -1.
player* sexp_player_from_ship_node(int node, bool include_arriving, int* player_slot = nullptr);
player* sexp_player_from_ship_entry(const ship_registry_record* ship_entry, bool include_arriving,
    int* player_slot = nullptr);

// Up to three numbers from the node cursor, which advances past each one read:
// whole degrees as pitch, bank and heading in radians (missing ones 0), or x,
// y and z (missing ones 0). Return how many were read; the flags merge those of
// the numbers.
int sexp_eval_angles(angles* a, int* node, bool* is_nan, bool* is_nan_forever);
int sexp_eval_vector(vec3d* vec, int* node, bool* is_nan, bool* is_nan_forever);

// Up to three numbers from the node cursor, which advances past each one read;
// a missing integer becomes default_value, a missing float keeps its value.
// Return how many were read; the not-a-number flags of the numbers are merged
// into the two flags (which the callers clear).
// With a conversion, each number read goes through it.
int eval_int_triple(int* node, int* x, int* y, int* z, bool* is_nan, bool* is_nan_forever, int default_value = 0,
    int (*conversion)(int) = nullptr);
int eval_number_triple(int* node, float* x, float* y, float* z, bool* is_nan, bool* is_nan_forever);
// The same with each number read converted, a missing one default_value.
int eval_number_triple(int* node, float* x, float* y, float* z, bool* is_nan, bool* is_nan_forever,
    float (*conversion)(int), float default_value);
// Two integers, each present one through the conversion (none: as read), a
// missing one default_value.
int eval_int_pair(int* node, int* x, int* y, bool* is_nan, bool* is_nan_forever, int (*conversion)(int),
    int default_value);
// Six numbers as floats into numbers[0..5] (missing ones 0); the flags are
// cleared first. Returns how many were present.
int sexp_eval_six_floats(int& node, bool& is_nan, bool& is_nan_forever, float* numbers);

// Numbers taken one after another from the node cursor, which advances past
// each one read. Both flags are first cleared, then set when any number read
// was not a number now (never); a missing number gives 0. Each returns how
// many numbers were present.
int sexp_eval_next_number(int& node, bool& is_nan, bool& is_nan_forever, int& number);
int sexp_eval_two_numbers(int& node, bool& is_nan, bool& is_nan_forever, int& first, int& second);
int sexp_eval_three_numbers(int& node, bool& is_nan, bool& is_nan_forever, int& first, int& second, int& third);
int sexp_eval_next_float(int& node, bool& is_nan, bool& is_nan_forever, float& number);
int sexp_eval_two_floats(int& node, bool& is_nan, bool& is_nan_forever, float& first, float& second);
int sexp_eval_three_floats(int& node, bool& is_nan, bool& is_nan_forever, float& first, float& second, float& third);
// Four integers, each present one through the conversion (none: as read), a
// missing one default_value; the flags are merged into those given.
int eval_int_quad(int* node, int* a, int* b, int* c, int* d, bool* is_nan, bool* is_nan_forever,
    int (*conversion)(int), int default_value);

// 0 when the text is a point written "(x y z)": three unsigned decimals, at
// most one blank or tab after the opening parenthesis, between numbers, before
// the closing one and after it; -1 otherwise.
int sexp_is_coordinate_text(const char* text);

// The generic subsystem names: 1 for "<all engines>", 2 for "<all turrets>",
// 0 for any other text (case-sensitive).
int sexp_special_subsystem_kind(const char* text);
// Whether the record has a parse object whose class is that of the record's ship.
bool ship_registry_class_matches(const ship_registry_record* entry);

// Kinds of OSWPT.
constexpr int OSWPT_TYPE_NONE = 0;
constexpr int OSWPT_TYPE_SHIP = 1;
constexpr int OSWPT_TYPE_WING = 2;
constexpr int OSWPT_TYPE_WAYPOINT = 3;
constexpr int OSWPT_TYPE_SHIP_ON_TEAM = 4;
constexpr int OSWPT_TYPE_WHOLE_TEAM = 5;
constexpr int OSWPT_TYPE_PARSE_OBJECT = 6;
constexpr int OSWPT_TYPE_EXITED = 7;
constexpr int OSWPT_TYPE_WING_NOT_PRESENT = 8;

// What a ship, wing, waypoint or team argument resolves to. The pointers are
// not owned; name points into the registry record or the wing.
struct OSWPT {
    const char* name = nullptr;
    int type = OSWPT_TYPE_NONE;
    ship_registry_record* ship_entry = nullptr; // ship, parse object, exited ship
    object* objp = nullptr;                     // ship, wing leader, waypoint
    wing* wingp = nullptr;                      // wing, exited wing, wing not present
    waypoint* waypointp = nullptr;              // waypoint
    int team = -1;                              // ships of a team, team
};

// Resolves the node, or ctext_override when given, to a target.
void sexp_resolve_target(OSWPT* oswpt, int node, const char* ctext_override = nullptr);

// The team of a text of the form "<any " team name and a closing character
// (without regard to case), -1 when none.
int team_from_any_team_text(const char* text);
