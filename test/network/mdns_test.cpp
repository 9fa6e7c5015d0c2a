// The discovery responder on loopback: the transport on a loopback address,
// the responder's sockets on the same address (the test endpoint stands in
// for the multicast port and groups), a querier socket that asks and gets
// unicast replies, and a capture socket that receives the "multicast"
// answers. No group is joined and nothing leaves the loopback interface.
#include "network/mdns.h"

#include "net_loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using kest::testing::LoopbackFamily;
using kest::testing::NetLoopbackTest;

// High byte first, the order of DNS messages: 0x8400 becomes 84 00.
std::string u16(ushort value)
{
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string u32(uint value)
{
    return u16(static_cast<ushort>(value >> 16)) + u16(static_cast<ushort>(value));
}

// A dotted name as labels.
std::string wire_name(const std::string& dotted)
{
    // Each label gets its length in front, and a zero byte closes the name: "local." becomes 05,
    // the five letters and 00, 7 bytes in all. A closing dot adds no empty label, as the next
    // search would start at the end of the text. Lengths are not checked, so labels have to stay
    // within 63 bytes.
    std::string out;
    std::size_t at = 0;
    while (at < dotted.size()) {
        std::size_t dot = dotted.find('.', at);
        if (dot == std::string::npos) {
            dot = dotted.size();
        }
        out += static_cast<char>(dot - at);
        out += dotted.substr(at, dot - at);
        at = dot + 1;
    }
    return out + '\0';
}

// Writes the 12-byte header (id, flags 0, the question count, three counts of 0) and then the
// questions as given. They are already encoded, so a test can pass a malformed one. The count
// follows the vector, so a wrong count has to be spliced in at byte 4.
std::string question_message(ushort id, const std::vector<std::string>& questions)
{
    return u16(id) + u16(0) + u16(static_cast<ushort>(questions.size())) + u16(0) + u16(0) + u16(0) + [&] {
        std::string all;
        for (const std::string& q : questions) {
            all += q;
        }
        return all;
    }();
}

std::string question(const std::string& name, ushort type, ushort question_class)
{
    return wire_name(name) + u16(type) + u16(question_class);
}

// A plain UDP socket on the loopback address of a family.
class LoopbackSocket
{
public:
    // Port 0 lets the system choose a free port, which getsockname() then reads back for port().
    // If the socket or the bind fails, the address stays zero and port() gives 0.
    explicit LoopbackSocket(int family) : m_family(family)
    {
        m_fd = ::socket(family, SOCK_DGRAM, 0);
        sockaddr_storage own = loopback(family, 0);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&own), length()) == 0) {
            socklen_t own_length = length();
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&m_address), &own_length);
        }
    }
    ~LoopbackSocket()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // The object owns the descriptor; a copy would close it a second time.
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    static sockaddr_storage loopback(int family, ushort port)
    {
        sockaddr_storage address = {};
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            v4->sin_port = htons(port);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            v6->sin6_port = htons(port);
        }
        return address;
    }

    int fd() const { return m_fd; }
    socklen_t length() const { return m_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6); }
    const sockaddr_storage& address() const { return m_address; }
    ushort port() const
    {
        return m_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&m_address)->sin_port)
                                   : ntohs(reinterpret_cast<const sockaddr_in6*>(&m_address)->sin6_port);
    }

    // Sends to the given port on the same loopback address. ASSERT_EQ returns only from this
    // method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void send(ushort port, const std::string& bytes) const
    {
        sockaddr_storage to = loopback(m_family, port);
        ASSERT_EQ(::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), length()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // One datagram waiting now (after a short grace), or false.
    bool take(std::string* out, int wait_ms = 0) const
    {
        // With wait_ms 0 this looks once and returns; with more it returns as soon as a datagram
        // is there. A time-out and an error both give false.
        pollfd entry = {m_fd, POLLIN, 0};
        if (::poll(&entry, 1, wait_ms) <= 0) {
            return false;
        }
        char buffer[2048];
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (got < 0) {
            return false;
        }
        out->assign(buffer, static_cast<std::size_t>(got));
        return true;
    }

private:
    int m_family;
    int m_fd = -1;
    sockaddr_storage m_address = {};
};

