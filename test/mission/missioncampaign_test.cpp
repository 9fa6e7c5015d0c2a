/*
 * Checks the campaign loader and its header readers by writing small .mc2 texts, loading them by
 * name and looking at what lands in the global Campaign record. The CampaignFile fixture fills
 * Ship_info with three classes first, because the ships a campaign allows are stored by class
 * index, and its teardown frees the campaign and empties that table again. A test usually builds a
 * text from head() plus a few keys and passes it to load(), whose result is 0 or a CAMPAIGN_ERROR
 * code. The header readers hand their results to the caller and need no campaign loaded.
 */
#include "mission_test_support.h"

#include "mission/missioncampaign.h"

#include "mod_table/mod_table.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using kest::testing::LogCapture;
using mission_testing::MissionTest;

namespace {

class CampaignFile : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        // Classes 0 and 2 are player ships.
        const char* names[] = {"Dart", "Barge", "Lance"};
        for (int i = 0; i < 3; ++i) {
            Ship_info.emplace_back();
            std::strcpy(Ship_info.back().name, names[i]);
            Ship_info.back().flags.set(Ship::Class_Flags::Player_ship, i != 1);
        }
    }

    void TearDown() override
    {
        campaign_free();
        Ship_info.clear();
        MissionTest::TearDown();
    }

    // Writes the text under one fixed name, so a second call in the same test replaces the first
    // campaign, then indexes the files again and loads it by bare name.
    int load(const std::string& text)
    {
        put_mission("camp.mc2", text);
        index_tables();
        // A fatal assertion in a helper returns only from that helper, so it has to be looked for
        // here; otherwise the loader would run after a setup step that failed.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return campaign_load_file("camp");
    }

    static std::string head(const char* type = "single") { return std::string("$Name: Tour\n$Type: ") + type + "\n"; }
};

TEST_F(CampaignFile, StartingShipsAllowOnlyPlayerShips)
{
    ASSERT_EQ(load(head() + "#End\n"), 0);
    EXPECT_EQ(Campaign.ships_allowed[0], 1);
    EXPECT_EQ(Campaign.ships_allowed[1], 0);
    EXPECT_EQ(Campaign.ships_allowed[2], 1);
    EXPECT_EQ(Campaign.num_missions, 0);
    EXPECT_STREQ(Campaign.filename, "camp");

    // A list replaces the default of allowing player ships: Dart, allowed by the load above, is
    // now 0 because it is not named. Barge is named but lacks the Player_ship flag, so it stays 0
    // as well.
    ASSERT_EQ(load(head() + "+Starting Ships: ( \"Barge\" \"Lance\" )\n#End\n"), 0);
    EXPECT_EQ(Campaign.ships_allowed[0], 0);
    EXPECT_EQ(Campaign.ships_allowed[1], 0);
    EXPECT_EQ(Campaign.ships_allowed[2], 1);
}

