/*
 * Checks how sound names and file names resolve to indexes in the global Snds table, and how a
 * tagged reference in table text becomes an id. Each test assigns its own small Snds list, so a
 * position in that list is the expected index. TearDown empties the list because it outlives the
 * test.
 */
#include "gamesnd/gamesnd.h"

#include "parse/parselo.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

game_snd sound(const char* name, std::initializer_list<const char*> files)
{
    game_snd entry;
    entry.name = name;
    for (const char* file : files) {
        game_snd_entry one;
        std::strcpy(one.file_name, file);
        entry.sound_entries.push_back(one);
    }
    return entry;
}

class GameSounds : public kest::testing::TableTest {
protected:
    void TearDown() override
    {
        Snds.clear();
        TableTest::TearDown();
    }
};

} // namespace

TEST_F(GameSounds, LookupsByNameAndByFile)
{
    Snds = {sound("-1", {"odd.wav"}), sound("Set", {"beep.wav", "boop.wav"}), sound("Beep", {"beep.wav"}),
        sound("3", {"noext"})};
    EXPECT_EQ(gamesnd_lookup_by_name("beep", Snds), 2);
    // The table does hold an entry named "-1", at index 0, but that text means no sound and must
    // not find it.
    EXPECT_EQ(gamesnd_lookup_by_name("-1", Snds), -1);
    EXPECT_EQ(gamesnd_lookup_by_name("", Snds), -1);
    EXPECT_EQ(gamesnd_lookup_by_name(nullptr, Snds), -1);

    struct Case {
        const char* text;
        int index;
    };
    // "beep.wav" is also in Set at index 1, but Set has two files, so BEEP.OGG passes over it and
    // gives 2. "beeper" matches since just the four characters before .wav count.
    const Case cases[] = {
        {"Set", 1},       // by name first
        {"BEEP.OGG", 2},  // one-file entries, up to the file's extension
        {"beeper", 2},
        {"bee", -1},
        {"NOEXT", 3},     // a file without extension must match whole
        {"noext2", -1},
        {"odd", 0},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const gamesnd_id found = gamesnd_lookup_by_file(c.text);
        EXPECT_EQ(found.isValid() ? found.value() : -1, c.index);
    }
    EXPECT_TRUE(gamesnd_game_sound_valid(gamesnd_id(3)));
    EXPECT_FALSE(gamesnd_game_sound_valid(gamesnd_id(4)));
}

TEST_F(GameSounds, SoundReferencesInTables)
{
    Snds = {sound("Beep", {"beep.wav"})};
    const std::string text = "$Snd: beep.ogg\n$Snd: -1\n$Snd: whistle\n$Other: x\n";
    load_default_file_text(text.data(), text.size());
    reset_parse_position();

    gamesnd_id id;
    kest::testing::LogCapture log;
    EXPECT_TRUE(gamesnd_parse_sound_reference("$Snd:", &id));
    EXPECT_EQ(id.value(), 0);
    // An explicit -1 counts as a reference that was read: true, an invalid id and no warning.
    EXPECT_TRUE(gamesnd_parse_sound_reference("$Snd:", &id));
    EXPECT_FALSE(id.isValid());
    // A valid id goes in, so the check after the call proves that the call cleared it.
    id = gamesnd_id(0);
    EXPECT_FALSE(gamesnd_parse_sound_reference("$Snd:", &id));
    EXPECT_FALSE(id.isValid());
    id = gamesnd_id(0);
    EXPECT_FALSE(gamesnd_parse_sound_reference("$Snd:", &id)); // absent: left alone
    EXPECT_EQ(id.value(), 0);
    const std::string logged = log.text();
    EXPECT_TRUE(contains(logged, "Could not find game sound with name 'whistle'!")) << logged;
    EXPECT_EQ(warnings_in(logged), 1);
}
