// The full nebula: its AWACS range, storm and fog settings as a mission sets
// them. So far the values the mission header and background read and the
// storm choice.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"

// Range of the nebula's sensor cover; -1 when the mission gives none.
extern float Neb2_awacs;
// Name of the current storm type, "none" when none.
extern char Neb2_storm_name[NAME_LENGTH];
// Multipliers of the fog's near and far distances.
extern float Neb2_fog_near_mult;
extern float Neb2_fog_far_mult;

// How the full nebula is drawn: not at all, as the sky model ("spherec.pof"
// in the nebula's texture, the editor's way) or as fog. Only the choice is
// kept so far.
constexpr int NEB2_RENDER_NONE = 0;
constexpr int NEB2_RENDER_POF = 1;
constexpr int NEB2_RENDER_HTL = 2;
extern int Neb2_render_mode;

// The texture of the full nebula and one bit per kind of poof it shows.
extern char Neb2_texture_name[MAX_FILENAME_LEN];
extern int Neb2_poof_flags;

// Prepares the full nebula of the mission for drawing; nothing is drawn yet,
// so there is nothing to prepare.
void nebula_level_init();

// Makes the storm type of that name current; none while no storm types are
// known.
void nebula_storm_select(const char* name);
