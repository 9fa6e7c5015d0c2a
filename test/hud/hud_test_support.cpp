/*
 * Builds the fonts and the animation the HUD tests draw with, and the world around each test.
 * SetUp first puts the HUD globals to their start values, then writes the data files, lets
 * putFiles add more and starts the game from the folder. The recorder is made after that, and the
 * three fonts must then be loaded. TearDown clears the globals before it frees either object.
 */
#include "hud_test_support.h"

#include "hud/hud.h"
#include "hud/hudconfig.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "io/timer.h"
#include "playerman/player.h"
#include "systemvars/systemvars.h"
#include "weapon/emp.h"

#include "aniwriter.h"
#include "fontwriter.h"

#include <vector>

namespace hud_testing {

std::string fixed_width_font(int advance, int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(advance, height));
    return std::string(bytes.begin(), bytes.end());
}

std::string animation(int frames, int w, int h, int fps, int index)
{
    aniwriter::Header header;
    header.width = static_cast<int16_t>(w);
    header.height = static_cast<int16_t>(h);
    header.fps = static_cast<uint16_t>(fps);
    // Each index gets a colour of its own, such as (2, 253, 255) for index 2, so a drawn pixel
    // tells its index.
    for (int v = 0; v < 256; ++v) {
        header.palette[v * 3] = static_cast<uint8_t>(v);
        header.palette[v * 3 + 1] = static_cast<uint8_t>(255 - v);
        header.palette[v * 3 + 2] = 255;
    }
    std::vector<std::vector<uint8_t>> pixels;
    for (int f = 0; f < frames; ++f) {
        // Two frames of 4 x 4 with no index given become 16 bytes of 1 and then 16 bytes of 2.
        pixels.emplace_back(static_cast<std::size_t>(w * h), static_cast<uint8_t>(index >= 0 ? index : f + 1));
    }
    std::string file;
    EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, pixels, file));
    return file;
}

namespace {

void reset_hud_state()
{
    Hud_shown = 1;
    Hud_messages_only = 0;
    Hud_high_contrast = 0;
    HUD_color_alpha = 8;
    Hud_text_flash = hud_text_flash_state();
    hud_default_gauges.clear();
    hud_gauge_config = hud_config_record();
    viewer_mode_bits = 0;
    detail_flags = -1;
    Emp_hud_intensity = 0.0f;
    // Cleared so that no pointer to a player of an ended test is left.
    Player = nullptr;
    Player_obj = nullptr;
    Player_ship = nullptr;
    Player_ai = nullptr;
}

} // namespace

void HudWorld::SetUp()
{
    reset_hud_state();
    m_folder = std::make_unique<kest::testing::GameFolder>();
    m_folder->put("data/fonts/font01.vf", fixed_width_font(8, 16));
    m_folder->put("data/fonts/font02.vf", fixed_width_font(10, 20));
    m_folder->put("data/fonts/font03.vf", fixed_width_font(1, 2));
    m_folder->put("data/hud/blink.ani", animation(2, 4, 4, 10));
    putFiles(*m_folder);
    // A failure here skips the test body, but TearDown still runs; resetting a recorder that was
    // not made does nothing.
    ASSERT_EQ(m_folder->start(), 0);

    m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1280, 960);
    ASSERT_EQ(font::FontManager::fontCount(), 3);
}

void HudWorld::TearDown()
{
    reset_hud_state();
    // Freed in the reverse order of SetUp, the recorder before the folder.
    m_recorder.reset();
    m_folder.reset();
}

} // namespace hud_testing
