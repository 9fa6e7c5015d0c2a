// Repeatable random values: the same integer seed (an object number, a
// particle index) always gives the same value, through a 32-entry table
// filled once from the base generator. Main thread only.
#pragma once

#include "math/vecmat.h"

// Fills the table; the hashed calls do it themselves on first use.
void hashed_rand_table_init();
// A value in [0, 2^30); seeds with equal absolute values give equal values.
int hashed_rand_int(int seed);
// [0, 1) in steps of 1/65536.
float hashed_rand_float(int seed);
// [min, max).
float hashed_rand_range(int seed, float min, float max);
void hashed_rand_unit_vec(vec3d* dest, int seed);
// dir turned by up to max_angle degrees about each axis of a frame along it.
void hashed_rand_perturb(int seed, vec3d* dest, const vec3d* dir, float max_angle);
// A unit direction between the cones of min_angle and max_angle degrees around dir.
void hashed_rand_cone_range(int seed, vec3d* dest, float min_angle, const vec3d* dir, float max_angle);
