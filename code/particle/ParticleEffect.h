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

class ParticleSource;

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

    // Reads the effect's keys at the parse position; with nocreate every key
    // is optional (a modification of an existing definition).
    virtual void parseValues(bool nocreate) { (void)nocreate; }
    // Makes sure what the effect shows is ready to be drawn.
    virtual void pageIn() {}
    // Makes the particles due for the source; false when the source is done.
    virtual bool processSource(ParticleSource* source) = 0;
    // Sets up a new source of this effect (its begin and end stamps).
    virtual void initializeSource(ParticleSource& source) { (void)source; }
    virtual EffectType getType() const { return EffectType::Invalid; }

protected:
    QRT_string m_name; // empty for inline and code-built effects
};

} // namespace particle
