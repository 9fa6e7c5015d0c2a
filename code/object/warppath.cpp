#include "object/warppath.h"

#include "math/vecmat.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <algorithm>

namespace {

const ship_info* class_of(const object* objp)
{
    return &Ship_info[Ships[objp->instance].ship_info_index];
}

// Steps along the path in stretches no longer than the two radii together
// and reports whether one of the points lies inside the asteroid's reach.
bool path_meets_asteroid(const object* ship_obj, const vec3d* goal, const object* asteroid, float distance)
{
    if (vm_vec_dist(&asteroid->pos, &ship_obj->pos) >= (asteroid->radius + distance) * 2.5f) {
        return false;
    }
    const float reach = 2.5f * distance + asteroid->radius;
    const float together = ship_obj->radius + asteroid->radius;
    if (together <= 0.0f) {
        return false;
    }
    const int count = static_cast<int>(reach / together);
    if (count <= 0) {
        return false;
    }
    vec3d step;
    vm_vec_unit_direction(&step, goal, &ship_obj->pos);
    vm_vec_scale(&step, reach / static_cast<float>(count));
    vec3d point = ship_obj->pos;
    for (int i = 0; i < count; ++i) {
        if (vm_vec_dist(&point, &asteroid->pos) < together) {
            return true;
        }
        vm_vec_add_in_place(&point, &step);
    }
    return false;
}

} // namespace

bool warp_path_collision_predicted(const object* ship_obj, float distance)
{
    if (ship_obj == nullptr || ship_obj->type != OBJ_SHIP) {
        return false;
    }
    vec3d goal;
    vm_vec_scale_add(&goal, &ship_obj->pos, &ship_obj->orient.fvec, distance);
    const bool self_large = ship_class_is_big_or_huge(class_of(ship_obj));
    const float path_radius = std::min(1.5f * ship_obj->radius, 70.0f);

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp == ship_obj) {
            continue;
        }
        if (objp->type == OBJ_SHIP) {
            if (!ship_class_is_big_or_huge(class_of(objp))) {
                continue;
            }
            if (dock_check_find_direct_docked_object(ship_obj, objp)) {
                continue;
            }
            if (collision_path_hits_ship(&ship_obj->pos, &goal, path_radius, objp) != 0) {
                return true;
            }
        } else if (objp->type == OBJ_ASTEROID && !self_large) {
            if (path_meets_asteroid(ship_obj, &goal, objp, distance)) {
                return true;
            }
        }
    }
    return false;
}
