// The music tables (soundtracks with their pattern lines and flags, the menu
// music entries, their limits) and the mission's music choices.
#include "gamesnd/eventmusic.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads music tables written by the test, with Kest_running set to true for the time of the test
// and then put back to its earlier value.
class MusicTables : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        m_kest = Kest_running;
        Kest_running = true;
    }
    void TearDown() override
    {
        // The tables are globals, and the counts say how much of them is in use, so zeroing the
        // counts is enough to empty them for the next test.
        Num_soundtracks = 0;
        Num_music_files = 0;
        Event_music_inited = false;
        Kest_running = m_kest;
        TableTest::TearDown();
    }

    // Writes the music table (and the music files named), reads every music
    // table; the log of the read.
    std::string read(const std::string& text, std::initializer_list<const char*> music_files = {})
    {
        // The table and the music files must be on disk before index_tables runs, since the later
        // read finds them through that index. The files hold just "x": the tests depend on whether
        // a file is there, not on its sound.
        put_table("music.tbl", text);
        for (const char* file : music_files) {
            put_file(std::string("data/music/") + file, "x");
        }
        index_tables();
        // A fatal failure in a helper ends only that helper, so it has to be looked for here
        // before going on.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The capture begins after the indexing, so the log has only what event_music_init
        // reports. A further call in the same test starts from empty tables: the second read of
        // the limits test again counts its menu entries from M0.
        kest::testing::LogCapture log;
        event_music_init();
        return log.text();
    }

    // The body must end with a line break, because the end tag follows it directly. The name may
    // bring further lines, as "t3\n+nocreate" does.
    static std::string soundtrack(const std::string& name, const std::string& body)
    {
        return "#Soundtrack Start\n$SoundTrack Name: " + name + "\n" + body + "#SoundTrack End\n";
    }

private:
    bool m_kest = false;
};

TEST_F(MusicTables, UnnamedLinesFillSlotsInTheirOrderAndAFifteenthWarns)
{
    std::string lines;
    for (int i = 0; i < 15; ++i) {
        lines += "$Name: p" + std::to_string(i) + ".ogg, " + std::to_string(i + 1) + ".5, " + std::to_string(1000 + i) +
                 "\n";
    }
    const std::string log = read(soundtrack("Main", lines));
    ASSERT_EQ(Num_soundtracks, 1);
    const soundtrack_info& track = Soundtracks[0];
    EXPECT_STREQ(track.pattern_fnames[SONG_NRML_1], "p0.ogg");
    EXPECT_STREQ(track.pattern_fnames[SONG_AARV_1], "p1.ogg");
    EXPECT_STREQ(track.pattern_fnames[SONG_NRML_2], "p12.ogg");
    EXPECT_STREQ(track.pattern_fnames[SONG_NRML_3], "p13.ogg");
    EXPECT_STREQ(track.pattern_fnames[SONG_DEAD_1], "p11.ogg");
    EXPECT_FLOAT_EQ(Pattern_num_measures[0][SONG_NRML_2], 13.5f);
    EXPECT_EQ(Pattern_samples_per_measure[0][SONG_NRML_2], 1012);
    EXPECT_EQ(track.num_patterns, MAX_PATTERNS);
    // Patterns are counted from 0 in the message, so 14 is the fifteenth line. It is dropped and
    // the fourteen before it are kept.
    EXPECT_TRUE(contains(log, "Could not find new index for pattern 14 of soundtrack 'Main'"));
    EXPECT_EQ(warnings_in(log), 1);
    // The patterns' files are missing from the music folder.
    EXPECT_EQ(track.flags & EMF_VALID, 0);
}

