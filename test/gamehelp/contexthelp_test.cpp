/*
 * Reads small help tables into the global list Help_overlays and checks what each overlay holds,
 * how bad counts end a file, and what the console commands for reloading and nudging do. Most
 * tests pass a table's text through the fixture's read(), which returns the log of that reading,
 * and then inspect the list. Reading adds to or redefines what is there, so overlays stay between
 * two reads of a test until the fixture clears them.
 */
#include "gamehelp/contexthelp.h"

#include "console_runner.h"
#include "parse/parselo_modular.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HelpOverlays : public kest::testing::TableTest {
protected:
    // The overlays and the choice of the shown one are globals. The index -1 means that none is
    // shown, which the next test starts from.
    void TearDown() override
    {
        help_overlay_clear();
        Help_overlay_current = -1;
        Help_overlay_current_resolution = 0;
        TableTest::TearDown();
    }

    std::string read(const std::string& name, const std::string& contents)
    {
        put_table(name, contents);
        index_tables();
        // A fatal failure inside the helpers returns only from them, so it is checked here before
        // the table is read. The log capture starts after that and holds only what the reader
        // itself logs.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        help_overlay_read_table(name.c_str());
        return log.text();
    }
};

// The first overlay names no resolution count and gets two, so each element lists its values for
// the first resolution and then for the second, across line ends if need be. "+text 5 6" and "7 8"
// are thus one text at (5, 6) and (7, 8).
const char* const Two_overlays = "$Main Hall Help\n"
                                 "+font 1 2\n"
                                 "+pline 2\n"
                                 "10 20 30 40\n"
                                 "11 21 31 41\n"
                                 "+text 5 6\n"
                                 "7 8 The exit door\n"
                                 "+right_bracket 100 200 300 400\n"
                                 "+left_bracket 1 2 3 4\n"
                                 "+left_bracket 5 6 7 8\n"
                                 "$end\n"
                                 "$Three Screens\n"
                                 "+resolutions 3\n"
                                 "+text 1 1 2 2 3 3 Shown once\n"
                                 "$end\n";

} // namespace

