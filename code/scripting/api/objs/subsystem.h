// The scripting handle of a ship subsystem: the ship's object, with the
// signature that tells whether it still lives, and the subsystem. The
// subsystem instance lives exactly as long as its ship, so the ship's
// signature alone decides whether the reference may be followed.
#pragma once

#include "scripting/ade.h"

class object;
class ship_subsys;

struct ship_subsys_handle {
    object* objp = nullptr;
    int sig = -1;
    ship_subsys* ss = nullptr;

    ship_subsys_handle() = default;
    ship_subsys_handle(object* objp_in, int sig_in, ship_subsys* ss_in) : objp(objp_in), sig(sig_in), ss(ss_in) {}
    // The object's current signature (-1 for a null object).
    ship_subsys_handle(object* objp_in, ship_subsys* ss_in);

    // The object still holds the signature (a positive one), is a ship, and
    // the subsystem named is on that ship's list.
    bool isValid() const;
};

bool subsystem_handle_is_valid(const ship_subsys_handle* handle);

const ade_obj<ship_subsys_handle>& l_Subsystem();
