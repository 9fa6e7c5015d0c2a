/*
 * Answers multicast DNS questions from neighbours, so that they can find this machine's game
 * service. mdns_init gathers the addresses and the host name that the answers carry and opens up
 * to two UDP sockets, one per IP family. mdns_do_frame then drains these sockets: each datagram is
 * checked and split into questions, and a question for a known name gets an answer built with
 * message_writer. The readers for A, AAAA, SRV and PTR data keep no state and serve callers
 * outside the responder; only mdns_read_name is shared by both. A test endpoint has to be set
 * before the sockets are opened, since it decides where they are bound.
 */
#include "network/mdns.h"

#include "network/vlnet2.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <strings.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{

// Entries from 0 to Mdns_socket_count - 1 own their descriptor; add_socket fills them and
// mdns_close_sockets closes them.
struct mdns_socket {
    int fd = -1;
    int family = AF_UNSPEC;
};

// One address range of this machine's interfaces; a sender inside one is on
// a link this machine is on.
struct link_range {
    // IPv4 ranges use only the first 4 bytes of addr and mask, so ranges may be compared only with
    // addresses of the same family.
    int family = AF_UNSPEC;
    ubyte addr[16] = {};
    ubyte mask[16] = {};
};

constexpr int MDNS_MAX_SOCKETS = 2;

mdns_socket Mdns_sockets[MDNS_MAX_SOCKETS];
int Mdns_socket_count = 0;

// A false flag leaves the matching address record out of the service answer. Both are set only in
// mdns_init, so reopening the sockets does not refresh the addresses.
bool Mdns_have_ipv4 = false;
ubyte Mdns_ipv4[4] = {};
bool Mdns_have_ipv6 = false;
ubyte Mdns_ipv6[16] = {};
char Mdns_host_name[256] = "";

bool Mdns_test_mode = false;
mdns_test_endpoint Mdns_test_endpoint;

// A snapshot of the interfaces, renewed by mdns_open_sockets. An interface that comes up later is
// unknown until then, and senders on its range go unanswered.
std::vector<link_range> Mdns_links;
bool Mdns_links_loaded = false;

ubyte Mdns_receive_buffer[MDNS_RECEIVE_SIZE];

constexpr ubyte Group_v4[4] = {224, 0, 0, 251};
constexpr ubyte Group_v6[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB};

// The longest label; a length byte with either top bit set is no label.
constexpr std::size_t MAX_LABEL = 63;

// Works byte by byte, since fields in a message may lie at odd offsets. The caller checks that two
// bytes are there.
ushort read_u16(const ubyte* at)
{
    return static_cast<ushort>((at[0] << 8) | at[1]);
}

// ---- Links ----

void load_links()
{
    Mdns_links.clear();
    // Set before the system is asked, so a failure is not retried for every packet. The list then
    // stays empty, and only link-local IPv6 senders are accepted.
    Mdns_links_loaded = true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Interfaces may come without an address or a mask; there is nothing to compare a sender
        // with then.
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr) {
            continue;
        }
        link_range range;
        range.family = entry->ifa_addr->sa_family;
        if (range.family == AF_INET) {
            std::memcpy(range.addr, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, 4);
            std::memcpy(range.mask, &reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr, 4);
        } else if (range.family == AF_INET6) {
            std::memcpy(range.addr, &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, 16);
            std::memcpy(range.mask, &reinterpret_cast<const sockaddr_in6*>(entry->ifa_netmask)->sin6_addr, 16);
        } else {
            continue;
        }
        Mdns_links.push_back(range);
    }
    ::freeifaddrs(list);
}

// Compares only the bits the mask selects. With a mask byte of 0xF0, the bytes 0x12 and 0x1F both
// give 0x10 and match, while 0x20 does not.
bool in_range(const link_range& range, const ubyte* address, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if ((address[i] & range.mask[i]) != (range.addr[i] & range.mask[i])) {
            return false;
        }
    }
    return true;
}

