// The tokens of a weapon entry after "$Anim:": effects, children, beams,
// spewers, bursts, transparency and substitution patterns.
#include "weapon/weapon.h"

#include "particle/ParticleManager.h"
#include "particle/effects/BeamPiercingEffect.h"
#include "particle/effects/ParticleEmitterEffect.h"
#include "particle/effects/SingleParticleEffect.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using WIF = Weapon::Info_Flags;
using namespace weapon_test;
using particle::ParticleManager;

// One entry read alone: its section, its tokens and what they give.
struct TokenCase {
    // Label shown by SCOPED_TRACE, so that a failure inside a shared lambda tells which case it
    // belongs to.
    const char* what;
    const char* section;
    std::string body;
    // The exact number of warnings the read must log. A case with 0 therefore also fails on a
    // warning that nobody expected.
    int warnings;
    std::function<void(const weapon_info&, const std::string& log)> check;
};

// Gives null for a handle below 0, which is how a weapon marks "no effect". ADD_FAILURE does not
// leave the caller, so each check tests the pointer with ASSERT_NE before reading through it.
const particle::effects::SingleParticleEffect* single_effect(int handle)
{
    if (handle < 0) {
        ADD_FAILURE() << "no effect";
        return nullptr;
    }
    auto* effect = ParticleManager::get()->getEffect(handle);
    EXPECT_EQ(effect->getType(), particle::EffectType::Single);
    return static_cast<const particle::effects::SingleParticleEffect*>(effect);
}

// The dynamic_cast gives null for an effect of another kind as well, so the caller's ASSERT_NE
// covers both a missing effect and one of the wrong type.
const particle::effects::ParticleEmitterEffect* emitter_effect(int handle)
{
    if (handle < 0) {
        ADD_FAILURE() << "no effect";
        return nullptr;
    }
    return dynamic_cast<const particle::effects::ParticleEmitterEffect*>(ParticleManager::get()->getEffect(handle));
}

// Copies only the first num_substitution_patterns names, so that the length of the pattern is
// compared along with its content.
std::vector<std::string> pattern_names(const weapon_info& w)
{
    return std::vector<std::string>(w.weapon_substitution_pattern_names,
        w.weapon_substitution_pattern_names + w.num_substitution_patterns);
}

class WeaponEntry : public WeaponTable {
protected:
    // The base fixture is set up first. "boom" is the one animation the effect cases can load, and
    // the teams have to be read before a beam entry can name one, as "+Hostile Miss Factor:" does.
    void SetUp() override
    {
        WeaponTable::SetUp();
        put_animation("boom");
        iff_table_read();
    }

    // Reads each case as a table of its own with a single class "W". A fatal failure here returns
    // from run() and skips the remaining cases, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; one inside a check leaves only that lambda.
    void run(const TokenCase* cases, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const TokenCase& c = cases[i];
            SCOPED_TRACE(c.what);
            // Without this the class "W" of the case before would still be there, and
            // Weapon_info[0] would carry its values into the next check.
            clear_tables();
            const std::string log = read(section(c.section, named("W", c.body)));
            ASSERT_EQ(weapon_info_size(), 1) << log;
            EXPECT_EQ(warnings_in(log), c.warnings) << log;
            c.check(Weapon_info[0], log);
        }
    }
};

} // namespace

