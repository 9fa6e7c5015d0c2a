// The registry of every particle effect: effects from the particle effect
// tables, inline definitions and the ones other table readers build in code;
// and the owner of the particle sources that run them. One manager per run,
// between ParticleManager::init and ParticleManager::shutdown; main thread
// only.
#pragma once

#include "particle/ParticleEffect.h"
#include "particle/ParticleSource.h"

#include <memory>
#include <vector>

namespace particle {

class ParticleManager {
public:
    // Creates the empty manager (there must be none yet) and reads every
    // "*-part.tbm" effect table.
    static void init();
    // Destroys the manager, every effect and every source.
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

    // New sources running the effect (one per child of a composite), set up
    // by it and stamped with the current time; place them through the wrapper
    // and finish it before any further source is made.
    ParticleSourceWrapper createSource(ParticleEffectHandle handle);

    // The live sources, and those made while they are being processed (to be
    // merged into m_sources afterwards). Whoever processes the sources sets
    // m_processingSources meanwhile.
    std::vector<ParticleSource> m_sources;
    bool m_processingSources = false;
    std::vector<ParticleSource> m_pendingSources;

private:
    // A default source in the list that currently receives new ones.
    ParticleSource* addSource();

    std::vector<std::shared_ptr<ParticleEffect>> m_effects;
};

// The table name of a table-defined effect type ("Single" .. "Sphere").
const char* particle_effect_type_name(EffectType type);

} // namespace particle

// Reads one particle effect table file; a file that fails to parse is logged
// and the effects read before the failure stay.
void particle_effect_table_read(const char* filename);

// Reads "$Type:" and its name; an unknown name warns and gives
// EffectType::Invalid.
particle::EffectType particle_effect_parse_type();

// Makes an effect of a table type named name and reads its keys at the parse
// position. An unknown type throws the parse exception.
std::shared_ptr<particle::ParticleEffect> particle_effect_create(const char* name, particle::EffectType type);

// Reads an effect name at the parse position and returns its handle; an
// unknown name warns, naming context (the class being read) when it is not
// empty, and gives -1.
ParticleEffectHandle particle_effect_parse_reference(const char* context);

// Reads either an inline "$New Effect" definition (registered under
// default_name) or an effect name; an empty or unknown name warns and gives -1.
ParticleEffectHandle particle_effect_parse_or_define(const char* default_name);
