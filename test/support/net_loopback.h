// The network tests' loopback world: the transport started on a loopback
// address at a port the system picks, a fake peer (a plain UDP socket on the
// same loopback address) that sends hand-built datagrams and receives what
// the transport sends, and a clock that advances 1 ms each time it is read,
// so that waits of seconds take no real time. Nothing leaves the loopback
// interface, and every wait is bounded in wall-clock time.
#pragma once

#include "network/vlnet2.h"

#include "forked_process.h"
#include "game_folder.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace testing {

// A socket bound to one loopback address cannot reach the other, so the
// transport and the peer share a family.
enum class LoopbackFamily { V4Mapped, V6 };

// ::ffff:127.0.0.1 or ::1 at the port. Another host byte gives another
// address of 127.0.0.0/8 (the IPv6 loopback has one address only).
net_address loopback_address(LoopbackFamily family, ushort port, ubyte host = 1);

// A plain UDP socket on a loopback address, standing in for another machine:
// by default the transport's own address, or 127.0.0.host, another machine's.
class FakePeer {
public:
    explicit FakePeer(LoopbackFamily family, ubyte host = 1);
    ~FakePeer();
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    bool valid() const { return m_socket >= 0; }
    // Where the peer listens.
    const net_address& address() const { return m_address; }
    // Sends the bytes as they stand (kind byte included) to the port on the
    // family's loopback address, where the transport listens; false when the
    // send failed.
    bool send_raw(ushort port, const std::string& datagram) const;
    // Waits up to timeout_ms for one datagram; false when none came.
    bool receive(std::string* datagram, int timeout_ms = Wait_limit_ms) const;

private:
    int m_socket = -1;
    LoopbackFamily m_family;
    net_address m_address;
};

// Moves the test clock on without a read.
void advance_test_clock(int ms);

// Runs multiplayer frames on the real clock until done holds or the seconds
// (or milliseconds) pass; false when it never did.
bool multi_frames_until(const std::function<bool()>& done, int seconds);
bool multi_frames_until_ms(const std::function<bool()>& done, int ms);

// One datagram of the reliable layer, the kind byte taken off.
struct RelDatagram {
    ubyte type = 0;
    ushort seq = 0;
    ushort data_len = 0;
    float send_time = 0.0f;
    std::string data;
    // The acknowledged number of a REL_ACK.
    ushort acked() const;
};

// The wire form of a reliable datagram, kind byte included; data_len is the
// data's size unless given.
std::string rel_datagram_bytes(ubyte type, ushort seq, float send_time, const std::string& data = "",
    int data_len = -1);
// Reads a datagram as the peer received it; false for anything but a whole
// reliable datagram.
bool parse_rel_datagram(const std::string& bytes, RelDatagram* out);
std::string u16_bytes(ushort value);

// A fake peer that speaks the reliable layer, for either side of a
// connection: it sends requests, I-am-heres, data and acknowledgements as
// the test says and reads what the transport sends back. It answers nothing
// by itself.
class FakeReliablePeer : public FakePeer {
public:
    using FakePeer::FakePeer;

    bool send_rel(ushort port, ubyte type, ushort seq, float send_time, const std::string& data = "") const;
    bool send_connect_request(ushort port, float send_time = 0.0f) const;
    bool send_iamhere(ushort port, float send_time = 0.0f) const;
    bool send_data(ushort port, ushort seq, const std::string& data, float send_time = 0.0f) const;
    bool send_ack(ushort port, ushort seq, float send_time = 0.0f) const;
    // The next reliable datagram the transport sent; false when none came
    // within timeout_ms.
    bool receive_rel(RelDatagram* out, int timeout_ms = Wait_limit_ms) const;
    // Every datagram already waiting, without waiting for more.
    std::vector<RelDatagram> drain() const;
    // This peer's address as the reliable layer keeps it.
    sockaddr_in6 sockaddr() const;
};

// The reliable socket of the transport that has the status and the peer's
// address; -1 when none has.
int rel_socket_of(const FakeReliablePeer& peer, int status);

// A join request as a joining machine builds it (PKT_JOIN's sending side is
// not part of the system).
struct JoinRequestFields {
    std::string password;
    std::string callsign = "Joiner";
    std::string image_filename;
    std::string squad_filename;
    ubyte rank = 0;
    ubyte flags = 0; // 0x1: join as an observer
    int tracker_id = -1;
    int option_flags = 5;
    int object_update_level = 2;
    ubyte version = '5';
    ubyte compatible_version = '5';
    std::string squad_name;
};
// The PKT_JOIN packet, type byte first.
std::string join_packet(const JoinRequestFields& fields);
// The same as a game datagram (kind byte first), as a peer sends it.
std::string join_datagram(const JoinRequestFields& fields);

// Starts and stops the transport, the multiplayer log in a private game
// folder and the test clock.
class NetLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the transport on the family's loopback address (the fixture
    // starts it on ::ffff:127.0.0.1 before each test); false when it did not start.
    bool start_transport(LoopbackFamily family);
    ushort transport_port() const { return vlnet_get_local_port(); }

    // Runs read passes until done() holds, at most timeout_ms of real time;
    // false when it never did.
    bool pump_until(const std::function<bool()>& done, int timeout_ms = Wait_limit_ms);

    // What the multiplayer log holds so far.
    std::string multi_log() const;
    // Times a text appears in the multiplayer log.
    int multi_log_count(const std::string& text) const;

    // Collects the debug log with the "Network" category shown, from now
    // until its text() is read.
    std::unique_ptr<LogCapture> capture_network_log();

    LoopbackFamily m_family = LoopbackFamily::V4Mapped;
    std::unique_ptr<GameFolder> m_folder;
};

} // namespace testing
} // namespace kest
