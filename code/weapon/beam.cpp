#include "weapon/beam.h"

int beam_launch(const beam_fire_request* fire_info)
{
    // The beam pool does not exist yet, so no beam can be taken from it.
    (void)fire_info;
    return -1;
}

int beam_parent_object(const object* beam_objp)
{
    (void)beam_objp;
    return -1;
}

int beam_weapon_class(const object* beam_objp)
{
    (void)beam_objp;
    return -1;
}

bool beam_end_points(const object* beam_objp, vec3d* start, vec3d* end)
{
    (void)beam_objp;
    (void)start;
    (void)end;
    return false;
}
