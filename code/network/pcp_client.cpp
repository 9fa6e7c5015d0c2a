/*
 * Drives port mappings as small state machines, where a flow moves between pending, succeeded and
 * failed as answers arrive and time passes. pcp_new_flow only prepares flows whose first request
 * is due at once; requests leave in pcp_pulse, apart from the deletion request that
 * pcp_delete_flow sends itself. A pulse first reads waiting datagrams, which pcp_process_datagram
 * matches to a flow and hands to handle_answer, and then sends what is due by the clock. The
 * deadlines live in the flows, so the caller must keep pulsing at the intervals it is given, or
 * mappings run out without renewal.
 */
#include "network/pcp_client.h"

#include "io/timer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

// The address is kept in IPv6 form with the port in network order, just as sendto takes it and
// recvfrom reports a sender, so both can be compared directly.
struct pcp_server {
    sockaddr_in6 addr = {};
};

// Everything needed to repeat the same request: a retransmission, a renewal and the deletion reuse
// the nonce, protocol and ports, and differ at most in the lifetime. Held by a unique_ptr in its
// client's list, so its address stays the same when that list grows and callers can keep plain
// pointers to it.
struct pcp_flow {
    pcp_ctx* ctx = nullptr;
    // Index into the client's servers. It stays valid because servers are only appended, never
    // removed or reordered.
    int server = -1;
    // Drawn once when the flow is made and kept for its whole life, since answers are matched
    // against it.
    ubyte nonce[PCP_NONCE_SIZE] = {};
    ubyte protocol = 0;
    // The address the request names as its own; it has to be the one the server sees as the
    // packet's source.
    ubyte client_addr[16] = {};
    ushort internal_port = 0;
    ubyte suggested_addr[16] = {};
    ushort suggested_port = 0;
    uint lifetime = 0; // asked for, seconds

    pcp_fstate state = pcp_fstate::pending;
    // Stays 0 until an answer arrives, which is also the code for success, so read it together
    // with the state.
    ubyte result_code = 0;
    // Set once a request was handed to the socket; tells pcp_delete_flow whether the server may
    // hold a mapping to remove.
    bool sent_once = false;
    // The next request (first, retransmission or renewal); none once failed.
    int next_send_ms = 0;
    // The wait that follows the next request. It doubles with each attempt and goes back to the
    // initial value after a successful answer.
    int retransmit_ms = PCP_INITIAL_RETRANSMIT_MS;
    // What the server granted, while succeeded.
    int expires_ms = 0;
    // Not cleared when the flow leaves the succeeded state, so these two are meaningful only while
    // it is succeeded; pcp_flow_get_info copies them under that condition.
    ubyte external_addr[16] = {};
    ushort external_port = 0;
};

// The flows point back to this object, so it must stay at one address and outlive them; deleting
// it frees them through their unique_ptrs.
struct pcp_ctx {
    int fd = -1;
    std::vector<pcp_server> servers;
    std::vector<std::unique_ptr<pcp_flow>> flows;
};

namespace
{

pcp_logger_fn Pcp_logger = nullptr;
int Pcp_log_level = PCP_LOGLVL_INFO;

// A granted lifetime is kept at most this long, so that times stay within
// the millisecond clock's range; the mapping is renewed long before.
constexpr uint MAX_KEPT_LIFETIME = 86400;

void pcp_log(pcp_loglvl level, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);

void pcp_log(pcp_loglvl level, const char* format, ...)
{
    // A higher number is more detailed: at level 2 errors and warnings pass while info (3) and
    // debug (4) are dropped. A message of level NONE is dropped whatever the setting.
    if (Pcp_logger == nullptr || level > Pcp_log_level || level == PCP_LOGLVL_NONE) {
        return;
    }
    // A longer message is cut to 511 characters; vsnprintf still ends it with a null.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Pcp_logger(level, text);
}

// Writes in network order, high byte first, whatever the machine's own order: 5351 (0x14E7)
// becomes 0x14, 0xE7. Going byte by byte also means the target needs no alignment.
void put_u16(ubyte* at, ushort value)
{
    at[0] = static_cast<ubyte>(value >> 8);
    at[1] = static_cast<ubyte>(value);
}

void put_u32(ubyte* at, uint value)
{
    put_u16(at, static_cast<ushort>(value >> 16));
    put_u16(at + 2, static_cast<ushort>(value));
}

ushort get_u16(const ubyte* at)
{
    return static_cast<ushort>((at[0] << 8) | at[1]);
}

uint get_u32(const ubyte* at)
{
    // The cast comes before the shift because a ushort is promoted to int, and shifting a value of
    // 0x8000 or more left by 16 would not fit one.
    return (static_cast<uint>(get_u16(at)) << 16) | get_u16(at + 2);
}

bool is_mapped_v4(const ubyte address[16])
{
    static constexpr ubyte prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address, prefix, sizeof(prefix)) == 0;
}

