// HUD messages on the recording back end: posting and its refusals, the
// history's lines and pool, the message window's layout, entry, scrolling,
// lifetime and colours, the talking head and the fixed text.
#include "hud/hudmessage.h"

#include "hud/hud.h"

#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "playerman/player.h"

#include "hud_test_support.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using hud_testing::HudWorld;

namespace {

// Holds its own copy of the text, because the hook receives a bare pointer and the tests compare
// after the call has returned.
struct HookCall {
    int source;
    std::string text;
};

} // namespace

// Starts each test with an empty history and pending queue, and collects hook calls in m_hooks.
// Both stores are global, as are the mode, the clock and the fixed text, so the tests would
// otherwise see one another's messages.
class HudMessageTest : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        hud_msg_history_init();
        HUD_msg_pending.clear();
        // The observer captures this fixture, so TearDown must remove it before the object goes
        // away.
        Hud_message_hook_observer = [this](int source, const char* text) { m_hooks.push_back({source, text}); };
        font::FontManager::setCurrentFontByIndex(0); // 8 pixels a character
    }
    void TearDown() override
    {
        Hud_message_hook_observer = nullptr;
        HUD_msg_pending.clear();
        Game_mode = GM_NORMAL;
        // A test points this at a record on its own stack, which no longer exists by now.
        Net_player = nullptr;
        Missiontime = 0;
        HUD_fixed_text = hud_fixed_text_info();
        HudWorld::TearDown();
    }

    // A gauge with the table's defaults, placed in a 640 x 480 base.
    static HudGaugeMessages message_gauge()
    {
        // Rows are 9 pixels high in this set-up and the window is 36 pixels, four rows. Lines rest
        // at 0, 9 and 18, and the row at 27 is where a new line enters.
        HudGaugeMessages gauge;
        gauge.setBaseResolution(640, 480);
        gauge.setPosition(8, 5);
        gauge.setActive(true);
        gauge.initialize();
        return gauge;
    }

    std::vector<HookCall> m_hooks;
};

// One call must reach three places with the same formatted text: the pending queue, the hook and
// the history. The first two are checked here and the history has its own test.
TEST_F(HudMessageTest, PostingRecordsTheHistoryQueuesTheMessageAndFiresTheHook)
{
    HUD_sourced_printf(2, "%s %d", "Firing artillery", 3);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Firing artillery 3");
    EXPECT_EQ(HUD_msg_pending[0].source, 2);
    ASSERT_EQ(m_hooks.size(), 1u);
    EXPECT_EQ(m_hooks[0].source, 2);
    EXPECT_EQ(m_hooks[0].text, "Firing artillery 3");

    const std::string long_text(3000, 'a');
    HUD_printf("%s", long_text.c_str());
    ASSERT_EQ(HUD_msg_pending.size(), 2u);
    // 3000 characters are cut to 2047 rather than refused. HUD_printf takes no source and posts as
    // the computer.
    EXPECT_EQ(std::string(HUD_msg_pending[1].text.c_str()), std::string(2047, 'a'));
    EXPECT_EQ(HUD_msg_pending[1].source, HUD_SOURCE_COMPUTER);
}

// A refused message must leave no trace: neither the queue nor the hook may see it, and for the
// empty string the history is checked too. Each refusal is told by its own log line, which names
// the function that was called.
TEST_F(HudMessageTest, EmptyAndOutOfPlayNetworkMessagesAreDropped)
{
    {
        kest::testing::LogCapture log;
        HUD_printf("%s", "");
        EXPECT_NE(log.text().find("HUD ==> attempt to print a 0 length string in msg window"), std::string::npos);
    }
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_TRUE(hud_msg_history_lines().empty());
    EXPECT_TRUE(m_hooks.empty());

    net_player_record local;
    // In multiplayer the local player's state decides: 3 is refused, while 10, set further down
    // with nothing else changed, lets the same text through.
    local.state = 3;
    Net_player = &local;
    Game_mode = GM_MULTIPLAYER;
    {
        kest::testing::LogCapture log;
        HUD_printf("Chat");
        EXPECT_NE(log.text().find("HUD_printf bailing because not in multiplayer game play state"),
            std::string::npos);
    }
    {
        kest::testing::LogCapture log;
        HUD_sourced_printf(7, "Chat");
        EXPECT_NE(log.text().find("HUD_sourced_printf bailing because not in multiplayer game play state"),
            std::string::npos);
    }
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_TRUE(m_hooks.empty());

    local.state = 10;
    HUD_printf("Chat");
    EXPECT_EQ(HUD_msg_pending.size(), 1u);
}

