// The multiplayer transport: one UDP socket that every network layer shares.
// Each datagram starts with a kind byte; a read pass drains the socket into
// one receive queue per kind, from which each layer takes its own datagrams
// in arrival order. Also address conversion, comparison and resolution.
// Main thread only; the socket never blocks.
#pragma once

#include "network/net_address.h"

#include "globalincs/pstypes.h"

#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cstddef>
#include <memory>
#include <string>

// The kind byte that opens every datagram on the socket.
enum vlnet_type : int {
    VLNET_TYPE_UNRELIABLE = 0,    // game packets
    VLNET_TYPE_RELIABLE = 1,      // the reliable layer
    VLNET_TYPE_PILOT_TRACKER = 2,
    VLNET_TYPE_GAME_TRACKER = 3,
    VLNET_TYPE_VALIDATION = 4,
    VLNET_NUM_TYPES = 5
};

// The largest datagram, kind byte included: a payload is at most one byte
// shorter.
constexpr int MAX_TOP_LAYER_PACKET_SIZE = 1232;
// Datagrams each kind's queue holds; more are dropped until the layer takes some.
constexpr int VLNET_MAX_QUEUED = 75;

// Bits of the IP mode: which families this machine can reach.
constexpr int VLNET_IP_MODE_V4 = 1;
constexpr int VLNET_IP_MODE_V6 = 2;

// Flags of vlnet_resolve.
constexpr int VLNET_RESOLVE_NUMERIC_SERVICE = 0x1; // the service is a port number
constexpr int VLNET_RESOLVE_PREFER_V4 = 0x2;       // take an IPv4 address when both families work

// One queued datagram; sequence_number -1 marks a free entry.
struct vlnet_packet_buffer {
    int sequence_number = -1;
    int len = 0; // payload bytes, the kind byte not counted
    sockaddr_in6 from_addr = {};
    ubyte data[MAX_TOP_LAYER_PACKET_SIZE] = {};
};

// The receive queue of one kind. Arrival numbers only grow; the queue is
// empty while lowest_id is -1 or above highest_id.
struct vlnet_buffer_list {
    vlnet_packet_buffer vlnet_buffers[VLNET_MAX_QUEUED];
    int next_sequence = 0;
    int lowest_id = -1;
    int highest_id = 0;
};

// ---- Start-up and shut-down ----

// Opens the socket and the multiplayer log. With no address, the socket is
// bound to every interface at the "-port" port (one the system picks when the
// switch is absent) and the local addresses come from the interfaces; with
// one, it is bound to that address and port alone (port 0: the system picks),
// which is also the only local address. False, with the reason logged, when
// the socket cannot be made; the transport then stays unusable.
bool vlnet_init(const net_address* bind_to = nullptr);
// Closes the socket and the multiplayer log and empties the queues.
void vlnet_close();

bool vlnet_is_initialized();
// The errno of the last failed start (EADDRINUSE: the port is taken), 0 after
// a start that worked.
int vlnet_get_last_error();
int vlnet_get_ip_mode();
// The port the socket is bound to; 0 while the transport is down.
ushort vlnet_get_local_port();
// This machine's own game address: its first local address and the port the
// socket is bound to (all zero while the transport is down).
net_address vlnet_local_address();

// ---- Receiving ----

// Reads every datagram waiting on the socket into the queues.
void socket_get_data();
// The per-datagram step of the read pass: checks the kind byte and queues
// the payload. Datagrams without payload or of no known kind are dropped.
void vlnet_sort_datagram(const ubyte* datagram, int length, const sockaddr_in6& from);

// Appends to and takes from one queue; take returns false when it is empty.
// data_out holds at least MAX_TOP_LAYER_PACKET_SIZE bytes.
void vlnet_buffer_put(vlnet_buffer_list* queue, const ubyte* data, int length, const sockaddr_in6& from);
bool vlnet_buffer_get(vlnet_buffer_list* queue, ubyte* data_out, int* length_out, sockaddr_in6* from_out);

// With a write set: select on the socket for the time-out. Otherwise: 1 when
// the kind's queue holds a datagram, else 0 with readfds cleared; -1 for a
// kind out of range.
int vlnet_select(fd_set* readfds, fd_set* writefds, timeval* timeout, int kind);
// Takes the kind's oldest datagram into buffer (at least
// MAX_TOP_LAYER_PACKET_SIZE bytes) and its sender into from (at least a
// sockaddr_in6); returns the payload length, -1 when nothing is queued.
int vlnet_recvfrom(int kind, void* buffer, sockaddr* from, socklen_t* from_length);
// The oldest game datagram into buffer (at least MAX_TOP_LAYER_PACKET_SIZE
// bytes); 0 when down or nothing is queued.
int vlnet_get(void* buffer, net_address* from);
// Discards every queued game datagram.
void vlnet_flush();

