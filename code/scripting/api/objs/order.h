// The scripts' handles of AI orders: "shiporders", the five goal slots of one
// ship, and "order", one goal of them. An order remembers its goal's
// signature, so it stops being valid once the goal is removed or its slot
// holds another goal.
#pragma once

#include "scripting/api/objs/object.h"

struct ai_goal;

// The ship's object reference is private: isValid is the test to ask.
struct order_h : private object_h {
    using object_h::objp;
    using object_h::sig;
    int odx = -1;     // goal slot, 0 to 4
    int sig_goal = -1; // the goal's signature when the handle was made
    ai_goal* aigp = nullptr;

    order_h() = default;
    // The goal now in the ship's slot; a ship without that slot keeps only
    // the object.
    order_h(object* objp_in, int slot);

    bool isValid() const;
};

const ade_obj<order_h>& l_Order();
const ade_obj<object_handle>& l_ShipOrders();
