// After the last section: the header's wing names resolved to wings, and the
// saved hotkeys kept for a reload of the same mission only.
#include "mission_test_support.h"

#include "mission/missionhotkey.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "iff_defs/iff_defs.h"
#include "network/multi.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;

namespace {

// Builds one ship entry. Only the name varies, so the ships of a test mission differ in nothing
// else.
std::string ship_text(const std::string& name)
{
    return "$Name: " + name +
           "\n$Class: Wedge\n$Team: Friendly\n$Location: 0, 0, 0\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n"
           "$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
           "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n";
}

// Builds a wing of one wave with a single member. The member is the name of a ship entry in the
// same mission, as load() pairs them: Alpha with Alpha 1, Beta with Beta 1.
std::string wing_text(const std::string& name, const std::string& member)
{
    return "$Name: " + name +
           "\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n"
           "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: ( \"" +
           member + "\" )\n";
}

class MissionPostProcess : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        // A fatal failure inside a helper ends only that helper; the macro passes it on and leaves
        // the set-up too.
        ASSERT_NO_FATAL_FAILURE(add_start_class());
        m_game_mode = Game_mode;
    }

    // Puts back the globals that a load or a test changes, ahead of the base fixture's clean-up.
    // The saved hotkeys need their own call because mission_reset() leaves them in place, which
    // the reload test relies on.
    void TearDown() override
    {
        Parse_object_list.clear();
        Ship_info.clear();
        Game_mode = m_game_mode;
        Netgame = netgame_info();
        hotkeys_clear_saved();
        MissionTest::TearDown();
    }

    // The mission's name, with its author and dates, tells missions apart.
    bool load(const char* file, const std::string& header, const char* mission_name = "Test Mission")
    {
        mission_parts parts;
        parts.header = header;
        parts.objects = ship_text("Alpha 1") + ship_text("Beta 1");
        // The order of the wings fixes the indices the tests expect: Alpha is 0 and Beta is 1.
        parts.wings = wing_text("Alpha", "Alpha 1") + wing_text("Beta", "Beta 1");
        std::string text = mission_text(parts);
        // Replaces the first match only. The built text must contain "Test Mission": without a
        // match find() returns npos and replace() throws std::out_of_range.
        text.replace(text.find("Test Mission"), std::strlen("Test Mission"), mission_name);
        put_mission(file, text);
        index_tables();
        // A fatal assertion in a helper does not end this function, so it is asked for before
        // loading. The empty braces return false.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        LogCapture log;
        const bool loaded = mission_load(file);
        // The ASSERT_ macros return without a value, which a bool function cannot do. The failure
        // is recorded here and the callers assert on the result.
        EXPECT_TRUE(loaded) << log.text();
        return loaded;
    }

    int m_game_mode = 0;
};

TEST_F(MissionPostProcess, WingNamesBecomeWingIndices)
{
    // The lookup ignores case, so "beta" finds Beta. "Gamma" names no wing and leaves -1 in its
    // own slot; later names do not move up, which gives 1, -1, 0.
    ASSERT_TRUE(load("names.mv2", "$Starting wing names: ( \"beta\" \"Gamma\" \"Alpha\" )\n"
                                  "$Squadron wing names: ( \"Alpha\" )\n"
                                  "$Team-versus-team wing names: ( \"beta\" \"Alpha\" )\n"));
    EXPECT_EQ(Start_wing_indices[0], 1);
    EXPECT_EQ(Start_wing_indices[1], -1);
    EXPECT_EQ(Start_wing_indices[2], 0);
    EXPECT_EQ(Squadron_wing_indices[0], 0);
    EXPECT_EQ(Team_vs_team_wing_indices[0], 1);
    EXPECT_EQ(Team_vs_team_wing_indices[1], 0);
    // The ship module's tables say the same.
    EXPECT_EQ(Starting_wings[0], 1);
    EXPECT_EQ(Starting_wings[2], 0);
    EXPECT_EQ(Squadron_wings[0], 0);
    EXPECT_EQ(TVT_wings[0], 1);

    // A team-versus-team network game starts with the two team wings.
    Game_mode = GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_TVT;
    // Resolved again without a reload. The start wings now come from the team list, Beta and
    // Alpha, and the third slot must fall to -1 rather than keep the 0 that Alpha left there.
    mission_resolve_wing_names();
    EXPECT_EQ(Start_wing_indices[0], 1);
    EXPECT_EQ(Start_wing_indices[1], 0);
    EXPECT_EQ(Start_wing_indices[2], -1);
}

TEST_F(MissionPostProcess, SavedHotkeysSurviveOnlyAReloadOfTheSameMission)
{
    ASSERT_TRUE(load("first.mv2", "$Starting wing names: ( \"Alpha\" )\n"));
    // Written by hand after the first load, so only the two later loads can change the count.
    Num_hotkey_saved_entries = 1;
    Hotkey_saved_entries[0].hotkey_set = 2;
    std::strcpy(Hotkey_saved_entries[0].ship_name, "Alpha 1");

    mission_reset();
    ASSERT_TRUE(load("first.mv2", "$Starting wing names: ( \"Alpha\" )\n"));
    EXPECT_EQ(Num_hotkey_saved_entries, 1);

    mission_reset();
    // The ships, wings and header are the same as before; the file and the mission's name differ,
    // and the saved entry is dropped.
    ASSERT_TRUE(load("second.mv2", "$Starting wing names: ( \"Alpha\" )\n", "Other Mission"));
    EXPECT_EQ(Num_hotkey_saved_entries, 0);
}

} // namespace
