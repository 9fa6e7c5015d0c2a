// The scripting handles of AI orders: "shiporders", the goal list of one
// ship, named by the ship's object handle.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_ShipOrders();
