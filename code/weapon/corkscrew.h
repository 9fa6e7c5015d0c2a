// Corkscrew missiles: a fixed pool of slots holding the spiral of each
// corkscrew weapon in flight, and the debug console's corkscrew settings.
// The spiral motion itself is not part of this program.
#pragma once

#include "math/vecmat.h"

class object;

constexpr int MAX_CORKSCREW_MISSILES = 200;
constexpr int CS_USED = 1 << 0;
constexpr int CS_CROTATE = 1 << 1; // turns the other way

struct cscrew_info {
    int flags = 0;
    vec3d cen_p = {};    // centre of the spiral
    float radius = 0.0f;
    matrix real_orient = {};
    vec3d last_corkscrew_pos = {};
};

extern cscrew_info Corkscrew_missiles[MAX_CORKSCREW_MISSILES];

// The console settings ("cscrew_..."). Only the down-first switch is read
// outside the console: new spirals start below their missile while it is on.
extern int Corkscrew_missile_delay;
extern int Corkscrew_num_missiles_fired;
extern float Corkscrew_radius;
extern float Corkscrew_twist;
extern bool Corkscrew_helix;
extern bool Corkscrew_counterrotate;
extern bool Corkscrew_shrink;
extern float Corkscrew_shrink_val;
extern bool Corkscrew_down_first;

// Clears every slot to zero.
void cscrew_slots_reset();
// Takes the first free slot for the weapon object (a corkscrew class): its
// spiral's centre lies the class's radius above it (below it while down first
// is on). -1 (with a log line) when none is free.
int cscrew_slot_create(const object* objp);
void cscrew_slot_delete(int index);
