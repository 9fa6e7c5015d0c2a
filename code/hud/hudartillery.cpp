#include "hud/hudartillery.h"

#include "parse/string_utils.h"

std::vector<ssm_info> Ssm_strike_types;

int ssm_info_lookup(const char* name)
{
    return find_index_by_name(Ssm_strike_types, name, [](const ssm_info& ssm) { return ssm.name; });
}

void ssm_strike_launch(object* target, const vec3d* start, int index, int team)
{
    Assertion(target != nullptr, "target != NULL");
    Assertion(start != nullptr, "start != NULL");
    (void)index;
    (void)team;
}
