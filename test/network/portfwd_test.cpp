// Port mapping against a fake router on loopback: "-gateway_ip 127.0.0.1"
// with the router's PCP port set to the fake's, which reads the client's
// requests and answers as the test says. Routers are never discovered here
// (that would send to the real gateway). The test clock moves only when the
// test says, so retransmissions and renewals come without waiting.
#include "network/pcp_client.h"
#include "network/portfwd.h"

#include "net_loopback.h"

#include "cmdline/cmdline.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

namespace
{

using kest::testing::advance_test_clock;
using kest::testing::LogCapture;
using kest::testing::NetLoopbackTest;

// Ten zero bytes, two bytes of 0xFF and then the IPv4 address make the IPv4-mapped IPv6 form of
// loopback. PCP address fields are 16 bytes wide, so this is what the request has to carry as its
// client address.
constexpr ubyte Mapped_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};

// A MAP request as the router reads it.
struct Request {
    // The accessors read fixed offsets and check no length, so they need a whole 60-byte MAP
    // message. After a failed receive the string is empty and must not be taken apart.
    std::string bytes;
    uint lifetime() const { return be32(4); }
    std::string client_addr() const { return bytes.substr(8, 16); }
    std::string nonce() const { return bytes.substr(24, 12); }
    ubyte protocol() const { return static_cast<ubyte>(bytes[36]); }
    ushort internal_port() const { return be16(40); }
    ushort suggested_port() const { return be16(42); }
    std::string suggested_addr() const { return bytes.substr(44, 16); }

    // Each byte goes through ubyte before the shift, because char may be signed: the port 40000 is
    // 0x9C 0x40, and a sign-extended 0x9C would spoil the result.
    ushort be16(std::size_t at) const
    {
        return static_cast<ushort>((static_cast<ubyte>(bytes[at]) << 8) | static_cast<ubyte>(bytes[at + 1]));
    }
    uint be32(std::size_t at) const { return (static_cast<uint>(be16(at)) << 16) | be16(at + 2); }
};

// High byte first, as PCP sends its fields: 40000 becomes 0x9C, 0x40.
std::string be16(ushort value)
{
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The second cast keeps just the low 16 bits: 7200 is 0x1C20, which gives 00 00 1C 20.
std::string be32(uint value)
{
    return be16(static_cast<ushort>(value >> 16)) + be16(static_cast<ushort>(value));
}

// The answer to a request: the result, the lifetime granted and the external
// address (IPv4, mapped) and port.
std::string answer_to(const Request& request, ubyte result, uint lifetime, const char* external_v4,
                      ushort external_port)
{
    std::string external(16, '\0');
    external[10] = external[11] = '\xFF';
    in_addr v4 = {};
    ::inet_pton(AF_INET, external_v4, &v4);
    // inet_pton has already written the address in network byte order, so its four bytes are
    // copied as they are, behind the FF FF prefix.
    std::memcpy(&external[12], &v4, 4);
    // Common header: version, 0x81 (the response bit 0x80 with opcode 1), a reserved byte, the
    // result, the lifetime, an epoch of 1234 and 12 reserved bytes. The MAP part follows: nonce at
    // 24, protocol at 36, internal port at 40, external port at 42 and external address at 44, 60
    // bytes in all. Nonce, protocol and internal port are echoed from the request, since the
    // client matches answers by them. Tests that damage an answer count on these offsets.
    return std::string{static_cast<char>(PCP_VERSION), static_cast<char>(0x81), '\0', static_cast<char>(result)} +
           be32(lifetime) + be32(1234) + std::string(12, '\0') + request.nonce() +
           static_cast<char>(request.protocol()) + std::string(3, '\0') + be16(request.internal_port()) +
           be16(external_port) + external;
}

// A UDP socket on 127.0.0.1 standing in for the router.
class FakeRouter
{
public:
    // A constructor can't use the ASSERT macros, so a failure leaves the port at 0 and the
    // fixture's SetUp checks for that.
    FakeRouter()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in own = {};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(own);
        // The port in the address is 0, so bind lets the system choose a free one and getsockname
        // reads it back. Parallel test runs therefore don't compete for a fixed port.
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&own), &length) == 0) {
            m_port = ntohs(own.sin_port);
        }
    }
    ~FakeRouter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    FakeRouter(const FakeRouter&) = delete;
    FakeRouter& operator=(const FakeRouter&) = delete;

    ushort port() const { return m_port; }

    // The next datagram the client sent, within the wait; the client's
    // address is kept for the answer.
    bool receive(Request* out, int wait_ms = kest::testing::Wait_limit_ms)
    {
        pollfd entry = {m_fd, POLLIN, 0};
        // A timeout gives 0 and an error -1; both count as nothing received, and out keeps what it
        // held before.
        if (::poll(&entry, 1, wait_ms) <= 0) {
            return false;
        }
        char buffer[2048];
        socklen_t length = sizeof(m_client);
        const ssize_t got =
            ::recvfrom(m_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&m_client), &length);
        if (got < 0) {
            return false;
        }
        out->bytes.assign(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // An ASSERT inside send_from leaves just that function. The wrapper here, and the one around
    // each call in the tests, carry the failure outwards.
    void answer(const std::string& bytes) const { ASSERT_NO_FATAL_FAILURE(send_from(m_fd, bytes)); }
    // Sends from another socket of the same address, as a stranger would.
    void answer_from_elsewhere(const std::string& bytes) const
    {
        // This socket is never bound, so the system gives it a port of its own on sending. The
        // datagram then comes from the router's address but not from its port.
        const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_NO_FATAL_FAILURE(send_from(other, bytes));
        ::close(other);
    }

private:
    void send_from(int fd, const std::string& bytes) const
    {
        // UDP sends a datagram whole or not at all, so the full size is expected. The destination
        // is the sender of the last datagram received, so receive must have succeeded before an
        // answer can go out.
        ASSERT_EQ(
            ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_client), sizeof(m_client)),
            static_cast<ssize_t>(bytes.size()));
    }

    int m_fd = -1;
    ushort m_port = 0;
    sockaddr_in m_client = {};
};

