/*
 * Carries ships through docking and undocking, from taking the order to the per-frame steps and
 * the link between the two objects. ai_dock_with_object stores the order in the ship's AI record
 * and either finds a path to the partner's dock or, for an immediate dock, places and links the
 * pair at once. The frame work goes through dock_orient_and_approach_step, which computes both
 * docks in world space and then picks a turn, a velocity or a direct placement by the kind of
 * step. Dock indices must be valid for both models before any geometry is computed.
 * Dock_order_points keeps the two indices of an order by AI record, so that
 * ai_reverse_dock_animations can later run the same docks' animations backwards.
 */
#include "ai/aidock.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aiorders.h"
#include "ai/aipath.h"
#include "ai/aiturn.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cmath>

// Written by ai_dock_accelerate: the throttle asked for, lowered when the object is docked and
// carries the mass of others. The uncapped request stays in the AI record's accel_request.
float Ai_frame_throttle = 0.0f;

namespace
{

const polygon_model* object_polygon_model(const object* objp)
{
    // A negative model number gives null. Callers pass the result straight to dock_index_valid,
    // which takes null as an invalid dock.
    const int model_num = object_model_number(objp);
    return model_num >= 0 ? model_get_by_id(model_num) : nullptr;
}

// The dock's point (middle of its two points) and orientation in the model's
// frame.
void ai_dock_model_frame(vec3d* point, matrix* orient, const polygon_model* pm, int dock_index)
{
    const dock_bay& dock = pm->docking_bays[static_cast<std::size_t>(dock_index)];
    vm_vec_avg(point, &dock.pnt[0], &dock.pnt[1]);
    // Up runs from the first dock point to the second, so the order of the two points in the model
    // decides the roll at which ships meet.
    vec3d up;
    vm_vec_sub(&up, &dock.pnt[1], &dock.pnt[0]);
    vm_vec_normalize(&up);
    vm_vector_2_matrix_normalizing(orient, &dock.norm[0], &up);
}

bool dock_index_valid(const polygon_model* pm, int dock_index)
{
    return pm != nullptr && dock_index >= 0 && dock_index < static_cast<int>(pm->docking_bays.size());
}

// Adapter installed by ai_dock_init. It drops the float result, which says nothing about a stay
// step.
void ai_dock_stay_hook(object* docker, int docker_index, object* dockee, int dockee_index)
{
    ai_dock_orient_and_approach(docker, docker_index, dockee, dockee_index, DOA_DOCK_STAY);
}

// Returns null unless the object and ship slot agree: the ship's objnum must point back to this
// object. An object whose ship slot now belongs to another object therefore gets no AI record, and
// a non-null result proves that instance and ai_index are in range.
ai_info* ship_ai_record(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const ship& shipp = Ships[objp->instance];
    if (shipp.objnum != OBJ_INDEX(objp) || shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    return &Ai_info[shipp.ai_index];
}

const ship_info* ship_class_record(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const int ship_class = Ships[objp->instance].ship_info_index;
    return ship_class >= 0 && ship_class < ship_info_size() ? &Ship_info[static_cast<std::size_t>(ship_class)]
                                                            : nullptr;
}

// Turns the docker one frame towards the goal orientation within its
// maximum rotational velocity (a support ship accelerates its turn twice as
// hard); new_rotvel is the turn rate it asked for.
void dock_turn_towards(object* docker, const ai_info* aip, const matrix* goal, bool support, vec3d* new_rotvel)
{
    vec3d vel_limit = docker->phys_info.max_rotvel;
    // The acceleration limit is a share of the top turn rate: a limit of 2.0 gives 0.6, or 1.2 for
    // a support ship, before ai_turn_limits_adjust changes both limits.
    vec3d acc_limit = vel_limit;
    vm_vec_scale(&acc_limit, support ? 0.6f : 0.3f);
    ai_turn_limits_adjust(&vel_limit, &acc_limit, ai_turn_effective_rotdamp(docker), false);
    const bool sync_axes = aip != nullptr && aip->ai_profile_flags[AI::Profile_Flags::No_turning_directional_bias];
    matrix new_orient;
    // Frametime counts 65536ths of a second, so 3277 becomes about 0.05 s.
    const float dt = static_cast<float>(Frametime) / 65536.0f;
    vm_turn_toward_orient(goal, &docker->orient, dt, &docker->phys_info.rotvel, &new_orient, new_rotvel, &vel_limit,
        &acc_limit, sync_axes, false);
    ai_turn_apply(docker, &new_orient, new_rotvel);
}

// Sets the docker's desired velocity from `from` towards `to`; returns the
// distance between them.
float dock_approach_step(object* docker, const vec3d* from, const vec3d* to, float factor, float other_speed,
    const dock_orient_and_approach_info* info)
{
    const float d = vm_vec_dist(from, to);
    // At zero distance there is no direction to move in, and the path approach below divides by d,
    // so the docker is told to stop instead.
    if (d <= 0.0f) {
        docker->phys_info.desired_vel = vmd_zero_vector;
        return d;
    }
    // The square root slows the docker smoothly as it nears: with factor 1 a distance of 100 asks
    // for speed 10, and a distance of 4 for speed 2.
    float speed = std::sqrt(d) * factor;
    // A dock on a moving submodel runs away from the docker, so the speed gets a quarter more plus
    // a term from the turn rate. On the path that term is the dock's rim speed divided by the
    // distance, so it matters only close by; when closing in or first backing out it is the rim
    // speed at the docker's own distance from the submodel.
    if (info->submodel >= 0) {
        speed *= 1.25f;
        if (info->dock_mode == DOA_PATH_APPROACH) {
            speed += info->submodel_r * info->submodel_w / d;
        } else if (info->dock_mode == DOA_CLOSE_IN || info->dock_mode == DOA_BACK_OUT_1) {
            speed += vm_vec_dist(&info->submodel_pos, from) * info->submodel_w;
        }
    }
    // The partner's speed is added so that a moving partner can be caught up with, but at most
    // 18.75 of it.
    speed += std::min(other_speed, 18.75f);
    vec3d dir;
    vm_vec_unit_direction(&dir, to, from);
    vm_vec_copy_scale(&docker->phys_info.desired_vel, &dir, speed);
    return d;
}

// The dock indices of each AI record's dock order in progress, for the
// animations its reversal runs backwards.
struct dock_order_points {
    // Minus one means no order has been recorded; dock_animations turns a negative index into all
    // docks.
    int docker_index = -1;
    int dockee_index = -1;
};
dock_order_points Dock_order_points[MAX_AI_INFO];

// Direction 1 plays the trigger forwards and -1 backwards. Objects that are not ships are skipped,
// so callers may pass either partner unchecked.
void dock_animations(object* objp, int dock_index, int type, int direction, bool instant)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    model_anim_trigger_type(&Ships[objp->instance], type, dock_index < 0 ? ANIMATION_SUBTYPE_ALL : dock_index,
        direction, instant);
}

} // namespace