TEST_F(WeaponEntry, ImpactAndFlightEffects)
{
    // The effect is registered before any table is read, because the tokens look it up by name.
    // The checks capture the handle by value and compare it with what the class stored.
    const int sparks =
        ParticleManager::get()->addEffect(std::make_shared<particle::effects::SingleParticleEffect>("Sparks"));

    const TokenCase cases[] = {
        {"an explosion without a radius is of size 1", "#Primary Weapons", "$Impact Explosion: boom\n", 0,
            [](const weapon_info& w, const std::string&) {
                const auto* effect = single_effect(w.impact_weapon_expl_effect);
                ASSERT_NE(effect, nullptr);
                EXPECT_FLOAT_EQ(effect->getProperties().m_radius.min(), 1.0f);
                EXPECT_FLOAT_EQ(effect->getProperties().m_radius.max(), 1.0f);
                EXPECT_FALSE(effect->getProperties().m_hasLifetime);
                EXPECT_FLOAT_EQ(w.shield_impact_explosion_radius, 1.0f);
                // The dinky impact of a new class is the impact.
                EXPECT_EQ(w.dinky_impact_weapon_expl_effect, w.impact_weapon_expl_effect);
            }},
        {"radius 0 makes none", "#Primary Weapons", "$Impact Explosion: boom\n$Impact Explosion Radius: 0\n", 0,
            [](const weapon_info& w, const std::string&) {
                // A radius of 0 turns the explosion off without a warning, although the animation
                // exists. The dinky impact, which copies the main one when not given, is then -1
                // too.
                EXPECT_EQ(w.impact_weapon_expl_effect, -1);
                EXPECT_EQ(w.dinky_impact_weapon_expl_effect, -1);
            }},
        {"a beam's explosion is drawn larger", "#Beam Weapons",
            "$Impact Explosion: boom\n$Impact Explosion Radius: 10\n$Dinky Impact Explosion Radius: 4\n", 0,
            [](const weapon_info& w, const std::string&) {
                const auto* effect = single_effect(w.impact_weapon_expl_effect);
                ASSERT_NE(effect, nullptr);
                // For a beam the radius becomes a range from 1.2 to 1.9 times the table's value:
                // 10 gives 12 to 19. The shield radius is one value drawn from that range, so only
                // its bounds can be checked.
                EXPECT_FLOAT_EQ(effect->getProperties().m_radius.min(), 12.0f);
                EXPECT_FLOAT_EQ(effect->getProperties().m_radius.max(), 19.0f);
                EXPECT_GE(w.shield_impact_explosion_radius, 12.0f);
                EXPECT_LE(w.shield_impact_explosion_radius, 19.0f);
            }},
        {"an animation that is not there", "#Primary Weapons",
            "$Impact Explosion: nothing\n$Dinky Impact Explosion: none\n", 1,
            [](const weapon_info& w, const std::string& log) {
                // Only "nothing" is reported. The "none" given for the dinky impact is accepted as
                // a wish for no effect, which keeps the count at one warning.
                EXPECT_TRUE(log.find("Couldn't load effect 'nothing' for weapon 'W'.") != std::string::npos);
                EXPECT_EQ(w.impact_weapon_expl_effect, -1);
            }},
        {"named effects", "#Secondary Weapons",
            "$Impact Effect: sparks\n$Dinky Impact Effect: Unknown\n$Inflight Effect: Sparks\n"
            "$Freeflight Effect: Sparks\n",
            1,
            [sparks](const weapon_info& w, const std::string& log) {
                // The table wrote "sparks" and the effect is called "Sparks": names are matched
                // without regard to case. An unknown name costs one warning and leaves -1.
                EXPECT_EQ(w.impact_weapon_expl_effect, sparks);
                EXPECT_EQ(w.dinky_impact_weapon_expl_effect, -1);
                EXPECT_TRUE(log.find("Unknown particle effect name 'Unknown' encountered while parsing 'W'!") !=
                            std::string::npos);
                EXPECT_EQ(w.state_effects, (std::map<WeaponState, int>{{WeaponState::InFlight, sparks},
                                               {WeaponState::FreeFlight, sparks}}));
            }},
        {"a primary has no free-flight effect", "#Primary Weapons",
            "$Inflight Effect: Sparks\n$Freeflight Effect: Sparks\n", 1,
            [sparks](const weapon_info& w, const std::string& log) {
                EXPECT_EQ(w.state_effects, (std::map<WeaponState, int>{{WeaponState::InFlight, sparks}}));
                // Left unread, the token stands where the next entry should.
                EXPECT_TRUE(log.find("Required token = [#End] or [$Name:], found [$Freeflight Effect: Sparks]") !=
                            std::string::npos);
            }},
        {"piercing bursts", "#Primary Weapons",
            "$Piercing Impact Explosion: boom\n$Piercing Impact Radius: 1.5\n$Piercing Impact Velocity: 4\n"
            "$Piercing Impact Splash Velocity: 3\n$Piercing Impact Variance: 0.5\n$Piercing Impact Life: 2\n"
            "$Piercing Impact Particles: 5\n",
            0,
            [](const weapon_info& w, const std::string&) {
                const auto* burst = emitter_effect(w.piercing_impact_effect);
                ASSERT_NE(burst, nullptr);
                // The burst spreads around the table's values. 5 particles give 5 / 2 = 2 in whole
                // numbers up to 5 x 2 = 10, a life of 2 starts at a quarter, 0.5, a velocity of 4
                // reaches 8, and the radius 1.5 with variance 0.5 starts at 0.75.
                EXPECT_EQ(burst->getEmitter().num_low, 2);
                EXPECT_EQ(burst->getEmitter().num_high, 10);
                EXPECT_FLOAT_EQ(burst->getEmitter().min_life, 0.5f);
                EXPECT_FLOAT_EQ(burst->getEmitter().max_vel, 8.0f);
                EXPECT_FLOAT_EQ(burst->getEmitter().min_rad, 0.75f);
                EXPECT_FLOAT_EQ(burst->getRange(), 10.0f);
                const auto* splash = emitter_effect(w.piercing_impact_secondary_effect);
                ASSERT_NE(splash, nullptr);
                // The splash has fewer particles than the main burst: 5 / 4 = 1 in whole numbers,
                // up to 5. Its own velocity of 3 runs from half to double, 1.5 to 6.
                EXPECT_EQ(splash->getEmitter().num_low, 1);
                EXPECT_EQ(splash->getEmitter().num_high, 5);
                EXPECT_FLOAT_EQ(splash->getEmitter().min_vel, 1.5f);
                EXPECT_FLOAT_EQ(splash->getEmitter().max_vel, 6.0f);
            }},
        {"piercing without a splash", "#Primary Weapons",
            "$Piercing Impact Explosion: none\n$Piercing Impact Radius: 1.5\n", 1,
            [](const weapon_info& w, const std::string& log) {
                // Unlike the explosion tokens above, this one treats "none" as the name of an
                // animation, so it fails to load and is reported.
                EXPECT_TRUE(log.find("Failed to load effect 'none' for weapon W!") != std::string::npos);
                EXPECT_EQ(w.piercing_impact_effect, -1);
            }},
        {"children spawned at intervals", "#Secondary Weapons",
            "$Lifetime: 10\n$Flags: ( \"Spawn Bomblet, 3\" )\n$Spawn Angle: 30\n$Spawn Interval: 2\n"
            "$Spawn Interval: 0.05\n$Spawn Chance: 1.5\n$Spawn Chance: 0.5\n",
            2,
            [](const weapon_info& w, const std::string& log) {
                // 3 on detonation, (10 + 1) / 2 x 3 = 16.5 in flight.
                EXPECT_EQ(w.total_children_spawned, 19);
                // The first spawn token of a kind goes to record 0 and the second to record 1,
                // even though only one child is named. The interval of 0.05 is refused and leaves
                // record 1 at -1, which means no interval, while the chance of 1.5 is lowered to
                // 1. Those are the two warnings.
                EXPECT_FLOAT_EQ(w.spawn_info[0].spawn_interval, 2.0f);
                EXPECT_FLOAT_EQ(w.spawn_info[0].spawn_angle, 30.0f);
                EXPECT_FLOAT_EQ(w.spawn_info[1].spawn_interval, -1.0f);
                EXPECT_FLOAT_EQ(w.spawn_info[0].spawn_chance, 1.0f);
                EXPECT_FLOAT_EQ(w.spawn_info[1].spawn_chance, 0.5f);
                EXPECT_TRUE(log.find("Weapon 'W' spawn interval must be greater than 0.1 seconds.") !=
                            std::string::npos);
            }},
        {"an interval with a delay, past the records", "#Secondary Weapons",
            "$Lifetime: 10\n$Spawn Interval: 2\n+Delay: 4\n$Spawn Interval: 1\n$Spawn Interval: 1\n"
            "$Spawn Interval: 1\n$Spawn Interval: 1\n$Spawn Interval: 1\n",
            0,
            [](const weapon_info& w, const std::string&) {
                // (10 - 4) / 2 x 10, then four intervals of (10 + 1) / 1 x 10.
                EXPECT_EQ(w.total_children_spawned, 30 + 4 * 110);
                EXPECT_FLOAT_EQ(w.spawn_info[0].spawn_interval_delay, 4.0f);
            }},
        {"recoil, electronics, countermeasure", "#Secondary Weapons",
            "$Recoil Modifier: 2\n$Electronics:\n+Intensity: 3\n+Lifetime: 500\n+Engine Multiplier: 2\n"
            "$Countermeasure:\n+Effective Radius: 50\n",
            4,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(w.wi_flags[WIF::Apply_recoil]);
                // The warning about the engine multiplier does not discard it: the value read from
                // the table is still stored, and so is the countermeasure radius.
                EXPECT_FLOAT_EQ(w.elec_eng_mult, 2.0f);
                EXPECT_EQ(w.elec_time, 500);
                EXPECT_FLOAT_EQ(w.cm_effective_rad, 50.0f);
                EXPECT_TRUE(log.find("+Engine multiplier may only be used with new style electronics") !=
                            std::string::npos);
            }},
        {"the local subspace block needs its flag", "#Secondary Weapons",
            "$Homing: YES\n+Type: ASPECT\n$Flags: ( \"local ssm\" )\n$Local SSM:\n+Warpout Delay: 300\n"
            "+Lock Range: 500\n",
            0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.lssm_warpout_delay, 300);
                EXPECT_FLOAT_EQ(w.lssm_lock_range, 500.0f);
            }},
        {"no muzzle flash table", "#Primary Weapons", "$Muzzleflash: flash01\n", 0,
            [](const weapon_info& w, const std::string&) { EXPECT_EQ(w.muzzle_flash, -1); }},
    };
    ASSERT_NO_FATAL_FAILURE(run(cases, std::size(cases)));
}

