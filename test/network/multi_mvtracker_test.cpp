/*
 * Drives the tracker session from initialisation through mission validation, game announcement,
 * statistics store and login, and checks results, player flags, log lines and the datagrams sent.
 * Storing statistics and logging in are polled: they return 0 while work is pending, so the tests
 * call them repeatedly. The service answers in one of two ways, between steps on the test's own
 * thread through run_until(), or from its own thread while the test pumps. In other tests it is
 * left silent and the test reads its sockets directly. The session lives in globals, which the
 * fixture sets before and resets after each test.
 */
#include "network/multi_mvtracker.h"

#include "network/gtrack.h"
#include "network/multi.h"
#include "network/ptrack.h"
#include "network/stand_gui.h"
#include "network/valid.h"
#include "network/vlnet2.h"

#include "fake_tracker.h"
#include "net_game.h"

#include "cfile/cfile.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace net_game_testing;
using namespace tracker_testing;

// Kept at namespace scope because the hook that fills it is a plain function with no context
// argument. It outlives a single test, so SetUp() empties it.
std::vector<std::string> Message_lines;
void note_message_line(const char* text, int line)
{
    Message_lines.push_back(std::to_string(line) + ":" + text);
}

// The tracker session of a game that uses the online service, against the
// fake service on loopback.
class TrackerSession : public NetGameTest
{
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        ASSERT_TRUE(service.valid());
        service.configure();
        service.set_client_port(transport_port());
        Multi_options_g.lobby = 1;
        tracker_session_value = -1;
        Message_lines.clear();
    }
    void TearDown() override
    {
        // The service stops first, while the session and the base fixture's network state still
        // exist. The tracker ids are globals and go back to -1 so that a login in one test is not
        // seen by the next.
        service.stop();
        multi_mvtracker_close();
        Multi_tracker_id = -1;
        tracker_session_value = -1;
        NetGameTest::TearDown();
    }

    // A mission file in the game folder's missions location.
    void put_mission(const std::string& name, const std::string& text)
    {
        m_folder->put("data/missions/" + name, text);
        cfile_rescan_roots();
    }

    // Steps until step() returns true, the service answering between steps,
    // for at most the shared wait limit.
    bool run_until(const std::function<bool()>& step)
    {
        // The step runs before the service is served, so a step that succeeds at once leaves
        // waiting requests unanswered. Everything happens on the calling thread: a step that
        // blocks for an answer would never get one here.
        return kest::testing::wait_until([&] {
            if (step()) {
                return true;
            }
            service.serve(0);
            return false;
        });
    }

    // Adds a player with its own loopback peer and the given tracker id, where -1 stands for a
    // player without one. The player id is derived from the slot, so index 1 gets 41.
    net_player_record& tracked_player(int index, const char* callsign, int tracker_id)
    {
        // The peers are held through unique_ptr, so this pointer stays valid when a later call
        // makes the vector grow, and the peer lives as long as the fixture.
        FakePeer* peer = m_peers.emplace_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped)).get();
        net_player_record& np = add_participant(index, peer->address(), callsign, static_cast<short>(index + 40));
        np.tracker_player_id = tracker_id;
        return np;
    }

    FakeTrackerService service;
    std::vector<std::unique_ptr<FakePeer>> m_peers;
};

// The lobby option is already 1 when the first check expects false, so being enabled takes both
// the option and a finished initialisation.
TEST_F(TrackerSession, InitialisingTwiceStartsTheServicesOnce)
{
    auto log = capture_network_log();
    EXPECT_FALSE(multi_mvtracker_enabled());
    multi_mvtracker_init();
    multi_mvtracker_init();
    const std::string text = log->text();
    // Equal first and last positions mean the line occurs at most once. They would also be equal
    // if it were absent, since both searches then return npos, so the check after this one is
    // needed too.
    EXPECT_EQ(text.find("Successfully initialized tracker api\n"),
              text.rfind("Successfully initialized tracker api\n"));
    EXPECT_NE(text.find("Successfully initialized tracker api\n"), std::string::npos);
    EXPECT_TRUE(multi_mvtracker_enabled());
    Multi_options_g.lobby = 0;
    EXPECT_FALSE(multi_mvtracker_enabled());
}

