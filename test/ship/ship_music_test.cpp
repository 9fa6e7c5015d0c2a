// Which ships keep the battle music going: hostile small craft the player's
// sensors see, present in the running game.
#include "gamesnd/eventmusic.h"

#include "game_harness.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

namespace {

TEST(HostileShips, OnlyPresentHostileSmallCraftCount)
{
    kest::testing::GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    ASSERT_NE(Player_ship, nullptr);
    EXPECT_FALSE(hostile_ships_present());

    ASSERT_TRUE(game.arrive("Raider"));
    game.step();
    EXPECT_TRUE(hostile_ships_present());
    ship& raider = Ships[kest::testing::GameHarness::ship_index("Raider")];
    for (Ship::Ship_Flags flag : {Ship::Ship_Flags::Disabled, Ship::Ship_Flags::Dying, Ship::Ship_Flags::Depart_warp}) {
        raider.flags.set(flag);
        EXPECT_FALSE(hostile_ships_present()) << static_cast<int>(flag);
        raider.flags.set(flag, false);
    }
    EXPECT_TRUE(hostile_ships_present());

    ASSERT_TRUE(game.destroy("Raider"));
    game.step();
    EXPECT_FALSE(hostile_ships_present());
}

} // namespace
