// The weapon statistics dump, the strike reference check, class page-in,
// the small class queries and the particle-spew console commands.
#include "weapon/weapon.h"

#include "cmdline/cmdline.h"
#include "hud/hudartillery.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "modelwriter.h"
#include "samples.h"
#include "ship/ship_instance.h"
#include "weapon/muzzleflash.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using WIF = Weapon::Info_Flags;
using namespace weapon_test;

// The match is exact, including case, commas and line breaks, so the expected rows also pin the
// number format and the column order.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class WeaponServices : public WeaponTable {
protected:
    // These globals outlive a test. They are put back before the base class tears down, so no
    // later test sees a dump mode, the beam setting or strike types.
    void TearDown() override
    {
        Cmdline_spew_weapon_stats = 0;
        Beams_use_damage_factors = false;
        Ssm_strike_types.clear();
        WeaponTable::TearDown();
    }

    // An unknown name is recorded as a failure and class 0 is returned instead, so -1 never
    // becomes a huge unsigned index. At least one class must have been read.
    static weapon_info& cls(const char* name)
    {
        const int index = weapon_info_lookup(name);
        EXPECT_GE(index, 0) << name;
        return Weapon_info[static_cast<std::size_t>(index >= 0 ? index : 0)];
    }

    // The capture is opened for this call alone, so the text holds one dump and two dumps in a
    // test can be compared separately.
    static std::string dump(int mode)
    {
        Cmdline_spew_weapon_stats = mode;
        kest::testing::LogCapture log;
        weapon_stats_dump();
        return log.text();
    }

    // Classes with round figures: a fire wait of 1, a rate of 1 shot a second.
    void read_classes()
    {
        ASSERT_NO_FATAL_FAILURE(
            read(primaries(named("Gun", "$Flags: ( \"player allowed\" )\n") +
                           named("Kid Gun", "$Flags: ( \"child\" )\n") + named("Locked Gun")) +
                 secondaries(named("Rocket", "$Flags: ( \"player allowed\" )\n") +
                             named("Kid Rocket", "$Flags: ( \"child\" )\n") + named("Locked Rocket")) +
                 beams(named("Ray", "$Flags: ( \"player allowed\" \"beam\" )\n"))));
        // The tables are overwritten with values that can be worked out by head: range is 100 * 2
        // = 200, and 10 damage with a fire wait of 1 gives 10 per second. Default factors and
        // shockwaves would blur these results.
        for (weapon_info& wi : Weapon_info) {
            wi.fire_wait = 1.0f;
            wi.damage = 10.0f;
            wi.armor_factor = wi.shield_factor = wi.subsystem_factor = 1.0f;
            wi.max_speed = 100.0f;
            wi.lifetime = 2.0f;
            wi.energy_consumed = 3.0f;
            wi.burst_shots = 0;
            wi.rearm_rate = 1.0f;
            wi.rearm_ammo_increment = 4;
            wi.shockwave = shockwave_settings();
        }
    }
};

