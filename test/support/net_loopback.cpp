/*
 * Exercises the network layer over real UDP sockets on the loopback interface, with a hand-driven
 * peer at the other end. The fixture starts a private game folder, then the timer on a test clock,
 * then the transport, and takes them down in reverse. The peer's datagrams are put together byte
 * by byte, low byte first, so a test can also send malformed ones; what it sends is taken in when
 * pump_until() reads the sockets. The clock is one counter for the whole process, reset by the
 * fixture's SetUp().
 */
#include "net_loopback.h"

#include "cfile/generic_log.h"
#include "io/timer.h"
#include "network/multi_frame.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include "wait_until.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kest {
namespace testing {

namespace {

std::uint64_t Test_clock_ms = 0;

// Each reading moves the time on by 1 ms, so code that loops until a time has passed gets there
// without really waiting. After a reading of 20, advance_test_clock(500) makes the next one 521.
std::uint64_t test_clock()
{
    return ++Test_clock_ms;
}

} // namespace

void advance_test_clock(int ms)
{
    Test_clock_ms += static_cast<std::uint64_t>(ms);
}

// The reading side of send_ack(): the data bytes 0x34 0x12 give 0x1234. The datagram's type is not
// checked, and data shorter than two bytes gives 0, which looks like an acknowledgement of number
// 0.
ushort RelDatagram::acked() const
{
    return data.size() >= 2 ? static_cast<ushort>(static_cast<ubyte>(data[0]) | (static_cast<ubyte>(data[1]) << 8))
                            : 0;
}

std::string u16_bytes(ushort value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The header takes 11 bytes: transport type at 0, reliable type at 1, a zero at 2, seq at 3,
// length at 5 and send time at 7. A negative data_len writes the real size of data; any other
// value goes in as given, so the header can be made to disagree with its payload.
std::string rel_datagram_bytes(ubyte type, ushort seq, float send_time, const std::string& data, int data_len)
{
    std::string bytes;
    bytes += static_cast<char>(VLNET_TYPE_RELIABLE);
    bytes += static_cast<char>(type);
    bytes += '\0';
    bytes += u16_bytes(seq);
    bytes += u16_bytes(static_cast<ushort>(data_len >= 0 ? data_len : static_cast<int>(data.size())));
    std::uint32_t bits = 0;
    // The float's bit pattern is copied and then shifted out, so the byte order does not depend on
    // the machine.
    std::memcpy(&bits, &send_time, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes + data;
}

bool parse_rel_datagram(const std::string& bytes, RelDatagram* out)
{
    if (bytes.size() < 11 || bytes[0] != static_cast<char>(VLNET_TYPE_RELIABLE)) {
        return false;
    }
    const auto byte = [&](std::size_t at) { return static_cast<ubyte>(bytes[at]); };
    out->type = byte(1);
    out->seq = static_cast<ushort>(byte(3) | (byte(4) << 8));
    out->data_len = static_cast<ushort>(byte(5) | (byte(6) << 8));
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(byte(7 + i)) << (8 * i);
    }
    std::memcpy(&out->send_time, &bits, sizeof(bits));
    out->data = bytes.substr(11);
    // A payload shorter or longer than the header says is refused, but out has been overwritten by
    // then; use it only after true.
    return out->data.size() == out->data_len;
}

bool FakeReliablePeer::send_rel(ushort port, ubyte type, ushort seq, float send_time, const std::string& data) const
{
    return send_raw(port, rel_datagram_bytes(type, seq, send_time, data));
}

bool FakeReliablePeer::send_connect_request(ushort port, float send_time) const
{
    return send_rel(port, REL_CONNECT_REQUEST, REL_CONNECT_SEQ, send_time);
}

bool FakeReliablePeer::send_iamhere(ushort port, float send_time) const
{
    return send_rel(port, REL_IAMHERE, REL_IAMHERE_SEQ, send_time);
}

bool FakeReliablePeer::send_data(ushort port, ushort seq, const std::string& data, float send_time) const
{
    return send_rel(port, REL_DATA, seq, send_time, data);
}

bool FakeReliablePeer::send_ack(ushort port, ushort seq, float send_time) const
{
    // The header's own seq stays 0; the acknowledged number travels as the two data bytes.
    return send_rel(port, REL_ACK, 0, send_time, u16_bytes(seq));
}

bool FakeReliablePeer::receive_rel(RelDatagram* out, int timeout_ms) const
{
    std::string bytes;
    // Datagrams that do not parse are dropped. The timeout starts anew for each receive, so the
    // total wait can exceed timeout_ms.
    while (receive(&bytes, timeout_ms)) {
        if (parse_rel_datagram(bytes, out)) {
            return true;
        }
    }
    return false;
}

std::vector<RelDatagram> FakeReliablePeer::drain() const
{
    std::vector<RelDatagram> all;
    RelDatagram one;
    // A timeout of 0 takes what has already arrived and never waits for more.
    while (receive_rel(&one, 0)) {
        all.push_back(one);
    }
    return all;
}

sockaddr_in6 FakeReliablePeer::sockaddr() const
{
    sockaddr_in6 result = {};
    vlnet_addr_to_sockaddr(&address(), &result);
    return result;
}

int rel_socket_of(const FakeReliablePeer& peer, int status)
{
    const sockaddr_in6 from = peer.sockaddr();
    // Slot 0 is not searched. The address alone is not enough: a slot of this peer in another
    // status is passed over.
    for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
        if (Reliable_sockets[id].status == status && vlnet_sockaddr_same(&Reliable_sockets[id].peer_addr, &from)) {
            return id;
        }
    }
    return -1;
}

std::string join_packet(const JoinRequestFields& fields)
{
    std::string bytes(1, static_cast<char>(0xB1));
    // One length byte precedes the characters, so "abc" becomes 3, a, b, c; a value must not
    // exceed 255 characters.
    const auto text = [&](const std::string& value) {
        bytes += static_cast<char>(value.size());
        bytes += value;
    };
    // Going through an unsigned type keeps the shifts well defined for negative values: 300
    // becomes 2C 01 00 00 and -1 becomes four FF bytes.
    const auto i32 = [&](int value) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        }
    };
    text(fields.password);
    text(fields.callsign);
    text(fields.image_filename);
    text(fields.squad_filename);
    bytes += static_cast<char>(fields.rank);
    bytes += static_cast<char>(fields.flags);
    i32(fields.tracker_id);
    i32(fields.option_flags);
    i32(fields.object_update_level);
    bytes += static_cast<char>(fields.version);
    bytes += static_cast<char>(fields.compatible_version);
    text(fields.squad_name);
    return bytes;
}

