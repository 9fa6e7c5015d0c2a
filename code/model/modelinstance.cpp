// Model instances and the submodel transforms, turret aiming, the rotating
// submodels collisions test apart, and screen extents.
#include "model/model_instance.h"

#include "model/modelanim.h"

#include "io/timer.h"
#include "math/floating.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <cfloat>
#include <cmath>

// The index of a slot is the instance number callers hold. Deleting one instance leaves a null
// slot instead of erasing it, so the numbers of the others stay valid.
std::vector<std::unique_ptr<polygon_model_instance>> Polygon_model_instances;
// Holds one entry per instance whose model has intrinsic-rotating submodels, listing their
// indexes. model_instance_delete takes the entry out again, so no entry outlives its instance.
std::vector<intrinsic_rotation> Intrinsic_rotations;
// Names the instance that model_apply_initial_turret_angles poses. It must be set to a live
// instance before that call, because model_instance_get asserts on the starting -1.
int Model_initial_turret_instance = -1;
// Callbacks through which model code reaches ship data. model_turret_aim tests the one it needs
// for null before calling it.
model_ship_hooks Model_ship_hooks;

namespace {

// The common guard for functions that take a model and an instance together. The asserts state the
// contract, and the returned false gives callers a fallback. The submodel array is null when the
// instance was created for a model that was not found or has no submodels.
bool model_instance_matches(const polygon_model* pm, const polygon_model_instance* pmi)
{
    Assert(pm != nullptr && pmi != nullptr);
    Assert(pm->id == pmi->model_num);
    return pm != nullptr && pmi != nullptr && pm->id == pmi->model_num && pmi->submodel != nullptr;
}

// Also ends the parent walks in this file: a link of -1, or one past the last submodel, stops the
// loop before it is used as an index.
bool model_submodel_valid(const polygon_model* pm, int submodel)
{
    return submodel >= 0 && submodel < pm->n_models;
}

// Brings an angle into 0 to PI2, with PI2 itself left as it is. For example, -PI/2 becomes 3*PI/2,
// and 5*PI goes through 3*PI to PI.
float model_wrap_angle(float angle)
{
    // Infinity minus PI2 is still infinity, so without this test the first loop would not end.
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    while (angle > PI2) {
        angle -= PI2;
    }
    while (angle < 0.0f) {
        angle += PI2;
    }
    return angle;
}

// The direction walk from submodel up to the model frame (no orientation).
void model_dir_to_model(
    vec3d* out, const vec3d* dir, const polygon_model* pm, const polygon_model_instance* pmi, int submodel)
{
    // Working on a copy lets out and dir be the same vector.
    vec3d p = *dir;
    // The walk stops at a submodel without a parent, so the root's own orientation is not applied.
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        vec3d turned;
        vm_vec_rotate_transposed(&turned, &p, &pmi->submodel[s].orientation);
        p = turned;
    }
    *out = p;
}

} // namespace

// ---- Instances ----

int model_instance_create(bool is_ship, int model_num)
{
    int number = -1;
    // Scans from the top, so the highest free slot is reused first: with slots 1 and 3 empty out
    // of four, the new instance gets number 3.
    for (int i = static_cast<int>(Polygon_model_instances.size()) - 1; i >= 0; --i) {
        if (Polygon_model_instances[static_cast<std::size_t>(i)] == nullptr) {
            number = i;
            break;
        }
    }
    if (number < 0) {
        Polygon_model_instances.emplace_back();
        number = static_cast<int>(Polygon_model_instances.size()) - 1;
    }

    // The instance is built aside and moved into its slot at the end, so the slot stays null until
    // the instance is complete.
    auto pmi = std::make_unique<polygon_model_instance>();
    pmi->id = number;
    pmi->model_num = model_num;
    const polygon_model* pm = model_get_by_id(model_num);
    // An unknown model still yields an instance number, but without a submodel array.
    // model_instance_matches then turns it away from the transforms.
    if (pm != nullptr && pm->n_models > 0) {
        pmi->submodel = std::make_unique<submodel_instance[]>(static_cast<std::size_t>(pm->n_models));
    }

    if (pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE) != 0) {
        intrinsic_rotation rotation;
        rotation.is_ship = is_ship;
        rotation.model_instance_num = number;
        // The loop body runs only when n_models is above zero, which is also the condition for the
        // array allocated above, so pmi->submodel is not null here.
        for (int i = 0; i < pm->n_models; ++i) {
            const submodel_def& sm = pm->submodel[i];
            if (sm.movement_type == MOVEMENT_TYPE_INTRINSIC_ROTATE) {
                rotation.submodel_list.push_back(i);
                // Current and desired rate start equal, so the submodel turns at its full rate
                // from the start with no difference left to close.
                pmi->submodel[i].current_turn_rate = sm.intrinsic_turn_rate;
                pmi->submodel[i].desired_turn_rate = sm.intrinsic_turn_rate;
            }
        }
        Assertion(!rotation.submodel_list.empty(),
            "This model has the PM_FLAG_HAS_INTRINSIC_ROTATE flag; why doesn't it have an intrinsic-rotating "
            "submodel?");
        // A model that carries the flag but has no such submodel is not registered, which keeps
        // empty lists out of Intrinsic_rotations.
        if (!rotation.submodel_list.empty()) {
            Intrinsic_rotations.push_back(std::move(rotation));
        }
    }

    Polygon_model_instances[static_cast<std::size_t>(number)] = std::move(pmi);
    return number;
}

