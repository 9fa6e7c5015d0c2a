// What the files of the Graphics library share: the opacity setting of the
// drawn images and the 3D view that the library's 3D members set up.
#pragma once

#include <algorithm>
#include <initializer_list>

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

// Pixel positions and sizes scripts give are clamped to this magnitude, far
// beyond any render target, so that the sums of positions and sizes the front
// end makes stay inside the range of int.
constexpr int Script_pixel_limit = 1 << 24;
inline int script_pixel(int value)
{
    return std::clamp(value, -Script_pixel_limit, Script_pixel_limit);
}
// Clamps each of the values in place, as script_pixel does one.
inline void script_pixels(std::initializer_list<int*> values)
{
    for (int* value : values) {
        *value = script_pixel(*value);
    }
}

// Opens the 3D view that scripts draw in: a 3D frame (depth testing as asked)
// with the eye of the script camera in free-camera mode, else of the player's
// view camera, else the 3D module's last eye, and a perspective projection.
// Nothing is set up when a frame is already open. Returns whether a view was
// opened, which graphics_script_view_end then closes.
bool graphics_script_view_begin(bool zbuffer);
void graphics_script_view_end(bool opened);
