// The ready room's list of lines and its scrolling, the single-mission list
// that leaves out campaign, network-only and overlong missions, the campaign
// list, and the campaign room's select and reset.
#include "menuui/readyroom.h"

#include "gamesnd/gamesnd.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include "scroll_sounds_fixture.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the text of a small mission file. The flags go in as text, so a test picks who may play
// the mission: in the tests below "1" and "3" reach the single-mission list and "2" does not.
std::string mission_text(const char* name, const char* game_type_flags)
{
    return std::string("#Mission Info\n$Version: 0.10\n$Name: ") + name +
           "\n$Author: A\n$Created: c\n$Modified: m\n$Notes:\nn\n$End Notes:\n+Game Type Flags: " +
           game_type_flags + "\n";
}

// Collects in list order and leaves out lines of other types, so a test can compare the missions
// without counting what else the list holds.
std::vector<std::string> listed(int type)
{
    std::vector<std::string> names;
    for (int i = 0; i < Num_lines; ++i) {
        if (Readyroom_lines[i].type == type) {
            names.push_back(Readyroom_lines[i].filename);
        }
    }
    return names;
}

// Sets up what scrolling reads: the two sounds, an empty list and a fresh player, since the
// listing mode is taken through Player. The lines and Player are globals that outlive a test, so
// TearDown resets both.
class ReadyRoomScroll : public menuui_testing::ScrollSoundsTest {
protected:
    void SetUp() override
    {
        ScrollSoundsTest::SetUp();
        // An ASSERT inside the helper only returns from the helper; this wrapper makes SetUp stop
        // too.
        ASSERT_NO_FATAL_FAILURE(start_with_scroll_sounds());
        readyroom_clear_lines();
        Players[0] = player();
        Player = &Players[0];
    }
    void TearDown() override
    {
        readyroom_clear_lines();
        Player = nullptr;
        ScrollSoundsTest::TearDown();
    }

    static void add_lines(int count)
    {
        for (int i = 0; i < count; ++i) {
            readyroom_add_line(READYROOM_LINE_SINGLE_MISSION, "M", "m.mv2", 0, i * 18, 0);
        }
    }
};

TEST_F(ReadyRoomScroll, AListThatFitsDoesNotMove)
{
    // Three lines take 54 of the 276 pixels, so neither direction has anywhere to go.
    add_lines(3);
    readyroom_scroll_down();
    EXPECT_EQ(sound_played(), 10);
    EXPECT_EQ(Scroll_offset, 0);
    readyroom_scroll_up();
    EXPECT_EQ(sound_played(), 10);
    EXPECT_EQ(Scroll_offset, 0);
    EXPECT_TRUE(readyroom_selected_visible());
}

TEST_F(ReadyRoomScroll, ALongListMovesAndTheSelectionFollowsInSelectionMode)
{
    // 40 lines of 18 pixels in a list 276 pixels high: 15 fit.
    add_lines(40);
    Player->readyroom_listing_mode = 1;
    readyroom_scroll_down();
    EXPECT_EQ(sound_played(), 9);
    EXPECT_EQ(Scroll_offset, 1);
    EXPECT_EQ(Selected_line, 1);
    EXPECT_TRUE(readyroom_selected_visible());

    Selected_line = 15;
    readyroom_scroll_up();
    EXPECT_EQ(sound_played(), 9);
    EXPECT_EQ(Scroll_offset, 0);
    EXPECT_EQ(Selected_line, 14);
    EXPECT_TRUE(readyroom_selected_visible());

    // Outside selection mode the selection stays where it was.
    Player->readyroom_listing_mode = 0;
    Selected_line = 0;
    readyroom_scroll_down();
    EXPECT_EQ(Selected_line, 0);
    EXPECT_FALSE(readyroom_selected_visible());
}

TEST(ReadyRoomLines, TheListHoldsAtMost200Lines)
{
    readyroom_clear_lines();
    for (int i = 0; i < READYROOM_MAX_LINES; ++i) {
        EXPECT_EQ(readyroom_add_line(READYROOM_LINE_SINGLE_MISSION, "M", "m.mv2", 0, 0, 0), i);
    }
    // The refused line also returns 0, the index of the first line, so the count and the first
    // line's text are what prove that nothing was added or overwritten.
    EXPECT_EQ(readyroom_add_line(READYROOM_LINE_SINGLE_MISSION, "Extra", "x.mv2", 0, 0, 0), 0);
    EXPECT_EQ(Num_lines, READYROOM_MAX_LINES);
    EXPECT_EQ(Readyroom_lines[0].text, "M");
    // These tests have no fixture, so the full global list is emptied by hand before the next
    // test.
    readyroom_clear_lines();
}

TEST(ReadyRoomLines, TheHashLeavesOutTheExtensionAndCase)
{
    const struct {
        const char* a;
        const char* b;
    } same[] = {
        {"m1.mv2", "M1.XYZ"},
        {"abc", "abd"}, // shorter than an extension: nothing counted
        {"Mission01.mv2", "MISSION01.mv2"},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(readyroom_mission_hash(c.a), readyroom_mission_hash(c.b));
    }
    // h = ((('M' * 16) + '1') mod 307.
    EXPECT_EQ(readyroom_mission_hash("m1.mv2"), ('M' * 16 + '1') % READYROOM_MISSION_HASH_SIZE);
    // With the values above, m1 gives 77 * 16 + 49 = 1281, which leaves 53 modulo 307; m2 gives
    // 54.
    EXPECT_NE(readyroom_mission_hash("m1.mv2"), readyroom_mission_hash("m2.mv2"));
}

