// An effect built only in code: the pair of particles thrown where a beam
// pierces its target, one forward and one splashing back.
#pragma once

#include "particle/ParticleEffect.h"

namespace particle {
namespace effects {

class BeamPiercingEffect : public ParticleEffect {
public:
    BeamPiercingEffect() : ParticleEffect(QRT_string()) {}

    // Tables cannot define it: refused with an error.
    void parseValues(bool nocreate) override;
    void pageIn() override;
    // Two particles, one forward and one back; the source is then done.
    bool processSource(ParticleSource* source) override;

    // velocity 0: the radius is used; back_velocity 0: -0.2 times the forward
    // speed. bitmap -1: none.
    void setValues(float radius, float velocity, float back_velocity, float variance, int bitmap);

    float getRadius() const { return m_radius; }
    float getVelocity() const { return m_velocity; }
    float getBackVelocity() const { return m_backVelocity; }
    float getVariance() const { return m_variance; }
    int getBitmap() const { return m_particleBitmap; }

private:
    float m_radius = -1.0f;
    float m_velocity = -1.0f;
    float m_backVelocity = -1.0f;
    float m_variance = -1.0f;
    int m_particleBitmap = -1;
};

} // namespace effects
} // namespace particle
