/*
 * Feeds short mission texts to the name list reader and checks the global alternate type and
 * callsign lists it fills. The fixture's parse() puts the parser at the start of a text; a test
 * then calls the reader, or the add, remove and lookup functions directly, and compares counts and
 * names. The lists outlive a test, so each test starts from a reset or from a read that empties
 * them.
 */
#include "mission/missionplayers.h"

#include "parse/parselo.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NameLists : public kest::testing::TableTest {
protected:
    void parse(const std::string& text)
    {
        // Held in the fixture so that the pointer handed to the parser stays valid after this
        // function returns, until the next parse().
        m_text = text;
        load_default_file_text(m_text.c_str(), m_text.size());
        reset_parse_position();
    }

private:
    std::string m_text;
};

} // namespace

TEST_F(NameLists, SectionsReadTheirNamesAndConsumeTheirEnd)
{
    // A stale count, to show that a text without an alternate types section still empties that
    // list.
    Alt_type_count = 5;
    parse("#Callsigns:\n#end\n#Players\n");
    mission_read_name_lists();
    EXPECT_EQ(Alt_type_count, 0);
    EXPECT_EQ(Callsign_count, 0);
    EXPECT_TRUE(check_token("#Players"));

    std::string text = "#Alternate Types:\n$Alt: Freighter\n$Alt: Tanker\n#end\n#Callsigns:\n";
    // Two names more than the list holds. The count stops at MAX_CALLSIGNS, yet the surplus must
    // be consumed too, or #Players would not be the next token.
    for (int i = 0; i < MAX_CALLSIGNS + 2; ++i) {
        text += "$Callsign: Call" + std::to_string(i) + "\n";
    }
    parse(text + "#end\n#Players\n");
    mission_read_name_lists();
    EXPECT_EQ(Alt_type_count, 2);
    EXPECT_STREQ(mission_alt_type_name(1), "Tanker");
    EXPECT_EQ(Callsign_count, MAX_CALLSIGNS);
    EXPECT_STREQ(Callsign_names[99], "Call99");
    EXPECT_TRUE(check_token("#Players"));
}

TEST_F(NameLists, RemovingMovesTheLastNameIntoTheGap)
{
    mission_callsign_reset();
    EXPECT_EQ(mission_callsign_add("Alpha"), 0);
    EXPECT_EQ(mission_callsign_add("Bravo"), 1);
    EXPECT_EQ(mission_callsign_add("Charlie"), 2);
    EXPECT_EQ(mission_callsign_add(nullptr), -1);
    // Names match by exact case, so this removes nothing and the count stays at 3.
    mission_callsign_remove("alpha");
    EXPECT_EQ(Callsign_count, 3);
    // Charlie moves from index 2 to 0 while Bravo keeps index 1, so an index held across a removal
    // may come to name another callsign.
    mission_callsign_remove("Alpha");
    ASSERT_EQ(Callsign_count, 2);
    EXPECT_STREQ(mission_callsign_name(0), "Charlie");
    EXPECT_STREQ(mission_callsign_name(1), "Bravo");
    EXPECT_EQ(mission_callsign_lookup("Charlie"), 0);
    EXPECT_EQ(mission_callsign_lookup("charlie"), -1);
    EXPECT_EQ(mission_callsign_lookup(nullptr), -1);

    // An index outside the list warns once per run.
    kest::testing::LogCapture log;
    EXPECT_STREQ(mission_callsign_name(2), "");
    EXPECT_STREQ(mission_callsign_name(-1), "");
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 1);
    EXPECT_TRUE(contains(text, "invalid callsign"));

    mission_alt_types_reset();
    // Equal names are not merged: each add takes a new index until the list is full.
    for (int i = 0; i < MAX_ALT_TYPE_NAMES; ++i) {
        EXPECT_EQ(mission_alt_type_add("Type"), i);
    }
    EXPECT_EQ(mission_alt_type_add("One too many"), -1);
}
