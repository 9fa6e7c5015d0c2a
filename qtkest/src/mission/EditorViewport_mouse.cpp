// The view's mouse operations: picking, box marking, dragging and rotating
// the marked objects, placing new objects on the grid plane and duplicating.
// They project with the 3D frame the renderer leaves open between redraws.
#include "mission/EditorViewport.h"

#include "mission/Editor.h"
#include "mission/places.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiongrid.h"
#include "mission/missionreinforcements.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"

#include <strings.h>

#include <cmath>

using mvo::kest::Place;
using mvo::kest::toFloat;
using mvo::kest::toPlace;

namespace {

// The radius picking gives an object too small to hit.
float pick_radius(const object* objp)
{
    // A radius of 3 stays 3; 0.1 or less becomes 2.5.
    return objp->radius > 0.1f ? objp->radius : 2.5f;
}

// The class model of a ship or player start, -1 for none.
int ship_model_of(const object* objp)
{
    // Other types must not get past this test: their instance does not index Ships.
    if (objp->type != OBJ_SHIP && objp->type != OBJ_START) {
        return -1;
    }
    const int cls = Ships[objp->instance].ship_info_index;
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
}

// For ships and player starts alone, as instance is used as an index into Ships unchecked; the
// callers have tested the type.
int ship_team_of(const object* objp)
{
    return Ships[objp->instance].team;
}

bool team_shown(const view_settings_t& settings, int team)
{
    // A team outside the switches counts as not shown, which also keeps the index inside the
    // array.
    return team >= 0 && team < static_cast<int>(sizeof(settings.show_team) / sizeof(settings.show_team[0])) &&
           settings.show_team[team];
}

// Whether the ray pass of picking looks at the object.
bool ray_pickable(const view_settings_t& settings, const object* objp)
{
    Assertion(objp->type != OBJ_NONE, "objp->type != OBJ_NONE");
    // Points are left to the second pass of pickObject, which goes by projected centres. A player
    // start has to pass its own switch and then, by falling through, the ship and team switches as
    // well.
    switch (objp->type) {
    case OBJ_NONE:
    case OBJ_POINT:
        return false;
    case OBJ_WAYPOINT:
        if (!settings.show_waypoints) {
            return false;
        }
        break;
    case OBJ_START:
        if (!settings.show_player_starts) {
            return false;
        }
        [[fallthrough]];
    case OBJ_SHIP:
        if (!settings.show_ships || !team_shown(settings, ship_team_of(objp))) {
            return false;
        }
        break;
    default:
        break;
    }
    return !objp->flags[Object::Object_Flags::Hidden];
}

} // namespace

// obj must be a valid index; it is not checked here. Ships and starts with a model are tested
// against its geometry while models or outlines are drawn. Everything else, and a ship whose class
// has no model, is tested as a sphere of pick_radius.
int EditorViewport::hitTestObject(int obj, const vec3d* start, const vec3d* end, vec3d* hit)
{
    const object* objp = &Objects[obj];
    if (!ray_pickable(view_settings, objp)) {
        return 0;
    }
    const int model = ship_model_of(objp);
    if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) &&
        (view_settings.show_ship_models || view_settings.show_outlines) && model >= 0) {
        model_collision_query query;
        int hits = 0;
        // The hull is tried first and the shield when the hull is missed. Stopping at the first
        // hit keeps that hit's point in query.
        for (int flags : {MC_TEST_MODEL | MC_INFINITE_RAY, MC_TEST_SHIELD}) {
            model_collision_query_init(&query);
            query.model = model;
            query.orient = &objp->orient;
            query.pos = &objp->pos;
            query.p0 = start;
            query.p1 = end;
            query.flags = flags;
            hits = model_collision_check(&query);
            if (hits != 0) {
                break;
            }
        }
        if (hit != nullptr) {
            *hit = query.hit_world;
        }
        return hits;
    }
    vec3d point;
    const int result = ray_sphere_intersect(&point, start, end, &objp->pos, pick_radius(objp));
    if (hit != nullptr) {
        *hit = point;
    }
    return result;
}

