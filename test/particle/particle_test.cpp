#include "particle/ParticleManager.h"
#include "particle/effects/SingleParticleEffect.h"
#include "particle/particle.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "parse/parselo.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using particle::ParticleManager;
using particle::effects::SingleParticleEffect;

class ParticleTest : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        ParticleManager::init();
        Particles.clear();
    }

    void TearDown() override
    {
        Particles.clear();
        Particles_enabled = 1;
        ParticleManager::shutdown();
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        TableTest::TearDown();
    }

    // The bitmap manager over the stub back end, with the sample explosion
    // (4 frames at 20 per second) as "boom".
    void start_bitmaps()
    {
        put_file("data/effects/boom.ani",
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/ExpSmall.ani"));
        start();
        gr_stub_backend_init();
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        bm_set_graphics_interface(graphics);
        bm_init();
    }

    static ParticleEffectHandle add_named(const char* name)
    {
        return ParticleManager::get()->addEffect(std::make_shared<SingleParticleEffect>(name));
    }
};

using ParticleEffects = ParticleTest;
using ParticleCreation = ParticleTest;

// The handle read from text, and the log of reading it.
std::pair<ParticleEffectHandle, std::string> parse_reference(const std::string& text, const char* context)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    kest::testing::LogCapture log;
    const ParticleEffectHandle handle = particle_effect_parse_reference(context);
    return {handle, log.text()};
}

} // namespace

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
    EXPECT_EQ(ParticleManager::get()->getEffectCount(), 3);
}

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
    start_bitmaps();
    const int boom = bm_load_animation("boom");
    ASSERT_GE(boom, 0);

    const auto animated = SingleParticleEffect::createInstance(boom, 2.0f, 3.0f);
    EXPECT_EQ(animated->getName(), "");
    EXPECT_EQ(animated->getProperties().m_bitmap_list, std::vector<int>{boom});
    EXPECT_FLOAT_EQ(animated->getProperties().m_radius.min(), 2.0f);
    EXPECT_FLOAT_EQ(animated->getProperties().m_radius.max(), 3.0f);
    EXPECT_FALSE(animated->getProperties().m_hasLifetime);

    const auto timed = SingleParticleEffect::createInstance(boom, 1.0f, 1.0f, 0.7f);
    ASSERT_TRUE(timed->getProperties().m_hasLifetime);
    auto lifetime = timed->getProperties().m_lifetime;
    EXPECT_FLOAT_EQ(lifetime.next(), 0.7f);
    auto radius = timed->getProperties().m_radius;
    EXPECT_FLOAT_EQ(radius.next(), 1.0f);
}

TEST_F(ParticleCreation, RecordsAreCheckedAndAppended)
{
    start_bitmaps();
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
    EXPECT_FLOAT_EQ(Particles.back().max_life, 0.2f);
    info.lifetime_from_animation = false;
    EXPECT_TRUE(particle_spawn(info));
    EXPECT_FLOAT_EQ(Particles.back().max_life, 5.0f);

    info.type = PARTICLE_SMOKE;
    EXPECT_FALSE(particle_spawn(info));
    info.type = PARTICLE_DEBUG;
    Particles_enabled = 0;
    EXPECT_FALSE(particle_spawn(info));
    EXPECT_EQ(Particles.size(), 3u);
}
