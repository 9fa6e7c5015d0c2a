/*
 * The model holds a typed position for the current object and, if asked, a target for the marked
 * objects to face: another object or a typed location. initializeData lists the objects that can
 * be faced, and the setters only record choices. commit works in stages: it refuses places that
 * give no direction, works out the offset per axis, tries the move on each marked object without
 * writing, and only then moves and turns them. A refusal therefore leaves the mission untouched.
 */
#include "mission/dialogs/ObjectOrientEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/places.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <cmath>
#include <cstring>
#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Exact, without tolerance. A coordinate that is no number equals nothing, itself included, so a
// place holding one passes as different.
bool same_position(const vec3d& a, const vec3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool is_marked(const object* objp)
{
    return objp->flags[Object::Object_Flags::Marked];
}

} // namespace

ObjectOrientEditorDialogModel::ObjectOrientEditorDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    // The position is read from this object at once, so the dialog must be opened with a valid
    // current object.
    Assertion(query_valid_object(_editor->currentObject), "query_valid_object(_editor->currentObject)");
    position = Objects[_editor->currentObject].pos;
    initializeData();
}

void ObjectOrientEditorDialogModel::initializeData()
{
    m_reserved = 0;
    point_to_entries.clear();

    // A lone marked object cannot face itself, so it is left out. With several marked, the current
    // one stays in the list, since the others can turn to it.
    const bool loneCurrent = _editor->getNumMarked() == 1;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        const int objnum = OBJ_INDEX(objp);
        if (loneCurrent && objnum == _editor->currentObject) {
            continue;
        }
        switch (objp->type) {
        case OBJ_SHIP:
        case OBJ_START:
            point_to_entries.push_back({Ships[objp->instance].ship_name, objnum});
            break;
        case OBJ_WAYPOINT: {
            int index = -1;
            const waypoint_list* wp_list = find_waypoint_list_with_instance(objp->instance, &index);
            Assertion(wp_list != nullptr, "wp_list != NULL");
            // The index counts from 0 and the label from 1: index 2 on a list named Path reads
            // "Path:3".
            point_to_entries.push_back({std::string(wp_list->get_name()) + ":" + std::to_string(index + 1), objnum});
            break;
        }
        // These types are known but are not offered as targets.
        case OBJ_POINT:
        case OBJ_JUMP_NODE:
            break;
        default:
            Assertion(false, "Unknown object type %d in the orientation dialog", objp->type);
            break;
        }
    }

    // A lone waypoint is never turned (see turnObject), so it gets no target. Otherwise the first
    // entry is chosen in advance, or -1 when the list is empty.
    if (_editor->getNumMarked() == 1 && query_valid_object(_editor->currentObject) &&
        Objects[_editor->currentObject].type == OBJ_WAYPOINT) {
        point_to_allowed = false;
        point_to_object = -1;
    } else {
        point_to_object = point_to_entries.empty() ? -1 : point_to_entries.front().object;
    }
    emit modelChanged();
}

// Differences up to 0.0001 on an axis do not count here: 0.00005 is no change, 0.001 is one.
// Asking to point at something counts by itself, even with the position untouched.
bool ObjectOrientEditorDialogModel::hasPendingChanges() const
{
    const vec3d& current = Objects[_editor->currentObject].pos;
    const float d[3] = {position.x - current.x, position.y - current.y,
        position.z - current.z};
    for (float delta : d) {
        if (delta > 1e-4f || delta < -1e-4f) {
            return true;
        }
    }
    return point_to;
}

// Expects objp at its new place already, because the direction is taken from there. Waypoints are
// left alone, and so is everything when pointing is off or no object is chosen.
void ObjectOrientEditorDialogModel::turnObject(object* objp) const
{
    if (objp->type == OBJ_WAYPOINT || !point_to) {
        return;
    }
    const vec3d* target = &location;
    // Mode 0 faces the chosen object, mode 1 the typed location.
    if (point_to_mode == 0) {
        if (point_to_object < 0) {
            return;
        }
        target = &Objects[point_to_object].pos;
    } else {
        Assertion(point_to_mode == 1, "Unknown orientation mode %d", point_to_mode);
    }
    // In double: far places have no float squares, and their difference may
    // be no float. The same place gives no direction.
    vec3d direction;
    if (!unitDirection(objp->pos, *target, &direction)) {
        return;
    }
    vm_vector_2_matrix(&objp->orient, &direction);
}

