// The registry of every particle effect: effects from tables, inline
// definitions and the ones other table readers build in code. One manager per
// run, between ParticleManager::init and ParticleManager::shutdown; main
// thread only.
#pragma once

#include "particle/ParticleEffect.h"

#include <memory>
#include <vector>

namespace particle {

class ParticleManager {
public:
    // Creates the empty manager; there must be none yet.
    static void init();
    // Destroys the manager and every effect.
    static void shutdown();
    // The manager; init must have run.
    static ParticleManager* get();

    // Registers an effect and returns its handle. A named effect whose name is
    // taken (without regard to case) warns and gives the existing handle; the
    // new one is dropped.
    ParticleEffectHandle addEffect(std::shared_ptr<ParticleEffect> effect);
    // The first effect of that name (without regard to case); -1 for none and
    // for an empty name.
    ParticleEffectHandle getEffectByName(const char* name) const;
    // The effect of a valid handle.
    ParticleEffect* getEffect(ParticleEffectHandle handle) const;
    int getEffectCount() const { return static_cast<int>(m_effects.size()); }

private:
    std::vector<std::shared_ptr<ParticleEffect>> m_effects;
};

} // namespace particle

// Reads an effect name at the parse position and returns its handle; an
// unknown name warns, naming context (the class being read) when it is not
// empty, and gives -1.
ParticleEffectHandle particle_effect_parse_reference(const char* context);
