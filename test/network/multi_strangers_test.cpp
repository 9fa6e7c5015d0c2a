// What a game withstands from datagrams of strangers and of its own peers:
// the master, on 127.0.0.1, keeps taking joiners while other addresses flood
// it with connection requests, and a packet written for the other role is
// stepped over so that the ping behind it is still answered.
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
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

class Strangers : public NetGameTest {};

// Strangers on the addresses 127.0.0.first, 127.0.0.first+1, ... that ask
// for connections from a few ports each, and go on with an I-am-here at once.
// Their sockets take the layer's answers, so that nothing reaches anyone
// else's port.
class RequestFlood {
public:
    RequestFlood(int first, int addresses, int ports_each)
    {
        for (int a = 0; a < addresses; ++a) {
            for (int p = 0; p < ports_each; ++p) {
                m_ports.push_back(
                    std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(first + a)));
            }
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

    // The next ports in turn each send a request and an I-am-here.
    void send(ushort to, int ports)
    {
        for (int i = 0; i < ports; ++i) {
            const FakeReliablePeer& port = *m_ports[m_next++ % m_ports.size()];
            port.send_connect_request(to);
            port.send_iamhere(to);
        }
    }

    // The sockets held by anyone but the peer.
    static int sockets_held_besides(const FakeReliablePeer& peer)
    {
        const sockaddr_in6 own = peer.sockaddr();
        int held = 0;
        for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
            const reliable_socket& rsocket = Reliable_sockets[id];
            held += rsocket.status != REL_STATUS_UNUSED && !vlnet_sockaddr_same(&rsocket.peer_addr, &own);
        }
        return held;
    }

private:
    std::vector<std::unique_ptr<FakeReliablePeer>> m_ports;
    std::size_t m_next = 0;
};

// One address holds three sockets at most, the joiner's own address too;
// thirteen take all 39. Still the joiner the master accepted gets its
// connection, from its one request as a joining machine sends it.
TEST_F(Strangers, WhileStrangersFloodConnectionRequestsAnAcceptedJoinerConnects)
{
    const struct {
        const char* what;
        int first;
        int addresses;
    } cases[] = {
        {"the joiner's own address", 1, 1},
        {"another address", 2, 1},
        {"thirteen other addresses", 2, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_master(false);
        FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
        RequestFlood flood(c.first, c.addresses, 4);
        ASSERT_TRUE(flood.valid());
        const int most = std::min(3 * c.addresses, VLNET_MAX_RELIABLE_SOCKETS - 1);
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            vlnet_rel_work();
            return RequestFlood::sockets_held_besides(joiner) == most;
        }));

        JoinRequestFields request;
        request.callsign = "Newcomer";
        const std::string answer = join_answer(joiner, request);
        ASSERT_FALSE(answer.empty());
        ASSERT_EQ(static_cast<ubyte>(answer[0]), PKT_ACCEPT);
        const int index = find_player_by_address(&joiner.address());
        ASSERT_GT(index, 0);

        // The handshake, with the flood going on all the while (in bursts the
        // transport's queue holds).
        flood.send(transport_port(), 8);
        ASSERT_TRUE(joiner.send_connect_request(transport_port()));
        bool acknowledged = false;
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            vlnet_rel_work();
            for (const kest::testing::RelDatagram& d : joiner.drain()) {
                acknowledged = acknowledged || (d.type == REL_ACK && d.acked() == REL_CONNECT_SEQ);
            }
            return acknowledged;
        }));
        ASSERT_TRUE(joiner.send_iamhere(transport_port()));
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            multi_frame();
            return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
        }));

        // The list of the others comes over the new connection.
        std::map<ushort, std::string> by_seq;
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            multi_frame();
            reliable_data(joiner, &by_seq);
            return !by_seq.empty();
        }));
        EXPECT_EQ(static_cast<ubyte>(by_seq.begin()->second[0]), PKT_PLAYER_LIST);
        EXPECT_LE(RequestFlood::sockets_held_besides(joiner), most);
    }
}

