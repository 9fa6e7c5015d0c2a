// The cutscenes table: the game's movies with their display names,
// descriptions and viewable flags, which the pilot and campaign-save code
// reset, restore and mark. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

constexpr int CUTSCENE_VIEWABLE = 1 << 0;
constexpr int CUTSCENE_ALWAYS_VIEWABLE = 1 << 1;
constexpr int CUTSCENE_NEVER_VIEWABLE = 1 << 2;

// Longest description the table keeps.
constexpr int CUTSCENE_DESCRIPTION_LENGTH = 4096;

struct cutscene_info {
    char filename[NAME_LENGTH] = {};
    char name[NAME_LENGTH] = {};
    QRT_string description;
    int flags = 0;
};

// In table order; replaced by each cutscenes_read_table.
extern std::vector<cutscene_info> Cutscenes;

// (Re)reads "cutscenes.tbl" from the tables folder. A parse failure is logged
// and keeps the entries read before it. The first entry is viewable.
void cutscenes_read_table();

// Marks the entry of the movie viewable: the entry whose file name without
// extension equals the name's (both without regard to case), else the first
// whose file name contains it; a warning when none does.
void cutscene_mark_viewable(const char* filename);