// "::" and "::ffff:0.0.0.0" both stand for any address.
bool is_unspecified(const ubyte address[16])
{
    for (int i = 0; i < 16; ++i) {
        // Bytes 10 and 11 may also be 0xFF, which is where the mapped form carries its marker; any
        // other byte that is not zero makes it a real address.
        if (address[i] != 0 && !(i >= 10 && i < 12 && address[i] == 0xFF)) {
            return false;
        }
    }
    return true;
}

bool same_server(const sockaddr_in6& a, const sockaddr_in6& b)
{
    // Compares port and address only, not the whole structure, so the flow label and scope that
    // recvfrom may fill in do not matter.
    return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof(a.sin6_addr)) == 0;
}

bool due(int at_ms, int now_ms)
{
    // A time equal to now counts as due, which lets a new flow, stamped with the current time, go
    // out in the first pulse.
    return at_ms - now_ms <= 0;
}

const char* result_text(ubyte code)
{
    static const char* const texts[] = {"success",
                                        "unsupported version",
                                        "not authorized",
                                        "malformed request",
                                        "unsupported opcode",
                                        "unsupported option",
                                        "malformed option",
                                        "network failure",
                                        "no resources",
                                        "unsupported protocol",
                                        "user exceeded quota",
                                        "cannot provide external",
                                        "address mismatch",
                                        "excessive remote peers"};
    // The table is indexed by the code, so the order of the texts matters. Codes from 14 up have
    // no entry and get the fallback.
    return code < sizeof(texts) / sizeof(texts[0]) ? texts[code] : "unknown result";
}

void make_nonce(ubyte nonce[PCP_NONCE_SIZE])
{
    // A short or failed read falls through to the second source, which then overwrites all 12
    // bytes rather than filling up the rest.
    if (::getrandom(nonce, PCP_NONCE_SIZE, 0) == static_cast<ssize_t>(PCP_NONCE_SIZE)) {
        return;
    }
    std::random_device device;
    for (std::size_t i = 0; i < PCP_NONCE_SIZE; ++i) {
        nonce[i] = static_cast<ubyte>(device());
    }
}

// The address this machine sends from towards the server: what the server
// compares with the request's source.
bool address_towards(const sockaddr_in6& server, ubyte address_out[16])
{
    // A throwaway socket, so that the client's own stays unconnected and can talk to several
    // servers.
    const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const int off = 0;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    sockaddr_in6 own = {};
    socklen_t own_length = sizeof(own);
    // Connecting a UDP socket sends nothing; it makes the kernel choose a route and a source
    // address, which getsockname then reads. With no route the connect fails and the output is
    // left untouched.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &own_length) == 0 &&
                    own.sin6_family == AF_INET6;
    ::close(fd);
    if (ok) {
        std::memcpy(address_out, &own.sin6_addr, 16);
    }
    return ok;
}

// Builds and sends one MAP request for the flow; a lifetime of 0 asks for removal. It leaves the
// timing alone, so scheduling the next attempt is up to the caller.
void send_request(pcp_flow& flow, uint lifetime)
{
    const pcp_ctx& ctx = *flow.ctx;
    ubyte message[PCP_MAP_MESSAGE_SIZE];
    pcp_build_map_request(message, lifetime, flow.client_addr, flow.nonce, flow.protocol, flow.internal_port,
                          flow.suggested_port, flow.suggested_addr);
    const sockaddr_in6& to = ctx.servers[static_cast<std::size_t>(flow.server)].addr;
    // A failure is only logged. In pcp_pulse the flow still gets its next send time, so a passing
    // network error is retried like an unanswered request.
    if (::sendto(ctx.fd, message, sizeof(message), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) < 0) {
        pcp_log(PCP_LOGLVL_WARN, "Could not send a MAP request: %s", std::strerror(errno));
        return;
    }
    flow.sent_once = true;
    pcp_log(PCP_LOGLVL_DEBUG, "Sent a MAP request for port %u, lifetime %u s", flow.internal_port, lifetime);
}

