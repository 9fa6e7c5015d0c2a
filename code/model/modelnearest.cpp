// The hull point of a model nearest to a point in the world, and the
// vertices the octants list.
#include "model/model_collide.h"

#include "model/modelblock_local.h"
#include "model/modelrender.h"
#include "object/object.h"

namespace {

// The nearest vertex of the submodel and its children (detail-0 tree) to the
// point; best_dist2 and the outputs change only for a nearer one.
void nearest_in_branch(const polygon_model* pm, int submodel, const object* objp, const vec3d* point,
    float* best_dist2, vec3d* best, int* best_submodel, int depth)
{
    // A sound tree is never deeper than the model has submodels, so a greater depth means the
    // child links loop, and the branch is given up.
    if (submodel < 0 || submodel >= pm->n_models || depth > pm->n_models) {
        return;
    }
    const submodel_def& sm = pm->submodel[submodel];
    // Only the submodel's own vertices are passed over here; its children are still visited below.
    if (!sm.no_collisions && !sm.is_thruster) {
        if (const bsp_collision_tree* tree = model_collision_tree_get(sm.collision_tree_index)) {
            for (const vec3d& local : tree->point_list) {
                vec3d world;
                model_local_point_to_world_static(&world, &local, pm, submodel, &objp->orient, &objp->pos);
                const float d2 = vm_vec_dist_squared(&world, point);
                // The strict test keeps the first of two equally near vertices and leaves out one
                // lying exactly at the limit.
                if (d2 < *best_dist2) {
                    *best_dist2 = d2;
                    *best = world;
                    *best_submodel = submodel;
                }
            }
        }
    }
    for (int child = sm.first_child; child >= 0 && child < pm->n_models;
         child = pm->submodel[child].next_sibling) {
        nearest_in_branch(pm, child, objp, point, best_dist2, best, best_submodel, depth + 1);
    }
}

} // namespace

vec3d model_octant_vertex(const model_octant* octant, int index)
{
    Assertion(octant != nullptr && index >= 0 && index < octant->nverts &&
                  index < static_cast<int>(octant->verts.size()),
        "An octant vertex index within the octant is needed");
    // Null entries are possible because model_octants_build fills the list with null before its
    // second pass stores the pointers.
    if (octant == nullptr || index < 0 || index >= static_cast<int>(octant->verts.size()) ||
        octant->verts[static_cast<std::size_t>(index)] == nullptr) {
        return vmd_zero_vector;
    }
    // The entry points into the submodel's BSP block, at a polygon's stored centre, so the block
    // must still be in place.
    return block_vec(octant->verts[static_cast<std::size_t>(index)]);
}

bool model_nearest_hull_point(vec3d* out, const object* objp, const vec3d* point, int* out_submodel,
    float max_dist)
{
    Assertion(out != nullptr && objp != nullptr && point != nullptr, "arguments cannot be null");
    // Set ahead of the checks, so -1 stands for each failure and also for the box fallback at the
    // end.
    if (out_submodel != nullptr) {
        *out_submodel = -1;
    }
    if (out == nullptr || objp == nullptr || point == nullptr) {
        return false;
    }
    *out = objp->pos;
    const int model_num = object_model_number(objp);
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return false;
    }
    // The limit is kept squared: a max_dist of 50 admits vertices below 2500. Zero or less admits
    // none, which leads straight to the box.
    float best_dist2 = max_dist > 0.0f ? max_dist * max_dist : 0.0f;
    int best_submodel = -1;
    vec3d best = objp->pos;
    if (pm->n_detail_levels > 0) {
        nearest_in_branch(pm, pm->detail[0], objp, point, &best_dist2, &best, &best_submodel, 0);
    }
    if (best_submodel >= 0) {
        *out = best;
        if (out_submodel != nullptr) {
            *out_submodel = best_submodel;
        }
        return true;
    }
    // With no vertex in range the model's box gives the point. It comes in the model's frame, so
    // it is rotated back and moved to the world, and the call still succeeds.
    vec3d local = vmd_zero_vector;
    model_bbox_point_distance(&local, model_num, &objp->orient, &objp->pos, point);
    vm_vec_rotate_transposed(out, &local, &objp->orient);
    vm_vec_add_in_place(out, &objp->pos);
    return true;
}
