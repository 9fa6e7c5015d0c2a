/*
 * Keeps the links that dock objects to one another and works out what a docked group does as a
 * whole. Each docking is a pair of one-way links, one in each partner's list, and the same list
 * helpers serve both the live links and the links kept for dead objects. Group questions such as
 * mass, inertia, speed, extent and membership go through dock_evaluate_all_docked_objects, which
 * calls a small visitor for each member and passes data in and out through one dock_walk_info. A
 * second set of functions does the same for parse objects, whose dock points are names, and hands
 * initially docked ships to a hook one link at a time.
 */
#include "object/objectdock.h"

#include "object/object.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

// With no hook installed, or one that answers false, groups are taken to be a hub with spokes; see
// dock_check_assume_hub.
bool (*Dock_trees_permitted_hook)() = nullptr;
// Called with a parse object and the one it was reached from. While it is null the walk still
// marks the objects handled.
void (*Parse_initial_dock_hook)(parse_object* p, parse_object* parent) = nullptr;
// Fills in a model's box. Its return value is not read: model_bounds zeroes the box first, so
// without a hook each model counts as a single point at its origin.
bool (*Dock_model_bounds_hook)(int model_num, vec3d* min, vec3d* max) = nullptr;

namespace {

// ---- One list of links (live or dead), newest first ----

dock_link* links_find(dock_link* head, const object* other)
{
    for (dock_link* link = head; link != nullptr; link = link->next) {
        if (link->docked_objp == other) {
            return link;
        }
    }
    return nullptr;
}

object* links_at_point(dock_link* head, int dockpoint)
{
    for (dock_link* link = head; link != nullptr; link = link->next) {
        if (link->dock_point == dockpoint) {
            return link->docked_objp;
        }
    }
    return nullptr;
}

// Makes one direction of a docking and checks nothing; links_link does the checks. If memory runs
// out, the list stays as it was.
void links_add(dock_link*& head, int dockpoint, object* other)
{
    auto* link = new (std::nothrow) dock_link;
    if (link == nullptr) {
        report_out_of_memory();
        return;
    }
    link->next = head;
    link->dock_point = dockpoint;
    link->docked_objp = other;
    head = link;
}

// Unlinks and frees the first link to other. Walking by the address of the pointer that leads to
// each link lets the head go the same way as a link further down. When there is no such link, the
// caller's message is reported and nothing changes.
void links_remove(dock_link*& head, const object* other, const char* missing_message)
{
    for (dock_link** at = &head; *at != nullptr; at = &(*at)->next) {
        if ((*at)->docked_objp == other) {
            dock_link* gone = *at;
            *at = gone->next;
            delete gone;
            return;
        }
    }
    report_error(LOCATION, "%s", missing_message);
}

// Frees one object's side only: the partners' links back to it remain, so they have to be removed
// separately. The head moves on before the delete because next is part of the freed link.
void links_clear(dock_link*& head)
{
    while (head != nullptr) {
        dock_link* gone = head;
        head = gone->next;
        delete gone;
    }
}

int links_count(const dock_link* head)
{
    int count = 0;
    for (; head != nullptr; head = head->next) {
        ++count;
    }
    return count;
}

// Both sides checked before either link is made.
void links_link(dock_link*& head1, object* objp1, int dockpoint1, dock_link*& head2, object* objp2, int dockpoint2)
{
    // Looking from both sides also catches a link that exists in one direction only. On either
    // error both lists are left untouched.
    if (links_find(head1, objp2) != nullptr || links_find(head2, objp1) != nullptr) {
        report_error(LOCATION, "Trying to dock an object that's already docked!\n");
        return;
    }
    // A dock point holds one partner at a time. If point 2 of the first object is taken, the
    // docking is refused even when the second object's point is free.
    if (links_at_point(head1, dockpoint1) != nullptr || links_at_point(head2, dockpoint2) != nullptr) {
        report_error(LOCATION, "Trying to dock to a dockpoint that's in use!\n");
        return;
    }
    links_add(head1, dockpoint1, objp2);
    links_add(head2, dockpoint2, objp1);
}

// ---- Walks ----

void dock_walk_tree(object* objp, dock_walk_info* infop, dock_function function, std::bitset<MAX_OBJECTS>& visited)
{
    const int objnum = OBJ_INDEX(objp);
    // Links run both ways, so every partner leads straight back here; the visited set ends that
    // and any longer loop.
    if (visited[objnum]) {
        return;
    }
    visited.set(objnum);
    function(objp, infop);
    // stop_walk is tested before each link, so once a visitor sets it, every level of the
    // recursion returns without another call.
    for (dock_link* link = objp->dock_list; link != nullptr && !infop->stop_walk; link = link->next) {
        dock_walk_tree(link->docked_objp, infop, function, visited);
    }
}

// The visitors depend on this zero start: sums and maxima begin at 0, results.objp at null, and
// stop_walk and is_valid at false.
dock_walk_info dock_walk_info_zeroed()
{
    dock_walk_info info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    return info;
}

void dock_find_visit(object* objp, dock_walk_info* infop)
{
    if (objp == infop->parameters.objp) {
        infop->results.objp = objp;
        infop->stop_walk = true;
    }
}

void dock_mass_visit(object* objp, dock_walk_info* infop)
{
    infop->results.floatv += objp->phys_info.mass;
}

// Sums position times mass in vecp and mass in floatv; dock_calc_docked_center_of_mass divides one
// by the other at the end.
void dock_center_visit(object* objp, dock_walk_info* infop)
{
    vm_vec_add_scaled(infop->results.vecp, &objp->pos, objp->phys_info.mass);
    infop->results.floatv += objp->phys_info.mass;
}

// a * b in the usual sense of 3x3 matrices (a2d[row][column]).
matrix matrix_product(const matrix& a, const matrix& b)
{
    matrix out = vmd_zero_matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                out.a2d[i][j] += a.a2d[i][k] * b.a2d[k][j];
            }
        }
    }
    return out;
}