TEST_F(MusicTables, SoundtrackFlagsAndValidity)
{
    // The files are those put on disk for the case, which need not be all that the body names. A
    // null warning means that the read must report none.
    struct Case {
        const char* name;
        std::string body;
        std::initializer_list<const char*> files;
        int flags;
        const char* warning;
    };
    // The overlay flag is on unless the table says no, and only the word MV1 sets the cycle flag.
    // EMF_VALID needs each named file on disk, with none.wav not counted as a file. A wrong number
    // of values costs a warning but not the validity.
    const Case cases[] = {
        {"no overlay key", "$Normal 1: a.ogg 2 100\n", {"a.ogg"}, EMF_VALID | EMF_ALLIED_ARRIVAL_OVERLAY, nullptr},
        {"overlay off", "+Allied Arrival Overlay: no\n$Normal 1: a.ogg 2 100\n", {"a.ogg"}, EMF_VALID, nullptr},
        {"older cycle", "+Cycle: MV1\n$Normal 1: a.ogg 2 100\n", {"a.ogg"},
            EMF_VALID | EMF_CYCLE_MV1 | EMF_ALLIED_ARRIVAL_OVERLAY, nullptr},
        {"another cycle word", "+Cycle: other\n$Normal 1: a.ogg 2 100\n", {"a.ogg"},
            EMF_VALID | EMF_ALLIED_ARRIVAL_OVERLAY, nullptr},
        {"a file missing", "$Normal 1: a.ogg 2 100\n$Battle 1: b.ogg 2 100\n", {"a.ogg"}, EMF_ALLIED_ARRIVAL_OVERLAY,
            nullptr},
        {"none names no file", "$Normal 1: a.ogg 2 100\n$Battle 1: none.wav 2 100\n", {"a.ogg"},
            EMF_VALID | EMF_ALLIED_ARRIVAL_OVERLAY, nullptr},
        {"a number missing", "$Normal 1: a.ogg 2\n", {"a.ogg"}, EMF_VALID | EMF_ALLIED_ARRIVAL_OVERLAY,
            "Missing or additional field for soundtrack Main, pattern Normal 1"},
        {"a number too many", "$Victory 2: a.ogg 2 3 4\n", {"a.ogg"}, EMF_VALID | EMF_ALLIED_ARRIVAL_OVERLAY,
            "Missing or additional field for soundtrack Main, pattern Victory 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = read(soundtrack("Main", c.body), c.files);
        ASSERT_EQ(Num_soundtracks, 1);
        EXPECT_EQ(Soundtracks[0].flags, c.flags);
        EXPECT_EQ(warnings_in(log), c.warning != nullptr ? 1 : 0) << log;
        if (c.warning != nullptr) {
            EXPECT_TRUE(contains(log, c.warning)) << log;
        }
    }
    // Named lines: only the slots given; the others name no file.
    read(soundtrack("Main", "$Battle 2: b.ogg, 4, 200\n"), {"b.ogg"});
    // num_patterns is the highest slot used plus one, not the number of lines. One line for
    // SONG_BTTL_2 already gives SONG_BTTL_2 + 1, and the slots below it hold "none.wav".
    EXPECT_EQ(Soundtracks[0].num_patterns, SONG_BTTL_2 + 1);
    EXPECT_STREQ(Soundtracks[0].pattern_fnames[SONG_BTTL_2], "b.ogg");
    EXPECT_STREQ(Soundtracks[0].pattern_fnames[SONG_BTTL_1], "none.wav");
    EXPECT_FLOAT_EQ(Pattern_num_measures[0][SONG_BTTL_2], 4.0f);
    EXPECT_EQ(Pattern_samples_per_measure[0][SONG_BTTL_2], 200);
}

TEST_F(MusicTables, LimitsModificationsAndMenuMusic)
{
    std::string text;
    // One soundtrack more than fits, T0 to T30. T30 must be refused, and the message names T29,
    // the last one accepted.
    for (int i = 0; i < MAX_SOUNDTRACKS + 1; ++i) {
        text += soundtrack("T" + std::to_string(i), "$Normal 1: a.ogg 1 1\n");
    }
    // A known name is modified in place; an unknown one with +nocreate is
    // skipped.
    text += soundtrack("t3\n+nocreate", "+Cycle: MV1\n");
    text += soundtrack("Unknown\n+nocreate", "$Normal 1: a.ogg 1 1\n");
    // Three kinds of menu entry: one whose file exists, one that names no file, and one whose .ogg
    // is not on disk although a .wav of the same base name is.
    text += "#Menu Music Start\n$Name: Brief\n$Filename: brief.ogg\n$Name: Silent\n$Filename: none.ogg\n"
            "$Name: Lost\n$Filename: lost.ogg\n#Menu Music End\n";
    // Nothing after the first menu music section is read.
    text += soundtrack("Late", "$Normal 1: a.ogg 1 1\n");
    const std::string log = read(text, {"a.ogg", "brief.ogg", "lost.wav"});

    EXPECT_EQ(Num_soundtracks, MAX_SOUNDTRACKS);
    EXPECT_TRUE(contains(log, "Maximum number of soundtracks reached after 'T29'; max is '30'")) << log;
    EXPECT_EQ(event_music_get_soundtrack_index("T30"), -1);
    EXPECT_EQ(event_music_get_soundtrack_index("unknown"), -1);
    EXPECT_EQ(event_music_get_soundtrack_index("LATE"), -1);
    // The lookup ignores case, and the modified soundtrack keeps its index. Its second entry gave
    // only the cycle, so the pattern from the first one is still there.
    EXPECT_EQ(event_music_get_soundtrack_index("t3"), 3);
    EXPECT_NE(Soundtracks[3].flags & EMF_CYCLE_MV1, 0);
    EXPECT_STREQ(Soundtracks[3].pattern_fnames[SONG_NRML_1], "a.ogg");

    ASSERT_EQ(Num_music_files, 3);
    EXPECT_EQ(Spooled_music[0].flags, EMF_VALID);
    // The name none.ogg is stored as an empty file name. The entry is not valid but keeps its
    // index, so a lookup by name still gives 1.
    EXPECT_STREQ(Spooled_music[1].filename, "");
    EXPECT_EQ(Spooled_music[1].flags, 0);
    // Found by its base name as either kind of file.
    EXPECT_EQ(Spooled_music[2].flags, EMF_VALID);
    EXPECT_EQ(event_music_get_spooled_music_index("SILENT"), 1);

    // Fifty entries at most.
    std::string menu = "#Menu Music Start\n";
    // 51 entries for 50 places. The file m.ogg is not on disk in this test, so entries without a
    // usable file count towards the limit too.
    for (int i = 0; i < MAX_SPOOLED_MUSIC + 1; ++i) {
        menu += "$Name: M" + std::to_string(i) + "\n$Filename: m.ogg\n";
    }
    const std::string full = read(menu + "#Menu Music End\n");
    EXPECT_EQ(Num_music_files, MAX_SPOOLED_MUSIC);
    EXPECT_TRUE(contains(full,
        "Could not load spooled music file after 'M49' as maximum number of spooled music was reached (Max is 50)"));
}

TEST_F(MusicTables, ChoicesTakeTheTablesNames)
{
    // The menu entries get the indexes 0 to 3 in this order. Success and Average share a file, so
    // only their names can tell them apart, and none of the four files has to exist for the
    // choice.
    read(soundtrack("Main", "$Normal 1: a.ogg 1 1\n") + soundtrack("Other", "$Normal 1: a.ogg 1 1\n") +
            "#Menu Music Start\n$Name: Brief\n$Filename: b.ogg\n$Name: Success\n$Filename: s.ogg\n"
            "$Name: Average\n$Filename: s.ogg\n$Name: Failure\n$Filename: f.ogg\n#Menu Music End\n",
        {"a.ogg"});
    // These choices give the reset something to clear. Both names differ from the table's in case.
    event_music_set_soundtrack("other");
    event_music_set_score(SCORE_BRIEFING, "brief");
    std::strcpy(The_mission.substitute_soundtrack, "Main");
    {
        kest::testing::LogCapture log;
        event_music_reset_choices();
        EXPECT_TRUE(contains(log.text(), "Current soundtrack set to -1 in event_music_reset_choices\n"));
    }
    EXPECT_EQ(Current_soundtrack_num, -1);
    // The reset gives defaults only to the three debriefing scores, found by the names Success,
    // Average and Failure. The briefing score goes back to -1 although the table has an entry
    // called Brief.
    EXPECT_EQ(Mission_music[SCORE_BRIEFING], -1);
    EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_SUCCESS], 1);
    EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_AVERAGE], 2);
    EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_FAILURE], 3);
    EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], -1);
    EXPECT_STREQ(The_mission.substitute_soundtrack, "None");
    EXPECT_STREQ(The_mission.substitute_briefing_music, "None");

    // Changing to the soundtrack that is current changes nothing.
    event_music_set_soundtrack("Other");
    // The same soundtrack in another case: it must be recognised as the current one, index 1.
    event_music_change_soundtrack("OTHER");
    EXPECT_EQ(Current_soundtrack_num, 1);
}

} // namespace
