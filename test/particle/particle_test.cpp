/*
 * Checks named effect lookup, the two ways a particle is spawned, and how many particles an
 * emitter makes, all through global state. Spawning appends to Particles or Persistent_particles,
 * and the tests then read the newest entry to see how type, bitmap and lifetime settings were
 * resolved. The fixture empties both lists and turns Particles_enabled back on after each test, so
 * a test may leave them changed. Tests with image files of their own put them in the game folder
 * first, then start the bitmap manager, then load by name.
 */
#include "particle/ParticleManager.h"
#include "particle/effects/SingleParticleEffect.h"
#include "particle/particle.h"

#include "aniwriter.h"
#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "imagewriters.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "parse/parselo.h"
#include "particle_fixture.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using particle::ParticleManager;
using particle::effects::SingleParticleEffect;
using particle_test::ParticleTest;

using ParticleEffects = ParticleTest;
using ParticleCreation = ParticleTest;

// The handle read from text, and the log of reading it.
std::pair<ParticleEffectHandle, std::string> parse_reference(const std::string& text, const char* context)
{
    // The parser reads from global text, so the text is loaded and the position reset before the
    // reference is parsed.
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    // Capture starts after the text is loaded, so the returned log holds only what parsing the
    // reference reported.
    kest::testing::LogCapture log;
    const ParticleEffectHandle handle = particle_effect_parse_reference(context);
    return {handle, log.text()};
}

} // namespace

// Handles count up from 0 in the order effects are added. A name that differs only in case returns
// the existing handle with a warning and uses up no handle, which is why the first unnamed effect
// gets 1.
TEST_F(ParticleEffects, NamesAreUniqueWithoutRegardToCase)
{
    const ParticleEffectHandle explosion = add_named("Explosion");
    EXPECT_EQ(explosion, 0);
    EXPECT_EQ(ParticleManager::get()->getEffectByName("EXPLOSION"), explosion);
    EXPECT_EQ(ParticleManager::get()->getEffectByName(""), -1);

    kest::testing::LogCapture log;
    EXPECT_EQ(add_named("explosion"), explosion);
    EXPECT_EQ(warnings_in(log.text()), 1);
    EXPECT_TRUE(contains(log.text(), "Effect with name 'explosion' already exists!"));
    // Unnamed effects are never duplicates.
    EXPECT_EQ(add_named(""), 1);
    EXPECT_EQ(add_named(""), 2);
    // One named effect and two unnamed ones; the refused duplicate is not counted.
    EXPECT_EQ(ParticleManager::get()->getEffectCount(), 3);
}

// The lookup ignores case, and an unknown name yields -1 plus a warning. The context appears in
// the warning only when it is not empty, so both wordings are checked.
TEST_F(ParticleEffects, ReferencesByName)
{
    const ParticleEffectHandle smoke = add_named("Smoke");
    EXPECT_EQ(parse_reference("smoke\n", "Gun").first, smoke);

    const auto [unknown, log] = parse_reference("Fog\n", "Gun");
    EXPECT_EQ(unknown, -1);
    EXPECT_TRUE(contains(log, "Unknown particle effect name 'Fog' encountered while parsing 'Gun'!")) << log;
    const auto [bare, bare_log] = parse_reference("Fog\n", "");
    EXPECT_EQ(bare, -1);
    EXPECT_TRUE(contains(bare_log, "Unknown particle effect name 'Fog' encountered!")) << bare_log;
}

TEST_F(ParticleEffects, OneBitmapEffects)
{
    // A fatal assertion inside a helper returns from the helper only; the macro is what stops the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(start_bitmaps());
    const int boom = bm_load_animation("boom");
    ASSERT_GE(boom, 0);

    // Without a fourth argument the effect carries no lifetime of its own.
    const auto animated = SingleParticleEffect::createInstance(boom, 2.0f, 3.0f);
    EXPECT_EQ(animated->getName(), "");
    EXPECT_EQ(animated->getProperties().m_bitmap_list, std::vector<int>{boom});
    EXPECT_FLOAT_EQ(animated->getProperties().m_radius.min(), 2.0f);
    EXPECT_FLOAT_EQ(animated->getProperties().m_radius.max(), 3.0f);
    EXPECT_FALSE(animated->getProperties().m_hasLifetime);

    const auto timed = SingleParticleEffect::createInstance(boom, 1.0f, 1.0f, 0.7f);
    ASSERT_TRUE(timed->getProperties().m_hasLifetime);
    // auto takes a copy, so next() draws from the local range and leaves the effect's properties
    // alone. With equal bounds, as in the 1.0 to 1.0 radius, the draw has one possible result.
    auto lifetime = timed->getProperties().m_lifetime;
    EXPECT_FLOAT_EQ(lifetime.next(), 0.7f);
    auto radius = timed->getProperties().m_radius;
    EXPECT_FLOAT_EQ(radius.next(), 1.0f);
}

