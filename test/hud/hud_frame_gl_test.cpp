// One HUD frame of the sample data's default gauge list, drawn through the
// OpenGL back end on the game harness's mission: the table read at start-up
// with the sample fonts and frames, the player flying a class without a layout
// of its own, and nothing warned about while the gauges are read, set up and
// drawn.
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"

#include "game_harness.h"
#include "gl_testing.h"

#include "ai/ai.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using kest::testing::GameHarness;

// The harness's mission with graphics on the OpenGL back end, the sample
// fonts loaded and the player moved into the gunship, whose class has no
// layout of its own.
class HudFrameGl {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    HudFrameGl() : m_game(std::make_unique<GameHarness>())
    {
        m_game->set_graphics_start([this] {
            m_screen = std::make_unique<kest::testing::GlScreen>(Width, Height);
            uniform_buffer_manager = std::make_unique<UniformBufferManager>();
            gr_heap_init();
            return true;
        });
    }
    ~HudFrameGl()
    {
        hud_default_gauges.clear();
        for (ship_info& sip : Ship_info) {
            sip.hud_gauges.clear();
        }
        if (m_fonts) {
            font::fonts_close();
        }
        // The harness unloads the models and bitmaps before graphics stops.
        m_game.reset();
        if (m_screen != nullptr) {
            gr_heap_shutdown();
            uniform_buffer_manager.reset();
            m_screen.reset();
        }
    }

    GameHarness& game() { return *m_game; }

    bool start()
    {
        if (!m_game->start()) {
            return false;
        }
        font::fonts_init();
        m_fonts = true;
        object* gunship = GameHarness::ship_object("Gunship");
        if (gunship == nullptr) {
            return false;
        }
        Player_obj = gunship;
        Player_ship = &Ships[gunship->instance];
        Player_ai = &Ai_info[Player_ship->ai_index];
        Player->objnum = OBJ_INDEX(gunship);
        m_game->read_new_log();
        return true;
    }

    // Reads the table as the game does before its first mission, applies the
    // default configuration and starts the gauges for the mission.
    bool load_gauges()
    {
        hud_gauges_tables_init();
        hud_config_set_defaults();
        hud_gauges_init_from_config();
        hud_mission_start();
        return !hud_default_gauges.empty();
    }

    // One frame of the gauges in use on a black screen.
    void draw()
    {
        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
        m_game->step();
        hud_render_gauges(static_cast<float>(GameHarness::Frame_time) / 65536.0f);
    }

    std::array<std::uint8_t, 4> pixel(int x, int y) const { return m_screen->read_pixel(x, y); }

private:
    std::unique_ptr<kest::testing::GlScreen> m_screen;
    std::unique_ptr<GameHarness> m_game;
    bool m_fonts = false;
};

bool lit(const std::array<std::uint8_t, 4>& p)
{
    return p[0] + p[1] + p[2] > 60;
}

TEST(HudFrameGl, TheSampleDefaultGaugesDrawOneFrameWithoutWarnings)
{
    HudFrameGl frame;
    ASSERT_TRUE(frame.start()) << frame.game().load_log();
    const int warnings_before = Parse_warning_count;
    ASSERT_TRUE(frame.load_gauges());
    const std::string load_log = frame.game().read_new_log();
    ASSERT_FALSE(hud_default_gauges.empty());
    EXPECT_EQ(&hud_gauges_in_use(), &hud_default_gauges) << "the player's class has no layout of its own";

    std::size_t drawn = 0;
    for (const auto& gauge : hud_default_gauges) {
        drawn += gauge->canRender() ? 1u : 0u;
    }
    EXPECT_GT(drawn, hud_default_gauges.size() / 2) << "most gauges are shown on the default configuration";

    frame.draw();
    const std::string draw_log = frame.game().read_new_log();
    EXPECT_EQ(Parse_warning_count, warnings_before);
    EXPECT_EQ(load_log.find("WARNING"), std::string::npos) << load_log;
    EXPECT_EQ(load_log.find("Cannot load"), std::string::npos) << load_log;
    EXPECT_EQ(draw_log.find("Cannot load"), std::string::npos) << draw_log;
    EXPECT_EQ(draw_log.find("WARNING"), std::string::npos) << draw_log;
    EXPECT_EQ(draw_log.find("rror"), std::string::npos) << draw_log;

    // The gauges lit a fair part of the screen, and not all of it.
    int lit_pixels = 0;
    int samples = 0;
    for (int y = 0; y < HudFrameGl::Height; y += 4) {
        for (int x = 0; x < HudFrameGl::Width; x += 4) {
            lit_pixels += lit(frame.pixel(x, y)) ? 1 : 0;
            ++samples;
        }
    }
    EXPECT_GT(lit_pixels, 200);
    EXPECT_LT(lit_pixels, samples / 2);

    // The mission clock's "00:00" in its corner (placed at 969, 716).
    int clock = 0;
    for (int y = 716; y < HudFrameGl::Height; ++y) {
        for (int x = 969; x < HudFrameGl::Width; ++x) {
            clock += lit(frame.pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(clock, 20);
}

} // namespace
