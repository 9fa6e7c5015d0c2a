// The background of space: stars, suns, background bitmaps and the skybox. So
// far what the formula reader marks for loading while a mission is read: the
// backgrounds, the sun and background bitmaps that operators will place, and
// whether the mission switches the nebula by an operator.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// A sun or background bitmap of the starfield table.
struct starfield_bitmap {
    QRT_string filename;
    bool preload = false; // load it with the mission
};

extern std::vector<starfield_bitmap> Starfield_bitmaps;
extern std::vector<starfield_bitmap> Sun_bitmaps;

// Index of the entry of that name (without regard to case), -1 when none.
int starfield_bitmap_lookup(const char* name);
int starfield_sun_lookup(const char* name);

// The mission backgrounds (indices) to load with the mission.
extern std::vector<int> Backgrounds_to_preload;

// Whether an operator of the mission switches the nebula.
extern bool Nebula_switched_by_sexp;