void dock_moi_visit(object* objp, dock_walk_info* infop)
{
    matrix* dest = infop->results.matrixp;
    matrix body;
    // The physics record stores the inverse of the body inertia, so it is inverted back here. If
    // that fails, a NaN goes into the total; later additions cannot remove it, and the finite
    // check in dock_calc_total_moi then reports failure for the whole group.
    if (!vm_matrix_inverse(&body, &objp->phys_info.inverse_inertia)) {
        dest->a1d[0] = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // Body axes to world axes: the orientation's rows are the body axes.
    matrix transposed;
    // With the body axes as rows, transpose times body inertia times orientation gives the inertia
    // about world axes. Members may face different ways, so their inertias can be added only after
    // this step.
    vm_matrix_transposed_copy(&transposed, &objp->orient);
    const matrix world = matrix_product(matrix_product(transposed, body), objp->orient);
    vm_matrix_add(dest, &world);

    // So far the inertia is about the object's own position. Adding that of its whole mass as a
    // point at arm shifts it to the common center (the parallel axis theorem).
    vec3d arm;
    vm_vec_sub(&arm, &objp->pos, infop->parameters.vecp);
    physics_add_point_inertia(dest, &arm, objp->phys_info.mass);
}

void dock_root_visit(object* objp, dock_walk_info* infop)
{
    // Strictly greater, so the first visited of equally fast members wins and a member at speed 0
    // is never recorded. Speeds 0, 12, 12 in visiting order give the second object.
    if (objp->phys_info.speed > infop->results.floatv) {
        infop->results.floatv = objp->phys_info.speed;
        infop->results.objp = objp;
    }
}

void dock_speed_visit(object* objp, dock_walk_info* infop)
{
    infop->results.floatv = std::max(infop->results.floatv, objp->phys_info.speed);
}

// Because the maximum starts at 0, a group moving backward gives 0: forward speeds of -5 and -2 do
// not give -2.
void dock_forward_speed_visit(object* objp, dock_walk_info* infop)
{
    infop->results.floatv = std::max(infop->results.floatv, objp->phys_info.fspeed);
}

void model_bounds(const object* objp, vec3d* min, vec3d* max)
{
    const int modelnum = object_model_number(objp);
    Assertion(modelnum >= 0, "modelnum >= 0");
    *min = *max = vmd_zero_vector;
    if (Dock_model_bounds_hook != nullptr) {
        Dock_model_bounds_hook(modelnum, min, max);
    }
}

// A point of member's model frame, in root's frame.
vec3d point_in_root_frame(const object* member, const vec3d* model_point, const object* root)
{
    // From model axes to world axes, then to the member's place, then relative to the root and
    // into its axes. With both unrotated, the root at (100, 0, 0) and the member at (100, 0, 50),
    // model point (0, 0, 5) becomes (0, 0, 55).
    vec3d world, offset, result;
    vm_vec_rotate_transposed(&world, model_point, &member->orient);
    vm_vec_add_in_place(&world, &member->pos);
    vm_vec_sub(&offset, &world, &root->pos);
    vm_vec_rotate_by(&result, &offset, &root->orient);
    return result;
}

void dock_box_visit(object* objp, dock_walk_info* infop)
{
    const object* root = infop->parameters.objp;
    vec3d min, max;
    model_bounds(objp, &min, &max);
    // The root's box is already in its own frame. The root is recognized by pointer, not by being
    // visited first, since a hub walk starts at the hub.
    if (objp != root) {
        min = point_in_root_frame(objp, &min, root);
        max = point_in_root_frame(objp, &max, root);
    }
    vec3d* mins = infop->results.vecp;
    vec3d* maxs = infop->results.vecp2;
    // Turning a member can swap its corners, so both are tried for both ends. Turned half a circle
    // about y, a min of (-10, -5, -20) becomes (10, -5, 20), which now holds the largest x and z.
    for (int i = 0; i < 3; ++i) {
        mins->a1d[i] = std::min({mins->a1d[i], min.a1d[i], max.a1d[i]});
        maxs->a1d[i] = std::max({maxs->a1d[i], min.a1d[i], max.a1d[i]});
    }
}

// The six points on a ship's model axes at its box's extremes, in world
// coordinates, measured against the line from the root's position along
// parameters.vecp (a unit vector): results.floatv keeps the largest distance
// along the line (is_valid clear) or from the line (is_valid set).
void dock_axis_visit(object* objp, dock_walk_info* infop)
{
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    vec3d min, max;
    model_bounds(objp, &min, &max);
    const object* root = infop->parameters.objp;
    const vec3d* dir = infop->parameters.vecp;
    for (int axis = 0; axis < 3; ++axis) {
        for (float extreme : {max.a1d[axis], min.a1d[axis]}) {
            vec3d local = vmd_zero_vector;
            local.a1d[axis] = extreme;
            vec3d world, offset;
            vm_vec_rotate_transposed(&world, &local, &objp->orient);
            vm_vec_add_in_place(&world, &objp->pos);
            vm_vec_sub(&offset, &world, &root->pos);
            const float along = vm_vec_dot_product(&offset, dir);
            float measure;
            // Taking the part along the line out of the offset leaves the part square to it. For
            // an offset of (3, 4, 10) and a line along z, along is 10 and the distance from the
            // line is the length of (3, 4, 0), which is 5.
            if (infop->results.is_valid) {
                vec3d across = offset;
                vm_vec_add_scaled(&across, dir, -along);
                measure = vm_vec_mag(&across);
            } else {
                measure = std::fabs(along);
            }
            infop->results.floatv = std::max(infop->results.floatv, measure);
        }
    }
}

// Sets up dock_axis_visit with objp as the root and one of its own axes as the line. Distances
// count from objp's position even when the walk begins at another member, so different members of
// one group can give different results.
float dock_axis_measure(object* objp, int axis, bool across)
{
    vec3d dir;
    vm_vec_normalize_into(&dir, &objp->orient.vec[axis]);
    dock_walk_info info = dock_walk_info_zeroed();
    info.parameters.objp = objp;
    info.parameters.vecp = &dir;
    info.results.is_valid = across;
    dock_evaluate_all_docked_objects(objp, &info, dock_axis_visit);
    return info.results.floatv;
}

void dock_move_walk(object* objp, object* parent)
{
    if (objp->flags[Object::Object_Flags::Dock_walk_visited]) {
        return;
    }
    // Set before following the links, so that a partner's link back to this object ends at once.
    // Nothing in the walk clears the flag again: until it is cleared, dock_move_group skips every
    // object reached here.
    objp->flags.set(Object::Object_Flags::Dock_walk_visited);
    // The start has no parent and stays where it is. Each other object is placed from its parent
    // before its own partners are visited, because they are in turn placed from it.
    if (parent != nullptr) {
        obj_move_docked_along(objp, parent);
    }
    for (dock_link* link = objp->dock_list; link != nullptr; link = link->next) {
        dock_move_walk(link->docked_objp, objp);
    }
}

// A dock leader is passed over, so the whole group can be walked without changing the leader's own
// stage. An empty is_dock_leader hook counts as not a leader.
void dock_set_follower_stage(object* objp, int stage, bool value)
{
    const object_ship_hooks& ship = Object_ship_hooks;
    if (ship.is_dock_leader != nullptr && ship.is_dock_leader(objp)) {
        return;
    }
    if (ship.set_follower_arrival_stage != nullptr) {
        ship.set_follower_arrival_stage(objp, stage, value);
    }
}

} // namespace