// Applies an answer already matched to this flow. It serves first grants and renewals alike, so a
// refused renewal also turns a succeeded flow into a failed one.
void handle_answer(pcp_flow& flow, const pcp_map_response& answer, int now_ms)
{
    flow.result_code = answer.result_code;
    if (answer.result_code != PCP_RESULT_SUCCESS) {
        // Final as far as pulses go: they skip failed flows, so no more requests leave. The flow
        // stays in the list until it is deleted.
        flow.state = pcp_fstate::failed;
        pcp_log(PCP_LOGLVL_WARN, "The PCP server refused the mapping of port %u: %s (%u)", flow.internal_port,
                result_text(answer.result_code), answer.result_code);
        return;
    }
    // The cap keeps the products below within an int: 86400 s is 86,400,000 ms, while anything
    // above 2,147,483 s would exceed the largest int in milliseconds.
    const uint lifetime = std::min(answer.lifetime, MAX_KEPT_LIFETIME);
    flow.retransmit_ms = PCP_INITIAL_RETRANSMIT_MS;
    if (lifetime == 0) {
        // Granted and gone at once: ask again as for a new mapping.
        flow.state = pcp_fstate::pending;
        flow.next_send_ms = now_ms + PCP_INITIAL_RETRANSMIT_MS;
        pcp_log(PCP_LOGLVL_WARN, "The PCP server granted port %u for no time", flow.internal_port);
        return;
    }
    // For a grant of 7200 s the mapping expires 7,200,000 ms from now and the renewal is due after
    // 3,600,000 ms. For a grant of 4 s half would be 2000 ms, so the minimum of 3000 ms applies
    // instead.
    flow.state = pcp_fstate::succeeded;
    std::memcpy(flow.external_addr, answer.external_addr, 16);
    flow.external_port = answer.external_port;
    flow.expires_ms = now_ms + static_cast<int>(lifetime * 1000);
    // Renewed halfway through its lifetime, leaving the other half for
    // retransmissions.
    flow.next_send_ms = now_ms + std::max(static_cast<int>(lifetime * 500), PCP_INITIAL_RETRANSMIT_MS);
    pcp_log(PCP_LOGLVL_INFO, "Port %u is mapped to external port %u for %u s", flow.internal_port, flow.external_port,
            lifetime);
}

void read_datagrams(pcp_ctx& ctx)
{
    // A bounded number per pulse: the rest waits for the next one.
    for (int i = 0; i < 64; ++i) {
        ubyte buffer[PCP_MAX_MESSAGE_SIZE];
        // Both are set anew for each datagram because recvfrom overwrites the length with the size
        // of the address it stored.
        sockaddr_in6 from = {};
        socklen_t from_length = sizeof(from);
        const ssize_t got =
            ::recvfrom(ctx.fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
        // On this non-blocking socket an empty queue also shows up as an error, so this is the
        // normal way out of the loop.
        if (got < 0) {
            return;
        }
        if (from.sin6_family == AF_INET6) {
            pcp_process_datagram(&ctx, buffer, static_cast<std::size_t>(got), from);
        }
    }
}

} // namespace

// ---- Log ----

void pcp_set_loggerfn(pcp_logger_fn logger)
{
    Pcp_logger = logger;
}

void pcp_set_log_level(int level)
{
    Pcp_log_level = level;
}

int pcp_get_log_level()
{
    return Pcp_log_level;
}

// ---- Clients and flows ----

