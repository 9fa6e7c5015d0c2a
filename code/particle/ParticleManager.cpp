/*
 * Keeps the one registry of particle effects and starts the sources that run them. Table files and
 * inline definitions follow the same path: the type name is read, an effect of that class is built
 * and reads its own keys, and addEffect stores it and returns its index as the handle.
 * createSource turns a handle into one or more sources, which the caller places through the
 * returned wrapper. The free functions reach the registry through ParticleManager::get, so init
 * must run before any of them registers or looks up an effect.
 */
#include "particle/ParticleManager.h"

#include "particle/effects/CompositeEffect.h"
#include "particle/effects/GenericShapeEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace particle {

namespace {

// Owns the manager from init to shutdown; get hands out a plain pointer that must not be kept past
// shutdown.
std::unique_ptr<ParticleManager> m_manager;

// Indexed by the value of EffectType, so the order must match the enum: Cone is 2 and finds
// "Cone". A new type needs its name here before MAX is raised, since the parser loops up to MAX.
const char* const Effect_type_names[] = {"Single", "Composite", "Cone", "Sphere"};

} // namespace

void ParticleManager::init()
{
    Assertion(m_manager == nullptr, "ParticleManager was not properly shut down!");
    // The manager must exist before the tables are read, because the table reader registers its
    // effects through get().
    m_manager = std::make_unique<ParticleManager>();
    parse_modular_table("*-part.tbm", particle_effect_table_read);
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

// The handle is the index of the new last element: with three effects stored, the next one gets 3.
// Handles rely on m_effects only ever being appended to.
ParticleEffectHandle ParticleManager::addEffect(std::shared_ptr<ParticleEffect> effect)
{
    Assertion(effect, "Invalid effect pointer passed!");
    // Unnamed effects skip the duplicate check, so any number of them can be registered, each
    // reachable only by its handle.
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
    // Unnamed effects are stored with an empty name; returning here keeps an empty search from
    // matching one of them.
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
    // The pointer is to the effect itself, not to the vector's element, so it survives later
    // growth of m_effects.
    return m_effects[static_cast<std::size_t>(handle)].get();
}

ParticleSource* ParticleManager::addSource()
{
    // While sources are being processed, new ones go to the pending list, because growing
    // m_sources could move the elements the processing loop is working on.
    std::vector<ParticleSource>& list = m_processingSources ? m_pendingSources : m_sources;
    list.emplace_back();
    return &list.back();
}

// A composite gets no source of its own: one with three children yields three sources, each
// pointing directly at its child. Only one level is expanded, and a composite without children
// yields an empty wrapper.
ParticleSourceWrapper ParticleManager::createSource(ParticleEffectHandle handle)
{
    ParticleEffect* effect = getEffect(handle);
    std::vector<ParticleSource*> sources;
    if (effect->getType() != EffectType::Composite) {
        ParticleSource* source = addSource();
        source->m_effect = effect;
        effect->initializeSource(*source);
        sources.push_back(source);
    } else {
        const auto& children = static_cast<effects::CompositeEffect*>(effect)->getEffects();
        // Room for every child first, so the pointers taken stay valid.
        std::vector<ParticleSource>& list = m_processingSources ? m_pendingSources : m_sources;
        // The choice of list must match the one in addSource, or the room would be reserved in the
        // wrong vector and the collected pointers could dangle.
        list.reserve(list.size() + children.size());
        for (ParticleEffect* child : children) {
            Assertion(child != nullptr, "eff != nullptr");
            ParticleSource* source = addSource();
            source->m_effect = child;
            child->initializeSource(*source);
            sources.push_back(source);
        }
    }
    // One time is taken for all the sources, so the children of a composite start in step. The
    // stamping sets the creation and next-creation times and leaves the begin and end stamps from
    // initializeSource alone.
    const stamp now = stamp_now();
    for (ParticleSource* source : sources) {
        source->m_timing.setCreationTimestamp(now);
    }
    return ParticleSourceWrapper(std::move(sources));
}

const char* particle_effect_type_name(EffectType type)
{
    // Invalid is -1 and would index before the start of the name table, so effects built only in
    // code must not be passed here.
    Assertion(static_cast<int64_t>(type) >= static_cast<int64_t>(EffectType::Single) &&
                  static_cast<int64_t>(type) < static_cast<int64_t>(EffectType::MAX),
        "Invalid effect type specified!");
    return Effect_type_names[static_cast<int64_t>(type)];
}

} // namespace particle