// The dock itself names no submodel, so it is found through the parent submodel of the dock's
// first path. The result is -1 when there is no usable path or the parent has no movement, and
// callers then treat the dock as fixed to the hull.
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
    // On a bad argument both outputs are left as they were, so a caller must validate the dock
    // index before it reads them.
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
    // The instance must belong to this very model, otherwise the submodel index would pick a part
    // of another model. When it does not match, the dock is taken at rest below.
    if (pmi != nullptr && pmi->model_num == pm->id) {
        // The dock point is given from the model's origin, but the transform expects it from the
        // submodel's. With a dock at z 50 and a submodel resting at z 30, the point within the
        // submodel is z 20.
        vec3d rest_offset;
        model_submodel_offset_sum(&rest_offset, pm, submodel);
        vec3d in_submodel;
        vm_vec_sub(&in_submodel, &local_point, &rest_offset);
        model_local_point_to_world(world_point, &in_submodel, pm, pmi, submodel, &objp->orient, &objp->pos);
        // Forward and up are directions, so they are only rotated, never shifted. The frame is
        // rebuilt from these two.
        vec3d fvec;
        vec3d uvec;
        model_local_dir_to_world(&fvec, &local_orient.fvec, pm, pmi, submodel, &objp->orient);
        model_local_dir_to_world(&uvec, &local_orient.uvec, pm, pmi, submodel, &objp->orient);
        vm_vector_2_matrix_normalizing(world_orient, &fvec, &uvec);
        return;
    }

    // Rigid case: the dock point is rotated from the object's frame into the world and added to
    // the object's position.
    vec3d offset;
    vm_vec_rotate_transposed(&offset, &local_point, &objp->orient);
    vm_vec_add(world_point, &objp->pos, &offset);
    // Each row of the dock's frame taken in the object's frame.
    vm_matrix_multiply(world_orient, &objp->orient, &local_orient);
}

