// The HUD operators in the game harness: the HUD switches with their records
// and replays, the targeting range, the warp-out gauge, and the text, number,
// frame, position and colour of a custom gauge.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_hud_operators.h"
#include "sexp/sexp_types.h"

#include "globalincs/switches.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "io/timer.h"
#include "network/multi_sexp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;

namespace
{

// A custom gauge with an animation of a given number of frames.
class AnimatedGauge : public HudGauge
{
public:
    AnimatedGauge() : HudGauge(HUD_RADAR, false, 0, 0, 0, "Scope", nullptr, nullptr, 0, 0) {}
    // Writes the base class's own frame count, so hud-set-frame can be tried against a known limit
    // without loading an animation.
    void setFrames(int count) { m_custom_frame_count = count; }
};

// Plays the client's part for one record: its bytes are rebuilt into a packet, the operator is
// read off the front, and then replay_fn reads the arguments. A fatal check in here leaves only
// this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void replay(const sexp_network_record& record, void (*replay_fn)())
{
    const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
    Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
    // This read must come before replay_fn, because it moves the packet past the operator to its
    // first argument.
    ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), record.op_code);
    replay_fn();
}

// Puts an integer together from a record's first four items, lowest byte first: 0xB8 0x0B 0 0
// gives 184 + 11 * 256 = 3000. The record must hold at least four items.
int int_of(const sexp_network_record& record)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<int>(record.items[static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

class HudOperators : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // Taken before the test gauge is added, so that TearDown can cut the list back to exactly
        // the gauges the game had.
        kept_gauges = hud_default_gauges.size();
        auto gauge = std::make_unique<AnimatedGauge>();
        // The pointer is read before the move, which leaves the unique_ptr empty.
        scope = gauge.get();
        hud_default_gauges.push_back(std::move(gauge));
    }
    void TearDown() override
    {
        // Destroys the test gauge, so scope must not be used from here on. The HUD settings below
        // are globals that would otherwise carry over into the next test.
        hud_default_gauges.resize(kept_gauges);
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        hud_set_draw(1);
        hud_max_targeting_range = 0;
        warpout_gauge_stamp = 0;
    }

    std::size_t kept_gauges = 0;
    // Not owned: hud_default_gauges holds the gauge until TearDown.
    AnimatedGauge* scope = nullptr;
};

TEST_F(HudOperators, SwitchesAndRangeWithTheirRecords)
{
    game.set_multiplayer_host(true);
    const FormulaEvaluation off = game.evaluate("( hud-disable 1 )");
    EXPECT_EQ(hud_is_drawn(), 0);
    const FormulaEvaluation on = game.evaluate("( hud-disable 0 )");
    EXPECT_NE(hud_is_drawn(), 0);
    ASSERT_EQ(off.records.size(), 1u);
    ASSERT_EQ(on.records.size(), 1u);
    // The HUD is on at this point and the record says off, so the change can only come from the
    // replay. The second replay turns it back the same way.
    ASSERT_NO_FATAL_FAILURE(replay(off.records[0], multi_sexp_hud_disable_replay));
    EXPECT_EQ(hud_is_drawn(), 0);
    ASSERT_NO_FATAL_FAILURE(replay(on.records[0], multi_sexp_hud_disable_replay));
    EXPECT_NE(hud_is_drawn(), 0);

    const FormulaEvaluation range = game.evaluate("( hud-set-max-targeting-range -5 )");
    EXPECT_EQ(hud_max_targeting_range, 0);
    ASSERT_EQ(range.records.size(), 1u);
    // The record carries the range after it was raised from -5 to 0, not the number written in the
    // formula.
    EXPECT_EQ(int_of(range.records[0]), 0);
    game.evaluate("( hud-set-max-targeting-range 3000 )");
    EXPECT_EQ(hud_max_targeting_range, 3000);

    const FormulaEvaluation messages = game.evaluate("( hud-disable-except-messages 1 )");
    EXPECT_EQ(hud_messages_only(), 1);
    ASSERT_EQ(messages.records.size(), 1u);
    // Switched off by hand so that the 1 found after the replay comes from the record.
    hud_set_messages_only(0);
    ASSERT_NO_FATAL_FAILURE(replay(messages.records[0], multi_sexp_hud_disable_except_messages_replay));
    EXPECT_EQ(hud_messages_only(), 1);
    // TearDown does not restore this switch, so the test does.
    hud_set_messages_only(0);

    // The warp-out gauge: 0 never, 1 due now, more a stamp that far ahead.
    const std::vector<std::pair<const char*, int>> warpout = {
        {"( hud-display-gauge 0 \"warpout\" )", 0},
        {"( hud-display-gauge 1 \"WarpOut\" )", 1},
        {"( hud-display-gauge 5000 \"other\" )", 1},
    };
    // The order of the cases matters: "other" names a different gauge, and its expected 1 is what
    // the "WarpOut" case before it left behind.
    for (const auto& c : warpout) {
        SCOPED_TRACE(c.first);
        game.evaluate(c.first);
        EXPECT_EQ(warpout_gauge_stamp, c.second);
    }
    game.evaluate("( hud-display-gauge 5000 \"warpout\" )");
    EXPECT_EQ(stamp_until(warpout_gauge_stamp), 5000);
}

