// The comm menu gauge on the recording back end: when it shows and what its
// page marks and notice draw.
#include "hud/hudsquadmsg.h"

#include "hud/hud.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "playerman/player.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

namespace {

using hud_testing::HudWorld;

// Renders the comm menu gauge against a recording back end and judges it by visibility and by the
// number of recorded draw calls. The fixture swaps in its own player and resets the page position,
// so each test controls the flags and paging the gauge reads.
class SquadMessageGauge : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_saved_player = Player;
        Player = &m_player;
        Squad_msg_first_item = 0;
        Squad_msg_title[0] = '\0';
        m_saved_xstr = Xstr_inited;
        Xstr_inited = true; // the notices are translated texts
    }
    void TearDown() override
    {
        // Player must stop pointing at m_player before the fixture is destroyed.
        Player = m_saved_player;
        Squad_msg_first_item = 0;
        Xstr_inited = m_saved_xstr;
        HudWorld::TearDown();
    }

    std::size_t draws_with_first_item(HudGaugeSquadMessage& gauge, int first_item)
    {
        Squad_msg_first_item = first_item;
        // Earlier calls are dropped, so the count covers this one render.
        recorder().clear();
        gauge.render(0.0f);
        return recorder().calls_of("op_render_primitives").size();
    }

    player m_player;
    player* m_saved_player = nullptr;
    bool m_saved_xstr = false;
};

TEST_F(SquadMessageGauge, ShowsWhileTheMenuIsOpen)
{
    HudGaugeSquadMessage gauge;
    gauge.setBaseResolution(640, 480);
    gauge.initialize();
    m_player.flags = 0;
    EXPECT_FALSE(gauge.canRender());
    m_player.flags = PLAYER_FLAGS_MSG_MODE;
    EXPECT_TRUE(gauge.canRender());
    const int shown = Hud_shown;
    // Message mode is still on, so the hidden HUD alone must block the gauge.
    Hud_shown = 0;
    EXPECT_FALSE(gauge.canRender());
    Hud_shown = shown;
}

TEST_F(SquadMessageGauge, PageMarksOnlyAwayFromTheFirstItem)
{
    HudGaugeSquadMessage gauge;
    gauge.setBaseResolution(640, 480);
    gauge.initialize();
    // The first page is the baseline: it draws the notice without page marks, and a nonzero first
    // item of either sign must add draws.
    const std::size_t at_first = draws_with_first_item(gauge, 0);
    EXPECT_GT(at_first, 0u) << "the notice is drawn";
    EXPECT_GT(draws_with_first_item(gauge, 1), at_first) << "[pgup]";
    EXPECT_GT(draws_with_first_item(gauge, -1), at_first) << "[pgdn]";
}

} // namespace