class ReadyRoomLists : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Xstr_inited is a global shared with other tests, so its old value is kept and put back
        // in TearDown.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        readyroom_clear_lines();
        Players[0] = player();
        Player = &Players[0];
    }
    void TearDown() override
    {
        readyroom_clear_lines();
        // The list builders and the campaign loader leave their results in globals; both are freed
        // here so that no test starts with another's campaigns.
        readyroom_free_campaign_filenames();
        campaign_free();
        Player = nullptr;
        Xstr_inited = m_xstr_inited;
        TableTest::TearDown();
    }
    void put_mission(const std::string& name, const std::string& text) { put_file("data/missions/" + name, text); }

private:
    bool m_xstr_inited = false;
};

TEST_F(ReadyRoomLists, SingleMissionsLeaveOutCampaignNetworkOnlyAndLongNames)
{
    put_mission("solo.mv2", mission_text("Solo Run", "1"));
    put_mission("both.mv2", mission_text("Both Ways", "3"));
    put_mission("netonly.mv2", mission_text("Net Only", "2"));
    put_mission("inside.mv2", mission_text("In A Campaign", "1"));
    // With the extension this name has 32 characters and is left out; the next one has 31 and is
    // listed.
    put_mission(std::string(28, 'x') + ".mv2", mission_text("Too Long", "1"));
    put_mission(std::string(27, 'y') + ".mv2", mission_text("Just Fits", "1"));
    // The campaign spells the mission with a capital letter and the lookup below uses all
    // capitals, so both matches must ignore case.
    put_mission("tour.mc2", "$Name: Tour\n$Type: single\n$Mission: Inside.mv2\n#End\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());

    readyroom_single_list_start();
    EXPECT_EQ(Readyroom_num_campaigns, 1);
    EXPECT_TRUE(readyroom_is_campaign_mission("INSIDE.mv2"));
    int steps = 0;
    while (!readyroom_build_single_list_step()) {
        // A step returns true once the list is complete. The limit turns a builder that never
        // finishes into a failure instead of a hang.
        ASSERT_LT(++steps, 100);
    }
    std::vector<std::string> names = listed(READYROOM_LINE_SINGLE_MISSION);
    // Sorting keeps the order in which the files are found out of the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"both.mv2", "solo.mv2", std::string(27, 'y') + ".mv2"}));
    EXPECT_EQ(Readyroom_lines[1].y, 18);
    EXPECT_EQ(Readyroom_lines[1].x, Readyroom_list_coords[0][0] + 19);
}

TEST_F(ReadyRoomLists, CampaignListShowsCompletedMissionsOnly)
{
    put_mission("one.mv2", mission_text("First", "1"));
    put_mission("two.mv2", mission_text("Second", "1"));
    put_mission("tour.mc2", "$Name: Tour\n$Type: single\n$Mission: one.mv2\n$Mission: two.mv2\n#End\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    ASSERT_EQ(campaign_load_file("tour"), 0);
    // Only the second mission counts as completed, so the first must be passed over.
    Campaign.missions[1].completed = 1;

    // Each step handles one mission. The first adds no line but still names its mission in the
    // popup text, and returns false because another mission is left.
    EXPECT_FALSE(readyroom_build_campaign_list_step());
    EXPECT_EQ(Readyroom_popup_text, "Campaign Mission\n\none.mv2");
    EXPECT_TRUE(readyroom_build_campaign_list_step());
    ASSERT_EQ(Num_lines, 1);
    EXPECT_EQ(Readyroom_lines[0].type, READYROOM_LINE_CAMPAIGN_MISSION);
    EXPECT_EQ(Readyroom_lines[0].text, "Second");
    // The mission passed over leaves no gap: the second one takes the top row.
    EXPECT_EQ(Readyroom_lines[0].y, 0);
}

TEST_F(ReadyRoomLists, SelectingTheCurrentCampaignKeepsItAndAResetReloads)
{
    put_mission("one.mv2", mission_text("First", "1"));
    put_mission("tour.mc2", "$Name: Tour\n$Type: single\n$Mission: one.mv2\n#End\n");
    put_mission("other.mc2", "$Name: Other\n$Type: single\n$Mission: one.mv2\n#End\n");
    put_file("data/players/Ace.tour.csg", "progress");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // The callsign and the campaign name make up the name of the progress file written above, so
    // it must be set before the reset can find that file.
    std::strcpy(Player->callsign, "Ace");

    campaign_room_select("tour");
    EXPECT_STREQ(Campaign.filename, "tour");
    EXPECT_STREQ(Player->current_campaign, "tour");
    // The same campaign again (any case) is not loaded again: a marker on
    // the loaded record stays.
    Campaign.missions[0].completed = 1;
    campaign_room_select("TOUR");
    EXPECT_EQ(Campaign.missions[0].completed, 1);

    // The marker is still 1 here, so finding 0 afterwards shows that the record was loaded afresh.
    campaign_room_reset("tour");
    EXPECT_EQ(Campaign.missions[0].completed, 0);
    EXPECT_FALSE(std::filesystem::exists(game_file("data/players/Ace.tour.csg")));

    campaign_room_select("other");
    EXPECT_STREQ(Campaign.filename, "other");
    EXPECT_STREQ(Player->current_campaign, "other");
}

} // namespace
