// What each particle of an effect looks like: its bitmaps, size, lifetime and
// tracer length, every one a random range drawn per particle.
#pragma once

#include "utils/RandomRange.h"

#include <vector>

namespace particle {

struct ParticleProperties {
    std::vector<int> m_bitmap_list;   // bitmaps (first frames of animations)
    util::uniform_int_range m_bitmap_range; // index into m_bitmap_list
    util::uniform_float_range m_radius{0.0f, 1.0f};
    bool m_hasLifetime = false; // false: an animation lives one play of itself
    util::uniform_float_range m_lifetime{0.0f, 1.0f}; // seconds
    util::uniform_float_range m_length;               // tracer length
};

} // namespace particle
