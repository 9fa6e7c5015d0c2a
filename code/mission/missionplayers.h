// Names and choices a mission gives before its ships: the alternate type
// names and callsigns that ships refer to by index, the player's start ship,
// and for each team the ship classes and weapons offered on the loadout
// screens. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "mission/missionbriefstages.h"

constexpr int MAX_ALT_TYPE_NAMES = 100;
constexpr int MAX_CALLSIGNS = 100;
constexpr int MAX_SHIP_CLASSES_LOADOUT = 500;
constexpr int MAX_WEAPON_TYPES_LOADOUT = 500;

extern char Alt_type_names[MAX_ALT_TYPE_NAMES][NAME_LENGTH];
extern int Alt_type_count;
extern char Callsign_names[MAX_CALLSIGNS][NAME_LENGTH];
extern int Callsign_count;

// The player's start ship as "$Starting Shipname:" names it.
extern char Start_ship_name[NAME_LENGTH];

struct team_loadout {
    int default_ship_class = -1;
    int ship_choice_count = 0;
    int loadout_total = 0; // ships available over all entries
    int ship_list[MAX_SHIP_CLASSES_LOADOUT] = {};
    char ship_class_variables[MAX_SHIP_CLASSES_LOADOUT][NAME_LENGTH] = {};
    int ship_available[MAX_SHIP_CLASSES_LOADOUT] = {};
    char ship_available_variables[MAX_SHIP_CLASSES_LOADOUT][NAME_LENGTH] = {};
    int weapon_choice_count = 0;
    int weapon_pool[MAX_WEAPON_TYPES_LOADOUT] = {};
    int weapon_available[MAX_WEAPON_TYPES_LOADOUT] = {};
    char weapon_pool_variables[MAX_WEAPON_TYPES_LOADOUT][NAME_LENGTH] = {};
    char weapon_available_variables[MAX_WEAPON_TYPES_LOADOUT][NAME_LENGTH] = {};
    ubyte required_weapons[MAX_WEAPON_TYPES_LOADOUT] = {};
};

extern team_loadout Team_loadouts[MAX_TVT_TEAMS];

// The name lists. Lookups and removals compare with case; an add gives the
// new index, -1 when the name is null or the list is full.
int mission_alt_type_add(const char* name);
void mission_alt_type_remove(const char* name);
int mission_alt_type_lookup(const char* name);
// The name at the index; out of range: empty, with a warning once per run.
const char* mission_alt_type_name(int index);
void mission_alt_types_reset();
int mission_callsign_add(const char* name);
void mission_callsign_remove(const char* name);
int mission_callsign_lookup(const char* name);
const char* mission_callsign_name(int index);
void mission_callsign_reset();

// "#Alternate Types:" and then "#Callsigns:", each read when next; both lists
// start empty either way.
void mission_read_name_lists();