// ---- Links of live objects ----

bool object_is_docked(const object* objp)
{
    return objp->dock_list != nullptr;
}

bool object_is_dead_docked(const object* objp)
{
    return objp->dead_dock_list != nullptr;
}

object* dock_get_first_docked_object(const object* objp)
{
    Assert(objp != nullptr);
    return objp->dock_list != nullptr ? objp->dock_list->docked_objp : nullptr;
}

// True when two objects are docked to each other and to nothing else. Such a group needs neither a
// hub nor a visited set.
bool dock_is_pair(const object* objp)
{
    if (dock_count_links(objp) != 1) {
        return false;
    }
    const object* partner = dock_get_first_docked_object(objp);
    if (dock_count_links(partner) != 1) {
        return false;
    }
    Assertion(objp == dock_get_first_docked_object(objp)->dock_list->docked_objp,
        "objp == dock_get_first_docked_object(objp)->dock_list->docked_objp");
    return true;
}

int dock_count_links(const object* objp)
{
    return links_count(objp->dock_list);
}

bool dock_check_find_direct_docked_object(const object* objp, const object* other_objp)
{
    return links_find(objp->dock_list, other_objp) != nullptr;
}

object* dock_object_at_point(const object* objp, int dockpoint)
{
    return links_at_point(objp->dock_list, dockpoint);
}

