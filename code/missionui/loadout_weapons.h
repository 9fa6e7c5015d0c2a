// Weapon drags on the loadout screens: between the team's weapon pool and a
// slot's banks, or between two banks of a slot, under the rules of bank kind,
// capacity and the ship class's permissions; in a multiplayer game a client
// sends the drag to the host, and the host sends the result to the team. Also
// which weapons the selected slot's ship may carry. Main thread only.
#pragma once

#include "missionui/loadout.h"

struct net_player_record;

// Kinds of drag.
constexpr int LOADOUT_DROP_BANK_TO_LIST = 0;
constexpr int LOADOUT_DROP_LIST_TO_EMPTY_BANK = 1;
constexpr int LOADOUT_DROP_BANK_TO_BANK = 2;
constexpr int LOADOUT_DROP_LIST_TO_FILLED_BANK = 3;

// The slot whose weapons the loadout screen shows, -1 none.
extern int Selected_loadout_slot;

// The kind of drag, -1 for none. Banks and lists are -1 when not part of it.
int loadout_drop_kind(int from_bank, int from_list, int to_bank, int to_list, int slot);
// The entry point of a drag for the local player (player_index -1) or, on the
// host, for Net_players[player_index]. Results: 0 nothing changed, 1 done, 2
// done with fewer units than the bank holds. Values outside the banks (-1..6),
// the weapon classes (-1 or a class), the slots (0..11) or the players
// (-1..11) change nothing.
int request_weapon_drop(int from_bank, int from_list, int to_bank, int to_list, int slot, int player_index);
int apply_weapon_drop(int kind, int from_bank, int from_list, int to_bank, int to_list, int slot, int player_index);

// The moves; *sound is the interface sound to play (-1 none), pl the network
// player the move is made for (null: the local user).
int weapon_to_empty_bank(int weapon, int to_bank, int slot, int* sound, net_player_record* pl);
int weapon_to_filled_bank(int weapon, int to_bank, int slot, int* sound, net_player_record* pl);
int bank_to_bank(int from_bank, int to_bank, int slot, int* sound, net_player_record* pl);
// The bank's units go back to the pool of their own class.
int bank_to_pool(int bank, int slot, int* sound);
// Sends a secondary bank's units beyond its capacity back to the pool.
void trim_bank_to_capacity(int slot, int bank);
void swap_banks(int slot, int bank_a, int bank_b);
int slot_is_unarmed(const loadout_slot* s);

void select_weapon_icon_team(int team);
void select_weapon_slot(int slot);
// Marks in Wl_icons which weapons the class may carry.
void mark_allowed_weapons(int ship_class);
// Shows the local player's own slot, or the first slot holding a ship.
void choose_first_weapon_slot();
