// The damage list and the support ship's status line on the harness's
// fixture mission: the gunship's radar and turret, damaged, listed lowest
// first with the integrity the gauge shows, and the status by repair stage.
#include "hud/hudstatus.h"

#include "game_harness.h"

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::GameHarness;

namespace {

// Drives two HUD gauges without drawing them: each test writes ship, AI or mission state through
// the game's globals, then compares the entries or text a gauge returns. The set-up starts the
// mission and makes the gunship the player's ship before it initializes the damage gauge, and
// set_strength then lowers the totals that gauge reads.
class DamageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        Player_obj = GameHarness::ship_object("Gunship");
        ASSERT_NE(Player_obj, nullptr);
        Player_ship = &Ships[Player_obj->instance];
        m_gauge.initialize();
    }

    // Scales the total of a whole subsystem type, not a single subsystem. A failed ASSERT leaves
    // only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void set_strength(int type, float fraction)
    {
        ship_subsys_type_total& total = Player_ship->subsystem_type_totals[type];
        ASSERT_GT(total.max_hits, 0.0f) << "the gunship has a subsystem of type " << type;
        total.current_hits = total.max_hits * fraction;
    }

    GameHarness m_game;
    HudGaugeDamage m_gauge;
};

TEST_F(DamageList, LowestFirstAndAlmostDestroyedShowsOnePercent)
{
    EXPECT_TRUE(m_gauge.listedEntries().empty()) << "an undamaged ship lists nothing";

    // 0.4 % would round to 0, which is kept for a destroyed system, so the gauge is expected to
    // show 1.
    ASSERT_NO_FATAL_FAILURE(set_strength(SUBSYSTEM_RADAR, 0.004f));
    ASSERT_NO_FATAL_FAILURE(set_strength(SUBSYSTEM_TURRET, 0.0f));
    std::vector<HudGaugeDamage::entry> entries = m_gauge.listedEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, SUBSYSTEM_TURRET);
    EXPECT_EQ(entries[0].integrity, 0) << "destroyed";
    EXPECT_EQ(entries[1].type, SUBSYSTEM_RADAR);
    EXPECT_EQ(entries[1].integrity, 1) << "0.4 % shows as 1 %";
    EXPECT_EQ(entries[1].name, "radar");

    // At 75 % the turret moves behind the radar's 1 %, so the order follows integrity and not the
    // type.
    ASSERT_NO_FATAL_FAILURE(set_strength(SUBSYSTEM_TURRET, 0.75f));
    entries = m_gauge.listedEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, SUBSYSTEM_RADAR);
    EXPECT_EQ(entries[1].integrity, 75);
}

TEST_F(DamageList, SupportStatusTexts)
{
    HudGaugeSupport support;
    Player_ai = &Ai_info[Player_ship->ai_index];
    const bool rearm_timer = Cmdline_rearm_timer;
    Hud_support_view = hud_support_view_state();
    Hud_support_objnum = -1;

    // With no support ship object and no repair flag set, the arrival location alone picks the
    // text.
    The_mission.support_ships.arrival_location = 0;
    EXPECT_EQ(support.statusText(), "warping in");
    The_mission.support_ships.arrival_location = 3;
    EXPECT_EQ(support.statusText(), "exiting hangar");

    Player_ai->ai_flags.set(AI::AI_Flags::Repair_obstructed);
    EXPECT_EQ(support.statusText(), "obstructed");
    Player_ai->ai_flags.remove(AI::AI_Flags::Repair_obstructed);

    Player_ai->ai_flags.set(AI::AI_Flags::Being_repaired);
    EXPECT_EQ(support.statusText(), "rearming") << "nothing damaged";
    ASSERT_NO_FATAL_FAILURE(set_strength(SUBSYSTEM_TURRET, 0.5f));
    EXPECT_EQ(support.statusText(), "repairing");
    // The turret is still at half strength, but the timer now replaces "repairing": 75.25 seconds
    // are one minute and 15.25 seconds.
    Cmdline_rearm_timer = true;
    Hud_support_view.rearm_time_remaining = 75.25f;
    EXPECT_EQ(support.statusText(), "01:15.25");
    Hud_support_view.rearm_time_remaining = 0.0f;
    EXPECT_EQ(support.statusText(), "Waiting...");
    Cmdline_rearm_timer = rearm_timer;
    Player_ai->ai_flags.remove(AI::AI_Flags::Being_repaired);

    // The closing text lasts until this stamp passes; moving the ticker on by 2001 takes it just
    // beyond the 2000 set here.
    Hud_support_view.stop_timer = stamp_from_now(2000);
    EXPECT_EQ(support.statusText(), "complete");
    Hud_support_view.aborted = 1;
    EXPECT_EQ(support.statusText(), "aborted");
    stamp_ticker += 2001;
    EXPECT_EQ(support.statusText(), "") << "shown no longer";

    Hud_support_view = hud_support_view_state();
    The_mission.support_ships.arrival_location = 0;
}

} // namespace