// The rank modes encode the rank base as 100 plus the base, negated for "below": base 2 gives -102
// or 102. The offset keeps base 0 apart from an open game, as it gives 100 and not 0. Other modes
// return the mode itself and ignore the base, as the password case with base 5 shows.
TEST_F(TrackerSession, TheSecurityValueCarriesTheRankBaseOfTheRankModes)
{
    struct Case {
        int mode;
        int rank_base;
        int expected;
    };
    for (const Case c :
         {Case{NG_MODE_RANK_BELOW, 2, -102}, Case{NG_MODE_RANK_ABOVE, 2, 102}, Case{NG_MODE_RANK_ABOVE, 0, 100},
          Case{NG_MODE_PASSWORD, 5, NG_MODE_PASSWORD}, Case{NG_MODE_OPEN, 9, 0}}) {
        netgame_info ng;
        ng.mode = c.mode;
        ng.rank_base = c.rank_base;
        EXPECT_EQ(multi_mvtracker_security_value(&ng), c.expected) << "mode " << c.mode;
    }
}

// Goes through three cases in which no game is announced: a session not initialised, a client, and
// a master whose tracker flag is already set. The last part clears that flag and expects the same
// call to announce the game.
TEST_F(TrackerSession, OnlyAMasterNotYetConnectedAnnouncesItsGame)
{
    make_master(false);
    multi_mvtracker_start_game();
    EXPECT_EQ(popup_text(), "Warning, Corvell Online startup failed. Will not be able to play tracker games!");
    EXPECT_FALSE(gtrack_is_tracking());

    multi_mvtracker_init();
    FakePeer server(LoopbackFamily::V4Mapped);
    become_fresh_machine();
    Multi_options_g.lobby = 1;
    service.configure();
    make_client(1, server);
    multi_mvtracker_start_game();
    EXPECT_FALSE(gtrack_is_tracking());
    EXPECT_FALSE(Net_player->flags & NETINFO_FLAG_TRACKER_GAME);

    become_fresh_machine();
    make_master(false);
    // With the flag already set the call must return without connecting, so the connection log
    // line stays at a count of 0.
    Net_player->flags |= NETINFO_FLAG_TRACKER_GAME;
    multi_mvtracker_start_game();
    EXPECT_FALSE(gtrack_is_tracking());
    EXPECT_EQ(multi_log_count("Server connected to Game Tracker"), 0);

    Net_player->flags &= ~NETINFO_FLAG_TRACKER_GAME;
    std::snprintf(Netgame.name, sizeof(Netgame.name), "%s", "Friday Night");
    Netgame.mode = NG_MODE_RANK_BELOW;
    Netgame.rank_base = 3;
    std::snprintf(Multi_mvtracker_channel, sizeof(Multi_mvtracker_channel), "%s", "#lobby");
    multi_mvtracker_start_game();
    // Cleared before the frame runs, yet the datagram checked below still carries "#lobby": the
    // channel has to be taken during multi_mvtracker_start_game() and not read later.
    Multi_mvtracker_channel[0] = '\0';
    EXPECT_TRUE(gtrack_is_tracking());
    EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_TRACKER_GAME);
    EXPECT_EQ(multi_log_count("Server connected to Game Tracker"), 1);
    multi_mvtracker_do_frame();
    std::string bytes;
    ASSERT_TRUE(service.game_tracker().receive(&bytes, 500));
    GtrackDatagram announce;
    ASSERT_TRUE(parse_gtrack(bytes, &announce));
    EXPECT_EQ(announce.type, GTRACK_GAME_UPDATE);
    // The name is zero-terminated at the start of the data, so going through c_str() drops the
    // padding after it. The next value read starts at offset 32.
    EXPECT_EQ(std::string(announce.data.c_str()), "Friday Night");
    // The mode is "below" and the rank base 3, so the security value is -(100 + 3).
    EXPECT_EQ(le32_at(announce.data, 32), -103);
    EXPECT_EQ(le32_at(announce.data, 44), MAX_PLAYERS);
    EXPECT_EQ(le32_at(announce.data, 48), 0);
    EXPECT_EQ(std::string(announce.data.c_str() + 84), "#lobby");
}

TEST_F(TrackerSession, TheStatisticsStoreLeavesOutObserversAndPlayersWithoutTrackerIds)
{
    make_master(false);
    Net_players[0].tracker_player_id = 10;
    tracked_player(1, "Alpha", 11);
    net_player_record& observer = tracked_player(2, "Watcher", 12);
    // The observer has a valid tracker id, so only this flag can be the reason it is left out.
    observer.flags |= NETINFO_FLAG_OBSERVER;
    tracked_player(3, "Nobody", -1);
    multi_mvtracker_init();

    int result = 0;
    int steps = 0;
    ASSERT_TRUE(run_until([&] {
        ++steps;
        return (result = multi_mvtracker_store_stats()) != 0;
    }));
    EXPECT_EQ(result, 1);
    // Both fetches come before the first store: the statistics of all taking part are collected,
    // then written back in the same player order.
    const std::vector<std::string> expected = {"get stats Host", "get stats Alpha", "store Host", "store Alpha"};
    EXPECT_EQ(service.events(), expected);
    // Masking with both flags and comparing with one proves that the store is done and also that
    // it did not fail.
    EXPECT_EQ(Net_players[0].flags & (NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED), NETINFO_FLAG_STATS_DONE);
    EXPECT_EQ(Net_players[1].flags & (NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED), NETINFO_FLAG_STATS_DONE);
    EXPECT_FALSE(Net_players[2].flags & NETINFO_FLAG_STATS_DONE);
    EXPECT_FALSE(Net_players[3].flags & NETINFO_FLAG_STATS_DONE);
    // The fetched statistics replaced the pilots' own.
    EXPECT_EQ(Net_players[1].m_player->stats.score, 1234);
    EXPECT_EQ(Net_players[1].m_player->stats.missions_flown, 4u);
}

