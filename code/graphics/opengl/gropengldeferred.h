// Deferred lighting of the OpenGL back end: the switches of the deferred pass
// and the light-volume meshes (a unit sphere and a unit cylinder along +z),
// of which op_draw_sphere reuses the sphere. Context thread only.
#pragma once

#include "graphics/grtypes.h"

// Set by "-no_deferred": the deferred pass is skipped.
extern int Gr_deferred_lighting_disabled;

// A light-volume mesh in GPU buffers; invalid handles when building failed.
struct opengl_deferred_mesh {
    gr_buffer_handle vertex_buffer;
    gr_buffer_handle index_buffer;
    unsigned int index_count = 0;
    unsigned int highest_index = 0;
};

extern opengl_deferred_mesh Deferred_light_sphere;
extern opengl_deferred_mesh Deferred_light_cylinder;

// Builds the cylinder, then the sphere (OpenGL start-up).
void opengl_create_deferred_meshes();

// Draws the unit sphere (radius 1 around the origin) as indexed triangles with
// the current program and matrices.
void opengl_draw_sphere_mesh();
