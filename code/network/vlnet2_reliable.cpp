/*
 * Carries ordered, acknowledged packets over the shared datagram socket by keeping a table of
 * connections and pumping it from vlnet_rel_work. A pump pass fills the receive queues, hands
 * reliable datagrams one by one to vlnet_rel_process_datagram, and then runs the timers that
 * resend, send heartbeats and expire connections. A sent packet lives as a copy in its socket's
 * send slots until its acknowledgement arrives; a received one waits in the receive slots until
 * vlnet_rel_get reaches its sequence number. Sending, receiving and accepting all pump first, so
 * the status and slots they look at are current. vlnet_server_socket decides which side of the
 * handshake a socket plays.
 */
#include "network/vlnet2.h"

#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_rate.h"

#include "io/timer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

reliable_socket Reliable_sockets[VLNET_MAX_RELIABLE_SOCKETS];
int vlnet_server_socket = -1;

namespace {

// When this machine last sent its I-am-here; rel_repeat_iamhere measures IAMHERE_REPEAT from it.
// One value is enough because a client has a single server connection.
float iamhere_sent_time = 0.0f;
// Set once the server has acknowledged the connection request. It starts the 30 s that
// rel_run_timers allows the client's own socket to stay in limbo.
float server_connect_time = 0.0f;

// How long the connect waits for the acknowledgement of its request, and
// then for the I-am-here exchange.
constexpr float CONNECT_WAIT = 7.0f;
constexpr float IAMHERE_WAIT = 2.0f;
constexpr float IAMHERE_REPEAT = 0.75f;
// Ten intervals fit into CONNECTION_TIMEOUT (30 / 3), so an idle connection survives the loss of
// several heartbeats in a row.
constexpr float HEARTBEAT_INTERVAL = 3.0f;
constexpr float CONNECTION_TIMEOUT = 30.0f;
// Whoever can send a datagram can send connection requests, each of which
// takes a socket until its handshake ends. A machine lets such a socket go
// when no I-am-here came this long after the request (a client sends one at
// once on the acknowledgement and repeats it every 0.75 s), or when the game
// did not accept the connection this long after its I-am-here (a master
// accepts one each frame, a client none), and holds at most this many
// unfinished handshakes for one address, so that a stranger's requests
// cannot fill the table and keep everyone else out. A stranger with many
// addresses still can: a peer the game expects (a participant the master
// accepted waits for its connection) is held to no such limit, takes the
// socket of a stranger's unfinished handshake when none is free, and is
// accepted ahead of strangers; and this machine's own connection to its
// server takes such a socket too. Connected sockets are never given up for
// a request.
constexpr float HANDSHAKE_WAIT = 5.0f;
constexpr int MAX_UNFINISHED_PER_ADDRESS = 3;
// A copy whose send would block is dated this far back, so that it goes out
// again on the next pass.
constexpr float WOULD_BLOCK_BACKDATE = 3.0f;
// Sequence numbers this far from the expected one, either way, are dropped.
constexpr int MAX_SEQUENCE_DISTANCE = 149;

// A decoded header. data points into the datagram it was read from, so it is valid only as long as
// the caller's buffer is.
struct rel_header {
    ubyte type = 0;
    ushort seq = 0;
    ushort data_len = 0;
    float send_time = 0.0f;
    const ubyte* data = nullptr;
};

float rel_now()
{
    return static_cast<float>(timer_milliseconds()) / 1000.0f;
}

// Compares the distance between the two times, so a clock that jumps back by more than the given
// seconds counts as elapsed too.
bool rel_older_than(float then, float now, float seconds)
{
    return std::fabs(now - then) > seconds;
}

// Low byte first, whatever the byte order of the machine: REL_CONNECT_SEQ, 322 or 0x0142, travels
// as 0x42 0x01.
ushort read_u16(const ubyte* p)
{
    return static_cast<ushort>(p[0] | (p[1] << 8));
}

void write_u16(ubyte* p, ushort value)
{
    p[0] = static_cast<ubyte>(value);
    p[1] = static_cast<ubyte>(value >> 8);
}

// Reads the header of a reliable datagram. The datagram must hold exactly the
// data its header announces: a shorter one would be stored or read with bytes
// it never carried, and a longer one is no packet of this layer.
bool rel_read_header(const ubyte* data, int length, rel_header* out)
{
    if (data == nullptr || length < REL_HEADER_SIZE) {
        return false;
    }
    // Layout: type in byte 0, padding in byte 1, seq in 2-3, data_len in 4-5, send_time in 6-9,
    // data from byte 10. An acknowledgement with its two data bytes is therefore 12 bytes long.
    out->type = data[0];
    out->seq = read_u16(data + 2);
    out->data_len = read_u16(data + 4);
    // The time travels as the bit pattern of a float, low byte first. It is assembled as an
    // integer and then copied with memcpy, which avoids reading the buffer through a misaligned
    // float pointer.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(data[6 + i]) << (8 * i);
    }
    std::memcpy(&out->send_time, &bits, sizeof(bits));
    out->data = data + REL_HEADER_SIZE;
    return length == REL_HEADER_SIZE + out->data_len;
}

