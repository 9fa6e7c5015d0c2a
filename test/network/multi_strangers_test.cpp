// What the datagrams of a machine that is no participant can do to a game:
// the master, on 127.0.0.1, keeps taking joiners while another address
// floods it with connection requests.
#include "network/multi_frame.h"
#include "network/multi_join.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::rel_datagram_bytes;
using namespace net_game_testing;

class Strangers : public NetGameTest {};

// Connection requests from ever new ports of ::1. A socket there cannot
// reach the transport, which listens on 127.0.0.1, so the requests are
// handed to the reliable layer as its read of the socket hands datagrams on;
// the layer's answers to ::1 find no way from 127.0.0.1 and go nowhere.
class RequestFlood {
public:
    RequestFlood()
    {
        for (int i = 0; i < 2 * VLNET_MAX_RELIABLE_SOCKETS; ++i) {
            m_ports.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V6));
        }
    }

    bool valid() const
    {
        for (const auto& port : m_ports) {
            if (!port->valid()) {
                return false;
            }
        }
        return true;
    }

    void send(int requests)
    {
        const std::string bytes = rel_datagram_bytes(REL_CONNECT_REQUEST, REL_CONNECT_SEQ, 0.0f).substr(1);
        for (int i = 0; i < requests; ++i) {
            const FakeReliablePeer& port = *m_ports[m_next++ % m_ports.size()];
            vlnet_rel_process_datagram(reinterpret_cast<const ubyte*>(bytes.data()), static_cast<int>(bytes.size()),
                port.sockaddr());
        }
    }

    // The sockets its requests hold.
    static int sockets_held()
    {
        const net_address v6 = kest::testing::loopback_address(LoopbackFamily::V6, 0);
        int held = 0;
        for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
            const reliable_socket& rsocket = Reliable_sockets[id];
            held += rsocket.status != REL_STATUS_UNUSED &&
                    std::memcmp(&rsocket.peer_addr.sin6_addr, v6.addr, sizeof(v6.addr)) == 0;
        }
        return held;
    }

private:
    std::vector<std::unique_ptr<FakeReliablePeer>> m_ports;
    std::size_t m_next = 0;
};

TEST_F(Strangers, WhileOneAddressFloodsConnectionRequestsAPeerFromAnotherJoins)
{
    make_master(false);
    RequestFlood flood;
    ASSERT_TRUE(flood.valid());
    flood.send(2 * VLNET_MAX_RELIABLE_SOCKETS);
    EXPECT_LE(RequestFlood::sockets_held(), 3);

    FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
    JoinRequestFields request;
    request.callsign = "Newcomer";
    const std::string answer = join_answer(joiner, request);
    ASSERT_FALSE(answer.empty());
    ASSERT_EQ(static_cast<ubyte>(answer[0]), PKT_ACCEPT);
    const int index = find_player_by_address(&joiner.address());
    ASSERT_GT(index, 0);

    // The handshake, with the flood going on all the while.
    flood.send(VLNET_MAX_RELIABLE_SOCKETS);
    ASSERT_TRUE(joiner.send_connect_request(transport_port()));
    bool acknowledged = false;
    ASSERT_TRUE(pump_until([&] {
        flood.send(8);
        vlnet_rel_work();
        for (const kest::testing::RelDatagram& d : joiner.drain()) {
            acknowledged = acknowledged || (d.type == REL_ACK && d.acked() == REL_CONNECT_SEQ);
        }
        return acknowledged;
    }));
    ASSERT_TRUE(joiner.send_iamhere(transport_port()));
    ASSERT_TRUE(pump_until([&] {
        flood.send(8);
        multi_frame();
        return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
    }));

    // The list of the others comes over the new connection.
    std::map<ushort, std::string> by_seq;
    ASSERT_TRUE(pump_until([&] {
        flood.send(8);
        multi_frame();
        reliable_data(joiner, &by_seq);
        return !by_seq.empty();
    }));
    EXPECT_EQ(static_cast<ubyte>(by_seq.begin()->second[0]), PKT_PLAYER_LIST);
    EXPECT_LE(RequestFlood::sockets_held(), 3);
    EXPECT_EQ(multi_log_count("Out of incoming reliable connection sockets"), 0);
}

} // namespace
