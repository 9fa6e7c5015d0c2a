// Artillery strikes: the strike types of the strike table, which the mission
// operator that calls a strike and the editor's formula tree name. So far the
// table of types by name; reading and launching come with the strike table.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

struct ssm_info {
    char name[NAME_LENGTH] = {};
};

// In table order.
extern std::vector<ssm_info> Ssm_strike_types;

// Index of the strike type of that name (without regard to case), -1 when none.
int ssm_info_lookup(const char* name);
