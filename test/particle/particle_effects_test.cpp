/*
 * Follows particle effects from table text to emitted particles. The first fixture writes small
 * table files, has them read into the ParticleManager and inspects the registered effects; the
 * next adds a loaded animation and builds effects in code, and the last adds a ready single effect
 * for tests of what a source is attached to. An effect is registered under a handle, a source is
 * created from that handle, placed and finished, and the tests then process it by hand. Results
 * are read from the global lists Particles and Persistent_particles, so tests that loop have to
 * clear them between rounds.
 */
#include "particle/EffectTiming.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleSource.h"
#include "particle/effects/BeamPiercingEffect.h"
#include "particle/effects/CompositeEffect.h"
#include "particle/effects/GenericShapeEffect.h"
#include "particle/effects/ParticleEmitterEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include "particle_fixture.h"

#include "io/timer.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using particle::EffectTiming;
using particle::EffectType;
using particle::ParticleEffect;
using particle::ParticleManager;
using particle::ParticleSource;
using particle::ParticleSourceWrapper;
using particle::SourceOriginType;
using particle::effects::BeamPiercingEffect;
using particle::effects::CompositeEffect;
using particle::effects::ConeEffect;
using particle::effects::ParticleEmitterEffect;
using particle::effects::SingleParticleEffect;

// Base of the fixtures below. Its helpers are static and work on the one global manager, so they
// see whatever the current test has registered so far.
class EffectTables : public particle_test::ParticleTest {
protected:
    // A name that is not registered fails the expectation but does not stop the test: the caller
    // gets null. Code that uses the result without a check relies on the name being there.
    static ParticleEffect* effect(const char* name)
    {
        const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(name);
        EXPECT_GE(handle, 0) << name;
        return handle >= 0 ? ParticleManager::get()->getEffect(handle) : nullptr;
    }

    template <typename T>
    static T* effect_as(const char* name)
    {
        // The cast is unchecked, so T has to be the class that the entry's $Type creates; a wrong
        // T is undefined behaviour, not null.
        return static_cast<T*>(effect(name));
    }

    // One processing call as a frame step would make it.
    static bool process(ParticleSource& source)
    {
        const bool more = source.m_effect->processSource(&source);
        // Counted after the call, so the effect sees the number of earlier calls: 0 on the first
        // one.
        ++source.m_processingCount;
        return more;
    }

    // The only source of a new wrapper placed at pos facing dir.
    static ParticleSource& source_at(ParticleEffectHandle handle, const vec3d& pos, const vec3d& dir)
    {
        ParticleSourceWrapper wrapper = ParticleManager::get()->createSource(handle);
        wrapper.moveTo(&pos);
        wrapper.setOrientationFromVec(&dir);
        wrapper.finishCreation();
        // The new source is taken from the end of the manager's list. That is right for an effect
        // with one source; a composite makes one per child, and this would give just the last of
        // them.
        return ParticleManager::get()->m_sources.back();
    }