TEST_F(WeaponEntry, ModularEffectsKeepWhatAClassHas)
{
    auto* manager = ParticleManager::get();
    const int sparks = manager->addEffect(std::make_shared<particle::effects::SingleParticleEffect>("Sparks"));
    const int smoke = manager->addEffect(std::make_shared<particle::effects::SingleParticleEffect>("Smoke"));

    // The first argument is the main table and the second a modular one read after it. "+nocreate"
    // makes the second entry change the existing "W".
    const std::string log =
        read(primaries(named("W", "$Impact Explosion: boom\n$Impact Explosion Radius: 3\n$Inflight Effect: Sparks\n")),
            primaries(named("W", "+nocreate\n$Impact Explosion Radius: 0\n$Inflight Effect: Smoke\n")));
    EXPECT_EQ(warnings_in(log), 0) << log;
    const weapon_info& w = wi("W");
    // For a flight phase that already has an effect the first one wins, so the modular entry's
    // "Smoke" is ignored without a warning.
    EXPECT_EQ(w.state_effects.at(WeaponState::InFlight), sparks);
    EXPECT_NE(w.state_effects.at(WeaponState::InFlight), smoke);
    // The modular entry's radius 0 makes no new effect; the old one stays,
    // and so does the shield radius drawn from it.
    const auto* effect = single_effect(w.impact_weapon_expl_effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getProperties().m_radius.min(), 3.0f);
    EXPECT_FLOAT_EQ(w.shield_impact_explosion_radius, 3.0f);
}

