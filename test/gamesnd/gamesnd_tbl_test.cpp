// The sound tables: the three entry forms, modifying entries, the built-in
// priorities and limits, the sound environments and the flyby sounds.
#include "gamesnd/gamesnd.h"

#include "parse/parselo.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads sound tables written by the test into the global lists, which are emptied before and after
// each test. Within a test the reads add up, so a later file can modify the entries of an earlier
// one.
class SoundTables : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        clear();
    }
    void TearDown() override
    {
        clear();
        TableTest::TearDown();
    }

    // Snds_iface_handle has one element for each interface sound, so the two must be emptied
    // together. Species and sound environments are not touched here; the tests that change them
    // take care of them themselves.
    static void clear()
    {
        Snds.clear();
        Snds_iface.clear();
        Snds_iface_handle.clear();
    }

    // What reading one table file reported.
    struct Read {
        // These two counts come from the parser. Subtracting both from the warnings field leaves
        // the reports made outside the parser's own count, which the cases call other_warnings.
        int parse_warnings = 0;
        int parse_errors = 0;
        int warnings = 0; // every warning report, the parse problems among them
        std::string log;
    };

    // Reads the text as the table file of that name, into the tables as they
    // stand.
    Read read(const std::string& name, const std::string& text)
    {
        // Nothing is cleared here, because +nocreate needs the entries of earlier reads. A caller
        // that wants empty tables calls clear() first.
        put_table(name, text);
        index_tables();
        // A fatal failure inside index_tables returns only from that function. Without this check
        // the read would go on with a broken index.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The parser counts the problems of the file it reads last.
        Parse_warning_count = 0;
        Parse_error_count = 0;
        // Opened after the indexing, so that only reports about the table's content are counted.
        kest::testing::LogCapture log;
        gamesnd_parse_sounds_file(name.c_str());
        Read result;
        result.parse_warnings = Parse_warning_count;
        result.parse_errors = Parse_error_count;
        result.log = log.text();
        result.warnings = warnings_in(result.log);
        return result;
    }

    // The entries must end with a line break, or the end tag would run into the last of them.
    static std::string game_sounds(const std::string& entries)
    {
        return "#Game Sounds Start\n" + entries + "#Game Sounds End\n";
    }
};

