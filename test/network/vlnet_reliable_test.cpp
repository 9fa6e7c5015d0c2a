#include "network/vlnet2.h"

#include "io/timer.h"
#include "net_loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::advance_test_clock;
using kest::testing::FakeReliablePeer;
using kest::testing::LoopbackFamily;
using kest::testing::RelDatagram;
using kest::testing::rel_datagram_bytes;
using kest::testing::u16_bytes;

float now_seconds()
{
    return static_cast<float>(timer_milliseconds()) / 1000.0f;
}

class Reliable : public kest::testing::NetLoopbackTest {
protected:
    void SetUp() override
    {
        NetLoopbackTest::SetUp();
        ASSERT_TRUE(peer.valid());
    }

    // Runs the pump until done holds (bounded by real time).
    bool work_until(const std::function<bool()>& done)
    {
        return pump_until([&] {
            vlnet_rel_work();
            return done();
        });
    }

    // The peer connects to this machine as its server; the accepted socket's id.
    int accept_peer()
    {
        EXPECT_TRUE(peer.send_connect_request(transport_port(), 1.0f));
        EXPECT_TRUE(work_until([] { return Reliable_sockets[1].status == REL_STATUS_LIMBO; }));
        RelDatagram ack;
        EXPECT_TRUE(peer.receive_rel(&ack));
        EXPECT_TRUE(peer.send_iamhere(transport_port(), 2.0f));
        EXPECT_TRUE(work_until([] { return Reliable_sockets[1].status == REL_STATUS_IAMHERE; }));
        EXPECT_TRUE(peer.receive_rel(&ack));
        return vlnet_rel_check_for_listen(nullptr);
    }

    // This machine connects to the peer as its server, on socket 1. The
    // peer's answers wait on the socket before the connect starts: the
    // connect blocks this thread, and the peer has nobody else to answer it.
    void connect_to_peer()
    {
        ASSERT_TRUE(peer.send_ack(transport_port(), REL_CONNECT_SEQ));
        ASSERT_TRUE(peer.send_ack(transport_port(), REL_IAMHERE_SEQ));
        int id = 0;
        vlnet_rel_connect_to_server(&id, &peer.address());
        ASSERT_EQ(id, 1);
    }

    // Hands one reliable datagram from the sender to the layer directly.
    static void feed_from(const FakeReliablePeer& sender, ubyte type, ushort seq, float send_time,
        const std::string& data = "", int data_len = -1)
    {
        const std::string bytes = rel_datagram_bytes(type, seq, send_time, data, data_len).substr(1);
        vlnet_rel_process_datagram(reinterpret_cast<const ubyte*>(bytes.data()), static_cast<int>(bytes.size()),
            sender.sockaddr());
    }

    // The same from the peer.
    void feed(ubyte type, ushort seq, float send_time, const std::string& data = "", int data_len = -1)
    {
        feed_from(peer, type, seq, send_time, data, data_len);
    }

    // The sequence numbers the peer got acknowledgements for, in order.
    std::vector<ushort> acks_received()
    {
        std::vector<ushort> acked;
        for (const RelDatagram& d : peer.drain()) {
            if (d.type == REL_ACK) {
                acked.push_back(d.acked());
            }
        }
        return acked;
    }

    FakeReliablePeer peer{LoopbackFamily::V4Mapped};
};