// Builds and sends one reliable datagram: the send's result.
int rel_send_packet(const sockaddr_in6& peer, ubyte type, ushort seq, float send_time, const ubyte* data,
    int data_len)
{
    // 10 header bytes and a full block of 1221 make 1231, which with the kind byte is exactly
    // MAX_TOP_LAYER_PACKET_SIZE. A larger block or header needs that limit raised as well.
    ubyte packet[REL_HEADER_SIZE + VLNET_RELIABLE_BLOCK];
    if (data_len < 0 || data_len > VLNET_RELIABLE_BLOCK) {
        return -1;
    }
    packet[0] = type;
    packet[1] = 0;
    write_u16(packet + 2, seq);
    write_u16(packet + 4, static_cast<ushort>(data_len));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &send_time, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
        packet[6 + i] = static_cast<ubyte>(bits >> (8 * i));
    }
    if (data_len > 0) {
        std::memcpy(packet + REL_HEADER_SIZE, data, static_cast<std::size_t>(data_len));
    }
    return vlnet_send_datagram(packet, REL_HEADER_SIZE + data_len, VLNET_TYPE_RELIABLE,
        reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
}

// Reads errno, so it means something only directly after a failed send, before another call can
// change errno.
bool send_would_block()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Id 0 passes although it is never handed out. Record 0 stays REL_STATUS_UNUSED, so calls that
// need a connection turn it away by its status.
bool valid_id(int socket)
{
    return socket >= 0 && socket < VLNET_MAX_RELIABLE_SOCKETS;
}

// A non-null block is what marks a slot as taken in both windows, so releasing the blocks also
// empties the slots, whatever lengths and sequence numbers remain in them.
void rel_free_copies(reliable_socket& rsocket)
{
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        rsocket.send_buffers[i].reset();
        rsocket.recv_buffers[i].reset();
    }
}

// Returns the record to the state rel_first_unused looks for. The peer's address is lost here, so
// anything still to be sent to the peer must go out first. vlnet_server_socket is not touched; a
// caller that drops the client's own connection resets it itself.
void rel_clear_socket(reliable_socket& rsocket)
{
    rel_free_copies(rsocket);
    std::fill(std::begin(rsocket.send_lengths), std::end(rsocket.send_lengths), 0);
    std::fill(std::begin(rsocket.recv_len), std::end(rsocket.recv_len), 0);
    std::fill(std::begin(rsocket.send_seq), std::end(rsocket.send_seq), ushort{0});
    std::fill(std::begin(rsocket.recv_seq), std::end(rsocket.recv_seq), ushort{0});
    std::fill(std::begin(rsocket.send_times), std::end(rsocket.send_times), 0.0f);
    rsocket.last_received = 0.0f;
    rsocket.last_sent = 0.0f;
    rsocket.peer_addr = {};
    rsocket.status = REL_STATUS_UNUSED;
    rsocket.next_expected_seq = 0;
    rsocket.next_send_seq = 0;
    rsocket.ping_slot = 0;
    std::fill(std::begin(rsocket.ping_samples), std::end(rsocket.ping_samples), 0.0f);
    rsocket.ping_sample_count = 0;
    rsocket.ping_estimate = 0.0f;
    rsocket.handshake_time = 0.0f;
}

int rel_first_unused()
{
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        if (Reliable_sockets[i].status == REL_STATUS_UNUSED) {
            return i;
        }
    }
    return -1;
}

// Each block has the full size whatever the packet's length. A failed allocation is reported and
// gives a null pointer instead of an exception, so callers must check the result before they copy
// into it.
std::unique_ptr<ubyte[]> rel_new_block()
{
    std::unique_ptr<ubyte[]> block(new (std::nothrow) ubyte[VLNET_RELIABLE_BLOCK]);
    if (!block) {
        report_out_of_memory();
    }
    return block;
}

// The format must take a string and then an integer, the masked address and the port. The masked
// copy belongs to vlnet_mask_addr and changes with its next call, so it is turned into text at
// once.
void log_sender(const char* format, const sockaddr_in6& from)
{
    char text[64];
    vlnet_addr_to_string(vlnet_mask_addr(reinterpret_cast<const ubyte*>(&from.sin6_addr)), text, sizeof(text));
    multi_log_printf(format, text[0] != '\0' ? text : "unknown", ntohs(from.sin6_port));
}