// Points the port mapping at the fake router for one test and puts the global settings back
// afterwards.
class PortfwdTest : public NetLoopbackTest
{
protected:
    void SetUp() override
    {
        NetLoopbackTest::SetUp();
        ::unsetenv("PCP_LOG_LEVEL");
        // The gateway and the server port have to be set before portfwd_init runs. The log level
        // is removed from the environment above so that the machine's own setting can't change a
        // test.
        m_saved_gateway = Cmdline_gateway_ip;
        Cmdline_gateway_ip = "127.0.0.1";
        Portfwd_server_port = m_router.port();
        ASSERT_NE(m_router.port(), 0);
    }
    void TearDown() override
    {
        // Closing comes first, while the gateway and port still name the fake router, so that a
        // removal request for a mapping left open goes there. Several tests have closed already,
        // so this is often a second close.
        portfwd_close();
        Cmdline_gateway_ip = m_saved_gateway;
        Portfwd_server_port = PCP_SERVER_PORT;
        ::unsetenv("PCP_LOG_LEVEL");
        NetLoopbackTest::TearDown();
    }

    // Collects the debug log with the "portfwd" category shown.
    std::unique_ptr<LogCapture> capture_portfwd_log()
    {
        std::filesystem::create_directories(os_native_path(config_file_path("data")));
        // The filter file has to be in place before load_debug_filter reads it. Without the
        // portfwd line the "Dropped ..." messages that the tests look for would not be shown.
        kest::testing::write_file(os_native_path(config_file_path("data/debug_filter.cfg")),
                                  "+general\n+error\n+warning\n+portfwd\n");
        auto capture = std::make_unique<LogCapture>();
        load_debug_filter();
        return capture;
    }

    // Starts the mapping and reads its first request.
    Request start()
    {
        // The init call alone is not expected to send; the frame after it does. EXPECT is used
        // because ASSERT can't be used in a function that returns a value, so after a failure the
        // request comes back empty.
        portfwd_init();
        EXPECT_TRUE(portfwd_is_initialized());
        portfwd_do_frame();
        Request request;
        EXPECT_TRUE(m_router.receive(&request));
        return request;
    }

    // Lets the clock pass and runs a frame.
    static void frame_after(int ms)
    {
        // An answer already waiting at the socket is handled in this one frame, before a
        // retransmission that falls due in it: the first test answers, passes the 3 s and then
        // sees no second request.
        advance_test_clock(ms);
        portfwd_do_frame();
    }