TEST_F(SoundTables, EntryFormsAndModifications)
{
    // The check has no captures: it looks at the global tables straight after the case's read. A
    // failed ASSERT in it ends only the check, which protects the element accesses after it but
    // lets the next case run.
    struct Case {
        const char* name;
        std::string text;
        int parse_warnings;
        int parse_errors;
        int other_warnings;
        std::function<void()> check;
    };
    // A complete set with two files, used as the start of several cases. Those that put a
    // +nocreate entry after it test what survives the modification.
    const std::string set = "$Name: Set\n+Entry: a.wav\n+Entry: b.wav\n+Cycle type: Random\n+Preload: yes\n"
                            "+Volume: (0.2 0.4)\n+Pitch: (0.5 1.5)\n";
    const Case cases[] = {
        {"a retail line", game_sounds("$Name: 7 beep.wav, 0, 0.60, 0\n"), 0, 0, 0,
            [] {
                ASSERT_EQ(Snds.size(), 1u);
                // The values after the file name are preload, volume and the positional flag.
                // Distances follow only for a positional sound, so they are 0 here.
                const game_snd& gs = Snds[0];
                EXPECT_EQ(gs.name, "7");
                ASSERT_EQ(gs.sound_entries.size(), 1u);
                EXPECT_STREQ(gs.sound_entries[0].file_name, "beep.wav");
                // Reading the table only records the file name; no sound is loaded yet.
                EXPECT_FALSE(gs.sound_entries[0].load_id.isValid());
                EXPECT_EQ(gs.flags & GAME_SND_USE_DS3D, 0);
                EXPECT_EQ(gs.attenuation_start, 0);
                EXPECT_EQ(gs.attenuation_end, 0);
                // A single number becomes a range whose two ends are equal. Pitch, which this form
                // cannot give, is 1 at both ends.
                EXPECT_FLOAT_EQ(gs.volume_range.min(), 0.6f);
                EXPECT_FLOAT_EQ(gs.volume_range.max(), 0.6f);
                EXPECT_FLOAT_EQ(gs.pitch_range.min(), 1.0f);
                EXPECT_FLOAT_EQ(gs.pitch_range.max(), 1.0f);
                EXPECT_FALSE(gs.preload);
                EXPECT_EQ(gs.cycle_type, GAME_SND_CYCLE_SEQUENTIAL);
            }},
        {"a positional retail line", game_sounds("$Name: 7 boom.wav, 1, 0.60, 1, 10, 200\n$Name: 8 x.wav, 0, 1, 0\n"),
            0, 0, 0,
            [] {
                ASSERT_EQ(Snds.size(), 2u);
                // In "1, 0.60, 1, 10, 200" the first 1 is the preload, the second makes the sound
                // positional, and 10 and 200 are its distances.
                EXPECT_EQ(Snds[0].flags & GAME_SND_USE_DS3D, GAME_SND_USE_DS3D);
                EXPECT_EQ(Snds[0].attenuation_start, 10);
                EXPECT_EQ(Snds[0].attenuation_end, 200);
                EXPECT_TRUE(Snds[0].preload);
                // The second entry shows that the two extra values were taken by the first line
                // and did not disturb the next one.
                EXPECT_STREQ(Snds[1].sound_entries[0].file_name, "x.wav");
            }},
        {"a retail hit sound made positional",
            game_sounds("$Name: 3 M_HIT.wav, 0, 0.5, 0, 30, 400\n$Name: 4 other.wav, 0, 0.5, 0, 30\n"), 0, 0, 1,
            [] {
                // The line says 0 for positional, but for this file name the two values behind it
                // are taken as distances and turn the flag on. The case's one warning comes from
                // other.wav.
                EXPECT_EQ(Snds[0].flags & GAME_SND_USE_DS3D, GAME_SND_USE_DS3D);
                EXPECT_EQ(Snds[0].attenuation_start, 30);
                EXPECT_EQ(Snds[0].attenuation_end, 400);
                // Any other file with a value too many is warned about.
                EXPECT_EQ(Snds[1].flags & GAME_SND_USE_DS3D, 0);
            }},
        {"empty in every form",
            game_sounds("$Name: 1 empty\n$Name: A\n+Filename: empty\n$Name: B\n+Entry: empty\n"
                        "$Name: C\n+Filename: c.wav\n+Preload: no\n+Volume: 0.5\n"),
            0, 0, 0,
            [] {
                ASSERT_EQ(Snds.size(), 4u);
                // An empty entry still takes an index and has one file entry with an empty name,
                // so the sounds after it keep their positions. The keyed forms need no preload or
                // volume in this case.
                for (int i = 0; i < 3; ++i) {
                    ASSERT_EQ(Snds[i].sound_entries.size(), 1u) << i;
                    EXPECT_STREQ(Snds[i].sound_entries[0].file_name, "") << i;
                }
                // C follows the three empty entries and is read in full, so none of them took a
                // line that belongs to the next entry.
                EXPECT_STREQ(Snds[3].sound_entries[0].file_name, "c.wav");
                EXPECT_FLOAT_EQ(Snds[3].volume_range.max(), 0.5f);
            }},
        {"the keyed single-file form",
            game_sounds("$Name: Keyed\n+Filename: k.wav\n+Preload: yes\n+Volume: 1.5\n+3D Sound:\n"
                        "+Attenuation start: 5\n+Attenuation end: 50\n+Priority: medium-low\n+Limit: 15\n"),
            0, 0, 0,
            [] {
                const game_snd& gs = Snds[0];
                EXPECT_TRUE(gs.preload);
                EXPECT_FLOAT_EQ(gs.volume_range.max(), 1.5f); // not clamped
                EXPECT_EQ(gs.flags & GAME_SND_USE_DS3D, GAME_SND_USE_DS3D);
                EXPECT_EQ(gs.attenuation_end, 50);
                EXPECT_EQ(gs.enhanced_sound_data.priority, SND_ENHANCED_PRIORITY_MEDIUM_LOW);
                // 15 is the highest limit accepted; the next case shows 16 and 0 refused.
                EXPECT_EQ(gs.enhanced_sound_data.limit, 15u);
            }},
        {"limits outside 1 to 15 and an unknown priority",
            game_sounds("$Name: A\n+Filename: a.wav\n+Preload: no\n+Volume: 1\n+Limit: 16\n"
                        "$Name: B\n+Filename: b.wav\n+Preload: no\n+Volume: 1\n+Priority: Urgent\n+Limit: 0\n"),
            0, 3, 0,
            [] {
                // Left unset, so the built-in values of indexes 0 and 1 fill them.
                EXPECT_EQ(Snds[0].enhanced_sound_data.limit, 1u);
                // The three errors of this case are the limits 16 and 0 and the word Urgent. None
                // of them ends the file, so B is still read and the defaults are filled in at the
                // end.
                EXPECT_EQ(Snds[1].enhanced_sound_data.priority, 0);
                EXPECT_EQ(Snds[1].enhanced_sound_data.limit, 1u);
            }},
        {"a sound set", game_sounds(set), 0, 0, 0,
            [] {
                const game_snd& gs = Snds[0];
                ASSERT_EQ(gs.sound_entries.size(), 2u);
                EXPECT_STREQ(gs.sound_entries[1].file_name, "b.wav");
                EXPECT_EQ(gs.cycle_type, GAME_SND_CYCLE_RANDOM);
                // Two numbers in brackets are the lower and upper end of the range.
                EXPECT_FLOAT_EQ(gs.volume_range.min(), 0.2f);
                EXPECT_FLOAT_EQ(gs.volume_range.max(), 0.4f);
                EXPECT_FLOAT_EQ(gs.pitch_range.min(), 0.5f);
                EXPECT_FLOAT_EQ(gs.pitch_range.max(), 1.5f);
            }},
        {"+nocreate adds files to a set", game_sounds(set + "$Name: +nocreate Set\n+Entry: c.wav\n"), 0, 0, 0,
            [] {
                // The modifying entry gives only a file. It is added behind the two others, and no
                // new sound is made.
                ASSERT_EQ(Snds.size(), 1u);
                ASSERT_EQ(Snds[0].sound_entries.size(), 3u);
                EXPECT_STREQ(Snds[0].sound_entries[0].file_name, "a.wav");
                EXPECT_STREQ(Snds[0].sound_entries[2].file_name, "c.wav");
                EXPECT_EQ(Snds[0].cycle_type, GAME_SND_CYCLE_RANDOM);
                EXPECT_FLOAT_EQ(Snds[0].pitch_range.max(), 1.5f); // kept
            }},
        {"+Filename: refused on a set", game_sounds(set + "$Name: +nocreate Set\n+Filename: d.wav\n"), 0, 1, 0,
            [] {
                // The error is reported, but the name is still written over b.wav, so the set
                // keeps two files and gets no third.
                ASSERT_EQ(Snds[0].sound_entries.size(), 2u);
                EXPECT_STREQ(Snds[0].sound_entries[1].file_name, "d.wav"); // its last file
            }},
        {"+nocreate with <same> keeps the file",
            game_sounds("$Name: 5 five.wav, 0, 0.5, 0\n$Name: +nocreate 5\n+Filename: <same>\n+Volume: 0.9\n"), 0, 0,
            0,
            [] {
                // The marker leaves the file name alone while the volume on the next line still
                // changes, from 0.5 to 0.9.
                ASSERT_EQ(Snds.size(), 1u);
                EXPECT_STREQ(Snds[0].sound_entries[0].file_name, "five.wav");
                EXPECT_FLOAT_EQ(Snds[0].volume_range.max(), 0.9f);
            }},
        {"<same> without +nocreate", game_sounds("$Name: S\n+Filename: <same>\n"), 0, 1, 0,
            [] { ASSERT_EQ(Snds.size(), 1u); }},
        {"+nocreate of an unknown name is read and dropped",
            game_sounds("$Name: +nocreate Nobody\n+Filename: n.wav\n+Preload: no\n+Volume: 1\n"), 0, 0, 1,
            [] { EXPECT_TRUE(Snds.empty()); }},
        {"a duplicate name is appended", game_sounds("$Name: 1 a.wav, 0, 1, 0\n$Name: 1 b.wav, 0, 1, 0\n"), 0, 0, 1,
            [] {
                // Both entries stay in the table. The lookup stops at the first, so index 1 can be
                // reached only by its number.
                ASSERT_EQ(Snds.size(), 2u);
                EXPECT_EQ(gamesnd_lookup_by_name("1", Snds), 0);
            }},
        {"an unknown cycle type", game_sounds("$Name: C\n+Entry: a.wav\n+Cycle type: shuffle\n+Preload: no\n+Volume: 1\n"),
            1, 0, 0, [] { EXPECT_EQ(Snds[0].cycle_type, GAME_SND_CYCLE_SEQUENTIAL); }},
        {"a broken file keeps what came before",
            game_sounds("$Name: 1 a.wav, 0, 1, 0\n$Name: A\n+Filename: a.wav\n+Preload: no\n+Volume: 1\n"
                        "+3D Sound:\n") +
                "\n",
            0, 5, 0,
            [] {
                // The missing attenuation keys end the file: no defaults are filled.
                ASSERT_EQ(Snds.size(), 1u);
                // The half-read entry A is not added, and the earlier entry is left without the
                // built-in priority that it would have got at the end of a complete file.
                EXPECT_EQ(Snds[0].enhanced_sound_data.priority, SND_ENHANCED_PRIORITY_INVALID);
            }},
    };
    // Each case gets a file name of its own, case0-snd.tbm, case1-snd.tbm and so on, and the read
    // parses just the file it is given.
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const Read result = read("case" + std::to_string(file++) + "-snd.tbm", c.text);
        EXPECT_EQ(result.parse_warnings, c.parse_warnings) << result.log;
        EXPECT_EQ(result.parse_errors, c.parse_errors) << result.log;
        // The parse problems are also in the count of warnings, so they are taken off before
        // comparing.
        EXPECT_EQ(result.warnings - result.parse_warnings - result.parse_errors, c.other_warnings) << result.log;
        c.check();
    }
}

