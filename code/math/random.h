// The engine's random numbers: a counted 15-bit generator for gameplay and
// effects, a cheap shift register for noise, and random directions, offsets
// and points built on them. Main thread only.
#pragma once

#include "math/vecmat.h"

// Largest value of kest_rand().
constexpr int KEST_RAND_MAX = 0x7FFF;

// The base generator: values 0 to 32767, a repeatable sequence for a seed.
// The start-up seeds it from the clock.
int kest_rand();
void kest_srand(unsigned int seed);

// Incremented for every draw of the base generator made by the counted
// routines (rejected draws included); other subsystems read it.
extern int rand_call_count;

// A counted draw that never returns 32767: 0 to 32766.
int rand_counted();
// [0, 1) in steps of 1/32767.
float rand_float01();
// [min, max).
float rand_float_range(float min, float max);

// A 15-bit shift register, starting from 1.
int lfsr_next();

// A fixed value 0 to 32767 for a number (an object's, a signature): the same
// every run and on every machine, with no generator state used.
int static_rand(int num);

// A random unit vector (not uniform over the sphere; it comes from a cube).
void vm_vec_random_unit(vec3d* dest);
// A random point on the circle of `radius` around center in the plane of
// frame's right and up rows; at a random distance inside it unless
// fixed_radius.
void vm_vec_random_offset(vec3d* dest, const vec3d* center, float radius, const matrix* frame, bool fixed_radius);
// A random point within (or on) the sphere; not volume-uniform.
void vm_vec_random_in_sphere(vec3d* dest, const vec3d* center, float radius, bool on_surface);
// A random unit direction within max_angle degrees of dir. With a frame, its
// forward row stands for dir (which may then be null).
void vm_vec_random_in_cone(vec3d* dest, const vec3d* dir, float max_angle, const matrix* frame = nullptr);
// A random unit direction between the cones of min_angle and max_angle degrees.
void vm_vec_random_in_cone_range(vec3d* dest, const vec3d* dir, float min_angle, float max_angle,
    const matrix* frame = nullptr);
