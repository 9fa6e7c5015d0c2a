// Campaign progress on campaign files the tests write: advancing, ending and
// replaying missions, jumps, granted classes, the local player's campaign and
// its saves, the campaign list and the error popup.
#include "mission_test_support.h"

#include "mission/missioncampaign.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::LogCapture;
using mission_testing::MissionTest;

namespace {

// A single-player campaign with the missions named, each with a branch
// formula.
std::string campaign_text(const std::string& name, const std::vector<std::string>& missions,
    const char* type = "single")
{
    std::string text = "$Name: " + name + "\n$Type: " + type + "\n";
    // Only campaigns of another type than single get a player count.
    if (std::strcmp(type, "single") != 0) {
        text += "+Num players: 4\n";
    }
    for (const std::string& mission : missions) {
        // The formula is always true and names no next mission, so the tests set
        // Campaign.next_mission by hand to choose the branch.
        text += "$Mission: " + mission + "\n+Formula: ( true )\n+Level: 0\n+Position: 0\n";
    }
    return text + "#End\n";
}

// The game side: campaign mode, a local pilot, and no editor.
class CampaignProgress : public MissionTest {
protected:
    // Swaps the globals the campaign code works on for the test's own: the ship classes, the game
    // mode and the player. The old mode and player are kept for TearDown.
    void SetUp() override
    {
        MissionTest::SetUp();
        const char* names[] = {"Dart", "Barge", "Lance"};
        for (int i = 0; i < 3; ++i) {
            Ship_info.emplace_back();
            std::strcpy(Ship_info.back().name, names[i]);
            // Dart and Lance are player ships and Barge, index 1, is not. A loaded campaign
            // therefore starts without Barge, which the grant and jump tests use to see a class
            // become allowed.
            Ship_info.back().flags.set(Ship::Class_Flags::Player_ship, i != 1);
        }
        m_game_mode = Game_mode;
        Game_mode = GM_CAMPAIGN_MODE;
        m_player = Player;
        Player = &m_pilot;
        std::strcpy(m_pilot.callsign, "Pilot");
        Kest_running = false;
        Campaign_load_failure = 0;
        gameseq_init();
        // Empties the event queue, since the jump test expects its own event to be the first and
        // only one there.
        while (gameseq_get_event() != -1) {
        }
    }

    // Undoes SetUp and also clears what single tests set: the default campaign's name, the ignored
    // names and the campaign list. Player must stop pointing at m_pilot, which goes away with the
    // fixture.
    void TearDown() override
    {
        campaign_free();
        campaign_list_free();
        Campaign_load_failure = 0;
        Default_campaign_file_name[0] = '\0';
        Ignored_campaign_file_names.clear();
        Ship_info.clear();
        Player = m_player;
        Game_mode = m_game_mode;
        while (gameseq_get_event() != -1) {
        }
        MissionTest::TearDown();
    }

    // Campaign files lie in the same folder as missions, data/missions.
    void put_campaign(const std::string& file, const std::string& text) { put_mission(file, text); }

    // Loads a campaign of three missions, indices 0 to 2. A fatal assertion in here only leaves
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. The file has to
    // be written before index_tables runs, or the load would not find it.
    void load_tour()
    {
        put_campaign("tour.mc2", campaign_text("Tour", {"one.mv2", "two.mv2", "three.mv2"}));
        ASSERT_NO_FATAL_FAILURE(index_tables());
        ASSERT_EQ(campaign_load_file("tour"), 0);
    }

    // The saves left in the players' folder of the game folder, sorted.
    static std::vector<std::string> saves()
    {
        std::vector<std::string> names;
        // The list comes back without extensions and unsorted: Pilot.tour.csg is named
        // "Pilot.tour". The sort below goes by byte value, which puts capitals first, so
        // "PilotX.tour" stands before "pilot.other".
        cf_get_file_list(names, CF_TYPE_PLAYERS, "*.csg", CF_SORT_NONE, nullptr, CF_LOCATION_ROOT_EXEDIR);
        std::sort(names.begin(), names.end());
        return names;
    }

