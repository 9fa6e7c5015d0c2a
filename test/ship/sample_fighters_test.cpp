// The sample game's fighters in the running game: their models carry gun or
// missile points for every bank their classes give them, the missile banks
// hold ammunition, and each bank fires.
#include "ship/ship_fire.h"

#include "game_harness.h"

#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

using kest::testing::GameHarness;

TEST(SampleFighters, EveryBankTheirClassesGiveFires)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();

    // A fixture wedge and a wedge Mk2 of the sample tables.
    for (const char* name : {"Alpha 2", "Beta 2"}) {
        SCOPED_TRACE(name);
        object* objp = GameHarness::ship_object(name);
        ASSERT_NE(objp, nullptr);
        ship& s = Ships[objp->instance];
        const ship_info& sip = Ship_info[s.ship_info_index];
        const polygon_model* pm = model_get_by_id(sip.model_num);
        ASSERT_NE(pm, nullptr);
        ASSERT_GT(sip.primary_bank_count, 0);
        ASSERT_GT(sip.secondary_bank_count, 0);
        EXPECT_EQ(pm->n_guns, sip.primary_bank_count);
        EXPECT_EQ(pm->n_missiles, sip.secondary_bank_count);
        EXPECT_GT(s.countermeasures_left, 0);
        EXPECT_GE(s.current_cmeasure, 0);

        ship_weapon_state& w = s.weapons;
        ASSERT_EQ(w.num_primary_banks, sip.primary_bank_count);
        ASSERT_EQ(w.num_secondary_banks, sip.secondary_bank_count);
        for (int bank = 0; bank < w.num_primary_banks; ++bank) {
            SCOPED_TRACE(bank);
            EXPECT_GT(pm->gun_banks[bank].num_slots, 0);
            w.current_primary_bank = bank;
            const int before = Num_weapons;
            EXPECT_GT(ship_fire_primary_weapons(objp, false), 0);
            EXPECT_GT(Num_weapons, before);
            game.step(30);
        }
        for (int bank = 0; bank < w.num_secondary_banks; ++bank) {
            SCOPED_TRACE(bank);
            EXPECT_GT(pm->missile_banks[bank].num_slots, 0);
            const int ammo = w.secondary_bank_ammo[bank];
            EXPECT_GT(ammo, 0);
            w.current_secondary_bank = bank;
            const int before = Num_weapons;
            EXPECT_GT(ship_fire_secondary_weapons(objp), 0);
            // A swarm volley waits for the frames that launch it one by
            // one; the first goes now.
            if (s.swarm_missiles_pending > 0) {
                EXPECT_GT(ship_fire_secondary_weapons(objp, true), 0);
            }
            EXPECT_GT(Num_weapons, before);
            EXPECT_LT(w.secondary_bank_ammo[bank], ammo);
            game.step(90);
        }
    }
}
