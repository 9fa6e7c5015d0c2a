// The vertex record that all 3D drawing passes around: a point on its way
// through the view transform and projection, with its texture coordinates,
// colour and clip state.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cstddef>

// Bits of view_vertex::flags.
constexpr ubyte PF_PROJECTED = 1;  // screen_x, screen_y and screen_w are valid
constexpr ubyte PF_OVERFLOW = 2;   // the last projection found the point not in front of the eye
constexpr ubyte PF_TEMP_POINT = 4; // the record belongs to the clipper's temporary pool

// Bits of view_vertex::codes: where the point lies outside the view pyramid
// |x| <= z, |y| <= z. 0 means inside.
constexpr ubyte CC_OFF_LEFT = 0x01;  // x < -z
constexpr ubyte CC_OFF_RIGHT = 0x02; // x > z
constexpr ubyte CC_OFF_BOT = 0x04;   // y < -z
constexpr ubyte CC_OFF_TOP = 0x08;   // y > z
constexpr ubyte CC_BEHIND = 0x80;    // z < 0

struct view_vertex {
    // View-space coordinates after a transform; world coordinates (of the
    // current local frame) in vertices handed to the GPU unrotated.
    vec3d world;
    float screen_x, screen_y; // pixels within the canvas, y growing downwards
    float screen_w;           // reciprocal depth of the projected point, at most 1
    float u, v;
    ubyte r, g, b, a;
    ubyte codes; // clip codes, 0 = inside the view pyramid
    ubyte flags;
};

// Vertex layouts describe these records to the GPU by offset, with the record
// size as the stride; the 2D bitmap drawing writes the same offsets by hand.
static_assert(offsetof(view_vertex, screen_x) == 12 && offsetof(view_vertex, u) == 24 &&
                  offsetof(view_vertex, r) == 32 && offsetof(view_vertex, codes) == 36 &&
                  offsetof(view_vertex, flags) == 37 && sizeof(view_vertex) == 40,
    "view_vertex layout");
