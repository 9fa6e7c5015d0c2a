// The swarm, turret swarm and corkscrew slot pools at their limits, the
// corkscrew console settings, and flak detonation ranges.
#include "weapon_world.h"
#include "weapon_test_fixture.h"

#include "weapon/corkscrew.h"
#include "weapon/flak.h"
#include "weapon/swarm.h"

#include "model/model_subsystem.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <string>

using weapon_flight_test::WeaponWorld;
using weapon_test::run_console;

namespace {

// Extra classes for load. The "flak" and "corkscrew" flags are what lead a shot into the code
// tested here.
const char* const Extra_classes = "#Primary Weapons\n"
                                  "$Name: Flak Gun\n$Velocity: 300.0\n$Lifetime: 3.0\n$Flags: ( \"flak\" )\n"
                                  "#End\n"
                                  "#Secondary Weapons\n"
                                  "$Name: Screw\n$Velocity: 150.0\n$Lifetime: 5.0\n$Flags: ( \"corkscrew\" )\n"
                                  "#End\n";

class WeaponSlots : public WeaponWorld {
protected:
    // The cscrew_down command flips a global, so it is set back even when a test stops halfway.
    void TearDown() override
    {
        Corkscrew_down_first = true;
        WeaponWorld::TearDown();
    }
};

TEST_F(WeaponSlots, The101stSwarmMissileFliesWithoutASlot)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    // Slots are handed out from the lowest upwards, so shot k must get slot k until the pool is
    // full.
    for (int k = 0; k < MAX_SWARM_MISSILES; ++k) {
        ASSERT_EQ(weapon_of(fire("Dart", ship_obj)).swarm_index, k);
    }
    // Read and thrown away, so that the next call returns only what the extra missile writes.
    log();
    const int last = fire("Dart", ship_obj);
    // A full pool does not prevent the launch. The missile exists and counts as a weapon, but its
    // slot index is -1.
    ASSERT_GE(last, 0);
    EXPECT_EQ(weapon_of(last).swarm_index, -1);
    EXPECT_TRUE(contains(log(), "No more swarm missiles are available\n"));
    EXPECT_EQ(Num_weapons, MAX_SWARM_MISSILES + 1);
}

TEST_F(WeaponSlots, AnEleventhTurretSalvoDropsTheOldest)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    const int enemy = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 800.0f});
    subsystem_definition definition;
    // Without this flag the ammo checks below would have nothing to count.
    definition.flags.set(Model::Subsystem_Flags::Turret_use_ammo);
    ship_subsys turret;
    turret.system_info = &definition;
    turret.turret_enemy_objnum = enemy;
    turret.weapons.secondary_bank_ammo[0] = 100;
    const int dart = weapon_class("Dart");

    // Bank numbers run through the primaries first, so SHIP_BANK_PRIMARIES means secondary bank 0,
    // the one filled with 100 rounds above.
    turret_swarm_queue(ship_obj, &turret, dart, SHIP_BANK_PRIMARIES);
    // Kept now, because the turret's own list will no longer contain this slot after the overflow.
    const int oldest = turret.turret_swarm_info_index[0];
    const turret_swarm_info& first = Turret_swarm_slots[oldest];
    EXPECT_EQ(first.weapon_class, dart);
    EXPECT_EQ(first.num_to_launch, 4);
    EXPECT_EQ(first.parent_objnum, ship_obj);
    // Signatures are stored beside the object numbers, since a number alone can be reused by
    // another object.
    EXPECT_EQ(first.parent_sig, Objects[ship_obj].signature);
    EXPECT_EQ(first.target_objnum, enemy);
    EXPECT_EQ(first.target_sig, Objects[enemy].signature);
    EXPECT_EQ(first.turret, &turret);
    EXPECT_EQ(first.time_to_fire, 1);
    // The whole salvo is paid for when it is queued: 100 - 4 = 96, before any missile has flown.
    EXPECT_EQ(turret.weapons.secondary_bank_ammo[0], 96);

    // Starts at 1 because one salvo is already waiting; the loop fills the list to its limit of
    // MAX_TFP.
    for (int k = 1; k < MAX_TFP; ++k) {
        turret_swarm_queue(ship_obj, &turret, dart, SHIP_BANK_PRIMARIES);
    }
    const int second = turret.turret_swarm_info_index[1];
    log();
    turret_swarm_queue(ship_obj, &turret, dart, SHIP_BANK_PRIMARIES);
    EXPECT_TRUE(contains(log(), "Overlapping turret swarm firing intervals\n"));
    EXPECT_EQ(turret.turret_swarm_num, MAX_TFP);
    EXPECT_EQ(Ships[Objects[ship_obj].instance].num_turret_swarm_info, MAX_TFP);
    // The list moves up by one, so the second salvo is now the first.
    EXPECT_EQ(turret.turret_swarm_info_index[0], second);
    // The dropped slot is free in the shared pool too. As it is still unused here, the new salvo
    // must have taken another one.
    EXPECT_FALSE(Turret_swarm_slots[oldest].flags & SWARM_USED);
    // Rounds of the dropped salvo are not given back: eleven salvos of 4 leave 56.
    EXPECT_EQ(turret.weapons.secondary_bank_ammo[0], 100 - 11 * 4);

    // A class that is neither swarm nor corkscrew queues nothing.
    {
        // Makes a failed assertion throw, and only within this block, so that the test can catch
        // it.
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(turret_swarm_queue(ship_obj, &turret, weapon_class("Viper"), SHIP_BANK_PRIMARIES),
            os::dialogs::AssertException);
    }
    // The refused call did not push out a waiting salvo either.
    EXPECT_EQ(turret.turret_swarm_num, MAX_TFP);
}