TEST_F(WeaponEntry, BeamBlock)
{
    // Writes one beam section. Inside this test the name hides the fixture helper that run() uses
    // for whole table sections.
    const auto section = [](const std::string& tokens) { return "$Section:\n" + tokens; };
    // Sections 0 and 1. Most cases start from these two, so 2 is the first index that does not
    // exist yet.
    const std::string two = section("+Width: 3\n+Texture: a\n") + section("+Texture: b\n");

    const TokenCase cases[] = {
        {"an indexed section changes it", "#Beam Weapons",
            "$BeamInfo:\n" + two + section("+Index: 0\n+Width: 9\n"), 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.beam_info.beam_num_sections, 2);
                // Only the fields given after "+Index:" change: the width goes from 3 to 9 while
                // the texture "a" stays, and no section is added.
                EXPECT_FLOAT_EQ(w.beam_info.sections[0].width, 9.0f);
                EXPECT_STREQ(w.beam_info.sections[0].texture.filename, "a");
            }},
        {"the next index warns and appends", "#Beam Weapons",
            "$BeamInfo:\n" + two + section("+Index: 2\n+Texture: c\n"), 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(log.find("Invalid +Index value of 2 specified for beam section on weapon 'W'; valid "
                                     "values at this point are 0 to 1.") != std::string::npos);
                // An index equal to the count is still usable: after the warning the section is
                // added at the end, where it would have gone without an index.
                EXPECT_EQ(w.beam_info.beam_num_sections, 3);
                EXPECT_STREQ(w.beam_info.sections[2].texture.filename, "c");
            }},
        {"removing zeroes the section", "#Beam Weapons",
            "$BeamInfo:\n" + two + section("+Index: 1\n+remove\n"), 0,
            [](const weapon_info& w, const std::string&) {
                // Removal blanks the section in its place and leaves the count alone, so the
                // sections after it would keep their indices.
                EXPECT_EQ(w.beam_info.beam_num_sections, 2);
                EXPECT_STREQ(w.beam_info.sections[1].texture.filename, "");
                EXPECT_FLOAT_EQ(w.beam_info.sections[1].width, 0.0f);
                EXPECT_FLOAT_EQ(w.beam_info.sections[1].z_add, 0.0f);
            }},
        {"a sixth section", "#Beam Weapons",
            "$BeamInfo:\n" + two + two + section("+Texture: e\n") + section("+Width: 7\n+Texture: f\n"), 1,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(log.find("Too many beam sections for weapon W - max is 5") != std::string::npos);
                // Two pairs and "e" fill all five places. The tokens of the sixth section are
                // still read, so that parsing can go on, but they go nowhere: the last section
                // keeps "e" and a width of 1 instead of taking "f" and 7.
                EXPECT_EQ(w.beam_info.beam_num_sections, 5);
                EXPECT_STREQ(w.beam_info.sections[4].texture.filename, "e");
                EXPECT_FLOAT_EQ(w.beam_info.sections[4].width, 1.0f);
            }},
        {"an index past the end", "#Beam Weapons",
            "$BeamInfo:\n" + two + section("+Index: 4\n+Texture: x\n") + section("+Index: 4\n+nocreate\n"), 4,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(log.find("Invalid index for manually-indexed beam section 4 (max 5) on weapon W.") !=
                            std::string::npos);
                EXPECT_TRUE(log.find("Invalid index for manually-indexed beam section 4, and +nocreate specified, "
                                     "on weapon W") != std::string::npos);
                // Index 4 is below the maximum of 5 but would leave a gap after the two sections
                // present, so neither block is stored, with or without "+nocreate".
                EXPECT_EQ(w.beam_info.beam_num_sections, 2);
            }},
        {"beam values and their bounds", "#Beam Weapons",
            "$BeamInfo:\n+Type: 3\n+Shots: 0\n+ShrinkFactor: 1.5\n+GrowPct: -1\n+Beam Flags: ( \"burst shares "
            "random target\" )\n"
                + section("+Texture: a\n+RGBA Inner: 1 2 3 4\n+Flicker: 2\n+Tile Factor: 2.5 1\n"),
            3,
            [](const weapon_info& w, const std::string& log) {
                // Values outside their range are moved to the nearest bound: 0 shots to 1, a
                // shrink factor of 1.5 to 1, a grow share of -1 to 0 and a flicker of 2 to 1. That
                // is four changes for three warnings, so at least one of them is silent.
                EXPECT_EQ(w.beam_info.beam_shots, 1);
                EXPECT_FLOAT_EQ(w.beam_info.beam_shrink_factor, 1.0f);
                EXPECT_FLOAT_EQ(w.beam_info.beam_grow_pct, 0.0f);
                EXPECT_TRUE(w.beam_info.flags[Weapon::Beam_Info_Flags::Burst_shares_random_target]);
                EXPECT_FLOAT_EQ(w.beam_info.sections[0].flicker, 1.0f);
                EXPECT_FLOAT_EQ(w.beam_info.sections[0].tile_factor, 2.5f);
                EXPECT_EQ(w.beam_info.sections[0].tile_type, 1);
                EXPECT_TRUE(log.find("Invalid value found for +Flicker on section 1 of beam W.") != std::string::npos);
            }},
        {"miss factors for every team and for one", "#Beam Weapons",
            "$BeamInfo:\n+Miss Factor: 4 3 2\n+Hostile Miss Factor: 9 8 7 6 5\n", 0,
            [](const weapon_info& w, const std::string&) {
                const int hostile = iff_index_by_name("Hostile");
                ASSERT_GE(hostile, 0);
                // With a single team the loop below would never reach the branch for the teams
                // that are not hostile.
                ASSERT_GT(Num_iffs, 1);
                for (int team = 0; team < Num_iffs; ++team) {
                    const float* factors = w.beam_info.beam_iff_miss_factor[team];
                    // The general list sets every team and the hostile list then replaces its own
                    // row. Entry 2 is 2 for the others and 7 for the hostile team; entry 3, which
                    // the general list of three numbers does not reach, stays at 0.00001 for the
                    // others and is 6 for the hostile one.
                    EXPECT_FLOAT_EQ(factors[2], team == hostile ? 7.0f : 2.0f);
                    EXPECT_FLOAT_EQ(factors[3], team == hostile ? 6.0f : 0.00001f);
                }
            }},
        {"flash and piercing effects", "#Beam Weapons",
            "$BeamInfo:\n+Beam Flash Effect: boom\n+Beam Flash Radius: 10\n+Beam Piercing Effect: boom\n"
            "+Beam Piercing Radius: 2\n+Beam Piercing Effect Velocity: 5\n",
            0,
            [](const weapon_info& w, const std::string&) {
                const auto* flash = single_effect(w.flash_impact_weapon_expl_effect);
                ASSERT_NE(flash, nullptr);
                // The flash radius grows like a beam's impact explosion: 10 x 1.2 = 12 at the
                // least.
                EXPECT_FLOAT_EQ(flash->getProperties().m_radius.min(), 12.0f);
                EXPECT_FALSE(flash->getProperties().m_hasLifetime);
                const auto* piercing = dynamic_cast<const particle::effects::BeamPiercingEffect*>(
                    ParticleManager::get()->getEffect(w.piercing_impact_effect));
                ASSERT_NE(piercing, nullptr);
                EXPECT_FLOAT_EQ(piercing->getRadius(), 2.0f);
                EXPECT_FLOAT_EQ(piercing->getVelocity(), 5.0f);
                // No back velocity is given in the block, and it is not derived from the forward
                // velocity of 5.
                EXPECT_FLOAT_EQ(piercing->getBackVelocity(), 0.0f);
            }},
    };
    ASSERT_NO_FATAL_FAILURE(run(cases, std::size(cases)));
}