// Sockets whose handshake with a peer of that address (any port) has not
// ended: in limbo, or waiting to be accepted.
int rel_unfinished_from(const sockaddr_in6& from)
{
    int count = 0;
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        const reliable_socket& rsocket = Reliable_sockets[i];
        if ((rsocket.status == REL_STATUS_LIMBO || rsocket.status == REL_STATUS_IAMHERE) &&
            std::memcmp(&rsocket.peer_addr.sin6_addr, &from.sin6_addr, sizeof(from.sin6_addr)) == 0) {
            ++count;
        }
    }
    return count;
}

// Whether the game waits for a connection from the peer.
bool rel_expected(const sockaddr_in6& peer)
{
    net_address addr;
    vlnet_sockaddr_to_addr(&peer, &addr);
    return multi_awaits_reliable_connection(&addr);
}

// Clears the socket of the oldest unfinished handshake that no one expects,
// for an expected peer or this machine's own connection to its server: its
// id, -1 when there is none.
int rel_give_way()
{
    int oldest = -1;
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        const reliable_socket& rsocket = Reliable_sockets[i];
        // This machine's own connection to its server is also in limbo during its handshake and
        // must not be sacrificed for a peer.
        if (i == vlnet_server_socket ||
            (rsocket.status != REL_STATUS_LIMBO && rsocket.status != REL_STATUS_IAMHERE) ||
            rel_expected(rsocket.peer_addr)) {
            continue;
        }
        if (oldest < 0 || rsocket.handshake_time < Reliable_sockets[oldest].handshake_time) {
            oldest = i;
        }
    }
    if (oldest >= 0) {
        multi_log_printf("Reliable socket (%d) of an unfinished connection gives way", oldest);
        rel_clear_socket(Reliable_sockets[oldest]);
    }
    return oldest;
}

void rel_handle_connect_request(const rel_header& header, const sockaddr_in6& from, float now)
{
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        const reliable_socket& rsocket = Reliable_sockets[i];
        // The peer repeats its request when it did not see the acknowledgement, so it gets another
        // one and no second socket. handshake_time is left alone: repeated requests do not extend
        // the 5 s the handshake may take.
        if ((rsocket.status == REL_STATUS_CONNECTED || rsocket.status == REL_STATUS_LIMBO) &&
            vlnet_sockaddr_same(&rsocket.peer_addr, &from)) {
            multi_log_printf("Received duplicate connection request. %d", i);
            rel_send_ack(rsocket.peer_addr, header.seq, header.send_time);
            return;
        }
    }
    const bool expected = rel_expected(from);
    // Ports are ignored in the count: with three handshakes open from ports 5001, 5002 and 5003 of
    // one address, a request from its port 5004 is refused. An expected peer skips this test.
    if (!expected && rel_unfinished_from(from) >= MAX_UNFINISHED_PER_ADDRESS) {
        log_sender("Refused connection request from [%s]:%d: its address has too many unfinished connections",
            from);
        return;
    }
    int id = rel_first_unused();
    // Another handshake is given up only when the table is full and the game expects this peer; an
    // unexpected one is turned away without an answer.
    if (id < 0 && expected) {
        id = rel_give_way();
    }
    if (id < 0) {
        multi_log_printf("Out of incoming reliable connection sockets");
        return;
    }
    reliable_socket& rsocket = Reliable_sockets[id];
    // Clearing comes before the fields are set, so sequence numbers start at 0 on this side, as
    // they do in the client's freshly cleared socket.
    rel_clear_socket(rsocket);
    rsocket.peer_addr = from;
    rsocket.status = REL_STATUS_LIMBO;
    rsocket.last_received = now;
    rsocket.handshake_time = now;
    log_sender("Connect from [%s]:%d", from);
    rel_send_ack(rsocket.peer_addr, header.seq, header.send_time);
}