// Two passes: first the objects the ray hits, nearest first, and if there are none, the object
// whose projected centre lies closest to the mouse.
int EditorViewport::pickObject(int x, int y)
{
    vec3d dir;
    g3_screen_to_direction_unchecked(&dir, x, y);
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) {
        return -1;
    }
    vec3d end;
    vm_vec_scale_add(&end, &camera_pos, &dir, 100.0f);

    // Applied to the winner, not during the search: with the lock on, an unmarked object in front
    // of a marked one gives -1, not the marked one behind it.
    const auto lockRule = [this](int found) {
        if (found < 0 || !selection_lock) {
            return found;
        }
        return Objects[found].flags[Object::Object_Flags::Marked] ? found : -1;
    };

    double best = 9e99;
    int result = -1;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        const int obj = OBJ_INDEX(ptr);
        if (!hitTestObject(obj, &camera_pos, &end, nullptr)) {
            continue;
        }
        // The distance is to the object's centre, not to the point hit, so a small object can win
        // over a large ship whose hull is nearer but whose centre is farther away.
        const mvo::kest::Place d = toPlace(ptr->pos) - toPlace(camera_pos);
        const double score = dot(d, d);
        if (score < best) {
            best = score;
            result = obj;
        }
    }
    if (result >= 0) {
        return lockRule(result);
    }

    // Near a projected centre. Hidden objects cannot be picked here either.
    best = 9e99;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Hidden]) {
            continue;
        }
        float sx;
        float sy;
        if (!project_to_screen(&ptr->pos, &sx, &sy)) {
            continue;
        }
        const double dx = static_cast<double>(sx) - x;
        const double dy = static_cast<double>(sy) - y;
        const double score = dx * dx + dy * dy;
        // The score is in squared pixels, so the reach is just under 2.83 pixels: an offset of (2,
        // 1) scores 5 and counts, (2, 2) scores 8 and does not.
        if (score < 8.0 && score < best) {
            best = score;
            result = OBJ_INDEX(ptr);
        }
    }
    return lockRule(result);
}

void EditorViewport::toggleMarksInBox(int x1, int y1, int x2, int y2)
{
    // Sorting the corners lets the box be drawn in any direction; the test below needs the smaller
    // value first.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }

    bool pointToggled = false;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Hidden]) {
            continue;
        }
        bool eligible = true;
        switch (ptr->type) {
        case OBJ_SHIP:
            eligible = view_settings.show_ships && team_shown(view_settings, ship_team_of(ptr));
            break;
        case OBJ_START:
            eligible = view_settings.show_player_starts && view_settings.show_ships;
            break;
        case OBJ_WAYPOINT:
            eligible = Waypoints_box_selectable;
            break;
        default:
            break;
        }
        if (!eligible) {
            continue;
        }
        float sx;
        float sy;
        if (!project_to_screen(&ptr->pos, &sx, &sy)) {
            continue;
        }
        // Coordinates are cut to whole pixels and the borders belong to the box: with x2 = 10, a
        // centre at 10.9 is still inside.
        const int ix = static_cast<int>(sx);
        const int iy = static_cast<int>(sy);
        if (ix < x1 || ix > x2 || iy < y1 || iy > y2) {
            continue;
        }
        const int obj = OBJ_INDEX(ptr);
        // Marks outside the box are not touched, and a second box over the same objects brings
        // back their old state.
        if (ptr->flags[Object::Object_Flags::Marked]) {
            editor->unmarkObject(obj);
        } else {
            editor->setObjectMarked(obj);
        }
        if (ptr->type == OBJ_POINT) {
            pointToggled = true;
        }
    }

    // Briefing points and mission objects are never marked together.
    if (pointToggled) {
        // If the box took in a point, the points win and the marks of all other objects go,
        // including marks set before this call.
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->type != OBJ_POINT && ptr->flags[Object::Object_Flags::Marked]) {
                editor->unmarkObject(OBJ_INDEX(ptr));
            }
        }
    }
    requestRedraw();
}

