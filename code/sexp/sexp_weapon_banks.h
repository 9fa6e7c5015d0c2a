// Operators on a ship's weapon banks: the bank locks, the weapon class in a
// bank and the ammunition of a ship's or a turret's bank, with the replays a
// multiplayer client runs on the host's records (each reads the current
// record of Current_sexp_network_packet).
#pragma once

struct ship_weapon_state;

// The most ammunition a bank of that capacity holds of the weapon class:
// capacity over the class's cargo size, to the nearest whole number; 0 for a
// class without a cargo size or no class at all.
int sexp_bank_maximum(int weapon_class, int capacity);

// Sets the bank's ammunition and rearm limit (a negative value leaves
// either), both kept within the bank maximum. A bank outside the banks of
// that kind, or a primary bank holding a weapon without ammunition, is left.
void sexp_set_bank_ammo(ship_weapon_state* weapons, int bank, int ammo, int rearm_limit, bool primary);

// set-primary-weapon and set-secondary-weapon.
int sexp_set_weapon(int node, bool primary);
// set-primary-ammo, set-secondary-ammo and their turret forms.
int sexp_set_ammo(int node, bool turret, bool primary);
// The six lock and unlock operators: ship flag and parse flag (-1 for none);
// locking the afterburner also stops a running one.
int sexp_weapon_lock(int node, int ship_flag, int parse_flag, bool lock, bool afterburner);

void multi_sexp_set_weapon_replay();
void multi_sexp_set_ammo_replay(bool turret, bool primary);
void multi_sexp_set_num_countermeasures_replay();
void multi_sexp_set_ets_values_replay();