void rel_handle_ack(reliable_socket& rsocket, const rel_header& header, float now)
{
    if (header.data_len < 2) {
        return;
    }
    // The acknowledgement returns the send time of the copy it answers, so both times come from
    // this machine's clock and the two machines need no common time. A resent copy carries its own
    // new time, so the sample measures that copy's trip.
    rsocket.ping_samples[rsocket.ping_slot] = now - header.send_time;
    ++rsocket.ping_sample_count;
    // Until ten samples are in, the estimate stays 0 and rel_run_timers uses its fixed resend
    // interval. From then on each acknowledgement replaces the oldest sample; sorting works on a
    // copy because ping_samples must keep its arrival order.
    if (rsocket.ping_sample_count >= VLNET_PING_SAMPLES) {
        float sorted[VLNET_PING_SAMPLES];
        std::copy(std::begin(rsocket.ping_samples), std::end(rsocket.ping_samples), sorted);
        std::sort(std::begin(sorted), std::end(sorted));
        rsocket.ping_estimate = (sorted[5] + sorted[6]) / 2.0f;
    }
    rsocket.ping_slot = static_cast<ushort>((rsocket.ping_slot + 1) % VLNET_PING_SAMPLES);
    // The acknowledged number is in the data; the header's own seq is 0 in an acknowledgement. A
    // repeated acknowledgement finds no matching copy and frees nothing.
    const ushort acked = read_u16(header.data);
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        if (rsocket.send_buffers[i] && rsocket.send_seq[i] == acked) {
            rsocket.send_buffers[i].reset();
            rsocket.send_lengths[i] = 0;
        }
    }
}

void rel_handle_data(reliable_socket& rsocket, const rel_header& header)
{
    // The cast keeps the distance modulo 65536, so it works across the wrap: with 65530 expected,
    // packet 4 gives d = 10, ten ahead, while packet 65520 gives d = 65526, ten behind. Distances
    // 0 to 148 are new packets; those up to 148 behind were delivered before.
    const int d = static_cast<ushort>(header.seq - rsocket.next_expected_seq);
    if (d >= MAX_SEQUENCE_DISTANCE && 65536 - d >= MAX_SEQUENCE_DISTANCE) {
        multi_log_printf("Received reliable packet out of order!");
        return;
    }
    bool held = false;
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        if (rsocket.recv_buffers[i] && rsocket.recv_seq[i] == header.seq) {
            held = true;
            break;
        }
    }
    // A packet that is already held or was already delivered is not stored again but still reaches
    // the acknowledgement below. Its sender repeats it because the earlier acknowledgement was
    // lost or late, and would go on doing so without an answer.
    if (d < MAX_SEQUENCE_DISTANCE && !held) {
        if (header.data_len > VLNET_RELIABLE_BLOCK) {
            multi_log_printf("Received oversized reliable packet!");
            return;
        }
        int slot = -1;
        for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
            if (!rsocket.recv_buffers[i]) {
                slot = i;
                break;
            }
        }
        if (slot < 0) {
            return; // no room: unacknowledged, so the peer sends it again
        }
        // Returning without an acknowledgement when no block can be had leaves the packet with its
        // sender, which transmits it again later.
        rsocket.recv_buffers[slot] = rel_new_block();
        if (!rsocket.recv_buffers[slot]) {
            return;
        }
        std::memcpy(rsocket.recv_buffers[slot].get(), header.data, header.data_len);
        rsocket.recv_len[slot] = header.data_len;
        rsocket.recv_seq[slot] = header.seq;
    }
    rel_send_ack(rsocket.peer_addr, header.seq, header.send_time);
}

void rel_handle_connected(reliable_socket& rsocket, const rel_header& header, float now)
{
    switch (header.type) {
    case REL_ACK:
        rel_handle_ack(rsocket, header, now);
        break;
    case REL_DATA:
    case REL_DATA_ALT:
        rel_handle_data(rsocket, header);
        break;
    default:
        break; // heartbeats and closes only refresh the time
    }
}

bool is_data(ubyte type)
{
    return type == REL_DATA || type == REL_DATA_ALT;
}

// A client keeps repeating its I-am-here while the server has not answered.
void rel_repeat_iamhere(float now)
{
    if (!valid_id(vlnet_server_socket)) {
        return;
    }
    reliable_socket& rsocket = Reliable_sockets[vlnet_server_socket];
    if (rsocket.status != REL_STATUS_LIMBO || !rel_older_than(iamhere_sent_time, now, IAMHERE_REPEAT)) {
        return;
    }
    const int sent = rel_send_packet(rsocket.peer_addr, REL_IAMHERE, REL_IAMHERE_SEQ, now, nullptr, 0);
    iamhere_sent_time = now;
    rsocket.last_sent = sent < 0 && send_would_block() ? now - IAMHERE_REPEAT : now;
}

