// The checks of every class once the ship tables are read.
#include "ship_test_fixture.h"

#include "weapon/weapon.h"

#include <cstring>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// The entries carry their own line ends, including the last one before "#End".
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

} // namespace

// Whether a class may have primary capacities depends on its allowed weapons: one ballistic weapon
// among them is enough. The check corrects the class in both directions and logs what it did.
TEST_F(ShipTableTest, PrimaryCapacitiesNeedABallisticPrimary)
{
    Weapon_info.clear();
    for (const char* name : {"Gun", "Slug"}) {
        Weapon_info.emplace_back();
        std::strcpy(Weapon_info.back().name, name);
        Weapon_info.back().subtype = WP_LASER;
    }
    // The only ballistic weapon, so "Kinetic" can use capacities and "Energy" cannot.
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Ballistic);
    put_table("ships.tbl",
        classes_section("$Name: Energy\n$Allowed PBanks: ( \"Gun\" )\n$Default PBanks: ( \"Gun\" )\n"
                        "$PBank Capacity: ( 50 )\n"
                        "$Name: Kinetic\n$Allowed PBanks: ( \"Slug\" )\n$Default PBanks: ( \"Slug\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    // Capturing starts after the tables are read, so the text holds the messages of the class
    // checks and not those of the parser.
    LogCapture log;
    ship_check_classes();
    const std::string text = log.text();

    // The 50 from the table is thrown away.
    EXPECT_EQ(ship_class("Energy").primary_bank_capacity[0], 0);
    EXPECT_TRUE(contains(text, "Pbank capacity specified for non-ballistic-primary-enabled ship Energy.\nResetting "
                               "capacities to 0.\nTo fix this, add a ballistic primary to the list of allowed "
                               "primaries.\n"));
    const ship_info& kinetic = ship_class("Kinetic");
    EXPECT_EQ(kinetic.primary_bank_capacity[0], 1);
    // Only one default bank is listed, yet the third slot is filled with 1 as well: the fallback
    // is not limited to banks in use.
    EXPECT_EQ(kinetic.primary_bank_capacity[2], 1);
    EXPECT_TRUE(contains(text, "Pbank capacity not specified for ballistic-primary-enabled ship Kinetic."));
    // This fixture does not fill the global weapon list itself, so the test empties what it added.
    Weapon_info.clear();
}

// Three separate checks share one set of tables. A copy keeps its flag only if its name has a '#'
// and the part before it names an existing class.
TEST_F(ShipTableTest, CopiesIconsAndVelocities)
{
    put_table("ships.tbl",
        classes_section("$Name: Base\n$Flags: ( \"player_ship\" )\n$Afterburner: YES\n+Aburn Fuel: 5\n"
                        "$Name: Base #2\n$Flags: ( \"ship copy\" )\n"
                        "$Name: Lonely\n$Flags: ( \"ship copy\" )\n"
                        "$Name: Orphan#1\n$Flags: ( \"ship copy\" )\n"
                        "$Name: Slow\n$Max Velocity: 10, 10, 50\n$Player Minimum Velocity: 20, -1, 5\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    LogCapture log;
    ship_check_classes();
    const std::string text = log.text();

    // A player ship without a shield icon gets the flag switched on, and the message tells the
    // table's author about it.
    EXPECT_TRUE(ship_class("Base").flags[Ship::Class_Flags::Generate_hud_icon]);
    EXPECT_TRUE(contains(text, "No shield icon specified for 'Base' but the \"generate icon\" flag is not specified."));
    // The base name is the text before the '#', here "Base " with a space at the end that must not
    // spoil the lookup.
    EXPECT_TRUE(ship_class("Base #2").flags[Ship::Class_Flags::Ship_copy]);
    EXPECT_FALSE(ship_class("Lonely").flags[Ship::Class_Flags::Ship_copy]);
    EXPECT_TRUE(contains(text, "Ship Lonely is defined as a copy (ship flag 'ship copy' is set), but is not named "
                               "like one (no '#')."));
    EXPECT_FALSE(ship_class("Orphan#1").flags[Ship::Class_Flags::Ship_copy]);
    EXPECT_TRUE(contains(text, "Ship Orphan#1 is a copy, but base ship Orphan couldn't be found."));

    const ship_info& slow = ship_class("Slow");
    // Each axis is judged alone: x asks for 20 with a maximum of 10, y is negative, and both
    // become zero; z asks for 5 of 50 and stays.
    EXPECT_FLOAT_EQ(slow.player_min_velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(slow.player_min_velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(slow.player_min_velocity.z, 5.0f);
    EXPECT_TRUE(contains(text, "$Player Minimum Velocity X-value (20.000000) is negative or greater than max velocity "
                               "X-value (10.000000), setting to zero\nFix for ship 'Slow'\n"));
    EXPECT_TRUE(contains(text, "$Player Minimum Velocity Y-value (-1.000000)"));
}

// The bound is on the turning rate: a class that turns slowly passes.
TEST_F(ShipTableTest, FastTurningClassesWarn)
{
    // "Steady" sits exactly on the bound of 1.39 and must pass. "Quick" is below it with 1.
    // "Ghost" turns just as fast but does not collide, so the check leaves it out.
    put_table("ships.tbl", classes_section("$Name: Steady\n$Rotation Time: 1.39, 1.39, 1.39\n"
                                           "$Name: Slow\n$Rotation Time: 10, 10, 10\n"
                                           "$Name: Quick\n$Rotation Time: 1, 1, 1\n"
                                           "$Name: Ghost\n$Rotation Time: 1, 1, 1\n$Flags: ( \"no_collide\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();
    LogCapture log;
    ship_check_classes();
    const std::string text = log.text();

    EXPECT_TRUE(contains(text, "$Rotation time: too low; this will disable rotational collisions. All three "
                               "variables should be >= 1.39.\nFix this in ship 'Quick'\n"));
    // The message ends with the ship's name in this form, so its absence means that the class drew
    // no warning.
    EXPECT_FALSE(contains(text, "ship 'Steady'"));
    EXPECT_FALSE(contains(text, "ship 'Slow'"));
    EXPECT_FALSE(contains(text, "ship 'Ghost'"));
}

TEST_F(ShipTableTest, PriorityGroupsWithoutRulesWarn)
{
    // "Ruled" has an object type as its rule, "Claimed" has none of its own but is named by a ship
    // class, and "Empty" has neither.
    put_table("objecttypes.tbl", "#Target Priorities\n$Name: Empty\n$Name: Ruled\n+Object Type: Ship\n"
                                 "$Name: Claimed\n#End\n");
    put_table("ships.tbl", classes_section("$Name: Claimer\n$Target Priority Groups: ( \"Claimed\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // The priority groups are read before the ships, because the class entry refers to a group by
    // name.
    parse_object_type_table("objecttypes.tbl");
    read_ship_tables();
    LogCapture log;
    ship_check_classes();
    const std::string text = log.text();

    EXPECT_TRUE(contains(text, "Target priority group 'Empty' had no targeting rules issued for it."));
    EXPECT_FALSE(contains(text, "'Ruled' had no"));
    // Being named by a class counts as a rule, even though the group's own entry is bare.
    EXPECT_FALSE(contains(text, "'Claimed' had no"));
}