TEST_F(WeaponServices, TheDumpListsTheClassesTheSwitchAsksFor)
{
    ASSERT_NO_FATAL_FAILURE(read_classes());
    // Mode 0 must not write even the header row.
    EXPECT_FALSE(contains(dump(0), "Name,Type"));

    // Mode 2 lists every class, so it needs the extra "Player Allowed" column to tell them apart.
    const std::string all = dump(2);
    EXPECT_TRUE(contains(all, "Area Effect,Shockwave,Player Allowed\n")) << all;
    for (const char* name : {"Gun,", "Kid Gun,", "Locked Gun,", "Ray,", "Rocket,", "Kid Rocket,", "Locked Rocket,"}) {
        // The leading line break anchors the name to the start of a row. Without it "Gun," would
        // also be found inside "Kid Gun,".
        EXPECT_TRUE(contains(all, std::string("\n") + name)) << name << all;
    }
    // After speed and range come three pairs of damage per shot and per second, for hull, shield
    // and subsystem. Power use is 3 / 1 = 3.00, then fire wait and shots per second. The reload
    // cells stay blank for a primary.
    EXPECT_TRUE(contains(all, "\nGun,Primary,100.00,200.00,10.00,10.00,10.00,10.00,10.00,10.00,3.00,1.00,1.00,,,,,Yes\n"))
        << all;
    EXPECT_TRUE(contains(all, "\nLocked Gun,Primary,100.00,200.00,10.00,10.00,10.00,10.00,10.00,10.00,3.00,1.00,1.00,,,,,\n"))
        << all;

    // Mode 1 drops the "Player Allowed" column, since it would say little in a list already
    // limited by that flag.
    const std::string allowed = dump(1);
    EXPECT_TRUE(contains(allowed, "Area Effect,Shockwave\n")) << allowed;
    // A child secondary is listed although players cannot carry it, while the child primary below
    // is not. Four rounds per rearm of 1 second give 4.00 a second, or 0.25 seconds a round.
    EXPECT_TRUE(contains(allowed, "\nKid Rocket,Secondary,100.00,200.00,10.00,10.00,10.00,10.00,10.00,10.00,,1.00,1.00,"
                                  "4.00,0.25,,\n"))
        << allowed;
    EXPECT_TRUE(contains(allowed, "\nRocket,Secondary,")) << allowed;
    EXPECT_FALSE(contains(allowed, "Kid Gun")) << allowed;
    EXPECT_FALSE(contains(allowed, "Locked")) << allowed;
}

TEST_F(WeaponServices, TheDumpFiguresFollowBeamsBurstsAndAreaEffects)
{
    ASSERT_NO_FATAL_FAILURE(read_classes());
    cls("Ray").beam_info.beam_life = 2.0f;
    cls("Ray").armor_factor = 3.0f; // a beam ignores its factors without the game setting
    // Three shots take 0.5 + 2 * 0.1 = 0.7 seconds, because only the gaps between shots use the
    // delay. That is 3 / 0.7 = 4.29 shots and 42.86 damage a second.
    cls("Gun").burst_shots = 3;
    cls("Gun").burst_delay = 0.1f;
    cls("Gun").fire_wait = 0.5f;
    // A blast radius without a speed: the class has an area effect but no shockwave.
    cls("Rocket").shockwave.outer_rad = 50.0f;
    const std::string log = dump(1);
    // A beam has no speed, so that cell is blank. The hull figure equals the shield figure despite
    // the armor factor of 3, which shows that the factor is not applied yet.
    EXPECT_TRUE(contains(log, "\nRay,Primary,,30000.00,117.65,117.65,117.65,117.65,117.65,117.65,")) << log;
    // Power use follows the fire wait, not the burst: 3 / 0.5 = 6.00.
    EXPECT_TRUE(contains(log, "\nGun,Primary,100.00,200.00,10.00,42.86,10.00,42.86,10.00,42.86,6.00,0.50,4.29,"))
        << log;
    // The area effect doubles hull and shield damage from 10 to 20 and leaves subsystem damage at
    // 10.
    EXPECT_TRUE(contains(log, "\nRocket,Secondary,100.00,200.00,20.00,20.00,20.00,20.00,10.00,10.00,,1.00,1.00,4.00,0.25,"
                              "Yes,\n"))
        << log;
    EXPECT_TRUE(contains(log, "Rocket\n\tVelocity: 100        Range: 200\n\tDamage: 20 Hull, 20 Shield, 10 Subsystem\n"
                              "\tFire Wait: 1s        Reload: 4/s\n\n"))
        << log;
    EXPECT_TRUE(contains(log, "Ray\n\tVelocity: N/A        Range: 30000\n")) << log;

    // The changes below add to those above, so the second dump shows just what each new setting
    // alters.
    cls("Gun").burst_flags.set(Weapon::Burst_Flags::Random_length);
    // With a speed the blast becomes a shockwave, and subsystem damage doubles to 20 as well.
    cls("Rocket").shockwave.speed = 10.0f;
    cls("Rocket").rearm_rate = 2.5f;
    Beams_use_damage_factors = true;
    const std::string more = dump(1);
    // With a random length the rate equals the mean of a single shot, 1 / 0.5 = 2, and the full
    // burst, 4.2857. That is 3.143 shots, or 31.43 damage a second.
    EXPECT_TRUE(contains(more, "\nGun,Primary,100.00,200.00,10.00,31.43,")) << more;
    // The game setting now lets the armor factor count: 3 * 117.65 = 352.94.
    EXPECT_TRUE(contains(more, "\nRay,Primary,,30000.00,352.94,")) << more;
    EXPECT_TRUE(contains(more, "\nRocket,Secondary,100.00,200.00,20.00,20.00,20.00,20.00,20.00,20.00,")) << more;
    // A rearm time other than 1 second is written out after the slash, in place of the plain "/s".
    EXPECT_TRUE(contains(more, "Reload: 4/2.5s\n\n")) << more;
}