TEST_F(WeaponSlots, CorkscrewSlotsAndTheDownFirstSwitch)
{
    ASSERT_NO_FATAL_FAILURE(load(Extra_classes));
    const int ship_obj = make_ship();
    const float radius = Weapon_info[weapon_class("Screw")].cs_radius;
    const int first = fire("Screw", ship_obj);
    ASSERT_EQ(weapon_of(first).cscrew_index, 0);
    // Down first: the spiral's centre lies below the missile.
    EXPECT_NEAR(Corkscrew_missiles[0].cen_p.y, -radius, 1e-5f);
    // The spiral starts from where the missile is, so its first step has no jump.
    EXPECT_TRUE(vm_vec_equal(&Corkscrew_missiles[0].last_corkscrew_pos, &Objects[first].pos));

    // The command flips the switch and also prints the whole listing, so one call shows both
    // effects.
    const std::string listing = run_console("cscrew_down");
    EXPECT_FALSE(Corkscrew_down_first);
    EXPECT_TRUE(contains(listing, "Corkscrew down first : OFF"));
    const int second = fire("Screw", ship_obj);
    ASSERT_EQ(weapon_of(second).cscrew_index, 1);
    // Same distance, opposite sign: with the switch off the centre lies above the missile.
    EXPECT_NEAR(Corkscrew_missiles[1].cen_p.y, radius, 1e-5f);

    for (int k = 2; k < MAX_CORKSCREW_MISSILES; ++k) {
        ASSERT_EQ(weapon_of(fire("Screw", ship_obj)).cscrew_index, k);
    }
    log();
    const int last = fire("Screw", ship_obj);
    ASSERT_GE(last, 0);
    // As with swarm missiles, the launch succeeds and the missile just has no spiral slot.
    EXPECT_EQ(weapon_of(last).cscrew_index, -1);
    EXPECT_TRUE(contains(log(), "No more corkscrew missiles are available\n"));

    // Deleting a missile clears its slot for the next one.
    obj_delete(first);
    EXPECT_EQ(Corkscrew_missiles[0].flags, 0);
    // The lowest free slot is taken, so the new missile gets slot 0 although it is the latest one.
    EXPECT_EQ(weapon_of(fire("Screw", ship_obj)).cscrew_index, 0);
}

