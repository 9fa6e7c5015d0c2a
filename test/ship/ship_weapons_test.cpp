// Weapon bank operations on a ship record made by hand: cycling and linking
// banks, capacities, the failure sound's pace, a stopped gun's barrel, held
// triggers and sound overrides.
#include "ship/ship_weapons.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "io/timer.h"
#include "object/object.h"
#include "playerman/player.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives each test one ship in slot 0 of class 0, with no weapon banks set up yet. The tests name
// weapons by bare index, so the order of the add_weapon calls in SetUp matters: 0 is the Laser, 1
// the ballistic Slugger, 2 the Rocket.
class ShipWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        obj_init();
        ships_reset_for_mission();
        Ship_info.clear();
        Ship_info.emplace_back();
        std::strcpy(Ship_info[0].name, "Gunboat");
        Weapon_info.clear();
        add_weapon("Laser", WP_LASER, 0.0f, false);
        add_weapon("Slugger", WP_LASER, 0.1f, true);
        add_weapon("Rocket", WP_MISSILE, 2.0f, false);

        const vec3d origin = vmd_zero_vector;
        // The ship record is filled by hand, so the object gets instance 0 and the two lines below
        // tie Ships[0] back to the object and to its class.
        m_objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &origin, 1.0f, object_flags());
        Ships[0].objnum = m_objnum;
        Ships[0].ship_info_index = 0;
        // Tests overwrite these two clock globals to control time, so their values are kept here
        // and put back in TearDown.
        m_stamp_ticker = stamp_ticker;
        m_frame_time = Frame_time_seconds;
    }

    void TearDown() override
    {
        Frame_time_seconds = m_frame_time;
        stamp_ticker = m_stamp_ticker;
        // BallisticFailSoundPlaysOncePerHalfSecond points Player_ship at Ships[0]; clearing it
        // keeps the pointer from outliving the record's reset.
        Player_ship = nullptr;
        Player_obj = nullptr;
        ships_reset_for_mission();
        obj_init();
        Ship_info.clear();
        Weapon_info.clear();
    }

    static void add_weapon(const char* name, int subtype, float cargo_size, bool ballistic)
    {
        Weapon_info.emplace_back();
        weapon_info& w = Weapon_info.back();
        std::strcpy(w.name, name);
        w.subtype = subtype;
        w.cargo_size = cargo_size;
        if (ballistic) {
            w.wi_flags.set(Weapon::Info_Flags::Ballistic);
        }
    }

    // Every bank gets weapon 0, an energy weapon, so no ammunition is needed for a bank to count
    // as usable. Only the banks and the current selection are set: a linked flag from earlier
    // steps stays.
    void give_primaries(int count)
    {
        ship_weapon_state& swp = Ships[0].weapons;
        swp.num_primary_banks = count;
        for (int i = 0; i < count; ++i) {
            swp.primary_bank_weapons[i] = 0;
        }
        swp.current_primary_bank = 0;
    }

    int m_objnum = -1;
    int m_stamp_ticker = 0;
    float m_frame_time = 0.0f;
};

// With three banks the cycle has four stops: 0, 1, 2, all linked, then 0 again.
TEST_F(ShipWeaponsTest, NextFromTheLastBankLinksThenUnlinks)
{
    give_primaries(3);
    object* objp = &Objects[m_objnum];
    using SF = Ship::Ship_Flags;
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
    EXPECT_EQ(Ships[0].weapons.current_primary_bank, 1);
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
    EXPECT_EQ(Ships[0].weapons.current_primary_bank, 2);
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
    EXPECT_TRUE(Ships[0].flags[SF::Primary_linked]);
    // Linking remembers the bank it was entered from.
    EXPECT_EQ(Ships[0].weapons.previous_primary_bank, 2);
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
    EXPECT_FALSE(Ships[0].flags[SF::Primary_linked]);
    EXPECT_EQ(Ships[0].weapons.current_primary_bank, 0);
    // "previous" from the first bank links as well.
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_PREV));
    EXPECT_TRUE(Ships[0].flags[SF::Primary_linked]);

    // A class that never links wraps around instead.
    Ships[0].flags.remove(SF::Primary_linked);
    // Start again from the last bank, unlinked, so that the very step that linked above now has to
    // wrap to 0.
    Ships[0].weapons.current_primary_bank = 2;
    Ship_info[0].flags.set(Ship::Class_Flags::No_primary_linking);
    EXPECT_TRUE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
    EXPECT_FALSE(Ships[0].flags[SF::Primary_linked]);
    EXPECT_EQ(Ships[0].weapons.current_primary_bank, 0);

    // One bank: nothing to cycle.
    give_primaries(1);
    EXPECT_FALSE(ship_select_next_primary(objp, CYCLE_PRIMARY_NEXT));
}