    static int count_of(const std::string& text, const std::string& part)
    {
        int n = 0;
        // Moves on by one character after each hit, so overlapping hits count too: "aa" is found
        // twice in "aaa".
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
};

// Spark stands before Burst, which refers to it by name. The type of Spray is written in lower
// case on purpose of the match: type names are read without regard to case.
const char* const One_of_each = "#Particle Effects\n"
                                "$Effect: Spark\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                                "$Effect: Burst\n$Type: Composite\n+Child effect: Spark\n"
                                "$Effect: Spray\n$Type: cone\n+Filename: boom\n+Size: 1\n+Deviation: 5\n"
                                "+Velocity: 10\n+Number: 3\n"
                                "$Effect: Shell\n$Type: Sphere\n+Filename: boom\n+Size: 1\n+Velocity: 10\n"
                                "+Number: 3\n+Direction: Reverse\n"
                                "#End\n";

TEST_F(EffectTables, EveryTypeRegistersByName)
{
    put_table("fx-part.tbm", One_of_each);
    const std::string log = read_effect_tables();
    EXPECT_EQ(warnings_in(log), 0) << log;
    ASSERT_EQ(ParticleManager::get()->getEffectCount(), 4);
    EXPECT_EQ(effect("Spark")->getType(), EffectType::Single);
    EXPECT_EQ(effect("Burst")->getType(), EffectType::Composite);
    EXPECT_EQ(effect("Spray")->getType(), EffectType::Cone);
    EXPECT_EQ(effect("Shell")->getType(), EffectType::Sphere);
    // Compares pointers: the composite refers to the registered Spark itself and not to a copy.
    EXPECT_EQ(effect_as<CompositeEffect>("Burst")->getEffects().front(), effect("Spark"));
    EXPECT_EQ(effect_as<particle::effects::SphereEffect>("Shell")->m_direction,
        particle::effects::ShapeDirection::Reverse);
    EXPECT_STREQ(particle::particle_effect_type_name(EffectType::Cone), "Cone");
}

TEST_F(EffectTables, DuplicatesEmptyTablesAndInlineEffects)
{
    put_table("a-part.tbm", "#Particle Effects\n$Effect: Flash\n$Type: Single\n+Filename: boom\n+Size: 2\n#End\n");
    put_table("b-part.tbm", "#Particle Effects\n$Effect: FLASH\n$Type: Single\n+Filename: boom\n+Size: 7\n"
                            "$Effect: Pair\n$Type: Composite\n"
                            "+Child effect: $New Effect\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                            "+Child effect: $New Effect\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                            "#End\n");
    // A table without entries is legal and must not be logged as a file that failed to parse.
    put_table("c-part.tbm", "#Particle Effects\n#End\n");
    const std::string log = read_effect_tables();

    EXPECT_EQ(warnings_in(log), 1) << log;
    // The reader takes the files in reverse order of their names.
    EXPECT_TRUE(contains(log, "Effect with name 'Flash' already exists!")) << log;
    // b-part is read before a-part, so its FLASH with size 7 is kept and the Flash with size 2 is
    // the duplicate. The lookup as "flash" shows that names match without regard to case.
    EXPECT_EQ(effect_as<SingleParticleEffect>("flash")->getProperties().m_radius.max(), 7.0f);
    EXPECT_FALSE(contains(log, "Unable to parse")) << log;
    // The flash, its duplicate's effect dropped, the two inline children and
    // the pair.
    EXPECT_EQ(ParticleManager::get()->getEffectCount(), 4);
    // Each $New Effect child is defined in place and registered without a name, so the two do not
    // collide as duplicates.
    EXPECT_EQ(effect_as<CompositeEffect>("Pair")->getEffects().size(), 2u);
    for (const ParticleEffect* child : effect_as<CompositeEffect>("Pair")->getEffects()) {
        EXPECT_TRUE(child->getName().empty());
    }
}

TEST_F(EffectTables, BrokenEntriesEndTheirFileOnly)
{
    struct Case {
        const char* what;
        const char* entries;
        const char* logged;
        int effects; // registered from the broken file
    };
    // In the first case Good is registered before the unknown type ends the file. In the second,
    // Late itself is registered, and the leftover +Length line is what the reader trips over when
    // it expects the next entry or #End.
    const Case cases[] = {
        {"unknown type", "$Effect: Good\n$Type: Single\n+Filename: boom\n+Size: 1\n$Effect: Bad\n$Type: Fountain\n",
            "Error message = Unimplemented effect type -1 encountered! Get a coder!", 1},
        {"key out of order", "$Effect: Late\n$Type: Single\n+Filename: boom\n+Size: 1\n+Lifetime: 2\n+Length: 3\n",
            "Missing required token: [#End]. Found [+Length: 3] instead.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and manager for each case.
        TearDown();
        // Calling the pair by hand keeps it balanced: the framework's SetUp came before the loop,
        // and its TearDown cleans up after the last case.
        SetUp();
        put_table("x-part.tbm", std::string("#Particle Effects\n") + c.entries + "#End\n");
        put_table("y-part.tbm", "#Particle Effects\n$Effect: Other\n$Type: Single\n+Filename: boom\n+Size: 1\n#End\n");
        const std::string log = read_effect_tables();
        EXPECT_TRUE(contains(log, c.logged)) << log;
        // The one added is Other from y-part, which has to be there whatever happens in x-part.
        EXPECT_EQ(ParticleManager::get()->getEffectCount(), c.effects + 1);
        EXPECT_GE(ParticleManager::get()->getEffectByName("Other"), 0);
    }
}

TEST_F(EffectTables, KeyOutOfOrderIsNotRead)
{
    put_table("x-part.tbm", "#Particle Effects\n$Effect: Late\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                            "+Lifetime: 2\n+Length: 3\n#End\n");
    read_effect_tables();
    const auto* late = effect_as<SingleParticleEffect>("Late");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->getProperties().m_hasLifetime);
    // Keys are looked for in a fixed order, and the place for +Length has passed once +Lifetime is
    // read. The value 3 is therefore ignored and the range stays at 0.
    EXPECT_EQ(late->getProperties().m_length.max(), 0.0f);
}

TEST_F(EffectTables, PropertiesAndTiming)
{
    put_table("fx-part.tbm", "#Particle Effects\n"
                             "$Effect: Three\n$Type: Single\n+Filename: ( \"boom\" \"missing\" \"boom\" )\n+Size: 3\n"
                             "$Effect: None\n$Type: Single\n+Filename: boom\n+Size: ( 3 3 )\n+Lifetime: <none>\n"
                             "$Effect: Absent\n$Type: Single\n+Filename: boom\n+Size: ( 2 1 )\n"
                             "$Effect: Forever\n$Type: Single\n+Filename: boom\n+Size: 1\n+Duration: Always\n"
                             "+Delay: 2\n+Effects per second: 4\n"
                             "$Effect: Second\n$Type: Single\n+Filename: boom\n+Size: 1\n+Duration: ( 1 1 )\n"
                             "+Delay: 0.5\n+Effects per second: 3\n"
                             "#End\n");
    const std::string log = read_effect_tables();
    // A name that cannot be loaded is logged once and left out; the rest of the list is still
    // used.
    EXPECT_EQ(count_of(log, "Failed to load effect missing!\" at"), 1) << log;

    // Of three names two load, so the bitmap range covers the indexes 0 to 1, both ends included.
    auto& three = effect_as<SingleParticleEffect>("Three")->getProperties();
    ASSERT_EQ(three.m_bitmap_list.size(), 2u);
    EXPECT_EQ(three.m_bitmap_range.min(), 0u);
    EXPECT_EQ(three.m_bitmap_range.max(), 1u);

    const auto& none = effect_as<SingleParticleEffect>("None")->getProperties();
    const auto& absent = effect_as<SingleParticleEffect>("Absent")->getProperties();
    EXPECT_FALSE(none.m_hasLifetime);
    EXPECT_FALSE(absent.m_hasLifetime);
    EXPECT_EQ(none.m_radius.min(), 3.0f);
    EXPECT_EQ(none.m_radius.max(), 3.0f);
    // A range written the wrong way round is put in order: ( 2 1 ) becomes 1 to 2.
    EXPECT_EQ(absent.m_radius.min(), 1.0f);
    EXPECT_EQ(absent.m_radius.max(), 2.0f);

    // Read before the sources are made. The exact comparisons below hold only while the clock
    // stands still between this call and the creation of the sources.
    const stamp now = stamp_now();
    ParticleSource& forever = source_at(ParticleManager::get()->getEffectByName("Forever"), vmd_zero_vector,
        vmd_z_vector);
    EXPECT_EQ(forever.m_timing.m_beginTimestamp, now + 2000);
    // An end stamp of 0 marks a source that runs without end, as +Duration: Always asks for.
    EXPECT_EQ(forever.m_timing.m_endTimestamp, 0);
    ParticleSource& second = source_at(ParticleManager::get()->getEffectByName("Second"), vmd_zero_vector,
        vmd_z_vector);
    // The duration counts from the end of the delay: 500 ms of delay and 1000 ms of duration give
    // 1500.
    EXPECT_EQ(second.m_timing.m_endTimestamp, now + 1500);

    // Each creation step moves the next one on by the rate's interval.
    struct Rate {
        const char* name;
        int step_ms;
    };
    // The interval is 1000 ms divided by the rate, cut to whole milliseconds: 4 per second gives
    // 250, and 3 per second gives 333.
    for (const Rate& rate : {Rate{"Forever", 250}, Rate{"Second", 333}}) {
        ParticleSource& source = source_at(ParticleManager::get()->getEffectByName(rate.name), vmd_zero_vector,
            vmd_z_vector);
        const stamp before = source.m_timing.m_nextCreation;
        bool first = true;
        EXPECT_TRUE(effect_as<SingleParticleEffect>(rate.name)->getTiming().continueProcessing(&source, first));
        EXPECT_EQ(source.m_timing.m_nextCreation, before + rate.step_ms) << rate.name;
    }
}

TEST_F(EffectTables, ZeroDurationEndsTheSourceAtOnce)
{
    put_table("fx-part.tbm",
        "#Particle Effects\n$Effect: Blink\n$Type: Single\n+Filename: boom\n+Size: 1\n+Duration: 0\n#End\n");
    read_effect_tables();
    // Placing it is no fault; the source is simply over.
    ParticleSource& blink = source_at(ParticleManager::get()->getEffectByName("Blink"), vmd_zero_vector, vmd_z_vector);
    // The stamp is 1 and not 0, because 0 would make the source endless, as with Forever in the
    // test before.
    EXPECT_EQ(blink.m_timing.m_endTimestamp, 1);
    EXPECT_FALSE(blink.isValid());
}

TEST_F(EffectTables, DelayOfAOneTimeEffectIsNotRead)
{
    const std::string text = "+Delay: 2\n";
    // Loading the text and resetting the position have to come before parse, which reads from the
    // current position.
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    kest::testing::LogCapture log;
    const EffectTiming timing = EffectTiming::parse();
    // The key itself is consumed but its value is not, so the position stands before the 2, with a
    // blank still to pass.
    skip_blanks();
    EXPECT_EQ(Mp[0], '2');
    EXPECT_EQ(timing.m_delayRange.max(), 0.0f);
    EXPECT_TRUE(contains(log.text(), "+Delay is not valid for one-time effects!"));
}

// ---- Effect classes ----

class EffectClasses : public EffectTables {
protected:
    // The base has to be set up first, then the bitmaps, and only then can the animation be
    // loaded.
    void SetUp() override
    {
        EffectTables::SetUp();
        // A fatal assertion inside start_bitmaps leaves just that function; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(start_bitmaps());
        m_boom = bm_load_animation("boom");
        ASSERT_GE(m_boom, 0);
    }

    // Builds a cone effect by setting its fields directly, with a fixed speed and particle number.
    // Shape and timing keep their defaults, so a test can still change them on the returned
    // pointer before it registers the effect.
    std::shared_ptr<ConeEffect> cone(float speed, std::uint32_t count) const
    {
        auto effect = std::make_shared<ConeEffect>("Cone");
        effect->m_particleProperties.m_bitmap_list = {m_boom};
        effect->m_velocity = util::uniform_float_range(speed);
        effect->m_particleNum = util::uniform_int_range(count);
        return effect;
    }

    int m_boom = -1;
};

TEST_F(EffectClasses, ConeWithoutSpreadFollowsTheMainDirection)
{
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(cone(5.0f, 10));
    // Points along y so that the test would notice a cone that ignored the source's direction and
    // went along z.
    const vec3d dir = {0.0f, 1.0f, 0.0f};
    process(source_at(handle, vmd_zero_vector, dir));
    ASSERT_EQ(Particles.size(), 10u);
    for (const auto& p : Particles) {
        EXPECT_NEAR(p.vel.x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.vel.y, 5.0f, 1e-5f);
        EXPECT_NEAR(p.vel.z, 0.0f, 1e-5f);
    }
}

TEST_F(EffectClasses, ConeDeviationSpreadsAndSlowsByTheCosine)
{
    // The spread is random, so the check is statistical. With 4000 particles the estimate of sigma
    // strays by roughly 0.0014, well within the tolerance of 0.01.
    auto effect = cone(10.0f, 4000);
    const std::string text = "+Deviation: 10\n";
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    effect->m_shape.parse(false);
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(effect);
    process(source_at(handle, vmd_zero_vector, vmd_z_vector));
    ASSERT_EQ(Particles.size(), 4000u);

    double sum_squares = 0.0;
    for (const auto& p : Particles) {
        vec3d unit = p.vel;
        const float speed = vm_vec_normalize(&unit);
        const float cosine = vm_vec_dot_product(&unit, &vmd_z_vector);
        // Speed falls with the angle to the axis: a particle 10 degrees off moves at about 10 *
        // 0.985 = 9.85.
        EXPECT_NEAR(speed, 10.0f * cosine, 1e-3f);
        // Rounding can push the dot product slightly above 1, where acos would give NaN and spoil
        // the whole sum.
        const double angle = std::acos(std::min(1.0f, cosine));
        sum_squares += angle * angle;
    }
    // Two independent angles of deviation sigma: the mean square of the
    // angle to the axis is about 2 sigma^2.
    const double sigma = std::sqrt(sum_squares / static_cast<double>(Particles.size()) / 2.0);
    // 0.1745 is 10 degrees in radians, the deviation given in the text.
    EXPECT_NEAR(sigma, 0.1745, 0.01);
}

TEST_F(EffectClasses, NoParticlesStillAdvanceTheTiming)
{
    auto effect = cone(5.0f, 0);
    const std::string text = "+Duration: Always\n+Effects per second: 4\n";
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    // Replaces the default timing with an endless one, so a single call can neither finish the
    // source nor hide a next creation time that did not move.
    effect->m_timing = EffectTiming::parse();
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(effect);
    ParticleSource& source = source_at(handle, vmd_zero_vector, vmd_z_vector);
    const stamp before = source.m_timing.m_nextCreation;
    EXPECT_TRUE(process(source));
    EXPECT_TRUE(Particles.empty());
    // The schedule has to move on even when a step makes nothing, since the source is still
    // running and due again later.
    EXPECT_GT(source.m_timing.m_nextCreation, before);
}

TEST_F(EffectClasses, CompositesKeepNoCompositeChildren)
{
    put_table("fx-part.tbm", "#Particle Effects\n"
                             "$Effect: Spark\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                             "$Effect: Inner\n$Type: Composite\n+Child effect: Spark\n"
                             "$Effect: Outer\n$Type: Composite\n+Child effect: Spark\n+Child effect: Inner\n"
                             "+Child effect: $New Effect\n$Type: Single\n+Filename: boom\n+Size: 1\n"
                             "#End\n");
    // Restarts the manager so that the tables are read again while the log is captured. The
    // capture begins after the shutdown and therefore holds only what init logs.
    ParticleManager::shutdown();
    kest::testing::LogCapture log;
    ParticleManager::init();
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 1) << text;
    EXPECT_TRUE(contains(text, "A composite effect cannot contain more composite effects! The effect as not been "
                               "added."));
    // Spark and the inline effect stay; Inner is refused with the one warning, and Outer itself is
    // still registered.
    EXPECT_EQ(effect_as<CompositeEffect>("Outer")->getEffects().size(), 2u);

    // A source of the composite is one source per child.
    ParticleSourceWrapper wrapper =
        ParticleManager::get()->createSource(ParticleManager::get()->getEffectByName("Outer"));
    EXPECT_EQ(wrapper.sources().size(), 2u);
    wrapper.moveTo(&vmd_zero_vector);
    wrapper.finishCreation();
}

TEST_F(EffectClasses, OneTimeSingleEffectMakesOneParticle)
{
    auto single = SingleParticleEffect::createInstance(m_boom, 1.0f, 2.0f);
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(std::move(single));
    ParticleSource& source = source_at(handle, {1.0f, 2.0f, 3.0f}, vmd_z_vector);
    // The call that makes the particle still returns true. It is the second call that reports the
    // end, and it adds no particle.
    EXPECT_TRUE(process(source));
    EXPECT_FALSE(process(source));
    ASSERT_EQ(Particles.size(), 1u);
    EXPECT_EQ(Particles[0].pos.y, 2.0f);
    // The source was placed at a point in space, so its particle hangs on no object.
    EXPECT_EQ(Particles[0].attached_objnum, -1);
}

TEST_F(EffectClasses, EffectWithoutBitmapsMakesNothing)
{
    auto effect = std::make_shared<SingleParticleEffect>("Empty");
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(effect);
    // An empty bitmap list is no error: the call goes through its normal course and simply adds no
    // particle.
    EXPECT_TRUE(process(source_at(handle, vmd_zero_vector, vmd_z_vector)));
    EXPECT_TRUE(Particles.empty());
}

// ---- Code-built effects ----

TEST_F(EffectClasses, PiercingEffectThrowsForwardAndBack)
{
    auto piercing = std::make_shared<BeamPiercingEffect>();
    piercing->setValues(2.0f, 0.0f, 0.0f, 0.0f, m_boom);
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(piercing);
    // Speeds and radii are random within limits, so many rounds are run and each is checked
    // against the ranges.
    for (int i = 0; i < 50; ++i) {
        // Both lists are emptied so that the indexes 0 and 1 below are the two particles of this
        // round.
        Persistent_particles.clear();
        Particles.clear();
        // The whole effect happens in one call, which returns false at once, unlike the one-time
        // single effect above.
        EXPECT_FALSE(process(source_at(handle, vmd_zero_vector, vmd_z_vector)));
        ASSERT_EQ(Particles.size(), 2u);
        const auto& forward = Particles[0];
        const auto& back = Particles[1];
        EXPECT_GE(forward.vel.z, 2.0f);
        EXPECT_LE(forward.vel.z, 4.0f);
        // The particle thrown back has a fifth of the forward speed range: 0.4 to 0.8 against 2 to
        // 4.
        EXPECT_LE(back.vel.z, -0.4f);
        EXPECT_GE(back.vel.z, -0.8f);
        for (const auto& p : Particles) {
            EXPECT_EQ(p.type, PARTICLE_PERSISTENT_BITMAP);
            EXPECT_GE(p.radius, 1.0f);
            EXPECT_LE(p.radius, 4.0f);
        }
    }
}

TEST_F(EffectClasses, OneBitmapEffectLifetimes)
{
    struct Case {
        float lifetime;
        float expected; // boom plays 4 frames at 20 per second
    };
    // A lifetime of -1 stands for the length of the animation, 4 / 20 = 0.2 seconds; 0.7 is used
    // as given.
    for (const Case& c : {Case{-1.0f, 0.2f}, Case{0.7f, 0.7f}}) {
        Particles.clear();
        const ParticleEffectHandle handle =
            ParticleManager::get()->addEffect(SingleParticleEffect::createInstance(m_boom, 1.0f, 1.0f, c.lifetime));
        process(source_at(handle, vmd_zero_vector, vmd_z_vector));
        ASSERT_EQ(Particles.size(), 1u);
        EXPECT_NEAR(Particles[0].max_life, c.expected, 1e-5f) << c.lifetime;
    }
}

TEST_F(EffectClasses, EmitterWithoutRangeIsNotThinnedByDistance)
{
    particle_emitter emitter;
    // Equal low and high numbers leave nothing to chance, so the particle count can be checked
    // exactly.
    emitter.num_low = 40;
    emitter.num_high = 40;
    emitter.min_rad = emitter.max_rad = 1.0f;
    auto burst = std::make_shared<ParticleEmitterEffect>();
    burst->setValues(-1.0f, emitter, m_boom);
    const ParticleEffectHandle handle = ParticleManager::get()->addEffect(burst);
    // The detail setting is global, so it is saved here and put back before the results are
    // checked.
    const int detail = Detail_settings.particles;
    Detail_settings.particles = 3; // all of the burst
    Eye_position = vmd_zero_vector;
    // An EXPECT and not an ASSERT: a fatal failure would return here and leave the changed detail
    // setting to later tests.
    EXPECT_FALSE(process(source_at(handle, {0.0f, 0.0f, 1e6f}, vmd_z_vector)));
    Detail_settings.particles = detail;
    // The source is a million units from the eye, so thinning by distance would show as fewer than
    // 40.
    EXPECT_EQ(Particles.size(), 40u);
    EXPECT_EQ(Particles[0].pos.z, 1e6f);
}

// ---- Sources ----

class Sources : public EffectClasses {
protected:
    void SetUp() override
    {
        EffectClasses::SetUp();
        // Needs m_boom, so it has to follow the base class's SetUp.
        m_single = ParticleManager::get()->addEffect(SingleParticleEffect::createInstance(m_boom, 1.0f, 1.0f));
    }

