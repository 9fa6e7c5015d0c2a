// Ships arriving while a mission runs, in the game harness: a lone ship and
// every ship of a later wave come through their warp, one from a docking bay
// flies out of it instead, and a wave of which no ship comes has not arrived.
#include "game_harness.h"

#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>

using kest::testing::GameHarness;

namespace {

// The fixture mission with the Raider brought out of the Gunship's docking
// bay instead of through hyperspace.
std::string mission_with_raider_from_bay()
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t raider = text.find("$Name: Raider");
    const std::string hyperspace = "$Arrival Location: Hyperspace\n";
    const std::size_t at = text.find(hyperspace, raider);
    text.replace(at, hyperspace.size(), "$Arrival Location: Docking Bay\n$Arrival Anchor: Gunship\n");
    return text;
}

bool arriving(const char* name)
{
    const int shipnum = GameHarness::ship_index(name);
    return shipnum >= 0 && Ships[shipnum].is_arriving();
}

} // namespace

TEST(MissionArrivals, ShipsArrivingDuringTheMissionComeThroughTheirWarp)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    // What the mission starts with is there already.
    for (const char* name : {"Alpha 1", "Courier", "Cargo 1", "Gunship", "Beta 1"}) {
        EXPECT_FALSE(arriving(name)) << name;
    }

    ASSERT_TRUE(game.arrive("Raider"));
    ASSERT_TRUE(game.arrive("Beta"));
    // The second wave's ships are named for it.
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        SCOPED_TRACE(name);
        const ship& s = Ships[GameHarness::ship_index(name)];
        EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_1]);
    }
    EXPECT_FALSE(arriving("Beta 1"));

    // Two seconds of opening, then the flight through it: 2.5 s for the
    // wedge's class, 1.5 s for a class without warp settings.
    game.run_until(2.2f);
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        SCOPED_TRACE(name);
        const ship& s = Ships[GameHarness::ship_index(name)];
        EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_2]);
        EXPECT_GT(vm_vec_mag(&Objects[s.objnum].phys_info.vel), 5.0f);
    }
    game.run_until(4.7f);
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        EXPECT_FALSE(arriving(name)) << name;
    }
}

TEST(MissionArrivals, AShipFromADockingBayStartsNoWarp)
{
    GameHarness game;
    ASSERT_TRUE(game.start(mission_with_raider_from_bay())) << game.load_log();
    ASSERT_EQ(GameHarness::parse_object_named("Raider")->arrival_location, ARRIVE_FROM_DOCK_BAY);
    ASSERT_TRUE(game.arrive("Raider"));
    EXPECT_FALSE(arriving("Raider"));
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Raider", nullptr, nullptr));
}

TEST(MissionArrivals, AForcedWaveOfWhichNoShipComesHasNotArrived)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    const int beta = wing_index_by_name("Beta");
    ASSERT_GE(beta, 0);
    wing& w = Wings[beta];
    ASSERT_EQ(w.current_wave, 1);
    // The first wave is gone, and the second wave's members can no longer
    // arrive.
    ASSERT_TRUE(game.destroy("Beta 1"));
    ASSERT_TRUE(game.destroy("Beta 2"));
    game.step();
    ASSERT_EQ(w.current_count, 0);
    const int arrivals_logged = mission_log_count(LOG_WING_ARRIVED, "Beta");
    for (parse_object& p : Parse_object_list) {
        if (p.wingnum == beta) {
            p.flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
        }
    }
    EXPECT_EQ(create_wing_wave(w, w.wave_count, true), 0);
    EXPECT_EQ(w.current_count, 0);
    EXPECT_EQ(mission_log_count(LOG_WING_ARRIVED, "Beta"), arrivals_logged);
}