    player m_pilot;

private:
    int m_game_mode = 0;
    player* m_player = nullptr;
};

TEST_F(CampaignProgress, AdvanceResults)
{
    put_campaign("empty.mc2", campaign_text("Empty", {}));
    ASSERT_NO_FATAL_FAILURE(index_tables());
    ASSERT_EQ(campaign_load_file("empty"), 0);
    // -2 is kept for a campaign without missions; the refusals further down give -1.
    EXPECT_EQ(campaign_advance_to_next_mission(), -2);

    ASSERT_NO_FATAL_FAILURE(load_tour());
    // Leftovers of an earlier mission: advancing has to drop the grants and, with loop_reentry at
    // 0, the loop flag as well.
    Campaign.granted_ships = {1, 1};
    Campaign.granted_weapons = {0};
    Campaign.loop_enabled = 1;
    Campaign.loop_reentry = 0;
    // A freshly loaded campaign has current_mission -1 and next_mission 0, so the first advance
    // enters mission 0.
    EXPECT_EQ(campaign_advance_to_next_mission(), 0);
    EXPECT_EQ(Campaign.current_mission, 0);
    EXPECT_STREQ(Game_current_mission_filename, "one.mv2");
    EXPECT_TRUE(Campaign.granted_ships.empty());
    EXPECT_TRUE(Campaign.granted_weapons.empty());
    EXPECT_EQ(Campaign.loop_enabled, 0);

    // At the end of the campaign nothing changes.
    Campaign.next_mission = -1;
    EXPECT_EQ(campaign_advance_to_next_mission(), -1);
    EXPECT_EQ(Campaign.current_mission, 0);
    // Nor past its last mission, or without a campaign.
    Campaign.next_mission = 3;
    // The missions are numbered 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(campaign_advance_to_next_mission(), -1);
    Campaign.next_mission = 1;
    // An empty name stands for no campaign being loaded, even though next_mission is a valid index
    // again.
    Campaign.name[0] = '\0';
    EXPECT_EQ(campaign_advance_to_next_mission(), -1);
}

TEST_F(CampaignProgress, MissionOverRecordsTheMissionAndMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(load_tour());
    ASSERT_EQ(campaign_advance_to_next_mission(), 0);

    // Granted classes become allowed when the mission is over, repeats and
    // classes the campaign did not start with included.
    const int barge = ship_info_lookup("Barge");
    EXPECT_EQ(Campaign.ships_allowed[barge], 0);
    // A grant only joins a list, repeats included. The class stays disallowed until
    // campaign_mission_over moves the list into ships_allowed and weapons_allowed.
    campaign_grant(CAMPAIGN_GRANT_SHIP, barge);
    campaign_grant(CAMPAIGN_GRANT_SHIP, barge);
    campaign_grant(CAMPAIGN_GRANT_WEAPON, 7);
    EXPECT_EQ(Campaign.granted_ships, (std::vector<int>{barge, barge}));
    EXPECT_EQ(Campaign.weapons_allowed[7], 0);

    m_pilot.stats.m_kill_count_ok = 5;
    m_pilot.failures_this_session = 2;
    Campaign.next_mission = 1;
    // Does the whole step in one call: applies the grants, stores the pilot's statistics with
    // mission 0, counts the mission as completed, and advances to next_mission, which empties the
    // grant lists.
    campaign_mission_over();
    EXPECT_EQ(Campaign.ships_allowed[barge], 1);
    EXPECT_EQ(Campaign.weapons_allowed[7], 1);
    EXPECT_EQ(Campaign.missions[0].completed, 1);
    EXPECT_EQ(Campaign.missions[0].stats.m_kill_count_ok, 5);
    EXPECT_EQ(m_pilot.failures_this_session, 0);
    EXPECT_EQ(Campaign.num_missions_completed, 1);
    EXPECT_EQ(Campaign.prev_mission, 0);
    EXPECT_EQ(Campaign.current_mission, 1);
    EXPECT_STREQ(Game_current_mission_filename, "two.mv2");
    EXPECT_TRUE(Campaign.granted_ships.empty());

    // The branch formula picks the same mission: it is replayed, its records
    // are released and its formula is asked again; prev_mission stays.
    campaign_mission& two = Campaign.missions[1];
    two.num_goals = 1;
    // The campaign owns these arrays from here on. The replay below frees them and nulls the
    // pointers, so the test must not delete them itself.
    two.goals = new mgoal[1];
    two.num_events = 1;
    two.events = new mevent[1];
    // The formula is used as an index into Sexp_nodes, where a negative one would be out of
    // bounds.
    ASSERT_GE(two.formula, 0);
    // Marks the formula as already decided. The replay has to set it back to unknown, or the old
    // answer would stand when the mission ends again.
    Sexp_nodes[two.formula].value = SEXP_KNOWN_TRUE;
    m_pilot.stats.m_kill_count_ok = 9;
    // next_mission is still 1 from the step before and current_mission is 1 by now, so this call
    // takes the replay path. The completed count stays at 1, but the statistics are stored all the
    // same.
    campaign_mission_over();
    EXPECT_EQ(Campaign.prev_mission, 0);
    EXPECT_EQ(Campaign.current_mission, 1);
    EXPECT_EQ(Campaign.num_missions_completed, 1);
    EXPECT_EQ(two.completed, 0);
    EXPECT_EQ(two.num_goals, 0);
    EXPECT_EQ(two.goals, nullptr);
    EXPECT_EQ(two.num_events, 0);
    EXPECT_EQ(two.events, nullptr);
    EXPECT_EQ(Sexp_nodes[two.formula].value, SEXP_UNKNOWN);
    EXPECT_EQ(two.stats.m_kill_count_ok, 9);

    // The replay finished for good counts once.
    Campaign.next_mission = 2;
    // Now next_mission differs from the current mission, so mission 1 counts: the total goes from
    // 1 to 2 and prev_mission becomes 1.
    campaign_mission_over();
    EXPECT_EQ(Campaign.num_missions_completed, 2);
    EXPECT_EQ(Campaign.prev_mission, 1);
    EXPECT_EQ(Campaign.current_mission, 2);

    // At the last mission's end the campaign is over.
    Campaign.next_mission = -1;
    // With next_mission at -1 the last mission is still recorded and counted, the third, before
    // current_mission becomes -1.
    campaign_mission_over();
    EXPECT_EQ(Campaign.num_missions_completed, 3);
    EXPECT_EQ(Campaign.prev_mission, 2);
    EXPECT_EQ(Campaign.current_mission, -1);

    // Outside campaign mode a mission's end changes nothing.
    Game_mode = 0;
    Campaign.current_mission = 0;
    Campaign.next_mission = 1;
    campaign_mission_over();
    EXPECT_EQ(Campaign.current_mission, 0);
    EXPECT_EQ(Campaign.num_missions_completed, 3);
}

// A repeating event can grant a class every frame: the list keeps at most
// its limit, drops and logs the rest.
TEST_F(CampaignProgress, GrantsBeyondTheLimitAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(load_tour());
    // Fills the list with class 2, so that the last entry tells whether the later grant of class 3
    // got in.
    for (std::size_t i = 0; i < MAX_CAMPAIGN_GRANTS; ++i) {
        campaign_grant(CAMPAIGN_GRANT_WEAPON, 2);
    }
    // The capture starts after the filling, so the message found in it belongs to the one grant
    // too many.
    LogCapture log;
    campaign_grant(CAMPAIGN_GRANT_WEAPON, 3);
    EXPECT_TRUE(contains(log.text(), "class 3 is not granted"));
    EXPECT_EQ(Campaign.granted_weapons.size(), MAX_CAMPAIGN_GRANTS);
    EXPECT_EQ(Campaign.granted_weapons.back(), 2);
    EXPECT_TRUE(Campaign.granted_ships.empty());
}

TEST_F(CampaignProgress, JumpsToAMission)
{
    put_file("data/players/Pilot.tour.csg", "save");
    put_file("data/players/Other.tour.csg", "save");
    struct Case {
        const char* name;
        // When set, the missions before the target are not marked as skipped and completed.
        bool keep_earlier;
        int found;     // -1: not in the campaign
        int completed; // num_missions_completed afterwards
    };
    // A mission is found whatever the case or extension of the name: "THREE.mission" leads to
    // three.mv2. Jumping to index 2 completes the two missions before it, or none with
    // keep_earlier. The failing case has to stay last, because it deletes the Pilot save that was
    // written once before the loop and that the other cases expect to find.
    for (const Case c : {Case{"three", false, 2, 2}, Case{"THREE.mission", false, 2, 2}, Case{"three", true, 2, 0},
             Case{"one.mv2", false, 0, 0}, Case{"nowhere", false, -1, 0}}) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, since a jump leaves its flags and allowed classes in
        // Campaign.
        ASSERT_NO_FATAL_FAILURE(load_tour());
        std::strcpy(m_pilot.current_campaign, "tour");
        // Progress the jump must not keep.
        Campaign.missions[0].completed = 1;
        Campaign.num_missions_completed = 1;
        Campaign.next_mission = 1;
        // Cleared so that the campaign mode seen afterwards can only come from the jump.
        Game_mode = 0;
        m_pilot.stats.m_kill_count_ok = 4;
        campaign_jump_to_mission(c.name, c.keep_earlier);

        EXPECT_STREQ(Campaign.filename, "tour");
        EXPECT_EQ(Campaign.num_missions_completed, c.completed);
        for (int i = 0; i < Campaign.num_missions; ++i) {
            // With found at 2, missions 0 and 1 are skipped and mission 2 is not. With found at -1
            // no index is below it, so nothing is skipped.
            const bool skipped = !c.keep_earlier && i < c.found;
            EXPECT_EQ((Campaign.missions[i].flags & CMISSION_FLAG_SKIPPED) != 0, skipped) << i;
            // Mission 0 was completed before the jump. Where it isn't skipped it must read 0
            // again, which shows that the old progress is gone.
            EXPECT_EQ(Campaign.missions[i].completed, skipped ? 1 : 0) << i;
        }
        if (c.found >= 0) {
            EXPECT_EQ(Campaign.current_mission, c.found);
            EXPECT_EQ(Campaign.next_mission, c.found);
            EXPECT_EQ(Campaign.prev_mission, c.found - 1);
            // Index 1 is Barge, not a player ship, and the next check takes the last weapon slot:
            // a jump allows classes the campaign did not start with.
            EXPECT_EQ(Campaign.ships_allowed[1], 1);
            EXPECT_EQ(Campaign.weapons_allowed[CAMPAIGN_WEAPON_SLOTS - 1], 1);
            EXPECT_TRUE(Game_mode & GM_CAMPAIGN_MODE);
            EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME);
            EXPECT_EQ(m_pilot.stats.m_kill_count_ok, 4);
            EXPECT_EQ(saves(), (std::vector<std::string>{"Other.tour", "Pilot.tour"}));
        } else {
            // Loaded again from its start, with a new save and new statistics.
            EXPECT_EQ(Campaign.current_mission, -1);
            EXPECT_EQ(Campaign.next_mission, 0);
            EXPECT_EQ(Campaign.ships_allowed[1], 0);
            EXPECT_FALSE(Game_mode & GM_CAMPAIGN_MODE);
            EXPECT_EQ(gameseq_get_event(), -1);
            EXPECT_EQ(m_pilot.stats.m_kill_count_ok, 0);
            EXPECT_EQ(saves(), (std::vector<std::string>{"Other.tour"}));
        }
        // Holds for both outcomes: a jump that finds its mission posts exactly one event, a failed
        // one posts none.
        EXPECT_EQ(gameseq_get_event(), -1);
    }
}

