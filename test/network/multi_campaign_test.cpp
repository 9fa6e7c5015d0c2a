// Networked campaigns: the packets of the mission list and results in one
// process, and a master and a client process on loopback playing a
// two-mission cooperative campaign the test writes. The processes run on the
// real clock; every wait is bounded and the client ends itself after 90 s.
#include "network/multi_campaign.h"

#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "net_game.h"
#include "net_packets.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kest::testing::ForkedMachine;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using kest::testing::multi_frames_until;
using namespace net_game_testing;
using kest::testing::loopback_address;

// Builds the header part of a mission file. The respawn count is the one number a caller chooses,
// so a test can see which mission's limit reached the game settings.
std::string mission_text(const std::string& name, int respawns)
{
    return "#Mission Info\n$Version: 0.10\n$Name: " + name +
           "\n$Author: A\n$Created: c\n$Modified: m\n$Notes:\nn\n$End Notes:\n$Mission Desc:\nd\n$end_multi_text\n"
           "+Game Type Flags: 10\n+Num Players: 4\n+Num Respawns: " +
           std::to_string(respawns) + "\n";
}

// Both formulas are plainly true, so neither mission depends on goals or events. The two file
// names are the ones the process test writes under data/missions.
const char* const Coop_campaign = "$Name: Coop\n$Type: multi coop\n+Num players: 4\n"
                                  "$Mission: m1.mv2\n+Formula: ( true )\n+Level: 0\n+Position: 0\n"
                                  "$Mission: m2.mv2\n+Formula: ( true )\n+Level: 1\n+Position: 0\n#End\n";

// The client's mission list as "count:name,name,".
std::string mission_list()
{
    std::string text = std::to_string(Campaign.num_missions) + ":";
    for (int i = 0; i < Campaign.num_missions; ++i) {
        // A missing name prints as "?", so a count that arrived before its names stays visible:
        // two missions with the second one named give "2:?,m2.mv2,".
        text += Campaign.missions[i].name != nullptr ? Campaign.missions[i].name : "?";
        text += ",";
    }
    return text;
}

void set_names(const std::vector<std::string>& names)
{
    // The old campaign is released first because the loop below overwrites the name pointers
    // without looking at them. The new names are copies, so the caller's vector may go away.
    campaign_free();
    Campaign.num_missions = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Campaign.missions[i].name = campaign_copy_text(names[i].c_str());
    }
}

// Nine names of 204 to 252 characters, 2052 in all. Each is short enough for a length of one byte,
// while together they force the list to be split. A different letter per name makes a swapped or
// lost one show up.
std::vector<std::string> long_names()
{
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        names.push_back(std::string(200 + i * 6, static_cast<char>('a' + i)) + ".mv2");
    }
    return names;
}

// Packet tests in one process. The campaign is global, so TearDown frees it before the base class
// takes the game down and no list leaks into the next test.
class Campaigns : public NetGameTest {
protected:
    void TearDown() override
    {
        campaign_free();
        NetGameTest::TearDown();
    }

    // Index 5 becomes 4005, so different indexes stand for different machines.
    static net_address address(int index) { return loopback_address(LoopbackFamily::V4Mapped, 4000 + index); }
};

TEST_F(Campaigns, ACampaignWithoutMissionsSendsAnEmptyList)
{
    make_master(false);
    add_participant(1, address(1), "Alpha", 1);
    set_names({});
    multi_campaign_send_mission_names();
    // Even an empty list is announced: a count packet of zero, then a names packet with nothing in
    // it. The braces build the string from single characters, which keeps its zero bytes.
    EXPECT_EQ(queued(1), (std::string{'\xA7', 3, 0, '\xA7', 4, 0, 0}));
}

