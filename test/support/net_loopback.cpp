#include "net_loopback.h"

#include "cfile/generic_log.h"
#include "io/timer.h"

#include <arpa/inet.h>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kest {
namespace testing {

namespace {

std::uint64_t Test_clock_ms = 0;

std::uint64_t test_clock()
{
    return ++Test_clock_ms;
}

} // namespace

net_address loopback_address(LoopbackFamily family, ushort port)
{
    net_address address;
    if (family == LoopbackFamily::V6) {
        address.addr[15] = 1;
    } else {
        address.addr[10] = 0xFF;
        address.addr[11] = 0xFF;
        address.addr[12] = 127;
        address.addr[15] = 1;
    }
    address.port = port;
    return address;
}

FakePeer::FakePeer(LoopbackFamily family)
{
    m_socket = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (m_socket < 0) {
        return;
    }
    const int off = 0;
    ::setsockopt(m_socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    sockaddr_in6 local = {};
    const net_address where = loopback_address(family, 0);
    vlnet_addr_to_sockaddr(&where, &local);
    socklen_t length = sizeof(local);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    vlnet_sockaddr_to_addr(&local, &m_address);
}

FakePeer::~FakePeer()
{
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool FakePeer::send_raw(ushort port, const std::string& datagram) const
{
    net_address to = m_address;
    to.port = port;
    sockaddr_in6 destination = {};
    vlnet_addr_to_sockaddr(&to, &destination);
    const ssize_t sent = ::sendto(m_socket, datagram.data(), datagram.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    return sent == static_cast<ssize_t>(datagram.size());
}

bool FakePeer::receive(std::string* datagram, int timeout_ms) const
{
    pollfd entry = {m_socket, POLLIN, 0};
    if (::poll(&entry, 1, timeout_ms) <= 0) {
        return false;
    }
    char buffer[2048];
    const ssize_t got = ::recv(m_socket, buffer, sizeof(buffer), 0);
    if (got < 0) {
        return false;
    }
    datagram->assign(buffer, static_cast<std::size_t>(got));
    return true;
}

void NetLoopbackTest::SetUp()
{
    m_folder = std::make_unique<GameFolder>();
    ASSERT_EQ(m_folder->start(), 0);
    timer_stop();
    Test_clock_ms = 0;
    timer_set_counter_source(test_clock, 1000);
    timer_start();
    ASSERT_TRUE(start_transport(LoopbackFamily::V4Mapped));
}

void NetLoopbackTest::TearDown()
{
    vlnet_close();
    timer_stop();
    timer_set_counter_source(nullptr, 0);
    timer_start();
    m_folder.reset();
}

bool NetLoopbackTest::start_transport(LoopbackFamily family)
{
    vlnet_close();
    m_family = family;
    const net_address where = loopback_address(family, 0);
    return vlnet_init(&where);
}

bool NetLoopbackTest::pump_until(const std::function<bool()>& done, int timeout_ms)
{
    for (int waited = 0; waited <= timeout_ms; ++waited) {
        socket_get_data();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string NetLoopbackTest::multi_log() const
{
    return read_file(m_folder->file("data/multi.log"));
}

} // namespace testing
} // namespace kest
