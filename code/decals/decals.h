// Decals: marks left on objects where weapons hit them. A weapon class keeps a
// creation record naming the decal definition, its size and how long it stays;
// the definitions, the active decals and their drawing come with the decal
// table.
#pragma once

#include "utils/RandomRange.h"

// How a weapon's impact decal is made.
struct decal_creation_info {
    int definition_handle = -1; // decal definition, -1 no decals
    float radius = -1.0f;       // scale on all three axes
    util::uniform_float_range lifetime{-1.0f}; // seconds; the constant -1 means for ever
};

// False for good once the graphics back end lacks what decals need.
extern bool Decals_enabled;
