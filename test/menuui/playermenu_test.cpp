// Pilot selection over a game folder: the list of pilots, creating and
// copying pilots, selecting one as the current player, and the console
// command that moves the player to another main hall.
#include "menuui/playermenu.h"

#include "menuui/mainhallmenu.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "network/multi.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"

#include "console_runner.h"
#include "kest_testing.h"
#include "pilotfile_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kest::testing::LogCapture;
using kest::testing::read_file;
using kest::testing::run_console_command;

// Adds a fresh game sequence and a settings profile to the pilot folder, because selecting a pilot
// queues an event and remembers the callsign.
class PilotSelect : public PilotFileFixture {
protected:
    void SetUp() override
    {
        PilotFileFixture::SetUp();
        gameseq_init();
        // The settings live in a profile of the test's own user folder.
        config_profile_free();
        // The file has to be there before the profile is loaded below, and the old profile has to
        // be freed first, or the callsign remembered by another test could still be seen.
        ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
        os_reset_config_decision_for_tests();
        config_profile_load();
    }
    void TearDown() override
    {
        // Takes out the events that selections left in the queue; -1 means it is empty.
        while (gameseq_get_event() != -1) {
        }
        gameseq_init();
        config_profile_free();
        os_reset_config_decision_for_tests();
        // Only the main hall command's test fills this list, but clearing it here also covers a
        // test that ends early.
        Main_hall_defines.clear();
        PilotFileFixture::TearDown();
    }

    std::string player_file(const std::string& callsign) const { return "data/players/" + callsign + ".json"; }

    // The pilot's file, written with the given age so that lists sort it.
    void make_aged_pilot(const char* callsign, int minutes_old)
    {
        // On failure this returns from the helper alone, so callers wrap their call in the same
        // macro.
        ASSERT_NO_FATAL_FAILURE(make_pilot(callsign));
        const auto path = folder().file(player_file(callsign));
        // Sets the time of the last change back by that many minutes. Files written one right
        // after the other could otherwise carry the same time and have no certain order.
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes_old));
    }

    // Compared before and after a call, this shows whether a pilot was written under any name at
    // all, not just the expected one.
    std::size_t player_file_count() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_players_dir())) {
            if (entry.path().extension() == ".json") {
                ++count;
            }
        }
        return count;
    }

private:
    std::filesystem::path m_players_dir() const
    {
        // folder() cannot be called on a const object, so the const is cast away just to ask for
        // the path.
        return std::filesystem::path(const_cast<PilotSelect*>(this)->folder().file("data/players"));
    }
};

TEST_F(PilotSelect, ListHoldsReadablePilotsNewestFirst)
{
    EXPECT_EQ(pilot_last_callsign(), "");
    ASSERT_NO_FATAL_FAILURE(make_aged_pilot("Older", 30));
    ASSERT_NO_FATAL_FAILURE(make_aged_pilot("Newer", 10));
    // Not JSON at all, and a pilot whose callsign could never fit a record.
    folder().put(player_file("Broken"), "this is no pilot");
    // One character more than the longest callsign that pilot_create takes. The content is copied
    // from a good pilot, so only the name can keep this file out of the list.
    const std::string long_name(28, 'L');
    folder().put(player_file(long_name), read_file(folder().file(player_file("Newer"))));

    EXPECT_EQ(pilot_file_list(), (std::vector<std::string>{"Newer", "Older"}));
    // The filter is a global that other listings would use too, so it must not stay set after the
    // call.
    EXPECT_EQ(cfile_list_filter, nullptr);
}