// Multicast DNS is link-local: a sender that is on none of this machine's
// links cannot be a neighbour, and answering it would make the responder a
// reflector for anyone who can reach the port.
bool sender_on_link(const sockaddr* from, socklen_t from_length)
{
    if (!Mdns_links_loaded) {
        load_links();
    }
    ubyte address[16] = {};
    std::size_t length = 0;
    int family = AF_UNSPEC;
    // The length is tested along with the family, because a shorter address would leave part of
    // the structure unset.
    if (from->sa_family == AF_INET && from_length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        std::memcpy(address, &reinterpret_cast<const sockaddr_in*>(from)->sin_addr, 4);
        length = 4;
        family = AF_INET;
    } else if (from->sa_family == AF_INET6 && from_length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        std::memcpy(address, &reinterpret_cast<const sockaddr_in6*>(from)->sin6_addr, 16);
        length = 16;
        family = AF_INET6;
        // fe80::/10: link-local by definition.
        if (address[0] == 0xFE && (address[1] & 0xC0) == 0x80) {
            return true;
        }
    } else {
        return false;
    }
    for (const link_range& range : Mdns_links) {
        if (range.family == family && in_range(range, address, length)) {
            return true;
        }
    }
    return false;
}

// ---- Writing messages ----

// Appends big-endian fields, labels and pointers to a fixed buffer; once a
// write does not fit, the writer is spoiled and the message is not sent.
class message_writer
{
public:
    // Borrows the buffer, which has to outlive the writer.
    message_writer(ubyte* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    bool ok() const { return m_ok; }
    std::size_t size() const { return m_size; }

    void u16(ushort value)
    {
        if (room(2)) {
            m_buffer[m_size++] = static_cast<ubyte>(value >> 8);
            m_buffer[m_size++] = static_cast<ubyte>(value);
        }
    }
    // Split into two halves, high one first. If only the first fits, its bytes stay but the writer
    // is spoiled, so ok() has to be asked before sending.
    void u32(uint value)
    {
        u16(static_cast<ushort>(value >> 16));
        u16(static_cast<ushort>(value));
    }
    void bytes(const void* data, std::size_t length)
    {
        if (room(length)) {
            std::memcpy(m_buffer + m_size, data, length);
            m_size += length;
        }
    }
    // One label, cut at the longest a label can be.
    void label(const char* text, std::size_t length)
    {
        if (length > MAX_LABEL) {
            length = MAX_LABEL;
        }
        if (room(1 + length)) {
            m_buffer[m_size++] = static_cast<ubyte>(length);
            std::memcpy(m_buffer + m_size, text, length);
            m_size += length;
        }
    }
    // A dotted name ("a.b.c.") as labels and the closing zero.
    void name(const char* text)
    {
        while (*text != '\0') {
            const char* dot = std::strchr(text, '.');
            const std::size_t length = dot != nullptr ? static_cast<std::size_t>(dot - text) : std::strlen(text);
            if (length > 0) {
                label(text, length);
            }
            text += length;
            if (*text == '.') {
                ++text;
            }
        }
        if (room(1)) {
            m_buffer[m_size++] = 0;
        }
    }
    // Two set top bits mark a pointer; the other 14 hold the offset from the start of the message.
    // Offset 12, right after the header, gives 0xC00C.
    void pointer(std::size_t offset) { u16(static_cast<ushort>(0xC000 | (offset & 0x3FFF))); }
    // Overwrites a 16-bit field written earlier (a record's data length).
    void patch_u16(std::size_t at, ushort value)
    {
        if (m_ok && at + 2 <= m_size) {
            m_buffer[at] = static_cast<ubyte>(value >> 8);
            m_buffer[at + 1] = static_cast<ubyte>(value);
        }
    }

private:
    // Once false, m_ok stays false, so a later, shorter write cannot slip in behind a missing one.
    bool room(std::size_t length)
    {
        if (!m_ok || m_size + length > m_capacity) {
            m_ok = false;
        }
        return m_ok;
    }

    ubyte* m_buffer;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_ok = true;
};

// Six 16-bit fields, 12 bytes in all. The fifth, the count of authority records, is 0 in both
// kinds of answer. The other counts must match what the caller goes on to write.
void write_header(message_writer& out, ushort id, ushort questions, ushort answers, ushort additional)
{
    out.u16(id);
    out.u16(MDNS_FLAGS_ANSWER);
    out.u16(questions);
    out.u16(answers);
    out.u16(0);
    out.u16(additional);
}

// Type, class and time-to-live of a record, and a place for its data length;
// returns where the length goes.
std::size_t begin_record(message_writer& out, ushort type, ushort record_class, int ttl)
{
    out.u16(type);
    out.u16(record_class);
    out.u32(static_cast<uint>(ttl));
    const std::size_t length_at = out.size();
    out.u16(0);
    return length_at;
}

// The data starts 2 bytes after length_at. With the length at 50 and an IPv4 address behind it,
// the size is 56 and the patched value 56 - 52 = 4.
void end_record(message_writer& out, std::size_t length_at)
{
    out.patch_u16(length_at, static_cast<ushort>(out.size() - (length_at + 2)));
}

void send_to(int socket_fd, const ubyte* data, std::size_t size, const sockaddr* to, socklen_t to_length)
{
    ::sendto(socket_fd, data, size, 0, to, to_length);
}

// Looks in the table first and asks the system for a descriptor that is not in it, as
// mdns_handle_message accepts any socket. AF_UNSPEC makes mdns_send_multicast take the IPv4
// branch.
int socket_family(int socket_fd)
{
    for (int i = 0; i < Mdns_socket_count; ++i) {
        if (Mdns_sockets[i].fd == socket_fd) {
            return Mdns_sockets[i].family;
        }
    }
    sockaddr_storage own = {};
    socklen_t own_length = sizeof(own);
    if (::getsockname(socket_fd, reinterpret_cast<sockaddr*>(&own), &own_length) == 0) {
        return own.ss_family;
    }
    return AF_UNSPEC;
}

// Sends to the group of the socket's own family.
void mdns_send_multicast(int socket_fd, const ubyte* data, std::size_t size)
{
    if (socket_family(socket_fd) == AF_INET6) {
        sockaddr_in6 to = {};
        // The test endpoint replaces the group and port, so that test traffic does not reach the
        // real group.
        if (Mdns_test_mode) {
            to = Mdns_test_endpoint.multicast_v6;
        } else {
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(MDNS_PORT);
            std::memcpy(&to.sin6_addr, Group_v6, sizeof(Group_v6));
        }
        send_to(socket_fd, data, size, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    } else {
        sockaddr_in to = {};
        if (Mdns_test_mode) {
            to = Mdns_test_endpoint.multicast_v4;
        } else {
            to.sin_family = AF_INET;
            to.sin_port = htons(MDNS_PORT);
            std::memcpy(&to.sin_addr, Group_v4, sizeof(Group_v4));
        }
        send_to(socket_fd, data, size, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
}

// The enumeration answer: the question repeated and one PTR naming the
// service type, always to the sender.
void mdns_send_enum_answer(int socket_fd, const sockaddr* from, socklen_t from_length)
{
    ubyte buffer[MDNS_ENUM_ANSWER_SIZE];
    message_writer out(buffer, sizeof(buffer));
    write_header(out, 0, 1, 1, 0);
    // 12, right behind the header. The answer's owner name is a pointer back to this spot instead
    // of a second copy.
    const std::size_t question_at = out.size();
    out.name(MDNS_SERVICES_NAME);
    out.u16(MDNS_TYPE_PTR);
    out.u16(MDNS_CLASS_UNICAST);

    out.pointer(question_at);
    const std::size_t length_at = begin_record(out, MDNS_TYPE_PTR, MDNS_CLASS_IN, MDNS_TTL_UNICAST);
    out.name(MDNS_SERVICE_TYPE);
    end_record(out, length_at);
    // A message that did not fit is dropped whole; a truncated one would contradict its counts.
    if (out.ok()) {
        send_to(socket_fd, buffer, out.size(), from, from_length);
    }
}

// The service's record set: PTR to the instance, its SRV, then A and AAAA.
void mdns_send_service_answer(int socket_fd, ushort query_id, bool unicast, const sockaddr* from, socklen_t from_length,
                              ubyte* buffer, std::size_t capacity)
{
    const ushort record_class = unicast ? MDNS_CLASS_UNICAST : MDNS_CLASS_IN;
    const int ttl = unicast ? MDNS_TTL_UNICAST : MDNS_TTL_MULTICAST;
    // The SRV record and up to two addresses: 1 to 3. The conditions have to agree with the ones
    // that write the address records below.
    const ushort additional = static_cast<ushort>(1 + (Mdns_have_ipv4 ? 1 : 0) + (Mdns_have_ipv6 ? 1 : 0));
    const std::size_t host_length = std::strlen(Mdns_host_name);

    message_writer out(buffer, capacity);
    // A unicast reply carries the query's id and repeats the question, so the asker can match it.
    // A multicast one goes to everyone, with id 0 and no question.
    write_header(out, unicast ? query_id : 0, unicast ? 1 : 0, 1, additional);

    // The service type's name: in the repeated question, or at the answer.
    const std::size_t service_at = out.size();
    // In a multicast answer this name is itself the owner of the PTR record. In a unicast one it
    // belongs to the question, and the record gets a pointer to it.
    out.name(MDNS_SERVICE_TYPE);
    if (unicast) {
        out.u16(MDNS_TYPE_PTR);
        out.u16(MDNS_CLASS_UNICAST);
        out.pointer(service_at);
    }
    // "local." is the last label of the service type, behind "_mvo",
    // "_farvane" and "_udp".
    const std::size_t local_at = service_at + 1 + 4 + 1 + 8 + 1 + 4;

    std::size_t length_at = begin_record(out, MDNS_TYPE_PTR, record_class, ttl);
    // The instance name is the host label followed by the service type. It is written once, as the
    // PTR data, and the SRV record's owner points here.
    const std::size_t instance_at = out.size();
    out.label(Mdns_host_name, host_length);
    out.pointer(service_at);
    end_record(out, length_at);

    out.pointer(instance_at);
    length_at = begin_record(out, MDNS_TYPE_SRV, record_class, ttl);
    out.u16(0); // priority
    out.u16(0); // weight
    out.u16(vlnet_get_local_port());
    // Start of the SRV target, behind its three numbers. The address records point here for their
    // owner, which ties them to the host the SRV record names.
    const std::size_t target_at = out.size();
    out.label(Mdns_host_name, host_length);
    out.pointer(local_at);
    end_record(out, length_at);

    if (Mdns_have_ipv4) {
        out.pointer(target_at);
        length_at = begin_record(out, MDNS_TYPE_A, record_class, ttl);
        out.bytes(Mdns_ipv4, sizeof(Mdns_ipv4));
        end_record(out, length_at);
    }
    if (Mdns_have_ipv6) {
        out.pointer(target_at);
        length_at = begin_record(out, MDNS_TYPE_AAAA, record_class, ttl);
        out.bytes(Mdns_ipv6, sizeof(Mdns_ipv6));
        end_record(out, length_at);
    }
    if (!out.ok()) {
        return;
    }
    if (unicast) {
        send_to(socket_fd, buffer, out.size(), from, from_length);
    } else {
        mdns_send_multicast(socket_fd, buffer, out.size());
    }
}

// The service's instance is named after the host: without a host name there
// is nothing to announce.
void mdns_answer_question(int socket_fd, ushort query_id, const std::string& name, ushort type, bool unicast,
                          const sockaddr* from, socklen_t from_length)
{
    if (type != MDNS_TYPE_PTR) {
        return;
    }
    // DNS names are compared without regard to case. mdns_read_name ends each name with a dot, so
    // the constants need theirs too. The enumeration is answered even without a host name.
    if (::strcasecmp(name.c_str(), MDNS_SERVICES_NAME) == 0) {
        mdns_send_enum_answer(socket_fd, from, from_length);
    } else if (::strcasecmp(name.c_str(), MDNS_SERVICE_TYPE) == 0 && Mdns_host_name[0] != '\0') {
        ubyte buffer[MDNS_SERVICE_ANSWER_SIZE];
        mdns_send_service_answer(socket_fd, query_id, unicast, from, from_length, buffer, sizeof(buffer));
    }
}

// ---- Sockets ----

bool set_nonblocking(int fd)
{
    // Keeps the other flags of the descriptor. A read may find nothing even after select reported
    // data, and would then stall the frame on a blocking socket.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int open_v4_socket()
{
    // Gives a bound, non-blocking socket that the caller owns, or -1 with nothing left open.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return -1;
    }
    // Lets the port be shared with another responder on this machine that sets the option as well.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in bind_to = {};
    bind_to.sin_family = AF_INET;
    if (Mdns_test_mode) {
        // The port stays 0 here, so the system picks a free one; mdns_bound_port tells which.
        bind_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    } else {
        // A time-to-live of 1 keeps the packets on the local link, and the loop option lets other
        // programs on this machine hear them. Failures of these two are ignored, while without the
        // group membership no question would arrive, so that one gives up the socket.
        const ubyte ttl = 1;
        const ubyte loop = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop));
        ip_mreq group = {};
        std::memcpy(&group.imr_multiaddr, Group_v4, sizeof(Group_v4));
        group.imr_interface.s_addr = htonl(INADDR_ANY);
        if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group)) != 0) {
            ::close(fd);
            return -1;
        }
        in_addr any = {};
        any.s_addr = htonl(INADDR_ANY);
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &any, sizeof(any));
        bind_to.sin_addr.s_addr = htonl(INADDR_ANY);
        bind_to.sin_port = htons(MDNS_PORT);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bind_to), sizeof(bind_to)) != 0 || !set_nonblocking(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int open_v6_socket()
{
    const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // IPv4 traffic belongs to the IPv4 socket.
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
    sockaddr_in6 bind_to = {};
    bind_to.sin6_family = AF_INET6;
    if (Mdns_test_mode) {
        bind_to.sin6_addr = in6addr_loopback;
    } else {
        // Same purpose as the IPv4 options, but here a failure of any of the four gives up the
        // socket. Interface index 0 leaves the choice of the interface to the system.
        const int hops = 1;
        const unsigned loop = 1;
        const unsigned interface_index = 0;
        ipv6_mreq group = {};
        std::memcpy(&group.ipv6mr_multiaddr, Group_v6, sizeof(Group_v6));
        group.ipv6mr_interface = 0;
        if (::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) != 0 ||
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &loop, sizeof(loop)) != 0 ||
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &group, sizeof(group)) != 0 ||
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &interface_index, sizeof(interface_index)) != 0) {
            ::close(fd);
            return -1;
        }
        bind_to.sin6_addr = in6addr_any;
        bind_to.sin6_port = htons(MDNS_PORT);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bind_to), sizeof(bind_to)) != 0 || !set_nonblocking(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes over the descriptor: it is stored, or closed when the table is full. -1 from a failed open
// is ignored, so the opening functions can be passed in directly.
void add_socket(int fd, int family)
{
    if (fd >= 0 && Mdns_socket_count < MDNS_MAX_SOCKETS) {
        Mdns_sockets[Mdns_socket_count].fd = fd;
        Mdns_sockets[Mdns_socket_count].family = family;
        ++Mdns_socket_count;
    } else if (fd >= 0) {
        ::close(fd);
    }
}

bool socket_readable(int fd)
{
    // FD_SET with a descriptor of FD_SETSIZE or more would write outside the set.
    if (fd < 0 || fd >= FD_SETSIZE) {
        return false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // A zero timeout makes select look and return at once.
    timeval no_wait = {0, 0};
    return ::select(fd + 1, &readable, nullptr, nullptr, &no_wait) > 0 && FD_ISSET(fd, &readable);
}

} // namespace

// ---- The responder ----

bool mdns_init()
{
    const int mode = vlnet_get_ip_mode();
    Mdns_have_ipv4 = false;
    Mdns_have_ipv6 = false;
    if ((mode & VLNET_IP_MODE_V4) != 0) {
        const ubyte* mapped = vlnet_get_local_addr(AF_INET);
        if (mapped != nullptr) {
            // The address comes in its 16-byte mapped form; the IPv4 part is the last 4 bytes.
            std::memcpy(Mdns_ipv4, mapped + 12, sizeof(Mdns_ipv4));
            Mdns_have_ipv4 = true;
        }
    }
    if ((mode & VLNET_IP_MODE_V6) != 0) {
        const ubyte* address = vlnet_get_local_addr(AF_INET6);
        if (address != nullptr) {
            std::memcpy(Mdns_ipv6, address, sizeof(Mdns_ipv6));
            Mdns_have_ipv6 = true;
        }
    }
    Mdns_host_name[0] = '\0';
    // A name that is too long may be cut without a closing zero, hence the terminator set below.
    // On failure the name stays empty, and questions for the service are not answered.
    if (::gethostname(Mdns_host_name, sizeof(Mdns_host_name) - 1) != 0) {
        Mdns_host_name[0] = '\0';
    }
    Mdns_host_name[sizeof(Mdns_host_name) - 1] = '\0';
    return mdns_open_sockets();
}

// Takes one datagram per readable socket in each pass and stops after a pass that found none, so
// neither family waits for the other's backlog to empty.
void mdns_do_frame()
{
    bool any = true;
    while (any) {
        any = false;
        for (int i = 0; i < Mdns_socket_count; ++i) {
            if (socket_readable(Mdns_sockets[i].fd)) {
                mdns_handle_packet(Mdns_sockets[i].fd);
                any = true;
            }
        }
    }
}

void mdns_close()
{
    mdns_close_sockets();
}

// Closes old sockets first, so it can be called again without leaking any. One working family is
// enough for true.
bool mdns_open_sockets()
{
    mdns_close_sockets();
    load_links();
    const int mode = vlnet_get_ip_mode();
    if ((mode & VLNET_IP_MODE_V4) != 0) {
        add_socket(open_v4_socket(), AF_INET);
    }
    if ((mode & VLNET_IP_MODE_V6) != 0) {
        add_socket(open_v6_socket(), AF_INET6);
    }
    return Mdns_socket_count > 0;
}

void mdns_close_sockets()
{
    for (int i = 0; i < Mdns_socket_count; ++i) {
        ::close(Mdns_sockets[i].fd);
        // Back to -1, so no stale descriptor stays in the table for socket_family to match.
        Mdns_sockets[i] = mdns_socket();
    }
    Mdns_socket_count = 0;
}

int mdns_socket_count()
{
    return Mdns_socket_count;
}

// Reads one datagram. Errors and empty datagrams are ignored, and the next frame simply tries
// again.
void mdns_handle_packet(int socket_fd)
{
    sockaddr_storage from = {};
    socklen_t from_length = sizeof(from);
    const ssize_t got = ::recvfrom(socket_fd, Mdns_receive_buffer, sizeof(Mdns_receive_buffer), 0,
                                   reinterpret_cast<sockaddr*>(&from), &from_length);
    if (got <= 0) {
        return;
    }
    mdns_handle_message(socket_fd, Mdns_receive_buffer, static_cast<std::size_t>(got),
                        reinterpret_cast<const sockaddr*>(&from), from_length);
}

// Questions are answered one by one as they are read. A malformed one, or one of another class,
// ends the work on the message, but answers to earlier questions have gone out by then.
void mdns_handle_message(int socket_fd, const ubyte* message, std::size_t size, const sockaddr* from,
                         socklen_t from_length)
{
    if (message == nullptr || from == nullptr || size < MDNS_HEADER_SIZE) {
        return;
    }
    const ushort id = read_u16(message);
    const ushort questions = read_u16(message + 4);
    // Checked before any name is parsed. Messages without questions, such as other responders'
    // announcements, cost nothing more.
    if (questions == 0 || !sender_on_link(from, from_length)) {
        return;
    }
    std::size_t offset = MDNS_HEADER_SIZE;
    for (ushort i = 0; i < questions; ++i) {
        std::string name;
        if (!mdns_read_name(message, size, &offset, &name) || offset + 4 > size) {
            return;
        }
        const ushort type = read_u16(message + offset);
        const ushort question_class = read_u16(message + offset + 2);
        offset += 4;
        // The top bit of the class asks for a unicast reply and is no part of the class, so it is
        // masked out here and passed on separately below.
        if ((question_class & ~MDNS_UNICAST_BIT) != MDNS_CLASS_IN) {
            return;
        }
        mdns_answer_question(socket_fd, id, name, type, (question_class & MDNS_UNICAST_BIT) != 0, from, from_length);
    }
}

// ---- Record readers ----

bool mdns_read_name(const ubyte* message, std::size_t size, std::size_t* offset, std::string* name_out)
{
    if (message == nullptr || offset == nullptr || *offset >= size) {
        return false;
    }
    std::string name;
    std::size_t at = *offset;
    std::size_t end = 0; // where the name ends in place, once a pointer was followed
    // Counts the closing zero in advance.
    std::size_t wire_length = 1;
    for (;;) {
        if (at >= size) {
            return false;
        }
        const ubyte length = message[at];
        if (length == 0) {
            ++at;
            break;
        }
        // Only the first pointer fixes where reading goes on. With a 3-letter label at 40 and a
        // pointer at 44, end becomes 46, whatever the pointer's target holds.
        if ((length & 0xC0) == 0xC0) {
            if (at + 2 > size) {
                return false;
            }
            const std::size_t target = read_u16(message + at) & 0x3FFF;
            // Every pointer leads further back, so no chain of them can loop.
            if (target >= at) {
                return false;
            }
            if (end == 0) {
                end = at + 2;
            }
            at = target;
            continue;
        }
        // Also rejects length bytes with just one of the top bits set, as 0x40 and 0x80 are both
        // above 63.
        if (length > MAX_LABEL || at + 1 + length > size) {
            return false;
        }
        // Labels count again each time they are passed. A pointer at 14 back to a one-letter label
        // at 12 would come round to itself, adding 2 per round, until this limit ends it.
        wire_length += 1 + length;
        if (wire_length > MDNS_MAX_NAME) {
            return false;
        }
        name.append(reinterpret_cast<const char*>(message + at + 1), length);
        name += '.';
        at += 1 + length;
    }
    *offset = end != 0 ? end : at;
    // The root name has no labels; it is given as a single dot, so a successful read never yields
    // an empty text.
    if (name.empty()) {
        name = ".";
    }
    if (name_out != nullptr) {
        *name_out = std::move(name);
    }
    return true;
}

namespace
{

// Subtracts instead of adding offset and length, which could wrap around. With size 100, offset 96
// and length 4 pass, while offset 97 leaves only 3 bytes.
bool record_inside(std::size_t size, std::size_t offset, std::size_t length)
{
    return offset <= size && length <= size - offset;
}

} // namespace

// Offset and length describe the record's data within the whole message. With a null address_out
// this only checks the record. The port in the result is 0.
bool mdns_read_a(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                 sockaddr_in* address_out)
{
    if (message == nullptr || length != 4 || !record_inside(size, offset, length)) {
        return false;
    }
    if (address_out != nullptr) {
        *address_out = sockaddr_in();
        address_out->sin_family = AF_INET;
        std::memcpy(&address_out->sin_addr, message + offset, 4);
    }
    return true;
}

bool mdns_read_aaaa(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                    sockaddr_in6* address_out)
{
    if (message == nullptr || length != 16 || !record_inside(size, offset, length)) {
        return false;
    }
    if (address_out != nullptr) {
        *address_out = sockaddr_in6();
        address_out->sin6_family = AF_INET6;
        std::memcpy(&address_out->sin6_addr, message + offset, 16);
    }
    return true;
}

// The shortest data is 7 bytes: three 16-bit numbers and the single zero of a root name. srv_out
// is written only once the target has been read too.
bool mdns_read_srv(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                   mdns_record_srv* srv_out)
{
    if (message == nullptr || length < 7 || !record_inside(size, offset, length)) {
        return false;
    }
    mdns_record_srv srv;
    srv.priority = read_u16(message + offset);
    srv.weight = read_u16(message + offset + 2);
    srv.port = read_u16(message + offset + 4);
    std::size_t name_at = offset + 6;
    // The target lies inside the record; pointers may lead anywhere before it.
    if (!mdns_read_name(message, offset + length, &name_at, &srv.target)) {
        return false;
    }
    if (srv_out != nullptr) {
        *srv_out = std::move(srv);
    }
    return true;
}

// Passing offset + length as the message size keeps the name from running past the record, while
// pointers can still reach earlier parts of the message.
bool mdns_read_ptr(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                   std::string* name_out)
{
    if (message == nullptr || length < 1 || !record_inside(size, offset, length)) {
        return false;
    }
    std::size_t name_at = offset;
    return mdns_read_name(message, offset + length, &name_at, name_out);
}

bool mdns_record_address(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length, ushort type,
                         std::string* text_out)
{
    // Large enough for the text of either family. Types other than A and AAAA give false and leave
    // text_out alone.
    char text[INET6_ADDRSTRLEN] = "";
    if (type == MDNS_TYPE_A) {
        sockaddr_in address;
        if (!mdns_read_a(message, size, offset, length, &address) ||
            ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)) == nullptr) {
            return false;
        }
    } else if (type == MDNS_TYPE_AAAA) {
        sockaddr_in6 address;
        if (!mdns_read_aaaa(message, size, offset, length, &address) ||
            ::inet_ntop(AF_INET6, &address.sin6_addr, text, sizeof(text)) == nullptr) {
            return false;
        }
    } else {
        return false;
    }
    if (text_out != nullptr) {
        *text_out = text;
    }
    return true;
}

// ---- Test seam ----

void mdns_set_test_endpoint(const mdns_test_endpoint* endpoint)
{
    Mdns_test_mode = endpoint != nullptr;
    Mdns_test_endpoint = endpoint != nullptr ? *endpoint : mdns_test_endpoint();
}

// Asks the system, as test sockets are bound without a fixed port. 0 means no open socket of that
// family, or a failed query.
ushort mdns_bound_port(int family)
{
    for (int i = 0; i < Mdns_socket_count; ++i) {
        if (Mdns_sockets[i].family != family) {
            continue;
        }
        sockaddr_storage own = {};
        socklen_t own_length = sizeof(own);
        if (::getsockname(Mdns_sockets[i].fd, reinterpret_cast<sockaddr*>(&own), &own_length) != 0) {
            return 0;
        }
        return family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&own)->sin_port)
                                 : ntohs(reinterpret_cast<const sockaddr_in6*>(&own)->sin6_port);
    }
    return 0;
}
