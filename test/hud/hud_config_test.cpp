// The player's HUD configuration: the built-in defaults, the colour file, the
// presets and the observer HUD.
#include "hud/hudconfig.h"

#include "hud/hud.h"

#include "hud_test_support.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

using hud_testing::HudWorld;

namespace {

// Each type's colour as (red, green, blue, alpha).
void expect_color(int type, int r, int g, int b, int a)
{
    const gr_color& color = hud_gauge_config.colors[type];
    EXPECT_EQ(color.red, r) << "type " << type;
    EXPECT_EQ(color.green, g) << "type " << type;
    EXPECT_EQ(color.blue, b) << "type " << type;
    EXPECT_EQ(color.alpha, a) << "type " << type;
}

} // namespace

// Adds no colour file to the world, so the built-in colours are what remains after the defaults
// are set.
class HudConfigDefaults : public HudWorld {};

TEST_F(HudConfigDefaults, WithoutAColourFileTheDefaultsStayAndTheFailureIsLogged)
{
    // Has to exist before the defaults are set, since the missing file is reported during that
    // call.
    kest::testing::LogCapture log;
    hud_config_set_defaults();
    EXPECT_EQ(hud_gauge_config.show_flags, 0xFFFFFFFFu);
    // Types from 32 on use the second word: type 38 is bit 6, the highest one set in 0x7F.
    EXPECT_EQ(hud_gauge_config.show_flags2, 0x7Fu);
    EXPECT_EQ(hud_gauge_config.popup_flags, 0u);
    EXPECT_EQ(hud_gauge_config.rp_flags, 7);
    EXPECT_EQ(hud_gauge_config.rp_dist, 2);
    EXPECT_EQ(hud_gauge_config.num_msg_window_lines, 4);
    EXPECT_EQ(hud_gauge_config.main_color, 0);
    EXPECT_EQ(HUD_color_alpha, 8);
    for (int type = 0; type < NUM_HUD_GAUGES; ++type) {
        expect_color(type, 0, 255, 0, 144);
    }
    EXPECT_NE(log.text().find("HUDCONFIG: Unable to parse 'hud_3.hcf'!  Error message = "), std::string::npos);
    EXPECT_EQ(hud_config_show_flag(38), 1);
    EXPECT_EQ(hud_config_popup_flag(26), 0);

    // The preset replaces red, green and blue in each type and leaves the alpha at 144.
    hud_config_select_preset(1);
    for (int type = 0; type < NUM_HUD_GAUGES; ++type) {
        expect_color(type, 67, 123, 203, 144);
    }
    EXPECT_EQ(Hud_color_levels[8].blue, 203);
    // Components are limited to 0 to 255, so 300 becomes 255 and -1 becomes 0. No alpha is passed,
    // and the colours end up fully opaque.
    hud_config_set_all_colors(300, -1, 9);
    expect_color(5, 255, 0, 9, 255);
}

TEST_F(HudConfigDefaults, TheObserverHudShowsItsOwnGaugesUntilRestored)
{
    hud_config_set_defaults();
    // Differs from the default of 0, so the check after restoring proves that the player's own
    // setting came back.
    hud_gauge_config.popup_flags = 1u << 26;
    hud_observer_init();
    EXPECT_EQ(hud_gauge_config.is_observer, 1);
    EXPECT_EQ(hud_config_show_flag(27), 1);
    // Types 27 and 5 test the first flag word, 32 and 33 the second; both words are swapped for
    // the observer.
    EXPECT_EQ(hud_config_show_flag(5), 0);
    EXPECT_EQ(hud_config_show_flag(32), 1);
    EXPECT_EQ(hud_config_show_flag(33), 0);
    EXPECT_EQ(hud_config_popup_flag(26), 0);

    hud_config_restore_after_observer();
    EXPECT_EQ(hud_gauge_config.is_observer, 0);
    EXPECT_EQ(hud_config_show_flag(5), 1);
    EXPECT_EQ(hud_config_popup_flag(26), 1);
}