TEST_F(SoundTables, MessagesOfTheFaultyEntries)
{
    // The cases above check how many reports there are; here four faulty entries in one file show
    // what the reports say, and that each fault lets the file go on.
    const Read result = read("messages-snd.tbm",
        game_sounds("$Name: Set\n+Entry: a.wav\n+Entry: b.wav\n+Cycle type: sequential\n+Preload: no\n+Volume: 1\n"
                    "$Name: +nocreate Set\n+Filename: c.wav\n"
                    "$Name: L\n+Filename: l.wav\n+Preload: no\n+Volume: 1\n+Limit: 16\n"
                    "$Name: +nocreate Nobody\n+Filename: n.wav\n+Preload: no\n+Volume: 1\n"
                    "$Name: 9 nine.wav, 0, 1, 0, 4\n"));
    // The first two literals join into one string, so the list has four messages, in the order of
    // the faulty entries.
    for (const char* text : {"The QRT syntax cannot be used to modify an existing sound that has more than one entry! "
                             "Use the soundset syntax for adding new entries.",
             "Invalid enhanced sound limit: 16\n", "No existing sound entry with name",
             "Unexpected extra value 4 found for sound '9' (filename 'nine.wav')!"}) {
        EXPECT_TRUE(contains(result.log, text)) << text << "\n" << result.log;
    }
}

