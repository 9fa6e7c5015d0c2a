#include "scripting/api/objs/object.h"

#include "scripting/api/objs/ship.h"

#include "object/object.h"

bool object_handle_is_valid(const object_handle* handle)
{
    return handle != nullptr && handle->is_valid() && handle->objp->type != OBJ_NONE;
}

ade_object_value<object_handle> ade_object_value_for_object(int objnum)
{
    if (static_cast<unsigned int>(objnum) >= static_cast<unsigned int>(MAX_OBJECTS)) {
        return l_Object().wrap_value(object_handle());
    }
    // The slot is taken as it is: a handle of a free slot is simply invalid.
    object& objp = Objects[objnum];
    object_handle handle;
    handle.objp = &objp;
    handle.sig = objp.signature;
    switch (objp.type) {
    case OBJ_SHIP:
        return l_Ship().wrap_value(handle);
    case OBJ_WEAPON:
        return l_Weapon().wrap_value(handle);
    case OBJ_WAYPOINT:
        return l_Waypoint().wrap_value(handle);
    case OBJ_DEBRIS:
        return l_Debris().wrap_value(handle);
    case OBJ_ASTEROID:
        return l_Asteroid().wrap_value(handle);
    case OBJ_BEAM:
        return l_Beam().wrap_value(handle);
    default:
        return l_Object().wrap_value(handle);
    }
}