TEST_F(HudMessageTest, HistoryKeepsLinesWithFlagsClockAndPrefixWidth)
{
    // Any time other than 0 serves, since continuation lines are stored with time 0 and must be
    // told apart from the first line.
    Missiontime = 5 * 65536;
    HUD_sourced_printf(2, "Alpha 1: Ready");
    auto lines = hud_msg_history_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->flags, HUD_MSG_LINE_FLAG_LAST);
    EXPECT_EQ(lines[0]->time, 5 * 65536);
    // Seven characters of 8 pixels, without the colon. The message window's indent differs, as it
    // counts the colon and the space too.
    EXPECT_EQ(lines[0]->x, 7 * 8) << "the width of \"Alpha 1\"";
    EXPECT_EQ(lines[0]->source, 2);
    EXPECT_STREQ(lines[0]->text, "Alpha 1: Ready");

    // 62 characters of 8 pixels fit the 496-pixel wrap width.
    std::string words;
    // 150 characters and the 8 of "Beta 2: " make 158, which at 62 a line need three lines. The
    // first two are flagged as having more to follow, and only the first carries the time and the
    // prefix width.
    for (int i = 0; i < 30; ++i) {
        words += "abcd ";
    }
    hud_msg_history_init();
    HUD_printf("Beta 2: %s", words.c_str());
    lines = hud_msg_history_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->flags, HUD_MSG_LINE_FLAG_MORE);
    EXPECT_EQ(lines[1]->flags, HUD_MSG_LINE_FLAG_MORE);
    EXPECT_EQ(lines[2]->flags, HUD_MSG_LINE_FLAG_LAST);
    EXPECT_EQ(lines[0]->time, 5 * 65536);
    EXPECT_EQ(lines[0]->x, 6 * 8);
    for (int i : {1, 2}) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]->time, 0);
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]->x, 0);
    }

    hud_msg_history_init();
    // Adds one line more than the pool holds, numbered 0 to 1000. The oldest, "0", gives way, so
    // the list runs from "1" to "1000".
    for (int i = 0; i <= HUD_MSG_HISTORY_LINES; ++i) {
        hud_msg_history_add_line(std::to_string(i).c_str(), 0, 0, HUD_MSG_LINE_FLAG_LAST, 0);
    }
    lines = hud_msg_history_lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(HUD_MSG_HISTORY_LINES));
    EXPECT_STREQ(lines.front()->text, "1");
    EXPECT_STREQ(lines.back()->text, "1000");
}

// Drives the clock by hand through stamp_ticker and calls preprocess() once per simulated frame.
// Entry, scrolling and expiry all happen there, so the number of calls matters as well as the time
// between them.
TEST_F(HudMessageTest, WindowLetsLinesEnterScrollAndExpire)
{
    HudGaugeMessages gauge = message_gauge();
    EXPECT_EQ(gauge.windowHeight(), 36);
    gauge.render(0.0f);
    const auto* clip = recorder().last("op_set_clip");
    ASSERT_NE(clip, nullptr);

    HUD_printf("One");
    HUD_printf("Two");
    HUD_printf("Three");
    gauge.preprocess();
    // Emptied by hand, so that the later updates work only on the lines the gauge has already laid
    // out.
    HUD_msg_pending.clear();
    ASSERT_EQ(gauge.activeLines().size(), 1u);
    EXPECT_EQ(gauge.activeLines()[0].y, 18) << "an empty window takes a line straight into the bottom row";
    EXPECT_EQ(gauge.pendingLines().size(), 2u);
    // The clock does not move before the next update, so the first two lines share this entry time
    // and later expire together.
    const int entered = stamp_ticker;

    gauge.preprocess();
    ASSERT_EQ(gauge.activeLines().size(), 2u);
    // The first line is sent up a row, from 18 to 9, to free the bottom row for the second.
    EXPECT_EQ(gauge.activeLines()[0].target_y, 9);
    EXPECT_EQ(gauge.activeLines()[1].y, 27 - 3) << "enters below the bottom row and takes its first step";
    EXPECT_EQ(gauge.activeLines()[1].target_y, 18);

    // Steps of 3 pixels every 30 ms: the third line waits until the second
    // has reached its row.
    std::vector<int> ys;
    for (int frame = 0; frame < 6; ++frame) {
        stamp_ticker += 10;
        gauge.preprocess();
        ys.push_back(gauge.activeLines()[1].y);
        EXPECT_EQ(gauge.activeLines().size(), 2u);
    }
    // The updates come at 10 to 60 ms. The second line is at 24 until the step at 30 ms takes it
    // to 21, and the step at 60 ms brings it to rest at 18.
    EXPECT_EQ(ys, (std::vector<int>{24, 24, 21, 21, 21, 18}));
    stamp_ticker += 10;
    gauge.preprocess();
    EXPECT_EQ(gauge.activeLines().size(), 2u) << "a line enters only in the update after the others came to rest";
    stamp_ticker += 10;
    gauge.preprocess();
    ASSERT_EQ(gauge.activeLines().size(), 3u);
    EXPECT_EQ(gauge.activeLines()[2].text, "Three");

    // Each line lives 14000 ms from its own entry.
    stamp_ticker = entered + 14000 - 1;
    gauge.preprocess();
    EXPECT_EQ(gauge.activeLines().size(), 3u);
    stamp_ticker = entered + 14000;
    gauge.preprocess();
    // The first two lines go at exactly 14000 ms. The third entered 80 ms after them, in the
    // update that followed the six frames and one more, and so has 80 ms left.
    ASSERT_EQ(gauge.activeLines().size(), 1u);
    EXPECT_EQ(gauge.activeLines()[0].text, "Three");
    stamp_ticker = entered + 80 + 14000;
    gauge.preprocess();
    EXPECT_TRUE(gauge.activeLines().empty());
}

