#include "ai/aiturret.h"

#include "model/model.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

void turret_gun_world_position(const object* objp, const ship_subsys* ssp, vec3d* gpos, vec3d* gvec,
    bool use_angles, const vec3d* targetp)
{
    (void)use_angles;
    (void)targetp;
    Assertion(objp != nullptr && ssp != nullptr && gpos != nullptr, "arguments cannot be null");
    if (objp == nullptr || ssp == nullptr || gpos == nullptr) {
        return;
    }
    *gpos = objp->pos;
    const subsystem_definition* tp = ssp->system_info;
    if (tp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
        const ship& shipr = Ships[objp->instance];
        const polygon_model* pm = shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()
                                      ? model_get_by_id(Ship_info[shipr.ship_info_index].model_num)
                                      : nullptr;
        if (pm != nullptr && tp->turret_num_firing_points > 0) {
            const int point = ssp->turret_next_fire_pos % tp->turret_num_firing_points;
            model_local_point_to_world_static(gpos, &tp->turret_firing_points[point], pm, tp->subobj_num,
                &objp->orient, &objp->pos);
        }
    }
    if (gvec != nullptr) {
        vm_vec_rotate_transposed(gvec, &ssp->turret_normal, &objp->orient);
    }
}