pcp_ctx* pcp_init(bool autodiscover, ushort discovered_port)
{
    // Non-blocking so that a pulse on the main thread does not stall when nothing has arrived.
    const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int off = 0;
    sockaddr_in6 any = {};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    // Turning IPV6_V6ONLY off lets the one socket reach IPv4 servers through mapped addresses too.
    // The port is left at 0, so the system picks a free one. The checks stop at the first failure,
    // so the later calls do not run on an invalid descriptor.
    if (fd < 0 || ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        pcp_log(PCP_LOGLVL_ERR, "Error occurred while creating a PCP socket.");
        return nullptr;
    }
    auto* ctx = new pcp_ctx;
    ctx->fd = fd;
    if (autodiscover) {
        // If the table cannot be opened the text stays empty and no gateway is found. The client
        // is still returned, and servers can be added by hand.
        std::ifstream routes("/proc/net/route");
        std::stringstream text;
        text << routes.rdbuf();
        for (const in_addr& gateway : pcp_parse_route_table(text.str())) {
            sockaddr_in6 server = {};
            server.sin6_family = AF_INET6;
            server.sin6_port = htons(discovered_port);
            // Builds the mapped IPv6 form: ten zero bytes, two of 0xFF, then the four IPv4 bytes,
            // which the parser already delivers in network order.
            server.sin6_addr.s6_addr[10] = 0xFF;
            server.sin6_addr.s6_addr[11] = 0xFF;
            std::memcpy(&server.sin6_addr.s6_addr[12], &gateway, 4);
            pcp_add_server(ctx, server);
        }
        pcp_log(PCP_LOGLVL_INFO, "Found %d gateway(s) to ask", pcp_server_count(ctx));
    }
    return ctx;
}

// Flows that already exist are not extended to the new server; only a later pcp_new_flow asks it.
int pcp_add_server(pcp_ctx* ctx, const sockaddr_in6& server)
{
    if (ctx == nullptr || server.sin6_family != AF_INET6) {
        return -1;
    }
    // Refusing duplicates keeps a sender's address tied to a single index, which
    // pcp_process_datagram relies on when it matches answers.
    for (const pcp_server& known : ctx->servers) {
        if (same_server(known.addr, server)) {
            return -1;
        }
    }
    pcp_server entry;
    entry.addr = server;
    ctx->servers.push_back(entry);
    pcp_log(PCP_LOGLVL_DEBUG, "Added PCP server %d", static_cast<int>(ctx->servers.size()) - 1);
    return static_cast<int>(ctx->servers.size()) - 1;
}

int pcp_server_count(const pcp_ctx* ctx)
{
    return ctx != nullptr ? static_cast<int>(ctx->servers.size()) : 0;
}

// The result can hold fewer flows than there are servers, since a server without a route is
// skipped. The client keeps ownership; the pointers returned are valid until pcp_delete_flow or
// pcp_terminate.
std::vector<pcp_flow*> pcp_new_flow(pcp_ctx* ctx, const sockaddr_in6& internal, const sockaddr_in6* external,
                                    ubyte protocol, uint lifetime)
{
    std::vector<pcp_flow*> made;
    if (ctx == nullptr || internal.sin6_family != AF_INET6 ||
        (external != nullptr && external->sin6_family != AF_INET6)) {
        return made;
    }
    const int now = timer_milliseconds();
    for (std::size_t i = 0; i < ctx->servers.size(); ++i) {
        auto flow = std::make_unique<pcp_flow>();
        flow->ctx = ctx;
        flow->server = static_cast<int>(i);
        flow->protocol = protocol;
        flow->internal_port = ntohs(internal.sin6_port);
        flow->lifetime = lifetime;
        if (!is_unspecified(internal.sin6_addr.s6_addr)) {
            std::memcpy(flow->client_addr, internal.sin6_addr.s6_addr, 16);
        } else if (!address_towards(ctx->servers[i].addr, flow->client_addr)) {
            pcp_log(PCP_LOGLVL_WARN, "No route to PCP server %d", static_cast<int>(i));
            // The unfinished flow is freed here by its unique_ptr, as it has not been added to the
            // client yet.
            continue;
        }
        if (external != nullptr && !is_unspecified(external->sin6_addr.s6_addr)) {
            std::memcpy(flow->suggested_addr, external->sin6_addr.s6_addr, 16);
        } else if (is_mapped_v4(flow->client_addr)) {
            flow->suggested_addr[10] = 0xFF;
            flow->suggested_addr[11] = 0xFF;
        }
        flow->suggested_port = external != nullptr ? ntohs(external->sin6_port) : 0;
        make_nonce(flow->nonce);
        flow->next_send_ms = now;
        // The plain pointer has to be taken before the move below, which leaves the local
        // unique_ptr empty.
        made.push_back(flow.get());
        ctx->flows.push_back(std::move(flow));
    }
    return made;
}