TEST_F(SoundTables, SequentialEntriesPlayInTurnAndRandomOnesWithinTheSet)
{
    read("seq-snd.tbm", game_sounds("$Name: Seq\n+Entry: a.wav\n+Entry: b.wav\n+Entry: c.wav\n+Cycle type: sequential\n"
                                    "+Preload: no\n+Volume: 1\n"
                                    "$Name: Rnd\n+Entry: a.wav\n+Entry: b.wav\n+Cycle type: random\n+Preload: no\n"
                                    "+Volume: 1\n"));
    game_snd& seq = Snds[0];
    std::vector<std::ptrdiff_t> chosen;
    for (int i = 0; i < 4; ++i) {
        // The function gives a pointer into the entry list; the distance from the list's start is
        // the index.
        chosen.push_back(gamesnd_choose_entry(&seq) - seq.sound_entries.data());
    }
    // The first call gives entry 0, and after the last entry the turn goes back to it.
    EXPECT_EQ(chosen, (std::vector<std::ptrdiff_t>{0, 1, 2, 0}));

    // A file added later joins the cycle.
    read("seq2-snd.tbm", game_sounds("$Name: +nocreate Seq\n+Entry: d.wav\n"));
    ASSERT_EQ(Snds[0].sound_entries.size(), 4u);
    chosen.clear();
    for (int i = 0; i < 4; ++i) {
        // The list's start is asked for again on each call, since adding d.wav may have moved the
        // entries in memory.
        chosen.push_back(gamesnd_choose_entry(&Snds[0]) - Snds[0].sound_entries.data());
    }
    // The position survives the modification: entry 0 was played last, so the next one is 1, and
    // the new entry 3 gets its turn before 0 comes again.
    EXPECT_EQ(chosen, (std::vector<std::ptrdiff_t>{1, 2, 3, 0}));

    game_snd& rnd = Snds[1];
    // The draw is random, so only two things can be required of each one: that it lies inside the
    // set and that last_entry_index records it.
    for (int i = 0; i < 20; ++i) {
        const std::ptrdiff_t index = gamesnd_choose_entry(&rnd) - rnd.sound_entries.data();
        EXPECT_TRUE(index == 0 || index == 1);
        EXPECT_EQ(rnd.last_entry_index, index);
    }
}