void rel_run_timers(float now)
{
    for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
        reliable_socket& rsocket = Reliable_sockets[id];
        // A client's own connection to its server gives up 30 s after the
        // connect; every other unfinished handshake is a peer's that
        // connects to this machine, on a client as on a server.
        if (id == vlnet_server_socket && rsocket.status == REL_STATUS_LIMBO) {
            if (rel_older_than(server_connect_time, now, CONNECTION_TIMEOUT)) {
                multi_log_printf("Reliable socket (%d) timed out in vlnet_rel_work().", id);
                rsocket.status = REL_STATUS_DISCONNECTED;
            }
            continue;
        }
        // The 5 s run separately for each step: a request at 100.0 s must be followed by its
        // I-am-here by 105.0 s, and an I-am-here at 100.3 s must be accepted by 105.3 s. No one
        // holds the id yet, so the record is cleared at once.
        if (rsocket.status == REL_STATUS_LIMBO || rsocket.status == REL_STATUS_IAMHERE) {
            if (rel_older_than(rsocket.handshake_time, now, HANDSHAKE_WAIT)) {
                if (rsocket.status == REL_STATUS_LIMBO) {
                    multi_log_printf("Reliable (but in limbo) socket (%d) timed out in vlnet_rel_work().", id);
                } else {
                    multi_log_printf("Reliable socket (%d) was not accepted in time in vlnet_rel_work().", id);
                }
                rel_clear_socket(rsocket);
            }
            continue;
        }
        if (rsocket.status != REL_STATUS_CONNECTED) {
            continue;
        }
        // A resend waits a quarter longer than the measured round trip: an estimate of 0.4 s gives
        // 0.5 s. Below 0.2 s the wait is 0.2 s, so fast links are not flooded; with no estimate
        // yet, or one above 3 s, it is 0.75 s.
        float interval = 1.25f * rsocket.ping_estimate;
        if (std::fabs(rsocket.ping_estimate) < 0.00001f || rsocket.ping_estimate > 3.0f) {
            interval = 0.75f;
        } else if (rsocket.ping_estimate < 0.2f) {
            interval = 0.2f;
        }
        for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
            if (!rsocket.send_buffers[i] || std::fabs(now - rsocket.send_times[i]) < interval) {
                continue;
            }
            // The copy keeps its sequence number but goes out with the current time, which the
            // acknowledgement will return. After an error other than a blocked send, send_times
            // stays as it was, so the copy is still due on the next pass.
            const int sent = rel_send_packet(rsocket.peer_addr, REL_DATA, rsocket.send_seq[i], now,
                rsocket.send_buffers[i].get(), rsocket.send_lengths[i]);
            if (sent >= 0) {
                rsocket.last_sent = now;
                rsocket.send_times[i] = now;
            } else if (send_would_block()) {
                rsocket.send_times[i] = now - WOULD_BLOCK_BACKDATE;
            }
        }
        // Any data sent above has just refreshed last_sent, so heartbeats go out only on idle
        // connections. A newly accepted socket still has last_sent 0 and gets its first heartbeat
        // as soon as the clock is past 3 s.
        if (rel_older_than(rsocket.last_sent, now, HEARTBEAT_INTERVAL)) {
            if (rel_send_packet(rsocket.peer_addr, REL_HEARTBEAT, 0, now, nullptr, 0) >= 0) {
                rsocket.last_sent = now;
            }
        }
        if (rel_older_than(rsocket.last_received, now, CONNECTION_TIMEOUT)) {
            multi_log_printf("Reliable Socket (%d) timed out in vlnet_rel_work().", id);
            rsocket.status = REL_STATUS_DISCONNECTED;
        }
    }
}

} // namespace

// seq goes into the data and the header's seq stays 0. send_time must be the one received with the
// packet, not the current time, since the peer computes its round trip from it.
void rel_send_ack(const sockaddr_in6& peer, ushort seq, float send_time)
{
    ubyte data[2];
    write_u16(data, seq);
    if (rel_send_packet(peer, REL_ACK, 0, send_time, data, 2) < 0) {
        multi_log_printf("TCP SENDTO failed in rel_send_ack()");
    }
}