    FakeRouter m_router;
    std::string m_saved_gateway;
};

TEST_F(PortfwdTest, MapsTheLocalPortRenewsItAndRemovesItAtTheEnd)
{
    const Request request = start();
    portfwd_init(); // already initialised: nothing more
    // The size is asserted before the fields are read, since the accessors depend on it.
    ASSERT_EQ(request.bytes.size(), PCP_MAP_MESSAGE_SIZE);
    EXPECT_EQ(static_cast<ubyte>(request.bytes[0]), 2);
    EXPECT_EQ(static_cast<ubyte>(request.bytes[1]), PCP_OPCODE_MAP);
    EXPECT_EQ(request.lifetime(), 7200u);
    EXPECT_EQ(request.client_addr(), std::string(reinterpret_cast<const char*>(Mapped_loopback), 16));
    // 17 is the IP protocol number of UDP.
    EXPECT_EQ(request.protocol(), 17);
    EXPECT_EQ(request.internal_port(), vlnet_get_local_port());
    // Port 0 and the mapped form of the all-zero IPv4 address tell the router that the client has
    // no preference for the external side.
    EXPECT_EQ(request.suggested_port(), 0);
    EXPECT_EQ(request.suggested_addr(), std::string(10, '\0') + "\xFF\xFF" + std::string(4, '\0'));
    EXPECT_EQ(multi_log_count("Port forward => Initialized successfully"), 1);

    ASSERT_NO_FATAL_FAILURE(m_router.answer(answer_to(request, PCP_RESULT_SUCCESS, 7200, "203.0.113.9", 40000)));
    frame_after(PCP_INITIAL_RETRANSMIT_MS);
    char line[160];
    // Both addresses are expected with their last octet as 0: the granted one ends in 9 and the
    // loopback one in 1, and the log shows neither digit.
    std::snprintf(line, sizeof(line),
                  "Port forward => Mapping successful  [::ffff:203.0.113.0]:40000 <-> "
                  "[::ffff:127.0.0.0]:%u",
                  static_cast<unsigned>(vlnet_get_local_port()));
    EXPECT_EQ(multi_log_count(line), 1) << multi_log();
    EXPECT_TRUE(std::regex_search(multi_log(),
                                  std::regex("Port forward => Mapping valid until \\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")))
        << multi_log();

    // Nothing goes out until the renewal at half the lifetime.
    frame_after(3500 * 1000);
    // The mapping was granted in the frame before, so 3500 s have passed, short of the 3600 s that
    // are half of 7200. The next 100 s reach it. Silence costs real time, so the wait is 50 ms
    // here.
    Request quiet;
    EXPECT_FALSE(m_router.receive(&quiet, 50));
    frame_after(100 * 1000);
    Request renewal;
    ASSERT_TRUE(m_router.receive(&renewal));
    // The nonce identifies the mapping at the router, so the renewal and the later deletion must
    // both repeat the first one.
    EXPECT_EQ(renewal.nonce(), request.nonce());
    EXPECT_EQ(renewal.lifetime(), 7200u);

    portfwd_close();
    Request deletion;
    ASSERT_TRUE(m_router.receive(&deletion));
    EXPECT_EQ(deletion.nonce(), request.nonce());
    // In PCP a MAP request with lifetime 0 deletes the mapping.
    EXPECT_EQ(deletion.lifetime(), 0u);
    EXPECT_EQ(multi_log_count("Port forward => Mapping removed"), 1);
    EXPECT_FALSE(portfwd_is_initialized());
}

TEST_F(PortfwdTest, ARefusedMappingFailsAndClosingOnlyShutsDown)
{
    const Request request = start();
    ASSERT_NO_FATAL_FAILURE(m_router.answer(answer_to(request, 2, 0, "0.0.0.0", 0))); // not authorised
    frame_after(PCP_INITIAL_RETRANSMIT_MS);
    EXPECT_EQ(multi_log_count("Port forward => Mapping failed!"), 1);
    EXPECT_EQ(multi_log_count("Mapping successful"), 0);
    // A refused mapping is not asked again.
    frame_after(60 * 1000);
    // 60 s is well beyond the first retransmission times of 3 s and 9 s, so a request that was
    // still pending would have shown up here.
    Request again;
    EXPECT_FALSE(m_router.receive(&again, 50));

    // Nothing was granted, so there is nothing to delete: the close logs a shutdown and no
    // removal.
    portfwd_close();
    EXPECT_EQ(multi_log_count("Port forward => Shutdown"), 1);
    EXPECT_EQ(multi_log_count("Mapping removed"), 0);
}