// ---- Sending ----

// Sends one game datagram; the bytes are charged to player slot np_index.
// 1 sent, 0 refused (the reason is logged, except for this machine's own
// address) or failed.
int vlnet_send(const net_address* to, const void* data, int length, int np_index);
// Sends the kind byte and the payload (at most MAX_TOP_LAYER_PACKET_SIZE - 1
// bytes) to a socket address; the send's result: bytes sent or -1.
int vlnet_send_datagram(const void* payload, int length, int kind, const sockaddr* to, socklen_t to_length);

// ---- Addresses ----

void vlnet_addr_to_sockaddr(const net_address* address, sockaddr_in6* sockaddr_out);
void vlnet_sockaddr_to_addr(const sockaddr_in6* sockaddr, net_address* address_out);
// An IPv6 socket address copied, or an IPv4 one in the mapped form; false
// (and an assertion) for any other family.
bool vlnet_sockaddr_to_v6(const sockaddr_storage* sockaddr, sockaddr_in6* sockaddr_out);
// ipv4 in network order; 0 gives the all-zero address.
void vlnet_map_ipv4(uint ipv4, ubyte address_out[16]);
bool vlnet_same(const net_address* a, const net_address* b);
// Port and address bytes; flow information and scope are not compared.
bool vlnet_sockaddr_same(const sockaddr_in6* a, const sockaddr_in6* b);
// The local port at a loopback address or one of this machine's addresses.
bool vlnet_is_local_addr(const net_address* address);
// The numeric IPv6 text ("" when it cannot be formatted); returns buffer.
char* vlnet_addr_to_string(const ubyte address[16], char* buffer, std::size_t buffer_length);
// A copy without the host part, for log lines: a mapped IPv4 address loses
// its last byte, an IPv6 address all but its first 48 bits. The copy is this
// module's and changes with the next call.
const ubyte* vlnet_mask_addr(const ubyte address[16]);
// AF_INET or AF_INET6: this machine's address of that family, null when the
// family is not available.
const ubyte* vlnet_get_local_addr(int family);
// Keeps the IPv4 part of a mapped address as this machine's IPv4 address.
bool vlnet_note_local_ipv4(const ubyte address[16]);
// This machine's IPv4 address in network order, 0 when none is known.
uint vlnet_get_local_ipv4();

// ---- Names ----

// Resolves a host (null: a local passive address) and a service; the first
// usable address goes to sockaddr_out (which may be null to test the name
// only) in IPv6 form.
bool vlnet_resolve(const char* host, const char* service, sockaddr_in6* sockaddr_out, int flags);
bool vlnet_get_addr(const char* host, ushort port, sockaddr_in6* sockaddr_out, int flags);
// "[v6]:port", "[v6]", "a.b.c.d:port" or a host alone; false for a bracket
// that does not close around the first colon.
bool vlnet_split_host_port(const char* text, std::string* host_out, std::string* port_out);
bool vlnet_is_numeric_addr(const char* text);
// What the user may type as a server address: a numeric address, or a host
// (with a port) that resolves.
bool vlnet_is_valid_ip_string(const char* text);

// ---- The reliable layer (vlnet2_reliable.cpp) ----
// Ordered, acknowledged delivery between a client and its server over the
// socket above, as datagrams of kind VLNET_TYPE_RELIABLE: a two-step
// handshake (connection request, then I-am-here), 16-bit sequence numbers,
// copies kept until acknowledged and resent on a timer taken from the
// measured round trip, delivery strictly in sequence, heartbeats on idle
// connections and a time-out after 30 s of silence. Everything runs from
// vlnet_rel_work on the main thread.

// Packet types of the reliable layer.
constexpr ubyte REL_ACK = 1;
constexpr ubyte REL_DATA = 2;
constexpr ubyte REL_DATA_ALT = 3; // never sent; taken as REL_DATA
constexpr ubyte REL_CONNECT_REQUEST = 4;
constexpr ubyte REL_CLOSE = 5;
constexpr ubyte REL_HEARTBEAT = 6;
constexpr ubyte REL_IAMHERE = 7;

// The sequence numbers a connection request and an I-am-here carry, which
// their acknowledgements return.
constexpr ushort REL_CONNECT_SEQ = 322;
constexpr ushort REL_IAMHERE_SEQ = 0xFEBD;