TEST_F(SoundTables, UnsetPrioritiesAndLimitsTakeTheBuiltInValuesOfTheirIndex)
{
    std::string entries;
    // The retail form has no field for priority or limit, so all 201 entries are left unset and
    // must get the values of their index.
    for (int i = 0; i <= 200; ++i) {
        entries += "$Name: " + std::to_string(i) + " s.wav, 0, 1, 0\n";
    }
    read("many-snd.tbm", game_sounds(entries) + "#Interface Sounds Start\n$Name: 0 i.wav, 0, 1, 0\n"
                                                "#Interface Sounds End\n");
    ASSERT_EQ(Snds.size(), 201u);
    struct Expected {
        int index;
        int priority;
        unsigned int limit;
    };
    // Several indexes are neighbours on the two sides of a change: 100 and 101, 191 and 192.
    // Shifting the built-in table by one would show there. Index 200 shows that a sound far down
    // the table is filled too.
    for (const Expected& e : {Expected{0, 0, 1}, Expected{6, 0, 3}, Expected{20, 1, 4}, Expected{76, 4, 8},
             Expected{100, 4, 8}, Expected{101, 1, 3}, Expected{135, 2, 3}, Expected{191, 2, 2},
             Expected{192, 2, 1}, Expected{200, 2, 1}}) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(Snds[e.index].enhanced_sound_data.priority, e.priority);
        EXPECT_EQ(Snds[e.index].enhanced_sound_data.limit, e.limit);
    }
    // Interface sounds keep what no table gave.
    ASSERT_EQ(Snds_iface.size(), 1u);
    EXPECT_EQ(Snds_iface[0].enhanced_sound_data.priority, SND_ENHANCED_PRIORITY_INVALID);
    EXPECT_EQ(Snds_iface[0].enhanced_sound_data.limit, 0u);
    // One handle for the one interface sound: the two lists grow together.
    EXPECT_EQ(Snds_iface_handle.size(), 1u);
}

