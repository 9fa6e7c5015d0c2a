// Asteroid and debris fields. So far the one field a mission defines, as its
// file gives it.
#pragma once

#include "math/vecmat.h"

constexpr int MAX_ACTIVE_DEBRIS_TYPES = 3;

// Values of asteroid_field::genre.
constexpr int DG_ASTEROID = 0;
constexpr int DG_DEBRIS = 1;

struct asteroid_field {
    int initial_count = 0; // asteroids or debris pieces at the start; 0: no field
    int field_kind = 0;
    int genre = DG_ASTEROID;
    // Debris: the kinds used (-1 none). Asteroids: 1 on each kind used.
    int debris_kinds[MAX_ACTIVE_DEBRIS_TYPES] = {-1, -1, -1};
    float average_speed = 0.0f;
    vec3d drift_velocity = vmd_zero_vector;
    vec3d outer_min = vmd_zero_vector;
    vec3d outer_max = vmd_zero_vector;
    float bound_radius = 0.0f;
    int has_inner = 0; // 1: the inner box stays free of asteroids
    vec3d inner_min = vmd_zero_vector;
    vec3d inner_max = vmd_zero_vector;
};

extern asteroid_field Mission_asteroid_field;