// One record is reused from step to step, so each spawn differs from the one before only in the
// fields set just above it.
TEST_F(ParticleCreation, RecordsAreCheckedAndAppended)
{
    ASSERT_NO_FATAL_FAILURE(start_bitmaps());
    const int boom = bm_load_animation("boom");
    ASSERT_GE(boom, 0);

    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    EXPECT_TRUE(particle_spawn(info));
    ASSERT_EQ(Particles.size(), 1u);
    EXPECT_EQ(Particles[0].nframes, 1);
    EXPECT_FLOAT_EQ(Particles[0].max_life, -1.0f);
    EXPECT_EQ(Particles[0].attached_objnum, -1);

    // A bitmap animation lives one play of itself unless told otherwise.
    info.type = PARTICLE_BITMAP;
    info.optional_data = boom;
    info.lifetime = 5.0f;
    EXPECT_TRUE(particle_spawn(info));
    EXPECT_EQ(Particles.back().nframes, 4);
    // 4 frames at 20 per second last 0.2 seconds, which replaces the 5.0 asked for.
    EXPECT_FLOAT_EQ(Particles.back().max_life, 0.2f);
    info.lifetime_from_animation = false;
    EXPECT_TRUE(particle_spawn(info));
    EXPECT_FLOAT_EQ(Particles.back().max_life, 5.0f);

    info.type = PARTICLE_SMOKE;
    EXPECT_FALSE(particle_spawn(info));
    // The type goes back to an accepted one so that the next refusal can come only from the
    // switch.
    info.type = PARTICLE_DEBUG;
    Particles_enabled = 0;
    EXPECT_FALSE(particle_spawn(info));
    // Five spawns were tried; the two refused ones left nothing in the list.
    EXPECT_EQ(Particles.size(), 3u);
}

namespace {

// An animation of n frames at fps, 4 x 4 pixels.
std::string animation(int frames, int fps)
{
    aniwriter::Header header;
    header.width = 4;
    header.height = 4;
    header.fps = static_cast<uint16_t>(fps);
    std::vector<std::vector<uint8_t>> pixels;
    for (int f = 0; f < frames; ++f) {
        // Frame f is 16 pixels, all of value f + 1, so no two neighbouring frames are alike.
        pixels.emplace_back(16u, static_cast<uint8_t>(f + 1));
    }
    std::string file;
    // ASSERT macros need a void function; this one returns a value, so a failed build is reported
    // with EXPECT and the string is returned regardless.
    EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, pixels, file));
    return file;
}

std::string still_png()
{
    imagewriters::PngImage image;
    image.width = 2;
    image.height = 2;
    // 16 samples are four for each of the 2 x 2 pixels.
    image.samples.assign(16u, 200);
    return imagewriters::png_encode(image);
}

// What the console printed for one command line.
std::string run_console(const char* line)
{
    // Output is collected in a global list of lines, reset here to one empty line. Each line gets
    // a newline when joined, so "particles = TRUE" followed by an empty line gives the double
    // newline the tests expect.
    dc_buffer.clear();
    dc_buffer.emplace_back();
    // The command function takes no parameters: its arguments come from the global cursor Cp,
    // which stands behind the command name once that has been read.
    Cp = line;
    const QRT_string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    EXPECT_NE(command, nullptr) << name;
    if (command != nullptr) {
        command->func();
    }
    // Cp must not go on pointing into the caller's text.
    Cp = nullptr;
    std::string out;
    for (const auto& l : dc_buffer) {
        out += l;
        out += "\n";
    }
    return out;
}

// Saves and restores the detail level and eye position, which the base fixture leaves alone. The
// base set-up runs first and the base tear-down last.
class ParticleBursts : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_detail = Detail_settings.particles;
        m_eye = Eye_position;
        // With the eye at the origin, the z coordinate given to burst is the distance itself.
        Eye_position = vmd_zero_vector;
    }
    void TearDown() override
    {
        Detail_settings.particles = m_detail;
        Eye_position = m_eye;
        ParticleTest::TearDown();
    }

    // Particles made by a burst of num particles at distance from the eye.
    static std::size_t burst(int level, int num, float distance, float range)
    {
        // Low and high limits are equal, so count, life, radius and speed have no random spread,
        // and the list is emptied so that its size is this burst's count alone.
        Detail_settings.particles = level;
        Particles.clear();
        particle_emitter pe;
        pe.num_low = num;
        pe.num_high = num;
        pe.pos = vec3d{{{0.0f, 0.0f, distance}}};
        pe.min_life = pe.max_life = 1.0f;
        pe.min_rad = pe.max_rad = 0.5f;
        pe.min_vel = pe.max_vel = 2.0f;
        particle_emit(&pe, PARTICLE_DEBUG, -1, range);
        return Particles.size();
    }

private:
    int m_detail = 0;
    vec3d m_eye = vmd_zero_vector;
};

} // namespace

