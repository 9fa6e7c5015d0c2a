// Local-network discovery: a multicast DNS responder that makes a hosted game
// findable by service browsers on the same link. It only answers, never asks:
// PTR questions for the service enumeration and for the game's service type.
// Main thread only; the sockets are non-blocking and polled with zero
// time-outs.
#pragma once

#include "globalincs/pstypes.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <string>

// The game's service type and the name that enumerates the service types.
constexpr const char* MDNS_SERVICE_TYPE = "_mvo._farvane._udp.local.";
constexpr const char* MDNS_SERVICES_NAME = "_services._dns-sd._udp.local.";

constexpr ushort MDNS_PORT = 5353;

// Record types and the class this responder uses.
constexpr ushort MDNS_TYPE_A = 1;
constexpr ushort MDNS_TYPE_PTR = 12;
constexpr ushort MDNS_TYPE_AAAA = 28;
constexpr ushort MDNS_TYPE_SRV = 33;
constexpr ushort MDNS_CLASS_IN = 1;
// The top bit of a question's class asks for a unicast reply; records of a
// unicast reply carry the class with that bit set.
constexpr ushort MDNS_UNICAST_BIT = 0x8000;
constexpr ushort MDNS_CLASS_UNICAST = MDNS_CLASS_IN | MDNS_UNICAST_BIT;

// A response from the authority for the name.
constexpr ushort MDNS_FLAGS_ANSWER = 0x8400;

constexpr int MDNS_TTL_UNICAST = 10;   // seconds
constexpr int MDNS_TTL_MULTICAST = 60; // seconds

constexpr std::size_t MDNS_HEADER_SIZE = 12;
// A name's wire form (labels, pointers not followed) is at most this long.
constexpr std::size_t MDNS_MAX_NAME = 255;
constexpr std::size_t MDNS_RECEIVE_SIZE = 2048;
constexpr std::size_t MDNS_ENUM_ANSWER_SIZE = 256;
constexpr std::size_t MDNS_SERVICE_ANSWER_SIZE = 1024;

// ---- The responder ----

// Opens the sockets for the families of the transport's IP mode and takes
// this machine's addresses and host name. False when no socket could be
// opened; the responder is then inactive.
bool mdns_init();
// Handles every datagram waiting on the sockets.
void mdns_do_frame();
// Closes every socket.
void mdns_close();

// Closes any open sockets, then opens one IPv4 socket (IP mode bit
// VLNET_IP_MODE_V4) and one IPv6 socket (VLNET_IP_MODE_V6) on the multicast
// DNS port and groups. A socket that cannot be set up is closed and left out.
// True when any socket is open.
bool mdns_open_sockets();
void mdns_close_sockets();
int mdns_socket_count();

// Reads and handles one datagram of the socket.
void mdns_handle_packet(int socket_fd);
// Handles one received message: each question in turn until one cannot be
// read or has a class other than IN; PTR questions for the two names above
// are answered through socket_fd. Only senders on a link of this machine are
// answered. Malformed messages end their handling silently.
void mdns_handle_message(int socket_fd, const ubyte* message, std::size_t size, const sockaddr* from,
                         socklen_t from_length);

// ---- Record readers ----
// Each decodes the data of one record that lies at offset, length bytes long,
// inside a message of size bytes; false when the data does not lie inside
// the message or does not have its record's form.

// A name at *offset, compression pointers followed, as dotted text ending in
// "." ("." for the root). *offset moves past the name as it stands in the
// message. False for a name that runs past the message, a pointer that does
// not point before itself, a label longer than 63 bytes or a name longer
// than MDNS_MAX_NAME.
bool mdns_read_name(const ubyte* message, std::size_t size, std::size_t* offset, std::string* name_out);

struct mdns_record_srv {
    ushort priority = 0;
    ushort weight = 0;
    ushort port = 0;
    std::string target;
};

bool mdns_read_a(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                 sockaddr_in* address_out);
bool mdns_read_aaaa(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                    sockaddr_in6* address_out);
bool mdns_read_srv(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                   mdns_record_srv* srv_out);
bool mdns_read_ptr(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length,
                   std::string* name_out);
// The address of an A or AAAA record as numeric text; false for any other
// type or a record that cannot be read.
bool mdns_record_address(const ubyte* message, std::size_t size, std::size_t offset, std::size_t length, ushort type,
                         std::string* text_out);

// ---- Test seam ----
// Tests must not join multicast groups or use the real port: with an endpoint
// set, the sockets are bound to the loopback address of their family at a
// port the system picks, join no group, and send their "multicast" answers
// to the endpoint's address of their family. A null endpoint restores the
// real port and groups; it takes effect at the next mdns_open_sockets.
struct mdns_test_endpoint {
    sockaddr_in multicast_v4 = {};
    sockaddr_in6 multicast_v6 = {};
};
void mdns_set_test_endpoint(const mdns_test_endpoint* endpoint);
// The port the socket of the family (AF_INET, AF_INET6) is bound to; 0 when
// there is none.
ushort mdns_bound_port(int family);
