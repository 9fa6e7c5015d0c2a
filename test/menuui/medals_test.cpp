/*
 * Reads medal tables with medals_table_read and checks the globals it fills: the medals, their
 * places on the screen, the count and the index of the rank insignia. Small builders put the table
 * text together, and the fixture returns either the log of a read or its fatal report. A read
 * starts the list afresh, so one test can read several tables in a row. The last test runs the
 * "medals" console command, which changes the current player's medal counts and rank by the
 * indexes of the table just read.
 */
#include "menuui/medals.h"

#include "console_runner.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MedalsTable : public kest::testing::TableTest {
protected:
    void TearDown() override
    {
        // These four describe one table and are reset together; -1 stands for no rank entry.
        Medals.clear();
        Medal_display_positions.clear();
        Num_medals = 0;
        Medal_rank_entry = -1;
        TableTest::TearDown();
    }

    std::string read(const std::string& contents)
    {
        put_table("medals.tbl", contents);
        index_tables();
        // Without this check a failed setup would go on into the reader, since a fatal assertion
        // in a helper does not end its caller.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        medals_table_read();
        return log.text();
    }

    // A fatal report of the reader, "" when there was none.
    std::string read_stopping(const std::string& contents)
    {
        put_table("medals.tbl", contents);
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // Has fatal reports thrown as exceptions for the read below; the flag set after the catch
        // ends this on both paths.
        stop_on_reports();
        kest::testing::ScopedExceptionMode exceptions;
        std::string error;
        try {
            medals_table_read();
        } catch (const os::dialogs::ErrorException& e) {
            error = e.what();
        }
        Cmdline_noninteractive = true;
        return error;
    }
};

// An entry: placed comes before "$Num mods:", extra after it.
std::string medal(const std::string& name, const std::string& extra = "", const std::string& placed = "")
{
    // The order of the lines matters to the reader, which is why there are two places to put
    // additional ones. The bitmap is named after the medal: "Beta" gets "Beta_bitmap".
    return "$Name: " + name + "\n$Bitmap: " + name + "_bitmap\n" + placed + "$Num mods: 1\n" + extra;
}

// The kill count is what makes an entry a badge and lets a promotion text follow it. The text
// names no persona, so it is the default one.
std::string badge(const std::string& name, int kills)
{
    return medal(name, "+Num Kills: " + std::to_string(kills) + "\n$Promotion Text:\nWell done.\n$end_multi_text\n");
}

// Adds only the section's frame. A test that needs header values, or a table without its end,
// writes the frame itself.
std::string table(const std::string& entries)
{
    return "#Medals\n" + entries + "#End\n";
}

} // namespace

TEST_F(MedalsTable, SampleTableReadsWithItsRankAndBadges)
{
    put_sample_table("medals.tbl");
    // Ends the test here if indexing failed, before the reader runs on a table it cannot find.
    ASSERT_NO_FATAL_FAILURE(index_tables());
    kest::testing::LogCapture log;
    medals_table_read();
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 0) << text;

    ASSERT_EQ(Num_medals, 8);
    ASSERT_EQ(Medals.size(), 8u);
    ASSERT_EQ(Medal_display_positions.size(), 8u);
    EXPECT_EQ(Medal_rank_entry, 3);
    EXPECT_STREQ(Medals[3].name, "Rank");
    EXPECT_EQ(Medals[3].num_versions, 10);
    // Rank counts its versions from one without being told to; other medals do not.
    EXPECT_TRUE(Medals[3].version_starts_at_one);
    EXPECT_FALSE(Medals[0].version_starts_at_one);
    EXPECT_STREQ(medal_display_name(Medals[0]), "Comet Star");
    // The name shown can differ from the name used for lookup: this medal is found as "lantern
    // cross", in any case, but shown with its longer title.
    EXPECT_STREQ(medal_display_name(Medals[1]), "Lantern Cross of Valour");
    EXPECT_EQ(medal_lookup("lantern cross"), 1);
    // Defaults by place, and the layout's defaults.
    EXPECT_EQ(Medal_display_positions[1].x640, 486);
    EXPECT_EQ(Medal_display_positions[1].y1024, 75);
    EXPECT_STREQ(Medals[7].debrief_bitmap, "DebriefMedal07");
    EXPECT_STREQ(Medals_background_filename, "MedalsDisplayEmpty");
    EXPECT_EQ(Medals_exit_button_hotspot, -1);
    EXPECT_EQ(Medals_label_coords[1][2], 480);
    // The badges, their voices and default texts.
    EXPECT_EQ(Medals[5].kills_needed, 20);
    EXPECT_EQ(Medals[7].kills_needed, 100);
    EXPECT_STREQ(Medals[6].voice_base, "badge_silver");
    // Promotion texts are kept by persona, and the key -1 holds the default text.
    ASSERT_EQ(Medals[6].promotion_text.count(-1), 1u);
    // rfind from position 0 can only match at the start, so this tests for a beginning without
    // fixing the whole text.
    EXPECT_EQ(Medals[6].promotion_text.at(-1).rfind("Fifty kills", 0), 0u);
    EXPECT_EQ(Medals[0].promotion_text.size(), 0u);
}

