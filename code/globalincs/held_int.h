// Integer arithmetic on numbers from outside (files, formulas, scripts): the
// result is held at the ends of int instead of overflowing.
#pragma once

#include <algorithm>
#include <climits>

inline int int_held(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

inline int int_held_sum(int a, int b)
{
    return int_held(static_cast<long long>(a) + b);
}

inline int int_held_product(int a, int b)
{
    return int_held(static_cast<long long>(a) * b);
}
