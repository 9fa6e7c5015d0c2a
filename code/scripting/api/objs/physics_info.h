// The scripts' handle of an object's physics record: velocities, thrusts,
// damping, afterburner and glide state, and impulses. Entries read and write
// the record's fields as they stand, without frame conversion or clamping.
#pragma once

#include "object/object_ref.h"
#include "scripting/ade.h"

struct physics_record;

// The object reference is private: is_valid is the test to ask.
struct physics_info_h : private object_h {
    using object_h::objp;
    physics_record* pi = nullptr;

    // The invalid handle.
    physics_info_h() = default;
    // The object's own record, under the object's current signature.
    explicit physics_info_h(object* obj);

    // With an object: the object reference is valid. With none: a record is
    // set.
    bool is_valid() const;
};

const ade_obj<physics_info_h>& l_Physics();
