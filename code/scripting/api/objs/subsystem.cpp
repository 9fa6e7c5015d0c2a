#include "scripting/api/objs/subsystem.h"

#include "object/object.h"

bool subsystem_handle_is_valid(const ship_subsys_handle* handle)
{
    return handle != nullptr && handle->objp != nullptr && handle->sig == handle->objp->signature &&
           handle->sig > 0 && handle->objp->type == OBJ_SHIP && handle->ss != nullptr;
}

const ade_obj<ship_subsys_handle>& l_Subsystem()
{
    static const ade_obj<ship_subsys_handle> type("subsystem", "Ship subsystem handle");
    return type;
}

namespace {

struct subsystem_type_registration {
    subsystem_type_registration() { l_Subsystem(); }
} Subsystem_type_registration;

} // namespace
