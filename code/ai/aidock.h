// Docking of the AI: where a model's dock lies in the world and how it faces,
// the dock and undock orders, the one-frame step of every docking stage (and
// the stay-docked step that keeps a docked ship in place at its partner's
// dock, used when docked ships are placed or moved together), the
// bookkeeping when two objects dock or undock, and the reversal of dock
// animations when a docking is broken off. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
struct ai_info;
struct polygon_model;

// Dock approach kinds of ai_dock_orient_and_approach.
constexpr int DOA_PATH_APPROACH = 1;
constexpr int DOA_CLOSE_IN = 2;
constexpr int DOA_BACK_OUT_1 = 3;
constexpr int DOA_BACK_OUT_2 = 4;
constexpr int DOA_MOVE_AWAY = 5;
constexpr int DOA_DOCK_STAY = 6;

// Dock orders (kind of ai_dock_with_object).
constexpr int AIDO_DOCK = 1;     // fly the dock path and dock (submode 20)
constexpr int AIDO_DOCK_NOW = 2; // docked at once (submode 25)
constexpr int AIDO_UNDOCK = 3;   // back out along the dock path (submode 30)

// What a docking step found, for the speed step that follows it.
struct dock_orient_and_approach_info {
    vec3d docker_point = vmd_zero_vector;
    vec3d dockee_point = vmd_zero_vector;
    int dock_mode = 0;
    int submodel = -1; // the dockee's moving dock submodel, -1 none
    vec3d submodel_pos = vmd_zero_vector;
    float submodel_r = 0.0f; // from the submodel's centre to the dockee's dock point
    float submodel_w = 0.0f; // the submodel's rotation rate
};

// The throttle the AI flying the current ship asks for this frame.
extern float Ai_frame_throttle;

// Gives docker the order of that kind with its dock docker_index and the
// dockee's dock dockee_index. A dock or undock order on a dock without paths
// is reported, and the ship's active goal is dropped. False only for a dock
// at once whose docker could not be put at the dockee's dock (ai_dock_stay);
// the two are docked all the same.
bool ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type);

// The first model path of the dock, -1 for an object that is no ship or a
// dock without paths.
int ai_dock_first_path(const object* dockee, int dock_index);

// The submodel carrying the dock (the parent of its first path) when that
// submodel can move; -1 otherwise.
int ai_dock_moving_submodel(const polygon_model* pm, int dock_index);

// The dock's world point (the middle of its two points) and orientation
// (forward: its normal; up: from its first point to its second). submodel is
// the moving submodel carrying the dock or -1; its own rotation is not
// applied while models have no instances.
void ai_dock_world_frame(vec3d* world_point, matrix* world_orient, const object* objp, const polygon_model* pm,
                         int submodel, int dock_index);

// One frame of a docking stage (DOA_*) of docker toward dockee: turns and
// moves the docker (by its desired velocities; at once for the stay-docked
// kind, where its dock comes to face the dockee's and the dock points meet,
// see ai_dock_stay).
// Returns the remaining-distance measure (-99999.9 for the stay-docked kind,
// 9999.9 for a docker without engines). info, when given, is filled.
float ai_dock_orient_and_approach(object* docker, int docker_index, object* dockee, int dockee_index, int kind,
    dock_orient_and_approach_info* info = nullptr);

// The stay-docked step (DOA_DOCK_STAY) alone, with its outcome: false when
// either partner is at no finite place or orientation, or the docker's
// place at the dockee's dock would be past the float range; the docker then
// stays as it was. The place is found in double, so that partners far apart
// still meet.
bool ai_dock_stay(object* docker, int docker_index, object* dockee, int dockee_index);

// Asks for the throttle: the record's accel_request and Ai_frame_throttle,
// the latter limited for a ship docked to heavier ones by its share of the
// group's mass (at least 0.8 unless the profile drops that floor, at least
// 0.1).
void ai_dock_accelerate(object* objp, ai_info* aip, float throttle);

// The bookkeeping when two objects dock: linked in their dock lists, and a
// support ship and its partner recorded as each other's. Objects already
// docked to each other are reported and left alone. tell_clients is for the
// network dock notices.
void ai_do_objects_docked_stuff(object* docker, int docker_point, object* dockee, int dockee_point,
    bool tell_clients = true);
// The bookkeeping when two objects undock: repair states ended and the links
// removed. Objects not docked to each other are reported and left alone.
void ai_do_objects_undocked_stuff(object* docker, object* dockee);

// Breaks off a docking in progress (a ship in AIM_DOCK below submode 33): its
// dock animations and its partner's run backwards as far as they came, and
// the ship goes to submode 33.
void ai_reverse_dock_animations(object* objp);

// Moves child so that it stays docked to parent; the two must be docked to
// each other directly.
void ai_keep_docked(object* parent, object* child);

// Installs the docking services the object code asks of the AI.
void ai_dock_init();