int EditorViewport::dragMarked(int x, int y)
{
    const int current = editor->currentObject;
    // While orbiting, the camera follows the current object, so dragging is refused.
    if (!query_valid_object(current) || orbit_selected) {
        return -1;
    }
    if (duplicate_state == 1) {
        duplicate_state = 0;
    }

    // In double: the plane through a far object and the ray through the
    // mouse meet where float squares and differences would overflow. A
    // current object at no finite place gives no plane, and a move that
    // would put a marked object past the float range is not made.
    const vec3d objPos = Objects[current].pos;
    vec3d normal = constraint_normal;
    if (single_axis) {
        normal.x = 0.0f;
    }
    vec3d dir;
    g3_screen_to_direction_unchecked(&dir, x, y);

    bool move = false;
    // The plane runs through the current object, not through the grid, so the object keeps its
    // height above the grid with an upright normal.
    Place point = toPlace(objPos);
    const Place n = toPlace(normal);
    const Place ray = toPlace(dir);
    const Place camera = toPlace(camera_pos);
    const double d = dot(n, ray);
    if (d != 0.0 && vm_vec_is_finite(&objPos)) {
        // With normal (0, 1, 0), the camera at height 150, the object at 0 and a ray with y =
        // -0.5, d is -0.5 and t = 150 / 0.5 = 300 ray lengths.
        const double t = dot(n, camera - toPlace(objPos)) / -d;
        point = camera + ray * t;
        // The meeting point must lie ahead of the camera and on the object's side of it; otherwise
        // a ray near the horizon could throw the objects behind the viewer.
        move = t >= 0.0 && dot(toPlace(objPos) - camera, point - camera) >= 0.0;
    }

    Place delta;
    if (move) {
        if (single_axis) {
            const Place offset = point - toPlace(objPos);
            // The constraint works as a mask: an offset of (4, 0, 7) with constraint (1, 0, 0)
            // becomes (4, 0, 0).
            point = toPlace(objPos) + Place{offset.x * constraint.x, offset.y * constraint.y, offset.z * constraint.z};
        }
        delta = point - toPlace(objPos);
        // A zero shift is no move, and a shift whose square is not finite cannot be applied.
        move = std::isfinite(dot(delta, delta)) && (delta.x != 0.0 || delta.y != 0.0 || delta.z != 0.0);
    }
    // A trial run before anything is written: one marked object that would not fit stops the move
    // for all, so the group is never torn apart. The local moved hides the member of that name and
    // just receives the trial place.
    for (object* ptr = GET_FIRST(&obj_used_list); move && ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        vec3d moved;
        if (ptr->flags[Object::Object_Flags::Marked] && vm_vec_is_finite(&ptr->pos) &&
            !toFloat(toPlace(ptr->pos) + delta, &moved)) {
            move = false;
        }
    }

    if (move) {
        // A place that is no finite number stays as it was read.
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (!ptr->flags[Object::Object_Flags::Marked] || !vm_vec_is_finite(&ptr->pos)) {
                continue;
            }
            toFloat(toPlace(ptr->pos) + delta, &ptr->pos);
            // The waypoint has its own record, found through the packed instance, and must be
            // given the new place along with its object.
            if (ptr->type == OBJ_WAYPOINT) {
                waypoint* wpt = waypoint_by_packed_index(ptr->instance);
                Assertion(wpt != nullptr, "wpt != NULL");
                if (wpt != nullptr) {
                    wpt->set_pos(&ptr->pos);
                }
            }
        }
        // A second walk, so that every marked object already stands at its new place when
        // object_after_move is called for the first of them.
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->flags[Object::Object_Flags::Marked]) {
                object_after_move(ptr);
            }
        }
    }

    emit editor->missionChanged();
    return 1;
}