// type, pad, seq, data_len and send_time in front of the data.
constexpr int REL_HEADER_SIZE = 10;

// Socket status values.
constexpr ushort REL_STATUS_UNUSED = 0;
constexpr ushort REL_STATUS_CONNECTED = 1;
constexpr ushort REL_STATUS_DISCONNECTED = 2;
constexpr ushort REL_STATUS_IAMHERE = 4; // server: waiting for vlnet_rel_check_for_listen
constexpr ushort REL_STATUS_LIMBO = 5;   // request acknowledged, handshake not finished

// Record 0 is never handed out: socket ids run from 1 to 39.
constexpr int VLNET_MAX_RELIABLE_SOCKETS = 40;
// Unacknowledged sends and undelivered receives a socket holds.
constexpr int VLNET_RELIABLE_WINDOW = 150;
// The block that holds one data packet (MAX_PACKET_SIZE of the game layer).
constexpr int VLNET_RELIABLE_BLOCK = 1221;
constexpr int VLNET_PING_SAMPLES = 10;

// One connection. The blocks are owned by the socket and freed on
// acknowledgement, delivery, close or time-out. Times are seconds of the
// engine's clock.
struct reliable_socket {
    std::unique_ptr<ubyte[]> send_buffers[VLNET_RELIABLE_WINDOW];
    std::unique_ptr<ubyte[]> recv_buffers[VLNET_RELIABLE_WINDOW];
    int send_lengths[VLNET_RELIABLE_WINDOW] = {};
    int recv_len[VLNET_RELIABLE_WINDOW] = {};
    ushort send_seq[VLNET_RELIABLE_WINDOW] = {};
    ushort recv_seq[VLNET_RELIABLE_WINDOW] = {};
    float send_times[VLNET_RELIABLE_WINDOW] = {};
    float last_received = 0.0f;
    float last_sent = 0.0f;
    sockaddr_in6 peer_addr = {};
    ushort status = REL_STATUS_UNUSED;
    ushort next_expected_seq = 0;
    ushort next_send_seq = 0;
    ushort ping_slot = 0;
    float ping_samples[VLNET_PING_SAMPLES] = {};
    uint ping_sample_count = 0;
    float ping_estimate = 0.0f;
    // When the handshake of a peer connecting to this machine last moved on:
    // the connection request that took the socket, then its I-am-here.
    float handshake_time = 0.0f;
};

// The socket table; read-only outside the reliable layer.
extern reliable_socket Reliable_sockets[VLNET_MAX_RELIABLE_SOCKETS];
// On a client, the socket that reaches its server; -1 on a server or when not
// connected. Whether this machine acts as a client follows from it.
extern int vlnet_server_socket;

// Connects to a server; blocks the calling thread for up to about 9 s.
// socket_out receives the new socket id, or -1.
void vlnet_rel_connect_to_server(int* socket_out, const net_address* server);
// Server side: accepts the first socket whose I-am-here arrived, writes the
// peer's address to from_out and returns its id; -1 when none waits.
int vlnet_rel_check_for_listen(net_address* from_out);
// Queues and transmits one data packet of at most VLNET_RELIABLE_BLOCK bytes,
// charged to player slot np_index: the send's result (bytes sent, or -1 when
// the socket failed; the copy is resent either way), 0 when the window is
// full, -1 for a socket that is not connected.
int vlnet_rel_send(int socket, const ubyte* data, int length, int np_index);
// The next packet in sequence into buffer: its length, 0 when none is due or
// it does not fit, -1 for an invalid id.
int vlnet_rel_get(int socket, ubyte* buffer, int max_length);
// Tells the peer and frees the socket; -1 is accepted and ignored.
void vlnet_rel_close_socket(int socket);
// The pump: reads the socket, handles every reliable datagram and runs the
// resend, heartbeat and time-out timers. Does nothing while the transport is
// down.
void vlnet_rel_work();
// The socket's status, -1 for an id out of range.
int vlnet_rel_get_status(int socket);
// Counts the peer as heard from now.
void vlnet_rel_reset_timeout(int socket);
// Sends a REL_ACK for seq with the send time of the acknowledged packet.
void rel_send_ack(const sockaddr_in6& peer, ushort seq, float send_time);
// One reliable datagram (the kind byte taken off) as the pump handles it.
void vlnet_rel_process_datagram(const ubyte* data, int length, const sockaddr_in6& from);
// Every socket freed and the module state back at its start, nothing sent.
void vlnet_rel_reset();
