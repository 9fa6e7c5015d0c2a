#include "ship/awacs.h"

#include "object/object.h"
#include "ship/ship.h"

unsigned char Awacs_team_visible[MAX_AWACS_TEAMS][MAX_SHIPS] = {};

float awacs_visibility_level(const object* target, const ship* viewer, bool consult_awacs)
{
    (void)consult_awacs;
    Assertion(target != nullptr, "target");
    Assertion(viewer != nullptr, "viewer");
    if (target == nullptr || viewer == nullptr || viewer->objnum < 0) {
        return AWACS_NONE;
    }
    const float distance = vm_vec_dist(&Objects[viewer->objnum].pos, &target->pos);
    float full = AWACS_FULL;
    if (viewer->flags[Ship::Ship_Flags::Primitive_sensors]) {
        full = static_cast<int>(distance) < viewer->primitive_sensor_range ? AWACS_PARTIAL : AWACS_NONE;
    }
    if (target->type != OBJ_SHIP) {
        return full;
    }
    if (target->instance < 0 || target->instance >= MAX_SHIPS) {
        return AWACS_NONE;
    }
    const ship& tship = Ships[target->instance];
    const bool stealth = tship.flags[Ship::Ship_Flags::Stealth];
    if ((tship.team == viewer->team && !(stealth && tship.flags[Ship::Ship_Flags::Friendly_stealth_invis])) ||
        tship.tag_time_left > 0.0f || tship.tag_level2_time_left > 0.0f) {
        return full;
    }
    return stealth ? AWACS_NONE : full;
}

bool awacs_ship_visible(const object* target, const ship* viewer)
{
    Assertion(target != nullptr, "target");
    Assertion(viewer != nullptr, "viewer");
    if (target == nullptr || viewer == nullptr || target->type != OBJ_SHIP) {
        return false;
    }
    if (viewer->flags[Ship::Ship_Flags::Primitive_sensors]) {
        return false;
    }
    if (viewer->team < 0 || viewer->team >= MAX_AWACS_TEAMS || target->instance < 0 || target->instance >= MAX_SHIPS) {
        return false;
    }
    return Awacs_team_visible[viewer->team][target->instance] != 0;
}