TEST_F(WeaponServices, TheListingShortensWholeNumbers)
{
    ASSERT_NO_FATAL_FAILURE(read_classes());
    // Chosen so that some results come out whole and one does not: 10 / 0.4 = 25 and 1.2 / 0.4 = 3
    // lose their decimals, while 1 / 0.4 = 2.5 keeps one.
    cls("Gun").fire_wait = 0.4f;
    cls("Gun").energy_consumed = 1.2f;
    const std::string log = dump(1);
    EXPECT_TRUE(contains(log, "Gun\n\tVelocity: 100        Range: 200\n\tDPS: 25 Hull, 25 Shield, 25 Subsystem\n"
                              "\tPower Use: 3W        ROF: 2.5/s\n\n"))
        << log;
}

TEST_F(WeaponServices, StrikeReferencesResolveOrAreWarnedAbout)
{
    // Four kinds of reference: a name in different case, an unknown name, a valid number and a
    // number out of range.
    read(secondaries(named("Caller", "$SSM: heavy STRIKE\n") + named("Stray", "$SSM: Nothing\n") +
                     named("Numbered", "$SSM: 1\n") + named("Far", "$SSM: 7\n")));
    // The strike types appear after the weapons are read, so the references have to stay pending
    // until the validation call.
    Ssm_strike_types.resize(2);
    std::strcpy(Ssm_strike_types[0].name, "Light Strike");
    std::strcpy(Ssm_strike_types[1].name, "Heavy Strike");

    kest::testing::LogCapture log;
    ssm_reference_validate();
    const std::string text = log.text();
    EXPECT_EQ(cls("Caller").SSM_index, 1);
    EXPECT_EQ(cls("Stray").SSM_index, -1);
    // Text that is a number is used as an index directly. With two strike types the valid range is
    // 0 to 1.
    EXPECT_EQ(cls("Numbered").SSM_index, 1);
    EXPECT_EQ(cls("Far").SSM_index, -1);
    EXPECT_TRUE(contains(text, "Unknown SSM entry 'Nothing' in the table entry of Stray (weapons.tbl:line 5).")) << text;
    EXPECT_TRUE(contains(text, "Invalid SSM index '7' (should be 0-1) in the table entry of Far (weapons.tbl:line 9).")) << text;
    EXPECT_EQ(TableTest::warnings_in(text), 2) << text;
    // The pending list is emptied even for references that failed, so a second validation has
    // nothing to repeat.
    EXPECT_TRUE(Ssm_name_reference_weapons.empty());

    // Without any strike type a name cannot resolve.
    Ssm_strike_types.clear();
    // This read must queue its own reference, because the list was left empty above.
    read(secondaries(named("Lonely", "$SSM: Heavy Strike\n")));
    kest::testing::LogCapture none;
    ssm_reference_validate();
    EXPECT_TRUE(contains(none.text(), "SSM entry 'Heavy Strike' in the table entry of Lonely (weapons.tbl:line 3), despite "
                                      "no SSM strikes being defined."));
    EXPECT_EQ(cls("Lonely").SSM_index, -1);
}

