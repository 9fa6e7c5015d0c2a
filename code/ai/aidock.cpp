#include "ai/aidock.h"

#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "object/objectdock.h"

namespace
{

const polygon_model* object_polygon_model(const object* objp)
{
    const int model_num = object_model_number(objp);
    return model_num >= 0 ? model_get_by_id(model_num) : nullptr;
}

// The dock's point (middle of its two points) and orientation in the model's
// frame.
void ai_dock_model_frame(vec3d* point, matrix* orient, const polygon_model* pm, int dock_index)
{
    const dock_bay& dock = pm->docking_bays[static_cast<std::size_t>(dock_index)];
    vm_vec_avg(point, &dock.pnt[0], &dock.pnt[1]);
    vec3d up;
    vm_vec_sub(&up, &dock.pnt[1], &dock.pnt[0]);
    vm_vec_normalize(&up);
    vm_vector_2_matrix_normalizing(orient, &dock.norm[0], &up);
}

bool dock_index_valid(const polygon_model* pm, int dock_index)
{
    return pm != nullptr && dock_index >= 0 && dock_index < static_cast<int>(pm->docking_bays.size());
}

void ai_dock_stay_hook(object* docker, int docker_index, object* dockee, int dockee_index)
{
    ai_dock_orient_and_approach(docker, docker_index, dockee, dockee_index, DOA_DOCK_STAY);
}

} // namespace

int ai_dock_moving_submodel(const polygon_model* pm, int dock_index)
{
    Assertion(pm != nullptr, "pm cannot be null!");
    if (pm == nullptr) {
        return -1;
    }
    Assertion(dock_index >= 0 && dock_index < pm->n_docks, "for model %s, dock_index %d must be >= 0 and < %d!",
              pm->filename, dock_index, pm->n_docks);
    if (!dock_index_valid(pm, dock_index)) {
        return -1;
    }
    const dock_bay& dock = pm->docking_bays[static_cast<std::size_t>(dock_index)];
    if (dock.num_spline_paths <= 0 || dock.splines.empty()) {
        return -1;
    }
    const int path = dock.splines[0];
    if (path < 0 || path >= static_cast<int>(pm->paths.size())) {
        return -1;
    }
    const int submodel = pm->paths[static_cast<std::size_t>(path)].parent_submodel;
    if (submodel < 0 || submodel >= static_cast<int>(pm->submodel.size())) {
        return -1;
    }
    return pm->submodel[static_cast<std::size_t>(submodel)].movement_type != MOVEMENT_TYPE_NONE ? submodel : -1;
}

void ai_dock_world_frame(vec3d* world_point, matrix* world_orient, const object* objp, const polygon_model* pm,
                         int submodel, int dock_index)
{
    Assertion(world_point != nullptr && world_orient != nullptr && objp != nullptr && pm != nullptr,
              "arguments cannot be null!");
    if (world_point == nullptr || world_orient == nullptr || objp == nullptr || !dock_index_valid(pm, dock_index)) {
        return;
    }
    vec3d local_point;
    matrix local_orient;
    ai_dock_model_frame(&local_point, &local_orient, pm, dock_index);

    // A dock on a moving submodel turns with it: its points, given in the
    // model's frame at rest, are carried through the submodel's current turn.
    const int instance = submodel >= 0 && submodel < pm->n_models ? object_get_model_instance(objp) : -1;
    const polygon_model_instance* pmi = instance >= 0 ? model_instance_get(instance) : nullptr;
    if (pmi != nullptr && pmi->model_num == pm->id) {
        vec3d rest_offset;
        model_submodel_offset_sum(&rest_offset, pm, submodel);
        vec3d in_submodel;
        vm_vec_sub(&in_submodel, &local_point, &rest_offset);
        model_local_point_to_world(world_point, &in_submodel, pm, pmi, submodel, &objp->orient, &objp->pos);
        vec3d fvec;
        vec3d uvec;
        model_local_dir_to_world(&fvec, &local_orient.fvec, pm, pmi, submodel, &objp->orient);
        model_local_dir_to_world(&uvec, &local_orient.uvec, pm, pmi, submodel, &objp->orient);
        vm_vector_2_matrix_normalizing(world_orient, &fvec, &uvec);
        return;
    }

    vec3d offset;
    vm_vec_rotate_transposed(&offset, &local_point, &objp->orient);
    vm_vec_add(world_point, &objp->pos, &offset);
    // Each row of the dock's frame taken in the object's frame.
    vm_matrix_multiply(world_orient, &objp->orient, &local_orient);
}

