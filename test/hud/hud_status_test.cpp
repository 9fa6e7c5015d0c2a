// The status read-outs on the recording back end with fixed-width fonts: the
// texts they show (ping, objective status, dock time, time compression), the
// kill count's fixed right edge and the warning text's backing rectangle.
#include "hud/hudstatus.h"

#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBufferManager.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "localization/localize.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using hud_testing::HudWorld;

namespace {

// The fixture holds Xstr_inited at true while a test runs, since the read-outs build their words
// through the localization code. The old value is put back before HudWorld tears down.
class StatusGauges : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
    }
    void TearDown() override
    {
        Xstr_inited = m_xstr_inited;
        HudWorld::TearDown();
    }
    bool m_xstr_inited = false;
};

TEST_F(StatusGauges, ReadOutTexts)
{
    // The rows sit on the limits. A ping of 1000 or more is shortened, and 0 or less gives no
    // text. Objective kind 2 leaves out the count. 5999 s is 99 * 60 + 59, the last time that
    // fits; longer and negative ones give 99:99. Compression below 1 has two decimals.
    const struct {
        std::string shown;
        std::string expected;
    } cases[] = {
        {hud_ping_text(999), "999 ms"},
        {hud_ping_text(1000), "> 1 sec"},
        {hud_ping_text(0), ""},
        {hud_ping_text(-5), ""},
        {hud_objective_status_text(1, 1, 2, 3), "complete (2/3)"},
        {hud_objective_status_text(0, 0, 1, 4), "failed (1/4)"},
        {hud_objective_status_text(2, 1, 1, 1), "complete"},
        {hud_objective_status_text(2, 0, 0, 1), "failed"},
        {hud_dock_time_text(6000), "99:99"},
        {hud_dock_time_text(100000), "99:99"},
        {hud_dock_time_text(-1), "99:99"},
        {hud_dock_time_text(5999), "99:59"},
        {hud_dock_time_text(65), "01:05"},
        {hud_time_compression_text(0.5f), "0.50"},
        {hud_time_compression_text(0.25f), "0.25"},
        {hud_time_compression_text(1.0f), "x1"},
        {hud_time_compression_text(4.0f), "x4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST_F(StatusGauges, KillCountKeepsItsRightEdge)
{
    HudGaugeKills kills;
    kills.setBaseResolution(1280, 960);
    kills.setPosition(100, 200);
    kills.setTextValueOffsets(60, 0);
    kills.setFontIndex(0);
    // The font has to be applied before valueX, which measures the text. A character is 8 wide, so
    // "9" starts at 152 and "10" at 144, and both end at 160.
    kills.applyFont();
    EXPECT_EQ(kills.valueX("9"), 100 + 60 - 8);
    EXPECT_EQ(kills.valueX("10"), 100 + 60 - 16) << "one character further left";
}

TEST_F(StatusGauges, WarningTextDrawsItsBackingOnlyInTheBrightPhase)
{
    HudGaugeTextWarnings gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setPosition(640, 300);
    gauge.setFontIndex(0);
    gauge.applyFont();
    gauge.setActive(true);
    gauge.initialize();

    recorder().clear();
    gauge.render(0.0f);
    EXPECT_TRUE(recorder().calls_of("op_render_primitives").empty()) << "no text, nothing drawn";

    // The path renderer draws the backing and needs the uniform buffers, so the manager is created
    // first and released last.
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    graphics::paths::PathRenderer::init();
    hud_text_flash_start("Warning", 5000, 300);
    std::vector<std::string> bright;
    std::vector<std::string> plain;
    // The two frames lie 301 apart, just over the interval of 300, so one falls in the bright
    // phase and one in the plain phase. Which comes first does not matter, because phase() picks
    // the list.
    for (int i = 0; i < 2; ++i) {
        recorder().clear();
        gauge.render(0.0f);
        (gauge.phase() ? bright : plain) = recorder().names();
        stamp_ticker += 301;
    }
    graphics::paths::PathRenderer::shutdown();
    uniform_buffer_manager.reset();
    ASSERT_FALSE(plain.empty()) << "the text itself";
    EXPECT_GT(bright.size(), plain.size()) << "the rectangle behind the text";

    // The clock is now 5602 past the start of a flash that lasts 5000.
    stamp_ticker += 5000;
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_TRUE(recorder().calls_of("op_render_primitives").empty()) << "the flash is over";
}

} // namespace