void model_instance_delete(int model_instance_num)
{
    Assert(model_instance_num >= 0);
    Assert(model_instance_num < (int)Polygon_model_instances.size());
    if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
        return;
    }
    Assert(Polygon_model_instances[model_instance_num] != nullptr);
    // Only the slot's content goes. Erasing the element would shift every later instance to
    // another number.
    Polygon_model_instances[static_cast<std::size_t>(model_instance_num)].reset();

    // model_instance_create pushes at most one entry per instance, so the search can end at the
    // first hit. The break is also needed because erase invalidates the iterator.
    for (auto it = Intrinsic_rotations.begin(); it != Intrinsic_rotations.end(); ++it) {
        if (it->model_instance_num == model_instance_num) {
            Intrinsic_rotations.erase(it);
            break;
        }
    }
}

// Returns null for a number out of range and for a deleted slot. The table keeps ownership.
// Growing the table does not move an instance, since the slots hold pointers, but deleting the
// instance leaves the returned pointer dangling.
polygon_model_instance* model_instance_get(int model_instance_num)
{
    Assert(model_instance_num >= 0);
    Assert(model_instance_num < (int)Polygon_model_instances.size());
    if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
        return nullptr;
    }
    return Polygon_model_instances[static_cast<std::size_t>(model_instance_num)].get();
}

void model_instance_delete_all()
{
    for (int i = 0; i < static_cast<int>(Polygon_model_instances.size()); ++i) {
        if (Polygon_model_instances[static_cast<std::size_t>(i)] != nullptr) {
            model_instance_delete(i);
        }
    }
    // Clearing the table makes numbering start again at 0, so instance numbers held from before
    // must be dropped. Skybox_instance is such a number and is reset here for that reason.
    Polygon_model_instances.clear();
    Intrinsic_rotations.clear();
    Skybox_instance = -1;
}

// ---- Transforms ----

void model_local_point_to_world(vec3d* out, const vec3d* point, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const matrix* orient, const vec3d* pos)
{
    // With no usable instance the result is the object's own position, not the untransformed
    // point.
    if (!model_instance_matches(pm, pmi)) {
        *out = *pos;
        return;
    }
    vec3d p = *point;
    // Each step turns the point out of the submodel's frame and then adds the offset, which is
    // given in the parent's frame, so the two cannot be swapped. With no turning, point (0,0,1) on
    // a gun at offset (0,0,3) on a base at (0,10,0) becomes (0,0,4), then (0,10,4).
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        vec3d turned;
        vm_vec_rotate_transposed(&turned, &p, &pmi->submodel[s].orientation);
        vm_vec_add(&p, &turned, &pm->submodel[s].offset);
    }
    vec3d world;
    // The walk ends in the model frame. The object's orientation and position then take the point
    // into the world.
    vm_vec_rotate_transposed(&world, &p, orient);
    vm_vec_add(out, &world, pos);
}

// Looks up the instance and its model by number, then hands over to the pointer version. A failed
// lookup gives the object's position, as a mismatch does there.
void model_local_point_to_world(
    vec3d* out, const vec3d* point, int model_instance_num, int submodel, const matrix* orient, const vec3d* pos)
{
    const polygon_model_instance* pmi = model_instance_get(model_instance_num);
    // A null instance short-circuits the model lookup, which would need its model_num.
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    if (pm == nullptr) {
        *out = *pos;
        return;
    }
    model_local_point_to_world(out, point, pm, pmi, submodel, orient, pos);
}

// Works like the point version but without offsets or position, because a direction has no place.
// When model and instance do not match, the direction comes back unturned.
void model_local_dir_to_world(vec3d* out, const vec3d* dir, const polygon_model* pm, const polygon_model_instance* pmi,
    int submodel, const matrix* orient)
{
    if (!model_instance_matches(pm, pmi)) {
        *out = *dir;
        return;
    }
    vec3d p;
    model_dir_to_model(&p, dir, pm, pmi, submodel);
    vm_vec_rotate_transposed(out, &p, orient);
}

void model_local_dir_to_world(vec3d* out, const vec3d* dir, int model_instance_num, int submodel, const matrix* orient)
{
    const polygon_model_instance* pmi = model_instance_get(model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    if (pm == nullptr) {
        *out = *dir;
        return;
    }
    model_local_dir_to_world(out, dir, pm, pmi, submodel, orient);
}

// Gives the same results as the separate point and direction functions, but walks the parent chain
// once. The offset is added to the point alone, and both use the same matrix at each level.
void model_local_point_and_dir_to_world(vec3d* out_point, vec3d* out_dir, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const vec3d* point, const vec3d* dir, const matrix* orient,
    const vec3d* pos)
{
    if (!model_instance_matches(pm, pmi)) {
        *out_point = *pos;
        *out_dir = *dir;
        return;
    }
    // Both inputs are copied before any output is written, so on this path an output may share
    // storage with an input.
    vec3d p = *point;
    vec3d d = *dir;
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        const matrix* m = &pmi->submodel[s].orientation;
        vec3d turned;
        vm_vec_rotate_transposed(&turned, &p, m);
        vm_vec_add(&p, &turned, &pm->submodel[s].offset);
        vm_vec_rotate_transposed(&turned, &d, m);
        d = turned;
    }
    vec3d world;
    vm_vec_rotate_transposed(&world, &p, orient);
    vm_vec_add(out_point, &world, pos);
    vm_vec_rotate_transposed(out_dir, &d, orient);
}

