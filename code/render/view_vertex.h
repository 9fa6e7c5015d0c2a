// The vertex record that all 3D drawing passes around: a point on its way
// through the view transform and projection, with its texture coordinates,
// colour and clip state.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// Bits of view_vertex::flags.
constexpr ubyte PF_PROJECTED = 1;
constexpr ubyte PF_OVERFLOW = 2;
constexpr ubyte PF_TEMP_POINT = 4;

struct view_vertex {
    // View-space coordinates after a transform; world coordinates in vertices
    // handed to the GPU unrotated.
    vec3d world;
    float screen_x, screen_y;
    float screen_w; // reciprocal depth of the projected point, at most 1
    float u, v;
    ubyte r, g, b, a;
    ubyte codes; // clip codes, 0 = inside the view pyramid
    ubyte flags;
};