// One record of a parsed answer.
struct Record {
    std::string name;
    ushort type = 0;
    ushort record_class = 0;
    uint ttl = 0;
    // An offset into the message and not a copy, since names in the data may be compression
    // pointers to earlier bytes of the message.
    std::size_t data_at = 0;
    std::size_t data_length = 0;
};

// A parsed answer. The question fields hold the last question read, and parse() only appends to
// records, so each parse needs a fresh Message.
struct Message {
    std::string bytes;
    ushort id = 0, flags = 0, questions = 0, answers = 0, authority = 0, additional = 0;
    std::string question_name;
    ushort question_type = 0, question_class = 0;
    std::vector<Record> records;

    const ubyte* data() const { return reinterpret_cast<const ubyte*>(bytes.data()); }
};

ushort read16(const std::string& bytes, std::size_t at)
{
    return static_cast<ushort>((static_cast<ubyte>(bytes[at]) << 8) | static_cast<ubyte>(bytes[at + 1]));
}

// Reads an answer with the responder's own name reader; false when its
// sections do not add up to the message.
bool parse(const std::string& bytes, Message* out)
{
    if (bytes.size() < MDNS_HEADER_SIZE) {
        return false;
    }
    out->bytes = bytes;
    out->id = read16(bytes, 0);
    out->flags = read16(bytes, 2);
    out->questions = read16(bytes, 4);
    out->answers = read16(bytes, 6);
    out->authority = read16(bytes, 8);
    out->additional = read16(bytes, 10);
    std::size_t at = MDNS_HEADER_SIZE;
    for (int i = 0; i < out->questions; ++i) {
        if (!mdns_read_name(out->data(), bytes.size(), &at, &out->question_name) || at + 4 > bytes.size()) {
            return false;
        }
        out->question_type = read16(bytes, at);
        out->question_class = read16(bytes, at + 2);
        at += 4;
    }
    // The three sections are read as one run, so records holds the answers first, then authority,
    // then additional. Behind each name stand 10 bytes: type 2, class 2, TTL 4 and data length 2.
    for (int i = 0; i < out->answers + out->authority + out->additional; ++i) {
        Record record;
        if (!mdns_read_name(out->data(), bytes.size(), &at, &record.name) || at + 10 > bytes.size()) {
            return false;
        }
        record.type = read16(bytes, at);
        record.record_class = read16(bytes, at + 2);
        record.ttl = (static_cast<uint>(read16(bytes, at + 4)) << 16) | read16(bytes, at + 6);
        record.data_length = read16(bytes, at + 8);
        record.data_at = at + 10;
        // The data is stepped over by its length and not looked at here. The check that follows
        // keeps data_at and data_length inside the message for later readers.
        at = record.data_at + record.data_length;
        if (at > bytes.size()) {
            return false;
        }
        out->records.push_back(record);
    }
    // Bytes left over mean that the counts in the header do not match the content.
    return at == bytes.size();
}

std::string host_name()
{
    char name[256] = "";
    ::gethostname(name, sizeof(name) - 1);
    // A DNS label holds at most 63 bytes, so a longer host name is expected in its cut form.
    return std::string(name).substr(0, 63);
}

// Holds the two sockets and the replies seen so far. start() comes first in a test. ask() appends
// to m_unicast and m_multicast, so a test that asks again clears the lists it wants to count
// afresh.
class MdnsTest : public NetLoopbackTest
{
protected:
    void TearDown() override
    {
        // The responder closes while the transport still runs, and the endpoint is taken back so
        // that the next test does not inherit it.
        mdns_close();
        mdns_set_test_endpoint(nullptr);
        NetLoopbackTest::TearDown();
    }

