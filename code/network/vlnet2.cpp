/*
 * Runs one non-blocking UDP socket that carries every kind of traffic, the first byte of each
 * datagram naming its kind. socket_get_data empties the socket and sorts payloads into
 * Vlnet_queues by that byte; vlnet_get and vlnet_recvfrom read those queues and not the socket, so
 * they see nothing new until it has run. Sends go out through vlnet_send_datagram, which puts the
 * kind byte in front. Addresses are 16 bytes throughout, with IPv4 in its mapped IPv6 form, so
 * they can be compared byte by byte. The state is file-wide and unlocked, which ties all of this
 * to one thread.
 */
#include "network/vlnet2.h"

#include "network/multi_log.h"
#include "network/multi_rate.h"

#include "cfile/generic_log.h"
#include "cmdline/cmdline.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// Wraps the bytes because a plain array cannot be a vector element. They are in network order.
struct local_address {
    ubyte addr[16];
};

// Set last in vlnet_init, so it is true only once the socket and all the state below are ready.
bool Vlnet_initialized = false;
// The errno of the socket set-up's last failure, 0 none.
int Vlnet_last_error = 0;
int Vlnet_socket = -1;
// In host order, and the port really bound, which matters when the system picked it.
ushort Vlnet_local_port = 0;
// VLNET_IP_MODE_V4 and VLNET_IP_MODE_V6 as bits; 0 before the set-up or when no usable address was
// found.
int Vlnet_ip_mode = 0;
// IPv6 first, then the mapped IPv4 address, when both families are available.
std::vector<local_address> Vlnet_local_addresses;
uint Vlnet_local_ipv4 = 0; // network order
vlnet_buffer_list Vlnet_queues[VLNET_NUM_TYPES];
// The result buffer of vlnet_mask_addr, overwritten by each call.
ubyte Vlnet_masked[16];

constexpr ubyte Loopback_v6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr ubyte Loopback_mapped_v4[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};

// What a game datagram is counted beyond its payload under "udp(h)", for the
// headers that travel with it.
constexpr int UDP_HEADER_CHARGE = 34;

bool addr_is_zero(const ubyte address[16])
{
    for (int i = 0; i < 16; ++i) {
        if (address[i] != 0) {
            return false;
        }
    }
    return true;
}

bool addr_is_mapped_v4(const ubyte address[16])
{
    static constexpr ubyte prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address, prefix, sizeof(prefix)) == 0;
}

// A sequence number of -1 marks a free entry, so the old payload bytes need no clearing. A
// lowest_id of -1 means that nothing has been queued since the reset.
void queue_reset(vlnet_buffer_list& queue)
{
    for (vlnet_packet_buffer& entry : queue.vlnet_buffers) {
        entry.sequence_number = -1;
        entry.len = 0;
    }
    queue.next_sequence = 0;
    queue.lowest_id = -1;
    queue.highest_id = 0;
}

// Polls the socket with a zero time-out: 1 ready, 0 not, -1 an error.
int socket_ready(short events)
{
    pollfd entry = {Vlnet_socket, events, 0};
    const int result = ::poll(&entry, 1, 0);
    if (result < 0) {
        return -1;
    }
    // poll reports POLLERR even when it was not asked for. Counting it as ready lets the receive
    // or send that follows pick up the pending error.
    return result > 0 && (entry.revents & (events | POLLERR)) != 0 ? 1 : 0;
}

void add_local_address(const ubyte address[16])
{
    local_address entry;
    std::memcpy(entry.addr, address, 16);
    Vlnet_local_addresses.push_back(entry);
}

