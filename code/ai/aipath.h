// Paths the AI flies along another ship's model paths (to a dock, into or out
// of a fighter bay): world-space copies of model paths, with detour points
// where the straight way to the path would cut through that ship, kept in one
// pool of points for the whole mission and rebuilt when the ship they belong
// to moves. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
struct ai_info;

constexpr int MAX_PATH_POINTS = 1000;
// Making a path with the first free point past this entry first compacts
// the pool.
constexpr int PATH_POINTS_COMPACT_THRESHOLD = 936;

// One point of the pool: its world position, the model path it was copied
// from (-1 for detour points) and its index in that path (-1 for every
// inserted point).
struct pnode {
    vec3d pos = vmd_zero_vector;
    int path_num = -1;
    int path_index = -1;
};

extern pnode Path_points[MAX_PATH_POINTS];
// The first free entry of Path_points.
extern int Ppfp;

// Mission start: the pool is empty.
void ai_reset_path_points();

// Appends a point at Ppfp, or overwrites entry modify_index (0 ..
// MAX_PATH_POINTS - 2) when it is not -1. False, with nothing written, when
// the entry lies outside the pool.
bool ai_add_path_point(const vec3d* pos, int path_num, int path_index, int modify_index);

// Moves the points in use by ships to the front of the pool, in order, and
// translates the ships' runs; runs of ships without paths are dropped.
void ai_compact_path_points();

// The hash of an object's pose that tells whether a path's owner moved.
int ai_object_pose_hash(const object* objp);

// Gives the ship a path on the model path path_num of the other ship objnum:
// an exit path of one point with exit_flag, else an approach path (with
// perturb, its second-to-last point displaced). A negative objnum or one
// that is no ship does nothing; a path number the other model lacks is a
// fatal error.
void ai_find_path(object* objp, int objnum, int path_num, bool exit_flag, bool perturb);
// An approach path: detours round the owner, then every point of the model
// path. A path that cannot fit in the pool is refused with a warning and the
// ship keeps no path.
void ai_create_model_path(object* pl_objp, object* mobjp, int path_num, bool perturb);
// An exit path: count points of the model path from its last point backwards.
void ai_create_model_exit_path(object* pl_objp, object* mobjp, int path_num, int count);

// Rebuilds the ship's path when its owner moved; returns the measured change
// (0 when nothing was done).
float ai_maybe_recreate_path(object* objp, ai_info* aip, bool force, bool ignore_hash);

// The first ship (only big or huge classes with big_only) whose hull a sphere
// of radius moving from start to end touches, skipping the two given
// objects; -1 when none.
int ai_path_point_collides(const vec3d* start, const vec3d* end, float radius, const object* skip1,
    const object* skip2, bool big_only);
