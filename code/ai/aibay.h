// Fighter bays and wing formations: ships arriving out of and departing into
// the bay of a larger ship along its bay paths, the bay doors, and the
// positions of wing members round their leader. Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
struct ai_info;

// Bay door states (ship::bay_doors_status).
constexpr int MA_POS_NOT_SET = 0; // closed
constexpr int MA_POS_SET = 1;     // opening
constexpr int MA_POS_READY = 2;   // open

// Advanced by every bay arrival; ai_level_init puts it back to 0.
extern int Ai_last_arrive_path;

// The formation scales the console commands "wing_scale" and "wing_y_scale"
// set (1 and 2 at start-up).
extern float Wing_scale;
extern float Wing_y_scale;

// Gives an arriving ship the exit path of a bay path of the ship parent_objnum
// (one of the slots of path_mask, or any when 0): its start in pos, its
// direction in fvec. 0 on success; -1, with a warning for a model without a
// bay or bay paths, on failure.
int ai_acquire_emerge_path(object* pl_objp, int parent_objnum, int path_mask, vec3d* pos, vec3d* fvec);

// Gives a departing ship a path into the nearest free bay path (of path_mask,
// or any when 0) of the ship parent_objnum; a negative parent_objnum takes a
// ship of its team with a bay. 0 on success, -1 on failure.
int ai_acquire_depart_path(object* pl_objp, int parent_objnum, int path_mask);

// Opens the doors of the bay the ship uses while ships use it and closes them
// when none do; done: the ship stops using the bay.
void ai_manage_bay_doors(object* pl_objp, ai_info* aip, bool done);

// Where wing member slot wing_index of wing_num flies round its leader:
// the built-in V or the wing's formation, spaced by the largest radius of the
// group (with formation_object: the ships flying in formation on the leader)
// and by the leader's speed (a fixed factor with fixed_spacing).
void ai_wing_position(vec3d* result_pos, const object* leader, int wing_num, int wing_index, bool formation_object,
    bool fixed_spacing);

// The built-in formation's unit offset of a wing slot (before scaling).
void ai_wing_builtin_offset(vec3d* offset, int wing_index);

// Numbers the ships flying in formation on form_objnum 1, 2, 3, ... in ship
// list order, leaving out exiting_objnum.
void ai_formation_object_recalculate_slotnums(int form_objnum, int exiting_objnum = -1);

// The first member of the wing whose engines work (moved to the first member
// slot), or its last member when none does; -1 for no wing.
int ai_wing_first_working_ship(int wingnum);

// The ship's place in the wing's member list, -1 when it is not a member.
int ai_wing_member_index(int shipnum, int wingnum);