TEST_F(CampaignFile, MissionEntries)
{
    // The first "+Formula:" belongs to the mission, while the one after "+Mission Loop:" is stored
    // as the loop formula, so the order of keys matters. Reading stops at "#End", which is why
    // never.mv2 is not counted.
    ASSERT_EQ(load(head() + "+Description:\nA tour.  \n$end_multi_text\n"
                            "$Mission: one.mv2\n+Flags: 1\n+Main Hall: 2\n+Formula: ( true )\n"
                            "+Mission Loop:\n+Mission Loop Text:\nLoop text\n$end_multi_text\n"
                            "+Mission Fork Brief Anim:\nanim\n$end_multi_text\n+Formula: ( false )\n"
                            "+Level: 0\n+Position: 1\n"
                            "$Mission: Two.mv2\n+Flags: 1\n+Level: 1\n"
                            "#End\n$Mission: never.mv2\n"),
        0);
    ASSERT_EQ(Campaign.num_missions, 2);
    EXPECT_STREQ(Campaign.desc, "A tour.");
    const campaign_mission& one = Campaign.missions[0];
    EXPECT_STREQ(one.name, "one.mv2");
    EXPECT_EQ(one.main_hall, "2");
    // The 1 comes from "+Flags:"; the loop bit is added because the mission has a "+Mission Loop:"
    // key.
    EXPECT_EQ(one.flags, 1 | CMISSION_FLAG_HAS_LOOP);
    EXPECT_GE(one.formula, 0);
    EXPECT_GE(one.mission_loop_formula, 0);
    EXPECT_STREQ(one.mission_branch_desc, "Loop text");
    EXPECT_STREQ(one.mission_branch_brief_anim, "anim");
    EXPECT_EQ(one.pos, 1);
    // A load leaves the goal count at -1; campaign_read_goal_event_names fills it in later.
    EXPECT_EQ(one.num_goals, -1);
    EXPECT_EQ(Campaign.missions[1].main_hall, "1");
    EXPECT_EQ(Campaign.realign_required, 1); // Two lacks "+Position:"
    EXPECT_EQ(Campaign.next_mission, 0);
    EXPECT_EQ(Campaign.loop_mission, -2);

    // The lookup takes a name with or without its extension and ignores case. A null or unknown
    // name gives -1, which is no valid index.
    EXPECT_EQ(campaign_find_mission("TWO"), 1);
    EXPECT_EQ(campaign_find_mission("one.MV2"), 0);
    EXPECT_EQ(campaign_find_mission("never"), -1);
    EXPECT_EQ(campaign_find_mission(nullptr), -1);

    // The fixture's teardown calls this again, so freeing a campaign that is already empty has to
    // work.
    campaign_free();
    EXPECT_EQ(Campaign.num_missions, 0);
    EXPECT_EQ(Campaign.missions[0].name, nullptr);
    EXPECT_EQ(Campaign.desc, nullptr);
}

// An empty branch formula reads as no formula: the file's fault, in every
// build warned of, and the branch never taken.
TEST_F(CampaignFile, BranchFormulasThatDoNotReadAreWarnedOf)
{
    Kest_running = false;
    player* const old_player = Player;
    Player = &Players[0];
    LogCapture log;
    // The load still succeeds: an unreadable formula costs the branch, stored as -1, and not the
    // campaign.
    EXPECT_EQ(load(head() + "$Mission: one.mv2\n+Formula: ( )\n+Level: 0\n+Position: 1\n#End\n"), 0);
    ASSERT_EQ(Campaign.num_missions, 1);
    EXPECT_EQ(Campaign.missions[0].formula, -1);
    EXPECT_TRUE(contains(log.text(), "A branch formula of the campaign could not be read")) << log.text();
    Player = old_player;
}

TEST_F(CampaignFile, TreePlacesMissingAskForRealignment)
{
    struct Case {
        const char* keys;
        int realign;
    };
    // Only a mission with both "+Level:" and "+Position:" leaves the flag at 0; a value of 0
    // counts as given, so it is the key's presence that decides.
    for (const Case c : {Case{"+Level: 0\n+Position: 0\n", 0}, Case{"+Position: 0\n", 1},
             Case{"+Level: 2\n", 1}, Case{"", 1}}) {
        ASSERT_EQ(load(head() + "$Mission: a.mv2\n" + c.keys + "#End\n"), 0) << c.keys;
        EXPECT_EQ(Campaign.realign_required, c.realign) << c.keys;
    }
}