TEST_F(Reliable, ServerAcceptsTheHandshakeOnceAndAcknowledgesRepeatedRequests)
{
    ASSERT_TRUE(peer.send_connect_request(transport_port(), 1.5f));
    ASSERT_TRUE(work_until([] { return Reliable_sockets[1].status == REL_STATUS_LIMBO; }));
    RelDatagram ack;
    ASSERT_TRUE(peer.receive_rel(&ack));
    EXPECT_EQ(ack.type, REL_ACK);
    EXPECT_EQ(ack.acked(), REL_CONNECT_SEQ);
    EXPECT_FLOAT_EQ(ack.send_time, 1.5f);
    EXPECT_NE(multi_log().find("Connect from [::ffff:127.0.0.0]:"), std::string::npos); // masked
    EXPECT_EQ(vlnet_rel_check_for_listen(nullptr), -1); // the handshake is not finished

    // A repeated request, in limbo and once connected, is acknowledged on the
    // same socket and takes no other.
    const auto repeat_request = [&](int times_logged) {
        ASSERT_TRUE(peer.send_connect_request(transport_port(), 3.0f));
        ASSERT_TRUE(work_until(
            [&] { return multi_log_count("Received duplicate connection request. 1") == times_logged; }));
        RelDatagram again;
        ASSERT_TRUE(peer.receive_rel(&again));
        EXPECT_EQ(again.acked(), REL_CONNECT_SEQ);
        EXPECT_EQ(Reliable_sockets[2].status, REL_STATUS_UNUSED);
    };
    ASSERT_NO_FATAL_FAILURE(repeat_request(1));

    ASSERT_TRUE(peer.send_iamhere(transport_port(), 2.25f));
    ASSERT_TRUE(work_until([] { return Reliable_sockets[1].status == REL_STATUS_IAMHERE; }));
    ASSERT_TRUE(peer.receive_rel(&ack));
    EXPECT_EQ(ack.acked(), REL_IAMHERE_SEQ);
    EXPECT_FLOAT_EQ(ack.send_time, 2.25f);
    EXPECT_NE(multi_log().find("Got IAMHERE!"), std::string::npos);

    net_address from;
    EXPECT_EQ(vlnet_rel_check_for_listen(&from), 1);
    EXPECT_TRUE(vlnet_same(&from, &peer.address()));
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    EXPECT_EQ(multi_log_count("New reliable connection in vlnet_rel_check_for_listen()."), 1);
    EXPECT_EQ(vlnet_rel_check_for_listen(&from), -1);
    ASSERT_NO_FATAL_FAILURE(repeat_request(2));
}

TEST_F(Reliable, ClientConnectsThroughRequestAndIAmHere)
{
    ASSERT_NO_FATAL_FAILURE(connect_to_peer());
    EXPECT_EQ(vlnet_server_socket, 1);
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    const std::string log = multi_log();
    EXPECT_NE(log.find("Successfully connected to server in vlnet_rel_connect_to_server()."), std::string::npos);
    EXPECT_NE(log.find("Got ACK for IAMHERE!"), std::string::npos);

    RelDatagram sent;
    ASSERT_TRUE(peer.receive_rel(&sent));
    EXPECT_EQ(sent.type, REL_CONNECT_REQUEST);
    EXPECT_EQ(sent.seq, REL_CONNECT_SEQ);
    ASSERT_TRUE(peer.receive_rel(&sent));
    EXPECT_EQ(sent.type, REL_IAMHERE);
    EXPECT_EQ(sent.seq, REL_IAMHERE_SEQ);

    vlnet_rel_close_socket(1);
    EXPECT_EQ(vlnet_server_socket, -1);
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_UNUSED);
    ASSERT_TRUE(peer.receive_rel(&sent));
    EXPECT_EQ(sent.type, REL_CLOSE);
}

// A stranger that answers the connection request first, on the server's
// address at another port or on another address, does not become the
// connection's other end: the server's own answer makes the connection.
TEST_F(Reliable, AConnectTakesTheAcknowledgementOfTheServerOnly)
{
    FakeReliablePeer same_host{LoopbackFamily::V4Mapped};
    FakeReliablePeer other_host{LoopbackFamily::V4Mapped, 9};
    ASSERT_TRUE(same_host.valid());
    ASSERT_TRUE(other_host.valid());
    ASSERT_TRUE(same_host.send_ack(transport_port(), REL_CONNECT_SEQ));
    ASSERT_TRUE(other_host.send_ack(transport_port(), REL_CONNECT_SEQ));
    ASSERT_NO_FATAL_FAILURE(connect_to_peer());

    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    EXPECT_EQ(rel_socket_of(peer, REL_STATUS_CONNECTED), 1);
    EXPECT_EQ(multi_log_count("not the server, in vlnet_rel_connect_to_server()."), 2);
    for (const FakeReliablePeer* stranger : {&same_host, &other_host}) {
        EXPECT_TRUE(stranger->drain().empty()); // no I-am-here went there
    }
}

TEST_F(Reliable, ConnectGivesUpOnSilenceAndWhenEverySocketIsTaken)
{
    int id = 0;
    const int started = timer_milliseconds();
    vlnet_rel_connect_to_server(&id, &peer.address());
    EXPECT_EQ(id, -1);
    const int waited = timer_milliseconds() - started;
    EXPECT_GE(waited, 7000);
    EXPECT_LT(waited, 7100);

    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        Reliable_sockets[i].status = REL_STATUS_CONNECTED;
    }
    ASSERT_TRUE(peer.send_ack(transport_port(), REL_CONNECT_SEQ));
    vlnet_rel_connect_to_server(&id, &peer.address());
    EXPECT_EQ(id, -1);
    EXPECT_NE(multi_log().find("Out of reliable socket space in vlnet_rel_connect_to_server()."), std::string::npos);
    EXPECT_EQ(vlnet_server_socket, -1);
}