TEST_F(ShipWeaponsTest, EmptyBallisticBanksAreSkippedAndNeverLinked)
{
    give_primaries(2);
    ship_weapon_state& swp = Ships[0].weapons;
    swp.primary_bank_weapons[1] = 1; // a ballistic gun without ammunition
    swp.primary_bank_ammo[1] = 0;
    EXPECT_TRUE(ship_primary_bank_empty(&swp, 1));
    EXPECT_FALSE(ship_primary_bank_empty(&swp, 0));
    EXPECT_TRUE(ship_has_ballistic_primary(&Ships[0]));
    // Next from bank 0 would select the empty bank 1 and falls back to 0.
    EXPECT_FALSE(ship_select_next_primary(&Objects[m_objnum], CYCLE_PRIMARY_NEXT));
    // Bank 0 is the only usable one, so the search ends where it began, and the false result
    // reports that nothing changed.
    EXPECT_EQ(swp.current_primary_bank, 0);
    EXPECT_FALSE(Ships[0].flags[Ship::Ship_Flags::Primary_linked]);
}

TEST_F(ShipWeaponsTest, SecondaryCycleSkipsEmptyBanks)
{
    ship_weapon_state& swp = Ships[0].weapons;
    swp.num_secondary_banks = 3;
    swp.current_secondary_bank = 0;
    // Only bank 0 is loaded at first, so the first call finds no other bank to move to.
    swp.secondary_bank_ammo[0] = 4;
    Ships[0].missile_locks.resize(1);
    // This lock shows whether the selection really moved: it must survive a failed cycle and be
    // dropped by a successful one.
    Ships[0].missile_locks[0].locked = true;
    EXPECT_FALSE(ship_select_next_secondary(&Objects[m_objnum]));
    EXPECT_EQ(swp.current_secondary_bank, 0);
    EXPECT_TRUE(Ships[0].missile_locks[0].locked);
    // Bank 1 is still empty, so the next call has to pass over it and go from 0 to 2.
    swp.secondary_bank_ammo[2] = 1;
    EXPECT_TRUE(ship_select_next_secondary(&Objects[m_objnum]));
    EXPECT_EQ(swp.current_secondary_bank, 2);
    EXPECT_EQ(swp.previous_secondary_bank, 0);
    EXPECT_FALSE(Ships[0].missile_locks[0].locked);
}

TEST_F(ShipWeaponsTest, Capacities)
{
    Ship_info[0].primary_bank_capacity[0] = 50;
    Ship_info[0].secondary_bank_capacity[1] = 11;
    EXPECT_EQ(ship_primary_capacity(0, 0, 0), 0); // not ballistic
    // The arguments are class, bank and weapon. Capacity is divided by the weapon's cargo size: 50
    // / 0.1 = 500 rounds.
    EXPECT_EQ(ship_primary_capacity(0, 0, 1), 500);
    EXPECT_EQ(ship_secondary_capacity(0, 1, 2), 6); // 5.5 rounds up
    // A negative bank or weapon index means no capacity, not an array lookup.
    EXPECT_EQ(ship_secondary_capacity(0, -1, 2), 0);
    EXPECT_EQ(ship_secondary_capacity(0, 1, -1), 0);
}

TEST_F(ShipWeaponsTest, BallisticFailSoundPlaysOncePerHalfSecond)
{
    Player_ship = &Ships[0];
    give_primaries(1);
    Ships[0].weapons.primary_bank_weapons[0] = 1;
    // Clears the pacing left by earlier calls, so the first sound at 1000 is free to play.
    ship_fail_sounds_reset();
    stamp_ticker = 1000;
    EXPECT_TRUE(ship_play_primary_fail_sound());
    EXPECT_FALSE(ship_play_primary_fail_sound());
    // One millisecond short of the 500 ms wait. Refused calls do not restart the wait, so 1500
    // plays, counted from the sound at 1000.
    stamp_ticker = 1499;
    EXPECT_FALSE(ship_play_primary_fail_sound());
    stamp_ticker = 1500;
    EXPECT_TRUE(ship_play_primary_fail_sound());

    // An energy weapon's failure repeats after 50 ms.
    Ships[0].weapons.primary_bank_weapons[0] = 0;
    stamp_ticker = 2000;
    EXPECT_TRUE(ship_play_primary_fail_sound());
    stamp_ticker = 2050;
    EXPECT_TRUE(ship_play_primary_fail_sound());
}