// Joins that never open their reliable connection, first from the joiners'
// own address, then from several: an address has at most three waiting, and
// a joiner that finds the game full of them takes the place of the oldest
// that has waited longer than a connection takes, never of a joiner that
// connects within that time. Those refused are told the game is full.
TEST_F(Strangers, JoinsThatNeverConnectKeepNoJoinerOut)
{
    make_master(false);
    const std::int64_t start = calendar();
    // What a join was answered: 0 for an acceptance, else the deny reason;
    // -1 for no answer.
    const auto joins = [&](FakeReliablePeer& joiner, const std::string& callsign) {
        JoinRequestFields request;
        request.callsign = callsign;
        const std::string answer = join_answer(joiner, request);
        return answer.empty() ? -1 : static_cast<ubyte>(answer[0]) == PKT_DENY ? int_at(answer, 1) : 0;
    };
    std::vector<std::unique_ptr<FakeReliablePeer>> strangers;
    int stranger_number = 0;
    // A stranger's join from the host of 127.0.0.0/8.
    const auto stranger_joins = [&](int host) {
        strangers.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(host)));
        EXPECT_TRUE(strangers.back()->valid());
        return joins(*strangers.back(), "hx_" + std::to_string(stranger_number++));
    };
    const auto connects = [&](FakeReliablePeer& joiner) {
        const int index = find_player_by_address(&joiner.address());
        ASSERT_GT(index, 0);
        ASSERT_GT(connect_peer(joiner), 0);
        ASSERT_TRUE(pump_until([&] {
            multi_frame();
            return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
        }));
    };
    const auto in_game = [](const FakeReliablePeer& peer) { return find_player_by_address(&peer.address()) > 0; };

    // Eleven from ports of 127.0.0.1: three are taken.
    std::vector<int> answers;
    for (int i = 0; i < 11; ++i) {
        answers.push_back(stranger_joins(1));
    }
    EXPECT_EQ(answers, std::vector<int>({0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7}));
    FakeReliablePeer ace(LoopbackFamily::V4Mapped);
    EXPECT_EQ(joins(ace, "Ace"), JOIN_DENY_JR_FULL);
    set_calendar(start + 7);
    EXPECT_EQ(joins(ace, "Ace"), 0);
    EXPECT_FALSE(in_game(*strangers[0]));
    EXPECT_EQ(multi_log_count("hx_0 gives way to a joiner: its reliable connection has not come"), 1);
    ASSERT_NO_FATAL_FAILURE(connects(ace));

    // Eight more from other addresses fill the game.
    for (int host = 2; host < 10; ++host) {
        EXPECT_EQ(stranger_joins(host), 0);
    }
    EXPECT_EQ(multi_num_players(), MAX_PLAYERS);
    FakeReliablePeer bee(LoopbackFamily::V4Mapped);
    EXPECT_EQ(joins(bee, "Bee"), 0);
    EXPECT_FALSE(in_game(*strangers[1]));
    // The last old one goes; then the game is full of joins still in time.
    EXPECT_EQ(stranger_joins(10), 0);
    EXPECT_FALSE(in_game(*strangers[2]));
    EXPECT_EQ(stranger_joins(11), JOIN_DENY_JR_FULL);
    EXPECT_TRUE(in_game(bee));
    ASSERT_NO_FATAL_FAILURE(connects(bee));

    // Later the joins of the second wave give way in turn, never the joiners
    // that connected.
    set_calendar(start + 14);
    for (int host = 12; host < 15; ++host) {
        EXPECT_EQ(stranger_joins(host), 0);
    }
    EXPECT_TRUE(in_game(ace));
    EXPECT_TRUE(in_game(bee));
    EXPECT_EQ(multi_num_players(), MAX_PLAYERS);
    EXPECT_EQ(multi_log_count("gives way to a joiner"), 6);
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
// to a marker, fields that follow a code, none at all) sent to the machine
// they are not written for, each followed by a ping: the ping is answered
// and nothing of the packet is taken.
TEST_F(Strangers, APacketForTheOtherRoleIsSteppedOverAndThePingBehindItAnswered)
{
    const std::string addr(18, '\0');
    const std::string flags(8, '\0'); // 64 flag bits
    std::string team_lists;
    for (int team = 0; team < std::max(Num_teams, 1); ++team) {
        team_lists += le32(1) + le32(5);
    }
    const std::string campaign = u8(PKT_CAMPAIGN_UPDATE);
    const std::string ingame = u8(PKT_CAMPAIGN_UPDATE_INGAME);
    const std::string names = text_field("m1.mv2") + text_field("m2.mv2");
    const struct {
        const char* what;
        bool on_master; // else on a client, from its server
        std::string packet;
    } cases[] = {
        {"a player list", true,
            u8(PKT_PLAYER_LIST) + u8(PLAYER_LIST_ENTRY) + u8(4) + addr + le16(9) + text_field("Forged") +
                text_field("") + text_field("") + text_field("") + le32(1) + u8(PLAYER_LIST_DONE)},
        {"mission list items", true,
            u8(PKT_MISSION_ITEM) + u8(1) + u8(0) + text_field("a.mv2") + text_field("A") + le32(0) + u8(8) +
                le32(3) + u8(1) + u8(1)},
        {"player settings", true,
            u8(PKT_PLAYER_SETTINGS) + u8(0) + le16(9) + le32(0) + u8(0) + le16(0) + u8(255)},
        {"a ship list", true,
            u8(PKT_SHIP_CREATE) + u8(INGAME_SHIP_NEXT) + text_field("Forged") + le16(300) + flags + flags +
                le32(0) + le16(0xFFFF) + u8(INGAME_SHIP_DONE)},
        {"team entry lists", true, u8(PKT_TEAM_ENTRY_LIST) + team_lists},
        {"a ship update with two quadrants", true,
            u8(PKT_INGAME_SHIP_UPDATE) + le16(300) + flags + le32(2) + le32(0) + le32(0) + le32(0)},
        {"a forced end", true, u8(PKT_FORCE_END_MISSION)},
        {"a countermeasure notice", true, u8(PKT_COUNTERMEASURE_SUCCESS)},
        {"a HUD text", true, u8(PKT_HUD_MSG) + text_field("forged")},
        {"the campaign's ship and weapon pool", true,
            campaign + u8(0) + u8(1) + le16(2) + le16(3) + le16(4) + le16(1) + le16(7)},
        {"the campaign's pool of every class", true, campaign + u8(0) + u8(0)},
        {"the campaign's end", true, campaign + u8(1)},
        {"a campaign mission's results", true,
            campaign + u8(2) + u8(0) + u8(1) + text_field("m1.mv2") + u8(2) + le16(1) + u8(1) + u8(2) + u8(3)},
        {"the campaign's mission count", true, campaign + u8(3) + u8(2)},
        {"the campaign's mission names", true, campaign + u8(4) + u8(2) + u8(0) + names},
        {"a campaign update of an unknown code", true, campaign + u8(9)},
        {"a joiner's campaign mission count", true, ingame + u8(1) + u8(2)},
        {"a joiner's campaign goal and event statuses", true,
            ingame + u8(2) + u8(0) + u8(2) + u8(1) + u8(2) + le16(1) + u8(3)},
        {"a joiner's campaign goal names", true, ingame + u8(3) + u8(0) + u8(2) + u8(0) + names},
        {"a joiner's campaign event names", true, ingame + u8(4) + u8(0) + le16(2) + le16(0) + names},
        {"a joiner's campaign mission names", true, ingame + u8(5) + u8(2) + u8(0) + names},
        {"a joiner's campaign information done", true, ingame + u8(6)},
        {"a joiner's campaign update of an unknown code", true, ingame + u8(0)},
        {"a mission list request", false, u8(PKT_MISSION_LIST_REQUEST)},
        {"a kick request", false, u8(PKT_KICK_PLAYER) + le16(7) + le32(1) + le32(0)},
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
        const std::string answer = answer_to(peer, datagram(c.packet + Ping));
        std::string more;
        const bool more_came = peer.receive(&more, 20);
        const std::string logged = log->text();
        EXPECT_EQ(answer, Pong_datagram);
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
