// Medals and ranks: the entries of the medal table that missions award by
// name, and the rank names. So far the names; the table readers fill them.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

struct medal_record {
    char name[NAME_LENGTH] = {};
    char display_name[NAME_LENGTH] = {}; // as the interface shows it
};

extern std::vector<medal_record> Medals;

// Index of the medal of that name (without regard to case), -1 when none.
int medal_lookup(const char* name);

struct rank_record {
    char name[NAME_LENGTH] = {};
};

// The ranks, lowest first.
extern std::vector<rank_record> Ranks;
