// The fields of a model's geometry blocks and shield trees: little-endian
// values at byte positions the caller has already checked against the block.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cstring>

inline int block_int(const ubyte* p)
{
    const uint value = static_cast<uint>(p[0]) | (static_cast<uint>(p[1]) << 8) | (static_cast<uint>(p[2]) << 16) |
                       (static_cast<uint>(p[3]) << 24);
    return static_cast<int>(value);
}

inline int block_ushort(const ubyte* p)
{
    return static_cast<int>(p[0]) | (static_cast<int>(p[1]) << 8);
}

inline float block_float(const ubyte* p)
{
    const int bits = block_int(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline vec3d block_vec(const ubyte* p)
{
    return {{{block_float(p), block_float(p + 4), block_float(p + 8)}}};
}
