#include "network/vlnet2.h"

#include "network/multi_rate.h"

#include "cfile/generic_log.h"
#include "net_loopback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::FakePeer;
using kest::testing::LoopbackFamily;
using kest::testing::loopback_address;
using ::testing::HasSubstr;
using ::testing::Not;

class Transport : public kest::testing::NetLoopbackTest {
protected:
    // Takes every queued datagram of the kind, payloads in the order taken.
    static std::vector<std::string> take_all(int kind)
    {
        std::vector<std::string> taken;
        char buffer[MAX_TOP_LAYER_PACKET_SIZE];
        while (vlnet_select(nullptr, nullptr, nullptr, kind) == 1) {
            sockaddr_in6 from = {};
            socklen_t length = sizeof(from);
            const int got = vlnet_recvfrom(kind, buffer, reinterpret_cast<sockaddr*>(&from), &length);
            if (got <= 0) {
                break;
            }
            EXPECT_EQ(length, static_cast<socklen_t>(sizeof(sockaddr_in6)));
            taken.emplace_back(buffer, static_cast<std::size_t>(got));
        }
        return taken;
    }

    static std::string game(const std::string& payload) { return std::string(1, '\0') + payload; }
};

TEST_F(Transport, OverrunDropsTheSeventySixthAndQueuesDeliverInArrivalOrder)
{
    FakePeer peer(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(peer.valid());
    for (int i = 0; i < 76; ++i) {
        ASSERT_TRUE(peer.send_raw(transport_port(), game("g" + std::to_string(i))));
    }
    // Nothing is taken between passes, so however many passes it takes the
    // queue sees the 76 arrive in a row.
    ASSERT_TRUE(pump_until([this] { return multi_log().find("WARNING - Buffer overrun in vlnet") != std::string::npos; }));
    EXPECT_EQ(vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_RELIABLE), 0);

    // Taking ten frees the first ten entries; the next arrivals fill them
    // but still come out after the older ones.
    char buffer[MAX_TOP_LAYER_PACKET_SIZE];
    for (int i = 0; i < 10; ++i) {
        net_address from;
        const int got = vlnet_get(buffer, &from);
        ASSERT_GT(got, 0);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "g" + std::to_string(i));
        EXPECT_TRUE(vlnet_same(&from, &peer.address()));
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(peer.send_raw(transport_port(), game("late" + std::to_string(i))));
    }
    ASSERT_TRUE(pump_until([this] {
        return multi_log().find("WARNING - Buffer overrun in vlnet") != std::string::npos &&
               vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_UNRELIABLE) == 1;
    }));
    std::vector<std::string> expected;
    for (int i = 10; i < 75; ++i) {
        expected.push_back("g" + std::to_string(i));
    }
    // The late ones may need more passes to arrive; stop at the fifth.
    std::vector<std::string> taken = take_all(VLNET_TYPE_UNRELIABLE);
    ASSERT_TRUE(pump_until([&] {
        for (const std::string& more : take_all(VLNET_TYPE_UNRELIABLE)) {
            taken.push_back(more);
        }
        return taken.size() >= 70;
    }));
    for (int i = 0; i < 5; ++i) {
        expected.push_back("late" + std::to_string(i));
    }
    EXPECT_EQ(taken, expected);
    const std::string log = multi_log();
    EXPECT_EQ(log.find("WARNING - Buffer overrun in vlnet"), log.rfind("WARNING - Buffer overrun in vlnet"));
}