namespace
{

// The turning submodel the dockee's dock sits on: where it is, how fast it
// turns and how far the dock is from its axis.
void dock_turning_submodel(dock_orient_and_approach_info* di, const object* dockee, const polygon_model* dockee_pm,
    int moving, const vec3d& dockee_point)
{
    const int instance = object_get_model_instance(dockee);
    const polygon_model_instance* pmi = instance >= 0 ? model_instance_get(instance) : nullptr;
    // Without a matching instance the three fields keep their reset values. The radius is measured
    // from the submodel's own position, and dock_approach_step multiplies it by the rate: radius
    // 40 at rate 0.5 gives a rim speed of 20.
    if (pmi != nullptr && pmi->model_num == dockee_pm->id && pmi->submodel) {
        model_submodel_world_position(&di->submodel_pos, dockee_pm, pmi, moving, &dockee->orient, &dockee->pos);
        di->submodel_w = pmi->submodel[static_cast<std::size_t>(moving)].current_turn_rate;
        di->submodel_r = vm_vec_dist(&di->submodel_pos, &dockee_point);
    }
}

// The goal: the docker's dock faces the dockee's (forward vectors opposite)
// with their up vectors agreeing. The docker's orientation O turns its dock
// frame L into that frame W: W = L * O, so O = L^T * W.
matrix dock_goal_orientation(const polygon_model* docker_pm, int docker_index, const matrix& dockee_orient)
{
    vec3d docker_local_point;
    matrix docker_local_orient;
    ai_dock_model_frame(&docker_local_point, &docker_local_orient, docker_pm, docker_index);
    // Only forward is reversed and up is kept, so the ships meet nose to nose with the same side
    // up. If the partner's dock faces +z, the docker's dock must face -z.
    vec3d facing = dockee_orient.fvec;
    vm_vec_scale(&facing, -1.0f);
    matrix goal_frame;
    vm_vector_2_matrix_normalizing(&goal_frame, &facing, &dockee_orient.uvec);
    matrix local_transposed;
    vm_matrix_transposed_copy(&local_transposed, &docker_local_orient);
    matrix goal_orient;
    // The second argument is the left factor of the product, as in ai_dock_world_frame, so this is
    // L^T * W. Swapping the two would give a wrong orientation for every dock frame that does not
    // commute with the goal frame.
    vm_matrix_multiply(&goal_orient, &goal_frame, &local_transposed);
    vm_matrix_orthonormalize(&goal_orient);
    return goal_orient;
}

// Turns the docker to the goal and moves it so that its dock point meets the
// dockee's. The place is found in double, from the dockee's dock point and
// the docker's own dock offset under the goal, so that partners whose
// difference no float holds still meet. A docker at no finite place or
// orientation stays as it is, and so does one whose orientation or place
// would be no finite number (a partner at no finite place or orientation, a
// place past the float range): false.
bool dock_stay_place(object* docker, const polygon_model* docker_pm, int docker_index, const matrix& goal_orient,
                     const vec3d& dockee_point)
{
    if (!vm_vec_is_finite(&docker->pos) || !is_valid_matrix(&docker->orient) || !is_valid_matrix(&goal_orient) ||
        !vm_vec_is_finite(&dockee_point)) {
        return false;
    }
    vec3d local_point;
    matrix local_orient;
    ai_dock_model_frame(&local_point, &local_orient, docker_pm, docker_index);
    vec3d place;
    for (int i = 0; i < 3; ++i) {
        // This is the dock's offset from the docker's centre once it is turned to the goal. With
        // the dock 20 ahead of the centre, the goal facing -x and the partner's dock at x 1000,
        // the offset is -20 and the centre goes to x 1020.
        const double offset = static_cast<double>(goal_orient.rvec.a1d[i]) * local_point.x +
                              static_cast<double>(goal_orient.uvec.a1d[i]) * local_point.y +
                              static_cast<double>(goal_orient.fvec.a1d[i]) * local_point.z;
        if (!fl_from_double(static_cast<double>(dockee_point.a1d[i]) - offset, &place.a1d[i])) {
            return false;
        }
    }
    // Orientation and position are written together and only after every check has passed, so a
    // failed placement never leaves the docker half moved.
    docker->orient = goal_orient;
    docker->pos = place;
    return true;
}

// Approaching along the path or closing in: turn toward the goal and step
// toward the path point (leading more while much turning is left) or the
// dock. The distance left, weighted by what turning is left.
float dock_approach(object* docker, ai_info* aip, const object* dockee, int kind, const matrix& goal_orient,
    bool support, const vec3d& docker_point, const vec3d& dockee_point, dock_orient_and_approach_info* di)
{
    const float factor = support ? 3.0f : 1.0f;
    // Turning left, measured before this frame's turn: 0 when aligned, 2 for a quarter turn about
    // one axis and 4 for a half turn.
    float to_go = 0.0f;
    for (int row = 0; row < 3; ++row) {
        to_go += 1.0f - vm_vec_dot_product(&goal_orient.vec[row], &docker->orient.vec[row]);
    }
    vec3d new_rotvel;
    dock_turn_towards(docker, aip, &goal_orient, support, &new_rotvel);
    const float other_speed = dockee->phys_info.speed;
    // Closing in moves the dock point itself onto the partner's dock, and a turn still under way
    // counts as distance: 3 units left at a turn rate of 0.2 gives 5. The result therefore gets
    // small only when both place and turn have settled.
    if (kind != DOA_PATH_APPROACH) {
        const float d = dock_approach_step(docker, &docker_point, &dockee_point, factor, other_speed, di);
        return d + 10.0f * vm_vec_mag(&new_rotvel);
    }
    Assertion(aip->path_cur >= 0 && aip->path_cur < MAX_PATH_POINTS, "The docker has no path");
    if (aip->path_cur < 0 || aip->path_cur >= MAX_PATH_POINTS) {
        return -99999.9f;
    }
    const vec3d& goal_point = Path_points[aip->path_cur].pos;
    // The lead raises the speed up to threefold. The more turning is left, the smaller it gets: at
    // distance 20 with to_go 2 it is 1, with to_go 0.5 it reaches the cap of 2. Below 0.1 the cap
    // is used directly, which also avoids dividing by almost nothing.
    float lead = 2.0f;
    if (to_go > 0.1f) {
        lead = std::min(vm_vec_dist(&docker->pos, &goal_point) / (10.0f * to_go), 2.0f);
    }
    // A moving dock gets the full lead, however much turning is left.
    if (di->submodel >= 0) {
        lead = 2.0f;
    }
    // On the path it is the docker's centre that follows the points, not its dock point.
    const float d = dock_approach_step(docker, &docker->pos, &goal_point, factor * (1.0f + lead), other_speed, di);
    return 2.0f * to_go + d;
}

// Moving away: out to a little beyond both radii, slowing near the goal;
// 0 once there.
float dock_move_away(object* docker, ai_info* aip, const object* dockee)
{
    // Radii of 20 and 55 give a goal distance of 100, on the line from the dockee through the
    // docker's present position.
    const float r = docker->radius + dockee->radius + 25.0f;
    vec3d dir;
    vm_vec_unit_direction(&dir, &docker->pos, &dockee->pos);
    vec3d goal;
    vm_vec_scale_add(&goal, &dockee->pos, &dir, r);
    const float dist = vm_vec_dist(&docker->pos, &dockee->pos);
    if (dist > r) {
        return 0.0f;
    }
    ai_turn_towards_vector(&goal, docker, nullptr, nullptr, 0.0f, 0);
    // Thrust follows how well the nose points outwards, with a floor of 0.1 so that a docker
    // facing its partner still creeps while it turns.
    float throttle = std::max(0.1f, vm_vec_dot_product(&docker->orient.fvec, &dir));
    // Past half the goal distance the throttle is scaled down. With r 100 the factor is about 0.2
    // just beyond 50, 0.575 at 80 and 0.7 at 100.
    if (dist > r / 2.0f) {
        throttle *= 1.2f - (r / 2.0f) / dist;
    }
    ai_dock_accelerate(docker, aip, throttle);
    return vm_vec_dist(&docker->pos, &goal);
}

// One docking step; placed, when given, tells whether a stay-docked step put
// the docker in place.
float dock_orient_and_approach_step(object* docker, int docker_index, object* dockee, int dockee_index, int kind,
                                    dock_orient_and_approach_info* info, bool* placed)
{
    // This value marks that no step was taken. A stay step returns it too, even when it succeeds,
    // which is why it reports through placed.
    float result = -99999.9f;
    Assertion(kind >= DOA_PATH_APPROACH && kind <= DOA_DOCK_STAY, "Unknown dock approach kind %d", kind);
    if (kind < DOA_PATH_APPROACH || kind > DOA_DOCK_STAY || docker == nullptr || dockee == nullptr) {
        return result;
    }

    const polygon_model* docker_pm = object_polygon_model(docker);
    const polygon_model* dockee_pm = object_polygon_model(dockee);
    if (!dock_index_valid(docker_pm, docker_index) || !dock_index_valid(dockee_pm, dockee_index)) {
        return result;
    }

    ai_info* aip = nullptr;
    const ship_info* sip = nullptr;
    // Staying docked needs no AI record or ship class, so it works for other objects with a valid
    // dock. For each other kind, aip and sip are non-null from here on.
    if (kind != DOA_DOCK_STAY) {
        aip = ship_ai_record(docker);
        sip = ship_class_record(docker);
        Assertion(aip != nullptr && sip != nullptr, "Only a ship with an AI record takes docking steps");
        if (aip == nullptr || sip == nullptr) {
            return result;
        }
        // With dead engines nothing is turned or moved, and the large result reads as far from
        // finished.
        if (ship_subsystem_type_strength(&Ships[docker->instance], SUBSYSTEM_ENGINE) <= 0.0f) {
            return 9999.9f;
        }
        // Closing in steers straight for the dock and uses no path points, so only the other kinds
        // may need the path renewed.
        if (kind != DOA_CLOSE_IN) {
            ai_maybe_recreate_path(docker, aip, false, false);
        }
    }

    Assertion(docker_pm->docking_bays[static_cast<std::size_t>(docker_index)].num_slots == 2,
              "Model %s's dock %d must have two points", docker_pm->filename, docker_index);
    Assertion(dockee_pm->docking_bays[static_cast<std::size_t>(dockee_index)].num_slots == 2,
              "Model %s's dock %d must have two points", dockee_pm->filename, dockee_index);

    // The dockee's dock in the world, and the docker's.
    const int moving = ai_dock_moving_submodel(dockee_pm, dockee_index);
    vec3d dockee_point;
    matrix dockee_orient;
    ai_dock_world_frame(&dockee_point, &dockee_orient, dockee, dockee_pm, moving, dockee_index);
    vec3d docker_point;
    matrix docker_orient;
    // The docker's own dock is taken at rest, which matches the model frame that the goal
    // orientation and the placement are built from.
    ai_dock_world_frame(&docker_point, &docker_orient, docker, docker_pm, -1, docker_index);

    dock_orient_and_approach_info local_info;
    // The record is reset on every step, so nothing a caller put in it beforehand survives.
    dock_orient_and_approach_info* di = info != nullptr ? info : &local_info;
    *di = dock_orient_and_approach_info();
    di->docker_point = docker_point;
    di->dockee_point = dockee_point;
    di->dock_mode = kind;
    di->submodel = moving;
    if (moving >= 0 && kind != DOA_DOCK_STAY) {
        dock_turning_submodel(di, dockee, dockee_pm, moving, dockee_point);
    }

    const bool support = sip != nullptr && sip->flags[Ship::Class_Flags::Support];
    const float factor = support ? 3.0f : 1.0f;
    matrix goal_orient = docker->orient;
    if (kind == DOA_PATH_APPROACH || kind == DOA_CLOSE_IN || kind == DOA_DOCK_STAY) {
        goal_orient = dock_goal_orientation(docker_pm, docker_index, dockee_orient);
    }

    switch (kind) {
    case DOA_PATH_APPROACH:
    case DOA_CLOSE_IN:
        result = dock_approach(docker, aip, dockee, kind, goal_orient, support, docker_point, dockee_point, di);
        break;
    case DOA_BACK_OUT_1:
    case DOA_BACK_OUT_2: {
        Assertion(aip->path_length >= 2, "The docker's path must have two points to back out along");
        // Backing out heads for the last but one path point: a path starting at 10 with 5 points
        // ends at 14, so the index is 13. The partner's speed is left out of this step.
        const int index = aip->path_start + aip->path_length - 2;
        if (aip->path_length < 2 || index < 0 || index >= MAX_PATH_POINTS) {
            return result;
        }
        result = dock_approach_step(docker, &docker->pos, &Path_points[index].pos, factor, 0.0f, di);
        break;
    }
    case DOA_MOVE_AWAY:
        result = dock_move_away(docker, aip, dockee);
        break;
    case DOA_DOCK_STAY: {
        const bool stayed = dock_stay_place(docker, docker_pm, docker_index, goal_orient, dockee_point);
        if (placed != nullptr) {
            *placed = stayed;
        }
        break;
    }
    default:
        break;
    }
    return result;
}

} // namespace

