// The create-game and join-game screens' support on mission and campaign
// files the tests write: the lists, their filter, sorting and selection, the
// description pieces and the briefing countdown.
#include "network/multi_screens.h"

#include "network/multi_create.h"
#include "network/multi_ingame_services.h"
#include "network/multi_netgame.h"
#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"

#include "cfile/cfile.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// Builds the text of a mission file from the few fields the lists read. Flags and counts go in as
// decimal numbers, so a test can compare a loaded entry with the very values passed here. The
// default description is the text the selection tests later expect to see on the screen.
std::string mission_text(const std::string& name, int type_flags, int players, int respawns,
    const std::string& desc = "A mission.")
{
    return "#Mission Info\n$Version: 0.10\n$Name: " + name +
           "\n$Author: A\n$Created: c\n$Modified: m\n$Notes:\nn\n$End Notes:\n$Mission Desc:\n" + desc +
           "\n$end_multi_text\n+Game Type Flags: " + std::to_string(type_flags) +
           "\n+Num Players: " + std::to_string(players) + "\n+Num Respawns: " + std::to_string(respawns) + "\n";
}

// A campaign gives its type as words where a mission gives a number, and its player count is fixed
// at 4. The first argument pair names it, and `first` must be a mission file the fixture writes,
// because the campaign's description is completed from that mission.
std::string campaign_text(const std::string& name, const std::string& type, const std::string& first)
{
    return "$Name: " + name + "\n$Type: " + type + "\n+Description:\nTwo missions.\n$end_multi_text\n" +
           "+Num players: 4\n$Mission: " + first + "\n+Formula: ( true )\n+Level: 0\n+Position: 0\n#End\n";
}

// Times a packet type appears in the record's reliable buffer (each packet
// type byte at a packet start is not known here: the tests use buffers
// holding packets of the one type asked for or none).
int count_type(int index, ubyte type)
{
    // Looks at the first byte of the buffer alone, so the result is 0 or 1 however many packets
    // are queued. An empty buffer is tested first, as it has no byte to read.
    const std::string q = queued(index);
    return q.empty() ? 0 : (u8_at(q, 0) == type ? 1 : 0);
}

// Fixture that writes five missions and three campaigns, of which three missions and two campaigns
// are for multiplayer. The lists, the screen state, the description and the countdown are globals,
// so they are reset both before and after each test; otherwise a filter or selection would carry
// over into the next one.
class Screens : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        Multi_create_state = multi_create_screen_state();
        multi_screen_reset_description();
        multi_screen_reset_countdown();
        m_folder->put("data/missions/zulu.mv2", mission_text("Zulu Strike", 10, 4, 3));
        m_folder->put("data/missions/alpha.mv2", mission_text("Alpha Teams", 18, 8, 1));
        m_folder->put("data/missions/duel.mv2", mission_text("Duel", 34, 2, 5));
        m_folder->put("data/missions/solo.mv2", mission_text("Solo", 1, 1, 0));
        m_folder->put("data/missions/broken.mv2", "nothing here\n");
        m_folder->put("data/missions/tour.mc2", campaign_text("Tour", "multi coop", "zulu.mv2"));
        m_folder->put("data/missions/war.mc2", campaign_text("War", "multi teams", "alpha.mv2"));
        m_folder->put("data/missions/story.mc2", campaign_text("Story", "single", "solo.mv2"));
        // Must follow the writes, so that the list loaders find the new files.
        cfile_rescan_roots();
    }

    void TearDown() override
    {
        Multi_create_mission_list.clear();
        Multi_create_campaign_list.clear();
        Multi_create_state = multi_create_screen_state();
        multi_screen_reset_description();
        multi_screen_reset_countdown();
        NetGameTest::TearDown();
    }

    // The file names in the order the screen shows them. It goes through the visible positions and
    // not the list itself, so filter and sort order both show in the result.
    static std::vector<std::string> visible()
    {
        std::vector<std::string> names;
        for (int n = 0; n < Multi_create_state.list_count; ++n) {
            names.push_back(multi_create_select_to_filename(n));
        }
        return names;
    }
};