void vlnet_rel_process_datagram(const ubyte* data, int length, const sockaddr_in6& from)
{
    rel_header header;
    if (!rel_read_header(data, length, &header)) {
        multi_log_printf("Received reliable packet of %d bytes that does not match its header", length);
        return;
    }
    const float now = rel_now();
    if (header.type == REL_CONNECT_REQUEST) {
        rel_handle_connect_request(header, from, now);
        return;
    }
    int id = -1;
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        // The port is compared too, so two peers behind one address have separate sockets. Unused
        // records are skipped because their address is only zeros.
        if (Reliable_sockets[i].status != REL_STATUS_UNUSED &&
            vlnet_sockaddr_same(&Reliable_sockets[i].peer_addr, &from)) {
            id = i;
            break;
        }
    }
    if (id < 0) {
        multi_log_printf("Received reliable data from unconnected client.");
        log_sender("Received from [%s]:%d\n", from);
        return;
    }
    reliable_socket& rsocket = Reliable_sockets[id];
    // Any well-formed datagram from the peer counts as a sign of life, whatever its type and the
    // socket's status.
    rsocket.last_received = now;
    // The client's side of the handshake belongs to its own connection to
    // its server; any other socket is a peer's connecting to this machine.
    const bool client = id == vlnet_server_socket;
    switch (rsocket.status) {
    case REL_STATUS_CONNECTED:
        rel_handle_connected(rsocket, header, now);
        break;
    case REL_STATUS_LIMBO:
        if (client) {
            // The data length is tested before the number is read: an acknowledgement without data
            // would have read_u16 look past the end of the datagram.
            if (header.type == REL_ACK && header.data_len >= 2 && read_u16(header.data) == REL_IAMHERE_SEQ) {
                rsocket.status = REL_STATUS_CONNECTED;
                multi_log_printf("Got ACK for IAMHERE!");
            } else if (is_data(header.type)) {
                rsocket.status = REL_STATUS_CONNECTED;
                rel_handle_data(rsocket, header);
            }
        } else if (header.type == REL_IAMHERE) {
            rsocket.status = REL_STATUS_IAMHERE;
            rsocket.handshake_time = now;
            rel_send_ack(rsocket.peer_addr, REL_IAMHERE_SEQ, header.send_time);
            multi_log_printf("Got IAMHERE!");
        }
        break;
    default:
        // For the client this is a timed-out connection, which data from the server brings back to
        // life. On a peer's socket that waits to be accepted, data is neither stored nor
        // acknowledged; the peer keeps its copy and sends it again.
        if (client && is_data(header.type)) {
            rsocket.status = REL_STATUS_CONNECTED;
            rel_handle_data(rsocket, header);
        }
        break;
    }
}

void vlnet_rel_work()
{
    if (!vlnet_is_initialized()) {
        return;
    }
    // The order matters: arrivals are handled before the timers run, so an acknowledgement that is
    // already waiting stops a resend, and a datagram that is already waiting prevents a time-out.
    socket_get_data();
    rel_repeat_iamhere(rel_now());

    ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
    for (;;) {
        sockaddr_in6 from = {};
        socklen_t from_length = sizeof(from);
        const int length =
            vlnet_recvfrom(VLNET_TYPE_RELIABLE, datagram, reinterpret_cast<sockaddr*>(&from), &from_length);
        if (length < 0) {
            break;
        }
        vlnet_rel_process_datagram(datagram, length, from);
    }
    rel_run_timers(rel_now());
}

