// Armor and damage types. Damage types are plain names that come into being
// when any table first names them; an armor type turns incoming damage of each
// damage type into the damage applied. So far the damage type names.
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