TEST_F(Screens, TheListsHoldTheMultiplayerFilesOnly)
{
    multi_create_list_load_missions();
    multi_create_list_load_campaigns();
    // Five mission files were written; the single-player one and the one that does not parse are
    // left out.
    ASSERT_EQ(Multi_create_mission_list.size(), 3u);
    // The name is given in capitals and without its extension, and still finds zulu.mv2.
    const int zulu = multi_create_lookup_mission("ZULU");
    ASSERT_GE(zulu, 0);
    const multi_create_info& z = Multi_create_mission_list[static_cast<std::size_t>(zulu)];
    EXPECT_STREQ(z.name, "Zulu Strike");
    EXPECT_EQ(z.flags, 10);
    EXPECT_EQ(z.max_players, 4);
    EXPECT_EQ(z.respawn, 3);
    // Loading a list does not settle whether a mission is valid; the entry starts out as unknown.
    EXPECT_EQ(z.valid_status, MVALID_STATUS_UNKNOWN);
    EXPECT_EQ(multi_create_lookup_mission("solo"), -1);
    EXPECT_EQ(multi_create_lookup_mission("broken"), -1);

    ASSERT_EQ(Multi_create_campaign_list.size(), 2u);
    const multi_create_info& war =
        Multi_create_campaign_list[static_cast<std::size_t>(multi_create_lookup_campaign("war"))];
    // The type words become the same flags a mission carries: "multi teams" gives 18, the number
    // written into the alpha mission, and "multi coop" gives 10, as in zulu. The campaign text has
    // no respawn line, hence 0 below.
    EXPECT_EQ(war.flags, 18);
    EXPECT_EQ(war.respawn, 0);
    EXPECT_EQ(war.max_players, 4);
    EXPECT_EQ(Multi_create_campaign_list[static_cast<std::size_t>(multi_create_lookup_campaign("tour"))].flags, 10);
    EXPECT_EQ(multi_create_lookup_campaign("story"), -1);
}

TEST_F(Screens, TheFilterShowsMatchingEntriesAndSortingPutsThemFirst)
{
    multi_create_list_load_missions();
    // Loading has already counted the visible entries; no refresh was called here.
    EXPECT_EQ(Multi_create_state.list_count, 3);
    Multi_create_state.sort_mode = MULTI_CREATE_SORT_FILENAME;
    multi_create_list_sort();
    EXPECT_EQ(visible(), (std::vector<std::string>{"alpha", "duel", "zulu"}));

    Multi_create_state.filter = MISSION_TYPE_MULTI_COOP;
    multi_create_list_refresh();
    EXPECT_EQ(visible(), std::vector<std::string>{"zulu"});
    // With one entry visible, position 0 is the last one. A position past it gives -1 as index and
    // an empty string as file name.
    EXPECT_EQ(multi_create_select_to_index(1), -1);
    EXPECT_EQ(multi_create_select_to_filename(1), "");
    // Sorting with the filter still on moves the matching entry to the front: zulu would come last
    // by name, yet lands at index 0, with alpha and duel after it.
    multi_create_list_sort();
    EXPECT_STREQ(Multi_create_mission_list[0].filename, "zulu");

    // By mission name a selection stays on its file.
    Multi_create_state.filter = MULTI_CREATE_FILTER_ALL;
    multi_create_list_refresh();
    Multi_create_state.list_select = 2; // "duel" after the sort above
    ASSERT_EQ(multi_create_select_to_filename(2), "duel");
    Multi_create_state.sort_mode = MULTI_CREATE_SORT_NAME;
    multi_create_list_sort();
    // The names sort as Alpha Teams, Duel, Zulu Strike, so duel moves from position 2 to 1. The
    // selection has to move with it, or it would now point at zulu.
    EXPECT_EQ(visible(), (std::vector<std::string>{"alpha", "duel", "zulu"}));
    EXPECT_EQ(multi_create_select_to_filename(Multi_create_state.list_select), "duel");
}

TEST_F(Screens, SelectingAMissionSetsTheNetgameOnceAndKeepsTheSmallerRespawnCount)
{
    make_master(false);
    add_participant(1, loopback_address(LoopbackFamily::V4Mapped, 4001), "Alpha", 1);
    // The netgame's own respawn option, against which each mission's count is weighed: zulu asks
    // for 3 and gets min(3, 2) = 2, alpha asks for 1 and gets min(1, 2) = 1.
    Netgame.options.respawn = 2;
    multi_create_list_load_missions();
    Multi_create_state.sort_mode = MULTI_CREATE_SORT_FILENAME;
    multi_create_list_sort();

    // Capture starts before the first selection because both respawn messages are checked at the
    // end.
    auto log = capture_network_log();
    multi_create_list_select_item(2); // zulu: cooperative, 3 respawns
    EXPECT_STREQ(Netgame.mission_name, "zulu");
    EXPECT_STREQ(Netgame.title, "Zulu Strike");
    EXPECT_EQ(Netgame.type_flags, NG_TYPE_COOP);
    EXPECT_EQ(Netgame.max_players, 4);
    EXPECT_EQ(Netgame.respawn, 2);
    EXPECT_EQ(multi_screen_description(), "A mission.");
    EXPECT_FALSE(multi_screen_description_lines().empty());
    EXPECT_EQ(count_type(1, PKT_NETGAME_UPDATE), 1);

    // The first update is removed so that a second one would be noticed. Selecting the same entry
    // again sends nothing, and neither does position 7, which lies beyond the three entries.
    clear_queued();
    multi_create_list_select_item(2);
    EXPECT_EQ(count_type(1, PKT_NETGAME_UPDATE), 0);
    multi_create_list_select_item(7);
    EXPECT_EQ(count_type(1, PKT_NETGAME_UPDATE), 0);

    multi_create_list_select_item(0); // alpha: teams, 1 respawn
    EXPECT_EQ(Netgame.type_flags, NG_TYPE_TVT);
    EXPECT_EQ(Netgame.respawn, 1);
    const std::string text = log->text();
    // In both messages the mission's count comes first and the netgame option second.
    EXPECT_NE(text.find("Using netgame options for respawn count (3 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Using mission settings for respawn count (1 2)\n"), std::string::npos) << text;
}

