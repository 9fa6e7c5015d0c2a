// Values that tables give either as one number or as a range "( low high )"
// drawn uniformly each time it is used. Each range carries its own generator,
// so drawing for one purpose never disturbs another's sequence. The table
// readers that build them are in parse/parselo_ranges.h.
#pragma once

#include <cstdint>
#include <random>

namespace util {

template <typename T, typename Distribution>
class random_range {
public:
    // The constant 0.
    random_range() : m_constant(true), m_min(T(0)), m_max(T(0)) {}

    // A constant: every draw gives the value.
    explicit random_range(T value) : m_constant(true), m_min(value), m_max(value) {}

    // A range; the generator is seeded from the system's random device.
    random_range(T low, T high)
        : m_generator(seed()), m_distribution(low, high), m_constant(false), m_min(low), m_max(high)
    {
    }

    T next()
    {
        if (m_constant) {
            return m_min;
        }
        return m_distribution(m_generator);
    }

    T min() const { return m_min; }
    T max() const { return m_max; }

private:
    // The generator's state must lie in 1 .. 2^31 - 2: 0 would stay 0.
    static std::uint_fast32_t seed()
    {
        std::random_device device;
        std::uint_fast32_t value = static_cast<std::uint_fast32_t>(device()) % 0x7FFFFFFFu;
        return value == 0 ? 1 : value;
    }

    std::minstd_rand m_generator;
    Distribution m_distribution;
    bool m_constant;
    T m_min;
    T m_max;
};

// Floats drawn from [low, high).
using uniform_float_range = random_range<float, std::uniform_real_distribution<float>>;
// Unsigned integers drawn from [low, high].
using uniform_int_range = random_range<std::uint32_t, std::uniform_int_distribution<std::uint32_t>>;

} // namespace util
