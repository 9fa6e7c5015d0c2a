// Weapon banks of a class entry: default weapons and capacities, the
// bank-specific loadouts, weapon models on banks and countermeasures.
#include "ship_test_fixture.h"

#include "globalincs/switches.h"
#include "osapi/outwnd.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// Wraps class entries in the section marks; the last entry has to end with a newline so that
// "#End" starts a line of its own.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

// Weapon classes 0..3: three guns and a missile; "Ray" is a beam.
class ShipBanksTest : public ShipTableTest {
protected:
    // The base fixture is set up first, then the weapon list is filled by hand. The order of the
    // names is the class index that the tests compare with, so a new weapon belongs at the end of
    // the list.
    void SetUp() override
    {
        ShipTableTest::SetUp();
        Weapon_info.clear();
        for (const char* name : {"Gun", "Slug", "Ray", "Dart"}) {
            Weapon_info.emplace_back();
            std::strcpy(Weapon_info.back().name, name);
            Weapon_info.back().subtype = WP_LASER;
        }
        Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Ballistic);
        Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Beam);
        Weapon_info[3].subtype = WP_MISSILE;
    }

    // The weapon and species lists are globals that the tests fill, so they are emptied before the
    // base fixture is taken down.
    void TearDown() override
    {
        Weapon_info.clear();
        Species_info.clear();
        ShipTableTest::TearDown();
    }
};

} // namespace

