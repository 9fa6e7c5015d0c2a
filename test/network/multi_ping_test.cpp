/*
 * Checks how pongs become round-trip samples and an average, first on a bare record and then
 * through datagrams on the loopback interface. A record must be reset and given a start time
 * before a pong counts. Times are in units of 1/65536 second, while the average is in whole
 * milliseconds. The socket tests find the record to update by the address of the peer that sent
 * the pong.
 */
#include "network/multi_ping.h"

#include "network/multi_ingame_services.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net_game_testing;

// A record with a ping that left at 0.
ping_struct started()
{
    // The reset leaves the record without a running ping, so the start time has to be set after
    // it.
    ping_struct p;
    multi_ping_reset(&p);
    p.ping_start = 0;
    return p;
}

TEST(Ping, ThreePongsOfFiftyMillisecondsAverageFifty)
{
    ping_struct p = started();
    for (int i = 0; i < 3; ++i) {
        // 3277 / 65536 s is 50.003 ms, cut to 50.
        multi_ping_eval_pong(&p, 3277);
    }
    EXPECT_EQ(p.num_pings, 3);
    EXPECT_EQ(p.ping_avg, 50);
    // A second pong for one ping counts again from the same start.
    EXPECT_EQ(p.ping_start, 0);
}

TEST(Ping, TheEleventhAndTwelfthPongsReplaceTheOldestSamples)
{
    ping_struct p = started();
    for (int i = 1; i <= 10; ++i) {
        multi_ping_eval_pong(&p, 655 * i);
    }
    EXPECT_EQ(p.num_pings, 10);
    // After ten samples the write position is one past the last slot; the next pong wraps it to
    // slot 0.
    EXPECT_EQ(p.ping_add, 10);
    multi_ping_eval_pong(&p, 65536);
    EXPECT_EQ(p.ping_times[0], 65536);
    EXPECT_EQ(p.ping_times[1], 655 * 2);
    multi_ping_eval_pong(&p, 65536 * 2);
    EXPECT_EQ(p.ping_times[1], 65536 * 2);
    EXPECT_EQ(p.ping_times[2], 655 * 3);
    EXPECT_EQ(p.num_pings, 10);
    // (3000 ms + 3..10 * 655 units) / 10.
    double sum = 3000.0;
    for (int i = 3; i <= 10; ++i) {
        sum += 655.0 * i * 1000.0 / 65536.0;
    }
    // The eight older samples sum to 52 * 655 = 34060 units, or 519.7 ms. With the new 1000 and
    // 2000 ms that makes 3519.7 / 10, cut to 351.
    EXPECT_EQ(p.ping_avg, static_cast<int>(sum / 10));
}

using PingGame = NetGameTest;

TEST_F(PingGame, APongBeforeAnyPingOnlyLogs)
{
    ping_struct p;
    multi_ping_reset(&p);
    auto log = capture_network_log();
    multi_ping_eval_pong(&p, 3277);
    EXPECT_NE(log->text().find("Processing pong for ping which hasn't started yet!\n"), std::string::npos);
    EXPECT_EQ(p.num_pings, 0);
    // An average of -1 marks a record that has no sample yet.
    EXPECT_EQ(p.ping_avg, -1);
}

TEST_F(PingGame, APingIsAnsweredAndThePongUpdatesTheParticipant)
{
    make_master(false);
    FakePeer peer(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(peer.valid());
    net_player_record& np = add_participant(1, peer.address(), "Pinged", 1);
    multi_ping_reset(&np.ping);

    // Every connected record but the local one is pinged.
    multi_ping_send_all();
    std::string datagram;
    ASSERT_TRUE(peer.receive(&datagram));
    // The first byte belongs to the transport, so the packet type starts at the second.
    EXPECT_EQ(datagram.substr(1), std::string(1, static_cast<char>(PKT_PING)));
    EXPECT_GE(np.ping.ping_start, 0);
    // A second datagram within 50 ms would mean the peer was pinged twice.
    EXPECT_FALSE(peer.receive(&datagram, 50));

    // The peer answers; then it asks in its turn and is answered.
    const std::string pong = std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) + static_cast<char>(PKT_PONG);
    ASSERT_TRUE(peer.send_raw(transport_port(), pong));
    // Delivery through the socket takes an unknown time, so reading is repeated until the pong has
    // been counted.
    EXPECT_TRUE(pump_until([&] {
        read_incoming();
        return np.ping.num_pings == 1;
    }));
    EXPECT_GE(np.ping.ping_avg, 0);
    const std::string ping = std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) + static_cast<char>(PKT_PING);
    ASSERT_TRUE(peer.send_raw(transport_port(), ping));
    bool answered = false;
    pump_until([&] {
        read_incoming();
        answered = peer.receive(&datagram, 2);
        return answered;
    });
    ASSERT_TRUE(answered);
    EXPECT_EQ(datagram.substr(1), std::string(1, static_cast<char>(PKT_PONG)));
}

TEST_F(PingGame, APongFromAListedGameUpdatesItsEntry)
{
    FakePeer game(LoopbackFamily::V4Mapped);
    active_game_info info;
    info.server_addr = game.address();
    active_game_entry* entry = multi_update_active_games(&info);
    ASSERT_NE(entry, nullptr);
    // No ping was sent to this game, and without a start time the pong would only be logged.
    entry->ping.ping_start = 0;
    const std::string pong = std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) + static_cast<char>(PKT_PONG);
    ASSERT_TRUE(game.send_raw(transport_port(), pong));
    EXPECT_TRUE(pump_until([&] {
        read_incoming();
        return entry->ping.num_pings == 1;
    }));
    // The list of games is global and would carry this entry into later tests.
    multi_free_active_games();
}

} // namespace
