// The effects that table readers build from their own keys.
#include "particle/effects/BeamPiercingEffect.h"
#include "particle/effects/ParticleEmitterEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include "particle/ParticleSource.h"

#include "bmpman/bmpman.h"
#include "math/random.h"
#include "parse/parselo.h"

namespace particle {
namespace effects {

// Sets in code what parseValues would read from a table; m_timing stays as its constructor left
// it.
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
    // The list holds one bitmap, so the only index is 0; a wider range would reach past its end.
    properties.m_bitmap_range = util::uniform_int_range(0u, 0u);
    // A range even when both ends are equal, as every use draws from it.
    properties.m_radius = util::uniform_float_range(min_size, max_size);
    // Zero and negative lifetimes, the default of -1 among them, leave both lifetime fields as
    // constructed.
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
    // Zero velocities are stored as they are; processSource puts in the replacements for each
    // source.
    m_radius = radius;
    m_velocity = velocity;
    m_backVelocity = back_velocity;
    m_variance = variance;
    m_particleBitmap = bitmap;
}

void ParticleEmitterEffect::parseValues(bool /*nocreate*/)
{
    report_error(LOCATION, "Parsing not implemented for this effect because I'm lazy...");
}

void ParticleEmitterEffect::pageIn()
{
    bm_mark_for_page_in(m_particleBitmap);
}

bool ParticleEmitterEffect::processSource(ParticleSource* source)
{
    // Works on a copy, because m_emitter serves every source of this effect while position and
    // normal belong to just this one.
    particle_emitter emitter = m_emitter;
    source->m_origin.getGlobalPosition(&emitter.pos);
    emitter.normal = source->m_orientation.getDirectionVector(&source->m_origin);
    particle_emit(&emitter, PARTICLE_BITMAP, m_particleBitmap, m_range);
    return false;
}

void BeamPiercingEffect::parseValues(bool /*nocreate*/)
{
    report_error(LOCATION, "Parsing not implemented for this effect because I'm lazy...");
}

void BeamPiercingEffect::pageIn()
{
    bm_mark_for_page_in(m_particleBitmap);
}

bool BeamPiercingEffect::processSource(ParticleSource* source)
{
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    source->m_origin.applyToParticleInfo(info);
    // particle_fill refuses PARTICLE_SMOKE, so without a bitmap both spawns below return false and
    // add nothing.
    if (m_particleBitmap >= 0) {
        info.type = PARTICLE_PERSISTENT_BITMAP;
        info.optional_data = m_particleBitmap;
    } else {
        info.type = PARTICLE_SMOKE;
    }
    // The factor runs from 0.5 to 2, so a radius of 2 gives 1 to 4. It is drawn once, and both
    // particles get the same size.
    info.rad = (1.5f * rand_float01() + 0.5f) * m_radius;

    const vec3d dir = source->m_orientation.getDirectionVector(&source->m_origin);
    vec3d sideways;
    vm_vec_random_unit(&sideways);

    // With radius 10 and both velocities 0, forward is 10 and back is -2. The forward particle
    // then moves at 10 to 20 along dir, the other at 2 to 4 against it.
    const float forward = m_velocity != 0.0f ? m_velocity : m_radius;
    const float back = m_backVelocity != 0.0f ? m_backVelocity : forward * -0.2f;

    vm_vec_copy_scale(&info.vel, &sideways, m_variance * forward);
    vm_vec_add_scaled(&info.vel, &dir, (1.0f + rand_float01()) * forward);
    particle_spawn(info);

    // The copy overwrites the forward velocity, while position, radius and kind are reused. As
    // back is normally negative, the same sideways vector now pushes to the opposite side.
    vm_vec_copy_scale(&info.vel, &sideways, m_variance * back);
    vm_vec_add_scaled(&info.vel, &dir, (1.0f + rand_float01()) * back);
    particle_spawn(info);
    return false;
}

} // namespace effects
} // namespace particle
