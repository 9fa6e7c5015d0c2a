// Medals: the entries of the medal table that missions award by name. So far
// the names; the medal table reader fills them.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

struct medal_record {
    char name[NAME_LENGTH] = {};
};

extern std::vector<medal_record> Medals;

// Index of the medal of that name (without regard to case), -1 when none.
int medal_lookup(const char* name);
