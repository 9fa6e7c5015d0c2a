// Port mapping: a hosting machine behind a router asks the router to forward
// the game's UDP port to it, keeps the mapping alive while the game runs and
// releases it at the end. Every outcome goes to the multiplayer log; nothing
// is shown to the user. Main thread only.
#pragma once

#include "network/pcp_client.h"

#include "globalincs/pstypes.h"

// The port of the routers' PCP servers: 5351, a setting tests change for
// their fake router.
extern ushort Portfwd_server_port;

// The mapping asked for.
constexpr ubyte PORTFWD_PROTOCOL_UDP = 17;
constexpr uint PORTFWD_LIFETIME = 7200; // seconds

// Starts the client (once) and asks for a mapping of the transport's local
// port: from the router "-gateway_ip" names, else from the gateways the
// client finds itself.
void portfwd_init();
// Once per frame: lets the client run when its time has come and logs the
// mapping's outcome.
void portfwd_do_frame();
// Deletes the mapping and ends the client.
void portfwd_close();
bool portfwd_is_initialized();

// Sets the client's log level (3, or "PCP_LOG_LEVEL" when it holds a whole
// number from 0 to 3) and sends its messages to portfwd_log.
void portfwd_set_logger();
// A message of the client, to the "portfwd" debug category.
void portfwd_log(pcp_loglvl level, const char* message);
