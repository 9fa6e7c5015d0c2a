// The object type table: the built-in copy, modular changes, legacy names,
// target priority groups and weapon targeting priorities.
#include "ship_test_fixture.h"

#include "weapon/weapon.h"

#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

// Puts no object type table in place, so the entries come from the built-in copy, which has to
// read without a single warning.
TEST_F(ShipTableTest, BuiltInObjectTypes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    object_types_init();
    EXPECT_EQ(warnings_in(log.text()), 0) << log.text();

    ASSERT_EQ(Ship_types.size(), 19u);
    const int fighter = ship_type_name_lookup("fighter");
    ASSERT_GE(fighter, 0);
    const ship_type_info& type = Ship_types[fighter];
    EXPECT_EQ(type.flags, 0x7B31F);
    EXPECT_EQ(type.valid_goals, 0x7B7FEFA);
    EXPECT_EQ(type.player_orders, 0xC0FF);
    EXPECT_FLOAT_EQ(type.emp_multiplier, 4.0f);
    EXPECT_FLOAT_EQ(type.fog_start_dist, 10.0f);
    EXPECT_FLOAT_EQ(type.fog_complete_dist, 500.0f);
    // The fighter type pursues as many types as the table holds, nineteen. The pursued types are
    // kept as indices, and the list of names is empty after object_types_init().
    EXPECT_EQ(type.actively_pursues.size(), 19u);
    EXPECT_TRUE(type.actively_pursues_names.empty());
    // "support" names no dock kind.
    EXPECT_EQ(type.passive_docks, 0);
    EXPECT_EQ(Ship_types[ship_type_name_lookup("Freighter")].active_docks, 0x1);
    // The alias lookup takes the legacy one-word spelling to the modern type's index, and gives -1
    // for a name that matches nothing.
    EXPECT_EQ(ship_type_name_lookup_alias("sentrygun"), ship_type_name_lookup("Sentry Gun"));
    EXPECT_EQ(ship_type_name_lookup_alias("no such type"), -1);
}