TEST_F(Campaigns, AClientTakesNamesAndResultsOnlyWithinTheList)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Two packets travel in one call. The first sets the count to two and the second names entry 1
    // alone, which leaves entry 0 without a name.
    receive(std::string{'\xA7', 3, 2} + std::string{'\xA7', 4, 1, 1} + text_field("m2.mv2"), server.address());
    EXPECT_TRUE(Game_mode & GM_CAMPAIGN_MODE);
    EXPECT_EQ(mission_list(), "2:?,m2.mv2,");
    // Names past the announced list change nothing.
    receive(std::string{'\xA7', 4, 2, 1} + text_field("x.mv2") + text_field("y.mv2"), server.address());
    // First index and count add up to 3 where the list ends at 2, and nothing of the packet is
    // stored.
    EXPECT_EQ(mission_list(), "2:?,m2.mv2,");

    // Mission results: 8 bytes and the name with no goals or events.
    const std::string results = std::string{'\xA7', 2, 0, 1} + text_field("m1.mv2") + std::string{0, 0, 0};
    // Four bytes in front, one for the name's length and three zeros behind it make 8; "m1.mv2"
    // adds 6.
    EXPECT_EQ(results.size(), 8u + 6u);
    receive(results, server.address());
    // The results also carry the mission's name, which fills the gap left at entry 0.
    EXPECT_EQ(mission_list(), "2:m1.mv2,m2.mv2,");
    EXPECT_EQ(Campaign.prev_mission, 0);
    EXPECT_EQ(Campaign.current_mission, 1);
    // Mission 5 lies outside the list of two, so its name must not be stored.
    receive(std::string{'\xA7', 2, 5, 1} + text_field("z.mv2") + std::string{0, 0, 0}, server.address());
    EXPECT_EQ(mission_list(), "2:m1.mv2,m2.mv2,");

    // Goal and event statuses of a joiner's campaign, then their names as
    // far as the records reach.
    receive(std::string{'\xA8', 2, 0, 2, 1, 2, 1, 0, 3}, server.address());
    // The packet reads as mission 0, two goals with statuses 1 and 2, then an event count of 1 in
    // two bytes, low byte first, and the status 3.
    ASSERT_EQ(Campaign.missions[0].num_goals, 2);
    EXPECT_EQ(Campaign.missions[0].goals[1].status, 2);
    ASSERT_EQ(Campaign.missions[0].num_events, 1);
    EXPECT_EQ(Campaign.missions[0].events[0].status, 3);
    receive(std::string{'\xA8', 3, 0, 2, 1} + text_field("Second goal") + text_field("Beyond"), server.address());
    // The names start at goal 1. The first fits, and "Beyond" would belong to goal 2, which has no
    // record.
    EXPECT_STREQ(Campaign.missions[0].goals[1].name, "Second goal");
    // A second status packet for the same mission announces one goal, yet the two records already
    // there stay.
    receive(std::string{'\xA8', 2, 0, 1, 1, 0, 0}, server.address());
    EXPECT_EQ(Campaign.missions[0].num_goals, 2);

    // A machine other than the server is not heard, a stranger or a
    // participant.
    receive(std::string{'\xA7', 3, 9}, address(5));
    EXPECT_EQ(Campaign.num_missions, 2);
    add_participant(2, address(2), "Other", 2);
    // The sender now has a participant record of its own, and that still does not let it change
    // the list to nine.
    receive(std::string{'\xA7', 3, 9} + std::string{'\xA8', 1, 9}, address(2));
    EXPECT_EQ(Campaign.num_missions, 2);
}

TEST_F(Campaigns, TheShipAndWeaponPoolIsTakenAndAcknowledged)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Set beforehand to show that the packet replaces the pool instead of adding to it: ship 0 is
    // not in the packet and must be cleared.
    Campaign.ships_allowed[0] = 1;
    receive(std::string{'\xA7', 0, 1} + le16(2) + le16(3) + le16(600) + le16(1) + le16(7), server.address());
    EXPECT_EQ(Campaign.ships_allowed[0], 0);
    EXPECT_EQ(Campaign.ships_allowed[3], 1);
    // The weapon follows ship number 600, so this also checks that the odd entry does not shift
    // what is read after it.
    EXPECT_EQ(Campaign.weapons_allowed[7], 1);
    EXPECT_EQ(Net_player->state, NETPLAYER_STATE_CPOOL_ACK);
}

// ---- Master and client processes ----

class CampaignProcesses : public NetGameTest {
protected:
    // The base class goes first so that its clock setup does not override this one. The counter
    // source is changed while the timer is stopped, and the forked client inherits the result.
    void SetUp() override
    {
        NetGameTest::SetUp();
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
        multi_set_calendar_clock(nullptr);
    }

