#include "scripting/api/objs/order.h"

const ade_obj<object_handle>& l_ShipOrders()
{
    static const ade_obj<object_handle> type("shiporders", "Ship orders");
    return type;
}

namespace {

struct order_types_registration {
    order_types_registration() { l_ShipOrders(); }
} Order_types_registration;

} // namespace