float ai_dock_orient_and_approach(object* docker, int docker_index, object* dockee, int dockee_index, int kind,
                                  dock_orient_and_approach_info* info)
{
    return dock_orient_and_approach_step(docker, docker_index, dockee, dockee_index, kind, info, nullptr);
}

// True only when the docker was put in place; invalid objects or docks and non-finite positions
// give false.
bool ai_dock_stay(object* docker, int docker_index, object* dockee, int dockee_index)
{
    bool placed = false;
    dock_orient_and_approach_step(docker, docker_index, dockee, dockee_index, DOA_DOCK_STAY, nullptr, &placed);
    return placed;
}

void ai_dock_accelerate(object* objp, ai_info* aip, float throttle)
{
    if (aip == nullptr) {
        return;
    }
    aip->accel_request = throttle;
    Ai_frame_throttle = throttle;
    if (objp == nullptr || !object_is_docked(objp)) {
        return;
    }
    const float total = dock_calc_total_docked_mass(objp);
    // Without a positive total mass no share can be computed, so the throttle stays as asked.
    if (total <= 0.0f) {
        return;
    }
    // A ship of mass 100 in a group of 1000 has share 0.1. Normally that is raised to 0.8, so a
    // full throttle becomes 0.8; with No_min_dock_speed_cap set the floor is only 0.1. The cap
    // lowers the throttle but never raises it.
    float share = objp->phys_info.mass / total;
    if (!aip->ai_profile_flags[AI::Profile_Flags::No_min_dock_speed_cap]) {
        share = std::max(share, 0.8f);
    }
    share = std::max(share, 0.1f);
    Ai_frame_throttle = std::min(Ai_frame_throttle, share);
}

