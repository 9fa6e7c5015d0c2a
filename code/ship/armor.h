// Armor and damage types. Damage types are plain names that come into being
// when any table first names them; an armor type turns incoming damage of each
// damage type into the damage applied, through a small program of
// calculations per damage type, and says how much damage pierces shields.
// Read once from "armor.tbl" and "*-amr.tbm". Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// A damage type is its index here (-1 none); names have at most
// NAME_LENGTH - 1 characters.
extern std::vector<QRT_string> Damage_type_names;

// Index of the damage type of that name (without regard to case), -1 none.
int damage_type_lookup(const char* name);

// As damage_type_lookup, appending the name when it is new. A name of
// NAME_LENGTH or more characters is cut to NAME_LENGTH - 1 with a warning.
int damage_type_add(const char* name);

// Calculation codes of a damage rule.
enum armor_calculation : int {
    AT_TYPE_ADDITIVE = 0,
    AT_TYPE_MULTIPLICATIVE,
    AT_TYPE_EXPONENTIAL,
    AT_TYPE_EXPONENTIAL_BASE,
    AT_TYPE_CUTOFF,
    AT_TYPE_REVERSE_CUTOFF,
    AT_TYPE_INSTANT_CUTOFF,
    AT_TYPE_INSTANT_REVERSE_CUTOFF,
    AT_TYPE_CAP,
    AT_TYPE_INSTANT_CAP,
    AT_TYPE_SET,
    AT_TYPE_LOAD,
    AT_TYPE_STORE,
    AT_TYPE_RANDOM,
    NUM_ARMOR_CALCULATION_TYPES
};

// Where a calculation takes its argument from, besides stored values 0..7.
constexpr int AT_CONSTANT_NOT_USED = -1; // the literal argument
constexpr int AT_CONSTANT_BAD = -2;      // an unknown constant name
constexpr int AT_CONSTANT_BASE_DMG = -3;
constexpr int AT_CONSTANT_CURRENT_DMG = -4;
constexpr int AT_CONSTANT_DIFF_FACTOR = -5;
constexpr int AT_CONSTANT_RANDOM = -6;
constexpr int AT_CONSTANT_PI = -7;

// Stored values of one damage calculation, numbered 0 to 7.
constexpr int AT_NUM_STORAGE_LOCATIONS = 8;

// Piercing types of a rule.
constexpr int SADTF_PIERCING_NONE = 0;
constexpr int SADTF_PIERCING_DEFAULT = 1;
constexpr int SADTF_PIERCING_RETAIL = 2;

// When the difficulty factor applies.
constexpr int ADT_DIFF_SCALE_FIRST = 0;
constexpr int ADT_DIFF_SCALE_LAST = 1;
constexpr int ADT_DIFF_SCALE_MANUAL = 2;

// armor_type::flags
constexpr int SAF_IGNORE_SS_ARMOR = 1;

// What an armor does to one damage type.
struct armor_damage_rule {
    int damage_type = -1;
    std::vector<int> calculations;
    std::vector<float> arguments;
    std::vector<int> argument_sources;
    float piercing_start_limit = 0.1f;
    float shield_piercing_fraction = 0.0f;
    int piercing_type = -1;
    int difficulty_scale_type = ADT_DIFF_SCALE_FIRST;
};

struct armor_type {
    char name[NAME_LENGTH] = {};
    std::vector<armor_damage_rule> rules;
    int flags = 0;
};

// The armor types in reading order; an armor type is its index (-1 none).
extern std::vector<armor_type> Armor_types;

// Reads one armor table file; a parse failure ends that file.
void parse_armor_table(const char* filename);
// Reads "armor.tbl" and every "*-amr.tbm", once per run.
void armor_tables_load();
// Forgets the armor and damage types read, so that the next load reads the
// tables again.
void armor_tables_reset();

// Index of the first armor type of that name (without regard to case), -1 none.
int armor_type_lookup(const char* name);
// Stores the name, cut to NAME_LENGTH - 1 characters with a warning.
void armor_type_set_name(armor_type* armor, const char* name);

// The damage left of `damage` after the armor (an index of Armor_types).
// Without a rule for the damage type it is damage times diff_factor; with the
// beam flag the per-170-ms table values are scaled to the frame time. Never
// negative and always finite.
float armor_apply_damage(int armor, float damage, int damage_type, float diff_factor, bool is_beam);
float armor_shield_pierce_percentage(int armor, int damage_type);
int armor_piercing_type(int armor, int damage_type);
float armor_piercing_limit(int armor, int damage_type);

// Name-to-code lookups of the table's words (without regard to case).
int armor_calculation_lookup(const char* name);     // -1 unknown
int armor_constant_lookup(const char* name);        // AT_CONSTANT_BAD unknown
int armor_difficulty_scale_lookup(const char* name); // -1 unknown
int armor_piercing_type_lookup(const char* name);   // SADTF_PIERCING_RETAIL unknown

void armor_damage_rule_clear(armor_damage_rule* rule);
