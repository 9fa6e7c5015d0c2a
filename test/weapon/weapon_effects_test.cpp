/*
 * Follows the effects and decals that weapon tables name from parsing to the live particle sources
 * they start in flight and on impact. Files for models and tables are put into the harness before
 * load(), since the classes are read and their effect names resolved there. The tests then empty
 * the particle manager's source list just before a shot, so that its size and its first element
 * speak of that shot alone. A source started for a flight phase is tied to both the missile and
 * the phase, and ends with either.
 */
#include "weapon_world.h"

#include "decals/decals.h"
#include "model/model.h"
#include "modelwriter.h"
#include "particle/ParticleManager.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using particle::ParticleManager;
using particle::ParticleSource;
using particle::ParticleSourceWrapper;
using particle::SourceOriginType;

class WeaponEffects : public weapon_flight_test::WeaponWorld {
protected:
    // A missile model whose engine glow sits at (0, 0, -2).
    void put_missile_model()
    {
        modelwriter::Model model = modelwriter::sample_wedge();
        model.thrusters = {{"", {{{0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f}, 0.5f}}}};
        m_harness.put_file("data/models/missile.pof", modelwriter::encode(model));
    }

    static ParticleEffectHandle effect(const char* name)
    {
        // The check is EXPECT and not ASSERT because gtest's ASSERT macros return without a value
        // and so cannot stand in a function that returns a handle.
        const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(name);
        EXPECT_GE(handle, 0) << name;
        return handle;
    }
};

TEST_F(WeaponEffects, SampleWeaponNamesAnEffectAndADecal)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const weapon_info& ion = Weapon_info[static_cast<std::size_t>(weapon_class("Ion Cannon"))];
    EXPECT_EQ(ion.impact_weapon_expl_effect, effect("Ion Sparks"));
    EXPECT_EQ(ion.impact_decal.definition_handle, decals_find_definition("Scorch"));
    EXPECT_GE(ion.impact_decal.definition_handle, 0);
    EXPECT_EQ(ion.impact_decal.radius, 1.5f);
    const std::string& load_log = m_harness.load_log();
    EXPECT_FALSE(contains(load_log, "Unknown particle effect")) << load_log;
    EXPECT_FALSE(contains(load_log, "is unknown!")) << load_log;
}

TEST_F(WeaponEffects, AnImpactPlacesTheClassEffectAtTheHit)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship = make_ship();
    // Sources left by loading or by the new ship would spoil the count of exactly one after the
    // impact.
    ParticleManager::get()->m_sources.clear();
    const int ion = fire("Ion Cannon", ship);
    ASSERT_GE(ion, 0);
    const vec3d hit{{{0.0f, 0.0f, 50.0f}}};
    weapon_impact(&Objects[ion], nullptr, &hit);
    ASSERT_EQ(ParticleManager::get()->m_sources.size(), 1u);
    const ParticleSource& sparks = ParticleManager::get()->m_sources[0];
    EXPECT_EQ(sparks.m_effect, ParticleManager::get()->getEffect(effect("Ion Sparks")));
    vec3d where{};
    sparks.m_origin.getGlobalPosition(&where);
    EXPECT_FLOAT_EQ(where.x, 0.0f);
    EXPECT_FLOAT_EQ(where.z, 50.0f);
}

TEST_F(WeaponEffects, FlightPhaseEffectsComeOutOfTheEngine)
{
    put_missile_model();
    m_harness.put_file("data/tables/trail-part.tbm",
        "#Particle Effects\n$Effect: Exhaust\n$Type: Single\n+Filename: ExpSmall\n+Size: 1\n"
        "+Duration: Always\n#End\n");
    ASSERT_NO_FATAL_FAILURE(
        load(weapon_flight_test::secondaries("$Name: Glow Missile\n$Model file: missile.pof\n$Velocity: 100\n"
                                             "$Damage: 10\n$Unhomed Flight Effect: Exhaust\n")));
    weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_class("Glow Missile"))];
    // The model is loaded here if the table read did not do it: the offset of -2 expected below
    // comes from its engine glow.
    if (wi.model_num < 0) {
        wi.model_num = model_load_file(wi.pof_name);
    }
    ASSERT_GE(wi.model_num, 0);
    ASSERT_EQ(wi.state_effects.count(WeaponState::UnhomedFlight), 1u) << m_harness.load_log();
    EXPECT_EQ(wi.state_effects[WeaponState::UnhomedFlight], effect("Exhaust"));

    const int ship = make_ship();
    ParticleManager::get()->m_sources.clear();
    const int missile = fire("Glow Missile", ship);
    ASSERT_GE(missile, 0);
    weapon& wp = weapon_of(missile);
    ASSERT_EQ(wp.flight_phase, WFP_UNHOMED_FLIGHT);

    // The phase's effect started on the missile, bound to the phase.
    ASSERT_EQ(ParticleManager::get()->m_sources.size(), 1u);
    // This reference is used only until the next source is created, because a growing list may
    // move its elements. Later checks index the list again.
    ParticleSource& exhaust = ParticleManager::get()->m_sources[0];
    EXPECT_EQ(exhaust.m_origin.m_originType, SourceOriginType::OBJECT);
    EXPECT_EQ(exhaust.m_origin.m_host, &Objects[missile]);
    EXPECT_EQ(exhaust.m_origin.m_weaponState, WFP_UNHOMED_FLIGHT);
    EXPECT_EQ(exhaust.m_origin.m_offset.z, -2.0f);

    // An offset that is set, however small, stays.
    {
        // 1e-30 is close enough to zero that a comparison with a tolerance would take the offset
        // for unset and put the engine's -2 in its place.
        ParticleSourceWrapper wrapper = ParticleManager::get()->createSource(effect("Exhaust"));
        wrapper.moveToObject(&Objects[missile]);
        wrapper.sources().front()->m_origin.setOffset({0.0f, 0.0f, 1e-30f});
        wrapper.finishCreation();
    }
    EXPECT_EQ(ParticleManager::get()->m_sources.back().m_origin.m_offset.z, 1e-30f);

    // Leaving the phase ends the phase's source (the list has grown since).
    EXPECT_TRUE(ParticleManager::get()->m_sources[0].isValid());
    // Writing the field is enough, without a frame step: isValid() compares the weapon's present
    // phase with the one the source was bound to.
    wp.flight_phase = WFP_HOMED_FLIGHT;
    EXPECT_FALSE(ParticleManager::get()->m_sources[0].isValid());
}

} // namespace