    // Starts the transport and the responder for the family, its answers to
    // the capture socket.
    void start(LoopbackFamily family)
    {
        m_socket_family = family == LoopbackFamily::V6 ? AF_INET6 : AF_INET;
        m_querier = std::make_unique<LoopbackSocket>(m_socket_family);
        // The capture socket has to be bound before its address is copied into the endpoint, and
        // the endpoint has to be set before mdns_init() starts the responder.
        m_capture = std::make_unique<LoopbackSocket>(m_socket_family);
        ASSERT_TRUE(start_transport(family));
        mdns_test_endpoint endpoint;
        if (m_socket_family == AF_INET) {
            std::memcpy(&endpoint.multicast_v4, &m_capture->address(), sizeof(sockaddr_in));
        } else {
            std::memcpy(&endpoint.multicast_v6, &m_capture->address(), sizeof(sockaddr_in6));
        }
        mdns_set_test_endpoint(&endpoint);
        ASSERT_TRUE(mdns_init());
        ASSERT_EQ(mdns_socket_count(), 1);
        m_port = mdns_bound_port(m_socket_family);
        ASSERT_NE(m_port, 0);
    }

    // Asks, then sends a probe (a unicast service question of its own id)
    // and runs frames until the probe is answered: the message before it was
    // handled by then. Replies other than the probe's are kept.
    void ask(const std::string& message)
    {
        // Messages under test must not use this id: a reply that carries it ends the wait and is
        // not kept.
        constexpr ushort probe_id = 0x7777;
        ASSERT_NO_FATAL_FAILURE(m_querier->send(m_port, message));
        ASSERT_NO_FATAL_FAILURE(m_querier->send(
            m_port, question_message(probe_id, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_UNICAST)})));
        bool probed = false;
        std::string reply;
        kest::testing::wait_until([&] {
            mdns_do_frame();
            while (!probed && m_querier->take(&reply, 5)) {
                if (reply.size() >= 2 && read16(reply, 0) == probe_id) {
                    probed = true;
                } else {
                    m_unicast.push_back(reply);
                }
            }
            return probed;
        });
        ASSERT_TRUE(probed) << "the responder never answered the probe";
        // The answer to the message went out before the probe's answer, so it is already waiting
        // and needs no delay.
        while (m_capture->take(&reply, 0)) {
            m_multicast.push_back(reply);
        }
    }

    int m_socket_family = AF_INET;
    std::unique_ptr<LoopbackSocket> m_querier;
    std::unique_ptr<LoopbackSocket> m_capture;
    ushort m_port = 0;
    std::vector<std::string> m_unicast;
    std::vector<std::string> m_multicast;
};

// The question comes without the unicast bit, yet the reply goes to the sender, and it carries id
// 0 in place of 0x4242.
TEST_F(MdnsTest, EnumerationGetsOneUnicastPtrNamingTheServiceType)
{
    ASSERT_NO_FATAL_FAILURE(start(LoopbackFamily::V4Mapped));
    ASSERT_NO_FATAL_FAILURE(
        ask(question_message(0x4242, {question(MDNS_SERVICES_NAME, MDNS_TYPE_PTR, MDNS_CLASS_IN)})));

    ASSERT_EQ(m_unicast.size(), 1u);
    // 0x8400 is the response bit (0x8000) with the authoritative bit (0x0400); one question and
    // one answer follow. The answer's name is the pointer 0xC00C: the top two bits mark a pointer,
    // and the rest is offset 12, where the question's name starts right behind the header. The TTL
    // is 10 seconds.
    const std::string expected =
        u16(0) + u16(0x8400) + u16(1) + u16(1) + u16(0) + u16(0) + question(MDNS_SERVICES_NAME, MDNS_TYPE_PTR, 0x8001) +
        u16(0xC00C) + u16(MDNS_TYPE_PTR) + u16(1) + u32(10) +
        u16(static_cast<ushort>(wire_name(MDNS_SERVICE_TYPE).size())) + wire_name(MDNS_SERVICE_TYPE);
    EXPECT_EQ(m_unicast[0], expected);
    EXPECT_TRUE(m_multicast.empty());
}