TEST_F(MedalsTable, HeaderAndEntryValuesReplaceTheDefaults)
{
    // Gives only part of the header, and each position for one screen size only, so that replaced
    // and kept defaults stand side by side.
    const std::string text = read("#Medals\n+Background Bitmap: Back\n+Exit Button Hotspot Index: 4\n"
                                  "+Callsign Position 1024: 10 20\n+Label Position 640: 1 2 3\n" +
                                  medal("Rank", "+Version starts at 1: no\n") +
                                  medal("Placed", "+Available From Start: yes\n",
                                      "+Position 640: 5 6\n+Position 1024: 7 8\n+Debriefing Bitmap: Shown\n") +
                                  "#End\n");
    EXPECT_EQ(warnings_in(text), 0) << text;
    EXPECT_STREQ(Medals_background_filename, "Back");
    EXPECT_STREQ(Medals_mask_filename, "Medals-M");
    EXPECT_EQ(Medals_exit_button_hotspot, 4);
    // Row 0 is for 640 and row 1 for 1024. Only the 1024 callsign position was given, so row 0
    // keeps its default.
    EXPECT_EQ(Medals_callsign_coords[0][1], 54);
    EXPECT_EQ(Medals_callsign_coords[1][0], 10);
    EXPECT_EQ(Medals_label_coords[0][2], 3);
    ASSERT_EQ(Num_medals, 2);
    // An explicit "no" wins over the rule that Rank starts at one.
    EXPECT_FALSE(Medals[0].version_starts_at_one);
    EXPECT_EQ(Medal_display_positions[1].x640, 5);
    EXPECT_EQ(Medal_display_positions[1].y1024, 8);
    EXPECT_STREQ(Medals[1].debrief_bitmap, "Shown");
    EXPECT_TRUE(Medals[1].available_from_start);
}

TEST_F(MedalsTable, WithoutRankTheFirstMedalIsTheInsignia)
{
    const std::string text = read(table(medal("Alpha") + medal("Beta")));
    // A missing Rank is a warning and not a fatal report: the read goes on and index 0 stands in.
    EXPECT_TRUE(contains(text, "Could not find the 'Rank' medal!")) << text;
    EXPECT_EQ(Medal_rank_entry, 0);
    EXPECT_EQ(Num_medals, 2);
}

TEST_F(MedalsTable, BadgesMustRiseInKills)
{
    // In kills, 0 stands for a plain medal without a kill count; other numbers make a badge.
    struct Case {
        std::vector<int> kills;
        bool stops;
    };
    // The plain medal between 5 and 10 does not disturb the order. 10 then 5 stops the read, and
    // so does -1, even as the first badge. Equal counts such as 3 and 3 pass, so the counts may
    // stay level but not fall.
    for (const Case& c : {Case{{5, 0, 10}, false}, Case{{10, 5}, true}, Case{{-1}, true}, Case{{3, 3}, false}}) {
        std::string entries = medal("Rank");
        for (std::size_t i = 0; i < c.kills.size(); ++i) {
            entries += c.kills[i] == 0 ? medal("Plain " + std::to_string(i))
                                       : badge("Badge " + std::to_string(i), c.kills[i]);
        }
        const std::string error = read_stopping(table(entries));
        if (c.stops) {
            EXPECT_TRUE(contains(error, "Badges must appear sorted by lowest kill # first in medals.tbl")) << error;
        } else {
            EXPECT_EQ(error, "");
            // One more than the cases list, for the Rank entry in front.
            EXPECT_EQ(Num_medals, static_cast<int>(c.kills.size()) + 1);
        }
    }
}

