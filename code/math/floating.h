// Float constants and small helpers shared by the math routines and their
// callers.
#pragma once

#include <cmath>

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

inline float fl_radians(float degrees)
{
    return degrees * ANG_TO_RAD;
}