TEST_F(TrackerSession, AStatisticsStoreGoesOnWhenThePilotTrackerIsSilent)
{
    make_master(true);
    tracked_player(1, "Alpha", 11);
    multi_mvtracker_init();
    // Nobody answers: the fetch times out, and the update that would put the
    // server's record in place of the tracker's is skipped.
    int result = 0;
    // Nothing serves the tracker here, so only the advancing test clock can end the fetch. The
    // step limit turns a store that never finishes into a failed check instead of a hang.
    for (int step = 0; step < 1000 && result == 0; ++step) {
        kest::testing::advance_test_clock(500);
        result = multi_mvtracker_store_stats();
    }
    // The store as a whole still reports 1; the failure shows only in the player's flags, where
    // done and failed are set together.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Net_players[1].flags & (NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED),
              NETINFO_FLAG_STATS_DONE | NETINFO_FLAG_STATS_FAILED);
    EXPECT_EQ(multi_log_count("Could not get the tracker statistics of Alpha"), 1);
    EXPECT_EQ(multi_log_count("Skipped the tracker statistics update of Alpha"), 1);
    std::string bytes;
    int fetches = 0;
    while (service.tracker().receive(&bytes, 200)) {
        TrackerDatagram request;
        ASSERT_TRUE(parse_tracker(bytes, &request));
        EXPECT_NE(request.header.type, PTRACK_UPDATE_STATS);
        fetches += request.header.type == PTRACK_GET_STATS_CREATE ? 1 : 0;
    }
    // Without this the loop above would also pass if no datagram had been sent at all.
    EXPECT_GT(fetches, 0);
}

TEST_F(TrackerSession, CancellingTheValidationPopupLeavesTheMissionValidationIdle)
{
    put_mission("coop_01.mv2", "#Mission Info\n$Name: Coop One\n");
    make_master(false);
    EXPECT_EQ(multi_mvtracker_validate_mission("coop_01.mv2"), -1); // not initialised
    multi_mvtracker_init();
    // A mission file that cannot be found gives -1, the same result as a session not initialised,
    // while a cancelled popup gives -2.
    EXPECT_EQ(multi_mvtracker_validate_mission("missing.mv2"), -1);

    Popup_test_answer = 0; // "&Cancel"
    EXPECT_EQ(multi_mvtracker_validate_mission("coop_01.mv2"), -2);
    EXPECT_EQ(popup_text(), "Validating mission coop_01.mv2");
    EXPECT_EQ(valid_state(valid_request_kind::Mission), VALID_STATE_IDLE);
    // A new validation starts: the name without its extension finds the file.
    EXPECT_EQ(multi_mvtracker_validate_mission("coop_01"), -2);
    std::string bytes;
    int requests = 0;
    while (service.tracker().receive(&bytes, 200)) {
        TrackerDatagram request;
        ASSERT_TRUE(parse_tracker(bytes, &request));
        EXPECT_EQ(request.header.type, VALID_MISSION_REQUEST);
        uint checksum = 0;
        cfile_checksum_long_of_file("coop_01.mv2", &checksum);
        // Both requests must carry the same file checksum, which shows that the name without
        // extension led to the same file.
        EXPECT_EQ(static_cast<uint>(le32_at(request.data, 0)), checksum);
        ++requests;
    }
    // One request for each of the two cancelled validations; the calls that returned -1 sent none.
    EXPECT_EQ(requests, 2);
}

