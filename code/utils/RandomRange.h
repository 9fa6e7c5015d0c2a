// Values that tables give either as one number or as a range "( low high )"
// drawn uniformly each time it is used. Each range carries its own generator,
// so drawing for one purpose never disturbs another's sequence. The table
// readers that build them are in parse/parselo_ranges.h.
#pragma once

#include <cmath>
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

    // A fresh seed from the system's random device, as the ranges use.
    static std::uint_fast32_t seed_value() { return seed(); }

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

namespace util {

// Floats drawn from a normal distribution of the given mean and standard
// deviation, or a constant. Draws come in pairs (the polar method); the second
// of a pair is kept for the next draw.
class normal_float_range {
public:
    // The constant 0.
    normal_float_range() = default;
    explicit normal_float_range(float value) : m_min(value) {}
    normal_float_range(float mean, float deviation)
        : m_generator(random_range<float, std::uniform_real_distribution<float>>::seed_value()), m_mean(mean),
          m_deviation(deviation), m_constant(false)
    {
    }

    float next()
    {
        if (m_constant) {
            return m_min;
        }
        if (m_haveKept) {
            m_haveKept = false;
            return m_mean + m_deviation * m_kept;
        }
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        double p = 0.0;
        double q = 0.0;
        double s = 0.0;
        do {
            p = unit(m_generator);
            q = unit(m_generator);
            s = p * p + q * q;
        } while (s >= 1.0 || s == 0.0);
        const double factor = std::sqrt(-2.0 * std::log(s) / s);
        m_kept = static_cast<float>(p * factor);
        m_haveKept = true;
        return m_mean + m_deviation * static_cast<float>(q * factor);
    }

    bool isConstant() const { return m_constant; }
    float mean() const { return m_constant ? m_min : m_mean; }
    float deviation() const { return m_constant ? 0.0f : m_deviation; }

private:
    std::minstd_rand m_generator;
    float m_mean = 0.0f;
    float m_deviation = 0.0f;
    bool m_haveKept = false;
    float m_kept = 0.0f;
    bool m_constant = true;
    float m_min = 0.0f;
};

} // namespace util