TEST_F(Screens, ACampaignsDescriptionNamesItsFirstMission)
{
    make_master(false);
    multi_create_list_load_campaigns();
    // The refresh has to come after the change of mode, since the visible positions are worked out
    // for the list being shown.
    Multi_create_state.list_mode = MULTI_CREATE_SHOW_CAMPAIGNS;
    multi_create_list_refresh();
    const int tour = multi_create_lookup_campaign("tour");
    int n = 0;
    // The lookup returns an index into the campaign list, while selecting takes a visible
    // position. The loop walks the positions until one maps to that index.
    while (multi_create_select_to_index(n) != tour) {
        ++n;
    }
    multi_create_list_select_item(n);
    EXPECT_STREQ(Netgame.campaign_name, "tour");
    EXPECT_EQ(Netgame.max_players, 4);
    // Joined from two files: the campaign's own text, then the description read from zulu.mv2, its
    // first mission.
    EXPECT_EQ(multi_screen_description(), "Campaign Description:\nTwo missions.\n\nFirst Mission:\nA mission.");
}

TEST_F(Screens, DescriptionPiecesAreJoinedByTheirNumbers)
{
    // Pieces may arrive in any order. The third is shown alone until the others come, and each new
    // piece joins the stored ones again by number.
    multi_screen_store_description_piece(3, "three");
    EXPECT_EQ(multi_screen_description(), "three");
    multi_screen_store_description_piece(1, "one ");
    multi_screen_store_description_piece(2, "two ");
    EXPECT_EQ(multi_screen_description(), "one two three");
    // Numbers start at 1, so piece 0 is ignored.
    multi_screen_store_description_piece(0, "none");
    EXPECT_EQ(multi_screen_description(), "one two three");
    // A word longer than any line is cut, and the lines stop at the box's
    // twenty.
    multi_screen_set_description(std::string(MULTI_DESCRIPTION_MAX, 'w').c_str());
    ASSERT_EQ(multi_screen_description_lines().size(), static_cast<std::size_t>(MULTI_DESCRIPTION_MAX_LINES));
    for (const std::string& line : multi_screen_description_lines()) {
        EXPECT_LT(line.size(), static_cast<std::size_t>(MULTI_DESCRIPTION_LINE_LEN));
    }
    // Storing even an empty piece joins the pieces again, which brings back "one two three" in
    // place of the long word. That gives the next check a known text to find unchanged.
    multi_screen_store_description_piece(4, "");
    // A text beyond the description's room is not taken.
    multi_screen_set_description(std::string(MULTI_DESCRIPTION_MAX + 1, 'x').c_str());
    EXPECT_EQ(multi_screen_description(), "one two three");
}

TEST_F(Screens, TheCountdownStartsOnceFromTheMasterOrIsAskedForByTheGameHost)
{
    make_master(false);
    add_participant(1, loopback_address(LoopbackFamily::V4Mapped, 4001), "Alpha", 1);
    multi_screen_start_countdown();
    // Two bytes: the packet type and the seconds to count, 5, which the master also sets for
    // itself.
    EXPECT_EQ(queued(1), (std::string{static_cast<char>(PKT_COUNTDOWN), 5}));
    EXPECT_EQ(Multi_screen_countdown, 5);
    clear_queued();
    // A countdown is already running, so the second call must not queue another packet.
    multi_screen_start_countdown();
    EXPECT_EQ(queued(1), "");

    // Runs the fixture's cycle again inside the test, so that the client half starts without the
    // master's records and with no countdown running.
    TearDown();
    SetUp();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Net_player->flags |= NETINFO_FLAG_GAME_HOST;
    multi_screen_start_countdown();
    // A client that hosts the game does not send a count of its own; the byte after the type is
    // 255 where the master sent 5.
    EXPECT_EQ(queued(1), (std::string{static_cast<char>(PKT_COUNTDOWN), static_cast<char>(255)}));
}