TEST_F(MedalsTable, PromotionTextsByPersona)
{
    // Three badges with different texts: one gives the default twice, one gives only a text for a
    // refused persona, and one has a default and a text for persona 2.
    const std::string text =
        read(table(medal("Rank") +
                   medal("Twice", "+Num Kills: 1\n$Promotion Text:\nFirst\n$end_multi_text\n"
                                  "$Promotion Text:\nSecond\n$end_multi_text\n") +
                   medal("Personal", "+Num Kills: 2\n$Promotion Text:\nBad\n$end_multi_text\n+Persona: -2\n") +
                   medal("Voiced", "+Num Kills: 3\n$Wavefile 1: one\n$Wavefile Base: base\n$Promotion Text:\n"
                                   "Default\n$end_multi_text\n$Promotion Text:\nFor two\n$end_multi_text\n"
                                   "+Persona: 2\n")));
    ASSERT_EQ(Num_medals, 4);
    ASSERT_EQ(Medals[1].promotion_text.size(), 1u);
    // A second text without a persona replaces the first and gives no warning.
    EXPECT_EQ(Medals[1].promotion_text.at(-1), "Second");

    EXPECT_TRUE(contains(text, "Debriefing text for Personal is assigned to an invalid persona: -2 (must be 0 or "
                               "greater).")) << text;
    EXPECT_TRUE(contains(text, "Personal medal is missing default debriefing text.")) << text;
    // The text for persona -2 is dropped, which leaves the badge without a default. That is a
    // second warning, and an entry under -1 is still made, so a lookup of the default finds one.
    ASSERT_EQ(Medals[2].promotion_text.size(), 1u);
    EXPECT_EQ(Medals[2].promotion_text.at(-1), "");

    // The base given later wins over the name taken from "$Wavefile 1".
    EXPECT_STREQ(Medals[3].voice_base, "base");
    EXPECT_EQ(Medals[3].promotion_text.at(2), "For two");
    // Both warnings come from the badge "Personal"; the other two are read without one.
    EXPECT_EQ(warnings_in(text), 2) << text;
}

TEST_F(MedalsTable, AMedalPastTheEighteenthHasNoDefaultPlace)
{
    std::string entries = medal("Rank");
    // Rank and these seventeen fill the indexes 0 to 17, the ones that have default places.
    for (int i = 1; i < 18; ++i) {
        entries += medal("Medal " + std::to_string(i));
    }
    entries += medal("Nineteenth") + medal("Twentieth", "", "+Debriefing Bitmap: Own\n");
    const std::string text = read(table(entries));
    ASSERT_EQ(Num_medals, 20);
    // Index 17 is the last one with defaults, so this pins the edge from the inside and index 18
    // from the outside.
    EXPECT_EQ(Medal_display_positions[17].x640, 300);
    EXPECT_STREQ(Medals[17].debrief_bitmap, "DebriefCrest");
    const medal_display_position& place = Medal_display_positions[18];
    EXPECT_EQ(place.x640, 0);
    EXPECT_EQ(place.y640, 0);
    EXPECT_EQ(place.x1024, 0);
    EXPECT_EQ(place.y1024, 0);
    EXPECT_STREQ(Medals[18].debrief_bitmap, "");
    EXPECT_TRUE(contains(text, "No default GR_640 position for medal 'Nineteenth'!")) << text;
    EXPECT_TRUE(contains(text, "No default GR_1024 position for medal 'Nineteenth'!")) << text;
    EXPECT_TRUE(contains(text, "No default debriefing bitmap for medal 'Nineteenth'!")) << text;
    EXPECT_FALSE(contains(text, "No default debriefing bitmap for medal 'Twentieth'!")) << text;
    // Three for the nineteenth, which lacks both positions and a bitmap, and two for the
    // twentieth, which names its own bitmap.
    EXPECT_EQ(warnings_in(text), 5) << text;
}