using particle::EffectType;
using particle::ParticleManager;

// Case is ignored, so "cone" matches index 2 and gives EffectType::Cone. After an unknown name the
// Invalid result makes particle_effect_create throw.
EffectType particle_effect_parse_type()
{
    require_token("$Type:");
    QRT_string name;
    stuff_string(name, F_NAME);
    for (int i = 0; i < static_cast<int>(EffectType::MAX); ++i) {
        if (strcasecmp(name.c_str(), particle::Effect_type_names[i]) == 0) {
            return static_cast<EffectType>(i);
        }
    }
    report_parse_problem(0, "Unknown effect type '%s'!", name.c_str());
    return EffectType::Invalid;
}

std::shared_ptr<particle::ParticleEffect> particle_effect_create(const char* name, EffectType type)
{
    std::shared_ptr<particle::ParticleEffect> effect;
    switch (type) {
    case EffectType::Single:
        effect = std::make_shared<particle::effects::SingleParticleEffect>(name);
        break;
    case EffectType::Composite:
        effect = std::make_shared<particle::effects::CompositeEffect>(name);
        break;
    case EffectType::Cone:
        effect = std::make_shared<particle::effects::ConeEffect>(name);
        break;
    case EffectType::Sphere:
        effect = std::make_shared<particle::effects::SphereEffect>(name);
        break;
    default: {
        // A mistyped table entry ends the reading of its file, not the program.
        char message[96];
        std::snprintf(message, sizeof(message), "Unimplemented effect type %d encountered! Get a coder!",
            static_cast<int>(type));
        throw parse::ParseException(message);
    }
    }
    // Passing false means this is a new definition, so the keys an effect demands are not
    // optional.
    effect->parseValues(false);
    return effect;
}

// A parse exception from any entry leaves the loop, so the entries after a bad one in the same
// file are not read.
void particle_effect_table_read(const char* filename)
{
    try {
        if (filename == nullptr) {
            // Thrown inside the try block so that a null name ends in the same log line as other
            // failures.
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Particle Effects");
        while (accept_token("$Effect:")) {
            QRT_string name;
            stuff_string(name, F_NAME);
            const EffectType type = particle_effect_parse_type();
            ParticleManager::get()->addEffect(particle_effect_create(name.c_str(), type));
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

ParticleEffectHandle particle_effect_parse_reference(const char* context)
{
    QRT_string name;
    stuff_string(name, F_NAME);
    const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(name.c_str());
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

ParticleEffectHandle particle_effect_parse_or_define(const char* default_name)
{
    skip_blanks();
    static const char new_effect[] = "$New Effect";
    // Only the 11 characters of the keyword are compared, without the terminating zero, and Mp is
    // then moved past them so that "$Type:" comes next.
    if (strncasecmp(Mp, new_effect, sizeof(new_effect) - 1) == 0) {
        Mp += sizeof(new_effect) - 1;
        const EffectType type = particle_effect_parse_type();
        // A null default name registers an unnamed effect. If the default name is already taken,
        // the inline keys are still read, but the handle returned is that of the effect registered
        // first. An unknown type throws here, and the caller has to handle it.
        return ParticleManager::get()->addEffect(
            particle_effect_create(default_name != nullptr ? default_name : "", type));
    }
    QRT_string name;
    stuff_string(name, F_NAME);
    const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(name.c_str());
    if (handle < 0) {
        report_parse_problem(0, "Unknown particle effect name '%s' encountered!", name.c_str());
    }
    return handle;
}
