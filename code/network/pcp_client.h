// A Port Control Protocol client (version 2, MAP requests only): asks routers
// to forward a port to this machine, renews each mapping before its lifetime
// ends and deletes it on request. The port mapping (portfwd.h) is its one
// user. Main thread only: the socket is non-blocking and read by pcp_pulse
// alone; times come from timer_milliseconds.
#pragma once

#include "globalincs/pstypes.h"

#include <netinet/in.h>

#include <cstddef>
#include <string>
#include <vector>

constexpr ubyte PCP_VERSION = 2;
constexpr ubyte PCP_OPCODE_MAP = 1;
constexpr ubyte PCP_RESPONSE_BIT = 0x80;
constexpr std::size_t PCP_HEADER_SIZE = 24;
constexpr std::size_t PCP_MAP_SIZE = 36;
constexpr std::size_t PCP_MAP_MESSAGE_SIZE = PCP_HEADER_SIZE + PCP_MAP_SIZE;
// The largest message a server sends.
constexpr std::size_t PCP_MAX_MESSAGE_SIZE = 1100;
constexpr std::size_t PCP_NONCE_SIZE = 12;

// Result codes of an answer (0 is success).
constexpr ubyte PCP_RESULT_SUCCESS = 0;

// Retransmission of an unanswered request: the first after 3 s, each later
// one after twice the wait before it, at most 1024 s.
constexpr int PCP_INITIAL_RETRANSMIT_MS = 3000;
constexpr int PCP_MAX_RETRANSMIT_MS = 1024000;
// The longest a pulse asks to wait; nothing is lost by running it earlier.
constexpr int PCP_MAX_WAIT_MS = 3600000;

// ---- Log ----

// What a message is about; a level shows the messages of its number and
// below.
enum pcp_loglvl : int {
    PCP_LOGLVL_NONE = 0,
    PCP_LOGLVL_ERR = 1,
    PCP_LOGLVL_WARN = 2,
    PCP_LOGLVL_INFO = 3,
    PCP_LOGLVL_DEBUG = 4,
};
using pcp_logger_fn = void (*)(pcp_loglvl level, const char* message);
// The sink of the client's messages; null drops them.
void pcp_set_loggerfn(pcp_logger_fn logger);
void pcp_set_log_level(int level);
int pcp_get_log_level();

// ---- Clients and flows ----

// A client: its socket, the servers it asks and the flows it keeps. Owned by
// whoever made it with pcp_init, until pcp_terminate.
struct pcp_ctx;
// One mapping asked of one server. Owned by its client; gone after
// pcp_delete_flow or pcp_terminate.
struct pcp_flow;

enum class pcp_fstate {
    pending,   // not answered yet, or the mapping ran out while being renewed
    succeeded, // mapped and not expired
    failed,    // refused by the server
};

struct pcp_flow_info {
    pcp_fstate state = pcp_fstate::pending;
    ubyte result_code = 0;
    ubyte protocol = 0;
    // IPv6 form, IPv4 addresses mapped. The internal address is the one the
    // server sees the requests come from.
    ubyte internal_addr[16] = {};
    ushort internal_port = 0;
    ubyte external_addr[16] = {};
    ushort external_port = 0;
    uint lifetime_left = 0; // seconds until the mapping expires
};

// The port PCP servers listen on.
constexpr ushort PCP_SERVER_PORT = 5351;

// Makes a client with a socket bound to any address; with discovery, the
// default gateways of the routing table become its servers at the port. Null
// when the socket cannot be made ("Error occurred while creating a PCP
// socket.").
pcp_ctx* pcp_init(bool autodiscover, ushort discovered_port = PCP_SERVER_PORT);
// Adds a server (IPv6 form, IPv4 mapped; its port is the one asked); its
// index, or -1 for a server already added or of another family.
int pcp_add_server(pcp_ctx* ctx, const sockaddr_in6& server);
int pcp_server_count(const pcp_ctx* ctx);

// Asks every server for a mapping of the internal address (all zero: this
// machine's address towards the server) and port to the external address
// (null: any), for the lifetime in seconds. One flow per server, none when
// the address is not of the IPv6 family or there is no server. The requests
// leave at the next pulse.
std::vector<pcp_flow*> pcp_new_flow(pcp_ctx* ctx, const sockaddr_in6& internal, const sockaddr_in6* external,
                                    ubyte protocol, uint lifetime);
// Reads the answers that arrived, sends the requests, retransmissions and
// renewals that are due; returns the milliseconds until it needs to run again.
int pcp_pulse(pcp_ctx* ctx);
// Milliseconds until the client's next request is due (0: now).
int pcp_next_timeout(const pcp_ctx* ctx);

// Succeeded when any flow is, else pending when any is, else failed.
pcp_fstate pcp_eval_flow_state(const std::vector<pcp_flow*>& flows);
std::vector<pcp_flow_info> pcp_flow_get_info(const std::vector<pcp_flow*>& flows);
// Asks the server to remove the mapping (one request of lifetime 0) when a
// request for it ever went out, and frees the flow.
void pcp_delete_flow(pcp_flow* flow);
// Frees the client and every flow it still holds (sending nothing); closes
// the socket when asked.
void pcp_terminate(pcp_ctx* ctx, bool close_socket);

// ---- Messages ----

// The fields of a server's MAP answer.
struct pcp_map_response {
    ubyte version = 0;
    ubyte opcode = 0; // the response bit included
    ubyte result_code = 0;
    uint lifetime = 0;
    uint epoch = 0;
    ubyte nonce[PCP_NONCE_SIZE] = {};
    ubyte protocol = 0;
    ushort internal_port = 0;
    ushort external_port = 0;
    ubyte external_addr[16] = {};
};

// Reads a MAP answer; false, with the reason, for a message that is short,
// of another version or not a MAP answer.
bool pcp_parse_map_response(const ubyte* data, std::size_t size, pcp_map_response* out, std::string* reason_out);
// The message of a MAP request; the client address in IPv6 form.
void pcp_build_map_request(ubyte out[PCP_MAP_MESSAGE_SIZE], uint lifetime, const ubyte client_addr[16],
                           const ubyte nonce[PCP_NONCE_SIZE], ubyte protocol, ushort internal_port,
                           ushort suggested_port, const ubyte suggested_addr[16]);
// One datagram from a server as a pulse handles it: an answer from the server
// a flow asked, for that flow's nonce, protocol and port, settles the flow;
// anything else is dropped with a warning.
void pcp_process_datagram(pcp_ctx* ctx, const ubyte* data, std::size_t size, const sockaddr_in6& from);
// A flow's nonce, which its server's answers must carry.
void pcp_flow_nonce(const pcp_flow* flow, ubyte nonce_out[PCP_NONCE_SIZE]);

// The default gateways of a routing table in the text form of
// /proc/net/route (IPv4, in network order).
std::vector<in_addr> pcp_parse_route_table(const std::string& text);
