/*
 * Keeps a port mapping alive by running a PCP client from the frame loop. portfwd_init creates the
 * client and its flows, portfwd_do_frame pulses the client each time the wait it last returned has
 * run out, and portfwd_close deletes the flows before it ends the client. They share the
 * file-level state below: Portfwd_initialized is true exactly while Portfwd_client may be used,
 * and frame and close do nothing while it is false.
 */
#include "network/portfwd.h"

#include "network/multi_log.h"
#include "network/vlnet2.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

ushort Portfwd_server_port = PCP_SERVER_PORT;

namespace
{

bool Portfwd_initialized = false;
pcp_ctx* Portfwd_client = nullptr;
std::vector<pcp_flow*> Portfwd_flows;
// When the client runs next (timer_milliseconds); meaningful while initialised.
int Portfwd_next_poll = 0;
// Whether the router granted a mapping, which closing removes.
bool Portfwd_mapped = false;

// The whole number 0 to 3 of the text; -1 for anything else.
int log_level_of(const char* text)
{
    // Needed because strtol itself accepts leading spaces and a sign: " 2" and "+2" give -1 here,
    // and so does an empty text.
    if (text == nullptr || text[0] < '0' || text[0] > '9') {
        return -1;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "2" gives 2, while "2x" stops at the x and "7" is out of range, so both give -1.
    return *end == '\0' && value >= 0 && value <= 3 ? static_cast<int>(value) : -1;
}

std::string masked_text(const ubyte address[16])
{
    char text[64] = "";
    vlnet_addr_to_string(vlnet_mask_addr(address), text, sizeof(text));
    return text;
}

void log_mappings()
{
    for (const pcp_flow_info& info : pcp_flow_get_info(Portfwd_flows)) {
        if (info.state != pcp_fstate::succeeded) {
            continue;
        }
        const std::string external = masked_text(info.external_addr);
        const std::string internal = masked_text(info.internal_addr);
        multi_log_printf("Port forward => Mapping successful  [%s]:%u <-> [%s]:%u", external.c_str(),
                         static_cast<unsigned>(info.external_port), internal.c_str(),
                         static_cast<unsigned>(info.internal_port));
        // The lifetime counts seconds from now: 7200 left at 14:00:00 is logged as 16:00:00 local
        // time.
        const std::time_t until = std::time(nullptr) + static_cast<std::time_t>(info.lifetime_left);
        std::tm local = {};
        char text[64] = "";
        if (localtime_r(&until, &local) != nullptr) {
            std::strftime(text, sizeof(text), "%m/%d %H:%M:%S", &local);
        }
        multi_log_printf("Port forward => Mapping valid until %s", text);
    }
}

} // namespace

void portfwd_init()
{
    if (Portfwd_initialized) {
        return;
    }
    sockaddr_in6 router = {};
    bool have_router = false;
    if (!Cmdline_gateway_ip.empty()) {
        have_router = vlnet_get_addr(Cmdline_gateway_ip.c_str(), Portfwd_server_port, &router, 0);
    }

    // Comes before pcp_init so that messages the client writes while starting already reach
    // portfwd_log.
    portfwd_set_logger();

    Portfwd_client = pcp_init(!have_router, Portfwd_server_port);
    if (Portfwd_client == nullptr) {
        multi_log_printf("Port forward => Initialization failed!");
        return;
    }
    // Set before the flows are requested: the failure path below calls portfwd_close, which would
    // return at once and leave the client running if this were still false.
    Portfwd_initialized = true;
    if (have_router) {
        pcp_add_server(Portfwd_client, router);
    }

    sockaddr_in6 internal = {};
    const bool resolved = vlnet_get_addr(nullptr, vlnet_get_local_port(), &internal, 0);
    // Any other address family leaves Portfwd_flows empty, which the next test treats as a failed
    // start.
    if (resolved && internal.sin6_family == AF_INET6) {
        Portfwd_flows = pcp_new_flow(Portfwd_client, internal, nullptr, PORTFWD_PROTOCOL_UDP, PORTFWD_LIFETIME);
    }
    if (Portfwd_flows.empty()) {
        multi_log_printf("Port forward => Failed to init mapping!");
        portfwd_close();
        return;
    }
    multi_log_printf("Port forward => Initialized successfully");
    Portfwd_next_poll = timer_milliseconds() + pcp_next_timeout(Portfwd_client);
}

void portfwd_do_frame()
{
    // With the next poll at 5000, a frame at 4990 gives -10 and returns; one at 5000 gives 0 and
    // runs the client.
    if (!Portfwd_initialized || timer_milliseconds() - Portfwd_next_poll < 0) {
        return;
    }
    const int wait = pcp_pulse(Portfwd_client);
    Portfwd_next_poll = timer_milliseconds() + wait;
    switch (pcp_eval_flow_state(Portfwd_flows)) {
    case pcp_fstate::failed:
        multi_log_printf("Port forward => Mapping failed!");
        break;
    case pcp_fstate::succeeded:
        // Stays true until closing, even if a later poll finds the flows pending or failed.
        Portfwd_mapped = true;
        log_mappings();
        break;
    case pcp_fstate::pending:
        break;
    }
}

void portfwd_close()
{
    if (!Portfwd_initialized) {
        return;
    }
    // Worked out before the flows are deleted, since it reads them; the second test catches a
    // success that no frame has recorded yet.
    const bool mapped = Portfwd_mapped || pcp_eval_flow_state(Portfwd_flows) == pcp_fstate::succeeded;
    for (pcp_flow* flow : Portfwd_flows) {
        pcp_delete_flow(flow);
    }
    pcp_terminate(Portfwd_client, true);
    multi_log_printf(mapped ? "Port forward => Mapping removed" : "Port forward => Shutdown");
    Portfwd_client = nullptr;
    Portfwd_initialized = false;
    Portfwd_flows.clear();
    Portfwd_next_poll = 0;
    Portfwd_mapped = false;
}

bool portfwd_is_initialized()
{
    return Portfwd_initialized;
}

void portfwd_set_logger()
{
    int level = PCP_LOGLVL_INFO;
    const int from_environment = log_level_of(std::getenv("PCP_LOG_LEVEL"));
    if (from_environment >= 0) {
        level = from_environment;
    }
    pcp_set_log_level(level);
    pcp_set_loggerfn(portfwd_log);
}

void portfwd_log(pcp_loglvl, const char* message)
{
    if (message != nullptr) {
        log_printf_category("portfwd", "Port forward => %s\n", message);
    }
}