bool ObjectOrientEditorDialogModel::commit()
{
    // A target at no finite place (kept as the file gave it) gives no
    // direction: turning to it would make the orientation no number.
    if (point_to) {
        // No chosen object passes as finite, because turnObject then turns nothing and there is
        // nothing to refuse.
        const bool target_finite = point_to_mode == 0
                                       ? point_to_object < 0 || vm_vec_is_finite(&Objects[point_to_object].pos)
                                       : vm_vec_is_finite(&location);
        bool marked_finite = true;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            // Waypoints are skipped because they are never turned, so their place cannot spoil an
            // orientation.
            if (is_marked(objp) && objp->type != OBJ_WAYPOINT && !vm_vec_is_finite(&objp->pos)) {
                marked_finite = false;
            }
        }
        if (!target_finite || !marked_finite) {
            showButtonDialog(DialogType::Error, "Point to",
                target_finite ? "A marked object's place is no finite number, so it cannot be turned to point "
                                "anywhere. Give it a place first."
                              : "The place to point to is no finite number, so no object can be turned to it. "
                                "Give it a place first, or point to another.",
                MessageButtons({MessageButton::Ok}));
            return false;
        }
    }

    // An axis left as it was moves nothing. The current object takes each
    // typed coordinate as it stands; the other marked objects move by the
    // offset, worked out in double (a far place minus a typed one may be no
    // float), unless the offset is no number (an axis whose place was no
    // finite number gives none). A move that would put an object past the
    // float range is refused, and nothing moves.
    const int current_obj = _editor->currentObject;
    const vec3d current = Objects[current_obj].pos;
    Place offset;
    double* const offset_axes[3] = {&offset.x, &offset.y, &offset.z};
    bool changed[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis) {
        const float typed = position.a1d[axis];
        const float was = current.a1d[axis];
        // Two values that are no number count as unchanged, though they do not compare equal;
        // otherwise an untouched axis of that kind would pass as edited.
        changed[axis] = !(typed == was || (std::isnan(typed) && std::isnan(was)));
        // With x at 100 and 250 typed, the offset is 150, and another marked object at x 40 goes
        // to 190. If the old x was no number, the offset becomes 0: the current object takes the
        // typed 250 and the others keep their x.
        const double by = changed[axis] ? static_cast<double>(typed) - was : 0.0;
        *offset_axes[axis] = std::isfinite(by) ? by : 0.0;
    }
    // Works out where a marked object goes, and answers false when that place does not fit a
    // float. Both passes below use it, so what was tried is what gets written.
    const auto moved_place = [&](const object* objp, vec3d* place) {
        if (OBJ_INDEX(objp) == current_obj) {
            for (int axis = 0; axis < 3; ++axis) {
                place->a1d[axis] = changed[axis] ? position.a1d[axis] : current.a1d[axis];
            }
            return true;
        }
        // Each axis on its own: one whose place is no finite number stays as
        // read, and the others still move.
        Place moved = toPlace(objp->pos) + offset;
        double* const moved_axes[3] = {&moved.x, &moved.y, &moved.z};
        // Zero is only a filler that lets toFloat judge the other axes; the loop after it puts the
        // old value back. With x 10, y no number and an offset of 5 on x, the object ends at x 15
        // with its y as before.
        for (int axis = 0; axis < 3; ++axis) {
            if (!std::isfinite(objp->pos.a1d[axis])) {
                *moved_axes[axis] = 0.0;
            }
        }
        vec3d result;
        if (!toFloat(moved, &result)) {
            return false;
        }
        for (int axis = 0; axis < 3; ++axis) {
            place->a1d[axis] = std::isfinite(objp->pos.a1d[axis]) ? result.a1d[axis] : objp->pos.a1d[axis];
        }
        return true;
    };
    // A trial run into a scratch place. It has to finish for all marked objects before the first
    // one is written, or a refusal would leave the group half moved.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        vec3d place;
        if (is_marked(objp) && !moved_place(objp, &place)) {
            showButtonDialog(DialogType::Error, "Position",
                             std::string("Moving the marked objects by this offset would put ") +
                                 object_name(OBJ_INDEX(objp)) +
                                 " beyond the largest place a mission can hold. Nothing was moved.",
                             MessageButtons({MessageButton::Ok}));
            return false;
        }
    }

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!is_marked(objp)) {
            continue;
        }
        // Kept for the byte comparison below. Comparing bytes lets a coordinate that is no number
        // count as unchanged, which == would not.
        const vec3d old_pos = objp->pos;
        const matrix old_orient = objp->orient;
        // The answer can be ignored: the trial run has already shown that this move fits.
        moved_place(objp, &objp->pos);
        turnObject(objp);
        // Each object moved or turned tells of itself; one left as it was
        // changes nothing.
        if (std::memcmp(&old_pos, &objp->pos, sizeof(old_pos)) != 0 ||
            std::memcmp(&old_orient, &objp->orient, sizeof(old_orient)) != 0) {
            emit _editor->missionChanged();
        }
    }
    // A loop of its own, so that object_after_move is first called when all marked objects have
    // their new places and orientations.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (is_marked(objp)) {
            object_after_move(objp);
        }
    }
    return true;
}

// Nothing to undo: the mission's objects are written only by commit.
void ObjectOrientEditorDialogModel::discard() {}

// Takes an object number, as held in the entries' object field, not a position in the list; a
// negative one means no target.
void ObjectOrientEditorDialogModel::setSelectedObject(int obj)
{
    updateValue(point_to_object, obj);
}

void ObjectOrientEditorDialogModel::setPointTo(bool pointTo)
{
    updateValue(point_to, pointTo);
}

// Records the typed place only. Until commit the object stays where it is, and hasPendingChanges
// measures the distance between the two.
void ObjectOrientEditorDialogModel::setPosition(const vec3d& pos)
{
    if (same_position(position, pos)) {
        return;
    }
    position = pos;
    emit modelChanged();
}

void ObjectOrientEditorDialogModel::setLocation(const vec3d& loc)
{
    if (same_position(location, loc)) {
        return;
    }
    location = loc;
    emit modelChanged();
}

// Expects 0 or 1; the value is not checked here but asserted in turnObject.
void ObjectOrientEditorDialogModel::setPointMode(int mode)
{
    updateValue(point_to_mode, mode);
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
