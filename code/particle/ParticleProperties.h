// What each particle of an effect looks like: its bitmaps, size, lifetime and
// tracer length, every one a random range drawn per particle.
#pragma once

#include "particle/particle.h"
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

    // Reads "+Filename:", "+Size:", "+Length:" and "+Lifetime:"; with nocreate
    // none is required.
    void parse(bool nocreate);
    // The bitmaps of "+Filename:" (one name or a parenthesised list); names
    // that do not load are reported and left out.
    static std::vector<int> parseBitmaps();
    // A bitmap drawn from the list, which must not be empty.
    int chooseBitmap();
    // Makes a particle from info, whose position, velocity and attachment the
    // caller set. No bitmap to show: no particle, false.
    bool createParticle(particle_spawn_info& info);
    // The same as a persistent particle; an empty reference when none was made.
    WeakParticlePtr createPersistentParticle(particle_spawn_info& info);
    // Checks that every bitmap handle is still valid.
    void pageIn();
};

} // namespace particle