TEST_F(HudOperators, CustomGaugeTextFramesPlaceAndColour)
{
    game.evaluate("( hud-set-text \"Scope\" \"Hello\" )");
    EXPECT_STREQ(scope->customText(), "Hello");
    game.evaluate("( hud-set-text-num \"Scope\" 42 )");
    EXPECT_STREQ(scope->customText(), "42");
    game.evaluate("( hud-set-text-num \"Scope\" ( hits-left \"Raider\" ) )");
    EXPECT_STREQ(scope->customText(), "NaN");

    game.evaluate("( hud-set-text \"Scope\" \"Kept\" )");
    // A global switch, so its old value is kept and put back below. The EXPECT checks in between
    // do not leave the test when they fail, so the restoring line is still reached.
    const bool extra_before = Cmdline_extra_warn;
    Cmdline_extra_warn = true;
    EXPECT_STREQ(scope->customText(), "Kept");
    game.evaluate("( hud-set-directive \"Scope\" \"Go\" )");
    EXPECT_STREQ(scope->customText(), "Go");
    game.evaluate("( hud-set-message \"Scope\" \"Welcome\" )");
    EXPECT_STREQ(scope->customText(), "Welcome, Alpha 1.");
    EXPECT_TRUE(game.evaluate("( hud-set-message \"Scope\" \"Nobody\" )")
                    .warned("sexp_hud_set_message couldn't find a message by the name of Nobody in the mission"));
    Cmdline_extra_warn = extra_before;

    // Three frames are numbered 0 to 2: frame 2 is accepted as the last one, and frame 3 is
    // refused, leaving 2 in place.
    scope->setFrames(3);
    game.evaluate("( hud-set-frame \"Scope\" 2 )");
    EXPECT_EQ(scope->customFrame(), 2);
    game.evaluate("( hud-set-frame \"Scope\" 3 )");
    EXPECT_EQ(scope->customFrame(), 2);

    game.evaluate("( hud-set-coords \"Scope\" 120 80 )");
    int x = 0;
    int y = 0;
    scope->getPosition(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);

    game.evaluate("( hud-set-color \"Scope\" 300 20 30 )");
    // Red 300 is held at 255, while green 20 is within range and passes unchanged.
    EXPECT_EQ(scope->gaugeColor().red, 255);
    EXPECT_EQ(scope->gaugeColor().green, 20);
    EXPECT_TRUE(scope->isColorOverridden());

    game.evaluate("( hud-gauge-set-active \"Scope\" ( false ) )");
    EXPECT_FALSE(scope->isActive());
    // The unknown name "Nothing" in the list does not keep "Scope" from being switched on again.
    game.evaluate("( hud-set-custom-gauge-active ( true ) \"Scope\" \"Nothing\" )");
    EXPECT_TRUE(scope->isActive());
    game.evaluate("( hud-activate-gauge-type \"radar\" ( false ) )");
    // Compares two truth values: the gauge must be hidden exactly when its type is the one the
    // formula switched off.
    EXPECT_TRUE(scope->isHiddenBySexp() == (scope->gaugeObject() == hud_gauge_type_by_name("Radar")));
}

} // namespace