int ai_dock_first_path(const object* dockee, int dock_index)
{
    if (dockee == nullptr || dockee->type != OBJ_SHIP) {
        return -1;
    }
    const polygon_model* pm = object_polygon_model(dockee);
    Assertion(dock_index_valid(pm, dock_index), "Dock index %d is not a dock of the model", dock_index);
    if (!dock_index_valid(pm, dock_index)) {
        return -1;
    }
    const dock_bay& dock = pm->docking_bays[static_cast<std::size_t>(dock_index)];
    if (dock.num_spline_paths <= 0 || dock.splines.empty()) {
        return -1;
    }
    return dock.splines[0];
}

bool ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type)
{
    // False comes back only from an immediate dock whose placement failed. Refused orders and
    // orders given up for want of a path return true, so true does not mean that docking has
    // begun.
    ai_info* aip = ship_ai_record(docker);
    Assertion(aip != nullptr && ship_ai_record(dockee) != nullptr, "Both sides of a dock order must be AI ships");
    if (aip == nullptr || ship_ai_record(dockee) == nullptr) {
        return true;
    }
    const polygon_model* docker_pm = object_polygon_model(docker);
    const polygon_model* dockee_pm = object_polygon_model(dockee);
    Assertion(dock_index_valid(docker_pm, docker_index) && dock_index_valid(dockee_pm, dockee_index),
        "Invalid dock indices %d and %d", docker_index, dockee_index);
    if (!dock_index_valid(docker_pm, docker_index) || !dock_index_valid(dockee_pm, dockee_index)) {
        return true;
    }

    // The signature is stored with the object index because an index alone cannot tell a later
    // object in the same slot from this partner.
    aip->goal_objnum = OBJ_INDEX(dockee);
    aip->goal_sig = dockee->signature;
    aip->mode = AIM_DOCK;
    switch (dock_type) {
    case AIDO_DOCK:
        aip->submode = AIS_DOCK_0;
        break;
    case AIDO_DOCK_NOW:
        aip->submode = AIS_DOCK_4A;
        break;
    case AIDO_UNDOCK:
        aip->submode = AIS_UNDOCK_0;
        break;
    default:
        UNREACHABLE("Unknown dock order %d", dock_type);
        return true;
    }
    aip->submode_start_time = Missiontime;
    const int ai_index = Ships[docker->instance].ai_index;
    Dock_order_points[ai_index].docker_index = docker_index;
    Dock_order_points[ai_index].dockee_index = dockee_index;

    if (dock_type == AIDO_DOCK_NOW) {
        // The earlier stages are never flown in an immediate dock, so their animations are
        // triggered instantly on both ships, in the order a normal approach would reach them.
        for (int type : {TRIGGER_TYPE_DOCKING_STAGE_1, TRIGGER_TYPE_DOCKING_STAGE_2, TRIGGER_TYPE_DOCKING_STAGE_3,
                 TRIGGER_TYPE_DOCKED}) {
            dock_animations(docker, docker_index, type, 1, true);
            dock_animations(dockee, dockee_index, type, 1, true);
        }
        const bool placed = ai_dock_stay(docker, docker_index, dockee, dockee_index);
        // The pair is linked whether or not the placement succeeded, and clients are not told from
        // here.
        ai_do_objects_docked_stuff(docker, docker_index, dockee, dockee_index, false);
        return placed;
    }

    // Docking and undocking both travel along the dock's first path, so an undock order without
    // one is dropped as well.
    const int path = ai_dock_first_path(dockee, dockee_index);
    if (path < 0) {
        // Only this order is given up: the mission goes on.
        report_warning(LOCATION, "Cannot find a dock path for ship %s, dock index %d.  Aborting dock.\n",
            Ships[dockee->instance].ship_name, dockee_index);
        // The slot is cleared only when a goal is active; an order given without one just falls
        // back to default behaviour.
        if (aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS) {
            ai_goal_clear_slot(aip, aip->active_goal);
        }
        ai_default_behaviour(docker);
        return true;
    }
    ai_find_path(docker, OBJ_INDEX(dockee), path, false, false);
    return true;
}

