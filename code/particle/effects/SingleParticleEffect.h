// An effect that makes one particle per creation step, with the looks of its
// properties. Built from tables, or in code from one bitmap.
#pragma once

#include "particle/EffectTiming.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleProperties.h"

#include <memory>

namespace particle {
namespace effects {

class SingleParticleEffect : public ParticleEffect {
public:
    explicit SingleParticleEffect(QRT_string name) : ParticleEffect(std::move(name)) {}

    void parseValues(bool nocreate) override;
    void pageIn() override;
    bool processSource(ParticleSource* source) override;
    void initializeSource(ParticleSource& source) override;
    EffectType getType() const override { return EffectType::Single; }

    ParticleProperties& getProperties() { return m_particleProperties; }
    const ParticleProperties& getProperties() const { return m_particleProperties; }
    const EffectTiming& getTiming() const { return m_timing; }

    // An unnamed effect showing the bitmap (a valid handle) at a size drawn
    // from [min_size, max_size]; a lifetime above 0 fixes how long each
    // particle lives, otherwise an animation lives one play of itself.
    static std::unique_ptr<SingleParticleEffect> createInstance(int bitmap, float min_size, float max_size,
        float lifetime = -1.0f);

private:
    ParticleProperties m_particleProperties;
    EffectTiming m_timing;
};

} // namespace effects
} // namespace particle
