#include "menuui/techmenu.h"

#include "table_test.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class IntelTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Intel_entries.clear();
        Intel_entries_loaded = false;
    }

    void TearDown() override
    {
        Weapon_info.clear();
        TableTest::TearDown();
    }

    std::string read()
    {
        start();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        intel_table_read();
        return log.text();
    }
};

const char* const Entry_template = "$Entry:\n$Name: %s\n$Anim: a\n$AlwaysInTechRoom: %d\n$Description:\ntext\n"
                                   "$end_multi_text\n";

std::string entry(const char* name, int always)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), Entry_template, name, always);
    return buffer;
}

} // namespace

TEST_F(IntelTable, SampleEntriesLoadWithoutWarnings)
{
    put_sample_table("species.tbl");
    const std::string log = read();
    EXPECT_EQ(warnings_in(log), 0) << log;
    EXPECT_TRUE(Intel_entries_loaded);
    ASSERT_EQ(Intel_entries.size(), 3u);
    EXPECT_STREQ(Intel_entries[0].name, "Solari");
    EXPECT_STREQ(Intel_entries[0].anim_filename, "intel_solari");
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[2].flags, 0);
    EXPECT_EQ(Intel_entries[2].description.rfind("The Ghorr are the hostile raiders", 0), 0u);
    EXPECT_EQ(intel_entry_lookup("ghorr"), 2);
    EXPECT_EQ(intel_entry_lookup(nullptr), -1);
    EXPECT_EQ(intel_entry_lookup("Nobody"), -1);
}

TEST_F(IntelTable, DuplicatesFlagsAndWhatEndsTheList)
{
    put_table("species.tbl", entry("Alpha", 7) + entry("ALPHA", 0) + entry("Beta", 0) + "#Something else\n" +
                                 entry("Gamma", 1));
    const std::string log = read();
    EXPECT_TRUE(contains(log, "Duplicate entry ALPHA in species.tbl!")) << log;
    EXPECT_EQ(warnings_in(log), 1) << log;
    ASSERT_EQ(Intel_entries.size(), 2u);
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[1].flags, 0);

    // Read once: a second call changes nothing.
    Intel_entries[1].flags = IIF_IN_TECH_DATABASE;
    intel_table_read();
    ASSERT_EQ(Intel_entries.size(), 2u);

    // The reset shows what is shown by default, for weapons too.
    Weapon_info.resize(2);
    Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Default_in_tech_database);
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::In_tech_database);
    Intel_entries[0].flags = IIF_DEFAULT_IN_TECH_DATABASE;
    tech_database_reset_defaults();
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[1].flags, 0);
    EXPECT_TRUE(Weapon_info[0].wi_flags[Weapon::Info_Flags::In_tech_database]);
    EXPECT_FALSE(Weapon_info[1].wi_flags[Weapon::Info_Flags::In_tech_database]);
}

TEST_F(IntelTable, AMissingFileOrEntryEndsTheReadUnloaded)
{
    std::string log = read();
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'species.tbl'!")) << log;
    EXPECT_FALSE(Intel_entries_loaded);

    // A required token missing: the entries before it stay.
    put_table("species.tbl", entry("Alpha", 1) + "$Entry:\n$Name: Beta\n$AlwaysInTechRoom: 1\n");
    cfile_rescan_roots();
    kest::testing::LogCapture again;
    intel_table_read();
    log = again.text();
    EXPECT_TRUE(contains(log, "Missing required token: [$Anim:]")) << log;
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'species.tbl'!")) << log;
    EXPECT_FALSE(Intel_entries_loaded);
    EXPECT_EQ(Intel_entries.size(), 1u);

    // A file that starts with anything else is an empty, loaded list.
    Intel_entries.clear();
    put_table("species.tbl", "#Nothing here\n");
    cfile_rescan_roots();
    intel_table_read();
    EXPECT_TRUE(Intel_entries_loaded);
    EXPECT_TRUE(Intel_entries.empty());
}
