// What the mission writer writes is a form the reader gives back as the game
// takes it: the cases the round-trip property found, each as the file that
// showed it. A comment opening that a chunk's end of the reader splits is
// text to the reader, in the copy too; a multiplayer mission keeps its
// command briefing and squadron; what the reader keeps as read (a chain
// delay below -1, a goal's team in any game type, a skybox model's name) is
// written as read; an asteroid field whose type lines the reader all ignored
// takes, with a warning, what its copy reads.
#include "mission/Editor.h"

#include "editor_test_support.h"
#include "kest_testing.h"
#include "mission_round_trip.h"
#include "missionsave_fixtures.h"

#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class WriterReadBack : public editor_test::EditorOnView {
protected:
    void TearDown() override
    {
        EditorOnView::TearDown();
        for (const char* name : {"readback.mv2", "readback-copy.mv2", "readback-copy.bak"}) {
            ::unlink(path(name).c_str());
        }
        cfile_rescan_roots();
    }

    static std::string path(const std::string& name) { return editor_test::mission_file_path(name); }

    // The round trip of text: empty when the copy opens as the file did.
    std::string round_trip(const std::string& text)
    {
        EXPECT_TRUE(kest::testing::write_file(path("readback.mv2"), text));
        cfile_rescan_roots();
        kest::testing::LogCapture log;
        return mission_testing::round_trip_fault(editor, path("readback.mv2"), path("readback-copy.mv2"));
    }

    std::string copy_text() { return kest::testing::read_file(path("readback-copy.mv2")); }

    // What the load of text logs.
    std::string load_log(const std::string& text)
    {
        EXPECT_TRUE(kest::testing::write_file(path("readback.mv2"), text));
        cfile_rescan_roots();
        kest::testing::LogCapture log;
        EXPECT_TRUE(editor.loadMission(path("readback.mv2")));
        return log.text();
    }

    // The number of the line of text that holds needle.
    static int line_of(const std::string& text, const std::string& needle)
    {
        const std::size_t at = text.find(needle);
        EXPECT_NE(at, std::string::npos) << needle;
        return at == std::string::npos
                   ? 0
                   : static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
    }

    static std::string sample()
    {
        return kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    }
};

} // namespace

// The reader cuts a line into chunks of 4,095 characters and sees an opening
// or closing of two characters only within one chunk: an arrival cue line of
// 8 KB whose "/*" starts at the chunk's last character holds no comment, and
// its copy opens as it did (it did not: the writer took "/* xx */" for a
// comment and copied it where the reader found text). A closing that the
// chunk's end splits closes nothing: the comment goes on to the next one, or
// to the end of the file, which then does not open.
TEST_F(WriterReadBack, ACommentOpeningThatAChunkEndSplitsIsTextInTheCopyToo)
{
    const std::string cue = "$Arrival Cue: ( true )";
    std::string more;
    while (more.size() < 4500) {
        more += " true";
    }
    more += " )";
    const struct {
        const char* text;
        // Where the first closing starts, on the comment's first line.
        std::size_t closing;
        bool closed_again;
    } comments[] = {
        {"/* xx */", 6, false},
        {"!* xx *!", 6, false},
        {"!* xx\nyy *!", std::string::npos, false},
        {"/* xx */ true */", 6, true},
        {"!* xx *! true *!", 6, true},
    };
    for (const auto& comment : comments) {
        for (std::size_t at = 4086; at <= 4096; ++at) {
            SCOPED_TRACE(std::string(comment.text) + " at " + std::to_string(at));
            std::string line = "$Arrival Cue: ( and";
            while (line.size() + 5 < at) {
                line += " true";
            }
            line.resize(at, ' ');
            std::string text = sample();
            text.replace(text.find(cue), cue.size(), line + comment.text + more);
            EXPECT_EQ(round_trip(text), "");
            const bool split_closing = comment.closing != std::string::npos && at + comment.closing == 4094;
            EXPECT_EQ(mission_testing::round_trip_opened(), !split_closing || comment.closed_again);
            EXPECT_FALSE(mission_testing::round_trip_refused());
        }
    }
}

