#include "network/multi_frame.h"

#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace net_game_testing;

class MultiFrame : public NetGameTest {
protected:
    // The master admits a player from the address, as an accepted join does.
    int admit(const net_address& addr, const char* callsign)
    {
        join_request jr;
        std::strcpy(jr.callsign, callsign);
        multi_accept_join_request(&jr, &addr, -1);
        return find_player_by_address(&addr);
    }

    // Runs frames until done holds (bounded in count).
    bool frames_until(const std::function<bool()>& done)
    {
        return pump_until([&] {
            multi_frame();
            return done();
        });
    }
};

// The wait for a joiner's reliable connection runs on the program's clock:
// 15 s from its acceptance, whatever the calendar does meanwhile (a time
// sync or a hand that sets it a day on or back).
TEST_F(MultiFrame, AJoinerWithoutItsReliableConnectionIsRemovedAfterFifteenSeconds)
{
    const struct {
        const char* what;
        std::int64_t calendar_step;
    } cases[] = {
        {"the calendar still", 0},
        {"the calendar a day on", 86400},
        {"the calendar a day back", -86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_master(false);
        FakePeer joiner(LoopbackFamily::V4Mapped);
        const int index = admit(joiner.address(), "Slowpoke");
        ASSERT_EQ(index, 1);
        set_calendar(calendar() + c.calendar_step);
        for (const int later_ms : {0, 10000, 4500}) {
            kest::testing::advance_test_clock(later_ms);
            multi_frame();
            EXPECT_TRUE(MULTI_CONNECTED(Net_players[index])) << later_ms;
        }
        EXPECT_EQ(multi_log_count("Player timed out while connecting on reliable socket!"), 0);
        kest::testing::advance_test_clock(600);
        multi_frame();
        EXPECT_FALSE(MULTI_CONNECTED(Net_players[index]));
        EXPECT_EQ(multi_log_count("Player timed out while connecting on reliable socket!"), 1);
        EXPECT_EQ(multi_log_count("Deleting player Slowpoke"), 1);
    }
}

TEST_F(MultiFrame, AConnectionFromNoParticipantsAddressIsClosed)
{
    make_master(false);
    FakeReliablePeer stranger(LoopbackFamily::V4Mapped);
    const auto log = capture_network_log();
    ASSERT_GT(connect_peer(stranger), 0);
    multi_frame();
    EXPECT_NE(log->text().find("Got accept on my listen socket, but unknown player.  Closing socket.\n"),
        std::string::npos);
    bool closed = false;
    ASSERT_TRUE(pump_until([&] {
        for (const kest::testing::RelDatagram& d : stranger.drain()) {
            closed = closed || d.type == REL_CLOSE;
        }
        return closed;
    }));
    for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
        EXPECT_EQ(vlnet_rel_get_status(id), REL_STATUS_UNUSED);
    }
}