TEST_F(Transport, ReadPassSortsByKindAndDropsWhatIsNoDatagramOfThisTransport)
{
    const struct {
        const char* what;
        std::vector<std::string> sent;
        std::vector<std::vector<std::string>> queued; // per kind
        const char* logged;                           // null: nothing
    } cases[] = {
        {"an unknown kind is dropped, the datagrams behind it queued",
         {std::string("\x07" "bad", 4), game("a"), game("b")},
         {{"a", "b"}, {}, {}, {}, {}},
         "Invalid packet_type found. Packet type 7 does not exist"},
        {"a kind byte without payload is dropped",
         {std::string(1, '\0'), std::string(1, '\2'), game("x")},
         {{"x"}, {}, {}, {}, {}},
         nullptr},
        {"each kind reaches its own queue only",
         {std::string("\x04" "v", 2), std::string("\x03" "g", 2), std::string("\x02" "p", 2),
          std::string("\x01" "r", 2), game("u")},
         {{"u"}, {"r"}, {"p"}, {"g"}, {"v"}},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start_transport(LoopbackFamily::V4Mapped));
        FakePeer peer(LoopbackFamily::V4Mapped);
        ASSERT_TRUE(peer.valid());
        for (const std::string& datagram : c.sent) {
            ASSERT_TRUE(peer.send_raw(transport_port(), datagram));
        }
        // The last datagram sent is always queued; those before it arrived
        // first.
        const int last_kind = static_cast<ubyte>(c.sent.back()[0]);
        ASSERT_TRUE(pump_until([&] { return vlnet_select(nullptr, nullptr, nullptr, last_kind) == 1; }));
        for (int kind = 0; kind < VLNET_NUM_TYPES; ++kind) {
            EXPECT_EQ(take_all(kind), c.queued[static_cast<std::size_t>(kind)]) << "kind " << kind;
        }
        const std::string log = multi_log();
        if (c.logged != nullptr) {
            EXPECT_THAT(log, HasSubstr(c.logged));
        } else {
            EXPECT_EQ(log, "");
        }
    }
    EXPECT_EQ(vlnet_select(nullptr, nullptr, nullptr, VLNET_NUM_TYPES), -1);
    EXPECT_EQ(vlnet_select(nullptr, nullptr, nullptr, -1), -1);
}