TEST_F(ShipWeaponsTest, StoppedBarrelSpinsDownToRest)
{
    give_primaries(2);
    Weapon_info[0].weapon_submodel_rotate_accel = 10.0f;
    // Marks the bank as having fired, so the first stop call returns true; later calls return
    // false but still slow the barrel.
    Ships[0].was_firing[0] = 1;
    Frame_time_seconds = 0.1f;
    object* objp = &Objects[m_objnum];
    float& rate = Ships[0].barrel_spin_rate[0];
    rate = 5.0f;

    EXPECT_TRUE(ship_primary_bank_stop_firing(objp, 0));
    // One frame takes off 10 * 0.1 = 1, so 5 becomes 4.
    EXPECT_NEAR(rate, 4.0f, 1e-5f);
    // About four frames use up the remaining spin; the rest check that the rate is held at zero
    // and never turns negative.
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_FALSE(ship_primary_bank_stop_firing(objp, 0));
        EXPECT_GE(rate, 0.0f) << "frame " << frame;
    }
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(Ships[0].barrel_spin_rate[1], 0.0f);
}

TEST_F(ShipWeaponsTest, StoppedBarrelTurnsOnlyWhereTheClassDrawsIt)
{
    give_primaries(2);
    Weapon_info[0].weapon_submodel_rotate_accel = 0.0f; // keeps its spin
    Frame_time_seconds = 0.5f;
    object* objp = &Objects[m_objnum];
    Ship_info[0].show_primary_models[1] = true;
    // Each call turns the barrel by rate * frame time, here 2 * 0.5 = 1 radian. From 6 that gives
    // 7, which wraps to about 0.717.
    const struct {
        int bank;
        float rate;
        float angle_before;
        float angle_after;
    } cases[] = {
        {0, 2.0f, 1.0f, 1.0f}, // the class draws no gun on bank 0
        {1, 2.0f, 1.0f, 2.0f},
        {1, 2.0f, 6.0f, 7.0f - 6.28318530718f}, // stays below a full turn
    };
    for (const auto& c : cases) {
        Ships[0].barrel_spin_rate[c.bank] = c.rate;
        Ships[0].barrel_angle[c.bank] = c.angle_before;
        ship_primary_bank_stop_firing(objp, c.bank);
        EXPECT_NEAR(Ships[0].barrel_angle[c.bank], c.angle_after, 1e-5f)
            << "bank " << c.bank << " from " << c.angle_before;
    }
}

TEST_F(ShipWeaponsTest, HeldTriggerNeedsATriggerHoldWeapon)
{
    object* objp = &Objects[m_objnum];
    ship_weapon_state& swp = Ships[0].weapons;
    Ship_info[0].secondary_bank_count = 1;
    swp.num_secondary_banks = 1;
    swp.current_secondary_bank = 0;
    swp.secondary_bank_weapons[0] = 2;
    EXPECT_FALSE(ship_secondary_trigger_press(objp));
    Weapon_info[2].trigger_lock = true;
    // Nothing is held yet, so a release before the first press reports false even for a weapon
    // that can be held.
    EXPECT_FALSE(ship_secondary_trigger_release(objp));
    EXPECT_TRUE(ship_secondary_trigger_press(objp));
    // The flag carries the held state from press to release.
    EXPECT_NE(swp.flags & SW_FLAG_TRIGGER_LOCK, 0);
    EXPECT_TRUE(ship_secondary_trigger_release(objp));
    EXPECT_EQ(swp.flags & SW_FLAG_TRIGGER_LOCK, 0);
}

TEST_F(ShipWeaponsTest, ClassSoundOverrides)
{
    Ship_info[0].player_sound_overrides[27] = gamesnd_id(40);
    // Sound 27 has an override and becomes 40, while 26 has none and comes back unchanged.
    EXPECT_EQ(ship_resolve_sound(&Objects[m_objnum], gamesnd_id(27)).value(), 40);
    EXPECT_EQ(ship_resolve_sound(&Objects[m_objnum], gamesnd_id(26)).value(), 26);
    // The override on 27 does not count here; the answer turns true only once entry 58 is set.
    EXPECT_FALSE(ship_class_overrides_subsystem_death_sound(&Objects[m_objnum]));
    Ship_info[0].player_sound_overrides[58] = gamesnd_id(41);
    EXPECT_TRUE(ship_class_overrides_subsystem_death_sound(&Objects[m_objnum]));
}

} // namespace