// Inside a comment the reader passes over a version marker it understands
// whole within its chunk, and ends the chunk at any other ';': the copy's
// comments end where the file's did (they did not: the writer took every
// ';' in a comment for the end of the chunk, so that the "*/" after a marker
// closed nothing, and copied the cue's text after it into a comment the copy
// read as text).
TEST_F(WriterReadBack, AVersionMarkerInsideACommentIsPassedOverAsTheReaderPassesIt)
{
    // After each cue a line of a bang comment holding a block comment's
    // closing: text to a writer that reads the cue's comment on past it.
    const std::string cue = "$Arrival Cue: ( true )";
    const std::string after = "\n!* c */ d *!";
    std::string split = "$Arrival Cue: ( and /* a";
    split.resize(4090, ' ');
    const std::pair<const char*, std::string> cases[] = {
        {"a marker the reader understands", "$Arrival Cue: ( true /* a ;;MVO 3.6.8;; b */ )" + after},
        {"a marker in front of the formula's text", "$Arrival Cue: ( /* ;;MVO 3.6.8;; */ true /* c */ )" + after},
        {"a bang comment's marker", "$Arrival Cue: ( true !* a ;;MVO 3.6.8;; b *! )\n/* c *! d */"},
        {"a marker of a later version", "$Arrival Cue: ( true /* a ;;MVO 999.0;; b */\n */ )" + after},
        {"a plain ';'", "$Arrival Cue: ( true /* a ; b */\n */ )" + after},
        {"a marker split by the chunk's end", split + ";;MVO 3.6.8;; */\n true */ true )" + after},
    };
    for (const auto& [what, line] : cases) {
        SCOPED_TRACE(what);
        std::string text = sample();
        text.replace(text.find(cue), cue.size(), line);
        EXPECT_EQ(round_trip(text), "");
        EXPECT_TRUE(mission_testing::round_trip_opened());
    }
}

// A cooperative mission's command briefing stages and the squadron it
// reassigns the player to are read by the reader in every game type and
// shown by the editor: the copy keeps them.
TEST_F(WriterReadBack, AMultiplayerMissionKeepsItsCommandBriefingAndSquadron)
{
    std::string text = save_fixtures::complete_mission();
    ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, "+Game Type Flags: 1\n", "+Game Type Flags: 10\n"));
    EXPECT_EQ(round_trip(text), "");
    const std::string copy = copy_text();
    EXPECT_NE(copy.find("#Command Briefing\n\n$Stage Text:\n XSTR(\"Listen up.\", -1)\n$end_multi_text"), std::string::npos) << copy;
    EXPECT_NE(copy.find("+SquadReassignName: Red Squadron"), std::string::npos) << copy;
    ASSERT_EQ(Command_briefings[0].num_stages, 1);
    EXPECT_EQ(Command_briefings[0].stage[0].text, "Listen up.");
}

// Values the reader keeps as read, though no dialog gives them, are written
// as read: a chain delay below -1, a goal's team in a single-player mission
// (one out of range is -1 to the reader), a skybox model named without its
// extension (the game loads the model of that very name), an escort priority
// without the escort flag.
TEST_F(WriterReadBack, ValuesTheReaderKeepsAsReadAreWrittenAsRead)
{
    const struct {
        std::string from;
        std::string to;
        std::string written;
    } cases[] = {
        {"+Chained: 10", "+Chained: -10", "+Chained: -10\n"},
        {"( is-destroyed-delay 0 \"Raider\" )\n+Score: 20\n", "( is-destroyed-delay 0 \"Raider\" )\n+Score: 20\n+Team: 7\n",
         "+Team: -1\n"},
        {"$Skybox Model: \n", "$Skybox Model: box\n", "$Skybox Model: box\n"},
        // An escort priority of a ship without the escort flag.
        {"\"player-start\" )\n+Respawn Priority: 0\n", "\"player-start\" )\n+Respawn Priority: 0\n+Escort Priority: 40\n",
         "+Escort priority: 40\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = sample();
        ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, c.from, c.to));
        EXPECT_EQ(round_trip(text), "");
        EXPECT_NE(copy_text().find(c.written), std::string::npos) << copy_text();
    }
}