std::string join_datagram(const JoinRequestFields& fields)
{
    // join_packet() gives the body alone; a raw send also needs the transport type byte in front.
    return std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) + join_packet(fields);
}

net_address loopback_address(LoopbackFamily family, ushort port, ubyte host)
{
    net_address address;
    if (family == LoopbackFamily::V6) {
        address.addr[15] = 1;
    } else {
        // Two FF bytes mark an IPv4 address mapped into IPv6. A different host gives a peer its
        // own loopback address in this family; for V6 host has no effect.
        address.addr[10] = 0xFF;
        address.addr[11] = 0xFF;
        address.addr[12] = 127;
        address.addr[15] = host;
    }
    address.port = port;
    return address;
}

FakePeer::FakePeer(LoopbackFamily family, ubyte host) : m_family(family)
{
    m_socket = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (m_socket < 0) {
        return;
    }
    // One IPv6 socket serves both families, but mapped IPv4 addresses work on it only with this
    // option off, which must be set before bind().
    const int off = 0;
    ::setsockopt(m_socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    sockaddr_in6 local = {};
    const net_address where = loopback_address(family, 0, host);
    vlnet_addr_to_sockaddr(&where, &local);
    socklen_t length = sizeof(local);
    // Binding to port 0 lets the system choose a free port; getsockname() reads it back so that
    // m_address names the real one.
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
    const net_address to = loopback_address(m_family, port);
    sockaddr_in6 destination = {};
    vlnet_addr_to_sockaddr(&to, &destination);
    const ssize_t sent = ::sendto(m_socket, datagram.data(), datagram.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    return sent == static_cast<ssize_t>(datagram.size());
}

bool FakePeer::receive(std::string* datagram, int timeout_ms) const
{
    pollfd entry = {m_socket, POLLIN, 0};
    // Covers both a timeout (0) and an error (-1). A negative timeout_ms would wait without limit.
    if (::poll(&entry, 1, timeout_ms) <= 0) {
        return false;
    }
    // A datagram longer than 2048 bytes is cut to that size; an empty one counts as received.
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
    // The timer is stopped while its source is exchanged, and the count starts at 0 so that every
    // test sees the same times. The 1000 is the source's counts per second.
    timer_stop();
    Test_clock_ms = 0;
    timer_set_counter_source(test_clock, 1000);
    timer_start();
    ASSERT_TRUE(start_transport(LoopbackFamily::V4Mapped));
}

void NetLoopbackTest::TearDown()
{
    // Google Test calls this even when an assertion in SetUp() failed, so it may meet a
    // half-started fixture. The folder goes last, after the transport has closed.
    vlnet_close();
    timer_stop();
    timer_set_counter_source(nullptr, 0);
    timer_start();
    m_folder.reset();
}

bool NetLoopbackTest::start_transport(LoopbackFamily family)
{
    // Closing first lets a test call this again to change the family SetUp() started with.
    vlnet_close();
    m_family = family;
    const net_address where = loopback_address(family, 0);
    return vlnet_init(&where);
}

bool NetLoopbackTest::pump_until(const std::function<bool()>& done, int timeout_ms)
{
    return wait_until(
        [&] {
            // The sockets are read before each check, so done() sees what this round brought in.
            socket_get_data();
            return done();
        },
        timeout_ms);
}

int NetLoopbackTest::multi_log_count(const std::string& text) const
{
    const std::string log = multi_log();
    int count = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa". The text must not be empty, or the
    // search would never move on.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

std::unique_ptr<LogCapture> NetLoopbackTest::capture_network_log()
{
    // The working folder is the private game folder and the preference
    // folder a private one too: the filter written here is this test's own.
    std::filesystem::create_directories(os_native_path(config_file_path("data")));
    write_file(os_native_path(config_file_path("data/debug_filter.cfg")), "+general\n+error\n+warning\n+Network\n");
    auto capture = std::make_unique<LogCapture>();
    // Loaded after LogCapture's constructor has called outwnd_reset(), so that reset cannot undo
    // the filter.
    load_debug_filter();
    return capture;
}

std::string NetLoopbackTest::multi_log() const
{
    return read_file(m_folder->file("data/multi.log"));
}

bool multi_frames_until(const std::function<bool()>& done, int seconds)
{
    return multi_frames_until_ms(done, seconds * 1000);
}

bool multi_frames_until_ms(const std::function<bool()>& done, int ms)
{
    return wait_until(
        [&] {
            // A whole multiplayer frame runs before each check, so done() judges its results.
            multi_frame();
            return done();
        },
        ms, 2);
}

} // namespace testing
} // namespace kest