TEST_F(CampaignProgress, LoadsThePlayersCampaign)
{
    put_campaign("tour.mc2", campaign_text("Tour", {"one.mv2"}));
    // Can be loaded like the others, and by name it comes before Side. That "side" is loaded below
    // thus means this one was passed over.
    put_campaign("morvane2.mc2", campaign_text("Builtin", {"one.mv2"}));
    put_campaign("side.mc2", campaign_text("Side", {"one.mv2"}));
    // Has no $Type line, so it fails to load and gives the same code as a file that isn't there.
    put_campaign("broken.mc2", "$Name: Broken\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());

    struct Case {
        const char* current;  // the pilot's current campaign
        const char* fallback; // the game settings' default campaign
        const char* ignored;
        int result;
        const char* loaded; // the campaign then loaded and current
    };
    for (const Case c : {
             // A failing current campaign gives its failure, never the default.
             Case{"missing", "tour", "", CAMPAIGN_ERROR_MISSING, ""},
             Case{"broken", "tour", "", CAMPAIGN_ERROR_MISSING, ""},
             Case{"side", "tour", "side", 0, "tour"}, // ignored: as if none
             Case{"", "tour", "", 0, "tour"},
             // A failing default: the first listed campaign that loads, never
             // the built-in default.
             Case{"", "missing", "tour", 0, "side"},
             Case{"", "tour", "tour", 0, "side"},
         }) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.fallback);
        std::strcpy(m_pilot.current_campaign, c.current);
        std::strcpy(Default_campaign_file_name, c.fallback);
        // Replaces the whole list, so that no name ignored in the case before carries over.
        Ignored_campaign_file_names.assign(1, c.ignored);
        EXPECT_EQ(campaign_load_player_current(), c.result);
        EXPECT_STREQ(Campaign.filename, c.loaded);
        // On success the pilot's current campaign becomes the one loaded. After a failure it keeps
        // its name, while Campaign.filename is empty.
        EXPECT_STREQ(m_pilot.current_campaign, c.result == 0 ? c.loaded : c.current);
        // Looking for a campaign that loads must not leave the campaign list built.
        EXPECT_FALSE(Campaign_list_built);
    }
}

