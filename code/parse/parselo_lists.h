// Readers of parenthesised lists in tables and missions: integers in which
// quoted names stand for numbers, mission loadouts with counts that may be
// mission variables, floats, booleans, strings and vectors, and lists of flag
// names turned into flag bits through a table of flag definitions.
#pragma once

#include "parse/parselo.h"

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct vec3d;

// How stuff_int_list turns a quoted name into a number.
enum : int {
    SHIP_TYPE = 0,        // index of the mission ship with that name
    SHIP_INFO_TYPE = 1,   // ship class index; unknown names are dropped
    WEAPON_LIST_TYPE = 2, // weapon class index
    RAW_INTEGER_TYPE = 3, // the name read as a decimal number
    WEAPON_POOL_TYPE = 4, // weapon class index; unknown names are dropped
};

// What stuff_loadout_list looks its class names up in.
enum : int {
    MISSION_LOADOUT_SHIP_LIST = 0,    // a team's ship choice: player ships only
    MISSION_LOADOUT_WEAPON_LIST = 1,  // a team's weapon choice: player-allowed weapons only
    CAMPAIGN_LOADOUT_SHIP_LIST = 2,   // a pool: any ship class
    CAMPAIGN_LOADOUT_WEAPON_LIST = 3, // a pool: any weapon class
};

// Four integers per loadout entry: class, the variable that named the class
// (-1 none), count, the variable that gave the count (-1 none).
constexpr int MAX_LOADOUT_LIST_INTS = 2000;

// What the list readers use of the modules above the parser (mission ships,
// ship and weapon classes, the game mode, the mission being read). Each
// module fills in its entries when it starts; until then nothing is found,
// no class is a player class and the game is not multiplayer. Ship class
// lookups and mission variables come from Parse_services.
struct list_reader_services {
    // Index of the mission ship with that name; player-start objects do not
    // count. -1 when none.
    int (*ship_name_lookup)(const char* name) = nullptr;
    // Whether the ship class is marked for player ships.
    bool (*ship_class_is_player_ship)(int ship_class) = nullptr;
    // The weapon classes in table order: how many, a class's name, whether
    // players may select it, and how many weapons it can spawn in its life.
    int (*weapon_class_count)() = nullptr;
    const char* (*weapon_class_name)(int weapon_class) = nullptr;
    bool (*weapon_class_player_allowed)(int weapon_class) = nullptr;
    int (*weapon_class_spawn_total)(int weapon_class) = nullptr;
    // The multiplayer bit of the game mode.
    bool (*game_mode_multiplayer)() = nullptr;
    // Counts a loadout class of the mission being read that does not exist;
    // told the list's lookup kind (ship or weapon list).
    void (*loadout_class_not_found)(int lookup_type) = nullptr;
};

// Constant-initialised, so modules may fill it in from static initialisers.
extern list_reader_services List_reader_services;

// One flag name of a flag_def_list table: the flag it sets (T::NUM_VALUES for
// none), whether the entry is in use, and whether it is a special entry that
// leaves the name unrecognised.
template <typename T>
struct flag_def_list {
    const char* name;
    T def;
    bool in_use;
    bool is_special;
};

// An entry of the older flag-word tables read by read_flag_names.
struct flag_name_bits {
    const char* name;
    int bits;
    ubyte unused;
};

// Every reader skips blanks, requires the opening '(' (else a parse error and
// parse::ParseException "Syntax error") and consumes the closing ')'. The end
// of the text before ')' is a parse error and ends the list the same way.

// Returns how many entries the list had; only the first max_ints are stored.
int stuff_int_list(int* ilp, int max_ints, int lookup_type);
// Into MAX_LOADOUT_LIST_INTS integers; returns how many were stored.
int stuff_loadout_list(int* ilp, int lookup_type);
// Each returns the number of values stored; values past the capacity are
// read and dropped with one parse warning.
int read_float_list(float* flp, int max_floats);
int read_bool_list(bool* blp, int max_bools);
// Strings of at most NAME_LENGTH - 1 characters (longer ones are cut). At
// most max_strings are stored; further strings are read and dropped with one
// parse warning, and *overflow (when given) tells whether that happened.
// Returns the number stored.
int read_string_array(char (*slp)[NAME_LENGTH], int max_strings, bool* overflow = nullptr);
// Cleared first; no limits.
int read_string_vector(std::vector<std::string>& list);
// Appends parenthesised vectors; returns the vector's size.
int read_vector3_list(std::vector<vec3d>& list);
// ORs the bits of every listed name found in the table into dest. Returns
// the number of names read (at most size).
int read_flag_names(int* dest, const flag_name_bits* table, int size);
// The description of a stuff_int_list lookup kind, as messages show it.
const char* lookup_kind_name(int lookup_type);

// Whether the listed name matches the flag table entry (case-insensitive).
bool flag_name_matches(const char* listed, const char* entry_name);
// The check behind read_flag_list_into_set: an entry in use must name a flag.
void flag_def_invalid_value(const char* name);

// Sets the flags of every listed name found in the table; names that match no
// entry, or only special entries, are appended to unparsed when given.
// Returns the number of names read (at most n_defs).
template <typename T, std::size_t N>
int read_flag_list_into_set(flagset<T, N>& dest, const flag_def_list<T>* defs, std::size_t n_defs,
    std::vector<std::string>* unparsed)
{
    std::unique_ptr<char[][NAME_LENGTH]> names(new char[n_defs][NAME_LENGTH]);
    const int count = read_string_array(names.get(), static_cast<int>(n_defs));

    for (int i = 0; i < count; ++i) {
        bool recognised = false;
        for (std::size_t j = 0; j < n_defs; ++j) {
            if (!flag_name_matches(names[i], defs[j].name)) {
                continue;
            }
            if (defs[j].in_use) {
                if (defs[j].def == T::NUM_VALUES) {
                    flag_def_invalid_value(defs[j].name);
                } else {
                    dest.set(defs[j].def);
                }
            }
            if (!defs[j].is_special) {
                recognised = true;
            }
        }
        if (!recognised && unparsed != nullptr) {
            unparsed->emplace_back(names[i]);
        }
    }
    return count;
}