// The IP mode and the local address list for a socket bound to every
// interface: the first global address of each family, loopback only when the
// machine has nothing else.
void find_interface_addresses()
{
    ubyte v6[16] = {};
    ubyte v4[16] = {};
    bool have_v6 = false;
    bool have_v4 = false;
    bool loopback_v6 = false;
    bool loopback_v4 = false;

    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            // An interface can be listed without an address, so the null test has to come before
            // the family is read.
            if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0) {
                continue;
            }
            const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            if (entry->ifa_addr->sa_family == AF_INET6) {
                const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
                if (loopback) {
                    // Link-local addresses are passed over: they mean something only together with
                    // an interface scope, which the 16-byte entries do not hold.
                    loopback_v6 = true;
                } else if (!have_v6 && !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) {
                    std::memcpy(v6, &in6->sin6_addr, 16);
                    have_v6 = true;
                }
            } else if (entry->ifa_addr->sa_family == AF_INET) {
                const auto* in4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
                if (loopback) {
                    loopback_v4 = true;
                } else if (!have_v4) {
                    vlnet_map_ipv4(in4->sin_addr.s_addr, v4);
                    have_v4 = true;
                }
            }
        }
        ::freeifaddrs(list);
    }
    // Loopback stands in only when both families came up empty. A machine with a real IPv4 address
    // and just the IPv6 loopback ends up in IPv4 mode.
    if (!have_v6 && !have_v4) {
        if (loopback_v6) {
            std::memcpy(v6, Loopback_v6, 16);
            have_v6 = true;
        }
        if (loopback_v4) {
            std::memcpy(v4, Loopback_mapped_v4, 16);
            have_v4 = true;
        }
    }
    // IPv6 has to be added first: vlnet_get_local_addr takes entry 0 as IPv6 and entry 1 as IPv4
    // when both are present.
    if (have_v6) {
        Vlnet_ip_mode |= VLNET_IP_MODE_V6;
        add_local_address(v6);
    }
    if (have_v4) {
        Vlnet_ip_mode |= VLNET_IP_MODE_V4;
        add_local_address(v4);
        vlnet_note_local_ipv4(v4);
    }
}

} // namespace

// ---- Start-up and shut-down ----

bool vlnet_init(const net_address* bind_to)
{
    // A repeated call succeeds without looking at bind_to; changing the address or port takes a
    // vlnet_close first.
    if (Vlnet_initialized) {
        return true;
    }
    generic_log_open(LOGFILE_MULTI_LOG);

    // An all-zero address means every interface, the same as no address, but its port is still the
    // one used.
    const bool wildcard = bind_to == nullptr || addr_is_zero(bind_to->addr);
    sockaddr_in6 local = {};
    if (bind_to != nullptr) {
        vlnet_addr_to_sockaddr(bind_to, &local);
    } else {
        local.sin6_family = AF_INET6;
        local.sin6_addr = in6addr_any;
        int port = Cmdline_network_port;
        // Checked before the narrowing below, which would turn 70000 into 4464 without a word.
        // Port 0 asks the system for a free one.
        if (port > 65535) {
            multi_log_printf("Network ==> port %d given by -port is invalid, letting the system pick one", port);
            port = 0;
        }
        local.sin6_port = htons(static_cast<ushort>(port > 0 ? port : 0));
    }

    const int sock = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (sock < 0) {
        Vlnet_last_error = errno;
        multi_log_printf("Network ==> couldn't create the UDP socket: error %d", errno);
        return false;
    }
    // One socket for both families: IPv4 peers arrive in the mapped form.
    const int off = 0;
    ::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    // The socket is polled from the game's own loop, so no call on it may wait. Even after poll
    // reports data a receive on a blocking socket can stall, for instance when the datagram is
    // then discarded.
    const int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0) {
        Vlnet_last_error = errno;
        multi_log_printf("Network ==> couldn't make the UDP socket non-blocking: error %d", errno);
        ::close(sock);
        return false;
    }
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        // Saved at once, because the calls that follow may change errno before it is used again.
        const int error = errno;
        Vlnet_last_error = error;
        multi_log_printf("Network ==> couldn't bind the UDP socket to port %d: error %d%s", ntohs(local.sin6_port),
                         error, error == EADDRINUSE ? " (the port is in use)" : "");
        ::close(sock);
        return false;
    }
    // With port 0 only the system knows the number it chose, and vlnet_is_local_addr compares
    // against it.
    sockaddr_in6 bound = {};
    socklen_t bound_length = sizeof(bound);
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&bound), &bound_length) != 0) {
        Vlnet_last_error = errno;
        multi_log_printf("Network ==> couldn't read the UDP socket's port: error %d", errno);
        ::close(sock);
        return false;
    }

    // The shared state is written only from here on, after every step that can fail, so a failed
    // start leaves no half-open socket behind in it.
    Vlnet_socket = sock;
    Vlnet_local_port = ntohs(bound.sin6_port);
    Vlnet_ip_mode = 0;
    Vlnet_local_addresses.clear();
    Vlnet_local_ipv4 = 0;
    if (wildcard) {
        find_interface_addresses();
    } else {
        add_local_address(bind_to->addr);
        // The call also stores the four IPv4 bytes; its result tells whether the address was a
        // mapped one and so decides the mode.
        if (vlnet_note_local_ipv4(bind_to->addr)) {
            Vlnet_ip_mode = VLNET_IP_MODE_V4;
        } else {
            Vlnet_ip_mode = VLNET_IP_MODE_V6;
        }
    }
    for (vlnet_buffer_list& queue : Vlnet_queues) {
        queue_reset(queue);
    }
    Vlnet_initialized = true;
    Vlnet_last_error = 0;
    log_printf_category("Network", "Multiplayer socket bound to port %d (IP mode %d)\n", Vlnet_local_port,
                        Vlnet_ip_mode);
    return true;
}