// Strangers on thirteen addresses hold every socket with unfinished
// handshakes: this machine's own connection to its server takes the socket
// of the oldest.
TEST_F(Reliable, AConnectTakesTheSocketOfAStrangersUnfinishedHandshake)
{
    std::vector<std::unique_ptr<FakeReliablePeer>> strangers;
    for (int i = 0; i < VLNET_MAX_RELIABLE_SOCKETS - 1; ++i) {
        strangers.push_back(
            std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(2 + i / 3)));
        ASSERT_TRUE(strangers.back()->valid());
        feed_from(*strangers.back(), REL_CONNECT_REQUEST, REL_CONNECT_SEQ, 0.0f);
        advance_test_clock(10);
    }
    ASSERT_EQ(multi_log_count("Connect from ["), VLNET_MAX_RELIABLE_SOCKETS - 1);

    ASSERT_NO_FATAL_FAILURE(connect_to_peer());
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    EXPECT_NE(multi_log().find("Reliable socket (1) of an unfinished connection gives way"), std::string::npos);
    EXPECT_EQ(multi_log().find("Out of reliable socket space"), std::string::npos);
}

TEST_F(Reliable, DeliversInSequenceAcrossTheWrapWhateverTheArrivalOrder)
{
    const int id = accept_peer();
    ASSERT_EQ(id, 1);
    Reliable_sockets[id].next_expected_seq = 65534;
    for (ushort seq : {ushort{0}, ushort{65535}, ushort{1}, ushort{65534}}) {
        ASSERT_TRUE(peer.send_data(transport_port(), seq, "packet " + std::to_string(seq)));
    }
    std::vector<ushort> acked;
    ASSERT_TRUE(work_until([&] {
        for (ushort a : acks_received()) {
            acked.push_back(a);
        }
        return acked.size() >= 4;
    }));
    EXPECT_EQ(acked, (std::vector<ushort>{0, 65535, 1, 65534}));

    ubyte buffer[16384];
    std::vector<std::string> delivered;
    for (int length; (length = vlnet_rel_get(id, buffer, sizeof(buffer))) > 0;) {
        delivered.emplace_back(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"packet 65534", "packet 65535", "packet 0", "packet 1"}));
    EXPECT_EQ(Reliable_sockets[id].next_expected_seq, 2);
}

TEST_F(Reliable, DataFarFromTheExpectedNumberOrNotMatchingItsLengthIsDroppedUnacknowledged)
{
    const int id = accept_peer();
    ASSERT_EQ(id, 1);
    Reliable_sockets[id].next_expected_seq = 1000;
    ubyte buffer[16384];
    const struct {
        const char* what;
        ushort seq;
        std::string data;
        int data_len; // -1: the data's size
        bool acknowledged;
        bool stored;
        const char* logged;
    } cases[] = {
        {"148 ahead is stored", 1148, "far", -1, true, true, nullptr},
        {"149 ahead is out of order", 1149, "x", -1, false, false, "Received reliable packet out of order!"},
        {"149 behind is out of order", 851, "x", -1, false, false, "Received reliable packet out of order!"},
        {"a datagram shorter than its data length", 1000, "abc", 5, false, false,
         "does not match its header"},
        {"a datagram longer than its data length", 1000, "abcdef", 2, false, false,
         "does not match its header"},
        {"one held already is acknowledged again", 1148, "again", -1, true, false, nullptr},
        {"one behind is acknowledged again", 999, "old", -1, true, false, nullptr},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int logged_before = c.logged != nullptr ? multi_log_count(c.logged) : 0;
        feed(REL_DATA, c.seq, 0.5f, c.data, c.data_len);
        stored += c.stored ? 1 : 0;
        // A marker behind it is always acknowledged: an acknowledgement of
        // the packet itself would come first.
        feed(REL_DATA, 999, 0.5f, "marker");
        const std::size_t expected = c.acknowledged ? 2 : 1;
        std::vector<ushort> acked;
        ASSERT_TRUE(pump_until([&] {
            for (ushort a : acks_received()) {
                acked.push_back(a);
            }
            return acked.size() >= expected;
        }));
        EXPECT_EQ(acked.front(), c.acknowledged ? c.seq : ushort{999});
        EXPECT_EQ(acked.back(), 999);
        if (c.logged != nullptr) {
            EXPECT_EQ(multi_log_count(c.logged), logged_before + 1);
        }
        int held = 0;
        for (const auto& block : Reliable_sockets[id].recv_buffers) {
            held += block ? 1 : 0;
        }
        EXPECT_EQ(held, stored);
        EXPECT_EQ(vlnet_rel_get(id, buffer, sizeof(buffer)), 0); // 1000 never came
    }

    // An acknowledgement without its two bytes frees nothing and reads
    // nothing beyond the datagram.
    ASSERT_GT(vlnet_rel_send(id, reinterpret_cast<const ubyte*>("x"), 1, 0), 0);
    feed(REL_ACK, 0, 0.5f, "", 0);
    feed(REL_ACK, 0, 0.5f, std::string(1, '\0'));
    EXPECT_TRUE(Reliable_sockets[id].send_buffers[0]);
}

