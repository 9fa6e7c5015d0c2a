#include "scripting/api/objs/ship.h"

const ade_obj<object_handle>& l_Ship()
{
    static const ade_obj<object_handle> type("ship", "Ship handle", l_Object());
    return type;
}

namespace {

const ade_registrar& Ship_type = l_Ship();

} // namespace