int EditorViewport::rotateMarked(int dx, int dy)
{
    requestRedraw();
    const int current = editor->currentObject;
    if (!query_valid_object(current)) {
        return -1;
    }

    angles a = {0.0f, 0.0f, 0.0f};
    // A hundred pixels make one radian; 50 pixels turn by 0.5, about 29 degrees.
    const float fx = static_cast<float>(dx) / 100.0f;
    const float fy = static_cast<float>(dy) / 100.0f;
    // With a single axis, the turn is about the axis the constraint names. Otherwise the axis
    // whose part is zero is left out and the mouse turns about the other two: the default
    // constraint (1, 0, 1) gives pitch from dy and bank from dx. With no zero part, nothing turns.
    if (single_axis) {
        if (constraint.x != 0.0f) {
            a.p = fy;
        } else if (constraint.y != 0.0f) {
            a.h = fx;
        } else {
            a.b = -fx;
        }
    } else if (constraint.x == 0.0f) {
        a.b = -fx;
        a.h = fy;
    } else if (constraint.y == 0.0f) {
        a.p = fy;
        a.b = -fx;
    } else if (constraint.z == 0.0f) {
        a.p = fy;
        a.h = fx;
    }
    matrix rotation;
    vm_matrix_from_angles(&rotation, &a);

    object& lead = Objects[current];
    // Kept from before the turn, because the other marked objects are turned relative to it.
    const matrix oldOrient = lead.orient;
    // An orientation that is no number stays as it was read.
    matrix turned;
    vm_matrix_multiply(&turned, &oldOrient, &rotation);
    if (is_valid_matrix(&turned)) {
        lead.orient = turned;
    }
    // The leader stays in place, so its present position also serves as the old one and there is
    // no shift to pass on.
    turn_marked_with_leader(lead, lead.pos, oldOrient, rotation, rotate_about_leader, nullptr);
    emit editor->missionChanged();
    return 1;
}

void EditorViewport::savePlacements()
{
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Marked]) {
            // Slots of unmarked objects are not cleared, so a slot means something only for an
            // object that was marked at the last call.
            Placement& slot = saved_placements[OBJ_INDEX(ptr)];
            slot.pos = ptr->pos;
            slot.orient = ptr->orient;
        }
    }
}

// Intersects the mouse ray with the plane through the grid's centre. Returns false for a ray
// parallel to the plane, a plane behind the camera, or a point no float holds.
bool EditorViewport::gridPoint(int x, int y, vec3d* out) const
{
    // In double; a point past the float range (a ray all but along the
    // plane) is no place for an object.
    vec3d dir;
    g3_screen_to_direction_unchecked(&dir, x, y);
    const Place normal = toPlace(grid->orient.uvec);
    const Place ray = toPlace(dir);
    const double d = dot(normal, ray);
    if (d == 0.0) {
        return false;
    }
    // From the starting camera (0, 150, -200) with the ray (0, -0.5, 0.866) and the grid at the
    // origin: d is -0.5, the upper product is -150, t is 300, and the point lies at z of about 60.
    const double t = dot(normal, toPlace(grid->center) - toPlace(camera_pos)) / d;
    // Written as a negation so that a NaN is refused too.
    if (!(t >= 0.0)) {
        return false;
    }
    return toFloat(toPlace(camera_pos) + ray * t, out);
}

int EditorViewport::createObjectAtCursor(int x, int y, int after)
{
    vec3d point;
    if (!gridPoint(x, y, &point)) {
        return -1;
    }
    // Marks are cleared once the ray has found a point, so a click that misses the plane keeps the
    // selection.
    editor->clearAllMarks();
    const int obj = createObjectAt(&point, after);
    if (obj < 0) {
        showError("Maximum ship limit reached.  Can't add any more ships.");
        return -1;
    }
    editor->setObjectMarked(obj);
    return obj;
}