TEST_F(Reliable, TheSendWindowHoldsOneHundredFiftyUnacknowledgedPackets)
{
    const int id = accept_peer();
    ASSERT_EQ(id, 1);
    const ubyte data[3] = {1, 2, 3};
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        ASSERT_GT(vlnet_rel_send(id, data, sizeof(data), 0), 0) << i;
    }
    EXPECT_EQ(vlnet_rel_send(id, data, sizeof(data), 0), 0);
    EXPECT_NE(multi_log().find("VLNET RELIABLE SEND BUFFER OVERRUN. socket = 1"), std::string::npos);

    feed(REL_ACK, 0, now_seconds(), u16_bytes(37));
    EXPECT_FALSE(Reliable_sockets[id].send_buffers[37]);
    EXPECT_GT(vlnet_rel_send(id, data, sizeof(data), 0), 0);
    EXPECT_EQ(Reliable_sockets[id].send_seq[37], VLNET_RELIABLE_WINDOW); // the refused send took no number
    EXPECT_EQ(vlnet_rel_send(id, data, sizeof(data), 0), 0);
}

TEST_F(Reliable, HeartbeatsTimeOutsAndTheRoundTripEstimate)
{
    const int id = accept_peer();
    ASSERT_EQ(id, 1);
    reliable_socket& rsocket = Reliable_sockets[id];
    peer.drain();

    // A heartbeat goes out once 3 s passed since anything left.
    rsocket.last_sent = now_seconds();
    advance_test_clock(2900);
    vlnet_rel_work();
    const float before = now_seconds();
    advance_test_clock(200);
    vlnet_rel_work();
    RelDatagram beat;
    ASSERT_TRUE(peer.receive_rel(&beat));
    EXPECT_EQ(beat.type, REL_HEARTBEAT);
    EXPECT_GT(beat.send_time, before + 0.1f); // not sent by the first pass
    EXPECT_TRUE(peer.drain().empty());

    // The estimate is the mean of the 6th and 7th smallest of the last ten samples.
    const float samples[] = {0.9f, 0.1f, 0.8f, 0.2f, 0.7f, 0.3f, 0.6f, 0.4f, 0.5f, 1.0f};
    for (int i = 0; i < 10; ++i) {
        feed(REL_ACK, 0, now_seconds() - samples[i], u16_bytes(500));
        if (i < 9) {
            EXPECT_FLOAT_EQ(rsocket.ping_estimate, 0.0f);
        }
    }
    EXPECT_NEAR(rsocket.ping_estimate, 0.65f, 0.005f);
    EXPECT_EQ(rsocket.ping_slot, 0);

    // Silence of more than 30 s disconnects.
    rsocket.last_received = now_seconds();
    advance_test_clock(30100);
    vlnet_rel_work();
    EXPECT_EQ(vlnet_rel_get_status(id), REL_STATUS_DISCONNECTED);
    EXPECT_NE(multi_log().find("Reliable Socket (1) timed out in vlnet_rel_work()."), std::string::npos);
    const ubyte data[1] = {9};
    EXPECT_EQ(vlnet_rel_send(id, data, 1, 0), -1);
    EXPECT_NE(multi_log().find("Can't send packet because of status 2 in vlnet_rel_send(). socket = 1"),
        std::string::npos);
}