TEST_F(WeaponEntry, BeamFlashFallsBackOnTheBuiltInSmoke)
{
    // The fallback image has to exist before the read. Without it the flash would have nothing to
    // replace "missing" with.
    put_animation("particlesmoke01");
    const std::string log =
        read(beams(named("W", "$BeamInfo:\n+Beam Flash Effect: missing\n+Beam Flash Radius: 20\n")));
    EXPECT_EQ(warnings_in(log), 1) << log;
    EXPECT_TRUE(contains(log, "Failed to load effect 'missing' for weapon 'W'!"));
    const auto* flash = single_effect(wi("W").flash_impact_weapon_expl_effect);
    ASSERT_NE(flash, nullptr);
    ASSERT_TRUE(flash->getProperties().m_hasLifetime);
    // The built-in smoke carries a lifetime, which an animation that was found does not. It
    // follows from the radius: 20 x 1.5 x 0.005 = 0.15. The size still uses the beam factor, 20 x
    // 1.9 = 38 at most.
    EXPECT_FLOAT_EQ(flash->getProperties().m_lifetime.min(), 20.0f * 1.5f * 0.005f);
    EXPECT_FLOAT_EQ(flash->getProperties().m_radius.max(), 38.0f);
}

TEST_F(WeaponEntry, SpewersTagsAndRemainingTokens)
{
    const TokenCase cases[] = {
        {"the first free spewer", "#Primary Weapons",
            "$Flags: ( \"particle spew\" )\n$Pspew:\n+Index: 0\n+Type: helix\n$Pspew:\n+Count: 7\n+Bitmap: spark\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.particle_spewers[0].particle_spew_type, PSPEW_HELIX);
                // A block without "+Index:" takes the first spewer whose type is still PSPEW_NONE,
                // here 1, since the helix holds 0. As it names no type it becomes PSPEW_DEFAULT,
                // which also marks the place as taken.
                EXPECT_EQ(w.particle_spewers[1].particle_spew_type, PSPEW_DEFAULT);
                EXPECT_EQ(w.particle_spewers[1].particle_spew_count, 7);
                EXPECT_STREQ(w.particle_spewers[1].particle_spew_anim.filename, "spark");
                EXPECT_EQ(w.particle_spewers[2].particle_spew_type, PSPEW_NONE);
            }},
        {"a spewer without the flag, then removed", "#Primary Weapons",
            "$Pspew:\n+Index: 9\n+Type: ring\n$Pspew:\n+Index: 0\n+Remove\n", 2,
            [](const weapon_info& w, const std::string& log) {
                // The entry never sets the flag in "$Flags:". The spewer block turns it on by
                // itself.
                EXPECT_TRUE(w.wi_flags[WIF::Particle_spew]);
                EXPECT_TRUE(log.find("+Index in particle spewer out of range. It must be between 0 and 4.") !=
                            std::string::npos);
                // Removed to its defaults, then given a type as no spewer had one.
                EXPECT_EQ(w.particle_spewers[0].particle_spew_type, PSPEW_DEFAULT);
                EXPECT_EQ(w.particle_spewers[0].particle_spew_count, 1);
            }},
        {"tag, strike and field of fire", "#Secondary Weapons",
            "$Tag: 2 5.0\n$SSM: Heavy Strike\n$FOF: 5\n+FOF Spread Rate: 1\n+FOF Reset Rate: 2\n+Max FOF: 3\n", 1,
            [](const weapon_info& w, const std::string&) {
                EXPECT_TRUE(w.wi_flags[WIF::Tag]);
                EXPECT_EQ(w.tag_level, 2);
                // The spread is what "+Max FOF:" leaves above "$FOF:". 3 lies below 5, so it is
                // held at 0 instead of going negative, with a warning.
                EXPECT_FLOAT_EQ(w.max_fof_spread, 0.0f);
                ASSERT_EQ(Ssm_name_reference_weapons, (std::vector<QRT_string>{"W"}));
                EXPECT_EQ(Ssm_name_references.at("W").strike_name, "Heavy Strike");
                EXPECT_EQ(Ssm_name_references.at("W").filename, "weapons.tbl");
                EXPECT_EQ(Ssm_name_references.at("W").line, 4);
            }},
        {"a strike by number", "#Secondary Weapons", "$SSM: 3\n", 0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.SSM_index, 3);
                EXPECT_EQ(Ssm_number_reference_weapons, (std::vector<QRT_string>{"W"}));
                // The case before this one noted a name for the same class "W", so this also
                // relies on the references being cleared between cases.
                EXPECT_TRUE(Ssm_name_references.empty());
            }},
        {"old decals are read and dropped; new ones name a definition", "#Primary Weapons",
            "$decal:\n+texture: scorch\n+radius: 3\n$Impact Decal: scorch\n+Radius: 0\n+Lifetime: Eternal\n", 2,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(log.find("The decal system has been deactivated") != std::string::npos);
                EXPECT_TRUE(log.find("Decal definition 'scorch' is unknown!") != std::string::npos);
                // The unknown definition leaves the handle at -1, but the tokens after it are
                // still read: the radius of 0 is not kept and becomes 1, and "Eternal" is held as
                // a lifetime of -1.
                EXPECT_EQ(w.impact_decal.definition_handle, -1);
                EXPECT_FLOAT_EQ(w.impact_decal.radius, 1.0f);
                EXPECT_FLOAT_EQ(w.impact_decal.lifetime.min(), -1.0f);
            }},
        {"alpha 0", "#Primary Weapons", "$Transparent:\n+Alpha: 0\n+Alpha Min: 2\n+Alpha Cycle: 0.1\n", 2,
            [](const weapon_info& w, const std::string& log) {
                EXPECT_TRUE(w.wi_flags[WIF::Transparent]);
                // An alpha of 0 is replaced by 1, and the minimum of 2 is brought down to 1 as
                // well, one warning for each.
                EXPECT_FLOAT_EQ(w.alpha_max, 1.0f);
                EXPECT_FLOAT_EQ(w.alpha_min, 1.0f);
                EXPECT_TRUE(log.find("Alpha is set to 0 or a negative value for 'W'!  Defaulting to 1.0!") !=
                            std::string::npos);
            }},
        {"hit points of interceptable weapons and bombs", "#Secondary Weapons",
            "$Flags: ( \"interceptable\" \"no radius doubling\" )\n$Armor Type: Plating\n", 1,
            [](const weapon_info& w, const std::string&) {
                // An interceptable weapon without hit points of its own gets 25, since with none
                // it could not be shot down. "Plating" is not a known armor type, which gives the
                // warning and the -1.
                EXPECT_EQ(w.weapon_hitpoints, 25);
                EXPECT_TRUE(w.wi_flags[WIF::No_radius_doubling]);
                EXPECT_EQ(w.armor_type_idx, -1);
            }},
        {"a bomb that cannot be shot", "#Secondary Weapons",
            "$Flags: ( \"bomb\" \"no radius doubling\" )\n$Weapon Hitpoints: -1\n", 1,
            [](const weapon_info& w, const std::string&) {
                EXPECT_EQ(w.weapon_hitpoints, -1);
                // An explicit -1 is respected and not replaced by a default. The radius flag is
                // then taken off again, although the entry asked for it.
                EXPECT_FALSE(w.wi_flags[WIF::No_radius_doubling]);
            }},
        {"burst shots", "#Primary Weapons",
            "$Fire Wait: 1.5\n$Burst Shots: 3\n$Burst Delay: 200\n$Burst Flags: ( \"resets\" )\n", 0,
            [](const weapon_info& w, const std::string&) {
                // The table counts all the shots of a burst, while the class stores those that
                // follow the first: 3 becomes 2. The delay is given in milliseconds and stored in
                // seconds, 200 as 0.2.
                EXPECT_EQ(w.burst_shots, 2);
                EXPECT_FLOAT_EQ(w.burst_delay, 0.2f);
                EXPECT_TRUE(w.burst_flags[Weapon::Burst_Flags::Resets]);
            }},
        {"a burst delay reaching the fire wait", "#Primary Weapons",
            "$Fire Wait: 0.5\n$Burst Shots: 3\n$Burst Delay: 500\n", 0,
            [](const weapon_info& w, const std::string&) { EXPECT_EQ(w.burst_shots, 0); }},
        {"thrusters and failures", "#Secondary Weapons",
            "$Thruster Flame Effect: none\n$Thruster Glow Effect: glow\n$Failure Rate: 0.1\n"
            "+Failure Substitute: Dud Round\n$Score: 7\n",
            0,
            [](const weapon_info& w, const std::string&) {
                EXPECT_STREQ(w.thruster_flame.filename, "");
                EXPECT_STREQ(w.thruster_glow.filename, "glow");
                // The substitute is kept as a name. No class "Dud Round" exists in this table, and
                // reading the entry does not complain about it.
                EXPECT_EQ(w.failure_sub_name, "Dud Round");
                EXPECT_EQ(w.score, 7);
            }},
    };
    ASSERT_NO_FATAL_FAILURE(run(cases, std::size(cases)));
}