int pcp_pulse(pcp_ctx* ctx)
{
    if (ctx == nullptr) {
        return PCP_MAX_WAIT_MS;
    }
    // Answers are read before anything is sent, so one that is already waiting settles its flow
    // and spares a needless retransmission.
    read_datagrams(*ctx);
    const int now = timer_milliseconds();
    for (const auto& flow : ctx->flows) {
        if (flow->state == pcp_fstate::failed) {
            continue;
        }
        // Only the state changes here. The send time and the growing wait carry on, because the
        // renewal attempts were already running when the mapping expired.
        if (flow->state == pcp_fstate::succeeded && due(flow->expires_ms, now)) {
            flow->state = pcp_fstate::pending;
            pcp_log(PCP_LOGLVL_WARN, "The mapping of port %u ran out before it was renewed", flow->internal_port);
        }
        if (due(flow->next_send_ms, now)) {
            send_request(*flow, flow->lifetime);
            // Unanswered requests leave at 0, 3, 9 and 21 s, with waits of 3, 6, 12 s and so on up
            // to 768 s; the next doubling, 1536 s, is cut to 1024 s and stays there.
            flow->next_send_ms = now + flow->retransmit_ms;
            flow->retransmit_ms = std::min(flow->retransmit_ms * 2, PCP_MAX_RETRANSMIT_MS);
        }
    }
    return pcp_next_timeout(ctx);
}

// Failed flows are passed over, so a client with nothing else to do reports the maximum wait.
int pcp_next_timeout(const pcp_ctx* ctx)
{
    int wait = PCP_MAX_WAIT_MS;
    if (ctx == nullptr) {
        return wait;
    }
    const int now = timer_milliseconds();
    for (const auto& flow : ctx->flows) {
        if (flow->state == pcp_fstate::failed) {
            continue;
        }
        wait = std::min(wait, flow->next_send_ms - now);
        if (flow->state == pcp_fstate::succeeded) {
            // The expiry counts as well as the next send, so that a pulse runs in time to turn the
            // flow back to pending.
            wait = std::min(wait, flow->expires_ms - now);
        }
    }
    // An overdue time gives a negative difference, which is reported as 0.
    return std::max(wait, 0);
}

// An empty list counts as failed, which is what pcp_new_flow's result leads to when no server
// could be asked. The pointers must be non-null and refer to flows not yet deleted.
pcp_fstate pcp_eval_flow_state(const std::vector<pcp_flow*>& flows)
{
    bool pending = false;
    for (const pcp_flow* flow : flows) {
        if (flow->state == pcp_fstate::succeeded) {
            return pcp_fstate::succeeded;
        }
        pending = pending || flow->state == pcp_fstate::pending;
    }
    return pending ? pcp_fstate::pending : pcp_fstate::failed;
}

// Returns one entry per flow in the order given. The external address, port and remaining time
// keep their zero defaults unless the flow is succeeded.
std::vector<pcp_flow_info> pcp_flow_get_info(const std::vector<pcp_flow*>& flows)
{
    std::vector<pcp_flow_info> all;
    const int now = timer_milliseconds();
    for (const pcp_flow* flow : flows) {
        pcp_flow_info info;
        info.state = flow->state;
        info.result_code = flow->result_code;
        info.protocol = flow->protocol;
        std::memcpy(info.internal_addr, flow->client_addr, 16);
        info.internal_port = flow->internal_port;
        if (flow->state == pcp_fstate::succeeded) {
            std::memcpy(info.external_addr, flow->external_addr, 16);
            info.external_port = flow->external_port;
            // Rounded down to whole seconds: 1999 ms left reads as 1. A mapping past its expiry
            // that no pulse has seen yet still reads as succeeded, with 0 left.
            info.lifetime_left = static_cast<uint>(std::max(flow->expires_ms - now, 0) / 1000);
        }
        all.push_back(info);
    }
    return all;
}