// Gives objp's own dock point, not the partner's, or -1 when the two are not directly docked.
int dock_point_used_with(const object* objp, const object* other_objp)
{
    const dock_link* link = links_find(objp->dock_list, other_objp);
    return link != nullptr ? link->dock_point : -1;
}

bool dock_check_assume_hub()
{
    return Dock_trees_permitted_hook == nullptr || !Dock_trees_permitted_hook();
}

// In a hub group a spoke has exactly one link, which leads to the hub, while an object with
// several links is the hub itself. In a pair each object would name the other.
object* dock_get_hub(object* objp)
{
    Assertion(dock_check_assume_hub() && object_is_docked(objp), "dock_check_assume_hub() && object_is_docked(objp)");
    return dock_count_links(objp) == 1 ? dock_get_first_docked_object(objp) : objp;
}

void dock_link_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
    Assert(objp1 != nullptr);
    Assert(objp2 != nullptr);
    links_link(objp1->dock_list, objp1, dockpoint1, objp2->dock_list, objp2, dockpoint2);
}

void dock_unlink_objects(object* objp1, object* objp2)
{
    Assert(objp1 != nullptr);
    Assert(objp2 != nullptr);
    dock_remove_link(objp1, objp2);
    dock_remove_link(objp2, objp1);
}

void dock_add_link(object* objp, int dockpoint, object* other_objp)
{
    links_add(objp->dock_list, dockpoint, other_objp);
}

void dock_remove_link(object* objp, object* other_objp)
{
    links_remove(objp->dock_list, other_objp, "Tried to undock an object that isn't docked!\n");
}

void dock_clear_links(object* objp)
{
    Assert(objp != nullptr);
    links_clear(objp->dock_list);
}

// ---- Group walks and measures ----

void dock_evaluate_all_docked_objects(object* objp, dock_walk_info* infop, dock_function function)
{
    Assertion((objp != nullptr) && (infop != nullptr) && (function != nullptr),
        "dock_evaluate_all_docked_objects, invalid argument(s)");

    if (!object_is_docked(objp)) {
        function(objp, infop);
        return;
    }

    if (dock_is_pair(objp)) {
        function(objp, infop);
        if (!infop->stop_walk) {
            function(dock_get_first_docked_object(objp), infop);
        }
        return;
    }

    if (!dock_check_assume_hub()) {
        // The set belongs to this one walk, so a walk begun inside a visitor does not disturb it.
        auto visited = std::make_unique<std::bitset<MAX_OBJECTS>>();
        dock_walk_tree(objp, infop, function, *visited);
        return;
    }

    object* hub = dock_get_hub(objp);
    function(hub, infop);
    for (dock_link* link = hub->dock_list; link != nullptr && !infop->stop_walk; link = link->next) {
        function(link->docked_objp, infop);
    }
}