TEST_F(SoundTables, LookupsByNumberNameAndFile)
{
    // The numbers are names, not positions: the entry called 3 is second in its list and so has
    // index 1. beep.wav is in both interface entries, once within a pair and once alone.
    read("look-snd.tbm", game_sounds("$Name: -1 odd.wav, 0, 1, 0\n$Name: 3 three.wav, 0, 1, 0\n") +
                             "#Interface Sounds Start\n"
                             "$Name: Pair\n+Entry: beep.wav\n+Entry: boop.wav\n+Cycle type: sequential\n+Preload: no\n"
                             "+Volume: 1\n"
                             "$Name: 7 beep.wav, 0, 1, 0\n"
                             "#Interface Sounds End\n");
    // "-1" is none, even when an entry bears it.
    EXPECT_EQ(gamesnd_lookup_by_name("-1", Snds), -1);
    // The number -1 gives the default id, which is not valid.
    EXPECT_EQ(gamesnd_get_by_number(-1), gamesnd_id());
    EXPECT_EQ(gamesnd_get_by_number(3), gamesnd_id(1));
    EXPECT_EQ(gamesnd_iface_get_by_number(7), interface_snd_id(1));
    // The one-file entry after the two-file one is found at its own index.
    EXPECT_EQ(gamesnd_iface_lookup_by_file("BEEP"), interface_snd_id(1));
    // The lookup by file considers only entries with a single file. boop.wav is just in the pair,
    // so it is not found, and BEEP above passes over the pair although its first file matches.
    EXPECT_EQ(gamesnd_iface_lookup_by_file("boop.wav"), interface_snd_id());
    EXPECT_EQ(gamesnd_iface_entry_for_handle(interface_snd_id(1)), &Snds_iface[1]);
    EXPECT_EQ(gamesnd_entry_for_handle(gamesnd_id(1)), &Snds[1]);
}

TEST_F(SoundTables, InterfaceSoundReferencesAndLists)
{
    read("iface-snd.tbm", "#Interface Sounds Start\n$Name: 0 click.wav, 0, 1, 0\n"
                          "$Name: 1\n+Filename: two words.wav\n+Preload: no\n+Volume: 1\n"
                          "#Interface Sounds End\n");
    // The sounds are named by file here, not by entry: click is click.wav, index 0. The quotes
    // keep the space inside one name. hum is in no entry.
    const std::string text = "+Intercom sound: click\n+Intercom sound: -1\n+Intercom sound: hum\n"
                             "$Sounds: 3 click \"two words\" hum\n$Unsized: click\n";
    // Makes this text the parser's input. The calls below use it up from front to back, so they
    // must stay in the order of its lines.
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    kest::testing::LogCapture log;
    interface_snd_id intercom;
    gamesnd_parse_intercom_sound(&intercom);
    EXPECT_EQ(intercom, interface_snd_id(0));
    // The id still holds 0 from the first line, so this shows that -1 overwrites it with an
    // invalid id. It does so without a warning.
    gamesnd_parse_intercom_sound(&intercom);
    EXPECT_FALSE(intercom.isValid());
    gamesnd_parse_intercom_sound(&intercom);
    EXPECT_FALSE(intercom.isValid());

    std::vector<interface_snd_id> list;
    gamesnd_parse_iface_sound_list("$Sounds:", list, "Door sounds");
    // The leading 3 is the number of names that follow. The unknown one keeps its place as an
    // invalid id, so the positions of the others do not depend on it.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], interface_snd_id(0));
    EXPECT_EQ(list[1], interface_snd_id(1));
    EXPECT_FALSE(list[2].isValid());
    // With the last argument true the text has no count and the list keeps the size that the
    // caller gave it. One name fills element 0 of the two.
    std::vector<interface_snd_id> unsized(2);
    gamesnd_parse_iface_sound_list("$Unsized:", unsized, "Other sounds", true);
    EXPECT_EQ(unsized[0], interface_snd_id(0));
    EXPECT_EQ(unsized.size(), 2u);

    const std::string logged = log.text();
    EXPECT_TRUE(contains(logged, "Could not find interface sound with name 'hum'!")) << logged;
    // Both warnings are about hum, one from the intercom line and one from the list.
    EXPECT_EQ(warnings_in(logged), 2) << logged;
}