TEST_F(Transport, SendRefusesWhatCannotGoAndChargesWhatGoes)
{
    FakePeer peer(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(peer.valid());
    const std::string payload = "hello";
    multi_rate_clear_slot(3);

    net_address zero;
    zero.port = peer.address().port;
    EXPECT_EQ(vlnet_send(&zero, payload.data(), 5, 3), 0);
    net_address no_port = peer.address();
    no_port.port = 0;
    EXPECT_EQ(vlnet_send(&no_port, payload.data(), 5, 3), 0);
    EXPECT_THAT(multi_log(), HasSubstr("Network ==> send to address is 0 in vlnet_send\n"));
    EXPECT_THAT(multi_log(), HasSubstr("Network ==> destination port 0 invalid in vlnet_send\n"));

    // This machine's own port, at either loopback address: refused silently.
    const std::string before = multi_log();
    for (LoopbackFamily family : {LoopbackFamily::V4Mapped, LoopbackFamily::V6}) {
        const net_address self = loopback_address(family, transport_port());
        EXPECT_TRUE(vlnet_is_local_addr(&self));
        EXPECT_EQ(vlnet_send(&self, payload.data(), 5, 3), 0);
    }
    EXPECT_EQ(multi_log(), before);
    EXPECT_EQ(Multi_rate[3][0].name[0], '\0');

    ASSERT_EQ(vlnet_send(&peer.address(), payload.data(), 5, 3), 1);
    std::string received;
    ASSERT_TRUE(peer.receive(&received));
    EXPECT_EQ(received, std::string(1, '\0') + payload);
    EXPECT_STREQ(Multi_rate[3][0].name, "udp(h)");
    EXPECT_EQ(Multi_rate[3][0].total_bytes, 5 + 34);
    EXPECT_STREQ(Multi_rate[3][1].name, "udp");
    EXPECT_EQ(Multi_rate[3][1].total_bytes, 5);
    multi_rate_clear_slot(3);

    // A payload that would not fit one datagram is never sent.
    const std::string too_long(MAX_TOP_LAYER_PACKET_SIZE, 'x');
    sockaddr_in6 to = {};
    vlnet_addr_to_sockaddr(&peer.address(), &to);
    {
        kest::testing::ScopedExceptionMode exceptions;
#if KEST_EXTRA_CHECKS
        EXPECT_ANY_THROW(vlnet_send_datagram(too_long.data(), MAX_TOP_LAYER_PACKET_SIZE, VLNET_TYPE_RELIABLE,
                                             reinterpret_cast<sockaddr*>(&to), sizeof(to)));
#else
        EXPECT_EQ(vlnet_send_datagram(too_long.data(), MAX_TOP_LAYER_PACKET_SIZE, VLNET_TYPE_RELIABLE,
                                      reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  -1);
#endif
    }
    EXPECT_EQ(vlnet_send_datagram(too_long.data(), MAX_TOP_LAYER_PACKET_SIZE - 1, VLNET_TYPE_RELIABLE,
                                  reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              MAX_TOP_LAYER_PACKET_SIZE);
    ASSERT_TRUE(peer.receive(&received));
    EXPECT_EQ(received, "\x01" + too_long.substr(1));

    // Down, nothing goes and nothing comes.
    vlnet_close();
    ASSERT_TRUE(generic_log_open(LOGFILE_MULTI_LOG));
    EXPECT_FALSE(vlnet_is_initialized());
    EXPECT_EQ(vlnet_send(&peer.address(), payload.data(), 5, 3), 0);
    EXPECT_THAT(multi_log(), HasSubstr("Network ==> Socket not inited in vlnet_send\n"));
    ASSERT_TRUE(peer.send_raw(peer.address().port, game("to myself")));
    char buffer[MAX_TOP_LAYER_PACKET_SIZE];
    socket_get_data();
    EXPECT_EQ(vlnet_get(buffer, nullptr), 0);
    EXPECT_EQ(Multi_rate[3][0].name[0], '\0');
}

TEST_F(Transport, AnIPv6PeerTalksToATransportOnTheIPv6Loopback)
{
    ASSERT_TRUE(start_transport(LoopbackFamily::V6));
    EXPECT_EQ(vlnet_get_ip_mode(), VLNET_IP_MODE_V6);
    EXPECT_EQ(vlnet_get_local_addr(AF_INET), nullptr);
    ASSERT_NE(vlnet_get_local_addr(AF_INET6), nullptr);
    EXPECT_EQ(vlnet_get_local_addr(AF_INET6)[15], 1);

    FakePeer peer(LoopbackFamily::V6);
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(peer.send_raw(transport_port(), std::string("\x01" "ack", 4)));
    ASSERT_TRUE(pump_until([] { return vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_RELIABLE) == 1; }));
    char buffer[MAX_TOP_LAYER_PACKET_SIZE];
    sockaddr_in6 from = {};
    socklen_t length = sizeof(from);
    ASSERT_EQ(vlnet_recvfrom(VLNET_TYPE_RELIABLE, buffer, reinterpret_cast<sockaddr*>(&from), &length), 3);
    EXPECT_EQ(std::string(buffer, 3), "ack");
    net_address sender;
    vlnet_sockaddr_to_addr(&from, &sender);
    EXPECT_TRUE(vlnet_same(&sender, &peer.address()));

    // The reliable layer's sends go out with their kind byte.
    fd_set writable;
    timeval no_wait = {0, 0};
    EXPECT_EQ(vlnet_select(nullptr, &writable, &no_wait, VLNET_TYPE_RELIABLE), 1);
    EXPECT_EQ(vlnet_send_datagram("syn", 3, VLNET_TYPE_RELIABLE, reinterpret_cast<sockaddr*>(&from), length), 4);
    std::string received;
    ASSERT_TRUE(peer.receive(&received));
    EXPECT_EQ(received, "\x01" "syn");
}

// ---- Addresses and names: no socket needed ----

net_address parse(const char* text, ushort port)
{
    net_address address;
    EXPECT_EQ(inet_pton(AF_INET6, text, address.addr), 1) << text;
    address.port = port;
    return address;
}

std::string text_of(const ubyte address[16])
{
    char buffer[64];
    return vlnet_addr_to_string(address, buffer, sizeof(buffer));
}

TEST(VlnetAddresses, SplitHostAndPort)
{
    const struct {
        const char* text;
        bool ok;
        const char* host;
        const char* port;
    } cases[] = {
        {"[fe80::1]:7808", true, "fe80::1", "7808"},
        {"[fe80::1]", true, "fe80::1", ""},
        {"10.0.0.1:7808", true, "10.0.0.1", "7808"},
        {"games.example.org", true, "games.example.org", ""},
        {"fe80::1", true, "fe80::1", ""},
        {"localhost:7808", true, "localhost:7808", ""},
        {"[fe80::1", false, "", ""},
        {":[fe80::1]", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string host = "stale";
        std::string port = "stale";
        EXPECT_EQ(vlnet_split_host_port(c.text, &host, &port), c.ok) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(VlnetAddresses, ConversionsMasksAndComparisons)
{
    const net_address v4 = parse("::ffff:192.0.2.77", 7808);
    EXPECT_EQ(text_of(vlnet_mask_addr(v4.addr)), "::ffff:192.0.2.0");
    EXPECT_EQ(text_of(v4.addr), "::ffff:192.0.2.77"); // the mask works on a copy
    EXPECT_EQ(text_of(vlnet_mask_addr(parse("2001:db8:1234:5678::9", 0).addr)), "2001:db8:1234::");

    ubyte mapped[16];
    vlnet_map_ipv4(0, mapped);
    EXPECT_EQ(text_of(mapped), "::");
    vlnet_map_ipv4(htonl(0xC000024D), mapped);
    EXPECT_EQ(std::memcmp(mapped, v4.addr, 16), 0);

    // An IPv4 socket address turns into the mapped form, 0.0.0.0 into zeros.
    sockaddr_storage storage = {};
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(7808);
    in4->sin_addr.s_addr = htonl(0xC000024D);
    sockaddr_in6 v6 = {};
    ASSERT_TRUE(vlnet_sockaddr_to_v6(&storage, &v6));
    net_address back;
    vlnet_sockaddr_to_addr(&v6, &back);
    EXPECT_TRUE(vlnet_same(&back, &v4));
    in4->sin_addr.s_addr = 0;
    ASSERT_TRUE(vlnet_sockaddr_to_v6(&storage, &v6));
    EXPECT_EQ(text_of(reinterpret_cast<const ubyte*>(&v6.sin6_addr)), "::");
    storage.ss_family = AF_UNIX;
    {
        kest::testing::ScopedExceptionMode exceptions;
#if KEST_EXTRA_CHECKS
        EXPECT_ANY_THROW(vlnet_sockaddr_to_v6(&storage, &v6));
#else
        EXPECT_FALSE(vlnet_sockaddr_to_v6(&storage, &v6));
#endif
    }

    // Socket addresses compare by port and address, not scope or flow.
    sockaddr_in6 a = {};
    vlnet_addr_to_sockaddr(&v4, &a);
    EXPECT_EQ(ntohs(a.sin6_port), 7808);
    sockaddr_in6 b = a;
    b.sin6_scope_id = 3;
    b.sin6_flowinfo = 9;
    EXPECT_TRUE(vlnet_sockaddr_same(&a, &b));
    b.sin6_port = htons(7809);
    EXPECT_FALSE(vlnet_sockaddr_same(&a, &b));
    net_address other_port = v4;
    other_port.port = 7809;
    EXPECT_FALSE(vlnet_same(&v4, &other_port));

    EXPECT_TRUE(vlnet_note_local_ipv4(v4.addr));
    EXPECT_EQ(vlnet_get_local_ipv4(), htonl(0xC000024D));
    EXPECT_FALSE(vlnet_note_local_ipv4(parse("::1", 0).addr));
}

TEST(VlnetAddresses, NumericAndResolvedAddresses)
{
    for (const char* numeric : {"127.0.0.1", "::1", "::ffff:192.0.2.1", "fe80::1"}) {
        EXPECT_TRUE(vlnet_is_numeric_addr(numeric)) << numeric;
        EXPECT_TRUE(vlnet_is_valid_ip_string(numeric)) << numeric;
    }
    for (const char* other : {"", "127.0.0.1:7808", "[::1]", "localhost", "1.2.3"}) {
        EXPECT_FALSE(vlnet_is_numeric_addr(other)) << other;
    }
    EXPECT_FALSE(vlnet_is_numeric_addr(nullptr));
    EXPECT_TRUE(vlnet_is_valid_ip_string("[::1]:7808"));
    EXPECT_TRUE(vlnet_is_valid_ip_string("127.0.0.1:7808"));
    EXPECT_FALSE(vlnet_is_valid_ip_string("[::1"));

    sockaddr_in6 out = {};
    ASSERT_TRUE(vlnet_get_addr("127.0.0.1", 7808, &out, 0));
    EXPECT_EQ(out.sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(out.sin6_port), 7808);
    EXPECT_EQ(text_of(reinterpret_cast<const ubyte*>(&out.sin6_addr)), "::ffff:127.0.0.1");
    ASSERT_TRUE(vlnet_resolve("::1", "9202", &out, VLNET_RESOLVE_NUMERIC_SERVICE));
    EXPECT_EQ(text_of(reinterpret_cast<const ubyte*>(&out.sin6_addr)), "::1");
    EXPECT_EQ(ntohs(out.sin6_port), 9202);
    EXPECT_TRUE(vlnet_resolve("::1", nullptr, nullptr, 0));

    // The passive host is this machine's wildcard address of either family.
    ASSERT_TRUE(vlnet_resolve(nullptr, "7808", &out, VLNET_RESOLVE_NUMERIC_SERVICE));
    EXPECT_EQ(text_of(reinterpret_cast<const ubyte*>(&out.sin6_addr)), "::");
    EXPECT_EQ(ntohs(out.sin6_port), 7808);

    // A service that is no number fails under the numeric flag, asking no one.
    EXPECT_FALSE(vlnet_resolve("127.0.0.1", "game", &out, VLNET_RESOLVE_NUMERIC_SERVICE));
}

} // namespace
