// An effect made of other registered effects; a source of it is one source
// per child.
#pragma once

#include "particle/ParticleEffect.h"

#include <vector>

namespace particle {
namespace effects {

class CompositeEffect : public ParticleEffect {
public:
    explicit CompositeEffect(QRT_string name) : ParticleEffect(std::move(name)) {}

    void parseValues(bool nocreate) override;
    void pageIn() override;
    // A composite never owns a source; calling this is a programming error.
    bool processSource(ParticleSource* source) override;
    EffectType getType() const override { return EffectType::Composite; }

    // The children, registered effects owned by the manager.
    const std::vector<ParticleEffect*>& getEffects() const { return m_childEffects; }

private:
    std::vector<ParticleEffect*> m_childEffects;
};

} // namespace effects
} // namespace particle
