// The network game tests' world: the loopback transport of NetLoopbackTest
// with the game's packet handlers, a cleared participant table, netgame and
// end-game state, one ship class for new records, a calendar clock the test
// moves, the port mapping pointed at the loopback router, and helpers that make this machine a master or a client, let fake
// peers join or connect reliably, and read the packets they were sent.
#pragma once

#include "network/multi.h"
#include "network/multi_join.h"

#include "net_loopback.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace net_game_testing {

using kest::testing::FakePeer;
using kest::testing::FakeReliablePeer;
using kest::testing::JoinRequestFields;
using kest::testing::LoopbackFamily;

// The popup text before anything is shown.
constexpr const char* NO_POPUP = "(no popup)";

class NetGameTest : public kest::testing::NetLoopbackTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:

    // Every table back at its start, as on a machine that has just started
    // (a forked test process that becomes another machine).
    void become_fresh_machine();
    // In a forked test process: this machine becomes a fresh client on a
    // loopback transport of its own (the process ends with code 2 when it does
    // not start) and asks the master to take it as "Guest", then runs frames
    // until it is connected to its server, at most 15 s. Whether it was.
    bool join_as_guest(const net_address& master);
    // This machine as the master of a forming game: record 0 its own (a
    // playing host, or a standalone server that does not play).
    void make_master(bool standalone);
    // This machine as a client at record index (its pilot Players[0]) of
    // the server that is the peer, at record 0.
    void make_client(int index, const FakePeer& server);
    // A connected participant at the index from the address, with its pilot
    // record.
    net_player_record& add_participant(int index, const net_address& addr, const char* callsign, short id);

    // The peer sends the datagram as it stands; the first datagram that came
    // back (kind byte included), empty when none came within wait_ms. A test
    // that expects no answer waits a short time of its own.
    std::string answer_to(FakePeer& peer, const std::string& datagram, int wait_ms = kest::testing::Wait_limit_ms);
    // The peer sends the join request; the game datagram that answered it
    // (kind byte taken off), empty when none came within wait_ms. A test
    // that expects no answer waits a short time of its own.
    std::string join_answer(FakePeer& peer, const JoinRequestFields& fields,
                            int wait_ms = kest::testing::Wait_limit_ms);
    // Reads what the transport holds, as the frame's read step does.
    static void read_incoming();
    // The peer makes a reliable connection to this machine, up to its
    // I-am-here: the socket id, waiting to be accepted; -1 when the handshake
    // did not get that far.
    int connect_peer(FakeReliablePeer& peer);
    // The data of the reliable data datagrams the peer has got so far, by
    // sequence number (resent copies fall together).
    static void reliable_data(FakeReliablePeer& peer, std::map<ushort, std::string>* by_seq);

    static void set_calendar(std::int64_t seconds);
    static std::int64_t calendar();
    static std::string popup_text();
};

// The 32-bit little-endian value at a byte offset.
int int_at(const std::string& bytes, std::size_t at);

} // namespace net_game_testing