float ai_dock_orient_and_approach(object* docker, int docker_index, object* dockee, int dockee_index, int kind)
{
    constexpr float result = -99999.9f;
    Assertion(kind == DOA_DOCK_STAY, "Only the stay-docked step is available (kind %d)", kind);
    if (kind != DOA_DOCK_STAY || docker == nullptr || dockee == nullptr) {
        return result;
    }

    const polygon_model* docker_pm = object_polygon_model(docker);
    const polygon_model* dockee_pm = object_polygon_model(dockee);
    if (!dock_index_valid(docker_pm, docker_index) || !dock_index_valid(dockee_pm, dockee_index)) {
        return result;
    }
    Assertion(docker_pm->docking_bays[static_cast<std::size_t>(docker_index)].num_slots == 2,
              "Model %s's dock %d must have two points", docker_pm->filename, docker_index);
    Assertion(dockee_pm->docking_bays[static_cast<std::size_t>(dockee_index)].num_slots == 2,
              "Model %s's dock %d must have two points", dockee_pm->filename, dockee_index);

    // The dockee's dock in the world.
    const int moving = ai_dock_moving_submodel(dockee_pm, dockee_index);
    vec3d dockee_point;
    matrix dockee_orient;
    ai_dock_world_frame(&dockee_point, &dockee_orient, dockee, dockee_pm, moving, dockee_index);

    // The goal: the docker's dock faces the dockee's (forward vectors
    // opposite) with their up vectors agreeing. The docker's orientation O
    // turns its dock frame L into that frame W: W = L * O, so O = L^T * W.
    vec3d docker_local_point;
    matrix docker_local_orient;
    ai_dock_model_frame(&docker_local_point, &docker_local_orient, docker_pm, docker_index);
    vec3d facing = dockee_orient.fvec;
    vm_vec_scale(&facing, -1.0f);
    matrix goal_frame;
    vm_vector_2_matrix_normalizing(&goal_frame, &facing, &dockee_orient.uvec);
    matrix local_transposed;
    vm_matrix_transposed_copy(&local_transposed, &docker_local_orient);
    matrix goal_orient;
    vm_matrix_multiply(&goal_orient, &goal_frame, &local_transposed);
    vm_matrix_orthonormalize(&goal_orient);
    docker->orient = goal_orient;

    // Then the dock points meet.
    vec3d docker_point;
    matrix docker_orient;
    ai_dock_world_frame(&docker_point, &docker_orient, docker, docker_pm, -1, docker_index);
    vec3d move;
    vm_vec_sub(&move, &dockee_point, &docker_point);
    vm_vec_add_in_place(&docker->pos, &move);
    return result;
}

void ai_keep_docked(object* parent, object* child)
{
    Assertion(dock_point_used_with(child, parent) >= 0, "ai_keep_docked: the two objects must be docked directly");
    const int child_index = dock_point_used_with(child, parent);
    const int parent_index = dock_point_used_with(parent, child);
    if (child_index < 0 || parent_index < 0) {
        return;
    }
    ai_dock_orient_and_approach(child, child_index, parent, parent_index, DOA_DOCK_STAY);
}

void ai_dock_init()
{
    Object_ai_hooks.dock_stay = ai_dock_stay_hook;
}