TEST_F(SoundTables, SoundEnvironmentsAreClampedIntoTheirRanges)
{
    // The three rooms test a template with values of its own, values outside their ranges, and a
    // value that is not a number.
    const Read result = read("env-snd.tbm", "#Sound Environments Start\n"
                                            "$Name: Close Room\n$Template: Hangar\n+Gain: 3\n+Decay Time: 0.05\n"
                                            "$Name: Far Room\n+Decay Time: 0\n+Reflections Pan: ( -1 0.5 2 )\n"
                                            "+Echo Time: 1\n+Modulation Time: 0.001\n+Decay HF Limit: 5\n"
                                            "$Name: Bad Room\n+Density: lots\n"
                                            "#Sound Environments End\n");
    // The one error is the word given as density. The clamped values are not parse errors.
    EXPECT_EQ(result.parse_errors, 1) << result.log;
    EXPECT_TRUE(contains(result.log, "Expecting float, found [lots].")) << result.log;

    const int close = ds_eax_get_preset_id("Close Room");
    const int far = ds_eax_get_preset_id("far room");
    const int hangar = ds_eax_get_preset_id("Hangar");
    ASSERT_GE(close, 0);
    ASSERT_GE(far, 0);
    // These references point into the preset list, so nothing may be added or erased until the
    // last check on them is done.
    const EFXEAXREVERBPROPERTIES& c = EFX_presets[static_cast<std::size_t>(close)].values;
    const EFXEAXREVERBPROPERTIES& f = EFX_presets[static_cast<std::size_t>(far)].values;
    // Close to the lower end but inside the range, so it stays as given, while the gain of 3 comes
    // down to 1.
    EXPECT_FLOAT_EQ(c.flDecayTime, 0.05f);
    EXPECT_FLOAT_EQ(c.flGain, 1.0f);
    // The entry gives no diffusion, so it has the value of its template.
    EXPECT_FLOAT_EQ(c.flDiffusion, EFX_presets[static_cast<std::size_t>(hangar)].values.flDiffusion);
    // A decay time of 0 is raised to the lowest value allowed, 0.01.
    EXPECT_FLOAT_EQ(f.flDecayTime, 0.01f);
    EXPECT_FLOAT_EQ(f.flEchoTime, 0.25f);
    // Each component is clamped by itself: -1 becomes 0, 0.5 stays and 2 becomes 1.
    EXPECT_FLOAT_EQ(f.flReflectionsPan[0], 0.0f);
    EXPECT_FLOAT_EQ(f.flReflectionsPan[1], 0.5f);
    EXPECT_FLOAT_EQ(f.flReflectionsPan[2], 1.0f);
    // The setting is a switch, so 5 becomes 1.
    EXPECT_EQ(f.iDecayHFLimit, 1);
    EXPECT_FLOAT_EQ(f.flModulationTime, 0.004f);
    // The unreadable value leaves the default.
    ASSERT_GE(ds_eax_get_preset_id("Bad Room"), 0);

    // The presets are global and clear() does not empty them, so the test removes its own. The id
    // is looked up again for each name, because an erase moves the presets behind it.
    for (const char* name : {"Close Room", "Far Room", "Bad Room"}) {
        EFX_presets.erase(EFX_presets.begin() + ds_eax_get_preset_id(name));
    }
}

