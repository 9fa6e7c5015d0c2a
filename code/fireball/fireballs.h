// Fireballs: explosions and warp effects drawn from the fireball types. So far
// the table of types with the unique ids by which other tables, missions and
// formulas name them; no fireball table is read yet, so the table is empty
// and no name resolves.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_FIREBALL_TYPES = 32;

struct fireball_class {
    char unique_id[NAME_LENGTH] = {}; // may be empty
};

// The first Num_fireball_types records are in use; a type is its index.
extern fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
extern int Num_fireball_types;

// Index of the fireball type of that name (without regard to case), -1 none.
int fireball_type_lookup(const char* name);
