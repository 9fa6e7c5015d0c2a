// The scripting handle of a ship subsystem: a reference to the ship's object,
// which tells whether it still lives, and the subsystem. The subsystem
// instance lives exactly as long as its ship, so the ship's reference alone
// decides whether the subsystem may be followed.
#pragma once

#include "object/object_ref.h"
#include "scripting/ade.h"

class ship_subsys;

// The object reference is private: isValid is the test to ask.
struct ship_subsys_handle : private object_h {
    using object_h::objp;
    using object_h::sig;
    ship_subsys* ss = nullptr;

    ship_subsys_handle() = default;
    // The object's current signature (-1 for a null object).
    ship_subsys_handle(object* objp_in, ship_subsys* ss_in) : object_h(objp_in), ss(ss_in) {}

    // The object reference is valid, the object is a ship, and the
    // subsystem named is on that ship's list.
    bool isValid() const;
};

bool subsystem_handle_is_valid(const ship_subsys_handle* handle);

const ade_obj<ship_subsys_handle>& l_Subsystem();