TEST_F(ParticleCreation, LifetimeFollowsTheBitmap)
{
    put_file("data/effects/ten.ani", animation(10, 20));
    put_file("data/effects/still.png", still_png());
    ASSERT_NO_FATAL_FAILURE(start_bitmaps());
    const int ten = bm_load_animation("ten");
    const int still = bm_load("still");
    ASSERT_GE(ten, 0);
    ASSERT_GE(still, 0);

    struct Case {
        int bitmap;
        bool from_animation;
        float max_life;
        int nframes;
    };
    // Ten frames at 20 per second last 0.5 seconds. The still image has a single frame and no play
    // time to take over, so it keeps the 3.0 even when the lifetime is to come from the animation.
    const Case cases[] = {
        {ten, true, 0.5f, 10},
        {ten, false, 3.0f, 10},
        {still, true, 3.0f, 1},
    };
    for (const Case& c : cases) {
        // Both types go through particle_spawn here, must land in Particles and follow the same
        // lifetime rule.
        for (const int type : {PARTICLE_BITMAP, PARTICLE_PERSISTENT_BITMAP}) {
            particle_spawn_info info;
            particle_spawn_info_defaults(&info);
            info.type = type;
            info.optional_data = c.bitmap;
            info.lifetime = 3.0f;
            info.lifetime_from_animation = c.from_animation;
            ASSERT_TRUE(particle_spawn(info));
            EXPECT_FLOAT_EQ(Particles.back().max_life, c.max_life) << c.nframes << " " << c.from_animation;
            EXPECT_EQ(Particles.back().nframes, c.nframes);
        }
    }
}

TEST_F(ParticleCreation, PersistentParticlesAreSharedUntilTheListDropsThem)
{
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    info.rad = 2.0f;
    // The base set-up empties only Particles; this list must be empty too for the indices to start
    // at 0.
    Persistent_particles.clear();
    const WeakParticlePtr first = particle_spawn_persistent(info);
    const WeakParticlePtr second = particle_spawn_persistent(info);
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->particle_index, 0);
    EXPECT_EQ(second.lock()->particle_index, 1);
    EXPECT_FLOAT_EQ(second.lock()->radius, 2.0f);
    EXPECT_TRUE(Particles.empty());

    // A refused type is reported by an already expired pointer, and the list keeps its two
    // entries.
    info.type = PARTICLE_FIRE;
    EXPECT_TRUE(particle_spawn_persistent(info).expired());
    EXPECT_EQ(Persistent_particles.size(), 2u);

    // The list holds the only owning references, so erasing an entry ends that particle while the
    // other stays alive.
    Persistent_particles.erase(Persistent_particles.begin());
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());
    Persistent_particles.clear();
    EXPECT_TRUE(second.expired());
}

TEST_F(ParticleCreation, CreateWithoutObjectAndTheConsoleSwitch)
{
    const vec3d pos = {{{1.0f, 2.0f, 3.0f}}};
    const vec3d vel = vmd_zero_vector;
    ASSERT_TRUE(particle_create(&pos, &vel, 1.0f, 1.0f, PARTICLE_DEBUG));
    EXPECT_EQ(Particles.back().attached_objnum, -1);
    EXPECT_EQ(Particles.back().attached_sig, -1);
    EXPECT_FALSE(Particles.back().reverse);

    EXPECT_EQ(run_console("particles status"), "particles = TRUE\n\n");
    run_console("particles 0");
    EXPECT_EQ(Particles_enabled, 0);
    // With the switch off both paths refuse: one returns false, the other an expired pointer.
    EXPECT_FALSE(particle_create(&pos, &vel, 1.0f, 1.0f, PARTICLE_DEBUG));
    particle_spawn_info info;
    particle_spawn_info_defaults(&info);
    EXPECT_TRUE(particle_spawn_persistent(info).expired());
    // Without an argument the command toggles, here from 0 back to 1.
    run_console("particles");
    EXPECT_EQ(Particles_enabled, 1);
    EXPECT_TRUE(particle_create(&pos, &vel, 1.0f, 1.0f, PARTICLE_DEBUG));
    EXPECT_EQ(run_console("particles help"),
        "Usage: particles [bool]\nTurns particle system on/off.  If nothing passed, then toggles it.\n\n");
}

// The expected count is num scaled by the detail percentage and then by distance: 125 % of 8 is
// 10, and at distance 500 with range 2, d = 500 / 2 = 250 halves 8 to 4.
TEST_F(ParticleBursts, CountFollowsDetailAndDistance)
{
    struct Case {
        int level;
        int num;
        float distance;
        float range;
        std::size_t made;
    };
    const Case cases[] = {
        {0, 8, 0.0f, 1.0f, 0},    // level 0 makes none
        {1, 8, 0.0f, 1.0f, 4},    // 50 %
        {3, 8, 0.0f, 1.0f, 8},    // 100 %
        {4, 8, 0.0f, 1.0f, 10},   // 125 %
        {3, 8, 500.0f, 2.0f, 4},  // d = 250 keeps half
        {3, 8, 500.0f, -1.0f, 8}, // a negative range keeps all
        {3, 8, 200000.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(burst(c.level, c.num, c.distance, c.range), c.made) << c.level << " " << c.distance;
    }
    // Every particle flies along the spread direction at the emitter's speed.
    burst(3, 8, 0.0f, 1.0f);
    for (const auto& p : Particles) {
        EXPECT_NEAR(vm_vec_mag(&p.vel), 2.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.max_life, 1.0f);
    }
}
