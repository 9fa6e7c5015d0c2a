// Ribbon trails: the smoke trails weapons and ships leave, kept in one list
// that owns them. So far the record, the list and its reset.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"
#include "weapon/weapon.h"

constexpr int NUM_TRAIL_SECTIONS = 128;

struct ribbon_trail {
    int tail = 0; // the oldest point
    int head = 0; // the slot of the next point
    vec3d pos[NUM_TRAIL_SECTIONS] = {};
    vec3d vel[NUM_TRAIL_SECTIONS] = {};
    float val[NUM_TRAIL_SECTIONS] = {};
    bool object_died = false;
    stamp trail_stamp = 0;
    ::trail_info info;
    ribbon_trail* next = nullptr;
};

// The list's head record: its link points to itself when the list is empty.
extern ribbon_trail Trails;
// Trails created since the last reset.
extern int Num_trails;

// Empties the list, freeing its trails, and sets the count to 0.
void ribbon_trails_reset();