void vlnet_rel_connect_to_server(int* socket_out, const net_address* server)
{
    *socket_out = -1;
    sockaddr_in6 server_addr = {};
    vlnet_addr_to_sockaddr(server, &server_addr);

    // An acknowledgement left over from an earlier attempt carries the same REL_CONNECT_SEQ and
    // would pass for the answer to this request, so the queue is emptied before the request goes
    // out.
    ubyte discard[MAX_TOP_LAYER_PACKET_SIZE];
    for (;;) {
        sockaddr_in6 from = {};
        socklen_t from_length = sizeof(from);
        if (vlnet_recvfrom(VLNET_TYPE_RELIABLE, discard, reinterpret_cast<sockaddr*>(&from), &from_length) < 0) {
            break;
        }
    }

    if (rel_send_packet(server_addr, REL_CONNECT_REQUEST, REL_CONNECT_SEQ, rel_now(), nullptr, 0) < 0) {
        multi_log_printf("Unable to send UDP packet in vlnet_rel_connect_to_server()! -- %d", errno);
        return;
    }

    const float requested = rel_now();
    bool acked = false;
    // The pump does not run here: the loop reads the queue itself and discards whatever is not the
    // awaited acknowledgement. vlnet_select without a write set only looks at the queue, so
    // socket_get_data must fill it first.
    while (!acked && !rel_older_than(requested, rel_now(), CONNECT_WAIT)) {
        socket_get_data();
        if (vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_RELIABLE) != 1) {
            continue;
        }
        multi_log_printf("selected() in vlnet_rel_connect_to_server()");
        ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
        sockaddr_in6 from = {};
        socklen_t from_length = sizeof(from);
        const int length =
            vlnet_recvfrom(VLNET_TYPE_RELIABLE, datagram, reinterpret_cast<sockaddr*>(&from), &from_length);
        if (length < 0) {
            continue;
        }
        multi_log_printf("received data after select in vlnet_rel_connect_to_server()");
        multi_log_printf("about to check ack_header.type");
        rel_header header;
        const bool whole = rel_read_header(datagram, length, &header);
        if (!whole || header.type != REL_ACK) {
            multi_log_printf("Received something that isn't an ACK in vlnet_rel_connect_to_server().");
        } else if (header.data_len < 2 || read_u16(header.data) != REL_CONNECT_SEQ) {
            multi_log_printf("Received out of sequence ACK in vlnet_rel_connect_to_server().");
        } else if (!vlnet_sockaddr_same(&from, &server_addr)) {
            // Whoever answers in the server's place would become the
            // connection's other end.
            log_sender("Ignored an ACK from [%s]:%d, not the server, in vlnet_rel_connect_to_server().", from);
        } else {
            acked = true;
        }
    }
    if (!acked) {
        return;
    }

    // The socket is taken only after the server has answered, so a failed attempt leaves the table
    // as it was.
    int id = rel_first_unused();
    if (id < 0) {
        id = rel_give_way();
    }
    if (id < 0) {
        multi_log_printf("Out of reliable socket space in vlnet_rel_connect_to_server().");
        return;
    }
    reliable_socket& rsocket = Reliable_sockets[id];
    rel_clear_socket(rsocket);
    rsocket.last_received = rel_now();
    rsocket.peer_addr = server_addr;
    rsocket.status = REL_STATUS_LIMBO;
    multi_log_printf("Successfully connected to server in vlnet_rel_connect_to_server().");
    server_connect_time = rel_now();

    // The id has not been published yet, so on failure clearing the record is enough: the caller
    // keeps -1 and vlnet_server_socket is unchanged.
    if (rel_send_packet(rsocket.peer_addr, REL_IAMHERE, REL_IAMHERE_SEQ, rel_now(), nullptr, 0) < 0) {
        rel_clear_socket(rsocket);
        multi_log_printf("Unable to send packet in vlnet_rel_connect_to_server()");
        return;
    }
    iamhere_sent_time = rel_now();

    *socket_out = id;
    // Must be set before the first vlnet_rel_work below. Otherwise the socket would be treated as
    // a peer's: the server's acknowledgement would be ignored, and the handshake timer would clear
    // the record, whose handshake_time is 0.
    vlnet_server_socket = id;
    rsocket.last_sent = rel_now();
    const float started = rel_now();
    // Pumps for the full 2 s even when the connection stands earlier. The caller gets the id
    // either way; a socket still in limbo goes on repeating its I-am-here in later pumps, and its
    // status tells whether the handshake is done.
    while (!rel_older_than(started, rel_now(), IAMHERE_WAIT)) {
        vlnet_rel_work();
    }
}

int vlnet_rel_check_for_listen(net_address* from_out)
{
    vlnet_rel_work();
    // The lowest id, unless a peer the game expects waits behind it.
    int id = -1;
    for (int i = 1; i < VLNET_MAX_RELIABLE_SOCKETS; ++i) {
        if (Reliable_sockets[i].status != REL_STATUS_IAMHERE) {
            continue;
        }
        if (id < 0) {
            id = i;
        }
        // With sockets 3 and 7 waiting and only the peer of 7 expected, 7 is returned and 3 waits
        // for a later call; if neither is expected, 3 is returned.
        if (rel_expected(Reliable_sockets[i].peer_addr)) {
            id = i;
            break;
        }
    }
    if (id < 0) {
        return -1;
    }
    reliable_socket& rsocket = Reliable_sockets[id];
    rsocket.status = REL_STATUS_CONNECTED;
    multi_log_printf("New reliable connection in vlnet_rel_check_for_listen().");
    if (from_out != nullptr) {
        vlnet_sockaddr_to_addr(&rsocket.peer_addr, from_out);
    }
    return id;
}