// Gives the world position of the submodel's origin. If model and instance do not match, the
// rotated offset is zero and the result is pos.
void model_submodel_world_position(vec3d* out, const polygon_model* pm, const polygon_model_instance* pmi, int submodel,
    const matrix* orient, const vec3d* pos)
{
    vec3d p;
    model_submodel_offset_rotated(&p, pm, pmi, submodel);
    vec3d world;
    vm_vec_rotate_transposed(&world, &p, orient);
    vm_vec_add(out, &world, pos);
}

// Clears both outputs before reading the input, so a failed call yields the zero vector and the
// identity matrix. It also means out_point must not be the same vector as point.
void model_local_point_to_model(vec3d* out_point, matrix* out_orient, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const vec3d* point)
{
    *out_point = vmd_zero_vector;
    *out_orient = vmd_identity_matrix;
    if (!model_instance_matches(pm, pmi) || !model_submodel_valid(pm, submodel)) {
        return;
    }
    vec3d p = *point;
    matrix m = vmd_identity_matrix;
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        const matrix* turn = &pmi->submodel[s].orientation;
        vec3d turned;
        vm_vec_rotate_transposed(&turned, &p, turn);
        vm_vec_add(&p, &turned, &pm->submodel[s].offset);
        matrix product;
        // The product gathers the turns of the levels passed so far, so out_orient covers the
        // whole chain from submodel to model frame, as out_point does.
        vm_matrix_multiply(&product, turn, &m);
        m = product;
    }
    *out_point = p;
    *out_orient = m;
}

// Runs opposite to model_local_point_to_world: position and object orientation are taken off
// first, then the submodel's offset and orientation.
void model_world_to_submodel_point(vec3d* out, const vec3d* world_point, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const matrix* orient, const vec3d* pos)
{
    vec3d delta;
    vm_vec_sub(&delta, world_point, pos);
    vec3d d;
    vm_vec_rotate_by(&d, &delta, orient);
    if (!model_instance_matches(pm, pmi) || !model_submodel_valid(pm, submodel)) {
        *out = d;
        return;
    }
    const submodel_def& sm = pm->submodel[submodel];
    // Only one level of the tree is undone here, so the submodel must hang directly from the
    // detail-0 root or have no parent.
    Assert((pm->submodel[submodel].parent == pm->detail[0]) || (pm->submodel[submodel].parent == -1));
    // A submodel without a parent shares the model frame, matching the upward walks, which apply
    // neither its offset nor its orientation.
    if (sm.parent < 0) {
        *out = d;
        return;
    }
    vec3d local;
    vm_vec_sub(&local, &d, &sm.offset);
    vm_vec_rotate_by(out, &local, &pmi->submodel[submodel].orientation);
}

// Adds the offsets as stored and ignores all turning, so no instance is needed. Offsets (0,0,3)
// and (0,10,0) give (0,10,3). The offset of the root is left out.
void model_submodel_offset_sum(vec3d* out, const polygon_model* pm, int submodel)
{
    *out = vmd_zero_vector;
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        vm_vec_add_in_place(out, &pm->submodel[s].offset);
    }
}

void model_submodel_offset_rotated(vec3d* out, const polygon_model* pm, const polygon_model_instance* pmi, int submodel)
{
    *out = vmd_zero_vector;
    if (!model_instance_matches(pm, pmi)) {
        return;
    }
    for (int s = submodel; model_submodel_valid(pm, s) && pm->submodel[s].parent >= 0; s = pm->submodel[s].parent) {
        const int parent = pm->submodel[s].parent;
        // A parent that can move turns the offset by its current orientation. One that cannot move
        // adds the offset as it stands.
        if (pm->submodel[parent].can_move) {
            vec3d turned;
            vm_vec_rotate_transposed(&turned, &pm->submodel[s].offset, &pmi->submodel[parent].orientation);
            vm_vec_add_in_place(out, &turned);
        } else {
            vm_vec_add_in_place(out, &pm->submodel[s].offset);
        }
    }
}

void model_submodel_axis_to_world(
    vec3d* out_dir, const polygon_model* pm, const polygon_model_instance* pmi, int submodel, const matrix* orient)
{
    // The submodel is indexed before any range test, so the caller must pass a valid number.
    const submodel_def& sm = pm->submodel[submodel];
    Assert(sm.movement_type == MOVEMENT_TYPE_ROT || sm.movement_type == MOVEMENT_TYPE_INTRINSIC_ROTATE);
    model_local_dir_to_world(out_dir, &sm.movement_axis, pm, pmi, submodel, orient);
}

