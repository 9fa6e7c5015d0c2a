// The scripts' handle of an object's physics record: velocities, thrusts,
// damping, afterburner and glide state, and impulses. Entries read and write
// the record's fields as they stand, without frame conversion or clamping.
#pragma once

#include "scripting/ade.h"

class object;
struct physics_record;

struct physics_info_h {
    object* objp = nullptr;
    int sig = -1;
    physics_record* pi = nullptr;

    // The invalid handle.
    physics_info_h() = default;
    // The object's own record, under the object's current signature.
    explicit physics_info_h(object* obj);

    // With an object: the object still holds the (positive) signature. With
    // none: a record is set.
    bool is_valid() const;
};

const ade_obj<physics_info_h>& l_Physics();