TEST_F(PilotSelect, CreateTakesOnlyValidCallsigns)
{
    // Blanks, tabs and line ends are trimmed from both ends, but a space inside stays. The first
    // character must be a letter; digits, "_" and "-" may follow. The two long names have 27 and
    // 28 characters, the last length taken and the first refused.
    const struct {
        const char* given;
        const char* written; // null: refused
    } cases[] = {
        {"  Ace_1-x  ", "Ace_1-x"},
        {"\tWing Man\n", "Wing Man"},
        {"1Ace", nullptr},
        {"Ace!", nullptr},
        {"   ", nullptr},
        {"", nullptr},
        {"AbcdefghijAbcdefghijAbcdefg", "AbcdefghijAbcdefghijAbcdefg"},
        {"AbcdefghijAbcdefghijAbcdefgh", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Cleared for each case, so the check after the call shows that creating a pilot does not
        // make it the current one.
        Player = nullptr;
        const std::size_t before = player_file_count();
        EXPECT_EQ(pilot_create(c.given, false), c.written != nullptr);
        EXPECT_EQ(Player, nullptr);
        if (c.written != nullptr) {
            EXPECT_TRUE(exists(player_file(c.written)));
            EXPECT_EQ(player_file_count(), before + 1);
        } else {
            EXPECT_EQ(player_file_count(), before);
        }
    }
}

TEST_F(PilotSelect, CopyKeepsTheSourceAndAMissingSourceWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Source"));
    const std::string source_text = read_file(folder().file(player_file("Source")));
    Player = nullptr;
    ASSERT_TRUE(pilot_create("Copy", false, "Source"));
    // Compares the whole text, so any rewriting of the source during the copy would show.
    EXPECT_EQ(read_file(folder().file(player_file("Source"))), source_text);
    player copy;
    // Read into a new record, so the callsign comes from the copy's file: it must be the new name
    // and not the one from the source.
    ASSERT_TRUE(Pilot_file.read_player_file("Copy", &copy));
    EXPECT_STREQ(copy.callsign, "Copy");
    EXPECT_STREQ(copy.image_filename, "face.pcx");

    Player = nullptr;
    // Counted after "Copy" was written, so only a file from the failing call could change the
    // number.
    const std::size_t before = player_file_count();
    LogCapture log;
    EXPECT_FALSE(pilot_create("Other", false, "Nobody"));
    EXPECT_NE(log.text().find("Couldn't load pilot file, bailing"), std::string::npos);
    EXPECT_EQ(player_file_count(), before);
}

TEST_F(PilotSelect, SelectMakesThePilotCurrentAndRemembersIt)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Ace"));
    Players[0] = player();
    Player = nullptr;
    // Begins in the other mode, so the change to multiplayer below can only come from the
    // selection.
    Game_mode = GM_NORMAL;
    ASSERT_TRUE(pilot_select("Ace", true));
    EXPECT_EQ(Game_mode, GM_MULTIPLAYER);
    ASSERT_EQ(Player, &Players[0]);
    EXPECT_STREQ(Player->callsign, "Ace");
    EXPECT_NE(Player->flags & PLAYER_FLAGS_IN_USE, 0);
    EXPECT_EQ(Player->was_multi, 0);
    EXPECT_EQ(pilot_last_callsign(), "Ace");
    // Takes the event off the queue as well as checking it.
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);

    // A record that kept the network mark stays a network pilot.
    Players[0].flags |= PLAYER_FLAGS_IS_MULTI;
    ASSERT_TRUE(pilot_select("Ace", false));
    EXPECT_EQ(Game_mode, GM_MULTIPLAYER);
    // The mark lives in the record and outlasts a selection. Without clearing it, the next call
    // would choose multiplayer again although it passes false.
    Players[0].flags = 0;
    ASSERT_TRUE(pilot_select("Ace", false));
    EXPECT_EQ(Game_mode, GM_NORMAL);
}

TEST_F(PilotSelect, SelectOfAPilotThatCannotLoadLeavesNoPlayer)
{
    // One pilot has no file, the other has a callsign longer than a record can hold; both must
    // fail in the same way.
    for (const std::string& callsign : {std::string("Nobody"), std::string(40, 'N')}) {
        SCOPED_TRACE(callsign);
        // Starts with a player set, so the null afterwards shows that a failed selection clears
        // it.
        Player = &Players[0];
        LogCapture log;
        EXPECT_FALSE(pilot_select(callsign.c_str(), false));
        EXPECT_EQ(Player, nullptr);
        EXPECT_NE(log.text().find("Couldn't load pilot file, bailing"), std::string::npos);
        // Nothing was queued, so a failed selection does not lead on to the main menu.
        EXPECT_EQ(gameseq_get_event(), -1);
    }
}

TEST_F(PilotSelect, VarnholdMovesThePlayerOnlyInThePilotScreen)
{
    // Three halls with one resolution each, so the indexes 0 to 2 are valid and 3 is the first one
    // refused.
    Main_hall_defines.assign(3, std::vector<main_hall_entry>(1));
    Main_hall_defines[0][0].name = "0";
    Main_hall_defines[1][0].name = "1";
    Main_hall_defines[2][0].name = "Deck";
    Player = &Players[0];

    // The right state has not been entered yet, so even a valid index is turned down.
    EXPECT_EQ(run_console_command("varnhold 2"),
        "This command can only be run while in the initial player select screen.");
    gameseq_push_state(GS_STATE_INITIAL_PLAYER_SELECT);
    // The lines build on each other through the player's main hall, so their order matters:
    // "status" reports the hall set by "varnhold 2", and "help" must leave the one set by the
    // plain command, which goes to index 1.
    const struct {
        const char* line;
        const char* printed;
        const char* hall;
    } cases[] = {
        {"varnhold 3", "Main hall index out of range", ""},
        {"varnhold -1", "Main hall index out of range", ""},
        {"varnhold 2", "Player is now on main hall 'Deck'", "Deck"},
        {"varnhold status", "Player is on main hall 'Deck'", "Deck"},
        {"varnhold", "Player is now on the Varnhold... hopefully", "1"},
        {"varnhold help",
            "Usage: varnhold [index]\n    [index] -- optional main hall index; if not supplied, defaults to 1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run_console_command(c.line), c.printed);
        // Checked after refused lines too, since an index out of range must not move the player.
        EXPECT_EQ(Player->main_hall, c.hall);
    }
}

} // namespace