TEST_F(Reliable, CopiesAreResentOnAnIntervalTakenFromTheEstimate)
{
    const int id = accept_peer();
    ASSERT_EQ(id, 1);
    reliable_socket& rsocket = Reliable_sockets[id];
    const struct {
        float estimate;
        float interval;
    } cases[] = {{0.1f, 0.2f}, {0.4f, 0.5f}, {4.0f, 0.75f}, {0.0f, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.estimate);
        peer.drain();
        rsocket.ping_estimate = c.estimate;
        const ubyte data[2] = {7, 7};
        ASSERT_GT(vlnet_rel_send(id, data, 2, 0), 0);
        const ushort seq = static_cast<ushort>(rsocket.next_send_seq - 1);
        // Passes every 10 ms for 1.6 s.
        for (int step = 0; step < 160; ++step) {
            advance_test_clock(10);
            vlnet_rel_work();
        }
        std::vector<float> times;
        ASSERT_TRUE(pump_until([&] {
            for (const RelDatagram& d : peer.drain()) {
                if (d.type == REL_DATA && d.seq == seq) {
                    times.push_back(d.send_time);
                }
            }
            return times.size() >= 3;
        }));
        for (std::size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], c.interval - 0.001f);
            EXPECT_LT(times[i] - times[i - 1], c.interval + 0.05f);
        }
        feed(REL_ACK, 0, now_seconds(), u16_bytes(seq)); // frees the copy
        rsocket.last_received = now_seconds();
    }
}

// Anyone can send connection requests, each from a port of its own: the
// requests of one address hold at most three sockets, each only until an
// I-am-here is late (5 s after the request, whatever else the port sends),
// and take nothing from a connection already made.
TEST_F(Reliable, RequestsFromOneAddressHoldAFewSocketsForAFewSecondsAndDisplaceNoConnection)
{
    ASSERT_EQ(accept_peer(), 1);
    peer.drain();
    std::vector<std::unique_ptr<FakeReliablePeer>> flood;
    for (int i = 0; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        flood.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped));
        ASSERT_TRUE(flood.back()->valid());
        ASSERT_TRUE(flood.back()->send_connect_request(transport_port()));
    }
    const char* const refused = "its address has too many unfinished connections";
    ASSERT_TRUE(work_until([&] {
        return multi_log_count("Connect from [") + multi_log_count(refused) == 1 + VLNET_MAX_RELIABLE_SOCKETS;
    }));
    const auto limbo_sockets = [] {
        std::vector<int> ids;
        for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
            if (Reliable_sockets[id].status == REL_STATUS_LIMBO) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    EXPECT_EQ(limbo_sockets().size(), 3u);
    EXPECT_EQ(multi_log_count(refused), VLNET_MAX_RELIABLE_SOCKETS - 3);
    FakeReliablePeer* busy = nullptr;
    int acknowledged = 0;
    for (const auto& p : flood) {
        if (!p->drain().empty()) {
            ++acknowledged;
            busy = p.get();
        }
    }
    EXPECT_EQ(acknowledged, 3);
    ASSERT_NE(busy, nullptr);

    // The connection carries on.
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    ASSERT_TRUE(peer.send_data(transport_port(), 0, "still here"));
    ubyte buffer[64];
    int length = 0;
    ASSERT_TRUE(work_until([&] { return (length = vlnet_rel_get(1, buffer, sizeof(buffer))) > 0; }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length)), "still here");

    // A port that keeps talking without its I-am-here keeps its socket no
    // longer than the silent ones.
    advance_test_clock(3000);
    ASSERT_TRUE(busy->send_rel(transport_port(), REL_HEARTBEAT, 0, 0.0f));
    ASSERT_TRUE(busy->send_connect_request(transport_port()));
    ASSERT_TRUE(work_until([&] { return multi_log_count("Received duplicate connection request.") == 1; }));
    EXPECT_EQ(limbo_sockets().size(), 3u);
    advance_test_clock(2100);
    vlnet_rel_work();
    EXPECT_TRUE(limbo_sockets().empty());
    EXPECT_EQ(multi_log_count("Reliable (but in limbo) socket ("), 3);
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);

    // Then the address may ask again.
    ASSERT_TRUE(flood.front()->send_connect_request(transport_port()));
    ASSERT_TRUE(work_until([&] { return limbo_sockets().size() == 1; }));
    RelDatagram ack;
    EXPECT_TRUE(flood.front()->receive_rel(&ack));
    EXPECT_EQ(ack.acked(), REL_CONNECT_SEQ);
}

