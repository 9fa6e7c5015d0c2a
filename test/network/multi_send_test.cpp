/*
 * Checks how outgoing packets are gathered in each player record's two buffers, reliable and
 * unreliable, and when those buffers leave. A packet is appended if it still fits; otherwise the
 * buffer is sent first and the packet starts a new one. Flushing sends what remains, over the
 * record's reliable connection or as a plain datagram. Who may be written to depends on the role:
 * the master writes to its clients' records, a client only to its own. Fake peers on loopback
 * sockets take the other end, so the tests see both the buffer sizes and the bytes that arrive.
 */
#include "network/multi_send.h"

#include "network/vlnet2.h"

#include "net_loopback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kest::testing::FakePeer;
using kest::testing::FakeReliablePeer;
using kest::testing::LoopbackFamily;
using kest::testing::RelDatagram;

// Starts each test as a master in record 0 with one connected client in record 1, whose address is
// that of the fake peer. Tests that need another role or more players overwrite the records, so
// all of them are reset before and after.
class SendBuffers : public kest::testing::NetLoopbackTest {
protected:
    void SetUp() override
    {
        NetLoopbackTest::SetUp();
        ASSERT_TRUE(client.valid());
        reset_records();
        Game_mode = GM_MULTIPLAYER;
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        Net_player = &Net_players[0];
        Net_players[1].flags = NETINFO_FLAG_CONNECTED;
        Net_players[1].p_info.addr = client.address();
    }

    void TearDown() override
    {
        reset_records();
        Net_player = nullptr;
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        NetLoopbackTest::TearDown();
    }

    static void reset_records()
    {
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
    }

    // The game datagrams the client got, kind byte taken off.
    std::vector<std::string> received_by_client()
    {
        std::vector<std::string> got;
        std::string datagram;
        // Reads until 200 ms pass without a datagram, so everything to be counted must have been
        // flushed before the call.
        while (client.receive(&datagram, 200)) {
            EXPECT_EQ(datagram[0], '\0');
            got.push_back(datagram.substr(1));
        }
        return got;
    }

    FakePeer client{LoopbackFamily::V4Mapped};
};

std::vector<ubyte> bytes(int count, ubyte fill)
{
    return std::vector<ubyte>(static_cast<std::size_t>(count), fill);
}

TEST_F(SendBuffers, ABufferLeavesAsOneDatagramWhenTheNextPacketWouldNotFit)
{
    net_player_record& np = Net_players[1];
    const std::vector<ubyte> whole = bytes(MAX_PACKET_SIZE, 0x11);
    net_send_unreliable(&np, whole.data(), MAX_PACKET_SIZE);
    // A packet that fills the buffer to the last byte still fits; it is the following byte that
    // forces the send and then sits alone in the buffer.
    EXPECT_EQ(np.s_info.unreliable_buffer_size, MAX_PACKET_SIZE); // exactly full, no flush
    const ubyte one = 0x22;
    net_send_unreliable(&np, &one, 1);
    EXPECT_EQ(np.s_info.unreliable_buffer_size, 1);
    EXPECT_EQ(np.s_info.unreliable_buffer[0], 0x22);

    const std::vector<ubyte> half = bytes(700, 0x33);
    // Sends the single byte left over, so the two halves start on an empty buffer. Together they
    // would need 1400 bytes, more than a packet may hold, so the first 700 leave when the second
    // arrive.
    net_flush_all_send_buffers();
    net_send_unreliable(&np, half.data(), 700);
    net_send_unreliable(&np, half.data(), 700);
    EXPECT_EQ(np.s_info.unreliable_buffer_size, 700);
    net_flush_all_send_buffers();
    EXPECT_EQ(np.s_info.unreliable_buffer_size, 0);

    const std::vector<std::string> got = received_by_client();
    // The full buffer, the single byte, and the two halves one by one.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::string(MAX_PACKET_SIZE, '\x11'));
    EXPECT_EQ(got[1], std::string(1, '\x22'));
    EXPECT_EQ(got[2], std::string(700, '\x33'));
    EXPECT_EQ(got[3], std::string(700, '\x33'));
}

TEST_F(SendBuffers, ReliableBuffersGoThroughTheClientsConnection)
{
    FakeReliablePeer peer(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(peer.send_connect_request(transport_port()));
    // The handshake goes in steps, and each state must be reached before the peer sends its next
    // message: the request brings the connection to limbo, the peer's answer to the established
    // state. Only then is it taken up as the record's socket.
    ASSERT_TRUE(pump_until([&] {
        vlnet_rel_work();
        return vlnet_rel_get_status(1) == REL_STATUS_LIMBO;
    }));
    ASSERT_TRUE(peer.send_iamhere(transport_port()));
    ASSERT_TRUE(pump_until([&] {
        vlnet_rel_work();
        return vlnet_rel_get_status(1) == REL_STATUS_IAMHERE;
    }));
    net_player_record& np = Net_players[2];
    np.flags = NETINFO_FLAG_CONNECTED;
    np.reliable_socket = vlnet_rel_check_for_listen(&np.p_info.addr);
    ASSERT_EQ(np.reliable_socket, 1);
    // Clears what the handshake left unread, so that the loop below starts with the data.
    peer.drain();

    const std::vector<ubyte> half = bytes(700, 0x44);
    const ubyte tail[2] = {0x55, 0x66};
    net_send_reliable(&np, half.data(), 700);
    net_send_reliable(&np, half.data(), 700);
    // After the second half has pushed out the first, 700 + 2 bytes fit together. Three packets
    // therefore travel as two messages, numbered 0 and 1.
    net_send_reliable(&np, tail, 2);
    net_flush_all_send_buffers();
    EXPECT_EQ(np.s_info.reliable_buffer_size, 0);

    std::vector<RelDatagram> got;
    RelDatagram one;
    while (got.size() < 2 && peer.receive_rel(&one)) {
        // Datagrams of other types from the connection are passed over.
        if (one.type == REL_DATA) {
            got.push_back(one);
        }
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].seq, 0);
    EXPECT_EQ(got[0].data, std::string(700, '\x44'));
    EXPECT_EQ(got[1].seq, 1);
    EXPECT_EQ(got[1].data, std::string(700, '\x44') + "\x55\x66");
}