// The record set as the service answer carries it, read back.
void expect_service_records(const Message& message, bool unicast, ushort port, int family)
{
    // A unicast answer has the top bit set in its class and a TTL of 10 seconds; a multicast one
    // has plain class 1 and 60 seconds.
    const ushort record_class = unicast ? 0x8001 : 1;
    const uint ttl = unicast ? 10 : 60;
    EXPECT_EQ(message.flags, 0x8400);
    EXPECT_EQ(message.answers, 1);
    EXPECT_EQ(message.authority, 0);
    ASSERT_EQ(message.additional, 2); // SRV and the one address family known
    ASSERT_EQ(message.records.size(), 3u);
    // These two names tie the records together: the PTR data has to equal the name of the SRV
    // record, and the SRV target has to equal the name of the address record.
    const std::string instance = host_name() + "." + MDNS_SERVICE_TYPE;
    const std::string target = host_name() + ".local.";

    const Record& ptr = message.records[0];
    EXPECT_EQ(ptr.name, MDNS_SERVICE_TYPE);
    EXPECT_EQ(ptr.type, MDNS_TYPE_PTR);
    std::string ptr_name;
    ASSERT_TRUE(mdns_read_ptr(message.data(), message.bytes.size(), ptr.data_at, ptr.data_length, &ptr_name));
    EXPECT_EQ(ptr_name, instance);

    const Record& srv = message.records[1];
    EXPECT_EQ(srv.name, instance);
    EXPECT_EQ(srv.type, MDNS_TYPE_SRV);
    mdns_record_srv srv_data;
    ASSERT_TRUE(mdns_read_srv(message.data(), message.bytes.size(), srv.data_at, srv.data_length, &srv_data));
    EXPECT_EQ(srv_data.priority, 0);
    EXPECT_EQ(srv_data.weight, 0);
    EXPECT_EQ(srv_data.port, port);
    EXPECT_EQ(srv_data.target, target);

    const Record& address = message.records[2];
    EXPECT_EQ(address.name, target);
    EXPECT_EQ(address.type, family == AF_INET ? MDNS_TYPE_A : MDNS_TYPE_AAAA);
    std::string text;
    ASSERT_TRUE(mdns_record_address(message.data(), message.bytes.size(), address.data_at, address.data_length,
                                    address.type, &text));
    EXPECT_EQ(text, family == AF_INET ? "127.0.0.1" : "::1");

    for (const Record& record : message.records) {
        EXPECT_EQ(record.record_class, record_class) << record.name;
        EXPECT_EQ(record.ttl, ttl) << record.name;
    }
}

// A multicast answer has id 0 and no question. A unicast one repeats the asker's id and question,
// which lets the asker match it to what it sent.
TEST_F(MdnsTest, ServiceQuestionIsAnsweredByMulticastOrToTheSenderByItsUnicastBit)
{
    ASSERT_NO_FATAL_FAILURE(start(LoopbackFamily::V4Mapped));
    ASSERT_NO_FATAL_FAILURE(ask(question_message(0x1234, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_IN)})));
    ASSERT_EQ(m_multicast.size(), 1u);
    EXPECT_TRUE(m_unicast.empty());
    Message multicast;
    ASSERT_TRUE(parse(m_multicast[0], &multicast));
    EXPECT_EQ(multicast.id, 0);
    EXPECT_EQ(multicast.questions, 0);
    ASSERT_NO_FATAL_FAILURE(expect_service_records(multicast, false, vlnet_get_local_port(), AF_INET));

    m_multicast.clear();
    ASSERT_NO_FATAL_FAILURE(
        ask(question_message(0x1234, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_UNICAST)})));
    EXPECT_TRUE(m_multicast.empty());
    ASSERT_EQ(m_unicast.size(), 1u);
    Message unicast;
    ASSERT_TRUE(parse(m_unicast[0], &unicast));
    EXPECT_EQ(unicast.id, 0x1234);
    ASSERT_EQ(unicast.questions, 1);
    EXPECT_EQ(unicast.question_name, MDNS_SERVICE_TYPE);
    EXPECT_EQ(unicast.question_type, MDNS_TYPE_PTR);
    EXPECT_EQ(unicast.question_class, 0x8001);
    ASSERT_NO_FATAL_FAILURE(expect_service_records(unicast, true, vlnet_get_local_port(), AF_INET));
}