void ai_do_objects_docked_stuff(object* docker, int docker_point, object* dockee, int dockee_point, bool tell_clients)
{
    if (docker == nullptr || dockee == nullptr) {
        return;
    }
    // Linking the same pair twice is refused with a warning, before anything is changed or sent.
    if (dock_check_find_direct_docked_object(docker, dockee)) {
        report_warning(LOCATION, "Call to ai_do_objects_docked_stuff when objects are already docked!  Trace out and fix!\n");
        return;
    }
    dock_link_objects(docker, docker_point, dockee, dockee_point);
    if (tell_clients && MULTIPLAYER_MASTER) {
        multi_send_ai_info_update(docker, AI_UPDATE_DOCK, dockee);
    }

    const ship_info* docker_sip = ship_class_record(docker);
    const ship_info* dockee_sip = ship_class_record(dockee);
    if (docker_sip == nullptr || dockee_sip == nullptr) {
        return;
    }
    const bool docker_support = docker_sip->flags[Ship::Class_Flags::Support];
    const bool dockee_support = dockee_sip->flags[Ship::Class_Flags::Support];
    if (!docker_support && !dockee_support) {
        return;
    }
    Assertion(dock_count_links(docker_support ? docker : dockee) == 1, "A support ship may serve only one ship");
    ai_info* docker_aip = ship_ai_record(docker);
    ai_info* dockee_aip = ship_ai_record(dockee);
    // Each record names the other ship, so the link can be followed from either side, whichever of
    // the two is the support ship.
    if (docker_aip != nullptr) {
        docker_aip->support_ship_objnum = OBJ_INDEX(dockee);
        docker_aip->support_ship_sig = dockee->signature;
    }
    if (dockee_aip != nullptr) {
        dockee_aip->support_ship_objnum = OBJ_INDEX(docker);
        dockee_aip->support_ship_sig = docker->signature;
    }
}

