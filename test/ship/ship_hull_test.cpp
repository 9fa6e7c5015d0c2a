// The damage and death values of a class entry: debris, death explosion,
// vaporising, shields and energy defaults, hull and repair rates, help
// thresholds and the class flags.
#include "ship_test_fixture.h"

#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// Wraps class entries in the section's opening and closing marks. `#End` is appended directly, so
// the last entry must bring its own newline, or the end mark would run into its last value.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

// Counts how often part occurs in text. The search resumes one character past the last match, so
// overlapping matches count too: "aa" is found twice in "aaa". An empty part matches at each
// position and at the end, giving the length plus one.
int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST_F(ShipTableTest, DebrisMinimumFollowsASetMaximum)
{
    // Three entries for three cases: a minimum above a set maximum, a minimum beside a negative
    // maximum, and a class with no debris block at all.
    put_table("ships.tbl", classes_section("$Name: Fast\n$Debris:\n+Min Speed: 30\n+Max Speed: 20\n"
                                           "+Lightning Arc Percent: 150\n"
                                           "$Name: Unset\n$Debris:\n+Min Speed: 30\n+Max Speed: -1\n"
                                           "$Name: Plain\n"));
    // A fatal failure inside start() would by itself only return from start(). The macro ends the
    // test as well, so the tables are not read on a half-finished setup.
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& fast = ship_class("Fast");
    // The minimum gives way, not the maximum: 30 exceeds 20, so both end at 20.
    EXPECT_FLOAT_EQ(fast.debris_min_speed, 20.0f);
    EXPECT_FLOAT_EQ(fast.debris_max_speed, 20.0f);
    // Exactly one match is required, so a warning repeated for the same entry fails here.
    EXPECT_EQ(count_of(text, "Debris min speed (30.000000) on Ship Class 'Fast' is greater than debris max speed "
                             "(20.000000), and will be set to debris max speed."),
        1);
    // A percentage outside 0 to 100 is dropped rather than clamped: 150 leaves the default of 0.5,
    // not 1.0.
    EXPECT_FLOAT_EQ(fast.debris_arc_fraction, 0.5f);
    EXPECT_TRUE(contains(text, "Lightning Arc Percent on Ship Class 'Fast' should be between 0 and 100.0 (read "
                               "150.000000). Entry will be ignored."));

    // A negative maximum means "not set": the minimum stays, the maximum is
    // kept as read.
    const ship_info& unset = ship_class("Unset");
    // Compared blindly, 30 is greater than -1 and the minimum would be pulled down to -1.
    EXPECT_FLOAT_EQ(unset.debris_min_speed, 30.0f);
    EXPECT_FLOAT_EQ(unset.debris_max_speed, -1.0f);
    EXPECT_TRUE(contains(text, "Debris max speed on Ship Class 'Unset' is below 0 and will be ignored"));
    // Two warnings belong to Fast (minimum speed, arc percent) and one to Unset. The total
    // therefore also shows that Unset gets no minimum-over-maximum warning and that Plain gets
    // none.
    EXPECT_EQ(warnings_in(text), 3) << text;

    EXPECT_FLOAT_EQ(ship_class("Plain").debris_min_lifetime, -1.0f);
}