// Rebuilds the orientation from cur_angle from scratch, so rounding does not build up over many
// frames. Code that changes cur_angle must call this afterwards, or the transforms keep using the
// old matrix.
void model_submodel_update_orientation(const submodel_def* sm, submodel_instance* smi, bool normalise)
{
    // Callers that only try out an angle pass false, so that a value such as -PI_2 is used exactly
    // as set.
    if (normalise) {
        smi->cur_angle = model_wrap_angle(smi->cur_angle);
    }
    // For the three main axes one Euler angle is set and the other two stay zero. Any other axis
    // goes through the general axis-angle form.
    euler_angles a = {};
    switch (sm->movement_axis_id) {
    case MOVEMENT_AXIS_X:
        a.p = smi->cur_angle;
        vm_matrix_from_angles(&smi->orientation, &a);
        break;
    case MOVEMENT_AXIS_Z:
        a.b = smi->cur_angle;
        vm_matrix_from_angles(&smi->orientation, &a);
        break;
    case MOVEMENT_AXIS_Y:
        a.h = smi->cur_angle;
        vm_matrix_from_angles(&smi->orientation, &a);
        break;
    default:
        vm_matrix_from_axis_angle(&smi->orientation, &sm->movement_axis, smi->cur_angle);
        break;
    }
}

// Finds a point on the rotation axis by experiment. A point turned by half a turn lands straight
// across the axis, so the line between its two positions crosses the axis. Two such lines meet on
// it.
void model_submodel_init_axis_point(const polygon_model* pm, polygon_model_instance* pmi, int submodel)
{
    if (!model_instance_matches(pm, pmi) || !model_submodel_valid(pm, submodel)) {
        return;
    }
    const submodel_def& sm = pm->submodel[submodel];
    Assert(sm.movement_type == MOVEMENT_TYPE_ROT || sm.movement_type == MOVEMENT_TYPE_INTRINSIC_ROTATE);
    submodel_instance& smi = pmi->submodel[submodel];
    const vec3d& axis = sm.movement_axis;

    // The unit vector least along the axis (z first, then x, then y on ties).
    const vec3d* pick = &vmd_z_vector;
    // Crossing the axis with a vector nearly parallel to it would give almost zero. For axis
    // (0,0,1) the z product is 1 and the x product 0, so x is picked. For (0,1,0) z already scores
    // 0 and stays.
    float least = std::fabs(vm_vec_dot_product(&axis, &vmd_z_vector));
    const float dx = std::fabs(vm_vec_dot_product(&axis, &vmd_x_vector));
    const float dy = std::fabs(vm_vec_dot_product(&axis, &vmd_y_vector));
    if (dx < least || dy < least) {
        pick = dx <= dy ? &vmd_x_vector : &vmd_y_vector;
    }
    vec3d a;
    vec3d b;
    vm_vec_cross(&a, &axis, pick);
    vm_vec_cross(&b, &axis, &a);

    // The trial angles go into the live instance, because model_local_point_to_world reads the
    // orientation from there. Angle and orientation are both put back afterwards.
    const float saved_angle = smi.cur_angle;
    const matrix saved_orientation = smi.orientation;
    vec3d a0;
    vec3d b0;
    vec3d a1;
    vec3d b1;
    smi.cur_angle = 0.0f;
    model_submodel_update_orientation(&sm, &smi, false);
    // Identity orientation and zero position keep the results in the model frame, so axis_point
    // does not depend on where an object is.
    model_local_point_to_world(&a0, &a, pm, pmi, submodel, &vmd_identity_matrix, &vmd_zero_vector);
    model_local_point_to_world(&b0, &b, pm, pmi, submodel, &vmd_identity_matrix, &vmd_zero_vector);
    smi.cur_angle = PI;
    model_submodel_update_orientation(&sm, &smi, false);
    model_local_point_to_world(&a1, &a, pm, pmi, submodel, &vmd_identity_matrix, &vmd_zero_vector);
    model_local_point_to_world(&b1, &b, pm, pmi, submodel, &vmd_identity_matrix, &vmd_zero_vector);
    smi.cur_angle = saved_angle;
    smi.orientation = saved_orientation;

    // Where the line A0..A1 meets the line B0..B1: the closest point on the first.
    vec3d d1;
    vec3d d2;
    vm_vec_sub(&d1, &a1, &a0);
    vm_vec_sub(&d2, &b1, &b0);
    vec3d c;
    vm_vec_cross(&c, &d1, &d2);
    const float cross_sq = vm_vec_mag_squared(&c);
    float t = FLT_MAX;
    // The lines can only be intersected when they are not nearly parallel, since the division
    // below is by the squared length of their cross product.
    if (cross_sq > 1e-10f) {
        vec3d delta;
        vm_vec_sub(&delta, &b0, &a0);
        vec3d e;
        vm_vec_cross(&e, &delta, &d2);
        // With A from (1,0,0) to (-1,0,0) and B from (0,1,0) to (0,-1,0), c is (0,0,4), cross_sq
        // 16 and e (0,0,2). That gives t = 8 / 16 = 0.5, and the point halfway along A is the
        // origin.
        t = vm_vec_dot_product(&e, &c) / cross_sq;
    }
    vm_vec_scale_add(&smi.axis_point, &a0, &d1, t);
    smi.axis_point_set = true;
}