TEST_F(CampaignProgress, SaveDeletion)
{
    // Besides the pilot's two saves there is one of a call sign that differs only in case, one of
    // another pilot, and one whose call sign merely begins with "Pilot".
    for (const char* file : {"Pilot.tour.csg", "Pilot.side.csg", "pilot.other.csg", "Other.tour.csg",
             "PilotX.tour.csg"}) {
        put_file(std::string("data/players/") + file, "save");
    }
    ASSERT_EQ(saves().size(), 5U);

    // A pilot that keeps its saves.
    m_pilot.flags = PLAYER_FLAGS_IS_MULTI;
    campaign_delete_current_save("tour.mc2");
    EXPECT_EQ(saves().size(), 5U);

    m_pilot.flags = 0;
    // The campaign may be named with its extension. Only Pilot.tour goes: the pilot's other
    // campaign and the other pilots' saves of tour stay.
    campaign_delete_current_save("tour.mc2");
    EXPECT_EQ(saves(),
        (std::vector<std::string>{"Other.tour", "Pilot.side", "PilotX.tour", "pilot.other"}));

    // The call sign is a name, not a pattern, and never a path; "pilot" is
    // another pilot than "Pilot".
    campaign_delete_all_saves("*");
    campaign_delete_all_saves("../players/Other");
    EXPECT_EQ(saves().size(), 4U);
    // The call sign has to match up to the dot, so PilotX.tour survives the deletion of Pilot's
    // remaining save.
    campaign_delete_all_saves("Pilot");
    EXPECT_EQ(saves(), (std::vector<std::string>{"Other.tour", "PilotX.tour", "pilot.other"}));
    campaign_delete_all_saves("pilot");
    EXPECT_EQ(saves(), (std::vector<std::string>{"Other.tour", "PilotX.tour"}));
}