TEST_F(ShipTableTest, DeathValuesAreClamped)
{
    // Doomed puts most of its numbers out of range in one entry, while Vapour holds a valid chance
    // for comparison. The bad values do not all end the same way: some move to the nearest limit,
    // others fall back to a fixed value.
    put_table("ships.tbl",
        classes_section("$Name: Doomed\n$Expl inner rad: 10\n$Expl outer rad: 40\n$Expl Propagates: YES\n"
                        "$Propagating Expl Radius Multiplier: 0\n$Base Death-Roll Time: 1\n"
                        "$Death-Roll Explosion Radius Mult: -2\n$Death-Roll Explosion Intensity Mult: 0\n"
                        "$Death FX Explosion Count: -3\n$Death Roll Y rotation Cap: -1\n"
                        "$Ship Death Particles:\n+Max particles: 20\n"
                        "$Vaporize Percent Chance: 250\n$Shockwave Damage Type: Blast\n"
                        "$Shockwave name: ring\n$Explosion Animations: ( 3 1 )\n"
                        "$Name: Vapour\n$Vaporize Percent Chance: 25\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& doomed = ship_class("Doomed");
    EXPECT_FLOAT_EQ(doomed.shockwave.inner_rad, 10.0f);
    EXPECT_FLOAT_EQ(doomed.shockwave.outer_rad, 40.0f);
    EXPECT_EQ(doomed.expl_propagates, 1);
    // Without its own token a new class splits when it propagates.
    EXPECT_TRUE(doomed.expl_splits_ship);
    EXPECT_FLOAT_EQ(doomed.propagating_expl_radius_mult, 1.0f);
    EXPECT_TRUE(contains(text, "Propagating explosion radius multiplier was set to non-positive value."));
    // A base time of 1 is raised to 2.
    EXPECT_EQ(doomed.base_death_roll_time, 2);
    // The two multipliers differ: a radius of -2 stops at 0, but an intensity of 0 becomes 1.
    EXPECT_FLOAT_EQ(doomed.death_roll_expl_radius_mult, 0.0f);
    EXPECT_FLOAT_EQ(doomed.death_roll_expl_intensity_mult, 1.0f);
    EXPECT_EQ(doomed.death_fx_expl_count, 0);
    EXPECT_FLOAT_EQ(doomed.death_roll_y_rotation_cap, 0.0f);
    EXPECT_EQ(doomed.death_particles.max_count, 20);
    // The bad chance drops to 0 instead of being capped at 1, so 250 means the class does not
    // vaporise by chance.
    EXPECT_FLOAT_EQ(doomed.vaporize_chance, 0.0f);
    EXPECT_TRUE(
        contains(text, "$Vaporize Percent Chance should be between 0 and 100.0 (read 250.000000). Setting to 0."));
    // Any non-negative index will do, since only the lookup of the name is tested. The as-read
    // copy must hold the same index.
    EXPECT_GE(doomed.shockwave.damage_type_idx, 0);
    EXPECT_EQ(doomed.shockwave.damage_type_as_read, doomed.shockwave.damage_type_idx);
    EXPECT_STREQ(doomed.shockwave.name, "ring");
    // The list keeps its order from the table and is not sorted.
    EXPECT_EQ(doomed.explosion_animations, (std::vector<int>{3, 1}));

    // The table gives a percentage and the class stores a fraction: 25 becomes 0.25.
    EXPECT_FLOAT_EQ(ship_class("Vapour").vaporize_chance, 0.25f);
}

TEST_F(ShipTableTest, ShieldAndEnergyDefaultsOfNewClasses)
{
    put_table("ships.tbl", classes_section("$Name: Fresh\n$Max Velocity: 0, 0, 40\n"
                                           "$Shields: 300\n+Spread From LOD: 4\n"
                                           "$Model Point Shield Controls: ( \"Rear\" \"none\" \"front\" \"top\" )\n"
                                           "$Max Shield Recharge: 3\n$Hitpoints: -5\n"
                                           "$Hull Repair Rate: -250\n$Support Hull Repair Rate: 150\n"
                                           "$Subsystem Repair Rate: 5\n$Armor Type: Paper\n"));
    // The second entry has the same name, so it changes the existing class. Its speed of 90 would
    // give an overclock speed of 135 if the 1.5 factor were applied again, instead of the 60 that
    // comes from 40.
    put_table("x-shp.tbm", classes_section("$Name: Fresh\n$Max Velocity: 0, 0, 90\n$Hull Repair Rate: 150\n"
                                           "$Ask Help Shield Percent: 1.5\n$Ask Help Hull Percent: 0.5\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& fresh = ship_class("Fresh");
    // Neither table sets these five rates, so they show what a new class starts with.
    EXPECT_FLOAT_EQ(fresh.shield_regen_rate, 0.02f);
    EXPECT_FLOAT_EQ(fresh.weapon_regen_rate, 0.04f);
    EXPECT_FLOAT_EQ(fresh.shield_to_weapon_quantity, 0.2f);
    EXPECT_FLOAT_EQ(fresh.weapon_to_shield_quantity, 0.1f);
    EXPECT_FLOAT_EQ(fresh.weapon_to_shield_efficiency, 1.0f);
    // Derived from the first table's speed; the modular entry changes neither.
    EXPECT_FLOAT_EQ(fresh.max_overclock_speed, 60.0f);
    EXPECT_FLOAT_EQ(fresh.shield_strength, 300.0f);
    // The model has a single detail level, so 4 is refused and the field stays at -1.
    EXPECT_EQ(fresh.shield_spread_from_lod, -1);
    EXPECT_TRUE(contains(text, "+Spread From LOD for Fresh was 4 whereas ship only has 1 detail levels, ignoring..."));
    // A word's position in the list is the value stored: "Rear" is at 0, whatever its case, and
    // "front" at 2. "none" uses up position 1 without assigning it, and the unknown "top" at 3
    // leaves the left point at -1.
    EXPECT_EQ(fresh.shield_point_rear, 0);
    EXPECT_EQ(fresh.shield_point_front, 2);
    EXPECT_EQ(fresh.shield_point_left, -1);
    EXPECT_TRUE(contains(text, "Unrecognized value \"top\" passed to $Model Point Shield Controls"));
    EXPECT_FLOAT_EQ(fresh.max_shield_recharge, 1.0f);
    // A negative strength falls back to 100 instead of stopping at 0.
    EXPECT_FLOAT_EQ(fresh.max_hull_strength, 100.0f);
    EXPECT_TRUE(contains(text, "Max hull strength on Ship Class 'Fresh' cannot be less than 0.  Defaulting to 100."));
    EXPECT_FLOAT_EQ(fresh.hull_repair_rate, 1.0f); // the modular 150
    // Repair rates are percentages in the table: 150 becomes 1.5 and is capped at 1, while 5
    // becomes 0.05.
    EXPECT_FLOAT_EQ(fresh.support_hull_repair_rate, 1.0f);
    EXPECT_FLOAT_EQ(fresh.subsystem_repair_rate, 0.05f);
    EXPECT_EQ(fresh.hull_armor_type, -1);
    EXPECT_TRUE(contains(text, "Invalid armor name Paper specified for hull in Ship Class 'Fresh'"));
    // The help thresholds are already fractions, so 0.5 is kept as it is. 1.5 is out of range and
    // gives the default of 0.1, not the limit of 1.
    EXPECT_FLOAT_EQ(fresh.ask_help_hull_percent, 0.5f);
    EXPECT_FLOAT_EQ(fresh.ask_help_shield_percent, 0.1f);
    EXPECT_TRUE(contains(text, "Ask Help Shield Percent for ship class Fresh is 1.500000. This value is not within "
                               "range of 0-1.0.Assuming default value of 0.100000."))
        << text;
}

// The lower limit needs classes of its own, because in the test above the modular 150 overwrites
// the -250 before it can be checked.
TEST_F(ShipTableTest, HullRepairRateIsClampedBothWays)
{
    put_table("ships.tbl", classes_section("$Name: Low\n$Hull Repair Rate: -250\n"
                                           "$Name: High\n$Hull Repair Rate: 150\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    EXPECT_FLOAT_EQ(ship_class("Low").hull_repair_rate, -1.0f);
    EXPECT_FLOAT_EQ(ship_class("High").hull_repair_rate, 1.0f);
}

TEST_F(ShipTableTest, ClassFlagsReplaceAllButTheReadersOwn)
{
    // Ship types are read before the classes, as the type of Sneak is looked up by name and
    // checked against Ship_types below.
    parse_object_type_table(nullptr);
    put_table("ships.tbl",
        classes_section("$Name: Burner\n$Afterburner: YES\n+Aburn Fuel: 10\n"
                        "$Flags: ( \"cargo\" \"no_collide\" \"in tech database\" )\n"
                        "$Name: Sneak\n$Flags: ( \"fighter\" \"stealth\" \"bomber\" \"ballistic primaries\" "
                        "\"wobbly\" \"dont bank when turning\" )\n"));
    // A later flag list replaces the earlier one, as for Burner, unless +noreplace follows it, as
    // for Sneak, whose drydock is added to the first list.
    put_table("x-shp.tbm", classes_section("$Name: Burner\n$Flags: ( \"bomber\" )\n"
                                           "$Name: Sneak\n$Flags: ( \"drydock\" )\n+noreplace\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& burner = ship_class("Burner");
    // This flag comes from the $Afterburner line and not from a flag list, so replacing the list
    // must leave it set.
    EXPECT_TRUE(burner.flags[Ship::Class_Flags::Afterburner]);
    EXPECT_TRUE(burner.flags[Ship::Class_Flags::Bomber]);
    EXPECT_FALSE(burner.flags[Ship::Class_Flags::Cargo]);
    EXPECT_FALSE(burner.flags[Ship::Class_Flags::No_collide]);
    EXPECT_FALSE(burner.flags[Ship::Class_Flags::In_tech_database]);
    // The tech database default that the first list brought is gone as well.
    EXPECT_FALSE(burner.flags[Ship::Class_Flags::Default_in_tech_database]);

    const ship_info& sneak = ship_class("Sneak");
    EXPECT_TRUE(sneak.flags[Ship::Class_Flags::Fighter]);
    EXPECT_TRUE(sneak.flags[Ship::Class_Flags::Stealth]);
    EXPECT_TRUE(sneak.flags[Ship::Class_Flags::Bomber]);
    EXPECT_TRUE(sneak.flags[Ship::Class_Flags::Dont_bank_when_turning]);
    EXPECT_TRUE(sneak.flags[Ship::Class_Flags::Drydock]);
    // The first type name of the list gives the type.
    ASSERT_GE(sneak.ship_type_index, 0);
    // Sneak lists both "fighter" and "bomber", and the earlier one wins. The assertion above keeps
    // a -1 from being cast to a huge index.
    EXPECT_STREQ(Ship_types[static_cast<std::size_t>(sneak.ship_type_index)].name, "Fighter");
    EXPECT_TRUE(contains(text, "Use of 'ballistic primaries' flag for Ship Class 'Sneak' - this flag is no longer "
                               "needed."));
    EXPECT_TRUE(contains(text, "Bogus string in ship flags: wobbly"));
    // A type name in the flag list is a known word and must not be reported like "wobbly".
    EXPECT_FALSE(contains(text, "Bogus string in ship flags: fighter"));
}

// The counterpart to Burner above: with no later list to replace it, each tech database flag keeps
// the default flag it brought along.
TEST_F(ShipTableTest, TechDatabaseFlagsSetTheirDefaults)
{
    put_table("ships.tbl", classes_section("$Name: Known\n$Flags: ( \"in tech database\" \"in tech database multi\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    const ship_info& known = ship_class("Known");
    EXPECT_TRUE(known.flags[Ship::Class_Flags::Default_in_tech_database]);
    EXPECT_TRUE(known.flags[Ship::Class_Flags::Default_in_tech_database_m]);
}