// All sockets use IPv6 here. As expect_service_records() wants exactly two additional records, an
// A record beside the AAAA record would fail the test.
TEST_F(MdnsTest, WithoutAnIpv4AddressTheAdditionalSectionHoldsSrvAndAaaa)
{
    ASSERT_NO_FATAL_FAILURE(start(LoopbackFamily::V6));
    ASSERT_NO_FATAL_FAILURE(ask(question_message(9, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_IN)})));
    ASSERT_EQ(m_multicast.size(), 1u);
    Message message;
    ASSERT_TRUE(parse(m_multicast[0], &message));
    ASSERT_NO_FATAL_FAILURE(expect_service_records(message, false, vlnet_get_local_port(), AF_INET6));
}

TEST_F(MdnsTest, QuestionsThatAreNotAnsweredOrEndTheDatagram)
{
    ASSERT_NO_FATAL_FAILURE(start(LoopbackFamily::V4Mapped));
    // Asked with the unicast bit, so each answered question adds one datagram to m_unicast.
    const std::string service_ptr = question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_UNICAST);
    // A forward compression pointer in place of a name.
    const std::string bad_name = std::string("\xC0\x30", 2) + u16(MDNS_TYPE_PTR) + u16(1);
    // The class CH and unreadable name cases put a good question second, and 0 replies show that
    // reading stopped before it. The count case writes 3 into bytes 4 and 5 above a single
    // question: that one is answered, then reading ends. The cut case keeps the 12 header bytes,
    // the 26-byte name and one byte of the type.
    struct Case {
        const char* what;
        std::string message;
        std::size_t replies;
    } cases[] = {
        {"type A", question_message(1, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_A, 1)}), 0},
        {"type SRV", question_message(1, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_SRV, 1)}), 0},
        {"another name", question_message(1, {question("_http._tcp.local.", MDNS_TYPE_PTR, 1)}), 0},
        {"service name in other letter case",
         question_message(1, {question("_MVO._Farvane._UDP.local.", MDNS_TYPE_PTR, MDNS_CLASS_UNICAST)}), 1},
        {"no question", question_message(1, {}), 0},
        {"two questions", question_message(1, {service_ptr, service_ptr}), 2},
        {"class CH ends the datagram",
         question_message(1, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, 3), service_ptr}), 0},
        {"unreadable name ends the datagram", question_message(1, {bad_name, service_ptr}), 0},
        {"question count beyond the message",
         question_message(1, {service_ptr}).substr(0, 4) + u16(3) + question_message(1, {service_ptr}).substr(6), 1},
        {"cut inside the type", question_message(1, {service_ptr}).substr(0, 12 + 27), 0},
        {"shorter than a header", std::string("\0\1\0\1", 4), 0},
    };
    for (const Case& c : cases) {
        m_unicast.clear();
        m_multicast.clear();
        // The probe has to be answered after each message, so a malformed one that stopped the
        // responder would fail here too.
        ASSERT_NO_FATAL_FAILURE(ask(c.message));
        EXPECT_EQ(m_unicast.size(), c.replies) << c.what;
        EXPECT_TRUE(m_multicast.empty()) << c.what;
    }
}