// An asteroid field whose every type line the reader ignored has no type,
// which no file says (a field without a type line takes the first): the load
// gives it the first type with a warning naming the line, and the copy reads
// the same.
TEST_F(WriterReadBack, AnAsteroidFieldOfNoTypeTakesTheFirstWithAWarningNamingItsLine)
{
    std::string text = sample();
    ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, "+Field Debris Type: 0\n", "+Field Debris Type: 99\n"));
    const int line = line_of(text, "+Field Debris Type: 99");
    const std::string log_text = load_log(text);
    EXPECT_NE(log_text.find("Line " + std::to_string(line) +
                            ": The asteroid field takes none of the asteroid types its lines give (types run from 0 "
                            "to 2); the editor gives it the first"),
              std::string::npos)
        << log_text;
    EXPECT_EQ(Asteroid_field.field_debris_type[0], 1);
    EXPECT_EQ(round_trip(text), "");
    EXPECT_NE(copy_text().find("+Field Debris Type: 0\n"), std::string::npos);
}

// The editor takes the start ship for a player start whether the file flags
// it one or not, and a save flags it: the reader makes the cargo of every
// ship flagged a player start known, and so does the load, saying so.
TEST_F(WriterReadBack, AStartShipTheFileDoesNotFlagIsAPlayerStartWhoseCargoIsKnown)
{
    std::string text = sample();
    ASSERT_NO_FATAL_FAILURE(
        save_fixtures::replace_once(text, "+Flags: ( \"cargo-known\" \"player-start\" )\n", "+Flags: ( )\n"));
    const int line = line_of(text, "$Name: Alpha 1\n");
    const std::string log_text = load_log(text);
    EXPECT_NE(log_text.find("Line " + std::to_string(line) +
                            ": The start ship \"Alpha 1\" is not flagged \"player-start\"; the editor makes it a "
                            "player start, whose cargo is known"),
              std::string::npos)
        << log_text;
    const int alpha = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(alpha, 0);
    EXPECT_TRUE(Ships[alpha].flags[Ship::Ship_Flags::Cargo_revealed]);
    EXPECT_EQ(round_trip(text), "");
}

// A comment on a line of its own in front of the end of a text of several
// lines is out of the text the reader reads: the copy keeps it in front of
// the end of a text written in quotes (where it adds nothing to the text),
// and leaves it out of the notes, which are written as read.
TEST_F(WriterReadBack, ACommentInFrontOfATextsEndIsKeptButInTheNotes)
{
    const struct {
        const char* line; // the text's last line
        const char* end;
        bool kept;
    } cases[] = {
        {"Escort the cargo box while Beta wing patrols the jump node.\n", "$end_multi_text", true},
        {"Command here.  Keep the cargo box safe.\n", "$end_multi_text", true},
        {"Alpha wing meets the cargo box at the jump node.\n", "$end_multi_text", true},
        {"Keep the cargo box in one piece.\n", "$end_multi_text", true},
        {"The cargo box made it through.\n", "$end_multi_text", true},
        {"Alpha 1, the box is yours to guard.\n", "$end_multi_text", true},
        {"A single-player mission that uses every section.\n", "$End Notes:", false},
    };
    const std::string comment = "; in front of the end\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = sample();
        const std::string at = std::string(c.line) + c.end;
        ASSERT_NE(text.find(at), std::string::npos);
        text.insert(text.find(at) + std::strlen(c.line), comment);
        EXPECT_EQ(round_trip(text), "");
        const std::string copy = copy_text();
        EXPECT_EQ(copy.find(comment + c.end) != std::string::npos, c.kept);
        EXPECT_EQ(copy.find(comment) != std::string::npos, c.kept);
    }
}
