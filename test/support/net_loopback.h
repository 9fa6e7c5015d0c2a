// The network tests' loopback world: the transport started on a loopback
// address at a port the system picks, a fake peer (a plain UDP socket on the
// same loopback address) that sends hand-built datagrams and receives what
// the transport sends, and a clock that advances 1 ms each time it is read,
// so that waits of seconds take no real time. Nothing leaves the loopback
// interface, and every wait is bounded in count and time.
#pragma once

#include "network/vlnet2.h"

#include "game_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kest {
namespace testing {

// A socket bound to one loopback address cannot reach the other, so the
// transport and the peer share a family.
enum class LoopbackFamily { V4Mapped, V6 };

// ::ffff:127.0.0.1 or ::1 at the port.
net_address loopback_address(LoopbackFamily family, ushort port);

// A plain UDP socket on a loopback address, standing in for another machine.
class FakePeer {
public:
    explicit FakePeer(LoopbackFamily family);
    ~FakePeer();
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    bool valid() const { return m_socket >= 0; }
    // Where the peer listens.
    const net_address& address() const { return m_address; }
    // Sends the bytes as they stand (kind byte included) to the port on the
    // peer's loopback address; false when the send failed.
    bool send_raw(ushort port, const std::string& datagram) const;
    // Waits up to timeout_ms for one datagram; false when none came.
    bool receive(std::string* datagram, int timeout_ms = 5000) const;

private:
    int m_socket = -1;
    net_address m_address;
};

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

    // Runs read passes until done() holds, at most about timeout_ms of real
    // time; false when it never did.
    bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);

    // What the multiplayer log holds so far.
    std::string multi_log() const;

    LoopbackFamily m_family = LoopbackFamily::V4Mapped;
    std::unique_ptr<GameFolder> m_folder;
};

} // namespace testing
} // namespace kest