TEST_F(MdnsTest, SendersOnNoLinkOfThisMachineAreNotAnswered)
{
    ASSERT_NO_FATAL_FAILURE(start(LoopbackFamily::V4Mapped));
    // A question for the multicast path: an answer would go to the capture
    // socket, never to the sender's address.
    const std::string message = question_message(1, {question(MDNS_SERVICE_TYPE, MDNS_TYPE_PTR, MDNS_CLASS_IN)});
    sockaddr_in far = {};
    far.sin_family = AF_INET;
    far.sin_port = htons(MDNS_PORT);
    // The address comes from a block reserved for documentation, so no interface of the test
    // machine should have it on its link.
    ASSERT_EQ(::inet_pton(AF_INET, "198.51.100.7", &far.sin_addr), 1);
    // Handed to mdns_handle_message() as the socket the message came in on. The direct call lets
    // the test name any sender, which real traffic on loopback could not.
    const int responder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own = {};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(responder, reinterpret_cast<sockaddr*>(&own), sizeof(own)), 0);

    mdns_handle_message(responder, reinterpret_cast<const ubyte*>(message.data()), message.size(),
                        reinterpret_cast<const sockaddr*>(&far), sizeof(far));
    std::string got;
    EXPECT_FALSE(m_capture->take(&got, 50));

    // The same message from a loopback sender is answered, which ties the silence above to the
    // sender's address.
    sockaddr_in near = far;
    near.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    mdns_handle_message(responder, reinterpret_cast<const ubyte*>(message.data()), message.size(),
                        reinterpret_cast<const sockaddr*>(&near), sizeof(near));
    EXPECT_TRUE(m_capture->take(&got, 1000));
    ::close(responder);
}

TEST(MdnsRecords, NamesAreReadWithPointersBackwardsOnly)
{
    // "local." at 0, "host" + pointer to it at 7, a pointer to the pointer at 14.
    const std::string base = wire_name("local.") + std::string("\4host\xC0\x00", 7) + std::string("\xC0\x07", 2);
    // Five labels of 1 + 50 bytes and the closing zero make 256 bytes, one over the limit, though
    // each label is legal by itself.
    const std::string too_long = [] {
        std::string name;
        for (int i = 0; i < 5; ++i) {
            name += std::string(1, 50) + std::string(50, 'a');
        }
        return name + '\0';
    }();
    // Reading starts at "at" and must stop at "end", behind the name as it stands and not behind
    // what it points to: from 7, five bytes of label and two of pointer end at 14, though the name
    // goes on at 0. In the loop case the pointer at 2 goes back to 0, where the name itself began,
    // so pointing backwards is not enough. A label of 63 bytes is the longest allowed and takes 1
    // + 63 + 1 = 65 bytes.
    struct Case {
        const char* what;
        std::string message;
        std::size_t at;
        bool ok;
        std::string name;
        std::size_t end;
    } cases[] = {
        {"plain", base, 0, true, "local.", 7},
        {"label and pointer", base, 7, true, "host.local.", 14},
        {"pointer to a pointer", base, 14, true, "host.local.", 16},
        {"root", std::string(1, '\0'), 0, true, ".", 1},
        {"pointer to itself", std::string("\xC0\x00", 2), 0, false, "", 0},
        {"pointer forward", std::string("\xC0\x02\0", 3), 0, false, "", 0},
        {"pointer loop through a label", std::string("\1a\xC0\x00", 4), 0, false, "", 0},
        {"label past the end", std::string("\5abc", 4), 0, false, "", 0},
        {"no closing zero", std::string("\3abc", 4), 0, false, "", 0},
        {"cut pointer", std::string("\1a\xC0", 3), 0, false, "", 0},
        {"label of 64 bytes", std::string(1, 64) + std::string(64, 'x') + '\0', 0, false, "", 0},
        {"label of 63 bytes", std::string(1, 63) + std::string(63, 'x') + '\0', 0, true, std::string(63, 'x') + ".",
         65},
        {"name over 255 bytes", too_long, 0, false, "", 0},
        {"offset at the end", base, base.size(), false, "", 0},
    };
    for (const Case& c : cases) {
        std::size_t at = c.at;
        std::string name;
        const bool ok = mdns_read_name(reinterpret_cast<const ubyte*>(c.message.data()), c.message.size(), &at, &name);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok && c.ok) {
            EXPECT_EQ(name, c.name) << c.what;
            EXPECT_EQ(at, c.end) << c.what;
        }
    }
}