class WeaponPageIn : public WeaponServices {
protected:
    // Uses init instead of read, because page-in counts in Weapons_used, which must have one entry
    // per class first.
    void start(const std::string& table)
    {
        init(table);
        ASSERT_EQ(Weapons_used.size(), Weapon_info.size());
    }
    // The name must belong to a known class: the index is cast without a check, so -1 would read
    // far outside the list.
    static int used(const char* name) { return Weapons_used[static_cast<std::size_t>(weapon_info_lookup(name))]; }
};

TEST_F(WeaponPageIn, EachClassIsPreparedOnceHoweverOftenItIsNamed)
{
    // Three ways to reach a class twice: "Self" is in its own pattern, "Mother" names "Kid" twice,
    // and the two kids spawn each other.
    ASSERT_NO_FATAL_FAILURE(start(primaries(named("Self", "$substitute: Other\n+period: 2\n") + named("Other")) +
                                  secondaries(named("Mother", "$Flags: ( \"Spawn Kid, 1\" \"Spawn Kid, 1\" )\n") +
                                              named("Kid", "$Flags: ( \"child\" \"Spawn Kid2, 1\" )\n") +
                                              named("Kid2", "$Flags: ( \"child\" \"Spawn Kid, 1\" )\n"))));
    ASSERT_EQ(cls("Self").num_substitution_patterns, 2);
    EXPECT_TRUE(weapon_page_in_class(weapon_info_lookup("Self")));
    // The count stays at 1 although slot 0 of the pattern leads back to the class itself.
    EXPECT_EQ(used("Self"), 1);
    EXPECT_EQ(used("Other"), 1);

    // Two classes that spawn each other end the walk.
    EXPECT_TRUE(weapon_page_in_class(weapon_info_lookup("Mother")));
    EXPECT_EQ(used("Mother"), 1);
    EXPECT_EQ(used("Kid"), 1);
    EXPECT_EQ(used("Kid2"), 1);

    // Valid indices run from 0 to the class count minus one. Both neighbours of that range are
    // refused with false.
    EXPECT_FALSE(weapon_page_in_class(-1));
    EXPECT_FALSE(weapon_page_in_class(weapon_info_size()));
}

TEST_F(WeaponPageIn, AUsedClassStillPreparesWhatItCanTurnInto)
{
    ASSERT_NO_FATAL_FAILURE(start(
        primaries(named("Main", "$substitute: Spare\n+period: 2\n") + named("Spare")) +
        secondaries(named("Mother", "$Flags: ( \"Spawn Kid, 1\" )\n") + named("Kid", "$Flags: ( \"child\" )\n"))));
    // Marked as used by hand, without preparing anything, so the classes they lead to are still at
    // 0.
    Weapons_used[static_cast<std::size_t>(weapon_info_lookup("Main"))] = 1;
    Weapons_used[static_cast<std::size_t>(weapon_info_lookup("Mother"))] = 2;
    weapon_page_in_class(weapon_info_lookup("Main"));
    weapon_page_in_class(weapon_info_lookup("Mother"));
    // A class already in use is not counted again, but its substitutes and children are still
    // visited. Stopping at the first used class would leave "Spare" and "Kid" unprepared.
    EXPECT_EQ(used("Main"), 1);
    EXPECT_EQ(used("Spare"), 1);
    EXPECT_EQ(used("Mother"), 2);
    EXPECT_EQ(used("Kid"), 1);
    EXPECT_TRUE(weapon_is_used_unchecked(weapon_info_lookup("Kid")));
}

TEST_F(WeaponPageIn, AModelWithoutThrustersClearsTheThrusterFlag)
{
    // The test relies on this sample model having no thrusters.
    put_file("data/models/bolt.pof", modelwriter::encode(modelwriter::sample_wedge()));
    ASSERT_NO_FATAL_FAILURE(start(secondaries(named("Bolt", "$Model file: bolt.pof\n"))));
    weapon_info& bolt = cls("Bolt");
    // Set by hand after start-up, so that the page-in has a flag to clear once it has seen the
    // model.
    bolt.wi_flags.set(WIF::Has_thrusters);
    weapon_page_in_class(weapon_info_lookup("Bolt"));
    EXPECT_GE(bolt.model_num, 0);
    // No external model is named in the table, so the class uses its one model for both.
    EXPECT_EQ(bolt.external_model_num, bolt.model_num);
    EXPECT_FALSE(bolt.wi_flags[WIF::Has_thrusters]);
    // The loaded model belongs to a global store and would otherwise stay there for the next test.
    model_unload_all();
}

