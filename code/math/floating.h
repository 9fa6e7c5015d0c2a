// Float constants and small helpers shared by the math routines and their
// callers.
#pragma once

#include <cmath>
#include <limits>

constexpr float PI = 3.1415927f;
constexpr float PI2 = 6.2831855f;    // 2 pi
constexpr float PI_2 = 1.5707964f;   // pi / 2
constexpr float ANG_TO_RAD = 0.017453292f;

// The float machine epsilon, 2^-23.
constexpr float FLOAT_EPSILON = 1.1920929e-7f;

inline bool fl_is_nan(float f)
{
    return std::isnan(f);
}

// The float a double rounds to, when a finite float holds it: a double at
// most half a float step past the largest float rounds to that float. False,
// out untouched, for a double beyond that or no number, which the plain
// conversion would leave undefined.
inline bool fl_from_double(double d, float* out)
{
    constexpr double edge = 0x1.ffffffp127;
    constexpr double largest = 0x1.fffffep127;
    if (!(std::fabs(d) < edge)) {
        return false;
    }
    *out = std::fabs(d) > largest ? static_cast<float>(std::copysign(largest, d)) : static_cast<float>(d);
    return true;
}

// A float cut toward zero to an int, as the cast cuts it within the int
// range; past an end of the range that end, and 0 for no number, where the
// cast is undefined. The readers' rule for whole numbers they take from reals.
inline int fl_cut_to_int(float f)
{
    if (std::isnan(f)) {
        return 0;
    }
    if (f >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (f < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(f);
}

inline float fl_radians(float degrees)
{
    return degrees * ANG_TO_RAD;
}