// Uses the object's orientation and position alone. The definition's point and normal are treated
// as model-frame values, so the current turn of a submodel does not enter.
void vm_transform_point_and_normal(const object* objp, const subsystem_definition* definition, vec3d* out_pnt,
    vec3d* out_norm)
{
    vec3d turned;
    vm_vec_rotate_transposed(&turned, &definition->pnt, &objp->orient);
    vm_vec_add(out_pnt, &turned, &objp->pos);
    vm_vec_rotate_transposed(out_norm, &definition->turret_norm, &objp->orient);
}

// The submodel plays no part in the result: dir is taken as a model-frame direction and turned by
// orient only.
void model_dir_to_world(vec3d* out, const vec3d* dir, int model_num, int submodel, const matrix* orient)
{
    (void)submodel;
    model_get_by_id(model_num);
    vm_vec_rotate_transposed(out, dir, orient);
}

// Both pointers go straight to the rotation with no copy between them, so they must differ.
void vm_vec_unrotate_copy(vec3d* out, const vec3d* v, const matrix* orient)
{
    Assert(out != v);
    vm_vec_rotate_transposed(out, v, orient);
}

// ---- State propagation ----

void model_replicate_submodel_state(
    const polygon_model* pm, polygon_model_instance* pmi, const submodel_instance* source, int submodel, int flags)
{
    Assertion(submodel >= 0 && submodel < pm->n_models,
        "Submodel number (%d) which should be updated is out of range! Must be between 0 and %d. This happened on "
        "model %s.",
        submodel, pm->n_models - 1, pm->filename);
    // A bad index or a mismatched instance returns before anything is written.
    if (!model_submodel_valid(pm, submodel) || !model_instance_matches(pm, pmi)) {
        return;
    }
    const submodel_def& sm = pm->submodel[submodel];
    submodel_instance& smi = pmi->submodel[submodel];

    // The unblow flag wins over the source's state. With neither flag nor source, the submodel
    // keeps its own state and only passes it on.
    if ((flags & MODEL_REPLICATE_UNBLOW) != 0) {
        smi.blown_off = false;
    } else if (source != nullptr) {
        smi.blown_off = source->blown_off;
    }

    // Submodel and replacement take turns: blowing one off brings the other in, unless the flag
    // keeps the replacement as it is.
    if (model_submodel_valid(pm, sm.replacement)) {
        submodel_instance& rep = pmi->submodel[sm.replacement];
        if (smi.blown_off && (flags & MODEL_REPLICATE_KEEP_REPLACEMENT) == 0) {
            // This runs before the submodel's own pose is copied further down, so the replacement
            // must read from source to get the new pose. Without a source the submodel's present
            // pose is the right one.
            const submodel_instance* from = source != nullptr ? source : &smi;
            rep.blown_off = false;
            rep.cur_angle = from->cur_angle;
            rep.orientation = from->orientation;
            rep.canonical_orientation = from->canonical_orientation;
        } else if (!smi.blown_off && sm.replacement != submodel) {
            rep.blown_off = true;
        }
    }

    if (source != nullptr) {
        smi.cur_angle = source->cur_angle;
        smi.orientation = source->orientation;
        smi.canonical_orientation = source->canonical_orientation;
    }

    // By now this submodel is up to date, so it serves as source for its detail versions, which
    // pass the state on to theirs. Skipping its own index prevents endless recursion.
    for (int k = 0; k < sm.num_details && k < MAX_MODEL_DETAIL_LEVELS; ++k) {
        if (sm.details[k] >= 0 && sm.details[k] != submodel) {
            model_replicate_submodel_state(pm, pmi, &pmi->submodel[submodel], sm.details[k], flags);
        }
    }
}

// ---- Turrets ----

void model_turret_compute_matrix(const polygon_model* pm, polygon_model_instance* pmi, subsystem_definition* turret)
{
    const int base = turret->subobj_num;
    const int gun = turret->turret_gun_submodel;
    if (!model_instance_matches(pm, pmi) || !model_submodel_valid(pm, base) || !model_submodel_valid(pm, gun)) {
        return;
    }
    submodel_instance& base_smi = pmi->submodel[base];
    submodel_instance& gun_smi = pmi->submodel[gun];
    // The trial poses below overwrite the live instance, so both parts are saved first.
    const submodel_instance saved_base = base_smi;
    const submodel_instance saved_gun = gun_smi;

    // Puts base and gun at the given angles and returns where turret_norm then points in the model
    // frame. A zero result is replaced by the x axis, so each row of the matrix has a length.
    auto carry = [&](float base_angle, float gun_angle, vec3d* out) {
        base_smi.cur_angle = base_angle;
        model_submodel_update_orientation(&pm->submodel[base], &base_smi, false);
        gun_smi.cur_angle = gun_angle;
        model_submodel_update_orientation(&pm->submodel[gun], &gun_smi, false);
        model_dir_to_model(out, &turret->turret_norm, pm, pmi, gun);
        if (vm_vec_normalize_if_longer(out, out, 0.0f) == false) {
            *out = vmd_x_vector;
        }
    };
    vec3d forward;
    vec3d right;
    vec3d up;
    // Forward is the normal at rest, up is the normal with only the gun turned back a quarter
    // turn, and right is the normal with base and gun both turned back.
    carry(0.0f, 0.0f, &forward);
    carry(-PI_2, -PI_2, &right);
    carry(0.0f, -PI_2, &up);

    turret->turret_matrix.rvec = right;
    turret->turret_matrix.uvec = up;
    turret->turret_matrix.fvec = forward;
    // Matrix and flag live in the definition, not in the instance, so a later model_turret_aim
    // with the same definition skips this work.
    turret->flags.set(Model::Subsystem_Flags::Turret_matrix);

    // The trial poses changed only angle and orientation, so only these two are restored.
    base_smi.cur_angle = saved_base.cur_angle;
    base_smi.orientation = saved_base.orientation;
    gun_smi.cur_angle = saved_gun.cur_angle;
    gun_smi.orientation = saved_gun.orientation;
}