TEST_F(WeaponPageIn, ClassQueries)
{
    ASSERT_NO_FATAL_FAILURE(start(primaries(named("Gun", "$Flags: ( \"player allowed\" )\n") + named("Other")) +
                                  secondaries(named("Rocket"))));
    // With a single allowed class the random choice has one possible result, so the check is
    // stable.
    EXPECT_EQ(weapon_random_player_allowed(), weapon_info_lookup("Gun"));
    Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Gun"))].wi_flags.remove(WIF::Player_allowed);
    EXPECT_EQ(weapon_random_player_allowed(), -1);

    ship shipp;
    // "Gun" is also placed in a secondary bank to show that the primary banks are searched first.
    shipp.weapons.primary_bank_weapons[1] = weapon_info_lookup("Gun");
    shipp.weapons.secondary_bank_weapons[2] = weapon_info_lookup("Gun");
    shipp.weapons.secondary_bank_weapons[0] = weapon_info_lookup("Rocket");
    // Addresses are compared, because the caller gets a pointer into the ship's own bank data and
    // can advance the position through it.
    EXPECT_EQ(weapon_bank_pattern_position(weapon_info_lookup("Gun"), &shipp, nullptr),
        &shipp.weapons.primary_bank_pattern_index[1]);
    EXPECT_EQ(weapon_bank_pattern_position(weapon_info_lookup("Rocket"), &shipp, nullptr),
        &shipp.weapons.secondary_bank_pattern_index[0]);
    EXPECT_EQ(weapon_bank_pattern_position(weapon_info_lookup("Other"), &shipp, nullptr), nullptr);
    ship_subsys turret;
    turret.weapons.secondary_bank_weapons[3] = weapon_info_lookup("Gun");
    // Given a turret, the turret's banks are used and not the ship's, although the ship carries
    // the same class.
    EXPECT_EQ(weapon_bank_pattern_position(weapon_info_lookup("Gun"), &shipp, &turret),
        &turret.weapons.secondary_bank_pattern_index[3]);
}

// Runs without a fixture, so it reads the settings' starting values and has to put back what it
// changes.
TEST(WeaponConsole, ParticleSpewCommands)
{
    const float scale = Weapon_pspew_scale;
    EXPECT_EQ(run_console("pspew_scale status"), "Particle scale is 0.800000");
    // Nothing was assigned in between, so the floats must be exactly equal: "status" may only
    // print.
    EXPECT_EQ(Weapon_pspew_scale, scale);
    EXPECT_EQ(run_console("pspew_count 5"), "Partical count set to 5");
    EXPECT_EQ(Weapon_pspew_count, 5);
    EXPECT_EQ(run_console("pspew_count ?"), "Partical count is 5");
    EXPECT_EQ(run_console("pspew_vel 0.5"), "Particle relative velocity set to 0.500000");
    EXPECT_TRUE(contains(run_console("pspew_time help"), "pspew_time  : Time between particle spews"));
    // The count shows the 5 set above, while the time is still at its starting value of 25.
    EXPECT_TRUE(contains(run_console("pspew --status"), " Count   (pspew_count) : 5\n Time     (pspew_time) : 25\n"));
    // Each bare call toggles. Two calls return the switch to off, which the status line confirms
    // and which leaves nothing to restore.
    EXPECT_EQ(run_console("bez"), "Showing positional interp spline");
    EXPECT_EQ(run_console("bez"), "Not showing positional interp spline");
    EXPECT_EQ(run_console("bez status"), "Rendering of interpolation splines is 'OFF'");
    // There is no TearDown here, so the two changed settings are restored by hand.
    Weapon_pspew_count = 1;
    Weapon_pspew_vel = 0.4f;
}

} // namespace