// Membership through any chain of links, not just direct docking. An object counts as a member of
// its own group.
bool dock_group_contains(object* objp, object* other_objp)
{
    Assert(objp != nullptr);
    Assert(other_objp != nullptr);
    Assert(objp->signature > 0);
    Assert(other_objp->signature > 0);
    // A free slot has signature 0, so this returns false for one even where the asserts above do
    // not stop.
    if (objp->signature < 1 || other_objp->signature < 1) {
        return false;
    }
    dock_walk_info info = dock_walk_info_zeroed();
    info.parameters.objp = other_objp;
    dock_evaluate_all_docked_objects(objp, &info, dock_find_visit);
    return info.results.objp == other_objp;
}

float dock_calc_total_docked_mass(object* objp)
{
    Assertion(objp != nullptr, "dock_calc_total_docked_mass, invalid argument");
    dock_walk_info info = dock_walk_info_zeroed();
    dock_evaluate_all_docked_objects(objp, &info, dock_mass_visit);
    return info.results.floatv;
}

void dock_calc_docked_center_of_mass(vec3d* dest, object* objp)
{
    Assertion(dest != nullptr, "dock_calc_docked_center_of_mass, invalid dest");
    Assertion(objp != nullptr, "dock_calc_docked_center_of_mass, invalid objp");
    *dest = vmd_zero_vector;
    dock_walk_info info = dock_walk_info_zeroed();
    info.results.vecp = dest;
    dock_evaluate_all_docked_objects(objp, &info, dock_center_visit);
    // The total mass must not be 0. Masses of 100 at x = 0 and 300 at x = 40 sum to 12000, and
    // divided by 400 that puts the center at x = 30.
    vm_vec_scale(dest, 1.0f / info.results.floatv);
}

// Sums the group's inertia about center in world axes. On false, dest holds a value that is not
// finite and must not be used.
bool dock_calc_total_moi(matrix* dest, object* objp, const vec3d* center)
{
    Assertion((dest != nullptr) && (objp != nullptr) && (center != nullptr), "dock_calc_total_moi invalid argument(s)");
    *dest = vmd_zero_matrix;
    dock_walk_info info = dock_walk_info_zeroed();
    info.parameters.vecp = center;
    info.results.matrixp = dest;
    dock_evaluate_all_docked_objects(objp, &info, dock_moi_visit);
    return vm_vec_is_finite(&dest->rvec) && vm_vec_is_finite(&dest->uvec) && vm_vec_is_finite(&dest->fvec);
}

object* dock_find_dock_root(object* objp)
{
    Assertion(objp != nullptr, "dock_find_dock_root invalid argument");
    dock_walk_info info = dock_walk_info_zeroed();
    dock_evaluate_all_docked_objects(objp, &info, dock_root_visit);
    // With the whole group at rest no member beats speed 0, so the object asked about becomes the
    // root.
    return info.results.objp != nullptr ? info.results.objp : objp;
}

// Treats the group as one rigid body hit at world_hit_pos but changes only the motion of its root,
// the fastest member; dock_move_group then carries the others along from there.
void dock_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp)
{
    Assertion((objp != nullptr) && (impulse != nullptr) && (world_hit_pos != nullptr),
        "dock_whack_docked_object invalid argument(s)");
    // An impulse below 0.001 on all three axes is dropped; one axis at or above that is enough to
    // go on.
    if (std::fabs(impulse->x) < 0.001f && std::fabs(impulse->y) < 0.001f && std::fabs(impulse->z) < 0.001f) {
        return;
    }

    const float total_mass = dock_calc_total_docked_mass(objp);
    vec3d center, arm;
    dock_calc_docked_center_of_mass(&center, objp);
    vm_vec_sub(&arm, world_hit_pos, &center);

    // The inverse starts at zero, so when the inertia is not finite the hit still pushes the group
    // but gives it no spin.
    matrix moi, inverse = vmd_zero_matrix;
    if (dock_calc_total_moi(&moi, objp, &center)) {
        vm_matrix_inverse(&inverse, &moi);
    }

    vec3d torque, delta_rotvel, delta_vel;
    vm_vec_cross(&torque, &arm, impulse);
    vm_vec_rotate_by(&delta_rotvel, &torque, &inverse);
    // An impulse of 200 on a group of mass 400 changes the center's velocity by 0.5.
    vm_vec_copy_scale(&delta_vel, impulse, 1.0f / total_mass);

    object* root = dock_find_dock_root(objp);
    // The velocity so far is that of the center of mass. The root sits off to one side, so the
    // spin adds its cross product with the root's arm; without it the group would turn about the
    // root instead of its center.
    vec3d root_arm, spin;
    vm_vec_sub(&root_arm, &root->pos, &center);
    vm_vec_cross(&spin, &delta_rotvel, &root_arm);
    vm_vec_add_in_place(&delta_vel, &spin);

    // The spin was worked out in world axes, while the whack takes rotation in the root's own
    // axes.
    vec3d local_rotvel;
    vm_vec_rotate_by(&local_rotvel, &delta_rotvel, &root->orient);
    physics_apply_whack_direct(&root->phys_info, &local_rotvel, &delta_vel, &root->orient, vm_vec_mag(impulse));
}