namespace {

// The angle in the plane across axis (at origin) from the rest direction to
// the target, signed about the axis.
float turret_angle_to(const vec3d* target, const vec3d* origin, const vec3d* axis, const vec3d* rest)
{
    vec3d projected;
    // Removes the part of the target's direction that runs along the axis, since turning about the
    // axis cannot change it.
    vm_vec_project_point_onto_plane(&projected, target, axis, origin);
    vec3d dir;
    vm_vec_sub(&dir, &projected, origin);
    // A target lying on the axis has no direction in the plane, and any angle would do as well, so
    // 0 is used.
    if (vm_vec_normalize_if_longer(&dir, &dir, 0.0f) == false) {
        return 0.0f;
    }
    float dot = vm_vec_dot_product(&dir, rest);
    // Rounding can push the product of two unit vectors slightly past 1, and acos would then
    // return NaN.
    dot = std::max(-1.0f, std::min(1.0f, dot));
    float angle = std::acos(dot);
    vec3d cross;
    // acos gives only the size of the angle, so the cross product supplies the side. With axis
    // (0,1,0), rest (0,0,1) and dir (1,0,0), the cross product is (0,-1,0), its product with the
    // axis is -1, and the angle becomes -PI/2.
    vm_vec_cross(&cross, &dir, rest);
    if (vm_vec_dot_product(&cross, axis) < 0.0f) {
        angle = -angle;
    }
    return angle;
}

// A unit axis, or the null rule's (1, 0, 0).
void turret_unit(vec3d* v)
{
    if (vm_vec_normalize_if_longer(v, v, 0.0f) == false) {
        *v = vmd_x_vector;
    }
}

} // namespace

