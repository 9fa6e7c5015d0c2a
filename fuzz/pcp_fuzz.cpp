// The port-mapping client's handling of router answers on arbitrary bytes.
// Each input is a run of datagrams (a length byte and that many bytes, the
// last taking what is left) sent to a fresh mapping as from its router; a
// first byte with bit 0 set makes each datagram carry the mapping's own
// nonce, protocol and port where a MAP answer has them, so that answers reach
// the mapping; bit 1 makes them come from another port. Nothing is sent: the
// client never pulses. The flow's state and lifetime must stay in range.
#include "network/pcp_client.h"

#include "io/timer.h"
#include "osapi/dialogs.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

pcp_ctx* Client = nullptr;
sockaddr_in6 Router = {};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    timer_start();
    Client = pcp_init(false);
    Router.sin6_family = AF_INET6;
    Router.sin6_port = htons(PCP_SERVER_PORT);
    Router.sin6_addr.s6_addr[10] = 0xFF;
    Router.sin6_addr.s6_addr[11] = 0xFF;
    Router.sin6_addr.s6_addr[12] = 127;
    Router.sin6_addr.s6_addr[15] = 1;
    pcp_add_server(Client, Router);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (Client == nullptr || size == 0) {
        return 0;
    }
    sockaddr_in6 internal = Router;
    internal.sin6_port = htons(7808);
    std::vector<pcp_flow*> flows = pcp_new_flow(Client, internal, nullptr, 17, 7200);
    if (flows.size() != 1) {
        __builtin_trap();
    }
    ubyte nonce[PCP_NONCE_SIZE];
    pcp_flow_nonce(flows[0], nonce);
    sockaddr_in6 from = Router;
    if ((data[0] & 2) != 0) {
        from.sin6_port = htons(PCP_SERVER_PORT + 1);
    }

    std::size_t at = 1;
    while (at < size) {
        std::size_t length = data[at++];
        if (length == 0 || at + length > size) {
            length = size - at;
        }
        std::string datagram(reinterpret_cast<const char*>(data + at), length);
        at += length;
        if ((data[0] & 1) != 0 && datagram.size() >= PCP_MAP_MESSAGE_SIZE) {
            std::memcpy(&datagram[24], nonce, PCP_NONCE_SIZE);
            datagram[36] = 17;
            datagram[40] = static_cast<char>(7808 >> 8);
            datagram[41] = static_cast<char>(7808 & 0xFF);
        }
        pcp_process_datagram(Client, reinterpret_cast<const ubyte*>(datagram.data()), datagram.size(), from);
    }

    pcp_eval_flow_state(flows);
    for (const pcp_flow_info& info : pcp_flow_get_info(flows)) {
        if (info.lifetime_left > 86400 || info.internal_port != 7808) {
            __builtin_trap();
        }
    }
    if (pcp_next_timeout(Client) < 0 || pcp_next_timeout(Client) > PCP_MAX_WAIT_MS) {
        __builtin_trap();
    }
    pcp_delete_flow(flows[0]);
    return 0;
}