TEST(MdnsRecords, RecordDataMustLieInsideTheMessageAndHaveItsForm)
{
    // A name at 0, then an A record's data, an SRV's data pointing back at the
    // name, a PTR's data.
    const std::string name = wire_name("game.local.");
    const std::string a = std::string("\xC0\x00\x02\x05", 4);
    // Six bytes of numbers, then the label "host" and a pointer to offset 0: 13 bytes. The message
    // is 12 + 4 + 13 = 29 bytes long, with the address at 12 and the SRV data at 16.
    const std::string srv = u16(1) + u16(2) + u16(7808) + std::string("\4host\xC0\x00", 7);
    const std::string message = name + a + srv;
    const auto* data = reinterpret_cast<const ubyte*>(message.data());
    const std::size_t a_at = name.size();
    const std::size_t srv_at = a_at + a.size();

    sockaddr_in v4;
    EXPECT_TRUE(mdns_read_a(data, message.size(), a_at, 4, &v4));
    std::string text;
    EXPECT_TRUE(mdns_record_address(data, message.size(), a_at, 4, MDNS_TYPE_A, &text));
    EXPECT_EQ(text, "192.0.2.5");
    // An A record's data is 4 bytes: 3 are refused, and so are 4 from offset 27, which would end
    // at 31 of 29.
    EXPECT_FALSE(mdns_read_a(data, message.size(), a_at, 3, &v4));
    EXPECT_FALSE(mdns_read_a(data, message.size(), message.size() - 2, 4, &v4));
    EXPECT_FALSE(mdns_record_address(data, message.size(), a_at, 4, MDNS_TYPE_PTR, &text));
    sockaddr_in6 v6;
    EXPECT_FALSE(mdns_read_aaaa(data, message.size(), srv_at, 16, &v6)) << "16 bytes would run past the message";
    // From offset 0 the 16 bytes fit, and whatever stands there counts as an address: the reader
    // checks the place and length, not the content.
    EXPECT_TRUE(mdns_read_aaaa(data, message.size(), 0, 16, &v6));

    mdns_record_srv record;
    ASSERT_TRUE(mdns_read_srv(data, message.size(), srv_at, srv.size(), &record));
    EXPECT_EQ(record.priority, 1);
    EXPECT_EQ(record.weight, 2);
    EXPECT_EQ(record.port, 7808);
    // The target runs through its pointer into bytes outside the record, which is allowed; only
    // its written form has to fit the data.
    EXPECT_EQ(record.target, "host.game.local.");
    // The target must end inside the record's data.
    EXPECT_FALSE(mdns_read_srv(data, message.size(), srv_at, srv.size() - 1, &record));
    // Six bytes hold priority, weight and port and leave none for the target. The next case claims
    // 14 bytes, one more than the message has from there.
    EXPECT_FALSE(mdns_read_srv(data, message.size(), srv_at, 6, &record));
    EXPECT_FALSE(mdns_read_srv(data, message.size(), srv_at, srv.size() + 1, &record));

    std::string ptr;
    EXPECT_TRUE(mdns_read_ptr(data, message.size(), 0, name.size(), &ptr));
    EXPECT_EQ(ptr, "game.local.");
    // Without its last byte the data no longer holds the zero that closes the name.
    EXPECT_FALSE(mdns_read_ptr(data, message.size(), 0, name.size() - 1, &ptr));
    EXPECT_FALSE(mdns_read_ptr(data, message.size(), message.size(), 0, &ptr));
}

} // namespace
