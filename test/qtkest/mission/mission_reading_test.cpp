// The round trip's reading of a mission as the game reads it: a copy that
// kept every name and reference reads the same as the file, with the
// renames a load announced taken in; a copy in which a reference lost its
// ship, came to name one, or a ship shows another name, reads otherwise.
#include "mission/Editor.h"

#include "editor_test_support.h"
#include "kest_testing.h"
#include "mission_reading.h"

#include "cfile/cfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

class GameReading : public editor_test::EditorOnView {
protected:
    void TearDown() override
    {
        EditorOnView::TearDown();
        for (const char* name : {"reading.mv2", "reading-copy.mv2"}) {
            ::unlink(path(name).c_str());
        }
        cfile_rescan_roots();
    }

    static std::string path(const std::string& name) { return editor_test::mission_file_path(name); }

    // The sample with a wing Omega of the ships Foo and Bar and the string
    // variable Target holding target, which an event uses where a ship is
    // meant; to is Foo's name, display a display name of its entry.
    static std::string mission(const std::string& to, const std::string& target, const std::string& display = "")
    {
        std::string text = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
        const auto ship = [](const std::string& name, const std::string& more) {
            return "$Name: " + name + "\n" + more +
                   "$Class: Fixture Wedge\n$Team: Friendly\n$Location: 300, 0, 500\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n"
                   "0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n"
                   "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
                   "$Determination: 10\n\n";
        };
        const auto insert = [&text](const std::string& before, const std::string& more) {
            const std::size_t at = text.find(before);
            EXPECT_NE(at, std::string::npos) << before;
            if (at != std::string::npos) {
                text.insert(at, more);
            }
        };
        insert("\n#Wings", "\n" + ship(to, display) + ship("Bar", ""));
        insert("\n#Events", "\n$Name: Omega\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
                            "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
                            "$Departure Cue: ( false )\n$Ships: (\n\t\"" +
                                to + "\"\n\t\"Bar\"\n)\n");
        insert("\n#Goals", "\n$Formula: ( when ( is-destroyed-delay 0 @Target ) ( do-nothing ) )\n+Name: Target down\n"
                           "+Repeat Count: 1\n+Interval: 1\n");
        // The variable after the sample's last.
        insert("\n)\n\n#Cutscenes", "\n\t\t2\t\t\"Target\"\t\t\"" + target + "\"\t\t\"string\"");
        return text;
    }

    static mission_testing::game_reading reading(const std::string& text, const std::string& name,
                                                 const std::vector<mission_testing::load_rename>& renames)
    {
        EXPECT_TRUE(kest::testing::write_file(path(name), text));
        cfile_rescan_roots();
        kest::testing::LogCapture log;
        return mission_testing::read_as_game(path(name), renames);
    }
};

TEST_F(GameReading, TellsACopyThatLostAReferenceOrANameFromOneThatKeptThem)
{
    const std::vector<mission_testing::load_rename> renamed{{false, "Foo", 1, "Omega 1"}};
    const struct {
        const char* what;
        std::string file;
        std::vector<mission_testing::load_rename> renames;
        std::string copy;
        bool same;
    } cases[] = {
        {"the rename followed by the variable", mission("Foo", "Foo"), renamed, mission("Omega 1", "Omega 1"), true},
        {"a variable left on the old name", mission("Foo", "Foo"), renamed, mission("Omega 1", "Foo"), false},
        {"a variable that named nothing come to name the ship", mission("Foo", "Omega 1"), renamed,
         mission("Omega 1", "Omega 1"), false},
        {"a variable that named nothing goes on naming nothing", mission("Foo", "Omega 2"), renamed,
         mission("Omega 1", "Omega 2"), true},
        {"a rename not announced", mission("Foo", "Foo"), {}, mission("Omega 1", "Omega 1"), false},
        // A display name the old name gave goes with it; the new name's is
        // the reader's.
        {"a name with a '#' renamed", mission("Foo#Red", "Foo#Red"), {{false, "Foo#Red", 1, "Omega 1#Blue"}},
         mission("Omega 1#Blue", "Omega 1#Blue"), true},
        {"a name with a '#' renamed, showing its old display name", mission("Foo#Red", "Foo#Red"),
         {{false, "Foo#Red", 1, "Omega 1#Blue"}},
         mission("Omega 1#Blue", "Omega 1#Blue", "$Display Name: Foo\n"), false},
        {"an entry's own display name kept", mission("Foo#Red", "Foo#Red", "$Display Name: Shown\n"),
         {{false, "Foo#Red", 1, "Omega 1"}}, mission("Omega 1", "Omega 1", "$Display Name: Shown\n"), true},
        {"an entry's own display name lost", mission("Foo#Red", "Foo#Red", "$Display Name: Shown\n"),
         {{false, "Foo#Red", 1, "Omega 1"}}, mission("Omega 1", "Omega 1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const mission_testing::game_reading file = reading(c.file, "reading.mv2", c.renames);
        const mission_testing::game_reading copy = reading(c.copy, "reading-copy.mv2", {});
        ASSERT_TRUE(file.read) << file.failure;
        ASSERT_TRUE(copy.read) << copy.failure;
        EXPECT_EQ(file.text == copy.text, c.same) << file.text << "\n----\n" << copy.text;
    }
}

} // namespace