TEST_F(SendBuffers, SendingToAllReachesEveryEligibleClientButTheExcepted)
{
    // A record is reached if it is connected, is neither the sender nor the excepted one, and is
    // not still joining a running game. The joining flag does not hold back a record that also has
    // the observer-player flag.
    const struct {
        int flags;
        bool reached;
    } records[] = {
        {NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER, false}, // the master itself
        {NETINFO_FLAG_CONNECTED, false},                          // excepted
        {NETINFO_FLAG_CONNECTED, true},
        {NETINFO_FLAG_CONNECTED | NETINFO_FLAG_INGAME_JOIN, false},
        {NETINFO_FLAG_CONNECTED | NETINFO_FLAG_INGAME_JOIN | NETINFO_FLAG_OBS_PLAYER, true},
        {NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER, true},
        {0, false}, // left the game
    };
    for (std::size_t i = 0; i < std::size(records); ++i) {
        Net_players[i].flags = records[i].flags;
    }
    const ubyte packet[3] = {0xCD, 1, 2};
    // One byte goes to the reliable buffers and three to the unreliable, so a packet put in the
    // wrong one would show in the sizes.
    net_send_to_all_reliable(packet, 1, &Net_players[1]);
    net_send_to_all_unreliable(packet, 3, &Net_players[1]);
    for (std::size_t i = 0; i < std::size(records); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Net_players[i].s_info.reliable_buffer_size, records[i].reached ? 1 : 0);
        EXPECT_EQ(Net_players[i].s_info.unreliable_buffer_size, records[i].reached ? 3 : 0);
    }

    // Without an excepted record the first client is reached too.
    net_send_to_all_reliable(packet, 1);
    EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 1);
    // One byte from the first call and one from this.
    EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 2);

    net_flush_all_send_buffers();
    for (const net_player_record& np : Net_players) {
        EXPECT_EQ(np.s_info.reliable_buffer_size, 0);
        EXPECT_EQ(np.s_info.unreliable_buffer_size, 0);
    }
}

TEST_F(SendBuffers, AClientSendsOnlyThroughItsOwnRecord)
{
    // Without the master flag on its own record this side acts as a client, and the target passed
    // in must be that record: the sends to 0 and 1 leave nothing behind.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED; // the server's record on this client
    Net_player = &Net_players[2];
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Netgame.server_addr = client.address(); // the fake peer plays the server
    const ubyte packet[2] = {0xC3, 9};

    net_send_reliable(&Net_players[0], packet, 2);
    net_send_unreliable(&Net_players[1], packet, 2);
    EXPECT_EQ(Net_players[0].s_info.reliable_buffer_size, 0);
    EXPECT_EQ(Net_players[1].s_info.unreliable_buffer_size, 0);

    net_send_unreliable(&Net_players[2], packet, 2);
    net_send_reliable(&Net_players[2], packet, 2);
    EXPECT_EQ(Net_players[2].s_info.unreliable_buffer_size, 2);
    EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 2);

    // A record outside the table, or no network game, takes nothing.
    net_player_record outside;
    outside.flags = NETINFO_FLAG_CONNECTED;
    // Makes the outside record the player's own, so that its place outside the table is the only
    // reason left to refuse it.
    Net_player = &outside;
    net_send_unreliable(&outside, packet, 2);
    EXPECT_EQ(outside.s_info.unreliable_buffer_size, 0);
    Net_player = &Net_players[2];
    Game_mode = GM_NORMAL;
    net_send_unreliable(&Net_players[2], packet, 2);
    // Still the 2 bytes from before; the call outside a network game added none.
    EXPECT_EQ(Net_players[2].s_info.unreliable_buffer_size, 2);
    Game_mode = GM_MULTIPLAYER;

    // The unreliable buffer goes to the netgame's server address.
    net_flush_all_send_buffers();
    EXPECT_EQ(Net_players[2].s_info.unreliable_buffer_size, 0);
    EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 0);
    const std::vector<std::string> got = received_by_client();
    // Both buffers are empty after the flush, but only the unreliable one arrives here as a plain
    // datagram; the test set up no reliable connection to the peer.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string("\xC3\x09", 2));
}

} // namespace