TEST_F(ShipBanksTest, DefaultBanksAndCapacityCounts)
{
    // The entries cover banks without capacities, fewer capacities than banks, and more banks than
    // a class can hold.
    put_table("ships.tbl",
        classes_section("$Name: Two Guns\n$Default PBanks: ( \"Gun\" \"Slug\" )\n"
                        "$Name: Two Darts\n$Default SBanks: ( \"Dart\" \"Dart\" )\n"
                        "$Name: Mismatch\n$Default PBanks: ( \"Gun\" \"Gun\" )\n$PBank Capacity: ( 10 )\n"
                        "$Name: Five Darts\n$Default SBanks: ( \"Dart\" \"Dart\" \"Dart\" \"Dart\" \"Dart\" )\n"
                        "$SBank Capacity: ( 1 2 3 4 )\n"
                        "$Show Secondary Models: ( YES YES YES YES YES )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& guns = ship_class("Two Guns");
    EXPECT_EQ(guns.primary_bank_count, 2);
    // The second bank holds weapon class 1, "Slug".
    EXPECT_EQ(guns.default_primary_banks[1], 1);
    // Primary banks with no capacity line at all draw no message while the tables are read, unlike
    // the secondary banks of "Two Darts".
    EXPECT_FALSE(contains(text, "Ship class 'Two Guns'"));

    EXPECT_EQ(ship_class("Two Darts").secondary_bank_count, 2);
    EXPECT_TRUE(contains(text, "Ship class 'Two Darts' has 2 secondary banks, but 0 secondary capacities... fix "
                               "this!!"));
    EXPECT_TRUE(contains(text, "Ship class 'Mismatch' has 2 primary banks, but 1 primary capacities... fix this!!"));

    // A class holds four secondary banks; the fifth is dropped with a warning
    // and the models list is read into the four slots.
    const ship_info& five = ship_class("Five Darts");
    EXPECT_EQ(five.secondary_bank_count, MAX_SHIP_SECONDARY_BANKS);
    EXPECT_TRUE(contains(text, "Ship class 'Five Darts' lists 5 default secondary banks; only the first 4 are used."));
    // The mismatch message starts with these words. Its absence shows that the bank count was cut
    // from five to four before it was compared with the four capacities.
    EXPECT_FALSE(contains(text, "Ship class 'Five Darts' has"));
    // Index 3 is the last slot, filled by the fourth YES; the fifth YES causes the boolean list
    // warning checked below.
    EXPECT_TRUE(five.show_secondary_models[3]);
    EXPECT_TRUE(five.flags[Ship::Class_Flags::Draw_weapon_models]);
    EXPECT_TRUE(contains(text, "Boolean list has more than allowed arguments; max is 4."));
}

// The list reader warns about the fourth name before the error comes, so
// the error is seen as the end of the program.
TEST_F(ShipBanksTest, FourPrimaryBanksStopAfterTheFlags)
{
    // Four names against a maximum of three. The flags line comes last because the error is
    // expected only once the entry has been read that far.
    put_table("ships.tbl", classes_section("$Name: Overgunned\n$Default PBanks: ( \"Gun\" \"Gun\" \"Slug\" \"Gun\" )\n"
                                           "$Show Primary Models: ( YES YES YES YES )\n"
                                           "$Flags: ( \"fighter\" )\n"));
    // The start happens in the parent, while the death statement runs in a child process, so the
    // redirected output and the opened log do not touch the parent. The flush comes before the
    // redirection so that text already buffered goes to the old output and not into the matched
    // stream.
    ASSERT_NO_FATAL_FAILURE(start());
    // The program's log goes to standard output; the death is matched on
    // standard error.
    EXPECT_DEATH(
        {
            std::fflush(stdout);
            dup2(2, 1);
            outwnd_reset();
            Cmdline_stdout_log = true;
            open_debug_log();
            read_ship_tables();
        },
        "Ship Class 'Overgunned' has too many primary banks \\(4\\)\\.  Maximum for ships is currently 3\\.");
}

TEST_F(ShipBanksTest, AllowedBanksMarkTheirRestrictions)
{
    // "Nothing" is no weapon class, "Four Lists" has one list more than there are primary banks,
    // and "Mixed" combines normal, dogfight and secondary permissions.
    put_table("ships.tbl",
        classes_section("$Name: One List\n$Allowed PBanks: ( \"Gun\" \"Nothing\" )\n"
                        "$Name: Four Lists\n$Allowed PBanks: ( \"Gun\" ) ( \"Slug\" ) ( \"Gun\" \"Slug\" ) ( \"Gun\" )\n"
                        "$Name: Mixed\n$Allowed PBanks: ( \"Gun\" \"Slug\" )\n"
                        "$Allowed Dogfight PBanks: ( \"Slug\" )\n$Allowed SBanks: ( \"Dart\" )\n"));
    // The modular table changes an existing class: its normal primary list now holds "Ray" alone.
    put_table("x-shp.tbm", classes_section("$Name: Mixed\n$Allowed PBanks: ( \"Ray\" )\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& one = ship_class("One List");
    // The list has one element for every weapon bank, primaries first, so the first secondary bank
    // is at index 3.
    ASSERT_EQ(one.bank_restrictions.size(), static_cast<std::size_t>(MAX_SHIP_WEAPONS));
    EXPECT_EQ(one.bank_restrictions[0], 1);
    // A single list restricts the first bank and leaves the next one open.
    EXPECT_EQ(one.bank_restrictions[1], 0);
    // The unknown name leaves no entry behind, so "Gun" stands alone.
    ASSERT_EQ(one.bank_allowed_weapons[0].size(), 1u);
    EXPECT_EQ(one.bank_allowed_weapons[0][0].weapon_class, 0);

    const ship_info& four = ship_class("Four Lists");
    EXPECT_EQ(four.bank_restrictions[0], 1);
    EXPECT_EQ(four.bank_restrictions[2], 1);
    // A fourth primary list would land on index 3, the first secondary bank; the zero shows that
    // it did not spill over.
    EXPECT_EQ(four.bank_restrictions[3], 0);
    EXPECT_TRUE(contains(text, "primary bank-specific loadout for Four Lists exceeds permissible number of primary "
                               "banks.  Ignoring the rest..."));

    // The modular list replaces the normal permissions only: the gun goes,
    // the slug stays for dogfights, the missile bank is untouched.
    const ship_info& mixed = ship_class("Mixed");
    const auto& bank0 = mixed.bank_allowed_weapons[0];
    // Flag 1 is a normal permission and flag 2 a dogfight one. The slug starts with 1 + 2 = 3 and
    // keeps 2 once the normal permissions are replaced; the gun had only 1 and drops to 0.
    EXPECT_EQ(allowed_weapon_list_flags(bank0, 0), 0);
    EXPECT_EQ(allowed_weapon_list_flags(bank0, 1), 2);
    EXPECT_EQ(allowed_weapon_list_flags(bank0, 2), 1);
    // The bank's own marks combine in the same way: normal 1 and dogfight 2 give 3.
    EXPECT_EQ(mixed.bank_restrictions[0], 3);
    EXPECT_EQ(allowed_weapon_list_flags(mixed.bank_allowed_weapons[3], 3), 1);
    // The class list is the union of its banks.
    EXPECT_EQ(allowed_weapon_list_flags(mixed.allowed_weapons, 1), 2);
    EXPECT_EQ(allowed_weapon_list_flags(mixed.allowed_weapons, 2), 1);
    EXPECT_EQ(allowed_weapon_list_flags(mixed.allowed_weapons, 3), 1);
    // Slug, Ray and Dart remain; the gun has lost its entry along with its last flag.
    EXPECT_EQ(mixed.allowed_weapons.size(), 3u);
}

// Adding a weapon that is already listed joins the flags into its entry, and an entry whose flags
// are all removed leaves the list.
TEST_F(ShipBanksTest, AllowedWeaponListOperations)
{
    std::vector<allowed_weapon_entry> list;
    allowed_weapon_list_add(list, 4, 1);
    allowed_weapon_list_add(list, 7, 2);
    allowed_weapon_list_add(list, 4, 2);
    allowed_weapon_list_add(list, 9, 1);
    // Four additions make three entries, because weapon 4 is added twice and ends with flags 1 + 2
    // = 3.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(allowed_weapon_list_flags(list, 4), 3);
    // Taking away flag 1 turns 3 into 2 for weapon 4, leaves weapon 7 at 2 and empties weapon 9,
    // which is then erased. The others keep their order.
    allowed_weapon_list_remove_flags(list, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].weapon_class, 4);
    EXPECT_EQ(list[1].weapon_class, 7);
    // A weapon without an entry reads as having no flags.
    EXPECT_EQ(allowed_weapon_list_flags(list, 9), 0);
}

TEST_F(ShipBanksTest, CountermeasuresFromTableOrSpecies)
{
    // The list is emptied first so that the species added here gets index 0, the one that a class
    // without a species line ends up with.
    Species_info.clear();
    Species_info.emplace_back();
    std::strcpy(Species_info[0].species_name, "Home");
    Species_info[0].countermeasure_index = 3;
    put_table("ships.tbl", classes_section("$Name: Plain\n"
                                           "$Name: Chosen\n$Countermeasure type: slug\n$Countermeasures: 20\n"
                                           "$Name: Beam\n$Countermeasure type: Ray\n"
                                           "$Name: Unknown\n$Countermeasure type: Chaff\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // "Plain" names no countermeasure and takes index 3, "Dart", from the species.
    EXPECT_EQ(ship_class("Plain").countermeasure_type, 3);
    // The name in the table is in lower case, so the weapon lookup ignores case; a class that is
    // not a missile is accepted too.
    EXPECT_EQ(ship_class("Chosen").countermeasure_type, 1);
    EXPECT_EQ(ship_class("Chosen").countermeasure_count, 20);
    EXPECT_TRUE(contains(text, "Attempt made to set a beam weapon as a countermeasure on Ship Class 'Beam'"));
    EXPECT_TRUE(contains(text, "Could not find weapon type 'Chaff' to use as countermeasure on Ship Class 'Unknown'"));
}
