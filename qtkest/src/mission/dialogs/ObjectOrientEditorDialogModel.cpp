#include "mission/dialogs/ObjectOrientEditorDialogModel.h"

#include "mission/Editor.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <cmath>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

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
    Assertion(query_valid_object(_editor->currentObject), "query_valid_object(_editor->currentObject)");
    position = Objects[_editor->currentObject].pos;
    initializeData();
}

void ObjectOrientEditorDialogModel::initializeData()
{
    m_reserved = 0;
    point_to_entries.clear();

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
            point_to_entries.push_back({std::string(wp_list->get_name()) + ":" + std::to_string(index + 1), objnum});
            break;
        }
        case OBJ_POINT:
        case OBJ_JUMP_NODE:
            break;
        default:
            Assertion(false, "Unknown object type %d in the orientation dialog", objp->type);
            break;
        }
    }

    if (_editor->getNumMarked() == 1 && query_valid_object(_editor->currentObject) &&
        Objects[_editor->currentObject].type == OBJ_WAYPOINT) {
        point_to_allowed = false;
        point_to_object = -1;
    } else {
        point_to_object = point_to_entries.empty() ? -1 : point_to_entries.front().object;
    }
    emit modelChanged();
}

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

void ObjectOrientEditorDialogModel::turnObject(object* objp) const
{
    if (objp->type == OBJ_WAYPOINT || !point_to) {
        return;
    }
    vec3d direction;
    if (point_to_mode == 0) {
        if (point_to_object < 0) {
            return;
        }
        vm_vec_sub(&direction, &Objects[point_to_object].pos, &objp->pos);
    } else {
        Assertion(point_to_mode == 1, "Unknown orientation mode %d", point_to_mode);
        vm_vec_sub(&direction, &location, &objp->pos);
    }
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) {
        return;
    }
    vm_vec_normalize(&direction);
    vm_vector_2_matrix(&objp->orient, &direction);
}

bool ObjectOrientEditorDialogModel::commit()
{
    // An axis left as it was moves nothing, an infinite one too.
    const vec3d& current = Objects[_editor->currentObject].pos;
    vec3d offset;
    for (int axis = 0; axis < 3; ++axis) {
        offset.a1d[axis] = position.a1d[axis] == current.a1d[axis] ? 0.0f : position.a1d[axis] - current.a1d[axis];
    }

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!is_marked(objp)) {
            continue;
        }
        vm_vec_add_in_place(&objp->pos, &offset);
        turnObject(objp);
        emit _editor->missionChanged();
    }
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (is_marked(objp)) {
            object_after_move(objp);
        }
    }
    return true;
}

void ObjectOrientEditorDialogModel::discard() {}

void ObjectOrientEditorDialogModel::setSelectedObject(int obj)
{
    updateValue(point_to_object, obj);
}

void ObjectOrientEditorDialogModel::setPointTo(bool pointTo)
{
    updateValue(point_to, pointTo);
}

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

void ObjectOrientEditorDialogModel::setPointMode(int mode)
{
    updateValue(point_to_mode, mode);
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
