// Docking links between objects and walks over docked groups. A docking of A
// (dock point a) with B (dock point b) is two links: {a, B} on A and {b, A} on
// B. A docked group moves, weighs and is pushed as one; unless the mission
// permits dock trees, a group is a hub with every other object docked to it.
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class parse_object;

// One link, a heap node owned by the object whose list holds it (newest first).
struct dock_link {
    dock_link* next;
    int dock_point;        // dock point on the owning object's model
    object* docked_objp;   // the object docked there
};

// Handed to every visit of a group walk; both blocks start zeroed.
struct dock_walk_info {
    bool stop_walk;
    struct {
        object* objp;
        const vec3d* vecp;
        const vec3d* vecp2;
    } parameters;
    struct {
        object* objp;
        vec3d* vecp;
        vec3d* vecp2;
        matrix* matrixp;
        float floatv;
        bool is_valid;
    } results;
};

using dock_function = void (*)(object* objp, dock_walk_info* infop);

// ---- Links of live objects ----

bool object_is_docked(const object* objp);
bool object_is_dead_docked(const object* objp);
object* dock_get_first_docked_object(const object* objp);
bool dock_is_pair(const object* objp);
int dock_count_links(const object* objp);
bool dock_check_find_direct_docked_object(const object* objp, const object* other_objp);
object* dock_object_at_point(const object* objp, int dockpoint);
// -1 when the two are not docked directly.
int dock_point_used_with(const object* objp, const object* other_objp);
// True unless the current mission permits dock trees.
bool dock_check_assume_hub();
object* dock_get_hub(object* objp);

// Fatal errors: docking a pair twice, or at a dock point already in use.
void dock_link_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dock_unlink_objects(object* objp1, object* objp2);
// One side only; removing a link that does not exist is a fatal error.
void dock_add_link(object* objp, int dockpoint, object* other_objp);
void dock_remove_link(object* objp, object* other_objp);
// Frees every link of objp without touching the partners.
void dock_clear_links(object* objp);

// ---- Group walks and measures ----

// Calls function once for every object of objp's group.
void dock_evaluate_all_docked_objects(object* objp, dock_walk_info* infop, dock_function function);
bool dock_group_contains(object* objp, object* other_objp);
float dock_calc_total_docked_mass(object* objp);
void dock_calc_docked_center_of_mass(vec3d* dest, object* objp);
// False when the result is not a valid matrix (an inertia could not be inverted).
bool dock_calc_total_moi(matrix* dest, object* objp, const vec3d* center);
object* dock_find_dock_root(object* objp);
void dock_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp);
float dock_group_max_speed(object* objp);
float dock_group_max_forward_speed(object* objp);
// The group's box in objp's frame, and its centre.
void dock_group_box(vec3d* mins, vec3d* maxs, object* objp);
void dock_group_box_center(vec3d* dest, object* objp);
// axis 0, 1 or 2: objp's right, up or forward row.
float dock_group_max_extent_along_axis(object* objp, int axis);
float dock_group_max_cross_section_radius(object* objp);
// Moves every object of a ship's group to stay attached to its partners. The
// caller clears Dock_walk_visited on every object before each call.
void dock_move_group(object* objp);

// Visit functions for the warp effects: each sets or clears one arrival stage
// of the ships docked to an arriving leader (the leader itself is skipped), so
// that an arrival passes its stage on to every follower of the group.
void dock_clear_follower_arrival_stage_1(object* objp, dock_walk_info* infop);
void dock_set_follower_arrival_stage_1(object* objp, dock_walk_info* infop);
void dock_clear_follower_arrival_stage_2(object* objp, dock_walk_info* infop);
void dock_set_follower_arrival_stage_2(object* objp, dock_walk_info* infop);

// ---- Links kept when an object dies ----

void dead_dock_link_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dead_dock_unlink_objects(object* objp1, object* objp2);
void dead_dock_unlink_all(object* objp);
void dead_dock_add_link(object* objp, int dockpoint, object* other_objp);
void dead_dock_remove_link(object* objp, object* other_objp);
object* dead_dock_first_object(const object* objp);
void dead_dock_clear_links(object* objp);

// ---- Links between parse objects ----
// Before the objects exist, dock points are known only by name (the models
// are not loaded yet). Names compare exactly.

struct parse_dock_link {
    parse_dock_link* next;
    char dockpoint[32];
    parse_object* partner;
};

using parse_dock_function = void (*)(parse_object* p, dock_walk_info* infop);

// Fatal errors as dock_link_objects.
void parse_dock_link_objects(parse_object* p1, const char* dockpoint1, parse_object* p2, const char* dockpoint2);
void parse_dock_add_link(parse_object* p, const char* dockpoint, parse_object* other);
// The link of p at the named dock point, or null.
parse_dock_link* parse_dock_find_by_name(const parse_object* p, const char* dockpoint);
parse_object* parse_dock_object_at_dockpoint(const parse_object* p, const char* dockpoint);
// The name of p's dock point used for other, or null.
const char* parse_dock_dockpoint_used_with(const parse_object* p, const parse_object* other);
parse_dock_link* parse_dock_find_link(const parse_object* p, const parse_object* other);
bool parse_dock_check_direct(const parse_object* p, const parse_object* other);
parse_object* parse_dock_get_first_docked_object(const parse_object* p);
bool parse_dock_is_pair(const parse_object* p);
void parse_dock_clear_links(parse_object* p);
void parse_dock_evaluate_all_docked_objects(parse_object* p, dock_walk_info* infop, parse_dock_function function);
// From a group's dock leader: docks the created objects of the whole group.
void parse_dock_link_initially_docked(parse_object* p);

// ---- Services of the modules above ----

// Whether the loaded mission permits dock trees; empty: it does not.
extern bool (*Dock_trees_permitted_hook)();
// The mission reader's initial docking of two created parse objects.
extern void (*Parse_initial_dock_hook)(parse_object* p, parse_object* parent);
// A model's bounding box by model number; empty or false: a zero box.
extern bool (*Dock_model_bounds_hook)(int model_num, vec3d* min, vec3d* max);
