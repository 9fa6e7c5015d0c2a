// The damage list on the harness's fixture mission: the gunship's radar and
// turret, damaged, listed lowest first with the integrity the gauge shows.
#include "hud/hudstatus.h"

#include "game_harness.h"

#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::GameHarness;

namespace {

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

    set_strength(SUBSYSTEM_RADAR, 0.004f);
    set_strength(SUBSYSTEM_TURRET, 0.0f);
    std::vector<HudGaugeDamage::entry> entries = m_gauge.listedEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, SUBSYSTEM_TURRET);
    EXPECT_EQ(entries[0].integrity, 0) << "destroyed";
    EXPECT_EQ(entries[1].type, SUBSYSTEM_RADAR);
    EXPECT_EQ(entries[1].integrity, 1) << "0.4 % shows as 1 %";
    EXPECT_EQ(entries[1].name, "radar");

    set_strength(SUBSYSTEM_TURRET, 0.75f);
    entries = m_gauge.listedEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, SUBSYSTEM_RADAR);
    EXPECT_EQ(entries[1].integrity, 75);
}

} // namespace
