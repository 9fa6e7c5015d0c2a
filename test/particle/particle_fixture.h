// The particle tests' fixture: a game folder for tables, the effect manager,
// and the bitmap manager over the stub back end on request.
#pragma once

#include "particle/ParticleManager.h"
#include "particle/effects/SingleParticleEffect.h"
#include "particle/particle.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "kest_testing.h"
#include "table_test.h"

#include <memory>
#include <string>

namespace particle_test {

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
        Persistent_particles.clear();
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
        ASSERT_NO_FATAL_FAILURE(start());
        gr_stub_backend_init();
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        bm_set_graphics_interface(graphics);
        bm_init();
    }

    // start_bitmaps, then a manager that has read the folder's effect tables;
    // what reading them logged.
    std::string read_effect_tables()
    {
        start_bitmaps();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        ParticleManager::shutdown();
        kest::testing::LogCapture log;
        ParticleManager::init();
        return log.text();
    }

    static ParticleEffectHandle add_named(const char* name)
    {
        return ParticleManager::get()->addEffect(std::make_shared<SingleParticleEffect>(name));
    }
};


} // namespace particle_test