int EditorViewport::createObjectAt(const vec3d* pos, int after)
{
    int obj = -1;
    // creation_kind holds either one of the editor's two special values or an index into
    // Ship_info. The special values are tested first; a value that is none of these makes nothing
    // and gives -1.
    if (creation_kind == editor->waypointCreationKind) {
        obj = editor->createWaypoint(pos, after);
    } else if (creation_kind == editor->jumpNodeCreationKind) {
        jump_node* node = jump_node_create(pos);
        obj = node != nullptr ? node->get_objnum() : -1;
        if (node != nullptr && obj < 0) {
            // A full object table leaves the node without an object; it goes
            // again rather than stay in the list unseen and undrawable.
            Jump_nodes.pop_back();
        }
    } else if (creation_kind >= 0 && creation_kind < static_cast<int>(Ship_info.size())) {
        if (Ship_info[creation_kind].flags[Ship::Class_Flags::No_kest]) {
            return -1;
        }
        obj = editor->createShip(&vmd_identity_matrix, pos, creation_kind);
        if (obj >= 0) {
            ship& shipp = Ships[Objects[obj].instance];
            // The new ship gets constant cues: arrival is true from the start and departure is
            // false. Each cue is a node of its own.
            shipp.arrival_cue = sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
            shipp.departure_cue = sexp_node_alloc("false", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
            shipp.cargo_index = 0;
        }
    }
    if (obj < 0) {
        return -1;
    }
    // Created objects join the used list here; until then the walks over that list, such as
    // picking and marking, do not meet them.
    obj_commit_created_objects();
    requestRedraw();
    return obj;
}

// All or nothing: either each marked object has a copy and the marks move over to the copies, or
// the copies made so far are removed again. Temp_marked is what tells copies from originals once
// both are in the list.
int EditorViewport::duplicateMarked()
{
    duplicate_wing = -1;
    bool firstShip = true;
    int lastPath = -1;
    int currentCopy = -1;
    bool failed = false;

    // Copies go behind the end of the used list only when committed, so the
    // walk sees the originals alone.
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!ptr->flags[Object::Object_Flags::Marked]) {
            continue;
        }
        if (ptr->type == OBJ_SHIP || ptr->type == OBJ_START) {
            const int wing = Ships[ptr->instance].wingnum;
            // The first ship sets the wing and a ship of another wing resets it: wings 3 and 3
            // give 3, while 3 and then 4 give -1.
            if (firstShip) {
                duplicate_wing = wing;
                firstShip = false;
            } else if (wing != duplicate_wing) {
                duplicate_wing = -1;
            }
        } else {
            duplicate_wing = -1;
        }
        if (ptr->type == OBJ_WAYPOINT) {
            const int path = waypoint_list_of_instance(ptr->instance);
            // A change of path calls duplicateObject with null before the waypoint itself is
            // copied. Waypoints of one path that follow each other in the list share one such
            // call.
            if (path != lastPath) {
                editor->duplicateObject(nullptr);
                lastPath = path;
            }
        }
        const int copy = editor->duplicateObject(ptr);
        if (copy < 0) {
            failed = true;
            break;
        }
        if (OBJ_INDEX(ptr) == editor->currentObject) {
            currentCopy = copy;
        }
    }
    obj_commit_created_objects();

    // currentCopy is also still -1 when the current object was not among the marked ones or
    // nothing was marked; that counts as failure too. The commit above must come first, since the
    // removal finds the copies by walking the used list.
    if (failed || currentCopy < 0) {
        // The copies go without the questions of a deletion: nothing can
        // refer to them yet.
        object* next;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = next) {
            // Read before obj_delete, which takes ptr out of the list.
            next = GET_NEXT(ptr);
            if (!ptr->flags[Object::Object_Flags::Temp_marked]) {
                continue;
            }
            const int obj = OBJ_INDEX(ptr);
            if (ptr->flags[Object::Object_Flags::Marked]) {
                editor->unmarkObject(obj);
            }
            if (ptr->type == OBJ_SHIP || ptr->type == OBJ_START) {
                const char* name = Ships[ptr->instance].ship_name;
                // Removes the copy's entry by name, ignoring case, and moves the later entries
                // down one place so that the table has no gap. This needs the ship's name and so
                // comes before obj_delete.
                for (int i = Num_reinforcements - 1; i >= 0; --i) {
                    if (strcasecmp(Reinforcements[i].name, name) == 0) {
                        for (int j = i; j + 1 < Num_reinforcements; ++j) {
                            Reinforcements[j] = Reinforcements[j + 1];
                        }
                        --Num_reinforcements;
                        break;
                    }
                }
            } else if (ptr->type == OBJ_WAYPOINT) {
                if (waypoint* wpt = waypoint_by_packed_index(ptr->instance)) {
                    waypoint_remove(wpt);
                }
            }
            obj_delete(obj);
        }
        // Ends the mouse operation under way, so that it does not go on to drag the originals.
        button_down = false;
        emit editor->missionChanged();
        return -1;
    }

    editor->clearAllMarks();
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Temp_marked]) {
            // The temporary flag is taken off as the real mark is set. If it stayed, a later
            // duplication that failed would delete these objects along with its own copies.
            ptr->flags.remove(Object::Object_Flags::Temp_marked);
            editor->setObjectMarked(OBJ_INDEX(ptr));
        }
    }
    editor->setObjectMarked(currentCopy);
    editor->selectCurrentObject(currentCopy);
    emit editor->missionChanged();
    return 0;
}
