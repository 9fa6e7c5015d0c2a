// An effect built only in code: one random burst of bitmap particles from an
// emitter description whose position and direction come from the source.
#pragma once

#include "particle/ParticleEffect.h"
#include "particle/particle.h"

namespace particle {
namespace effects {

class ParticleEmitterEffect : public ParticleEffect {
public:
    ParticleEmitterEffect() : ParticleEffect(QRT_string()) {}

    // Tables cannot define it: refused with an error.
    void parseValues(bool nocreate) override;
    void pageIn() override;
    // One burst at the source along its direction; the source is then done.
    bool processSource(ParticleSource* source) override;

    // bitmap must be a valid handle; range scales the burst's thinning by
    // distance (negative: no thinning).
    void setValues(float range, const particle_emitter& emitter, int bitmap);

    const particle_emitter& getEmitter() const { return m_emitter; }
    int getBitmap() const { return m_particleBitmap; }
    float getRange() const { return m_range; }

private:
    particle_emitter m_emitter;
    int m_particleBitmap = -1;
    float m_range = -1.0f;
};

} // namespace effects
} // namespace particle
