// A reference to an object of the object table that notices when the object
// has gone: the cameras' hosts and targets and the scripts' handles of
// objects, and of what belongs to one (subsystems, banks, orders, physics),
// hold one.
#pragma once

class object;

// The pointer, the object's signature when it was taken, and the object
// table's generation then (Object_table_generation): the signatures start
// again at 1 with each mission, so that alone tells one mission's object from
// the next mission's in the same slot.
struct object_h {
    object* objp = nullptr;
    int sig = -1;
    unsigned int generation = 0;

    object_h() = default;
    explicit object_h(object* obj);

    // Valid while the object holds the same signature, that is above 0, and
    // the table has not been reset since (its mission has not ended).
    bool is_valid() const;
};