TEST_F(WeaponSlots, CorkscrewSettingsListing)
{
    EXPECT_EQ(run_console("cscrew"), "Corkscrew settings\n"
                                     "\n"
                                     "Delay (cscrew_delay) : 30\n"
                                     "Count (cscrew_count) : 4\n"
                                     "Radius (cscrew_radius) :    1.250000\n" // the console expands the tab
                                     "Twist (cscrew_twist) : 5.000000\n"
                                     "Helix (cscrew_helix): ON\n"
                                     "Counterrotate (cscrew_counter): ON\n"
                                     "Shrink (cscrew_shrink): OFF\n"
                                     "Corkscrew shrink (cscrew_shrinkval): 0.300000\n"
                                     "Corkscrew down first : ON");
    EXPECT_TRUE(contains(run_console("cscrew_count 6"), "Count (cscrew_count) : 6\n"));
    EXPECT_EQ(Corkscrew_num_missiles_fired, 6);
    // TearDown restores only the down-first switch, so the count goes back to 4 here.
    Corkscrew_num_missiles_fired = 4;
}

TEST_F(WeaponSlots, FlakDetonationRanges)
{
    ASSERT_NO_FATAL_FAILURE(load(Extra_classes));
    const int ship_obj = make_ship();
    weapon_info& flak = Weapon_info[weapon_class("Flak Gun")];
    // The intervals below are worked out from this default, so a change to it should stop the test
    // here.
    ASSERT_FLOAT_EQ(flak.flak_detonation_accuracy, 65.0f);
    const int shell = fire("Flak Gun", ship_obj);
    ASSERT_GE(shell, 0);
    EXPECT_FALSE(Objects[shell].flags[Object::Object_Flags::Renders]); // flak is not drawn
    object& objp = Objects[shell];
    const vec3d target{0.0f, 0.0f, 500.0f};

    struct {
        float strength;
        float low;
        float high;
    } const scatter[] = {{1.0f, 435.0f, 565.0f}, {0.0f, 392.75f, 607.25f}};
    for (const auto& c : scatter) {
        float lowest = 1e9f;
        float highest = -1e9f;
        // Each draw is random, so single values cannot be checked; many draws show the limits and
        // the spread.
        for (int k = 0; k < 400; ++k) {
            flak_pick_detonation_range(&objp, c.strength, &target);
            lowest = std::min(lowest, flak_detonation_range(&objp));
            highest = std::max(highest, flak_detonation_range(&objp));
        }
        EXPECT_GE(lowest, c.low) << c.strength;
        // The lower limit may be reached, the upper one may not.
        EXPECT_LT(highest, c.high) << c.strength;
        // The draws spread over most of the interval.
        EXPECT_LT(lowest, c.low + 0.2f * (c.high - c.low)) << c.strength;
        // For the first case the draws must go below 461 and above 539, so a pick stuck near the
        // middle fails.
        EXPECT_GT(highest, c.high - 0.2f * (c.high - c.low)) << c.strength;
    }

    // A range below the arm distance (10 without one) is raised to it.
    flak.flak_detonation_accuracy = 5.0f;
    // The target is at the shell itself, so the distance is 0 and any draw stays far below both
    // arm distances.
    const vec3d close = objp.pos;
    for (const float arm : {0.0f, 50.0f}) {
        flak.arm_dist = arm;
        flak_pick_detonation_range(&objp, 1.0f, &close);
        EXPECT_FLOAT_EQ(flak_detonation_range(&objp), arm > 0.0f ? arm : 10.0f);
    }

    // A target beyond the class's range: that range exactly.
    flak.det_range = 300.0f;
    // Even the widest scatter here, 5 * 1.65 = 8.25, leaves the draw above 491, so the limit of
    // 300 applies every time.
    flak_pick_detonation_range(&objp, 0.0f, &target);
    EXPECT_FLOAT_EQ(flak_detonation_range(&objp), 300.0f);
    flak_set_detonation_range(&objp, 42.0f);
    // The value is stored in the shot, not in its class, so other shells keep their own range.
    EXPECT_FLOAT_EQ(weapon_of(shell).det_range, 42.0f);
}

} // namespace