void ai_do_objects_undocked_stuff(object* docker, object* dockee)
{
    if (docker == nullptr || dockee == nullptr) {
        return;
    }
    if (!dock_check_find_direct_docked_object(docker, dockee)) {
        report_warning(LOCATION, "Call to ai_do_objects_undocked_stuff when objects are already undocked!  Trace out and fix!\n");
        return;
    }
    // Clients are told while the two objects are still linked; the unlinking comes last.
    if (MULTIPLAYER_MASTER) {
        multi_send_ai_info_update(docker, AI_UPDATE_UNDOCK, dockee);
    }
    ai_info* docker_aip = ship_ai_record(docker);
    ai_info* dockee_aip = ship_ai_record(dockee);
    if (docker_aip != nullptr && dockee_aip != nullptr) {
        // Repair state is cleared on both sides for any pair of AI ships, support ship or not.
        for (ai_info* aip : {docker_aip, dockee_aip}) {
            aip->ai_flags.remove(AI::AI_Flags::Being_repaired);
            aip->support_ship_objnum = -1;
            aip->support_ship_sig = -1;
        }
    }
    dock_unlink_objects(docker, dockee);
}

void ai_reverse_dock_animations(object* objp)
{
    ai_info* aip = ship_ai_record(objp);
    // The comparison relies on the order of the submode values: from AIS_UNDOCK_3 on there is
    // nothing left to reverse, so a second call does nothing.
    if (aip == nullptr || aip->mode != AIM_DOCK || aip->submode >= AIS_UNDOCK_3) {
        return;
    }
    const int goal = aip->goal_objnum;
    object* partner = goal >= 0 && goal < MAX_OBJECTS ? &Objects[goal] : nullptr;
    Assertion(partner != nullptr && partner->type == OBJ_SHIP, "The docking partner must be a ship");
    if (partner == nullptr || partner->type != OBJ_SHIP) {
        return;
    }
    const dock_order_points& points = Dock_order_points[Ships[objp->instance].ai_index];
    // Triggers are listed latest first, so the animations are undone in the opposite order to
    // docking: from AIS_DOCK_4 that is docked, stage 3, stage 2. A submode with no case here
    // leaves the list empty and plays nothing.
    int order[3] = {TRIGGER_TYPE_NONE, TRIGGER_TYPE_NONE, TRIGGER_TYPE_NONE};
    switch (aip->submode) {
    case AIS_DOCK_2:
    case AIS_UNDOCK_2:
        order[0] = TRIGGER_TYPE_DOCKING_STAGE_2;
        break;
    case AIS_DOCK_3:
    case AIS_UNDOCK_1:
        order[0] = TRIGGER_TYPE_DOCKING_STAGE_3;
        order[1] = TRIGGER_TYPE_DOCKING_STAGE_2;
        break;
    case AIS_DOCK_4:
    case AIS_DOCK_4A:
    case AIS_UNDOCK_0:
        order[0] = TRIGGER_TYPE_DOCKED;
        order[1] = TRIGGER_TYPE_DOCKING_STAGE_3;
        order[2] = TRIGGER_TYPE_DOCKING_STAGE_2;
        break;
    default:
        break;
    }
    for (int type : order) {
        if (type == TRIGGER_TYPE_NONE) {
            break;
        }
        dock_animations(objp, points.docker_index, type, -1, false);
        dock_animations(partner, points.dockee_index, type, -1, false);
    }
    // The submode moves on even when no animation was reversed, so the ship goes straight to the
    // leaving stage.
    aip->submode = AIS_UNDOCK_3;
    aip->submode_start_time = Missiontime;
}

void ai_keep_docked(object* parent, object* child)
{
    Assertion(dock_point_used_with(child, parent) >= 0, "ai_keep_docked: the two objects must be docked directly");
    // The pair must be linked directly, since the dock indices come from that link. Only the child
    // is moved, from the parent's current place, so in a chain the parent must be placed before
    // its child.
    const int child_index = dock_point_used_with(child, parent);
    const int parent_index = dock_point_used_with(parent, child);
    if (child_index < 0 || parent_index < 0) {
        return;
    }
    ai_dock_orient_and_approach(child, child_index, parent, parent_index, DOA_DOCK_STAY);
}

void ai_dock_init()
{
    // Object code reaches the stay step through this pointer, so it must be set before docked
    // objects are moved through the hook.
    Object_ai_hooks.dock_stay = ai_dock_stay_hook;
}
