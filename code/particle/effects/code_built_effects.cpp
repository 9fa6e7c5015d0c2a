// The effects that table readers build from their own keys.
#include "particle/effects/BeamPiercingEffect.h"
#include "particle/effects/ParticleEmitterEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include "bmpman/bmpman.h"

namespace particle {
namespace effects {

std::unique_ptr<SingleParticleEffect> SingleParticleEffect::createInstance(int bitmap, float min_size,
    float max_size, float lifetime)
{
    Assertion(bm_is_valid(bitmap), "Invalid effect id %d passed!", bitmap);
    Assertion(min_size <= max_size, "Maximum size %f is more than minimum size %f!", static_cast<double>(max_size),
        static_cast<double>(min_size));
    Assertion(min_size >= 0.0f, "Minimum size may not be less than zero, got %f!", static_cast<double>(min_size));

    auto effect = std::make_unique<SingleParticleEffect>(QRT_string());
    ParticleProperties& properties = effect->m_particleProperties;
    properties.m_bitmap_list.push_back(bitmap);
    properties.m_bitmap_range = util::uniform_int_range(0u, 0u);
    // A range even when both ends are equal, as every use draws from it.
    properties.m_radius = util::uniform_float_range(min_size, max_size);
    if (lifetime > 0.0f) {
        properties.m_hasLifetime = true;
        properties.m_lifetime = util::uniform_float_range(lifetime);
    }
    return effect;
}

void ParticleEmitterEffect::setValues(float range, const particle_emitter& emitter, int bitmap)
{
    Assertion(bm_is_valid(bitmap), "bm_is_valid(bitmap)");
    m_emitter = emitter;
    m_particleBitmap = bitmap;
    m_range = range;
}

void BeamPiercingEffect::setValues(float radius, float velocity, float back_velocity, float variance, int bitmap)
{
    m_radius = radius;
    m_velocity = velocity;
    m_backVelocity = back_velocity;
    m_variance = variance;
    m_particleBitmap = bitmap;
}

} // namespace effects
} // namespace particle