// Two participants on one address: each reliable connection goes to the
// record of its port, which then gets the list of the others whose
// connections are open, and hears of the other once its connection opens.
TEST_F(MultiFrame, TwoParticipantsBehindOneAddressAreToldApartByPort)
{
    make_master(false);
    FakeReliablePeer first(LoopbackFamily::V4Mapped);
    FakeReliablePeer second(LoopbackFamily::V4Mapped);
    ASSERT_EQ(std::memcmp(first.address().addr, second.address().addr, 16), 0);
    const int first_index = admit(first.address(), "First");
    const int second_index = admit(second.address(), "Second");
    first.drain();
    second.drain();

    const int second_socket = connect_peer(second);
    ASSERT_GT(second_socket, 0);
    multi_frame();
    EXPECT_EQ(Net_players[second_index].reliable_socket, second_socket);
    EXPECT_TRUE(Net_players[second_index].flags & NETINFO_FLAG_RELIABLE_CONNECTED);
    EXPECT_EQ(Net_players[first_index].reliable_socket, -1);

    const int first_socket = connect_peer(first);
    ASSERT_GT(first_socket, 0);
    multi_frame();
    EXPECT_EQ(Net_players[first_index].reliable_socket, first_socket);
    EXPECT_EQ(Net_players[second_index].reliable_socket, second_socket);

    // The list the second got names the host, not itself nor the first,
    // which had not connected then; the notice of the first follows.
    std::map<ushort, std::string> by_seq;
    const auto notice = [&by_seq]() -> const std::string* {
        for (auto entry = std::next(by_seq.begin()); entry != by_seq.end(); ++entry) {
            if (entry->second.find("First") != std::string::npos) {
                return &entry->second;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(pump_until([&] {
        multi_frame();
        reliable_data(second, &by_seq);
        return !by_seq.empty() && notice() != nullptr;
    }));
    const std::string& list = by_seq.begin()->second;
    ASSERT_EQ(static_cast<ubyte>(list[0]), PKT_PLAYER_LIST);
    EXPECT_EQ(list.find("First"), std::string::npos);
    EXPECT_NE(list.find("Host"), std::string::npos);
    EXPECT_EQ(list.find("Second"), std::string::npos);
    EXPECT_EQ(static_cast<ubyte>((*notice())[0]), PKT_NOTIFY_NEW_PLAYER);
}

// A client whose server was heard 5 s ago: in a mission that is lost
// contact at once (no popup there); in the briefing only after 40 s, when
// the popup asks and its Cancel leaves the game.
TEST_F(MultiFrame, AClientNoticesASilentServerByTheGamesState)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Game_mode |= GM_IN_MISSION;
    Netgame.game_state = NG_STATE_IN_MISSION;
    Netgame.server->last_heard_time = timer_fixed_seconds() - 5 * 65536;
    multi_frame();
    EXPECT_TRUE(Netgame.flags & NG_FLAG_SERVER_LOST);
    EXPECT_EQ(popup_text(), NO_POPUP);

    Game_mode &= ~GM_IN_MISSION;
    Netgame.game_state = NG_STATE_BRIEFING;
    Netgame.server->last_heard_time = timer_fixed_seconds() - 5 * 65536;
    multi_frame();
    EXPECT_FALSE(Netgame.flags & NG_FLAG_SERVER_LOST);
    EXPECT_EQ(popup_text(), NO_POPUP);

    Netgame.server->last_heard_time = timer_fixed_seconds() - 41 * 65536;
    multi_frame();
    EXPECT_EQ(popup_text(), "Contact lost with server.  Stopping simulation until contact reestablished.  Press "
                            "Cancel to exit game.");
    EXPECT_FALSE(Netgame.flags & NG_FLAG_SERVER_LOST);
    EXPECT_TRUE(Multi_endgame.client_ending);
    multi_frame();
    EXPECT_EQ(popup_text(), "Contact with server has been lost");
    EXPECT_FALSE(MULTI_CONNECTED(*Net_player));
}

TEST_F(MultiFrame, AServerHeardLaterThanNowIsNotSilent)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Netgame.server->last_heard_time = timer_fixed_seconds() + 100 * 65536;
    EXPECT_EQ(multi_server_silent(), 0);
    Netgame.server->last_heard_time = timer_fixed_seconds() - 100 * 65536;
    EXPECT_EQ(multi_server_silent(), 1);
}

TEST_F(MultiFrame, TheKillLimitEndsTheGameOnlyWhileTheMissionRuns)
{
    for (const int state : {NG_STATE_IN_MISSION, NG_STATE_PAUSED}) {
        SCOPED_TRACE(state);
        TearDown();
        SetUp();
        make_master(false);
        Game_mode |= GM_IN_MISSION;
        Netgame.game_state = state;
        Netgame.options.kill_limit = 5;
        FakePeer player(LoopbackFamily::V4Mapped);
        net_player_record& np = add_participant(1, player.address(), "Ace", 3);
        np.m_player->stats.m_kill_count_ok = 4;
        multi_frame();
        EXPECT_EQ(Netgame.game_state, state);
        np.m_player->stats.m_kill_count_ok = 5;
        multi_frame();
        // The master's end-game request ends the mission for everybody.
        EXPECT_EQ(Netgame.game_state, state == NG_STATE_IN_MISSION ? NG_STATE_ENDGAME : state);
    }
}

TEST_F(MultiFrame, AClientUpdateStampTooFarAheadCountsAsDue)
{
    struct Row {
        int ahead;    // -1: unset
        int after;    // ms until due after the frame
    };
    for (const Row row : {Row{-1, 333}, Row{0, 333}, Row{500, 500}, Row{900, 900}, Row{1000, 333}}) {
        SCOPED_TRACE(row.ahead);
        TearDown();
        SetUp();
        make_master(false);
        FakePeer player(LoopbackFamily::V4Mapped);
        add_participant(1, player.address(), "Client", 3);
        Multi_client_update_stamps[1] = row.ahead < 0 ? -1 : stamp_from_now(row.ahead);
        multi_frame();
        ASSERT_NE(Multi_client_update_stamps[1], -1);
        EXPECT_EQ(stamp_until(Multi_client_update_stamps[1]), row.after);
        EXPECT_EQ(Multi_client_update_stamps[0], -1); // never for the master itself
    }
}

} // namespace
