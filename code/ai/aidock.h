// Docking geometry of the AI: where a model's dock lies in the world and how
// it faces, and the stay-docked step that keeps a docked ship in place at its
// partner's dock (used when docked ships are placed or moved together).
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
struct polygon_model;

// Dock approach kinds of ai_dock_orient_and_approach.
constexpr int DOA_PATH_APPROACH = 1;
constexpr int DOA_CLOSE_IN = 2;
constexpr int DOA_BACK_OUT_1 = 3;
constexpr int DOA_BACK_OUT_2 = 4;
constexpr int DOA_MOVE_AWAY = 5;
constexpr int DOA_DOCK_STAY = 6;

// The submodel carrying the dock (the parent of its first path) when that
// submodel can move; -1 otherwise.
int ai_dock_moving_submodel(const polygon_model* pm, int dock_index);

// The dock's world point (the middle of its two points) and orientation
// (forward: its normal; up: from its first point to its second). submodel is
// the moving submodel carrying the dock or -1; its own rotation is not
// applied while models have no instances.
void ai_dock_world_frame(vec3d* world_point, matrix* world_orient, const object* objp, const polygon_model* pm,
                         int submodel, int dock_index);

// One frame of a docking stage of docker toward dockee. Only the stay-docked
// kind (DOA_DOCK_STAY) is built: the docker takes the orientation in which
// its dock faces the dockee's and moves so that the two dock points meet.
// Returns the remaining-distance measure (-99999.9 for the stay-docked kind).
float ai_dock_orient_and_approach(object* docker, int docker_index, object* dockee, int dockee_index, int kind);

// Moves child so that it stays docked to parent; the two must be docked to
// each other directly.
void ai_keep_docked(object* parent, object* child);

// Installs the docking services the object code asks of the AI.
void ai_dock_init();