// Returns the state to what it was before vlnet_init, dropping payloads still queued, so that
// vlnet_init can run again. Vlnet_last_error is kept.
void vlnet_close()
{
    // Called while the socket and the local state still exist; they are torn down after it.
    vlnet_rel_reset();
    if (Vlnet_socket >= 0) {
        ::close(Vlnet_socket);
    }
    Vlnet_socket = -1;
    Vlnet_initialized = false;
    Vlnet_local_port = 0;
    Vlnet_ip_mode = 0;
    Vlnet_local_addresses.clear();
    Vlnet_local_ipv4 = 0;
    for (vlnet_buffer_list& queue : Vlnet_queues) {
        queue_reset(queue);
    }
    generic_log_close(LOGFILE_MULTI_LOG);
}

bool vlnet_is_initialized()
{
    return Vlnet_initialized;
}

// Covers the set-up only: failed sends and receives are logged but not recorded here, and a
// successful vlnet_init sets it back to 0.
int vlnet_get_last_error()
{
    return Vlnet_last_error;
}

int vlnet_get_ip_mode()
{
    return Vlnet_ip_mode;
}

ushort vlnet_get_local_port()
{
    return Vlnet_local_port;
}

// Gives the IPv6 address when both families are present, as that entry comes first. With an empty
// list only the port is filled in.
net_address vlnet_local_address()
{
    net_address address;
    if (!Vlnet_local_addresses.empty()) {
        std::memcpy(address.addr, Vlnet_local_addresses[0].addr, sizeof(address.addr));
    }
    address.port = Vlnet_local_port;
    return address;
}

// ---- Receiving ----

