// Ribbon trails: the smoke trails weapons and ships leave, kept in one list
// that owns them: a ring of points per trail. Nothing here moves, ages, draws
// or frees single trails; the list's reset frees them all.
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

// A new trail with a copy of the settings, at the front of the list; null on
// a standalone server or while the detail settings leave decals and other
// weapon extras out.
ribbon_trail* ribbon_trail_create(const ::trail_info* info);
// Adds a point at the head of the ring, dropping the oldest point when the
// ring is full. With an orientation and a spread above 0, the point drifts
// at a random speed below the spread across the forward direction.
void ribbon_trail_add_point(ribbon_trail* trail, const vec3d* pos, const matrix* orient);
// The trail's owner is gone; the trail fades out on its own.
void ribbon_trail_owner_gone(ribbon_trail* trail);
