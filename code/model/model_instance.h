// Model instances: what differs between objects that show the same model
// (the angle and turn state of every submodel, blown-off parts, arcs), the
// transforms that carry points and directions from a submodel's frame
// through its parents to the world, turret aiming, and screen extents.
// Main thread only.
#pragma once

#include "model/model.h"

#include <memory>
#include <vector>

class object;
class ship;
class ship_subsys;

constexpr int MAX_ARC_EFFECTS = 8;

// One submodel's state in an instance.
struct submodel_instance {
    float cur_angle = 0.0f;
    float prev_angle = 0.0f;
    float current_turn_rate = 0.0f;
    float desired_turn_rate = 0.0f;
    float turn_accel = 0.0f;
    int step_state = 2;

    vec3d axis_point = vmd_zero_vector; // a point on the rotation axis, model frame
    bool axis_point_set = false;

    bool blown_off = false;
    bool collision_excluded = false;

    matrix orientation = vmd_identity_matrix; // turn about its axis, in its parent's frame
    matrix canonical_orientation = vmd_identity_matrix;

    int num_arcs = 0;
    vec3d arc_points[MAX_ARC_EFFECTS][2] = {};
    ubyte arc_types[MAX_ARC_EFFECTS] = {};
};

struct polygon_model_instance {
    int id = -1;                                   // index in Polygon_model_instances
    int model_num = -1;                            // model id
    std::unique_ptr<submodel_instance[]> submodel; // one per submodel; null without submodels
};

// Every instance by number; a deleted one leaves a null entry for reuse.
extern std::vector<std::unique_ptr<polygon_model_instance>> Polygon_model_instances;

// The instances whose model has intrinsically rotating submodels, with those
// submodels in submodel order; turned every frame.
struct intrinsic_rotation {
    bool is_ship = false;
    int model_instance_num = -1;
    std::vector<int> submodel_list;
};
extern std::vector<intrinsic_rotation> Intrinsic_rotations;

// ---- Instances ----

// A new instance of the model; its number is the highest free entry, or the
// list grows. Ships pass is_ship.
int model_instance_create(bool is_ship, int model_num);
void model_instance_delete(int model_instance_num);
// Null for a number outside the list or a deleted instance.
polygon_model_instance* model_instance_get(int model_instance_num);
// Deletes every instance and forgets the background's.
void model_instance_delete_all();

// ---- Transforms ----
// Each checks that the instance belongs to the model. A submodel's frame is
// its parent's moved by its offset and turned by the instance orientation;
// the root's own turn is not applied.

void model_local_point_to_world(vec3d* out, const vec3d* point, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const matrix* orient, const vec3d* pos);
void model_local_point_to_world(
    vec3d* out, const vec3d* point, int model_instance_num, int submodel, const matrix* orient, const vec3d* pos);
void model_local_dir_to_world(vec3d* out, const vec3d* dir, const polygon_model* pm, const polygon_model_instance* pmi,
    int submodel, const matrix* orient);
void model_local_dir_to_world(vec3d* out, const vec3d* dir, int model_instance_num, int submodel, const matrix* orient);
void model_local_point_and_dir_to_world(vec3d* out_point, vec3d* out_dir, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const vec3d* point, const vec3d* dir, const matrix* orient,
    const vec3d* pos);
// World position of the submodel's origin.
void model_submodel_world_position(vec3d* out, const polygon_model* pm, const polygon_model_instance* pmi, int submodel,
    const matrix* orient, const vec3d* pos);
// Position and orientation in the model frame of a point in the submodel's frame.
void model_local_point_to_model(vec3d* out_point, matrix* out_orient, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const vec3d* point);
// A world point in the frame of a submodel whose parent is the detail-0 root
// (or that has none).
void model_world_to_submodel_point(vec3d* out, const vec3d* world_point, const polygon_model* pm,
    const polygon_model_instance* pmi, int submodel, const matrix* orient, const vec3d* pos);
// The offsets from the submodel up to the root, added without rotation.
void model_submodel_offset_sum(vec3d* out, const polygon_model* pm, int submodel);
// The same with each offset turned by its moving parent's instance orientation.
void model_submodel_offset_rotated(
    vec3d* out, const polygon_model* pm, const polygon_model_instance* pmi, int submodel);
// World direction of a rotating submodel's axis.
void model_submodel_axis_to_world(
    vec3d* out_dir, const polygon_model* pm, const polygon_model_instance* pmi, int submodel, const matrix* orient);
// Computes and caches the point of the rotating submodel's axis (model frame).
void model_submodel_init_axis_point(const polygon_model* pm, polygon_model_instance* pmi, int submodel);
// The instance orientation from its angle (with normalise, the angle is
// first brought into [0, 2 pi]).
void model_submodel_update_orientation(const submodel_def* sm, submodel_instance* smi, bool normalise);

// World position and direction of a subsystem's point and turret normal on
// its object (no submodel turns).
void vm_transform_point_and_normal(const object* objp, const subsystem_definition* definition, vec3d* out_pnt,
    vec3d* out_norm);
// A direction of the model's frame in the world (the submodel plays no part).
void model_dir_to_world(vec3d* out, const vec3d* dir, int model_num, int submodel, const matrix* orient);
// vm_vec_rotate_transposed under another name; out must not be v.
void vm_vec_unrotate_copy(vec3d* out, const vec3d* v, const matrix* orient);

// ---- Other operations ----

// Flags of model_replicate_submodel_state.
constexpr int MODEL_REPLICATE_KEEP_REPLACEMENT = 0x40; // leave the damaged version alone
constexpr int MODEL_REPLICATE_UNBLOW = 0x4000;         // the submodel is whole again

// Passes a submodel's state (from source, or its own) on to its damaged
// replacement and its detail versions.
void model_replicate_submodel_state(
    const polygon_model* pm, polygon_model_instance* pmi, const submodel_instance* source, int submodel, int flags);

// Turns a turret of the ship object toward target at its turn rate (reset:
// toward its rest angles at a third of it). 0 for a turret without a
// separate gun, else 1.
int model_turret_aim(object* objp, const polygon_model* pm, polygon_model_instance* pmi, subsystem_definition* turret,
    const vec3d* target, bool reset);
// The turret's frame in the model (right, up, forward rows).
void model_turret_compute_matrix(const polygon_model* pm, polygon_model_instance* pmi, subsystem_definition* turret);
// The instance named by Model_initial_turret_instance takes every turret's
// "initial" trigger angles.
extern int Model_initial_turret_instance;
void model_apply_initial_turret_angles(int n_subsystems, subsystem_definition* subsystems);

// First-level rotating submodels of a ship, weapon or asteroid that turned
// less than 30 degrees since the last frame (collisions test them apart).
void model_rotating_submodels_for_collision(std::vector<int>* out, const object* objp);

// Screen rectangles inside the current 3D frame. 0 when found, 1 for a bad
// submodel, 2 when (some or all) corners do not project.
int submodel_find_2d_bound(
    int model_num, int submodel, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2);
int model_find_2d_bound(int model_num, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2);
// Non-zero when pos does not project.
int model_sphere_screen_extents(const vec3d* pos, float radius, int* x1, int* y1, int* x2, int* y2);

// ---- Services of the ship code ----
// Installed by the ship module; empty entries answer none or do nothing.
struct model_ship_hooks {
    // The ship object's subsystem whose definition this is (by name).
    ship_subsys* (*subsys_of_definition)(object* ship_objp, const subsystem_definition* definition);
    // The ship's primary bank changed: its bank animations start.
    void (*primary_bank_changed)(ship* shipp);
};
extern model_ship_hooks Model_ship_hooks;