TEST_F(CampaignFile, FailuresGiveTheirCodes)
{
    // "multi teams" needs "+Num players:".
    LogCapture log;
    EXPECT_EQ(load(head("multi teams") + "#End\n"), CAMPAIGN_ERROR_CORRUPT);
    EXPECT_TRUE(contains(log.text(), "Error parsing 'camp.mc2'"));
    EXPECT_EQ(Campaign.num_missions, 0);
    // A failed load leaves no trace of the campaign: both the mission count and the file name are
    // empty again.
    EXPECT_STREQ(Campaign.filename, "");

    // A branch formula nested deeper than a formula may be.
    LogCapture deep;
    // The reader has to stop at its own nesting limit, since 200000 open lists followed one call
    // per level could exhaust the stack.
    EXPECT_EQ(load(head() + "$Mission: a.mv2\n+Formula:\n" + std::string(200000, '(') + " true " +
                   std::string(200000, ')') + "\n#End\n"),
        CAMPAIGN_ERROR_CORRUPT);
    EXPECT_TRUE(contains(deep.text(), "camp.mc2(line 5):\nError: A formula nests more than 512 levels of lists."));
    EXPECT_EQ(Campaign.num_missions, 0);

    EXPECT_EQ(load(head("multi teams") + "+Num players: 4\n#End\n"), 0);
    EXPECT_EQ(Campaign.num_players, 4);
    EXPECT_EQ(Campaign.type, CAMPAIGN_TYPE_MULTI_TEAMS);

    // The entry "camp" also matches "CAMP.mc2", so case and extension do not count. The list is
    // global and must be cleared, or later loads of camp would be ignored too.
    Ignored_campaign_file_names.push_back("camp");
    EXPECT_EQ(campaign_load_file("CAMP.mc2"), CAMPAIGN_ERROR_IGNORED);
    Ignored_campaign_file_names.clear();

    // A name that does not fit the record's file name.
    EXPECT_EQ(campaign_load_file(std::string(40, 'c').c_str()), CAMPAIGN_ERROR_CORRUPT);

    std::string many = head();
    // The bound is inclusive, so the text holds one mission more than the limit: m0 to m100 when
    // 100 are allowed.
    for (int i = 0; i <= MAX_CAMPAIGN_MISSIONS; ++i) {
        many += "$Mission: m" + std::to_string(i) + ".mv2\n+Level: 0\n+Position: 0\n";
    }
    LogCapture limit;
    EXPECT_EQ(load(many + "#End\n"), CAMPAIGN_ERROR_CORRUPT);
    EXPECT_TRUE(contains(limit.text(), "at most 100 are allowed"));
}

TEST_F(CampaignFile, HeaderReaders)
{
    put_mission("coop.mc2", "$Name: Friends\n$Type: multi coop\n+Description:\nTogether\n$end_multi_text\n"
                            "+Num Players: 3\n$Mission: first.mv2\n$Mission: second.mv2\n#End\n");
    put_mission("odd.mc2", "$Name: Odd\n$Type: sideways\n#End\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());

    char name[NAME_LENGTH] = {};
    int type = 0;
    int players = 0;
    // The reader allocates both strings and the caller owns them, hence the calls to std::free
    // below.
    char* desc = nullptr;
    char* first = nullptr;
    EXPECT_TRUE(campaign_read_info("coop", name, &type, &players, &desc, &first));
    EXPECT_STREQ(name, "Friends");
    EXPECT_EQ(type, CAMPAIGN_TYPE_MULTI_COOP);
    EXPECT_EQ(players, 3);
    EXPECT_STREQ(desc, "Together");
    EXPECT_STREQ(first, "first.mv2");
    std::free(desc);
    std::free(first);
    // The last two arguments may be left out. An unknown type makes the call fail and sets the
    // type to -1, replacing the value from the call before.
    EXPECT_FALSE(campaign_read_info("odd.mc2", name, &type, &players));
    EXPECT_EQ(type, -1);

    // The array has room for one name while coop.mc2 lists two missions, so the result of 1 shows
    // that the count given bounds what is written.
    char* names[1] = {};
    EXPECT_EQ(campaign_read_mission_names("coop.mc2", names, 1), 1);
    EXPECT_STREQ(names[0], "first.mv2");
    std::free(names[0]);

    EXPECT_EQ(campaign_read_type("coop.mc2", name), CAMPAIGN_TYPE_MULTI_COOP);
}

TEST_F(CampaignFile, GoalAndEventNamesOfAMission)
{
    // The second event has no "+Name:", so it is given one from its place counted from 1: index 1
    // becomes "Event #2".
    put_mission("one.mv2", "#Mission Info\n$Notes:\nThe notes\n$End Notes:\n#Events\n$Formula: ( true )\n"
                           "+Name: Named\n$Formula: ( true )\n#Goals\n$Type: Primary\n+Name: Win\n#End\n");
    ASSERT_EQ(load(head() + "$Mission: one.mv2\n#End\n"), 0);
    // Takes an index into Campaign.missions, so the campaign must be loaded first; the names come
    // from the mission file itself.
    campaign_read_goal_event_names(0);
    const campaign_mission& cm = Campaign.missions[0];
    EXPECT_STREQ(cm.notes, "The notes\n");
    ASSERT_EQ(cm.num_events, 2);
    EXPECT_STREQ(cm.events[0].name, "Named");
    EXPECT_STREQ(cm.events[1].name, "Event #2");
    ASSERT_EQ(cm.num_goals, 1);
    EXPECT_STREQ(cm.goals[0].name, "Win");
}

} // namespace