// The removal request is sent once and not repeated, since the flow that would track it is gone
// afterwards. The caller's pointer and any copy in a list from pcp_new_flow dangle from here on.
void pcp_delete_flow(pcp_flow* flow)
{
    if (flow == nullptr || flow->ctx == nullptr) {
        return;
    }
    pcp_ctx& ctx = *flow->ctx;
    if (flow->sent_once) {
        pcp_log(PCP_LOGLVL_INFO, "Deleting the mapping of port %u", flow->internal_port);
        // Has to come before the erase, which destroys the flow the message is built from.
        send_request(*flow, 0);
    }
    ctx.flows.erase(std::remove_if(ctx.flows.begin(), ctx.flows.end(),
                                   [flow](const std::unique_ptr<pcp_flow>& held) { return held.get() == flow; }),
                    ctx.flows.end());
}

// Also invalidates every flow pointer handed out for this client. No removal requests go out, so a
// caller that wants the mappings gone at once has to delete the flows first.
void pcp_terminate(pcp_ctx* ctx, bool close_socket)
{
    if (ctx == nullptr) {
        return;
    }
    if (close_socket && ctx->fd >= 0) {
        ::close(ctx->fd);
    }
    delete ctx;
}

// ---- Messages ----

bool pcp_parse_map_response(const ubyte* data, std::size_t size, pcp_map_response* out, std::string* reason_out)
{
    char reason[96] = "";
    // The length is checked first because the following branches read bytes 0 and 1. A longer
    // message is accepted, and whatever follows the first 60 bytes is ignored.
    if (data == nullptr || size < PCP_MAP_MESSAGE_SIZE) {
        std::snprintf(reason, sizeof(reason), "a short answer (%zu bytes)", data != nullptr ? size : 0);
    } else if (data[0] != PCP_VERSION) {
        std::snprintf(reason, sizeof(reason), "an answer of version %u", data[0]);
    } else if (data[1] != (PCP_RESPONSE_BIT | PCP_OPCODE_MAP)) {
        std::snprintf(reason, sizeof(reason), "an answer of opcode %u", data[1]);
    }
    if (reason[0] != '\0') {
        if (reason_out != nullptr) {
            *reason_out = reason;
        }
        return false;
    }
    // The common header fills bytes 0 to 23 and the MAP part bytes 24 to 59. The offsets match
    // those in pcp_build_map_request, except that the result code and epoch exist only in answers
    // and the request carries the client address in bytes 8 to 23.
    pcp_map_response answer;
    answer.version = data[0];
    answer.opcode = data[1];
    answer.result_code = data[3];
    answer.lifetime = get_u32(data + 4);
    answer.epoch = get_u32(data + 8);
    std::memcpy(answer.nonce, data + 24, PCP_NONCE_SIZE);
    answer.protocol = data[36];
    answer.internal_port = get_u16(data + 40);
    answer.external_port = get_u16(data + 42);
    std::memcpy(answer.external_addr, data + 44, 16);
    if (out != nullptr) {
        *out = answer;
    }
    return true;
}

void pcp_build_map_request(ubyte out[PCP_MAP_MESSAGE_SIZE], uint lifetime, const ubyte client_addr[16],
                           const ubyte nonce[PCP_NONCE_SIZE], ubyte protocol, ushort internal_port,
                           ushort suggested_port, const ubyte suggested_addr[16])
{
    // Clears the reserved bytes as well, which the lines below skip: 2 and 3 in the header, and 37
    // to 39 after the protocol.
    std::memset(out, 0, PCP_MAP_MESSAGE_SIZE);
    out[0] = PCP_VERSION;
    out[1] = PCP_OPCODE_MAP;
    put_u32(out + 4, lifetime);
    std::memcpy(out + 8, client_addr, 16);
    std::memcpy(out + 24, nonce, PCP_NONCE_SIZE);
    out[36] = protocol;
    put_u16(out + 40, internal_port);
    put_u16(out + 42, suggested_port);
    std::memcpy(out + 44, suggested_addr, 16);
}

