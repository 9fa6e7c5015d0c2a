// What the drawing members of the script libraries and handles share: the
// bound on the pixel positions and sizes that scripts give.
#pragma once

#include <algorithm>
#include <initializer_list>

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