void socket_get_data()
{
    if (!Vlnet_initialized) {
        return;
    }
    // One buffer serves the whole loop, because sorting copies each payload into a queue before
    // the next receive.
    ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
    // Repeats until the socket has nothing left, so one call per frame keeps up with any number of
    // waiting datagrams as far as the queues have room.
    for (;;) {
        const int ready = socket_ready(POLLIN);
        if (ready < 0) {
            multi_log_printf("Error %d doing a socket select on read", errno);
            return;
        }
        if (ready == 0) {
            return;
        }
        sockaddr_in6 from = {};
        socklen_t from_length = sizeof(from);
        const ssize_t got =
            ::recvfrom(Vlnet_socket, datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
        if (got < 0) {
            multi_log_printf("Socket error on socket_get_data()");
            return;
        }
        if (got == 0) {
            return;
        }
        vlnet_sort_datagram(datagram, static_cast<int>(got), from);
    }
}

// Takes the kind byte off and queues the rest: an 18-byte datagram becomes a 17-byte payload in
// the queue of its kind. Unknown kinds are logged and dropped.
void vlnet_sort_datagram(const ubyte* datagram, int length, const sockaddr_in6& from)
{
    if (datagram == nullptr || length < 1 || length > MAX_TOP_LAYER_PACKET_SIZE) {
        return;
    }
    const int kind = datagram[0];
    if (kind >= VLNET_NUM_TYPES) {
        multi_log_printf("Invalid packet_type found. Packet type %d does not exist", kind);
        return;
    }
    // A kind byte alone carries nothing. Queued payloads must not be empty, as vlnet_buffer_get
    // asserts and vlnet_get uses 0 for no packet.
    if (length == 1) {
        return;
    }
    vlnet_buffer_put(&Vlnet_queues[kind], datagram + 1, length - 1, from);
}

void vlnet_buffer_put(vlnet_buffer_list* queue, const ubyte* data, int length, const sockaddr_in6& from)
{
    // Payloads come from the wire: a length the entry cannot hold is dropped
    // in every build.
    if (queue == nullptr || data == nullptr || length <= 0 || length >= MAX_TOP_LAYER_PACKET_SIZE) {
        return;
    }
    // Any free entry will do, since the sequence number and not the position keeps the order.
    // After 0, 1 and 2 are queued and 0 is read, the next payload reuses that entry as number 3,
    // yet 1 is still read first.
    for (vlnet_packet_buffer& entry : queue->vlnet_buffers) {
        if (entry.sequence_number != -1) {
            continue;
        }
        std::memcpy(entry.data, data, static_cast<std::size_t>(length));
        entry.len = length;
        entry.from_addr = from;
        entry.sequence_number = queue->next_sequence;
        queue->highest_id = queue->next_sequence;
        ++queue->next_sequence;
        // Set here only for the first payload after a reset; from then on just the reading side
        // moves it.
        if (queue->lowest_id == -1) {
            queue->lowest_id = entry.sequence_number;
        }
        return;
    }
    // When every entry is taken the new payload is lost and the older ones stay. No sequence
    // number is used up, so the numbers keep running without the gaps that would stop
    // vlnet_buffer_get.
    multi_log_string("WARNING - Buffer overrun in vlnet");
}

// Takes the oldest payload, copying it out and freeing its entry. data_out needs room for the
// largest payload, MAX_TOP_LAYER_PACKET_SIZE - 1 bytes, because no capacity is passed in.
bool vlnet_buffer_get(vlnet_buffer_list* queue, ubyte* data_out, int* length_out, sockaddr_in6* from_out)
{
    // There are two empty states: never used, with lowest_id at -1, and read to the end. After one
    // put and one get lowest_id is 1 and highest_id is 0.
    if (queue == nullptr || queue->lowest_id == -1 || queue->lowest_id > queue->highest_id) {
        return false;
    }
    vlnet_packet_buffer* found = nullptr;
    for (vlnet_packet_buffer& entry : queue->vlnet_buffers) {
        if (entry.sequence_number == queue->lowest_id) {
            found = &entry;
            break;
        }
    }
    const bool found_buf = found != nullptr;
    Assert(found_buf);
    if (!found_buf) {
        return false;
    }
    Assertion(found->len > 0, "l->vlnet_buffers[idx].len > 0");
    std::memcpy(data_out, found->data, static_cast<std::size_t>(found->len));
    *length_out = found->len;
    if (from_out != nullptr) {
        *from_out = found->from_addr;
    }
    found->sequence_number = -1;
    // The next number is the next oldest payload, because numbers are handed out without gaps.
    ++queue->lowest_id;
    return true;
}

// Has two separate uses. With writefds it is a real select on the socket, where kind is ignored
// and a null timeout waits without limit. Without writefds it only tells whether the queue of that
// kind holds a payload, neither waiting nor touching the socket.
int vlnet_select(fd_set* readfds, fd_set* writefds, timeval* timeout, int kind)
{
    if (writefds != nullptr) {
        // FD_SET is undefined for a descriptor of FD_SETSIZE or more, so such a socket is refused.
        if (!Vlnet_initialized || Vlnet_socket >= FD_SETSIZE) {
            return -1;
        }
        FD_ZERO(writefds);
        FD_SET(Vlnet_socket, writefds);
        if (readfds != nullptr) {
            FD_ZERO(readfds);
            FD_SET(Vlnet_socket, readfds);
        }
        return ::select(Vlnet_socket + 1, readfds, writefds, nullptr, timeout);
    }
    if (kind < 0 || kind >= VLNET_NUM_TYPES) {
        return -1;
    }
    const vlnet_buffer_list& queue = Vlnet_queues[kind];
    if (queue.lowest_id != -1 && queue.lowest_id <= queue.highest_id) {
        return 1;
    }
    if (readfds != nullptr) {
        FD_ZERO(readfds);
    }
    return 0;
}

// Reads one payload from the queue of this kind, in the manner of recvfrom. An empty queue gives
// -1, just as bad arguments do, so a caller can loop until the result is negative. The buffer has
// to hold a payload of the largest size.
int vlnet_recvfrom(int kind, void* buffer, sockaddr* from, socklen_t* from_length)
{
    if (kind < 0 || kind >= VLNET_NUM_TYPES || buffer == nullptr) {
        return -1;
    }
    Assertion(from != nullptr && from_length != nullptr && *from_length >= static_cast<socklen_t>(sizeof(sockaddr_in6)),
              "A receive needs room for an IPv6 socket address");
    if (from == nullptr || from_length == nullptr || *from_length < static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        return -1;
    }
    int length = 0;
    sockaddr_in6 sender = {};
    if (!vlnet_buffer_get(&Vlnet_queues[kind], static_cast<ubyte*>(buffer), &length, &sender)) {
        return -1;
    }
    std::memcpy(from, &sender, sizeof(sender));
    *from_length = sizeof(sockaddr_in6);
    return length;
}

// Reads game traffic only, the VLNET_TYPE_UNRELIABLE queue. 0 means no packet, which is
// unambiguous as queued payloads have at least one byte.
int vlnet_get(void* buffer, net_address* from)
{
    if (!Vlnet_initialized || buffer == nullptr) {
        return 0;
    }
    int length = 0;
    sockaddr_in6 sender = {};
    if (!vlnet_buffer_get(&Vlnet_queues[VLNET_TYPE_UNRELIABLE], static_cast<ubyte*>(buffer), &length, &sender)) {
        return 0;
    }
    if (from != nullptr) {
        vlnet_sockaddr_to_addr(&sender, from);
    }
    return length;
}

// Empties the game queue alone; other kinds, and datagrams still waiting in the socket, are left.
void vlnet_flush()
{
    if (!Vlnet_initialized) {
        return;
    }
    ubyte discard[MAX_TOP_LAYER_PACKET_SIZE];
    int length = 0;
    while (vlnet_buffer_get(&Vlnet_queues[VLNET_TYPE_UNRELIABLE], discard, &length, nullptr)) {
    }
}

// ---- Sending ----

int vlnet_send(const net_address* to, const void* data, int length, int np_index)
{
    if (!Vlnet_initialized) {
        multi_log_printf("Network ==> Socket not inited in vlnet_send");
        return 0;
    }
    if (to == nullptr || data == nullptr) {
        return 0;
    }
    if (addr_is_zero(to->addr)) {
        multi_log_printf("Network ==> send to address is 0 in vlnet_send");
        return 0;
    }
    if (to->port == 0) {
        multi_log_printf("Network ==> destination port %d invalid in vlnet_send", to->port);
        return 0;
    }
    // A packet to this very socket is not sent, and the caller gets 0.
    if (vlnet_is_local_addr(to)) {
        return 0;
    }
    const int writable = socket_ready(POLLOUT);
    if (writable < 0) {
        multi_log_printf("Error on blocking select for write %d", errno);
        return 0;
    }
    // With the send buffer full the packet is dropped rather than holding up the game.
    if (writable == 0) {
        return 0;
    }
    // Recorded before the send, so a send that then fails is counted too. A 100-byte payload adds
    // 134 to the first figure and 100 to the second.
    multi_rate_record(np_index, "udp(h)", length + UDP_HEADER_CHARGE);
    multi_rate_record(np_index, "udp", length);

    sockaddr_in6 destination = {};
    vlnet_addr_to_sockaddr(to, &destination);
    const int sent = vlnet_send_datagram(data, length, VLNET_TYPE_UNRELIABLE,
                                         reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    return sent < 0 ? 0 : 1;
}

// The common way out for every kind, without the address checks and rate records of vlnet_send.
// The result is the system's byte count, kind byte included: a 17-byte payload returns 18.
// Negative means failure.
int vlnet_send_datagram(const void* payload, int len, int kind, const sockaddr* to, socklen_t to_length)
{
    Assert(len < MAX_TOP_LAYER_PACKET_SIZE);
    // The length must stay below the maximum by at least one, because the kind byte takes the
    // first place in the buffer.
    if (!Vlnet_initialized || payload == nullptr || to == nullptr || len < 0 || len >= MAX_TOP_LAYER_PACKET_SIZE ||
        kind < 0 || kind >= VLNET_NUM_TYPES) {
        return -1;
    }
    ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
    datagram[0] = static_cast<ubyte>(kind);
    std::memcpy(datagram + 1, payload, static_cast<std::size_t>(len));
    return static_cast<int>(
        ::sendto(Vlnet_socket, datagram, static_cast<std::size_t>(len) + 1, 0, to, to_length));
}

// ---- Addresses ----

void vlnet_addr_to_sockaddr(const net_address* address, sockaddr_in6* sockaddr_out)
{
    // Clears the flow and scope fields, which net_address has no place for. The address bytes are
    // already in network order, so only the port is converted.
    std::memset(sockaddr_out, 0, sizeof(*sockaddr_out));
    sockaddr_out->sin6_family = AF_INET6;
    sockaddr_out->sin6_port = htons(address->port);
    std::memcpy(&sockaddr_out->sin6_addr, address->addr, 16);
}

void vlnet_sockaddr_to_addr(const sockaddr_in6* sockaddr, net_address* address_out)
{
    std::memcpy(address_out->addr, &sockaddr->sin6_addr, 16);
    address_out->port = ntohs(sockaddr->sin6_port);
}

bool vlnet_sockaddr_to_v6(const sockaddr_storage* sockaddr, sockaddr_in6* sockaddr_out)
{
    if (sockaddr->ss_family == AF_INET6) {
        std::memcpy(sockaddr_out, sockaddr, sizeof(*sockaddr_out));
        return true;
    }
    Assertion(sockaddr->ss_family == AF_INET, "Invalid sockaddr type (%d)!", static_cast<int>(sockaddr->ss_family));
    if (sockaddr->ss_family != AF_INET) {
        return false;
    }
    sockaddr_in v4;
    std::memcpy(&v4, sockaddr, sizeof(v4));
    std::memset(sockaddr_out, 0, sizeof(*sockaddr_out));
    sockaddr_out->sin6_family = AF_INET6;
    // Copied without conversion, as both structures hold the port in network order.
    sockaddr_out->sin6_port = v4.sin_port;
    vlnet_map_ipv4(v4.sin_addr.s_addr, reinterpret_cast<ubyte*>(&sockaddr_out->sin6_addr));
    return true;
}

// Takes the address in network order, so its bytes are copied as they lie in memory behind ten
// zeros and two 0xFF bytes.
void vlnet_map_ipv4(uint ipv4, ubyte address_out[16])
{
    std::memset(address_out, 0, 16);
    // Zero stays all zero instead of becoming a mapped zero, so that addr_is_zero recognises the
    // unset address of either family.
    if (ipv4 == 0) {
        return;
    }
    address_out[10] = 0xFF;
    address_out[11] = 0xFF;
    std::memcpy(address_out + 12, &ipv4, 4);
}

bool vlnet_same(const net_address* a, const net_address* b)
{
    return a->port == b->port && std::memcmp(a->addr, b->addr, 16) == 0;
}

// Compares port and address only. The family, flow and scope fields are left out, as they can
// differ between a received address and a resolved one for the same peer.
bool vlnet_sockaddr_same(const sockaddr_in6* a, const sockaddr_in6* b)
{
    return a->sin6_port == b->sin6_port && std::memcmp(&a->sin6_addr, &b->sin6_addr, 16) == 0;
}

bool vlnet_is_local_addr(const net_address* address)
{
    // The port decides first: a second game on this machine uses another port and counts as a
    // remote peer.
    if (address->port != Vlnet_local_port) {
        return false;
    }
    // Loopback reaches this socket too, though the address list holds it only when nothing better
    // was found.
    if (std::memcmp(address->addr, Loopback_v6, 16) == 0 || std::memcmp(address->addr, Loopback_mapped_v4, 16) == 0) {
        return true;
    }
    for (const local_address& entry : Vlnet_local_addresses) {
        if (std::memcmp(address->addr, entry.addr, 16) == 0) {
            return true;
        }
    }
    return false;
}

char* vlnet_addr_to_string(const ubyte address[16], char* buffer, std::size_t buffer_length)
{
    if (buffer == nullptr || buffer_length == 0) {
        return buffer;
    }
    // Fails when the buffer is too short, and the text is then empty; INET6_ADDRSTRLEN bytes are
    // enough for any address.
    if (::inet_ntop(AF_INET6, address, buffer, static_cast<socklen_t>(buffer_length)) == nullptr) {
        buffer[0] = '\0';
    }
    return buffer;
}

const ubyte* vlnet_mask_addr(const ubyte address[16])
{
    std::memcpy(Vlnet_masked, address, 16);
    // A mapped IPv4 address loses its last byte, so one ending in 10, 1, 2, 77 becomes 10, 1, 2,
    // 0. An IPv6 address keeps its first 6 bytes. The result lasts until the next call.
    if (addr_is_mapped_v4(Vlnet_masked)) {
        Vlnet_masked[15] = 0;
    } else {
        std::memset(Vlnet_masked + 6, 0, 10);
    }
    return Vlnet_masked;
}

const ubyte* vlnet_get_local_addr(int family)
{
    if (family == AF_INET) {
        // Relies on the order in which find_interface_addresses fills the list. With IPv4 alone
        // its address is entry 0. The pointer leads into the list and is invalid once vlnet_init
        // or vlnet_close clears it.
        if (Vlnet_ip_mode == (VLNET_IP_MODE_V4 | VLNET_IP_MODE_V6) && Vlnet_local_addresses.size() >= 2) {
            return Vlnet_local_addresses[1].addr;
        }
        if (Vlnet_ip_mode == VLNET_IP_MODE_V4 && !Vlnet_local_addresses.empty()) {
            return Vlnet_local_addresses[0].addr;
        }
        return nullptr;
    }
    if (family == AF_INET6) {
        if ((Vlnet_ip_mode & VLNET_IP_MODE_V6) != 0 && !Vlnet_local_addresses.empty()) {
            return Vlnet_local_addresses[0].addr;
        }
        return nullptr;
    }
    return nullptr;
}

bool vlnet_note_local_ipv4(const ubyte address[16])
{
    // Any other address leaves the stored value as it was.
    if (!addr_is_mapped_v4(address)) {
        return false;
    }
    std::memcpy(&Vlnet_local_ipv4, address + 12, 4);
    return true;
}

uint vlnet_get_local_ipv4()
{
    return Vlnet_local_ipv4;
}

// ---- Names ----

bool vlnet_resolve(const char* host, const char* service, sockaddr_in6* sockaddr_out, int flags)
{
    // Narrows the lookup by what the socket can reach. A null host asks for the wildcard address,
    // a numeric one skips the name service, and a name is looked up only in the families of the IP
    // mode. Mode 0, as before vlnet_init, counts as IPv4 only.
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_V4MAPPED;
    if ((flags & VLNET_RESOLVE_NUMERIC_SERVICE) != 0) {
        hints.ai_flags |= AI_NUMERICSERV;
    }
    if (host == nullptr) {
        hints.ai_flags |= AI_PASSIVE;
    } else if (vlnet_is_numeric_addr(host)) {
        hints.ai_flags |= AI_NUMERICHOST;
    } else if ((Vlnet_ip_mode & VLNET_IP_MODE_V6) == 0) {
        hints.ai_family = AF_INET;
    } else if (Vlnet_ip_mode == VLNET_IP_MODE_V6) {
        hints.ai_family = AF_INET6;
    }

    addrinfo* list = nullptr;
    const int error = ::getaddrinfo(host, service, &hints, &list);
    if (error != 0) {
        char message[1024];
        // EAI_SYSTEM means that the real reason is in errno, so it has to be read before any other
        // call.
        const char* text = error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error);
        std::snprintf(message, sizeof(message), "%s", text != nullptr ? text : "");
        multi_log_printf("getaddrinfo() => %s", message);
        if (list != nullptr) {
            ::freeaddrinfo(list);
        }
        return false;
    }

    const bool prefer_v4 = (flags & VLNET_RESOLVE_PREFER_V4) != 0 &&
                           Vlnet_ip_mode == (VLNET_IP_MODE_V4 | VLNET_IP_MODE_V6);
    bool result = false;
    bool written = false;
    // The first usable entry wins, except that with prefer_v4 an IPv6 entry is only held in
    // reserve. For a list of IPv6 then IPv4, the IPv6 address is written, the loop goes on, and
    // the IPv4 address replaces it. With no IPv4 entry the first IPv6 one stays.
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        const int family = entry->ai_family;
        if ((family != AF_INET && family != AF_INET6) || entry->ai_addr == nullptr) {
            continue;
        }
        // A null sockaddr_out asks only whether the name resolves.
        if (sockaddr_out != nullptr) {
            if (family == AF_INET) {
                sockaddr_storage v4 = {};
                std::memcpy(&v4, entry->ai_addr, sizeof(sockaddr_in));
                vlnet_sockaddr_to_v6(&v4, sockaddr_out);
                written = true;
            } else if (!written) {
                std::memcpy(sockaddr_out, entry->ai_addr, sizeof(sockaddr_in6));
                written = true;
            }
        }
        result = true;
        if (prefer_v4 && sockaddr_out != nullptr && family == AF_INET6) {
            continue;
        }
        break;
    }
    ::freeaddrinfo(list);
    return result;
}

