// Ships of the squadron wings take their places on the wingman status gauge
// as they arrive: a first wave where the mission puts them in the wing, a
// later wave in the lowest places left free.
#include "hud/hudwingmanstatus.h"

#include "game_harness.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <set>

using kest::testing::GameHarness;

TEST(WingmanArrival, ArrivingWingShipsTakeTheirSquadronPlaces)
{
    GameHarness game;
    std::string mission = GameHarness::fixture_mission();
    mission.insert(mission.find("#Sexp_variables"), "$Squadron wing names: ( \"Gamma\" \"Beta\" \"Alpha\" )\n");
    ASSERT_TRUE(game.start(mission)) << game.load_log();
    game.step(2);

    const ship& alpha2 = Ships[GameHarness::ship_index("Alpha 2")];
    EXPECT_EQ(alpha2.wingman_status_wing, 2);
    EXPECT_EQ(alpha2.wingman_status_position, 1);
    const ship& alpha1 = Ships[GameHarness::ship_index("Alpha 1")];
    EXPECT_EQ(alpha1.wingman_status_position, 0);

    // Beta's first wave, then its second while the first is still there.
    if (GameHarness::ship_index("Beta 1") < 0) {
        ASSERT_TRUE(game.arrive("Beta"));
    }
    const wing& beta = Wings[Ships[GameHarness::ship_index("Beta 1")].wingnum];
    ASSERT_EQ(beta.current_count, 2);
    EXPECT_EQ(Ships[GameHarness::ship_index("Beta 1")].wingman_status_wing, 1);
    EXPECT_EQ(Ships[GameHarness::ship_index("Beta 2")].wingman_status_position, 1);
    ASSERT_TRUE(game.arrive("Beta"));
    ASSERT_EQ(beta.current_count, 4);
    std::set<int> places;
    for (int i = 0; i < beta.current_count; ++i) {
        const ship& member = Ships[beta.ship_index[i]];
        EXPECT_EQ(member.wingman_status_wing, 1);
        places.insert(member.wingman_status_position);
    }
    EXPECT_EQ(places, (std::set<int>{0, 1, 2, 3}));
}
