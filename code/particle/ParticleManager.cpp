#include "particle/ParticleManager.h"

#include "parse/parselo.h"
#include "parse/string_utils.h"

namespace particle {

namespace {

std::unique_ptr<ParticleManager> m_manager;

} // namespace

void ParticleManager::init()
{
    Assertion(m_manager == nullptr, "ParticleManager was not properly shut down!");
    m_manager = std::make_unique<ParticleManager>();
}

void ParticleManager::shutdown()
{
    m_manager.reset();
}

ParticleManager* ParticleManager::get()
{
    Assertion(m_manager != nullptr, "ParticleManager was not properly inited!");
    return m_manager.get();
}

ParticleEffectHandle ParticleManager::addEffect(std::shared_ptr<ParticleEffect> effect)
{
    Assertion(effect, "Invalid effect pointer passed!");
    if (!effect->getName().empty()) {
        const ParticleEffectHandle existing = getEffectByName(effect->getName().c_str());
        if (existing >= 0) {
            report_warning(LOCATION, "Effect with name '%s' already exists!", effect->getName().c_str());
            return existing;
        }
    }
    m_effects.push_back(std::move(effect));
    return static_cast<ParticleEffectHandle>(m_effects.size() - 1);
}

ParticleEffectHandle ParticleManager::getEffectByName(const char* name) const
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    return find_index_by_name(m_effects, name,
        [](const std::shared_ptr<ParticleEffect>& effect) { return effect->getName().c_str(); });
}

ParticleEffect* ParticleManager::getEffect(ParticleEffectHandle handle) const
{
    Assertion(handle >= 0 && handle < static_cast<ParticleEffectHandle>(m_effects.size()),
        "Particle effect index %d is invalid!", handle);
    return m_effects[static_cast<std::size_t>(handle)].get();
}

} // namespace particle

ParticleEffectHandle particle_effect_parse_reference(const char* context)
{
    QRT_string name;
    stuff_string(name, F_NAME);
    const ParticleEffectHandle handle = particle::ParticleManager::get()->getEffectByName(name.c_str());
    if (handle < 0) {
        if (context != nullptr && context[0] != '\0') {
            report_parse_problem(0, "Unknown particle effect name '%s' encountered while parsing '%s'!",
                name.c_str(), context);
        } else {
            report_parse_problem(0, "Unknown particle effect name '%s' encountered!", name.c_str());
        }
    }
    return handle;
}