TEST_F(Screens, TheLaunchLabelIsLocalised)
{
    // The text with the leading @ is replaced by its localised form, while a plain label comes
    // back as it is.
    EXPECT_STREQ(multi_screen_label("@launch"), "Launch");
    EXPECT_STREQ(multi_screen_label("Cancel"), "Cancel");
}

} // namespace

namespace {

TEST_F(Screens, OnlyTheFirstStatisticsDecisionCountsAndAnAcceptedOneIsAnnounced)
{
    make_master(false);
    add_participant(1, loopback_address(LoopbackFamily::V4Mapped, 4001), "Alpha", 1);
    Chatbox_active = true;
    // Wide enough to keep the announcement on one line; the search below looks at each line by
    // itself and would miss a text split over two.
    Chatbox_display_width = 2000;
    Chatbox_display_lines = 5;
    chatbox_clear();
    multi_stats_decision_reset();
    multi_stats_accept();
    EXPECT_EQ(Multi_stats_decision, 1);
    EXPECT_EQ(u8_at(queued(1), 0), PKT_STORE_STATS);
    bool announced = false;
    for (int i = 0; i < CHATBOX_MAX_LINES; ++i) {
        // The text starts at the second byte of a line, so the first is skipped.
        announced = announced || std::strstr(Chatbox_lines[i] + 1, "<stats have been accepted>") != nullptr;
    }
    EXPECT_TRUE(announced);
    clear_queued();
    // Neither the opposite decision nor a repeated one has any effect now: no packet, no change of
    // the decision and no further log line.
    multi_stats_toss();
    multi_stats_accept();
    EXPECT_EQ(Multi_stats_decision, 1);
    EXPECT_EQ(queued(1), "");
    EXPECT_EQ(multi_log_count("Stats stored"), 1);
    EXPECT_EQ(multi_log_count("Stats tossed"), 0);
    multi_stats_decision_reset();
    Chatbox_active = false;
}

} // namespace

namespace {

TEST_F(Screens, TheJoinScreenSelectsTheFirstGameOrQueriesForGames)
{
    kest::testing::FakePeer tracker(LoopbackFamily::V4Mapped);
    Game_mode = GM_MULTIPLAYER;
    // With false as first argument the frame sends no query, even though the game list is empty.
    multi_join_screen_frame(false, &tracker.address());
    std::string datagram;
    EXPECT_FALSE(tracker.receive(&datagram, 50));
    multi_join_screen_frame(true, &tracker.address());
    ASSERT_TRUE(tracker.receive(&datagram, 2000));
    // The packet type is the second byte, behind the byte for the datagram's kind.
    EXPECT_EQ(u8_at(datagram, 1), PKT_GAME_QUERY);

    active_game_info first;
    std::snprintf(first.name, sizeof(first.name), "%s", "First");
    first.server_addr = loopback_address(LoopbackFamily::V4Mapped, 5001);
    // The two games differ in port alone, which is enough to make them separate entries.
    active_game_info second = first;
    second.server_addr.port = 5002;
    multi_update_active_games(&first);
    multi_update_active_games(&second);
    multi_join_screen_frame(true, &tracker.address());
    ASSERT_NE(Multi_join_selected_game, nullptr);
    EXPECT_STREQ(Multi_join_selected_game->name, "First");
    // Once games are listed, the same call selects one and sends no further query.
    EXPECT_FALSE(tracker.receive(&datagram, 50));
    multi_free_active_games();
    // The selection points into the list just freed, so it is cleared as well.
    Multi_join_selected_game = nullptr;
}

} // namespace

#include "console_runner.h"

namespace {

TEST_F(Screens, TheFakeGamesCommandFillsTheJoinList)
{
    EXPECT_EQ(kest::testing::run_console_command("mj_make help"), "Usage: mj_make <num_games>");
    EXPECT_EQ(kest::testing::run_console_command("mj_make 3"), "");
    ASSERT_EQ(Active_game_count, 3);
    EXPECT_STREQ(Active_game_head->name, "Game 0");
    // The list is circular: the entry before the head is the last one added.
    EXPECT_STREQ(Active_game_head->prev->name, "Game 2");
    multi_free_active_games();
}

} // namespace