TEST_F(TrackerSession, AHostedTrackerGameUsesTheServiceInItsOrder)
{
    put_mission("coop_01.mv2", "#Mission Info\n$Name: Coop One\n");
    make_master(true);
    standalone_gui_hooks hooks;
    hooks.set_message_line = note_message_line;
    standalone_set_gui_hooks(hooks);
    tracked_player(1, "Alpha", 21);
    tracked_player(2, "Bravo", 22);
    // The game tracker lists one game once this one is announced.
    FakePeer listed(LoopbackFamily::V4Mapped);
    // Builds a reply with room for ten games, only the first filled. After the leading byte come
    // ten 32-byte names, three zero bytes, ten 4-byte addresses and ten 2-byte ports, 384 bytes in
    // all. The counted and braced string constructors keep the zero bytes, which a C string would
    // cut off.
    std::string list(1, '\1');
    list += field("Other Game", 32) + std::string(9 * 32 + 3, '\0');
    list += std::string{127, 0, 0, 1} + std::string(9 * 4, '\0');
    // The port goes in with its high byte first: 8080, or 0x1F90, becomes 0x1F and then 0x90.
    list += std::string{static_cast<char>(listed.address().port >> 8), static_cast<char>(listed.address().port & 0xFF)};
    list += std::string(18, '\0');
    service.game_list = list;
    // The thread is needed because the validation below waits for its answer within a single call.
    // The game list is set before the thread starts.
    service.start_thread();

    multi_mvtracker_init();
    ASSERT_EQ(multi_mvtracker_validate_mission("coop_01.mv2"), 0);
    EXPECT_EQ(Message_lines, std::vector<std::string>{"1:coop_01.mv2"});

    multi_mvtracker_start_game();
    std::string query;
    // A query reaching the listed peer proves the whole chain: the game was announced, the list
    // came back, and the session contacted the address and port in it.
    ASSERT_TRUE(pump_until([&] {
        multi_mvtracker_do_frame();
        return listed.receive(&query, 0);
    }));
    EXPECT_EQ(Message_lines, (std::vector<std::string>{"1:coop_01.mv2"}));

    std::snprintf(Netgame.mission_name, sizeof(Netgame.mission_name), "%s", "coop_01");
    Netgame.game_state = NG_STATE_IN_MISSION;
    multi_mvtracker_update_game(&Netgame);
    EXPECT_EQ(multi_log_count("Server updating netgame info for Game Tracker"), 1);
    ASSERT_TRUE(pump_until([&] {
        multi_mvtracker_do_frame();
        // One copy is taken for both tests below, since the service thread can add events between
        // two calls.
        const std::vector<std::string> events = service.events();
        return !events.empty() && events.back() == "update";
    }));

    int stored = 0;
    ASSERT_TRUE(pump_until([&] { return (stored = multi_mvtracker_store_stats()) != 0; }));
    EXPECT_TRUE(Net_players[1].flags & NETINFO_FLAG_STATS_DONE);
    EXPECT_TRUE(Net_players[2].flags & NETINFO_FLAG_STATS_DONE);

    multi_mvtracker_end_game();
    EXPECT_FALSE(Net_player->flags & NETINFO_FLAG_TRACKER_GAME);
    EXPECT_EQ(multi_log_count("Server disconnecting from Game Tracker"), 1);
    // Ending the game clears the flag at once, but the withdrawal still needs frames to complete,
    // so the test pumps until it is no longer pending.
    ASSERT_TRUE(pump_until([&] {
        multi_mvtracker_do_frame();
        return !gtrack_game_over_pending();
    }));
    service.stop();

    // This master was made with true and has no statistics entry of its own, so only Alpha and
    // Bravo appear between the update and the withdrawal.
    const std::vector<std::string> expected = {"validate coop_01.mv2", "announce",    "update",      "get stats Alpha",
                                               "get stats Bravo",      "store Alpha", "store Bravo", "withdraw"};
    EXPECT_EQ(service.events(), expected);
}

// A login takes two exchanges, first the user and then the statistics, and returns 1 on success or
// 2 when the user is refused.
TEST_F(TrackerSession, AClientLogsInWithItsCallsignAndGetsItsStatistics)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    multi_mvtracker_init();
    int result = 0;
    ASSERT_TRUE(run_until([&] { return (result = multi_mvtracker_login()) != 0; }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Multi_tracker_id, 77);
    EXPECT_STREQ(Multi_tracker_id_string, "77");
    EXPECT_EQ(multi_mvtracker_login_stats()->tracker_id, 77);
    EXPECT_EQ(multi_mvtracker_login_stats()->score, 1234);
    EXPECT_EQ(service.events(), (std::vector<std::string>{"user Me", "get stats Me"}));

    // A refused user has no tracker id.
    service.user_tracker_id.clear();
    // The finished login lets this call start a new one. The id and its string still hold 77 from
    // before, so the checks below show that a refusal overwrites both with -1.
    ASSERT_TRUE(run_until([&] { return (result = multi_mvtracker_login()) != 0; }));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Multi_tracker_id, -1);
    EXPECT_STREQ(Multi_tracker_id_string, "-1");
}

} // namespace