TEST_F(HudConfigDefaults, ColourSlidersRecolourTheSelectionOrEveryType)
{
    hud_config_set_defaults();
    // A fresh value has no single type selected, so a slider move reaches all of them. The sliders
    // are global, which is why the test resets them again at the end.
    Hud_config_sliders = hud_config_sliders();

    // All types selected: red = 255 - 55, the other components kept.
    hud_config_color_slider_moved(0, 55);
    expect_color(3, 200, 255, 0, 144);
    expect_color(38, 200, 255, 0, 144);
    EXPECT_EQ(Hud_config_sliders.brightness, 18);

    // One type selected: only it changes.
    Hud_config_sliders.selected = 7;
    // Sliders run against the component: blue at slider 0 becomes 255. Type 7 keeps its red of 200
    // from the earlier move, and type 6 stays unchanged.
    hud_config_color_slider_moved(2, 0);
    expect_color(7, 200, 255, 255, 144);
    expect_color(6, 200, 255, 0, 144);

    // Darker moves every slider up while no component is 0, then sets the
    // colour from the sliders at full alpha; at 255 brighter does nothing.
    hud_config_color_darker();
    // The red slider goes from 55 to 56, so red is 255 - 56 = 199.
    expect_color(7, 199, 254, 254, 255);
    // The fields are red, green, blue, brightness and the selected type. Sliders at 0 mean
    // components at 255, the upper end.
    Hud_config_sliders = {0, 0, 0, 0, 7};
    hud_config_color_brighter();
    expect_color(7, 255, 255, 255, 255);
    // Red at slider 255 is a component of 0, so the sliders stay put while the brightness still
    // steps from 5 to 4.
    Hud_config_sliders = {255, 10, 10, 5, 7};
    hud_config_color_darker();
    EXPECT_EQ(Hud_config_sliders.red, 255) << "a component at 0 stops darkening";
    EXPECT_EQ(Hud_config_sliders.brightness, 4);
    Hud_config_sliders = hud_config_sliders();
}

class HudColourFile : public HudWorld {
protected:
    void putFiles(kest::testing::GameFolder& folder) override { folder.put("data/players/hud_3.hcf", m_file); }
    // Static so that the text can be chosen before SetUp, whose folder is filled through putFiles.
    static std::string m_file;
};
std::string HudColourFile::m_file;

TEST_F(HudColourFile, EntriesRecolourTheirTypesUntilAnUnknownName)
{
    // Read in a fresh world for each file: the folder is indexed at set-up.
    struct Case {
        const char* file;
        int lead[4];   // type 0 afterwards
        int radar[4];  // type 7 afterwards
    };
    // Keywords and gauge names match in either case. An unknown name ends the reading: entries
    // before it are kept and those after it have no effect, as the third case shows with radar set
    // and the lead indicator still at its default.
    const Case cases[] = {
        {"+gauge: LEAD INDICATOR\n+RGBA: 1 2 3 4\n+Gauge: radar\n+RGBA: 5 6 7 8\n", {1, 2, 3, 4}, {5, 6, 7, 8}},
        {"+Gauge: no such gauge\n+RGBA: 1 2 3 4\n+Gauge: radar\n+RGBA: 5 6 7 8\n", {0, 255, 0, 144},
            {0, 255, 0, 144}},
        {"+Gauge: radar\n+RGBA: 5 6 7 8\n+Gauge: nothing\n+RGBA: 1 1 1 1\n+Gauge: lead indicator\n+RGBA: 1 2 3 4\n",
            {0, 255, 0, 144}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        // Ends the world that gtest or the previous case set up. The last SetUp in the loop is
        // matched by gtest's own TearDown.
        TearDown();
        m_file = c.file;
        SetUp();
        hud_config_set_defaults();
        expect_color(0, c.lead[0], c.lead[1], c.lead[2], c.lead[3]);
        expect_color(7, c.radar[0], c.radar[1], c.radar[2], c.radar[3]);
        // No file names type 5, so it must keep the default.
        expect_color(5, 0, 255, 0, 144);
    }
}
