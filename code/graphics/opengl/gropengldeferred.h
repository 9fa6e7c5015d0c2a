// Deferred lighting of the OpenGL back end: the switches of the deferred pass
// and the light-volume meshes (a unit sphere and a unit cylinder along +z),
// of which op_draw_sphere reuses the sphere. Context thread only.
#pragma once

#include "graphics/grtypes.h"

#include "math/vecmat.h"

#include <cstdint>

struct scene_light;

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

// The sphere at pos (identity orientation) and the cylinder at pos with
// orient, with the current program; the matrices are uploaded first.
void opengl_draw_sphere_at(const vec3d* pos);
void opengl_draw_cylinder_at(const vec3d* pos, const matrix* orient);

// op_deferred_lighting_begin, _end and _finish. Begin and end bracket the
// opaque scene, whose draws then fill the geometry buffers of the scene
// framebuffer; finish adds every light of the frame into the emissive buffer
// and copies the result into the colour buffer (through the nebula fog when
// the fog hook asks for it).
void opengl_deferred_lighting_begin();
void opengl_deferred_lighting_end();
void opengl_deferred_lighting_finish();
// Clears the geometry buffers with the deferred-clear program.
void opengl_clear_deferred_buffers();

// One "lightData" element (96 bytes) of a light; a tube light fills a second
// element (second may be null for other kinds).
void opengl_deferred_fill_light(std::uint8_t* element, std::uint8_t* second, const scene_light& light,
    bool enable_shadows);

// The nebula fog the finish draws over the lit scene: its colour and the
// multipliers of its near (10) and far (750) distances.
struct deferred_fog {
    int r = 0, g = 0, b = 0;
    float near_multiplier = 1.0f;
    float far_multiplier = 1.0f;
};
// Installed by the nebula code: true, with the fog, in a full-nebula mission
// whose nebula is drawn.
struct deferred_fog_hooks {
    bool (*fog)(deferred_fog* out);
};
extern deferred_fog_hooks Deferred_fog_hooks;
