/*
 * Checks how cutscenes.tbl is turned into the global Cutscenes list and how entries are later
 * marked viewable by file name. The fixture puts a three-entry table into a temporary game folder,
 * starts it and reads the table before each test. Because the list is global, it is cleared after
 * each test that fills it.
 */
#include "cutscene/cutscenes.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include "game_folder.h"
#include "kest_testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kest::testing::GameFolder;
using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;

// The entries differ on purpose: one description spans two lines, file names mix upper and lower
// case, and the last entry sets both options to "no", which must leave its flags at 0.
const char* const Table = R"(#Cutscenes
$Filename: intro2.mve
$Name: The second intro
$Description:
    Another start,
    over two lines.
$end_multi_text
$Never Viewable: yes
$Filename: Intro.MVE
$Name: Intro
$Description: The first movie
$end_multi_text
$cd: 1
$Always Viewable: yes
$Filename: endpart1.webm
$Name: Ending
$Description: The end
$end_multi_text
$Always Viewable: no
$Never Viewable: no
#End
)";

class CutscenesTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game.put_table("cutscenes.tbl", Table);
        // A fatal failure in SetUp skips the test body, so no test runs against an unread table.
        ASSERT_EQ(m_game.start(), 0);
        cutscenes_read_table();
    }
    void TearDown() override { Cutscenes.clear(); }

    GameFolder m_game;
};

TEST_F(CutscenesTable, ReadsEntriesAndMakesOnlyTheFirstViewable)
{
    ASSERT_EQ(Cutscenes.size(), 3u);
    EXPECT_STREQ(Cutscenes[0].filename, "intro2.mve");
    EXPECT_STREQ(Cutscenes[0].name, "The second intro");
    // The line break is a space; the indentation of the second line stays.
    EXPECT_EQ(std::string(Cutscenes[0].description), "Another start,     over two lines.");
    // The table does not ask for the viewable bit; the entry gets it for being first, even though
    // it is also marked never viewable.
    EXPECT_EQ(Cutscenes[0].flags, CUTSCENE_VIEWABLE | CUTSCENE_NEVER_VIEWABLE);
    EXPECT_STREQ(Cutscenes[1].filename, "Intro.MVE");
    EXPECT_EQ(Cutscenes[1].flags, CUTSCENE_ALWAYS_VIEWABLE);
    EXPECT_EQ(Cutscenes[2].flags, 0);

    // Reading again starts over.
    Cutscenes[2].flags = CUTSCENE_VIEWABLE;
    cutscenes_read_table();
    // Three entries rather than six show that the list was replaced, and the flag set by hand
    // above is gone.
    ASSERT_EQ(Cutscenes.size(), 3u);
    EXPECT_EQ(Cutscenes[2].flags, 0);
}

TEST_F(CutscenesTable, MarksTheEntryWhoseBaseNameMatchesBeforeALongerOne)
{
    // "intro" is contained in the earlier "intro2" too: the exact name wins.
    cutscene_mark_viewable("intro.mve");
    // Case is ignored, and the new bit is added to the existing flags rather than replacing them.
    EXPECT_EQ(Cutscenes[1].flags, CUTSCENE_ALWAYS_VIEWABLE | CUTSCENE_VIEWABLE);
    EXPECT_EQ(Cutscenes[0].flags, CUTSCENE_VIEWABLE | CUTSCENE_NEVER_VIEWABLE);

    // Without an exact name the first entry containing it is marked.
    cutscene_mark_viewable("END");
    // "END" is found inside "endpart1", again without regard to case.
    EXPECT_EQ(Cutscenes[2].flags, CUTSCENE_VIEWABLE);

    ScopedExceptionMode exceptions;
    // Cleared so that a mark made in spite of the warning would be noticed.
    Cutscenes[2].flags = 0;
    EXPECT_THROW(cutscene_mark_viewable("credits.mve"), os::dialogs::WarningException);
    EXPECT_EQ(Cutscenes[2].flags, 0);
}

TEST(CutscenesTableErrors, ParseFailureKeepsTheEntriesReadBeforeIt)
{
    GameFolder game;
    // The second entry has no $Name, so reading stops there: a.webm stays in the list and b.webm
    // is not added.
    game.put_table("cutscenes.tbl", "#Cutscenes\n$Filename: a.webm\n$Name: A\n$Description: x\n$end_multi_text\n"
                                    "$Filename: b.webm\n$Description: no name\n$end_multi_text\n#End\n");
    ASSERT_EQ(game.start(), 0);
    // Parse errors are reported and then end the reading.
    const bool old_noparseerrors = Cmdline_noparseerrors;
    Cmdline_noparseerrors = true;
    LogCapture log;
    cutscenes_read_table();
    // Put back before the assertions, because a failing ASSERT would return and leave the global
    // changed for later tests.
    Cmdline_noparseerrors = old_noparseerrors;
    EXPECT_THAT(log.text(), ::testing::HasSubstr("TABLES: Unable to parse 'cutscenes.tbl'!  Error message = "));
    ASSERT_EQ(Cutscenes.size(), 1u);
    EXPECT_STREQ(Cutscenes[0].filename, "a.webm");
    Cutscenes.clear();
}

} // namespace
