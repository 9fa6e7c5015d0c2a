// The loadout operations that act on the player's ship in a loaded mission:
// the player's class from the default player ship, the slot's default weapons
// from the player's ship, and a finished slot written into the ship's banks.
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"

#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include "game_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

TEST(LoadoutGame, ThePlayersShipTakesTheDefaultClassAndTheSlotsWeapons)
{
    kest::testing::GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    ASSERT_NE(Player_obj, nullptr);
    ASSERT_NE(Player, nullptr);
    const int player_ship = Player_obj->instance;
    const int old_class = Ships[player_ship].ship_info_index;

    // Another class becomes the default player ship.
    int other = -1;
    for (int i = 0; i < ship_info_size(); ++i) {
        if (i != old_class) {
            other = i;
            break;
        }
    }
    ASSERT_GE(other, 0);
    char saved_default[sizeof(Default_player_ship)];
    std::memcpy(saved_default, Default_player_ship, sizeof(saved_default));
    std::snprintf(Default_player_ship, sizeof(Default_player_ship), "%s", Ship_info[other].name);
    Player_alt_physics_style = true;
    game.read_new_log();
    EXPECT_EQ(player_class_from_last_flown(false), 0);
    EXPECT_EQ(Ships[player_ship].ship_info_index, other);
    EXPECT_EQ(Player->last_flown_ship_class, other);
    EXPECT_FALSE(Player_alt_physics_style);
    EXPECT_NE(game.read_new_log().find("Physics style switched"), std::string::npos);
    // The last flown class now set is taken again.
    EXPECT_EQ(player_class_from_last_flown(true), 0);
    std::memcpy(Default_player_ship, saved_default, sizeof(saved_default));

    // Without wing blocks a slot is the player's ship.
    std::memset(Ss_wings_teams, 0, sizeof(Ss_wings_teams));
    select_loadout_team(0);
    Loadout_wing_count = 0;
    int ship_index = -2;
    parse_object* pobj = nullptr;
    EXPECT_EQ(slot_ship_or_parse_object(0, 0, &ship_index, &pobj), other);
    EXPECT_EQ(ship_index, player_ship);
    EXPECT_EQ(pobj, nullptr);

    // The mission's own class takes the ship's current banks.
    Ss_wings[0].entries[0] = slot_wing_entry{0, -1, other};
    ship_weapon_state& swp = Ships[player_ship].weapons;
    int wep[LOADOUT_BANKS];
    int count[LOADOUT_BANKS];
    slot_default_loadout(other, 0, wep, count);
    EXPECT_EQ(wep[0], swp.num_primary_banks > 0 ? swp.primary_bank_weapons[0] : -1);
    if (swp.num_secondary_banks > 0 && swp.secondary_bank_weapons[0] >= 0) {
        EXPECT_EQ(wep[3], swp.secondary_bank_weapons[0]);
    }

    // A slot with only its second primary bank loaded writes one primary.
    int primary = -1;
    for (int i = 0; i < weapon_info_size(); ++i) {
        if (Weapon_info[i].subtype == WP_LASER && !Weapon_info[i].wi_flags[Weapon::Info_Flags::Ballistic]) {
            primary = i;
            break;
        }
    }
    ASSERT_GE(primary, 0);
    // The sample classes carry no banks: give the player's class two.
    Ship_info[other].primary_bank_count = 2;
    loadout_slot slot;
    slot.ship_class = other;
    std::fill(std::begin(slot.wep), std::end(slot.wep), -1);
    std::fill(std::begin(slot.wep_count), std::end(slot.wep_count), 0);
    slot.wep[1] = primary;
    slot.wep_count[1] = 1;
    EXPECT_EQ(apply_slot_to_object(OBJ_INDEX(Player_obj), &slot), 0);
    EXPECT_EQ(swp.num_primary_banks, 1);
    EXPECT_EQ(swp.primary_bank_weapons[0], primary);
    EXPECT_EQ(swp.primary_bank_weapons[1], -1);
    EXPECT_EQ(swp.num_secondary_banks, 0);
}

} // namespace