int vlnet_rel_send(int socket, const ubyte* data, int length, int np_index)
{
    if (!valid_id(socket)) {
        multi_log_printf("Invalid socket id passed to vlnet_rel_send() -- %d", socket);
        return -1;
    }
    // Pumping first lets acknowledgements that have arrived free their slots before one is looked
    // for, and a connection that has just timed out is noticed by the status test.
    vlnet_rel_work();
    reliable_socket& rsocket = Reliable_sockets[socket];
    if (rsocket.status != REL_STATUS_CONNECTED) {
        multi_log_printf("Can't send packet because of status %d in vlnet_rel_send(). socket = %d", rsocket.status,
            socket);
        return -1;
    }
    Assertion(length <= VLNET_RELIABLE_BLOCK, "length <= MAX_PACKET_SIZE");
    if (data == nullptr || length < 0 || length > VLNET_RELIABLE_BLOCK) {
        return -1;
    }
    int slot = -1;
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        if (!rsocket.send_buffers[i]) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        multi_log_printf("VLNET RELIABLE SEND BUFFER OVERRUN. socket = %d", socket);
        return 0;
    }
    rsocket.send_buffers[slot] = rel_new_block();
    if (!rsocket.send_buffers[slot]) {
        return -1;
    }
    std::memcpy(rsocket.send_buffers[slot].get(), data, static_cast<std::size_t>(length));
    rsocket.send_lengths[slot] = length;
    rsocket.send_seq[slot] = rsocket.next_send_seq;
    // Charged once, with the header but without the kind byte: 100 bytes of data count as 110.
    // Resends from rel_run_timers are not charged to the player.
    multi_rate_record(np_index, "tcp(h)", length + REL_HEADER_SIZE);

    const float now = rel_now();
    const int sent = rel_send_packet(rsocket.peer_addr, REL_DATA, rsocket.next_send_seq, now, data, length);
    rsocket.send_times[slot] = sent < 0 && send_would_block() ? now - WOULD_BLOCK_BACKDATE : now;
    if (sent >= 0) {
        rsocket.last_sent = now;
    }
    // The number is used up even when the send failed, because the stored copy keeps it and will
    // be resent under it. It wraps from 65535 to 0, which the receiver's modulo distance allows
    // for.
    ++rsocket.next_send_seq;
    return sent;
}

int vlnet_rel_get(int socket, ubyte* buffer, int max_length)
{
    vlnet_rel_work();
    if (!valid_id(socket)) {
        multi_log_printf("Invalid socket id passed to vlnet_rel_get() -- %d", socket);
        return -1;
    }
    reliable_socket& rsocket = Reliable_sockets[socket];
    if (rsocket.status != REL_STATUS_CONNECTED && rsocket.status != REL_STATUS_LIMBO) {
        multi_log_printf("Can't receive packet because it isn't connected in vlnet_rel_get(). socket = %d", socket);
        return 0;
    }
    for (int i = 0; i < VLNET_RELIABLE_WINDOW; ++i) {
        // Packets that arrived early wait here: with 7 expected and 8 and 9 held, calls return 0
        // until 7 arrives; then three calls deliver 7, 8 and 9.
        if (!rsocket.recv_buffers[i] || rsocket.recv_seq[i] != rsocket.next_expected_seq) {
            continue;
        }
        const int length = rsocket.recv_len[i];
        // The packet stays in its slot and remains the next one due, so nothing behind it is
        // delivered until a call brings a large enough buffer.
        if (length > max_length) {
            multi_log_printf("Data too large for buffer - size %d, max %d. socket = %d", length, max_length, socket);
            return 0;
        }
        std::memcpy(buffer, rsocket.recv_buffers[i].get(), static_cast<std::size_t>(length));
        rsocket.recv_buffers[i].reset();
        rsocket.recv_len[i] = 0;
        rsocket.recv_seq[i] = 0;
        ++rsocket.next_expected_seq;
        return length;
    }
    return 0;
}

void vlnet_rel_close_socket(int socket)
{
    if (socket == -1) {
        return;
    }
    if (!valid_id(socket)) {
        multi_log_printf("Invalid socket id passed to vlnet_rel_close_socket() -- %d", socket);
        return;
    }
    multi_log_printf("Closing socket %d", socket);
    reliable_socket& rsocket = Reliable_sockets[socket];
    rel_free_copies(rsocket);
    if (vlnet_server_socket == socket) {
        vlnet_server_socket = -1;
    }
    // The notice must go out before rel_clear_socket wipes the peer's address. It is sent once and
    // no copy is kept for a resend.
    if (rsocket.status != REL_STATUS_UNUSED) {
        rel_send_packet(rsocket.peer_addr, REL_CLOSE, REL_CONNECT_SEQ, rel_now(), nullptr, 0);
    }
    rel_clear_socket(rsocket);
}

int vlnet_rel_get_status(int socket)
{
    if (!valid_id(socket)) {
        return -1;
    }
    return Reliable_sockets[socket].status;
}

void vlnet_rel_reset_timeout(int socket)
{
    if (valid_id(socket)) {
        Reliable_sockets[socket].last_received = rel_now();
    }
}

// The loop covers record 0 too and frees the blocks of both windows. Peers get no REL_CLOSE,
// unlike with vlnet_rel_close_socket.
void vlnet_rel_reset()
{
    for (reliable_socket& rsocket : Reliable_sockets) {
        rel_clear_socket(rsocket);
    }
    vlnet_server_socket = -1;
    iamhere_sent_time = 0.0f;
    server_connect_time = 0.0f;
}
