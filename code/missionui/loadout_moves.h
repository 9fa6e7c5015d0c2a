// Default loadouts of a ship class in a loadout slot, the ship moves between
// the ship pool and the slots, and the writing of a finished slot into a
// ship's weapon banks. Every move works on the current team's views
// (select_loadout_team). Main thread only.
#pragma once

#include "missionui/loadout.h"

#include "globalincs/pstypes.h"

class parse_object;
struct ship_weapon_state;

// Interface sounds the moves ask their caller to play.
constexpr int LOADOUT_SOUND_PLACED = 2;
constexpr int LOADOUT_SOUND_RETURNED = 3;

// The weapons the loadout screens list besides the pool; only appended to.
struct loadout_weapon_list {
    int weapons[LOADOUT_POOL_SIZE];
    int count;
};
extern loadout_weapon_list Primary_weapon_list;
extern loadout_weapon_list Secondary_weapon_list;

// Units of a missile (or of a ballistic primary) that fit a capacity, rounded
// to the nearest, halves away from zero; 0 for no weapon.
int missile_fit(int weapon, int capacity);
int ballistic_fit(int weapon, int capacity);
// The permission bit of the game mode: bit 1 in a multiplayer dogfight, else
// bit 0.
int weapon_flag_for_mode(ubyte flags);

// The class's default weapons, full.
void class_default_loadout(int ship_class, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS]);
// p's subsystem entry named "pilot"; none is a fatal error (-1 when the
// report returns).
int pilot_entry_index(const parse_object* p);
void loadout_from_pilot_entry(int ship_class, int parse_object_index, int wep[LOADOUT_BANKS],
    int count[LOADOUT_BANKS]);
void loadout_from_ship(int ship_index, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS]);
// Empties the count of every weapon the class may not carry in its bank.
void drop_disallowed_weapons(int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS], int ship_class);
// The weapons the mission gave the slot's ship when the class is its own,
// else the class defaults; only what the class may carry.
void slot_default_loadout(int ship_class, int slot, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS]);
// Takes the loadout's units from the weapon pool, never below 0.
void take_loadout_from_pool(int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS], int ship_class);
// Appends the weapon to its list unless there; its position.
int add_to_weapon_list(int weapon);

// Ship moves: 1 done, 0 not; *sound is the interface sound to play.
int swap_slot_ships(int from_slot, int to_slot, int* sound);
int return_slot_ship(int from_slot, int ship_class, int* sound);
int replace_slot_ship(int ship_class, int slot, int* sound);
int fill_slot_ship(int ship_class, int slot, int* sound);

// Writes the slot's weapons into a ship's banks, closing up empty banks.
void apply_slot_to_ship_weapons(ship_weapon_state* swp, const loadout_slot* slot);
int apply_slot_to_object(int objnum, const loadout_slot* slot);