TEST_F(HelpOverlays, ElementsAreReadOncePerResolution)
{
    const std::string text = read("help.tbl", Two_overlays);
    EXPECT_EQ(warnings_in(text), 0) << text;
    ASSERT_EQ(Help_overlays.size(), 2u);

    const help_overlay& hall = Help_overlays[0];
    EXPECT_STREQ(hall.overlay_name, "Main Hall Help");
    EXPECT_EQ(hall.resolution_count, 2);
    EXPECT_EQ(hall.fonts, (std::vector<int>{1, 2}));
    ASSERT_EQ(hall.polyline_count, 1);
    ASSERT_EQ(hall.polylines.size(), 2u);
    // Two vertices per resolution: the first two pairs, then the next two.
    const help_polyline& low = hall.polylines[0][0];
    const help_polyline& high = hall.polylines[1][0];
    EXPECT_EQ(low.vertex_count, 2);
    ASSERT_EQ(low.vertices.size(), 2u);
    EXPECT_EQ(low.vertices[1].x, 30.0f);
    EXPECT_EQ(low.vertices[1].y, 40.0f);
    EXPECT_EQ(low.vertices[1].z, 0.0f);
    ASSERT_EQ(high.vertices.size(), 2u);
    EXPECT_EQ(high.vertices[0].x, 11.0f);
    EXPECT_EQ(hall.texts[1][0].x, 7);
    EXPECT_EQ(hall.texts[0][0].text, "The exit door");
    // A text's words are stored with the first resolution only; the others hold just its position.
    EXPECT_EQ(hall.texts[1][0].text, "");
    EXPECT_EQ(hall.right_bracket_count, 1);
    EXPECT_EQ(hall.right_brackets[1][0].y, 400);
    EXPECT_EQ(hall.left_bracket_count, 2);
    // The second left bracket is "5 6 7 8", so its place in the second resolution is (7, 8).
    EXPECT_EQ(hall.left_brackets[1][1].x, 7);

    const help_overlay& three = Help_overlays[1];
    EXPECT_EQ(three.resolution_count, 3);
    // Without "+font" there is still one entry per resolution, each 0.
    EXPECT_EQ(three.fonts, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(three.text_count, 1);
    ASSERT_EQ(three.texts.size(), 3u);
    EXPECT_EQ(three.texts[2][0].x, 3);
    EXPECT_EQ(three.texts[0][0].text, "Shown once");
    EXPECT_EQ(three.texts[1][0].text, "");
    EXPECT_EQ(three.texts[2][0].text, "");

    EXPECT_EQ(help_overlay_index("three screens"), 1);
    EXPECT_EQ(help_overlay_index("Nothing"), -1);
}

TEST_F(HelpOverlays, AModularPartRedefinesAnOverlay)
{
    read("help.tbl", Two_overlays);
    // The name matches despite its case, so the list stays at two overlays. The new entry replaces
    // the old one whole instead of merging with it: the line, text and left brackets it does not
    // mention are gone.
    const std::string text = read("more-hlp.tbm", "$MAIN HALL HELP\n+resolutions 1\n+right_bracket 9 9\n$end\n");
    EXPECT_EQ(warnings_in(text), 0) << text;
    ASSERT_EQ(Help_overlays.size(), 2u);
    const help_overlay& hall = Help_overlays[0];
    EXPECT_EQ(hall.resolution_count, 1);
    EXPECT_EQ(hall.polyline_count, 0);
    EXPECT_EQ(hall.text_count, 0);
    EXPECT_EQ(hall.left_bracket_count, 0);
    EXPECT_EQ(hall.right_bracket_count, 1);
    ASSERT_EQ(hall.right_brackets.size(), 1u);
    EXPECT_EQ(hall.right_brackets[0][0].x, 9);
}

TEST_F(HelpOverlays, BadResolutionCountsAndCountsEndTheFile)
{
    // Read while the program runs: a bad count ends the file, not the program.
    const std::string text = read("help.tbl", "$First\n+resolutions 1\n+text 1 1 kept\n$end\n"
                                              "$Second\n+resolutions 0\n$end\n$Third\n$end\n");
    EXPECT_TRUE(contains(text, "TABLES: Unable to parse 'help.tbl'!  Error message = +resolutions in help.tbl is 0. "
                               "(Must be 1 or greater).")) << text;
    // "First" was read whole before the error and stays. "Third" comes after the bad count and is
    // never reached.
    ASSERT_EQ(Help_overlays.size(), 2u);
    EXPECT_EQ(Help_overlays[0].text_count, 1);
    EXPECT_EQ(help_overlay_index("Third"), -1);

    // The count promises far more vertices than the single pair given, and must end as a parse
    // error.
    const std::string huge = read("help.tbl", "$Lines\n+pline 2000000000\n1 2\n$end\n");
    EXPECT_TRUE(contains(huge, "TABLES: Unable to parse 'help.tbl'!")) << huge;

    kest::testing::LogCapture log;
    help_overlay_read_table(nullptr);
    EXPECT_TRUE(contains(log.text(), "Error message = Invalid filename")) << log.text();
}

TEST_F(HelpOverlays, ReloadCommandReadsTheTableAndItsParts)
{
    put_table("help.tbl", Two_overlays);
    put_table("extra-hlp.tbm", "$Extra\n+resolutions 1\n+left_bracket 4 4\n$end\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // A stray blank overlay shows whether a reload empties the list first: the tables hold three
    // overlays, so 4 would mean that it was kept.
    Help_overlays.emplace_back();

    // Asking for help prints the usage and the tables are read all the same, as the list goes from
    // the one blank overlay to three. The main table comes first, which puts "Extra" at index 2.
    EXPECT_EQ(kest::testing::run_console_command("help_reload help"), "Usage: sample\nCrashes your machine.");
    ASSERT_EQ(Help_overlays.size(), 3u);
    EXPECT_EQ(help_overlay_index("Extra"), 2);
    EXPECT_EQ(kest::testing::run_console_command("help_reload"), "");
    EXPECT_EQ(Help_overlays.size(), 3u);
}

TEST_F(HelpOverlays, NudgesMoveTheShownOverlayOnly)
{
    read("help.tbl", Two_overlays);
    using kest::testing::run_console_command;
    EXPECT_EQ(run_console_command("help_nudgepline_x help"),
        "Usage: help_nudgepline [pline_number] [vertex_number] [distance]");
    EXPECT_EQ(run_console_command("help_nudgerbracket_y --help"), "Usage: help_nudgerbracket_y [num] [amount]");

    // No overlay is shown: nothing moves.
    run_console_command("help_nudgetext_x 0 5");
    EXPECT_EQ(Help_overlays[0].texts[0][0].x, 5);

    Help_overlay_current = 0;
    // Nudges apply to the shown resolution only, here the second.
    Help_overlay_current_resolution = 1;
    run_console_command("help_nudgetext_x 0 5");
    // The element number counts from 0: bracket 1 is the second one, and its y goes from 8 to 5.
    run_console_command("help_nudgelbracket_y 1 -3");
    run_console_command("help_nudgepline_y 0 1 10");
    // There is only one right bracket, so number 4 names none and bracket 0 keeps its x of 300.
    run_console_command("help_nudgerbracket_x 4 10");
    EXPECT_EQ(Help_overlays[0].texts[1][0].x, 12);
    EXPECT_EQ(Help_overlays[0].texts[0][0].x, 5);
    EXPECT_EQ(Help_overlays[0].left_brackets[1][1].y, 5);
    EXPECT_EQ(Help_overlays[0].polylines[1][0].vertices[1].y, 51.0f);
    EXPECT_EQ(Help_overlays[0].right_brackets[1][0].x, 300);
    // The status lists the vertices of the shown resolution and includes the nudge above: 41 + 10
    // = 51.
    EXPECT_EQ(run_console_command("help_nudgepline_x status"), "pline 0 on overlay 0 vertices are now ( 11  21) ( 31  51)");
}