TEST_F(PortfwdTest, AnswersThatDoNotFitTheRequestAreDroppedAndTheMappingStaysPending)
{
    auto log = capture_portfwd_log();
    const Request request = start();
    // Each copy below differs from this answer in one field, so each drop has a single cause. The
    // XOR guarantees a changed byte whatever the random nonce or the port holds.
    const std::string good = answer_to(request, PCP_RESULT_SUCCESS, 7200, "203.0.113.9", 40000);
    std::string other_version = good;
    other_version[0] = 1;
    std::string other_opcode = good;
    other_opcode[1] = static_cast<char>(0x82);
    std::string other_nonce = good;
    other_nonce[24] = static_cast<char>(other_nonce[24] ^ 0x5A);
    std::string other_port = good;
    other_port[41] = static_cast<char>(other_port[41] ^ 1);
    ASSERT_NO_FATAL_FAILURE(m_router.answer(good.substr(0, PCP_MAP_MESSAGE_SIZE - 1)));
    ASSERT_NO_FATAL_FAILURE(m_router.answer(other_version));
    ASSERT_NO_FATAL_FAILURE(m_router.answer(other_opcode));
    ASSERT_NO_FATAL_FAILURE(m_router.answer(other_nonce));
    ASSERT_NO_FATAL_FAILURE(m_router.answer(other_port));
    ASSERT_NO_FATAL_FAILURE(m_router.answer_from_elsewhere(good));
    frame_after(PCP_INITIAL_RETRANSMIT_MS);
    EXPECT_EQ(multi_log_count("Port forward => Mapping"), 0) << multi_log();

    // Unanswered, the request goes again after 3 s, then after 6 s more.
    Request retransmitted;
    ASSERT_TRUE(m_router.receive(&retransmitted));
    EXPECT_EQ(retransmitted.nonce(), request.nonce());
    // The interval doubles from 3 s to 6 s. At 5.9 s nothing may go out; 0.2 s more makes 6.1 s,
    // and the request comes.
    frame_after(2 * PCP_INITIAL_RETRANSMIT_MS - 100);
    EXPECT_FALSE(m_router.receive(&retransmitted, 50));
    frame_after(200);
    EXPECT_TRUE(m_router.receive(&retransmitted));

    ASSERT_NO_FATAL_FAILURE(m_router.answer(good));
    // After all the drops the untouched answer still completes the mapping, which shows that the
    // bad ones changed no state.
    frame_after(4 * PCP_INITIAL_RETRANSMIT_MS);
    EXPECT_EQ(multi_log_count("Port forward => Mapping successful"), 1) << multi_log();

    const std::string text = log->text();
    EXPECT_NE(text.find("Port forward => Dropped a short answer (59 bytes) from a PCP server"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Port forward => Dropped an answer of version 1"), std::string::npos) << text;
    // The log gives the whole opcode byte with its response bit: 0x82 is 130.
    EXPECT_NE(text.find("Port forward => Dropped an answer of opcode 130"), std::string::npos) << text;
    EXPECT_NE(text.find("Port forward => Dropped an answer for another mapping"), std::string::npos) << text;
    EXPECT_NE(text.find("Port forward => Dropped a datagram from a sender that is no PCP server"), std::string::npos)
        << text;
}

TEST_F(PortfwdTest, WithoutASocketTheMappingIsNotInitialized)
{
    // The capture needs files of its own, so it is set up before the descriptor limit drops.
    auto log = capture_portfwd_log();
    // The lowest free descriptor as the limit: the client's socket is the
    // one descriptor too many.
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // The limit is one more than the highest descriptor allowed. If the lowest free one is 7, a
    // limit of 7 leaves 0 to 6 usable and makes the next socket call fail. Just the soft limit
    // changes, so it can be raised again without privileges.
    tight.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    portfwd_init();
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // The limit is back up before the first check, because reporting and reading the log may need
    // descriptors.
    EXPECT_FALSE(portfwd_is_initialized());
    EXPECT_EQ(multi_log_count("Port forward => Initialization failed!"), 1);
    portfwd_close();
    EXPECT_EQ(multi_log_count("Port forward => Shutdown"), 0);
    const std::string text = log->text();
    EXPECT_NE(text.find("Port forward => Error occurred while creating a PCP socket."), std::string::npos) << text;
}

TEST_F(PortfwdTest, TheLogLevelComesFromTheEnvironmentWhenItIsAWholeNumberUpToThree)
{
    // A null value stands for an unset variable. Everything that is not exactly a whole number
    // from 0 to 3 falls back to 3; "2x" shows that a leading digit is not enough.
    const struct {
        const char* value;
        int level;
    } cases[] = {{nullptr, 3}, {"2", 2}, {"0", 0}, {"3", 3}, {"x", 3}, {"4", 3}, {"-1", 3}, {"2x", 3}, {"", 3}};
    for (const auto& c : cases) {
        if (c.value != nullptr) {
            ::setenv("PCP_LOG_LEVEL", c.value, 1);
        } else {
            ::unsetenv("PCP_LOG_LEVEL");
        }
        // Starting from -1 makes sure that the level read back was set in this round and is not
        // left from the one before.
        pcp_set_log_level(-1);
        portfwd_set_logger();
        EXPECT_EQ(pcp_get_log_level(), c.level) << (c.value != nullptr ? c.value : "(unset)");
    }

    // At level 2 the client's notes on a granted mapping stay out of the log.
    ::setenv("PCP_LOG_LEVEL", "2", 1);
    {
        auto log = capture_portfwd_log();
        const Request request = start();
        ASSERT_NO_FATAL_FAILURE(m_router.answer(answer_to(request, PCP_RESULT_SUCCESS, 7200, "203.0.113.9", 40000)));
        // The first ten bytes of the request make an answer that is too short. Its drop message
        // must still appear at level 2, which shows that the level hides the notes and not the
        // whole category.
        ASSERT_NO_FATAL_FAILURE(m_router.answer(request.bytes.substr(0, 10)));
        frame_after(PCP_INITIAL_RETRANSMIT_MS);
        portfwd_close();
        Request deletion;
        // Reading the deletion also empties the router's socket; otherwise start() in the next
        // block would take it for the new first request.
        EXPECT_TRUE(m_router.receive(&deletion));
        const std::string text = log->text();
        EXPECT_EQ(text.find("is mapped to external port"), std::string::npos) << text;
        EXPECT_NE(text.find("Port forward => Dropped a short answer (10 bytes)"), std::string::npos) << text;
    }
    ::setenv("PCP_LOG_LEVEL", "x", 1);
    {
        auto log = capture_portfwd_log();
        const Request request = start();
        ASSERT_NO_FATAL_FAILURE(m_router.answer(answer_to(request, PCP_RESULT_SUCCESS, 7200, "203.0.113.9", 40000)));
        frame_after(PCP_INITIAL_RETRANSMIT_MS);
        const std::string text = log->text();
        EXPECT_NE(text.find("Port forward => Port " + std::to_string(vlnet_get_local_port()) +
                            " is mapped to external port 40000 for 7200 s"),
                  std::string::npos)
            << text;
    }
}

TEST(PcpRouteTable, DefaultGatewaysAreTheUpGatewayRoutesToEverywhere)
{
    // The addresses are hexadecimal words in little-endian order, so 0101A8C0 stands for the bytes
    // C0 A8 01 01. Flag 1 means up and flag 2 gateway, so 0003 has both. The eth0 network route
    // has no gateway, eth1 repeats the first gateway, down0 is not up and the last row lacks its
    // columns. That leaves two gateways, in table order.
    const std::string table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                              "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                              "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                              "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                              "eth1\t00000000\t0101A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
                              "down0\t00000000\t01020304\t0002\t0\t0\t200\t00000000\t0\t0\t0\n"
                              "bad\tzz\n";
    const std::vector<in_addr> gateways = pcp_parse_route_table(table);
    ASSERT_EQ(gateways.size(), 2u);
    char text[INET_ADDRSTRLEN];
    EXPECT_STREQ(::inet_ntop(AF_INET, &gateways[0], text, sizeof(text)), "192.168.1.1");
    EXPECT_STREQ(::inet_ntop(AF_INET, &gateways[1], text, sizeof(text)), "10.0.0.1");
}

} // namespace
