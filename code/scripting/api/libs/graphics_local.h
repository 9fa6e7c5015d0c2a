// What the files of the Graphics library share: the opacity setting of the
// drawn images and the 3D view that the library's 3D members set up.
#pragma once

#include "scripting/api/pixels_local.h"

// 1 while images are drawn blended (ALPHABLEND_FILTER), 0 without blending.
extern int Lua_opacity_type;

// Indices of the enumerations the library reads.
constexpr int LE_PARTICLE_DEBUG = 4;
constexpr int LE_PARTICLE_BITMAP = 5;
constexpr int LE_PARTICLE_FIRE = 6;
constexpr int LE_PARTICLE_SMOKE = 7;
constexpr int LE_PARTICLE_SMOKE2 = 8;
constexpr int LE_TEXTURE_STATIC = 10;
constexpr int LE_TEXTURE_DYNAMIC = 11;
constexpr int LE_ALPHABLEND_FILTER = 14;
constexpr int LE_ALPHABLEND_NONE = 27;

// Opens the 3D view that scripts draw in: a 3D frame (depth testing as asked)
// with the eye of the script camera in free-camera mode, else of the player's
// view camera, else the 3D module's last eye, and a perspective projection.
// Nothing is set up when a frame is already open. Returns whether a view was
// opened, which graphics_script_view_end then closes.
bool graphics_script_view_begin(bool zbuffer);
void graphics_script_view_end(bool opened);
