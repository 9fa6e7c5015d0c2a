#include "ai/aiturret.h"

#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship_instance.h"

void turret_gun_world_position(const object* parent, const ship_subsys* turret, vec3d* gun_pos, vec3d* gun_dir,
    bool use_angles, const vec3d* target_point)
{
    (void)use_angles;
    (void)target_point;
    const subsystem_definition* def = turret->system_info;
    vec3d local = def->pnt;
    if (def->turret_num_firing_points > 0) {
        const int index = turret->turret_next_fire_pos % def->turret_num_firing_points;
        local = def->turret_firing_points[index < 0 ? index + def->turret_num_firing_points : index];
    }
    vec3d offset;
    vm_vec_rotate_transposed(&offset, &local, &parent->orient);
    vm_vec_add(gun_pos, &parent->pos, &offset);
    vm_vec_rotate_transposed(gun_dir, &def->turret_norm, &parent->orient);
    if (vm_vec_is_null(gun_dir)) {
        *gun_dir = parent->orient.fvec;
    } else {
        vm_vec_normalize_in_place(gun_dir);
    }
}