TEST_F(SoundTables, EverySpeciesTakesTwoFlybyLines)
{
    species_init();
    ASSERT_EQ(Species_info.size(), 3u);
    // Empties both slots of each species, so what is found afterwards can come only from the table
    // below.
    for (species_info& species : Species_info) {
        species.flyby_sounds[0] = game_snd();
        species.flyby_sounds[1] = game_snd();
    }
    const Read result = read("flyby-snd.tbm", "#Flyby Sounds Start\n"
                                              "$Solari: 0 sfly1.wav, 0, 0.9, 1, 100, 250\n"
                                              "$Solari: 1 sfly2.wav, 0, 0.8, 1, 100, 250\n"
                                              "$Klingon: 0 k.wav, 0, 1, 0\n"
                                              "Hessari: 0 h.wav, 0, 1, 0\n"
                                              "$Hessari: 0 hfly1.wav, 0, 1, 0\n"
                                              "$Hessari: 1 hfly2.wav, 0, 1, 0\n"
                                              "#Flyby Sounds End\n");
    // The unknown species is reported in the log but is not counted as a parse warning, and
    // neither line stops the section.
    EXPECT_EQ(result.parse_warnings, 1) << result.log; // the tag without '$'
    EXPECT_TRUE(contains(result.log, "Skipping flyby sound for unknown species Klingon\n")) << result.log;

    const species_info& solari = Species_info[0];
    ASSERT_EQ(solari.flyby_sounds[1].sound_entries.size(), 1u);
    EXPECT_STREQ(solari.flyby_sounds[0].sound_entries[0].file_name, "sfly1.wav");
    EXPECT_STREQ(solari.flyby_sounds[1].sound_entries[0].file_name, "sfly2.wav");
    EXPECT_EQ(solari.flyby_sounds[0].attenuation_end, 250);
    // The line without '$' used the name h.wav and took no slot, so the species' two proper lines
    // still fill 0 and 1.
    EXPECT_STREQ(Species_info[1].flyby_sounds[1].sound_entries[0].file_name, "hfly2.wav");
    // The third species has no line in the table and is the only one reported.
    EXPECT_EQ(gamesnd_species_missing_flyby(), std::vector<QRT_string>{"Ghorr"});
}

TEST_F(SoundTables, TheSampleTableGivesEverySpeciesItsFlybySoundsWithoutWarnings)
{
    // The species must exist before the table is read, because flyby lines are matched to them by
    // name.
    species_init();
    put_sample_table("sounds.tbl");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    kest::testing::LogCapture log;
    // The count is not zeroed in this test, so it is compared with its value before the read.
    const int errors_before = Parse_error_count;
    gamesnd_parse_soundstbl();
    const std::string logged = log.text();
    EXPECT_EQ(warnings_in(logged), 0) << logged;
    EXPECT_EQ(Parse_error_count, errors_before);
    EXPECT_TRUE(gamesnd_species_missing_flyby().empty());
    // 192 sounds use the indexes 0 to 191.
    EXPECT_EQ(Snds.size(), 192u);
    EXPECT_GT(Snds_iface.size(), 17u);
    EXPECT_EQ(Snds_iface.size(), Snds_iface_handle.size());
    EXPECT_GE(ds_eax_get_preset_id("Sample Bay"), 0);
}

} // namespace