float dock_group_max_speed(object* objp)
{
    dock_walk_info info = dock_walk_info_zeroed();
    dock_evaluate_all_docked_objects(objp, &info, dock_speed_visit);
    return info.results.floatv;
}

float dock_group_max_forward_speed(object* objp)
{
    dock_walk_info info = dock_walk_info_zeroed();
    dock_evaluate_all_docked_objects(objp, &info, dock_forward_speed_visit);
    return info.results.floatv;
}

// The box is in objp's frame, not the world's. It starts as a point at objp's origin, so it always
// includes that: a lone model reaching from z = 5 to z = 20 gives 0 to 20.
void dock_group_box(vec3d* mins, vec3d* maxs, object* objp)
{
    Assertion(mins != nullptr, "mins != nullptr");
    Assertion(maxs != nullptr, "maxs != nullptr");
    Assertion(objp != nullptr, "objp != nullptr");
    *mins = *maxs = vmd_zero_vector;
    dock_walk_info info = dock_walk_info_zeroed();
    info.parameters.objp = objp;
    info.results.vecp = mins;
    info.results.vecp2 = maxs;
    dock_evaluate_all_docked_objects(objp, &info, dock_box_visit);
}

void dock_group_box_center(vec3d* dest, object* objp)
{
    vec3d mins, maxs;
    dock_group_box(&mins, &maxs, objp);
    vm_vec_avg(dest, &mins, &maxs);
}

// Gives the farthest reach from objp's position to either side, not the full length: points at -30
// and 50 along the axis give 50.
float dock_group_max_extent_along_axis(object* objp, int axis)
{
    if (axis < 0 || axis > 2) {
        Int3();
        return 0.0f;
    }
    return dock_axis_measure(objp, axis, false);
}

float dock_group_max_cross_section_radius(object* objp)
{
    return dock_axis_measure(objp, 2, true);
}

void dock_move_group(object* objp)
{
    // An object already flagged was placed by a walk that began at another member, so one pass
    // moves each group once.
    if ((objp->type != OBJ_SHIP && objp->type != OBJ_START) || !object_is_docked(objp) ||
        objp->flags[Object::Object_Flags::Dock_walk_visited]) {
        return;
    }
    Assertion(objp->instance >= 0, "(objp->instance >= 0) && (objp->instance < MAX_SHIPS)");
    // The start keeps its place and the rest follow it: normally the fastest member, but the given
    // object itself while Kest_running is set.
    object* start = Kest_running ? objp : dock_find_dock_root(objp);
    dock_move_walk(start, nullptr);
}

// This and the next three have the form of a walk function, with the info unused, so they can be
// handed to dock_evaluate_all_docked_objects to set or clear a stage on a whole group.
void dock_clear_follower_arrival_stage_1(object* objp, dock_walk_info*)
{
    dock_set_follower_stage(objp, 1, false);
}

void dock_set_follower_arrival_stage_1(object* objp, dock_walk_info*)
{
    dock_set_follower_stage(objp, 1, true);
}

void dock_clear_follower_arrival_stage_2(object* objp, dock_walk_info*)
{
    dock_set_follower_stage(objp, 2, false);
}

void dock_set_follower_arrival_stage_2(object* objp, dock_walk_info*)
{
    dock_set_follower_stage(objp, 2, true);
}

// ---- Links kept when an object dies ----

void dead_dock_link_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
    Assert(objp1 != nullptr);
    Assert(objp2 != nullptr);
    links_link(objp1->dead_dock_list, objp1, dockpoint1, objp2->dead_dock_list, objp2, dockpoint2);
}