// The sender's prefix "Alpha 1: " is 9 characters, so continuation lines start at 72 pixels and
// have 160 - 72 = 88 left. That is 11 characters, enough for two of the four-letter words.
TEST_F(HudMessageTest, LayoutIndentsContinuationLinesBySenderPrefix)
{
    HudGaugeMessages gauge = message_gauge();
    gauge.setMaxWidth(167); // wraps at 160: 20 characters
    std::string words;
    for (int i = 0; i < 8; ++i) {
        words += "abcd ";
    }
    // The messages are put in the queue directly and layoutPending() is called on its own, so
    // wrapping is tested without the history, the hook or any scrolling.
    HUD_msg_pending.push_back({("Alpha 1: " + words).c_str(), 2, 0});
    HUD_msg_pending.push_back({std::string(40, 'w').c_str(), 0, 0});
    gauge.layoutPending();
    const auto& lines = gauge.pendingLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].x, 0);
    const int indent = 9 * 8;
    // Leaves out the first line, which starts at 0, and the last, which belongs to the other
    // message. The size check above ensures that there are lines in between.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, indent);
        EXPECT_LE(static_cast<int>(std::string(lines[i].text.c_str()).size()) * 8, 160 - indent);
    }
    EXPECT_EQ(lines.back().text, std::string(40, 'w')) << "one word wider than the window stays one line";
    EXPECT_EQ(lines.back().x, 0);
}

// Drawing replaces the configured opacity of 100: a line from this source is drawn at 220, and at
// 255 with high contrast on.
TEST_F(HudMessageTest, LinesAreColouredBySourceAndHiddenByTheCommMenu)
{
    HudGaugeMessages gauge = message_gauge();
    gauge.updateColor(0, 255, 0, 100);
    HUD_sourced_printf(2, "Notice");
    gauge.preprocess();
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(gauge.gaugeColor().alpha, 220);
    const auto with_line = recorder().count("op_render_primitives");
    EXPECT_GT(with_line, 0u);
    Hud_high_contrast = 1;
    gauge.render(0.0f);
    EXPECT_EQ(gauge.gaugeColor().alpha, 255);

    player pl;
    pl.flags = PLAYER_FLAGS_MSG_MODE;
    // Points at a local record, so it is set back to null before the test returns. In message mode
    // the lines disappear, but the clip region is still set.
    Player = &pl;
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u);
    ASSERT_NE(recorder().last("op_set_clip"), nullptr);
    Player = nullptr;
}

// The playback slot claims a message with an animation, yet none has been loaded, so the head must
// draw nothing and report -1 as its message.
TEST_F(HudMessageTest, TalkingHeadAndFixedTextDrawNothingWhenTheyHaveNothingToShow)
{
    HudGaugeTalkingHead head;
    head.setBaseResolution(640, 480);
    head.setActive(true);
    head.initialize();
    Messages_in_playback[0].id = 3;
    Messages_in_playback[0].show_anim = true;
    recorder().clear();
    head.render(0.02f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u);
    EXPECT_EQ(head.shownMessage(), -1);
    // The slot is global, so the entry made above is wiped for later tests.
    Messages_in_playback[0] = message_playback();

    HudGaugeFixedMessages fixed;
    fixed.setBaseResolution(640, 480);
    fixed.setActive(true);
    // The same gauge is drawn with text and after clearing. The first draw proves that the empty
    // result of the second comes from the missing text and not from an inactive gauge.
    std::snprintf(HUD_fixed_text.text, sizeof(HUD_fixed_text.text), "%s", "Hold");
    recorder().clear();
    fixed.render(0.0f);
    EXPECT_GT(recorder().count("op_render_primitives"), 0u);
    hud_fixed_text_clear();
    recorder().clear();
    fixed.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u);
}