TEST_F(MedalsTable, APromotionTextBelongsOnlyToABadge)
{
    // "Plain" has no kill count, so the reader does not expect a text after it. It reports the
    // token and moves on to the next "$Name:", which is why "Later" is still read.
    const std::string text =
        read(table(medal("Rank") + medal("Plain") + "$Promotion Text:\nStray\n$end_multi_text\n" + medal("Later")));
    EXPECT_TRUE(contains(text, "Required token = [#End] or [$Name:], found [$Promotion Text:]")) << text;
    ASSERT_EQ(Num_medals, 3);
    EXPECT_EQ(Medals[1].kills_needed, 0);
    EXPECT_EQ(Medals[1].promotion_text.size(), 0u);
    EXPECT_STREQ(Medals[2].name, "Later");

    // A table that ends early keeps what was read.
    const std::string cut = read("#Medals\n" + medal("Rank") + medal("Last"));
    EXPECT_TRUE(contains(cut, "TABLES: Unable to parse 'medals.tbl'!")) << cut;
    // Counts this table alone; the three medals of the read before are gone.
    EXPECT_EQ(Num_medals, 2);
}

TEST_F(MedalsTable, ConsoleCommandGrantsAndRevokesMedals)
{
    read(table(medal("Rank") + medal("Star") + medal("Cross")));
    using kest::testing::run_console_command;

    // No player is set yet. Granting needs one, while the help text below is given without.
    EXPECT_EQ(run_console_command("medals 1"), "Error! Current Player not active or loaded");
    EXPECT_EQ(run_console_command("medals help"),
        "Usage: medals all | clear | promote | demote | [index]\n       [index] --  index of medal to grant\n"
        "       with no parameters, displays the available medals");

    player pilot;
    // One count for each of the table's three medals, because the command uses the medal's index
    // here.
    pilot.stats.medal_counts.assign(3, 0);
    Player = &pilot;
    // The command prints rank names, so the two highest ranks it will reach need one.
    std::strcpy(Ranks[RANK_HIGHEST].name, "Top");
    std::strcpy(Ranks[RANK_HIGHEST - 1].name, "Next");

    EXPECT_EQ(run_console_command("medals"), "The following medals are available:\n0: Rank\n1: Star\n2: Cross");
    EXPECT_EQ(run_console_command("medals 2"), "Granted Cross");
    EXPECT_EQ(run_console_command("medals 3"), "Medal index 3 is out of range");
    EXPECT_EQ(run_console_command("medals -1"), "Medal index -1 is out of range");
    EXPECT_EQ(run_console_command("medals all"), "Granted all medals");
    // Cross was granted by its index and again by "all", which makes 2. The refused indexes 3 and
    // -1 changed nothing.
    EXPECT_EQ(pilot.stats.medal_counts, (std::vector<int>{1, 1, 2}));
    pilot.stats.rank = 9;
    EXPECT_EQ(run_console_command("medals status"), "You have the following medals:\n1 Rank\n1 Star\n2 Cross\nTop");
    EXPECT_EQ(run_console_command("medals promote"), "Promoted to Top");
    // Rank 9 is the highest, so promoting leaves it there, though the command still names the
    // rank.
    EXPECT_EQ(pilot.stats.rank, 9);
    EXPECT_EQ(run_console_command("medals demote"), "Demoted to Next");
    EXPECT_EQ(pilot.stats.rank, 8);
    EXPECT_EQ(run_console_command("medals clear"), "Cleared all medals");
    EXPECT_EQ(pilot.stats.medal_counts, (std::vector<int>{0, 0, 0}));

    // The pilot is a local of this test, so the global pointer must let go of it before the test
    // ends.
    Player = nullptr;
    Ranks[RANK_HIGHEST] = rank_record();
    Ranks[RANK_HIGHEST - 1] = rank_record();
}