// Moves base and gun by at most one frame's step toward the target, or toward the rest pose when
// reset is set. Returns 1 once both parts were stepped and 0 when the turret cannot be aimed this
// way. target is not read on a reset.
int model_turret_aim(object* objp, const polygon_model* pm, polygon_model_instance* pmi, subsystem_definition* turret,
    const vec3d* target, bool reset)
{
    const int base = turret->subobj_num;
    const int gun = turret->turret_gun_submodel;
    // Aiming needs two separate parts, one for each angle. A turret without a gun of its own is
    // left as it is.
    if (gun < 0 || gun == base) {
        return 0;
    }
    if (!model_instance_matches(pm, pmi) || !model_submodel_valid(pm, base) || !model_submodel_valid(pm, gun)) {
        return 0;
    }
    ship_subsys* ss = Model_ship_hooks.subsys_of_definition != nullptr
                          ? Model_ship_hooks.subsys_of_definition(objp, turret)
                          : nullptr;
    Assert(turret->turret_num_firing_points > 0);
    Assert(ss != NULL);
    if (ss == nullptr) {
        return 0;
    }
    // Computed on first use only. The flag is set by the function called here.
    if (!turret->flags[Model::Subsystem_Flags::Turret_matrix]) {
        model_turret_compute_matrix(pm, pmi, turret);
    }

    const submodel_def& base_sm = pm->submodel[base];
    const submodel_def& gun_sm = pm->submodel[gun];
    submodel_instance& base_smi = pmi->submodel[base];
    submodel_instance& gun_smi = pmi->submodel[gun];

    float desired_base = 0.0f;
    float desired_gun = 0.0f;
    // The rest pose comes from the last trigger, with the gun angle at index 0 and the base angle
    // at index 1. Without triggers both parts return to 0.
    if (reset) {
        if (turret->n_triggers > 0 && turret->triggers != nullptr) {
            const queued_animation& last = turret->triggers[turret->n_triggers - 1];
            desired_gun = last.angle.a1d[0];
            desired_base = last.angle.a1d[1];
        }
    } else {
        const matrix* orient = &objp->orient;
        const vec3d* pos = &objp->pos;

        vec3d axis;
        // Axis and rest direction are carried from the parent's frame. Starting at the base itself
        // would mix its present turn into the reference the angle is measured from.
        model_local_dir_to_world(&axis, &base_sm.movement_axis, pm, pmi, base_sm.parent, orient);
        turret_unit(&axis);
        vec3d origin;
        model_local_point_to_world(&origin, &vmd_zero_vector, pm, pmi, base, orient, pos);
        vec3d rest;
        model_local_dir_to_world(&rest, &base_sm.orientation.fvec, pm, pmi, base_sm.parent, orient);
        turret_unit(&rest);
        desired_base = turret_angle_to(target, &origin, &axis, &rest);

        const matrix saved_base = base_smi.orientation;
        // The gun's axis and pivot move with the base, so the gun angle is solved with the base
        // already at its desired angle. The real orientation returns below, because the base moves
        // only one step this frame.
        vm_matrix_from_axis_angle(&base_smi.orientation, &base_sm.movement_axis, desired_base);

        model_local_dir_to_world(&axis, &gun_sm.movement_axis, pm, pmi, gun_sm.parent, orient);
        turret_unit(&axis);
        model_local_point_to_world(&origin, &vmd_zero_vector, pm, pmi, gun, orient, pos);
        model_local_dir_to_world(&rest, &gun_sm.orientation.uvec, pm, pmi, gun_sm.parent, orient);
        turret_unit(&rest);
        desired_gun = turret_angle_to(target, &origin, &axis, &rest);
        // When the gun's rest up vector points against the turret normal, the measured angle is
        // half a turn off. An angle of 0.5 then becomes about 3.64.
        if (vm_vec_dot_product(&gun_sm.orientation.uvec, &turret->turret_norm) < 0.0f) {
            desired_gun += PI;
        }

        base_smi.orientation = saved_base;
    }

    // The largest turn allowed this frame. A rate of 1.5 over a frame of 0.02 seconds gives 0.03,
    // and a reset moves at a third of that, 0.01.
    float step = turret->turret_turn_rate * Frame_time_seconds;
    if (reset) {
        step /= 3.0f;
    } else {
        // Every aiming call starts the reset delay afresh, while a reset call leaves the stamp
        // alone.
        ss->turret_idle_stamp = stamp_from_now(turret->turret_reset_delay);
    }

    // The angles solved above can be negative or above PI2. They are wrapped to the range that
    // model_submodel_update_orientation keeps for cur_angle.
    desired_base = model_wrap_angle(desired_base);
    desired_gun = model_wrap_angle(desired_gun);
    const float base_delta = vm_angle_step_toward(
        &base_smi.cur_angle, desired_base, step, turret->flags[Model::Subsystem_Flags::Turret_base_fov]);
    const float gun_delta = vm_angle_step_toward(&gun_smi.cur_angle, desired_gun, step, false);

    // The step changed only the angles, so the matrices are rebuilt here before anything draws or
    // fires from them.
    model_submodel_update_orientation(&base_sm, &base_smi, true);
    model_submodel_update_orientation(&gun_sm, &gun_smi, true);

    // The share of the allowed step that was used, capped at 1: a delta of 0.01 with a step of
    // 0.03 gives about 0.33. A zero step yields 1 and avoids the division.
    auto fraction = [step](float delta) { return step > 0.0f ? std::min(1.0f, std::fabs(delta) / step) : 1.0f; };
    ss->base_turn_fraction = turret->turret_base_rotation_sound.isValid() ? fraction(base_delta) : 0.0f;
    ss->gun_turn_fraction = turret->turret_gun_rotation_sound.isValid() ? fraction(gun_delta) : 0.0f;

    if (turret->flags[Model::Subsystem_Flags::Fire_on_target]) {
        // Measured after the step, so it is what remains to be turned. Remainders of 0.03 and 0.04
        // combine to an error of 0.05.
        const float base_left = vm_angle_delta_wrapped(base_smi.cur_angle, desired_base);
        const float gun_left = vm_angle_delta_wrapped(gun_smi.cur_angle, desired_gun);
        ss->aim_error = std::sqrt(base_left * base_left + gun_left * gun_left);
    }
    return 1;
}

void model_apply_initial_turret_angles(int n_subsystems, subsystem_definition* subsystems)
{
    polygon_model_instance* pmi = model_instance_get(Model_initial_turret_instance);
    if (pmi == nullptr || subsystems == nullptr) {
        return;
    }
    const polygon_model* pm = model_get_by_id(pmi->model_num);
    if (pm == nullptr || pmi->submodel == nullptr) {
        return;
    }
    for (int i = 0; i < n_subsystems; ++i) {
        const subsystem_definition& def = subsystems[i];
        if (def.type != SUBSYSTEM_TURRET || !model_submodel_valid(pm, def.subobj_num)) {
            continue;
        }
        const int base = def.subobj_num;
        const int gun = def.turret_gun_submodel;
        const bool has_gun = model_submodel_valid(pm, gun) && gun != base;
        // Each initial trigger overwrites the pose set by the one before, so the last one decides.
        // Index 1 is the base angle and index 0 the gun angle, as in model_turret_aim.
        for (int k = 0; k < def.n_triggers && def.triggers != nullptr; ++k) {
            const queued_animation& trigger = def.triggers[k];
            if (trigger.type != TRIGGER_TYPE_INITIAL) {
                continue;
            }
            pmi->submodel[base].cur_angle = trigger.angle.a1d[1];
            model_submodel_update_orientation(&pm->submodel[base], &pmi->submodel[base], true);
            if (has_gun) {
                pmi->submodel[gun].cur_angle = trigger.angle.a1d[0];
                model_submodel_update_orientation(&pm->submodel[gun], &pmi->submodel[gun], true);
            }
        }
        // A null source means the submodel keeps the pose just set and hands it to its detail
        // versions and, if blown off, to its replacement.
        model_replicate_submodel_state(pm, pmi, nullptr, base, 0);
        if (has_gun) {
            model_replicate_submodel_state(pm, pmi, nullptr, gun, 0);
        }
    }
}