// Checks the sender first, then the form, then the mapping, so a flow changes only when all three
// fit. A dropped datagram leaves every flow and its retransmission schedule as they were.
void pcp_process_datagram(pcp_ctx* ctx, const ubyte* data, std::size_t size, const sockaddr_in6& from)
{
    if (ctx == nullptr) {
        return;
    }
    // Only the server a request went to may answer it.
    int server = -1;
    for (std::size_t i = 0; i < ctx->servers.size(); ++i) {
        if (same_server(ctx->servers[i].addr, from)) {
            server = static_cast<int>(i);
        }
    }
    if (server < 0) {
        pcp_log(PCP_LOGLVL_WARN, "Dropped a datagram from a sender that is no PCP server of this client");
        return;
    }
    pcp_map_response answer;
    std::string reason;
    if (!pcp_parse_map_response(data, size, &answer, &reason)) {
        pcp_log(PCP_LOGLVL_WARN, "Dropped %s from a PCP server", reason.c_str());
        return;
    }
    for (const auto& flow : ctx->flows) {
        // The server index is part of the match, so one server cannot settle a flow that was asked
        // of another, even with the right nonce.
        if (flow->server == server && std::memcmp(flow->nonce, answer.nonce, PCP_NONCE_SIZE) == 0 &&
            flow->protocol == answer.protocol && flow->internal_port == answer.internal_port) {
            handle_answer(*flow, answer, timer_milliseconds());
            return;
        }
    }
    // The reply to a deletion normally ends up here too, because pcp_delete_flow frees the flow
    // before an answer can be read.
    pcp_log(PCP_LOGLVL_WARN, "Dropped an answer for another mapping from a PCP server");
}

void pcp_flow_nonce(const pcp_flow* flow, ubyte nonce_out[PCP_NONCE_SIZE])
{
    std::memcpy(nonce_out, flow->nonce, PCP_NONCE_SIZE);
}

std::vector<in_addr> pcp_parse_route_table(const std::string& text)
{
    constexpr unsigned long RTF_UP_BIT = 0x1;
    constexpr unsigned long RTF_GATEWAY_BIT = 0x2;
    std::vector<in_addr> gateways;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the column names
    // A line that cannot be read or does not fit is skipped on its own, without giving up on the
    // rest of the table.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface_name, destination, gateway, flags;
        if (!(fields >> interface_name >> destination >> gateway >> flags)) {
            continue;
        }
        char* end = nullptr;
        const unsigned long destination_bits = std::strtoul(destination.c_str(), &end, 16);
        // The end pointer rejects fields with anything other than hex digits after the number.
        // Destination 0 marks a default route, the only kind of interest here.
        if (*end != '\0' || destination_bits != 0) {
            continue;
        }
        const unsigned long flag_bits = std::strtoul(flags.c_str(), &end, 16);
        // Both bits must be set: flags 0003 pass, while 0001, a route that is up but has no
        // gateway, does not.
        if (*end != '\0' || (flag_bits & (RTF_UP_BIT | RTF_GATEWAY_BIT)) != (RTF_UP_BIT | RTF_GATEWAY_BIT)) {
            continue;
        }
        const unsigned long gateway_bits = std::strtoul(gateway.c_str(), &end, 16);
        // Requires exactly eight hex digits, four bytes, and a gateway other than zero.
        if (*end != '\0' || gateway_bits == 0 || gateway_bits > 0xFFFFFFFFul || gateway.size() != 8) {
            continue;
        }
        // The table prints the address as the host-order number of its
        // network-order bytes.
        in_addr address = {};
        const std::uint32_t raw = static_cast<std::uint32_t>(gateway_bits);
        std::memcpy(&address, &raw, sizeof(raw));
        // Several interfaces or metrics can list the same gateway, which is kept once, in the
        // order of first appearance.
        const bool known = std::any_of(gateways.begin(), gateways.end(),
                                       [&](const in_addr& other) { return other.s_addr == address.s_addr; });
        if (!known) {
            gateways.push_back(address);
        }
    }
    return gateways;
}