bool vlnet_get_addr(const char* host, ushort port, sockaddr_in6* sockaddr_out, int flags)
{
    // The largest port, 65535, has five digits, so the text fits.
    char service[8];
    std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));
    return vlnet_resolve(host, service, sockaddr_out, flags | VLNET_RESOLVE_NUMERIC_SERVICE);
}

bool vlnet_split_host_port(const char* text, std::string* host_out, std::string* port_out)
{
    host_out->clear();
    port_out->clear();
    if (text == nullptr) {
        return false;
    }
    const std::string whole(text);
    const std::size_t bracket = whole.find('[');
    const std::size_t colon = whole.find(':');
    const std::size_t dot = whole.find('.');
    // The bracketed form, needed because an IPv6 address has colons of its own. The first colon
    // must lie between the brackets, and only a colon after the closing one starts a port; without
    // it the port stays empty.
    if (bracket != std::string::npos && colon != std::string::npos) {
        const std::size_t close = whole.rfind(']');
        if (close == std::string::npos || close < bracket || colon < bracket || colon > close) {
            return false;
        }
        *host_out = whole.substr(bracket + 1, close - bracket - 1);
        const std::size_t last_colon = whole.rfind(':');
        if (last_colon > close) {
            *port_out = whole.substr(last_colon + 1);
        }
        return true;
    }
    // A colon after a dot separates a port: "game.example:7000" gives "game.example" and "7000".
    // Without a dot the colons are taken as part of an address, and the whole text becomes the
    // host.
    if (dot != std::string::npos && colon != std::string::npos && colon > dot) {
        *host_out = whole.substr(0, colon);
        *port_out = whole.substr(colon + 1);
        return true;
    }
    *host_out = whole;
    return true;
}

// Accepts a bare address of either family; brackets or a port make it fail.
bool vlnet_is_numeric_addr(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    in6_addr v6;
    in_addr v4;
    return ::inet_pton(AF_INET6, text, &v6) == 1 || ::inet_pton(AF_INET, text, &v4) == 1;
}

// Numeric text is settled without a lookup. Anything else is split and its host resolved, which
// can block on the name service; the port part is not examined.
bool vlnet_is_valid_ip_string(const char* text)
{
    if (vlnet_is_numeric_addr(text)) {
        return true;
    }
    std::string host;
    std::string port;
    if (!vlnet_split_host_port(text, &host, &port)) {
        return false;
    }
    return vlnet_resolve(host.c_str(), nullptr, nullptr, 0);
}
