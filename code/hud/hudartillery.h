// Artillery strikes: the strike types of the strike table, which the mission
// operator that calls a strike and the editor's formula tree name. So far the
// table of types by name; reading and launching come with the strike table.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <vector>

struct ssm_info {
    char name[NAME_LENGTH] = {};
};

// In table order.
extern std::vector<ssm_info> Ssm_strike_types;

// Index of the strike type of that name (without regard to case), -1 when none.
int ssm_info_lookup(const char* name);

class object;

// Launches the strike of type index around start at target for the team. So
// far no strike is launched (the strikes come with the strike table): each
// request is kept in Ssm_strike_requests.
void ssm_strike_launch(object* target, const vec3d* start, int index, int team);

// One strike asked for, as it was asked.
struct ssm_strike_request {
    int target_objnum = -1;
    vec3d start{};
    int index = -1;
    int team = -1;
};
// The last SSM_STRIKE_REQUESTS_MAX requests, oldest first.
constexpr std::size_t SSM_STRIKE_REQUESTS_MAX = 16;
extern std::vector<ssm_strike_request> Ssm_strike_requests;
