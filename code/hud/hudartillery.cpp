#include "hud/hudartillery.h"

#include "object/object.h"
#include "parse/string_utils.h"

std::vector<ssm_strike_request> Ssm_strike_requests;

std::vector<ssm_info> Ssm_strike_types;

int ssm_info_lookup(const char* name)
{
    return find_index_by_name(Ssm_strike_types, name, [](const ssm_info& ssm) { return ssm.name; });
}

void ssm_strike_launch(object* target, const vec3d* start, int index, int team)
{
    Assertion(target != nullptr, "target != NULL");
    Assertion(start != nullptr, "start != NULL");
    if (Ssm_strike_requests.size() >= SSM_STRIKE_REQUESTS_MAX) {
        Ssm_strike_requests.erase(Ssm_strike_requests.begin());
    }
    ssm_strike_request request;
    request.target_objnum = target != nullptr ? OBJ_INDEX(target) : -1;
    if (start != nullptr) {
        request.start = *start;
    }
    request.index = index;
    request.team = team;
    Ssm_strike_requests.push_back(request);
}