void dead_dock_unlink_objects(object* objp1, object* objp2)
{
    Assert(objp1 != nullptr);
    Assert(objp2 != nullptr);
    dead_dock_remove_link(objp1, objp2);
    dead_dock_remove_link(objp2, objp1);
}

void dead_dock_unlink_all(object* objp)
{
    // Each pass takes the partner of the head link, and links_remove drops the first match, so the
    // list shrinks every time. The partner's link back goes in the same pass.
    while (objp->dead_dock_list != nullptr) {
        object* objp2 = dead_dock_first_object(objp);
        Assert(objp2 != nullptr);
        dead_dock_unlink_objects(objp, objp2);
    }
}

void dead_dock_add_link(object* objp, int dockpoint, object* other_objp)
{
    links_add(objp->dead_dock_list, dockpoint, other_objp);
}

void dead_dock_remove_link(object* objp, object* other_objp)
{
    links_remove(objp->dead_dock_list, other_objp, "Tried to undock an object that isn't dead docked!\n");
}

object* dead_dock_first_object(const object* objp)
{
    Assert(objp != nullptr);
    return objp->dead_dock_list != nullptr ? objp->dead_dock_list->docked_objp : nullptr;
}

void dead_dock_clear_links(object* objp)
{
    Assert(objp != nullptr);
    links_clear(objp->dead_dock_list);
}

// ---- Links between parse objects ----

parse_dock_link* parse_dock_find_by_name(const parse_object* p, const char* dockpoint)
{
    for (parse_dock_link* link = p->initial_docks; link != nullptr; link = link->next) {
        if (std::strcmp(link->dockpoint, dockpoint) == 0) {
            return link;
        }
    }
    return nullptr;
}

parse_dock_link* parse_dock_find_link(const parse_object* p, const parse_object* other)
{
    for (parse_dock_link* link = p->initial_docks; link != nullptr; link = link->next) {
        if (link->partner == other) {
            return link;
        }
    }
    return nullptr;
}

parse_object* parse_dock_object_at_dockpoint(const parse_object* p, const char* dockpoint)
{
    const parse_dock_link* link = parse_dock_find_by_name(p, dockpoint);
    return link != nullptr ? link->partner : nullptr;
}

// The result points into the link itself and is good only until parse_dock_clear_links frees it.
const char* parse_dock_dockpoint_used_with(const parse_object* p, const parse_object* other)
{
    const parse_dock_link* link = parse_dock_find_link(p, other);
    return link != nullptr ? link->dockpoint : nullptr;
}

bool parse_dock_check_direct(const parse_object* p, const parse_object* other)
{
    return parse_dock_find_link(p, other) != nullptr;
}

parse_object* parse_dock_get_first_docked_object(const parse_object* p)
{
    return p->initial_docks != nullptr ? p->initial_docks->partner : nullptr;
}

namespace {
int parse_dock_count_links(const parse_object* p)
{
    int count = 0;
    for (const parse_dock_link* link = p->initial_docks; link != nullptr; link = link->next) {
        ++count;
    }
    return count;
}
} // namespace

// The same test as dock_is_pair: one link on each side.
bool parse_dock_is_pair(const parse_object* p)
{
    if (parse_dock_count_links(p) != 1) {
        return false;
    }
    const parse_object* partner = parse_dock_get_first_docked_object(p);
    if (parse_dock_count_links(partner) != 1) {
        return false;
    }
    Assertion(p == parse_dock_get_first_docked_object(partner),
        "objp == dock_get_first_docked_object(objp)->dock_list->docked_objp");
    return true;
}

void parse_dock_add_link(parse_object* p, const char* dockpoint, parse_object* other)
{
    auto* link = new (std::nothrow) parse_dock_link;
    if (link == nullptr) {
        report_out_of_memory();
        return;
    }
    link->next = p->initial_docks;
    // The link keeps its own copy of the name, so the caller's string need not outlive the call.
    safe_string_copy(LOCATION, link->dockpoint, sizeof(link->dockpoint), dockpoint);
    link->partner = other;
    p->initial_docks = link;
}

void parse_dock_link_objects(parse_object* p1, const char* dockpoint1, parse_object* p2, const char* dockpoint2)
{
    if (parse_dock_check_direct(p1, p2) || parse_dock_check_direct(p2, p1)) {
        report_error(LOCATION, "Trying to dock an object that's already docked!\n");
        return;
    }
    if (parse_dock_find_by_name(p1, dockpoint1) != nullptr || parse_dock_find_by_name(p2, dockpoint2) != nullptr) {
        report_error(LOCATION, "Trying to dock to a dockpoint that's in use!\n");
        return;
    }
    parse_dock_add_link(p1, dockpoint1, p2);
    parse_dock_add_link(p2, dockpoint2, p1);
}

