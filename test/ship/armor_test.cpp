// The armor table and the damage calculation of an armor rule.
#include "ship_test_fixture.h"

#include "io/timer.h"

#include <cmath>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// One armor "Test" with one rule for damage type "Laser".
std::string armor_table(const std::string& rule)
{
    // The rule goes in as it is between the damage type line and the end mark, so each rule text
    // must end with its own newline; otherwise "#End" would join the last value.
    return "#Armor Type\n$Name: Test\n$Damage Type: Laser\n" + rule + "#End\n";
}

} // namespace

TEST_F(ShipTableTest, ArmorCalculations)
{
    struct Case {
        const char* rule;
        float damage;
        float factor;
        bool beam;
        float expected;
    };
    // Worked results: 100 * 0.5 - 10 = 40, while 10 * 0.5 - 10 = -5 comes out as 0. With factor
    // 0.5, "first" and "last" both give 10 * 2 * 0.5 = 10, and "manual" leaves the factor out,
    // giving 20. The store case keeps 10 in slot 0, then 10 * 3 + 10 = 40. The beam case expects a
    // tenth of the added 170. The cap turns 10 into 5 and ends the rule, so the set to 99 has no
    // effect.
    const Case cases[] = {
        {"+Calculation: multiplicative\n+Value: 0.5\n+Calculation: additive\n+Value: -10\n", 100, 1, false, 40},
        {"+Calculation: multiplicative\n+Value: 0.5\n+Calculation: additive\n+Value: -10\n", 10, 1, false, 0},
        {"+Calculation: multiplicative\n+Value: 2\n+Difficulty Scale Type: first\n", 10, 0.5f, false, 10},
        {"+Calculation: multiplicative\n+Value: 2\n+Difficulty Scale Type: last\n", 10, 0.5f, false, 10},
        {"+Calculation: multiplicative\n+Value: 2\n+Difficulty Scale Type: manual\n", 10, 0.5f, false, 20},
        {"+Calculation: store\n+Value: 0\n+Calculation: multiplicative\n+Value: 3\n"
         "+Calculation: additive\n+Stored Value: 0\n",
            10, 1, false, 40},
        {"+Calculation: additive\n+Value: 170\n", 0, 1, true, 17},
        {"+Calculation: instant cap\n+Value: 5\n+Calculation: set\n+Value: 99\n", 10, 1, false, 5},
        {"+Calculation: additive\n+Constant: base damage\n", 6, 1, false, 12},
        // Not finite: a negative value to a fractional power, and zero to a
        // negative one. No such damage may reach a hull.
        {"+Calculation: additive\n+Value: -20\n+Calculation: exponential\n+Value: 0.5\n", 10, 1, false, 0},
        {"+Calculation: set\n+Value: 0\n+Calculation: exponential\n+Value: -1\n", 10, 1, false, 0},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // Set for the beam case, whose damage is expected for a frame of this length.
    Frame_time_seconds = 0.017f;
    for (const Case& c : cases) {
        // Entries with the same name are kept side by side, so without this index 0 would stay the
        // armor of the first case.
        Armor_types.clear();
        put_table("armor.tbl", armor_table(c.rule));
        parse_armor_table("armor.tbl");
        // Stops the test here on failure, because the next call uses armor index 0.
        ASSERT_EQ(Armor_types.size(), 1u) << c.rule;
        const float result = armor_apply_damage(0, c.damage, damage_type_lookup("laser"), c.factor, c.beam);
        EXPECT_TRUE(std::isfinite(result)) << c.rule;
        EXPECT_NEAR(result, c.expected, 1e-4f) << c.rule;
    }
    // The frame time is a global, so it goes back to zero for whatever runs next.
    Frame_time_seconds = 0.0f;

    // Other damage types, and no armor, take damage times the factor.
    EXPECT_FLOAT_EQ(armor_apply_damage(0, 10, damage_type_add("Impact"), 0.5f, false), 5.0f);
    // Index -1 stands for no armor: 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(armor_apply_damage(-1, 10, damage_type_lookup("laser"), 0.5f, false), 5.0f);
}

TEST_F(ShipTableTest, ArmorRulesAndPiercing)
{
    // The table mixes readable and unreadable values: a piercing type and a calculation that are
    // not known, and a second armor whose name differs from the first only in case.
    put_table("armor.tbl", "#Armor Type\n$Name: Plate\n"
                           "$Damage Type: Laser\n+Shield Piercing Percentage: 50\n"
                           "+Weapon Piercing Effect Start Limit: 30\n+Weapon Piercing Type: odd\n"
                           "$Damage Type: Ion\n+Calculation: sideways\n+Value: 3\n"
                           "$Flags: ( \"ignore subsystem armor\" )\n"
                           "$Name: plate\n$Damage Type: Laser\n+Calculation: set\n+Value: 1\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    parse_armor_table("armor.tbl");
    const std::string text = log.text();

    ASSERT_EQ(Armor_types.size(), 2u);
    // Both entries stay in the table, and a lookup, which ignores case, gives the first.
    EXPECT_EQ(armor_type_lookup("PLATE"), 0);
    ASSERT_EQ(Armor_types[0].rules.size(), 1u); // the rule with only an unknown calculation is dropped
    EXPECT_EQ(Armor_types[0].flags, SAF_IGNORE_SS_ARMOR);
    EXPECT_TRUE(contains(text, "Armor 'Plate': Armor calculation type 'sideways' is invalid, and has been skipped"));
    const int laser = damage_type_lookup("Laser");
    // The two percentages are read differently: the piercing value 50 ends at the upper bound of
    // 1, while the limit 30 becomes 0.3.
    EXPECT_FLOAT_EQ(armor_shield_pierce_percentage(0, laser), 1.0f);
    EXPECT_FLOAT_EQ(armor_piercing_limit(0, laser), 0.3f);
    // The unknown type name "odd" falls back to the retail type.
    EXPECT_EQ(armor_piercing_type(0, laser), SADTF_PIERCING_RETAIL);
    // The damage type stays registered although its rule was dropped.
    EXPECT_GE(damage_type_lookup("ion"), 0);
    EXPECT_FLOAT_EQ(armor_shield_pierce_percentage(0, -1), 0.0f);
}
