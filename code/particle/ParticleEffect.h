// Particle effects: named, reusable descriptions of how particles are made.
// The manager registers every effect and hands out its index as the handle
// that weapons and ships keep.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>
#include <utility>

// Index of an effect in the manager; -1 no effect. Effects are never removed,
// so a handle stays valid for the run.
using ParticleEffectHandle = int;

namespace particle {

// Kinds of effect that tables can define; effects built only in code are
// Invalid.
enum class EffectType : std::int64_t {
    Invalid = -1,
    Single = 0,
    Composite = 1,
    Cone = 2,
    Sphere = 3,
    MAX = 4,
};

class ParticleEffect {
public:
    explicit ParticleEffect(QRT_string name) : m_name(std::move(name)) {}
    virtual ~ParticleEffect() = default;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    const QRT_string& getName() const { return m_name; }
    virtual EffectType getType() const { return EffectType::Invalid; }

protected:
    QRT_string m_name; // empty for inline and code-built effects
};

} // namespace particle
