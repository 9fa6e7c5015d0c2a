// Observers: bodiless viewpoint objects that move with physics but never
// collide (the network game's observers fly one).
#pragma once

class object;

constexpr int MAX_OBSERVER_OBS = 17;

constexpr int OBS_FLAG_USED = 1 << 1;

struct observer {
    int objnum = -1;    // -1 when free
    int target_objnum = -1;
    int flags = 0;      // OBS_FLAG_
};

extern observer Observers[MAX_OBSERVER_OBS];

// A new observer object at the origin with the identity orientation; its
// object number, or -1 when every record is in use or no object is free.
int observer_create();
// Frees the observer record of an observer object; obj_delete does it too.
void observer_delete(object* objp);
// Frees every record: the objects they flew go with the level, which clears
// the objects without deleting them one by one.
void observer_level_init();