TEST_F(CampaignProgress, CampaignList)
{
    // The only campaign here with a description, and with an article in lower case for the sort to
    // deal with.
    put_campaign("zeta.mc2", "$Name: the Zeta\n$Type: single\n+Description:\nLast\n$end_multi_text\n#End\n");
    put_campaign("beta.mc2", campaign_text("Beta", {"one.mv2"}));
    put_campaign("alpha.mc2", campaign_text("The Alpha", {}));
    // This one and the next would head a sorted list, but a multiplayer campaign and an ignored
    // one are left out. So are the two after them, with an unknown type and with none, which
    // leaves three of the seven files.
    put_campaign("coop.mc2", campaign_text("Aardvark", {"one.mv2"}, "multi coop"));
    put_campaign("hidden.mc2", campaign_text("Able", {}));
    put_campaign("odd.mc2", "$Name: Odd\n$Type: sideways\n#End\n");
    put_campaign("cut.mc2", "$Name: Cut\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    Ignored_campaign_file_names.push_back("hidden");

    struct Case {
        bool descriptions;
        bool sort;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.descriptions) + std::to_string(c.sort));
        campaign_list_build(c.descriptions, c.sort);
        ASSERT_EQ(Num_campaigns, 3);
        EXPECT_TRUE(Campaign_list_built);
        std::vector<std::string> names;
        std::vector<std::string> files;
        for (int i = 0; i < Num_campaigns; ++i) {
            names.emplace_back(Campaign_names[i]);
            files.emplace_back(Campaign_file_names[i]);
            const bool zeta = files.back() == "zeta";
            // A description is there only when it was asked for and the file has one; otherwise
            // the pointer is null.
            EXPECT_EQ(Campaign_descs[i] != nullptr, c.descriptions && zeta) << files.back();
            if (Campaign_descs[i] != nullptr) {
                EXPECT_STREQ(Campaign_descs[i], "Last");
            }
        }
        if (c.sort) {
            // The sort passes over a leading "the" in either case, so the order is Alpha, Beta,
            // Zeta. A plain comparison would put Beta first.
            EXPECT_EQ(names, (std::vector<std::string>{"The Alpha", "Beta", "the Zeta"}));
            EXPECT_EQ(files, (std::vector<std::string>{"alpha", "beta", "zeta"}));
        } else {
            // Without sorting the order is not fixed, so the test sorts the names before it
            // compares them.
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, (std::vector<std::string>{"alpha", "beta", "zeta"}));
        }

        // A built list stays as it is until it is freed.
        put_campaign("late.mc2", campaign_text("Late", {}));
        ASSERT_NO_FATAL_FAILURE(index_tables());
        campaign_list_build(true, true);
        EXPECT_EQ(Num_campaigns, 3);
        campaign_list_free();
        EXPECT_EQ(Num_campaigns, 0);
        EXPECT_FALSE(Campaign_list_built);
        EXPECT_EQ(Campaign_names[0], nullptr);
        // Emptied, the file no longer counts as a campaign, so the next pass finds three again.
        put_file("data/missions/late.mc2", "");
        ASSERT_NO_FATAL_FAILURE(index_tables());
    }
}