TEST_F(WeaponEntry, SubstitutionPatterns)
{
    const struct {
        const char* what;
        std::string tokens;
        // Every pattern begins as the class itself, "W". A period multiplies the length and puts
        // its weapon in the last place of each period, moved on by the offset and wrapped. So 2
        // and then 3 give six places, with A at 1, 3, 5 and B at 0, 3, where B replaces A.
        std::vector<std::string> pattern;
        // A refused token leaves the pattern as it was: 2 x 6 = 12 places are too many, and so is
        // index 10. Values that are merely too low are corrected and used, a period of 0 as 1 and
        // a negative offset or index as 0.
        int warnings;
    } cases[] = {
        {"a period", "$substitute: A\n+period: 2\n", {"W", "A"}, 0},
        {"a period with an offset", "$substitute: A\n+period: 2\n+offset: 1\n", {"A", "W"}, 0},
        {"an index past the end", "$substitute: A\n+index: 3\n", {"W", "A", "A", "A"}, 0},
        {"an index inside", "$substitute: A\n+index: 3\n$substitute: B\n+index: 0\n", {"B", "A", "A", "A"}, 0},
        {"two periods", "$substitute: A\n+period: 2\n$substitute: B\n+period: 3\n+offset: 1\n",
            {"B", "A", "W", "B", "W", "A"}, 0},
        {"a period too large", "$substitute: A\n+period: 2\n$substitute: B\n+period: 6\n", {"W", "A"}, 1},
        {"bad period and offset", "$substitute: A\n+period: 0\n+offset: -2\n", {"A"}, 2},
        {"an index too large", "$substitute: A\n+index: 10\n", {"W"}, 1},
        {"a negative index", "$substitute: A\n+index: -5\n", {"A"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_tables();
        const std::string log = read(primaries(named("W", c.tokens)));
        EXPECT_EQ(warnings_in(log), c.warnings) << log;
        // An index past the end fills the places in between with the new weapon too, so index 3 on
        // "W" alone gives W, A, A, A. An index inside the pattern changes just that place.
        EXPECT_EQ(pattern_names(wi("W")), c.pattern);
    }
}
