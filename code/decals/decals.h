// Decals: marks left on objects where weapons hit them. A weapon class keeps a
// creation record naming the decal definition, its size and how long it stays;
// the definitions, the active decals and their drawing come with the decal
// table.
#pragma once

#include "globalincs/pstypes.h"
#include "utils/RandomRange.h"

#include <vector>

// How a weapon's impact decal is made.
struct decal_creation_info {
    int definition_handle = -1; // decal definition, -1 no decals
    float radius = -1.0f;       // scale on all three axes
    util::uniform_float_range lifetime{-1.0f}; // seconds; the constant -1 means for ever
};

// A decal definition; so far its name (the decal table adds its images).
struct DecalDefinition {
    QRT_string name;
};

// The definitions of the decal tables; empty until one is read.
extern std::vector<DecalDefinition> decalDefinitions;

// False for good once the graphics back end lacks what decals need.
extern bool Decals_enabled;

// Index of the first definition of that name (without regard to case), -1 none.
int decals_find_definition(const char* name);

// Loads the images of the record's definition when decals are on and it
// names one (which must exist).
void decals_load_bitmaps(const decal_creation_info& info);

// Reads a decal reference at the parse position into info: a definition name,
// then "+Radius:" and "+Lifetime:", required when required is set.
void decal_creation_info_parse(decal_creation_info& info, bool required);
