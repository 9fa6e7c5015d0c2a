/*
 * Walks the keyword table once to check its names and flag order, then pins its length and a few
 * entries by index.
 */
#include "mission/missionparse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// Every keyword names its own flag, in flag order; the flags set only by the
// program have none.
TEST(ParseObjectFlags, KeywordsCoverTheFileFlags)
{
    using POF = Mission::Parse_Object_Flags;
    std::set<std::string> names;
    // Starting below zero lets a first flag of value 0 pass the strict comparison.
    int previous = -1;
    for (const auto& def : Parse_object_flags) {
        // Fatal, since a null name would next be turned into a std::string.
        ASSERT_NE(def.name, nullptr);
        EXPECT_TRUE(names.insert(def.name).second) << def.name;
        const int bit = static_cast<int>(def.def);
        // Strictly greater, so two keywords sharing a flag fail too.
        EXPECT_GT(bit, previous) << def.name;
        previous = bit;
        for (POF program_only : {POF::SF_Own_orders, POF::SF_Dock_leader, POF::SF_Cannot_arrive,
                 POF::SF_Skip_creation, POF::SF_Dock_handled, POF::SF_Display_name_set}) {
            EXPECT_NE(def.def, program_only) << def.name;
        }
    }
    // With no duplicates the set size equals the table length, making 51 the last index.
    EXPECT_EQ(names.size(), 52u);
    EXPECT_STREQ(Parse_object_flags[0].name, "cargo-known");
    // An entry added or removed earlier in the table shifts this neighbouring pair, which the
    // order check alone would miss.
    EXPECT_EQ(Parse_object_flags[26].def, POF::SF_Dont_collide_invisible);
    EXPECT_EQ(Parse_object_flags[27].def, POF::SF_Primitive_sensors);
    EXPECT_STREQ(Parse_object_flags[51].name, "no-disabled-self-destruct");
}
