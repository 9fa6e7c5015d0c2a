/*
 * Builds the graphics back end once for the whole program and the bitmap manager anew for each
 * test that calls start_all. The first call of recorder() creates the recorder and what draws
 * through it, and a global test environment takes them down after the last test. SetUp and
 * TearDown put the starfield's globals back, because those outlive the test objects.
 */
#include "starfield_fixture.h"

#include "imagewriters.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBufferManager.h"
#include "mission/missionparse.h"

#include <cstring>
#include <memory>

namespace starfield_test {

namespace {

std::unique_ptr<kest::testing::GrRecorder> Shared_recorder;

class RecorderEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The reverse of the order in recorder(): the path renderer and the uniform buffers go
        // while the recorder they draw on still exists.
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        Shared_recorder.reset();
    }
};
// googletest takes ownership of the environment, so it is not deleted here.
const ::testing::Environment* const Recorder_environment =
    ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);

} // namespace

kest::testing::GrRecorder& recorder()
{
    if (!Shared_recorder) {
        Shared_recorder = std::make_unique<kest::testing::GrRecorder>(640, 480);
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
    }
    return *Shared_recorder;
}

std::string png_image(int size)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(size);
    image.height = static_cast<uint32_t>(size);
    image.colour = imagewriters::PNG_RGB;
    image.samples.assign(static_cast<std::size_t>(size * size * 3), 200);
    return imagewriters::png_encode(image);
}

void StarfieldTest::SetUp()
{
    TableTest::SetUp();
    m_kest_running = Kest_running;
    // Tests begin in editor mode; those about the game switch it off themselves.
    Kest_running = true;
}

void StarfieldTest::TearDown()
{
    // The close and unload calls let go of bitmaps and so must come before bm_close.
    starfield_level_close();
    motion_debris_unload();
    Starfield_bitmap_defs.clear();
    Sun_defs.clear();
    Starfield_current_background = -1;
    The_mission.flags = decltype(The_mission.flags)();
    if (m_started) {
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
    }
    Kest_running = m_kest_running;
    TableTest::TearDown();
}

void StarfieldTest::start_all()
{
    ASSERT_NO_FATAL_FAILURE(index_tables());
    recorder();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    bm_lookup_cache_clear();
    // Set once the bitmap manager runs. If indexing fails, start_all returns earlier and TearDown
    // leaves the manager alone.
    m_started = true;
    // Drops the calls made during start-up, so a test counts its own drawing.
    recorder().clear();
}

void StarfieldTest::read_tables()
{
    starfield_init();
}

starfield_entry StarfieldTest::entry(const char* name, int div_y, float scale)
{
    starfield_entry e;
    std::strncpy(e.name, name, sizeof(e.name) - 1);
    e.div_y = div_y;
    e.scale_x = scale;
    e.scale_y = scale;
    return e;
}

} // namespace starfield_test
