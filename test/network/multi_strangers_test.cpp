// What a game withstands from datagrams of strangers and of its own peers:
// the master, on 127.0.0.1, keeps taking joiners while another address
// floods it with connection requests, and a packet written for the other
// role is stepped over so that the ping behind it is still answered.
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_join.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "net_game.h"
#include "net_packets.h"

#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// ---- Packets for the other role ----

std::string u8(unsigned v)
{
    return std::string(1, static_cast<char>(v & 0xFF));
}

// The unreliable datagram of the packets: kind byte, then the packets.
std::string datagram(const std::string& packets)
{
    return u8(VLNET_TYPE_UNRELIABLE) + packets;
}

const std::string Ping = u8(PKT_PING);
const std::string Pong_datagram = datagram(u8(PKT_PONG));

// A stranger sends a client a join request, which only a master takes, and
// then a ping.
TEST_F(Strangers, AClientAnswersThePingBehindAJoinRequest)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    FakePeer stranger(LoopbackFamily::V4Mapped);
    make_client(1, server);
    JoinRequestFields fields;
    fields.callsign = "hx_ace";
    const std::string bytes = kest::testing::join_datagram(fields) + Ping;
    const int players = multi_num_players();
    EXPECT_EQ(answer_to(stranger, bytes), Pong_datagram);
    EXPECT_EQ(multi_num_players(), players);
    std::string more;
    EXPECT_FALSE(stranger.receive(&more, 50));
}

// Packets of every shape a handler reads (fixed fields, a count, entries up
// to a marker, none at all) sent to the machine they are not written for,
// each followed by a ping: the ping is answered, nothing of the packet is
// taken, and only a packet whose length its handler reads from content it
// refuses takes the rest of its datagram with it.
TEST_F(Strangers, APacketForTheOtherRoleIsSteppedOverAndThePingBehindItAnswered)
{
    const std::string addr(18, '\0');
    const std::string flags(8, '\0'); // 64 flag bits
    std::string team_lists;
    for (int team = 0; team < std::max(Num_teams, 1); ++team) {
        team_lists += le32(1) + le32(5);
    }
    const struct {
        const char* what;
        bool on_master; // else on a client, from its server
        std::string packet;
        bool answered;
    } cases[] = {
        {"a player list", true,
            u8(PKT_PLAYER_LIST) + u8(PLAYER_LIST_ENTRY) + u8(4) + addr + le16(9) + text_field("Forged") +
                text_field("") + text_field("") + text_field("") + le32(1) + u8(PLAYER_LIST_DONE),
            true},
        {"mission list items", true,
            u8(PKT_MISSION_ITEM) + u8(1) + u8(0) + text_field("a.mv2") + text_field("A") + le32(0) + u8(8) +
                le32(3) + u8(1) + u8(1),
            true},
        {"player settings", true,
            u8(PKT_PLAYER_SETTINGS) + u8(0) + le16(9) + le32(0) + u8(0) + le16(0) + u8(255), true},
        {"a ship list", true,
            u8(PKT_SHIP_CREATE) + u8(INGAME_SHIP_NEXT) + text_field("Forged") + le16(300) + flags + flags +
                le32(0) + le16(0xFFFF) + u8(INGAME_SHIP_DONE),
            true},
        {"team entry lists", true, u8(PKT_TEAM_ENTRY_LIST) + team_lists, true},
        {"a ship update with two quadrants", true,
            u8(PKT_INGAME_SHIP_UPDATE) + le16(300) + flags + le32(2) + le32(0) + le32(0) + le32(0), true},
        {"a forced end", true, u8(PKT_FORCE_END_MISSION), true},
        {"a countermeasure notice", true, u8(PKT_COUNTERMEASURE_SUCCESS), true},
        {"a HUD text", true, u8(PKT_HUD_MSG) + text_field("forged"), true},
        // Its length follows its code, which nobody but its server is
        // trusted to give.
        {"a campaign update", true, u8(PKT_CAMPAIGN_UPDATE) + u8(4) + u8(2), false},
        {"a mission list request", false, u8(PKT_MISSION_LIST_REQUEST), true},
        {"a kick request", false, u8(PKT_KICK_PLAYER) + le16(7) + le32(1) + le32(0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakePeer peer(LoopbackFamily::V4Mapped);
        ASSERT_TRUE(peer.valid());
        if (c.on_master) {
            make_master(false);
            add_participant(1, peer.address(), "Client", 5);
        } else {
            make_client(1, peer);
        }
        const int players = multi_num_players();
        auto log = capture_network_log();
        const std::string answer =
            answer_to(peer, datagram(c.packet + Ping), c.answered ? kest::testing::Wait_limit_ms : 500);
        std::string more;
        const bool more_came = peer.receive(&more, 20);
        const std::string logged = log->text();
        if (c.answered) {
            EXPECT_EQ(answer, Pong_datagram);
        } else {
            EXPECT_TRUE(answer.empty());
        }
        EXPECT_FALSE(more_came);
        for (const net_player_record& np : Net_players) {
            EXPECT_EQ(np.s_info.reliable_buffer_size + np.s_info.unreliable_buffer_size, 0); // nothing to send
        }
        EXPECT_EQ(multi_num_players(), players);
        EXPECT_EQ(gameseq_get_event(), -1);
        EXPECT_NE(logged.find("Refused packet of type " + std::to_string(static_cast<ubyte>(c.packet[0]))),
            std::string::npos);
    }
}

} // namespace