TEST_F(ShipTableTest, ModularObjectTypesChangeMergeAndResolve)
{
    // Each list pairs a name that resolves with one that does not: "fighter" with "warp drive",
    // "player ship" with "shiny", "Small" with "Nope", "sentrygun" with "phantom". The good half
    // must survive the bad one.
    put_table("objecttypes.tbl", "#Target Priorities\n$Name: Small\n+Object Type: ship\n"
                                 "+Object Flags: ( \"immobile\" )\n"
                                 "+Ship Class Flags: ( \"fighter\" \"warp drive\" )\n"
                                 "$Name: Big\n+Object Flags: ( \"player ship\" \"shiny\" )\n#End\n"
                                 "#Ship Types\n$Name: sentry gun\n$EMP Multiplier: 2\n"
                                 "$Name: Cargo\n$Target Priority Groups: ( \"Small\" \"Nope\" )\n"
                                 "$AI:\n+Actively Pursues: ( \"sentrygun\" \"phantom\" )\n"
                                 "$Vaporize Percent Chance: 150\n#End\n");
    // The modular table covers four cases: "big" replaces a group despite its case, "sentrygun"
    // changes an existing type, "escapepod" finds no match and is added, and "Ghost" is not added
    // because of +nocreate.
    put_table("mod-obt.tbm", "#Target Priorities\n$Name: big\n+Object Type: weapon\n#End\n"
                             "#Ship Types\n$Name: sentrygun\n$EMP Multiplier: 3\n"
                             "$Name: escapepod\n$Scannable: YES\n"
                             "$Name: Ghost\n+nocreate\n$Scannable: YES\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    object_types_init();
    const std::string text = log.text();

    // The legacy name found the modern type; the new legacy-named type warns.
    ASSERT_EQ(Ship_types.size(), 3u);
    EXPECT_FLOAT_EQ(Ship_types[ship_type_name_lookup("sentry gun")].emp_multiplier, 3.0f);
    // The new type follows the two of the main table, at index 2, and keeps the spelling it was
    // given.
    EXPECT_STREQ(Ship_types[2].name, "escapepod");
    EXPECT_TRUE(contains(text, "Replace \"escapepod\" with \"escape pod\""));
    EXPECT_EQ(ship_type_name_lookup("Ghost"), -1);

    const ship_type_info& cargo = Ship_types[ship_type_name_lookup("cargo")];
    // Only "sentrygun" became an index; "phantom" was dropped.
    ASSERT_EQ(cargo.actively_pursues.size(), 1u);
    EXPECT_EQ(cargo.actively_pursues[0], ship_type_name_lookup("sentry gun"));
    // 150 lies outside 0 to 100, so the chance stays at 0 instead of being clamped to 100.
    EXPECT_FLOAT_EQ(cargo.vaporize_chance, 0.0f);
    EXPECT_TRUE(contains(text, "$Vaporize Percent Chance should be between 0 and 100.0"));

    // Three group entries were read, but "Big" and "big" count as one.
    ASSERT_EQ(Ai_tp_list.size(), 2u);
    const ai_target_priority& small = Ai_tp_list[0];
    EXPECT_EQ(small.object_type, 1);
    EXPECT_TRUE(small.ship_class_flags[Ship::Class_Flags::Fighter]);
    // The link is written on the type's side: Cargo names the group "Small", and the group ends up
    // holding Cargo's index.
    ASSERT_EQ(small.ship_types.size(), 1u);
    EXPECT_EQ(small.ship_types[0], ship_type_name_lookup("cargo"));
    EXPECT_TRUE(contains(text, "Unidentified ship class flag 'warp drive' set for target priority group 'Small'"));
    EXPECT_TRUE(contains(text, "Unidentified priority group 'Nope' set for ship type 'Cargo'"));
    EXPECT_TRUE(contains(text, "Unidentified object flag 'shiny' set for target priority group 'Big'"));
    EXPECT_TRUE(small.object_flags[Object::Object_Flags::Immobile]);
    // The modular group of the same name replaced the first one whole.
    EXPECT_EQ(Ai_tp_list[1].object_type, 2);
    // The first "Big" had this flag and the second lists none, so a merge of the two would leave
    // it set.
    EXPECT_FALSE(Ai_tp_list[1].object_flags[Object::Object_Flags::Player_ship]);
}

TEST_F(ShipTableTest, WeaponTargetPriorityListSkipsUnknownGroups)
{
    Weapon_info.clear();
    Weapon_info.emplace_back();
    std::strcpy(Weapon_info[0].name, "Flak Gun");
    // The groups get their indices in table order, Bombers 0 and Fighters 1. The weapon entry
    // "flak gun" differs from the weapon's name in case only.
    put_table("objecttypes.tbl", "#Target Priorities\n$Name: Bombers\n$Name: Fighters\n#End\n"
                                 "#Weapon Targeting Priorities\n"
                                 "$Name: flak gun\n+Target Priority: ( \"Fighters\" \"Clouds\" \"Bombers\" )\n"
                                 "$Name: Ray Gun\n+Target Priority: ( \"Fighters\" )\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    // Parses this one table directly instead of going through object_types_init().
    parse_object_type_table("objecttypes.tbl");
    const std::string text = log.text();

    EXPECT_EQ(Weapon_info[0].num_targeting_priorities, 2);
    // The priorities keep the order of the weapon's list, not of the groups: Fighters (1), then
    // Bombers (0). "Clouds" leaves no gap between them.
    EXPECT_EQ(Weapon_info[0].targeting_priorities[0], 1);
    EXPECT_EQ(Weapon_info[0].targeting_priorities[1], 0);
    EXPECT_TRUE(contains(text, "Unrecognized string 'Clouds' found when setting weapon targeting priorities."));
    EXPECT_TRUE(contains(text, "Unrecognized weapon 'Ray Gun' found when setting weapon targeting priorities."));
    // Weapon_info is global, so the made-up weapon must not stay for later tests.
    Weapon_info.clear();
}