    void TearDown() override
    {
        campaign_free();
        NetGameTest::TearDown();
    }

public:
    // The client's life in the forked process: it joins, reports its mission
    // list each time it changes, and reports the popup once it left.
    [[noreturn]] void run_client(const net_address& master, int report_fd)
    {
        // SIGALRM ends a hung process by default. The master then sees a death by signal instead
        // of exit code 0.
        alarm(90);
        const bool joined = join_as_guest(master);
        write_pipe_line(report_fd, joined ? "joined" : "not joined");
        std::string last = mission_list();
        multi_frames_until(
            [&] {
                const std::string now = mission_list();
                // The count can arrive before the names, and long lists come in several packets.
                // Waiting for the last name keeps half-filled lists such as "2:?,?," out of the
                // pipe.
                if (now != last && Campaign.num_missions > 0 &&
                    Campaign.missions[Campaign.num_missions - 1].name != nullptr) {
                    write_pipe_line(report_fd, now);
                    last = now;
                }
                return !MULTI_CONNECTED(*Net_player) || multi_game_exit_pending();
            },
            25);
        // A pending exit may end the loop above while the player is still connected, so the client
        // gets a short while to finish leaving before it reports the popup.
        multi_frames_until([] { return !MULTI_CONNECTED(*Net_player); }, 3);
        write_pipe_line(report_fd, std::string("popup:") + popup_text());
        // _exit skips the exit handlers and stream buffers copied from the test process.
        _exit(0);
    }
};

TEST_F(CampaignProcesses, AClientFollowsTheMastersCampaignToItsEnd)
{
    m_folder->put("data/missions/coop.mc2", Coop_campaign);
    m_folder->put("data/missions/m1.mv2", mission_text("First", 4));
    m_folder->put("data/missions/m2.mv2", mission_text("Second", 1));
    // The files were written after the folder was set up, so the roots are scanned again before
    // the campaign is looked for.
    cfile_rescan_roots();
    make_master(false);
    // Higher than the first mission's limit of 4, so the override below has something to lower.
    Netgame.respawn = 9;
    const net_address master = vlnet_local_address();
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int) { run_client(master, report); }));
    std::string line;
    // Keeps running the master's frames while it polls the pipe without blocking, since the client
    // needs a live master to get anywhere. On a timeout the line is empty and the result false.
    auto next_line = [&] {
        line.clear();
        return multi_frames_until(
            [&] {
                line = read_pipe_line(forked.report(), 0);
                return !line.empty();
            },
            20);
    };

    ASSERT_TRUE(next_line());
    ASSERT_EQ(line, "joined");
    // The client's "joined" says nothing about the master's side. The reliable connection must be
    // tied to record 1 before campaign packets are sent to it.
    ASSERT_TRUE(multi_frames_until([] { return Net_players[1].reliable_socket > 0; }, 10));

    auto log = capture_network_log();
    multi_campaign_begin("coop");
    EXPECT_NE(log->text().find("MULTI CAMPAIGN : overriding respawn setting with mission max 4\n"),
        std::string::npos);
    EXPECT_EQ(Netgame.respawn, 4);
    EXPECT_EQ(Netgame.campaign_mode, 1);
    EXPECT_STREQ(Netgame.campaign_name, "coop");
    EXPECT_STREQ(Netgame.mission_name, "m1.mv2");
    EXPECT_STREQ(Game_current_mission_filename, "m1.mv2");
    ASSERT_TRUE(next_line());
    // The test has sent no names itself, so this list comes from multi_campaign_begin.
    EXPECT_EQ(line, "2:m1.mv2,m2.mv2,");

    // Names too long for one packet arrive split, each packet starting at
    // its first name's index.
    campaign_free();
    set_names(long_names());
    const std::string master_list = mission_list();
    multi_campaign_send_mission_names();
    ASSERT_TRUE(next_line());
    EXPECT_EQ(line, master_list);

    // The debriefing chose the second mission; the advance makes it current.
    campaign_free();
    // The long names replaced the campaign, so it is loaded again; 0 means success.
    ASSERT_EQ(campaign_load_file("coop"), 0);
    campaign_advance_to_next_mission();
    Campaign.next_mission = 1;
    multi_campaign_advance();
    EXPECT_EQ(Campaign.current_mission, 1);
    EXPECT_STREQ(Netgame.mission_name, "m2.mv2");
    EXPECT_STREQ(Game_current_mission_filename, "m2.mv2");

    const ubyte complete[] = {PKT_CAMPAIGN_UPDATE, MULTI_CAMPAIGN_CODE_COMPLETE};
    net_send_reliable(&Net_players[1], complete, sizeof(complete));
    // The popup must be the very next line, so the client has reported no further list since the
    // long one.
    ASSERT_TRUE(next_line());
    EXPECT_EQ(line, "popup:The Campaign Is Complete. Thank You For Playing");
    EXPECT_TRUE(multi_frames_until([] { return !MULTI_CONNECTED(Net_players[1]); }, 20));

    const int status = forked.finish(kest::testing::Wait_limit_ms);
    // Only the client's own _exit(0) satisfies this; a timeout kill or a crash does not.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