TEST_F(Reliable, LimboSocketsTimeOutOnEitherSide)
{
    // Server: a limbo socket whose I-am-here has not come 5 s after its
    // request is cleared, and so is one that the game has not accepted 5 s
    // after its I-am-here.
    ASSERT_TRUE(peer.send_connect_request(transport_port()));
    ASSERT_TRUE(work_until([] { return Reliable_sockets[1].status == REL_STATUS_LIMBO; }));
    advance_test_clock(5100);
    vlnet_rel_work();
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_UNUSED);
    EXPECT_NE(multi_log().find("Reliable (but in limbo) socket (1) timed out in vlnet_rel_work()."),
        std::string::npos);
    feed(REL_CONNECT_REQUEST, REL_CONNECT_SEQ, 0.0f);
    advance_test_clock(4000);
    feed(REL_IAMHERE, REL_IAMHERE_SEQ, 0.0f);
    ASSERT_EQ(vlnet_rel_get_status(1), REL_STATUS_IAMHERE);
    advance_test_clock(4000);
    vlnet_rel_work();
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_IAMHERE);
    advance_test_clock(1100);
    vlnet_rel_work();
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_UNUSED);
    EXPECT_NE(multi_log().find("Reliable socket (1) was not accepted in time in vlnet_rel_work()."),
        std::string::npos);

    // Client: the I-am-here goes again every 0.75 s while no answer comes,
    // and the socket is disconnected 30 s after the connect.
    peer.drain();
    ASSERT_TRUE(peer.send_ack(transport_port(), REL_CONNECT_SEQ));
    int id = 0;
    vlnet_rel_connect_to_server(&id, &peer.address());
    ASSERT_EQ(id, 1);
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_LIMBO);
    int iamheres = 0;
    ASSERT_TRUE(pump_until([&] {
        for (const RelDatagram& d : peer.drain()) {
            iamheres += d.type == REL_IAMHERE ? 1 : 0;
        }
        return iamheres >= 3; // the first and the repeats of the 2 s wait
    }));
    advance_test_clock(30100);
    vlnet_rel_work();
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_DISCONNECTED);
    EXPECT_NE(multi_log().find("Reliable socket (1) timed out in vlnet_rel_work()."), std::string::npos);

    // Data from the server brings a client's socket back.
    feed(REL_DATA, 0, 0.0f, "back");
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    ubyte buffer[16];
    EXPECT_EQ(vlnet_rel_get(1, buffer, 2), 0);
    EXPECT_NE(multi_log().find("Data too large for buffer - size 4, max 2. socket = 1"), std::string::npos);
    EXPECT_EQ(vlnet_rel_get(1, buffer, sizeof(buffer)), 4);
}

// Strangers ask a client for connections too, though a client accepts none:
// it lets their sockets go as a server does, whatever they send, and keeps
// its own connection.
TEST_F(Reliable, AClientLetsGoOfTheSocketsStrangersRequestsTake)
{
    ASSERT_NO_FATAL_FAILURE(connect_to_peer());
    ASSERT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);

    // Every 6 s for two minutes three new ports ask; one of them goes on with
    // its I-am-here, another with data.
    std::vector<std::unique_ptr<FakeReliablePeer>> strangers;
    int most_held = 0;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 3; ++i) {
            strangers.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped));
            ASSERT_TRUE(strangers.back()->valid());
            feed_from(*strangers.back(), REL_CONNECT_REQUEST, REL_CONNECT_SEQ, 0.0f);
        }
        feed_from(*strangers[strangers.size() - 2], REL_IAMHERE, REL_IAMHERE_SEQ, 0.0f);
        feed_from(*strangers.back(), REL_DATA, 0, 0.0f, "forged");
        int held = 0;
        for (int other = 2; other < VLNET_MAX_RELIABLE_SOCKETS; ++other) {
            held += Reliable_sockets[other].status != REL_STATUS_UNUSED ? 1 : 0;
        }
        most_held = std::max(most_held, held);
        feed(REL_HEARTBEAT, 0, 0.0f);
        advance_test_clock(6000);
        vlnet_rel_work();
    }
    EXPECT_EQ(most_held, 3);
    EXPECT_EQ(multi_log_count("Connect from ["), 60);
    EXPECT_EQ(vlnet_rel_get_status(1), REL_STATUS_CONNECTED);
    EXPECT_EQ(vlnet_server_socket, 1);
}

} // namespace