// ---- Collision helpers ----

void model_rotating_submodels_for_collision(std::vector<int>* out, const object* objp)
{
    Assert(objp->type == OBJ_SHIP || objp->type == OBJ_WEAPON || objp->type == OBJ_ASTEROID);
    if (objp->type != OBJ_SHIP && objp->type != OBJ_WEAPON && objp->type != OBJ_ASTEROID) {
        return;
    }
    const polygon_model_instance* pmi = model_instance_get(object_get_model_instance(objp));
    if (pmi == nullptr || pmi->submodel == nullptr) {
        return;
    }
    const polygon_model* pm = model_get_by_id(pmi->model_num);
    if (pm == nullptr || !model_submodel_valid(pm, pm->detail[0])) {
        return;
    }
    const submodel_def& root = pm->submodel[pm->detail[0]];
    if (root.no_collisions) {
        return;
    }
    // Only direct children of the detail-0 root are looked at. Hits are appended to out, which is
    // not cleared here.
    for (int child = root.first_child; model_submodel_valid(pm, child); child = pm->submodel[child].next_sibling) {
        const submodel_def& sm = pm->submodel[child];
        const submodel_instance& smi = pmi->submodel[child];
        if (smi.blown_off || sm.replaces != -1 || sm.no_collisions || sm.nocollide_this_only) {
            continue;
        }
        if (sm.movement_type != MOVEMENT_TYPE_ROT && sm.movement_type != MOVEMENT_TYPE_INTRINSIC_ROTATE) {
            continue;
        }
        // A backward turn across zero shows up as a large difference: from 0.1 to 6.2 gives 6.1,
        // which is above PI and becomes about 0.18, the distance really turned.
        float turn = smi.cur_angle - smi.prev_angle;
        if (turn > PI) {
            turn = PI2 - turn;
        }
        if (turn < PI / 6.0f) {
            out->push_back(child);
        }
    }
}

// ---- Screen extents ----

namespace {

// Projects the eight corners; how many projected.
int model_box_extents(
    const vec3d corners[8], const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
    // The limits start reversed, so the first corner that projects sets all four.
    float min_x = FLT_MAX;
    float min_y = FLT_MAX;
    float max_x = -FLT_MAX;
    float max_y = -FLT_MAX;
    int projected = 0;
    // While this is pushed, the corners are taken as points in the object's frame. The push and
    // the pop below must stay paired, so the loop must not return early.
    g3_push_instance(pos, orient, false);
    for (int i = 0; i < 8; ++i) {
        view_vertex v = {};
        g3_vertex_from_world(&v, &corners[i]);
        g3_vertex_to_screen(&v);
        // An overflowed corner has no usable screen position and would spoil the limits.
        if ((v.flags & PF_OVERFLOW) != 0) {
            continue;
        }
        ++projected;
        min_x = std::min(min_x, v.screen_x);
        min_y = std::min(min_y, v.screen_y);
        max_x = std::max(max_x, v.screen_x);
        max_y = std::max(max_y, v.screen_y);
    }
    g3_pop_instance(false);
    // When no corner projected, the four outputs keep the values the caller had in them.
    if (projected > 0) {
        *x1 = static_cast<int>(min_x);
        *y1 = static_cast<int>(min_y);
        *x2 = static_cast<int>(max_x);
        *y2 = static_cast<int>(max_y);
    }
    return projected;
}

} // namespace

// Returns 0 when at least one corner projected, 1 when model or submodel is not found, and 2 when
// no corner projected. The box may therefore rest on only some of the corners.
int submodel_find_2d_bound(
    int model_num, int submodel, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || !model_submodel_valid(pm, submodel)) {
        return 1;
    }
    return model_box_extents(pm->submodel[submodel].bounding_box, orient, pos, x1, y1, x2, y2) > 0 ? 0 : 2;
}

int model_find_2d_bound(int model_num, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || !model_submodel_valid(pm, pm->detail[0])) {
        return 1;
    }
    // Stricter than the submodel version: all eight corners must project for a 0. On a 2 the
    // outputs may still have been written from the corners that did.
    return model_box_extents(pm->submodel[pm->detail[0]].bounding_box, orient, pos, x1, y1, x2, y2) == 8 ? 0 : 2;
}

int model_sphere_screen_extents(const vec3d* pos, float radius, int* x1, int* y1, int* x2, int* y2)
{
    view_vertex v = {};
    g3_vertex_from_world(&v, pos);
    g3_vertex_to_screen(&v);
    // The depth test also protects the division below. On a return of 1 the outputs are untouched.
    if ((v.flags & PF_OVERFLOW) != 0 || v.world.z <= 0.0f) {
        return 1;
    }
    // The radius shrinks with depth. Radius 10 at depth 100, with scale 1 and half width 512,
    // gives 51.2, so a centre at x 512 spans 460 to 563 after truncation.
    const float r = radius * Projection_scale.x * Canvas_half_width / v.world.z;
    *x1 = static_cast<int>(v.screen_x - r);
    *y1 = static_cast<int>(v.screen_y - r);
    *x2 = static_cast<int>(v.screen_x + r);
    *y2 = static_cast<int>(v.screen_y + r);
    return 0;
}
