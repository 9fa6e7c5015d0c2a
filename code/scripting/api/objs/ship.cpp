#include "scripting/api/objs/ship.h"

#include "object/object.h"

bool object_handle_is_valid(const object_h* handle)
{
    return handle != nullptr && handle->is_valid() && handle->objp->type != OBJ_NONE;
}

scripting::ade_obj<object_h> l_Ship("ship", "Ship handle");