TEST_F(CampaignProgress, ErrorPopup)
{
    // Kept and put back at the end. The checks in between are all non-fatal, so the last line is
    // reached even when one fails.
    const bool xstr = Xstr_inited;
    Xstr_inited = true;
    // Answers the popup in advance, as no one is there to press its button.
    Popup_test_answer = 0;
    struct Case {
        int code;
        const char* text; // null: no popup
    };
    for (const Case c : {
             Case{CAMPAIGN_ERROR_CORRUPT, "Error!\n\nRequested campaign is corrupt and cannot be loaded.\n\nPlease "
                                          "select a different campaign in the Campaign Room."},
             Case{CAMPAIGN_ERROR_SEXP_EXHAUSTED, "Error!\n\nRequested campaign requires too many SEXPs and cannot "
                                                 "be loaded.\n\nPlease select a different campaign in the Campaign "
                                                 "Room."},
             Case{CAMPAIGN_ERROR_SAVEFILE, "Error!\n\nThe pilot savefile for this campaign is invalid for the "
                                           "current mod.\n\nPlease select another campaign or switch to the correct "
                                           "mod in order to use this campaign."},
             Case{CAMPAIGN_ERROR_MISSING, nullptr},
             Case{CAMPAIGN_ERROR_IGNORED, nullptr},
             Case{0, nullptr},
         }) {
        SCOPED_TRACE(c.code);
        Campaign_load_failure = c.code;
        LogCapture log;
        const int result = campaign_error_popup();
        const std::string text = log.text();
        // The stored code is cleared whether or not a popup was shown, so one failure is not
        // reported twice.
        EXPECT_EQ(Campaign_load_failure, 0);
        if (c.text != nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(contains(text, std::string("Popup (flags 0x2202800): ") + c.text + " [&Ok]")) << text;
        } else {
            // A code without a popup is handed back to the caller, while one that was shown gives
            // 0.
            EXPECT_EQ(result, c.code);
            EXPECT_FALSE(contains(text, "Popup")) << text;
        }
    }
    Xstr_inited = xstr;
}

// campaign_load_file keeps its failures for the popup; success leaves the
// stored code alone.
TEST_F(CampaignProgress, LoadFailuresAreKept)
{
    ASSERT_NO_FATAL_FAILURE(index_tables());
    EXPECT_EQ(campaign_load_file("missing"), CAMPAIGN_ERROR_MISSING);
    EXPECT_EQ(Campaign_load_failure, CAMPAIGN_ERROR_MISSING);
    Ignored_campaign_file_names.push_back("tour");
    // This test has not written tour.mc2 yet, and still the answer is ignored rather than missing:
    // the ignored names are looked at before the file.
    EXPECT_EQ(campaign_load_file("tour"), CAMPAIGN_ERROR_IGNORED);
    EXPECT_EQ(Campaign_load_failure, CAMPAIGN_ERROR_IGNORED);
    // Otherwise load_tour would be refused for the same name.
    Ignored_campaign_file_names.clear();
    ASSERT_NO_FATAL_FAILURE(load_tour());
    EXPECT_EQ(Campaign_load_failure, CAMPAIGN_ERROR_IGNORED);

    // A branch formula nested deeper than a formula may be does not read.
    put_mission("deep.mc2", "$Name: Deep\n$Type: single\n$Mission: a.mv2\n+Formula: " + std::string(200000, '(') +
                                " true " + std::string(200000, ')') + "\n#End\n");
    // The formula has 200000 nested lists. Reading it has to end in an ordinary load failure,
    // whose code then replaces the ignored one still stored.
    ASSERT_NO_FATAL_FAILURE(index_tables());
    EXPECT_EQ(campaign_load_file("deep"), CAMPAIGN_ERROR_MISSING);
    EXPECT_EQ(Campaign_load_failure, CAMPAIGN_ERROR_MISSING);
}

} // namespace
