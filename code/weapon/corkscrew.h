// Corkscrew missiles: a fixed pool of slots holding the spiral of each
// corkscrew weapon in flight. So far the pool and its reset.
#pragma once

#include "math/vecmat.h"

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

// Clears every slot to zero.
void cscrew_slots_reset();