// Frees p's links only; its partners still point to p until their own lists are cleared.
void parse_dock_clear_links(parse_object* p)
{
    while (p->initial_docks != nullptr) {
        parse_dock_link* gone = p->initial_docks;
        p->initial_docks = gone->next;
        delete gone;
    }
}

namespace {
// The parse-time walks keep their own stack: a mission file can dock any
// number of ships in one chain, and a walk that recursed once a ship would
// run out of the thread's stack on a long one.

// Visits each parse object of p's group once, p first, then depth first
// along the links in their order, until the function sets stop_walk.
void parse_dock_walk_tree(parse_object* p, dock_walk_info* infop, parse_dock_function function)
{
    std::unordered_set<const parse_object*> visited;
    // The start goes into the set first, or its partner's link back would visit it a second time.
    visited.insert(p);
    function(p, infop);
    // The next link to follow of each object on the way down.
    std::vector<parse_dock_link*> pending{p->initial_docks};
    while (!pending.empty() && !infop->stop_walk) {
        parse_dock_link* link = pending.back();
        if (link == nullptr) {
            pending.pop_back();
            continue;
        }
        // Moves this level on before going deeper, so the walk resumes at the next link when the
        // partner's level is popped. In a chain A-B-C from A, B's link back to A is skipped, C is
        // visited, and then the levels empty one by one.
        pending.back() = link->next;
        parse_object* partner = link->partner;
        if (!visited.insert(partner).second) {
            continue;
        }
        function(partner, infop);
        pending.push_back(partner->initial_docks);
    }
}

// Marks the objects docked to the leader handled, each given to the hook
// with the object it was reached from, in the order of a depth-first walk.
void parse_dock_link_walk(parse_object* leader)
{
    std::vector<std::pair<parse_object*, parse_dock_link*>> pending{{leader, leader->initial_docks}};
    while (!pending.empty()) {
        parse_dock_link* link = pending.back().second;
        if (link == nullptr) {
            pending.pop_back();
            continue;
        }
        // Written before emplace_back below, which may move the vector's storage; the parent is
        // copied out for the same reason.
        pending.back().second = link->next;
        parse_object* parent = pending.back().first;
        parse_object* p = link->partner;
        if (p->flags[Mission::Parse_Object_Flags::SF_Dock_handled]) {
            continue;
        }
        // The flag doubles as the visited mark, so no object reaches the hook twice, even if the
        // links form a loop.
        p->flags.set(Mission::Parse_Object_Flags::SF_Dock_handled);
        if (Parse_initial_dock_hook != nullptr) {
            Parse_initial_dock_hook(p, parent);
        }
        pending.emplace_back(p, p->initial_docks);
    }
}
} // namespace

// Unlike the walk of live objects this makes no assumption of a hub, so p is visited first in
// every case.
void parse_dock_evaluate_all_docked_objects(parse_object* p, dock_walk_info* infop, parse_dock_function function)
{
    Assertion((p != nullptr) && (infop != nullptr) && (function != nullptr),
        "(objp != NULL) && (infop != NULL) && (function != NULL)");
    if (p->initial_docks == nullptr) {
        function(p, infop);
        return;
    }
    if (parse_dock_is_pair(p)) {
        function(p, infop);
        if (!infop->stop_walk) {
            function(parse_dock_get_first_docked_object(p), infop);
        }
        return;
    }
    parse_dock_walk_tree(p, infop, function);
}

void parse_dock_link_initially_docked(parse_object* p)
{
    if (p->initial_docks == nullptr || p->flags[Mission::Parse_Object_Flags::SF_Dock_handled]) {
        return;
    }
    // The first unhandled member of a docked group to arrive here must be its leader. The others
    // are marked handled by the walk, so later calls for them return above.
    Assertion(p->flags[Mission::Parse_Object_Flags::SF_Dock_leader],
        "objp->flags[Mission::Parse_Object_Flags::SF_Dock_leader]");
    // The leader is marked before the walk; otherwise a follower's link back would pass the leader
    // to the hook as if it were docked to its own follower.
    p->flags.set(Mission::Parse_Object_Flags::SF_Dock_handled);
    parse_dock_link_walk(p);
}
