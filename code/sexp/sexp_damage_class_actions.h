// Operators that change how ships and weapons deal and take damage and what
// class a ship is: damage and armor types, copied damage and class changes.
#pragma once

int sexp_weapon_set_damage_type(int node);
int sexp_ship_set_damage_type(int node);
int sexp_set_armor_type(int node);
int sexp_ship_copy_damage(int node);
int sexp_change_ship_class(int node);

// Repeats on a multiplayer client the host's change-ship-class record.
void multi_sexp_change_ship_class_replay();