    void TearDown() override
    {
        // Objects and Weapons are global arrays that outlive the test, so the slots it used are
        // reset before the base class cleans up.
        Objects[Host].clear();
        Weapons[0].flight_phase = 0;
        EffectClasses::TearDown();
    }

    // The last valid index of Objects, used as the host's slot.
    static constexpr int Host = MAX_OBJECTS - 1;
    ParticleEffectHandle m_single = -1;
};

TEST_F(Sources, ObjectHostsMustStayTheSame)
{
    object& host = Objects[Host];
    host.signature = 4711;
    host.type = OBJ_WEAPON;
    host.instance = 0;
    Weapons[0].flight_phase = 2;

    struct Case {
        int bound_state;
        int signature_now;
        bool valid;
    };
    // The weapon's flight phase is 2 throughout. A bound state of 0 makes no demand, 2 agrees and
    // 3 does not. In the last case the slot has a new signature, so it counts as another object
    // and the source ends.
    const Case cases[] = {{0, 4711, true}, {2, 4711, true}, {3, 4711, false}, {0, 4712, false}};
    for (const Case& c : cases) {
        // Puts back the signature the previous round may have changed, since the wrapper has to be
        // bound to the original one.
        host.signature = 4711;
        ParticleSourceWrapper wrapper = ParticleManager::get()->createSource(m_single);
        wrapper.moveToObject(&host);
        wrapper.finishCreation();
        ParticleSource& source = ParticleManager::get()->m_sources.back();
        source.m_origin.setWeaponState(c.bound_state);
        // Changed after the binding, as when the slot is given to a new object.
        host.signature = c.signature_now;
        EXPECT_EQ(source.isValid(), c.valid) << c.bound_state << " " << c.signature_now;
    }
}

TEST_F(Sources, OrientationSetters)
{
    ParticleSourceWrapper wrapper = ParticleManager::get()->createSource(m_single);
    wrapper.moveTo(&vmd_zero_vector);
    const vec3d up = {0.0f, 1.0f, 0.0f};
    wrapper.setOrientationNormal(&up);
    ParticleSource* source = wrapper.sources().front();
    // Setting a normal leaves the orientation relative to the host; setting it from a vector,
    // further down, makes it absolute.
    EXPECT_TRUE(source->m_orientation.m_isRelative);
    EXPECT_TRUE(source->m_orientation.m_hasNormal);
    const vec3d dir = {0.0f, 0.0f, -3.0f};
    wrapper.setOrientationFromVec(&dir);
    EXPECT_FALSE(source->m_orientation.m_isRelative);
    const vec3d forward = source->m_orientation.getDirectionVector(&source->m_origin);
    // The vector given has length 3 but the direction read back has length 1, so the setter's
    // input need not be normalised.
    EXPECT_NEAR(forward.z, -1.0f, 1e-6f);
    wrapper.finishCreation();
}

TEST_F(Sources, ParticleHostsCarryTheirSources)
{
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    info.type = PARTICLE_BITMAP;
    info.optional_data = m_boom;
    info.rad = 1.0f;
    info.pos = {1.0f, 1.0f, 1.0f};
    info.vel = {0.0f, 2.0f, 0.0f};
    // Only a weak pointer comes back. The particle is owned elsewhere, so holding this does not
    // keep it alive.
    const WeakParticlePtr host = particle_spawn_persistent(info);
    ASSERT_FALSE(host.expired());

    ParticleSourceWrapper wrapper = ParticleManager::get()->createSource(m_single);
    wrapper.moveToParticle(host);
    wrapper.finishCreation();
    ParticleSource& source = ParticleManager::get()->m_sources.back();
    EXPECT_EQ(source.m_origin.m_originType, SourceOriginType::PARTICLE);

    // Moved after the source was attached, to show that position and direction are read from the
    // host at the time of asking and not stored. The temporary from lock() is gone at the end of
    // the statement.
    host.lock()->pos = {5.0f, 6.0f, 7.0f};
    host.lock()->vel = {-3.0f, 0.0f, 0.0f};
    vec3d pos;
    source.m_origin.getGlobalPosition(&pos);
    EXPECT_EQ(pos.x, 5.0f);
    EXPECT_EQ(pos.z, 7.0f);
    const vec3d forward = source.m_orientation.getDirectionVector(&source.m_origin);
    // The direction is the host's velocity at length 1: (-3, 0, 0) becomes (-1, 0, 0).
    EXPECT_NEAR(forward.x, -1.0f, 1e-6f);

    // Emptying the list ends the host particle, and its weak pointer expires. The source is then
    // no longer valid, without having been told.
    Persistent_particles.clear();
    EXPECT_FALSE(source.isValid());
}

} // namespace
