// Primitive batching: effects queue many small textured primitives (facing
// squares, rotated squares, oriented quads, beams, ready-made quads) into one
// batch per texture and material kind; once per pass every batch is copied
// into a few GPU vertex buffers and drawn with one render call. Geometry is
// built in the current local frame of the 3D pipeline, facing its eye.
// Rendering thread only.
#pragma once

#include "render/view_vertex.h"

#include "math/vecmat.h"

// Each takes the bitmap handle first; a negative handle is reported and
// nothing is queued. alpha runs from 0 to 1; a depth offset moves the square
// towards the eye.
void batching_queue_bitmap(int texture, const vec3d* position, float radius, float alpha, float depth);
void batching_queue_flat_bitmap(int texture, const vec3d* position, float radius, float alpha, float depth);
void batching_queue_rotated_bitmap(int texture, const vec3d* position, float angle, float radius, float alpha,
    float depth);
void batching_queue_oriented_bitmap(int texture, const vec3d* position, const matrix* orient, float half_width,
    float half_height, float alpha);
void batching_queue_beam(int texture, const vec3d* start, float width, const vec3d* end, float alpha);
// Nothing when the renderer cannot draw distortions.
void batching_queue_distortion_beam(int texture, const vec3d* start, float width, const vec3d* end, float alpha,
    float radius);
void batching_queue_vertex_quad(int texture, const view_vertex quad[4]);

// Draws every batch of the pass: distortion batches when distortion is set,
// all others when it is not. The scene renderer calls it with false, then true.
void batching_draw_all(bool distortion);

