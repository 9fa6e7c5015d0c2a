// Ping: round trips to every peer and to the games the join screen lists,
// measured with one-byte packets sent outside the reliable connections, and
// kept per peer as the last ten samples with their average in milliseconds.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"

struct net_address;
struct ping_struct;

// Back to no measurement: nothing outstanding, no average.
void multi_ping_reset(ping_struct* ping);
// Starts a ping now and sends PKT_PING to the address without a connection.
void multi_ping_send(const net_address* addr, ping_struct* ping);
// A ping to every connected participant but the local one (compared by
// player id); nothing without a local record.
void multi_ping_send_all();
// Records one round trip ending at now (16.16 seconds): the oldest of ten
// samples gives way, and ping_avg becomes the samples' mean in milliseconds.
// A record without an outstanding ping is logged and left alone; the start
// stays, so a second pong for one ping counts again.
void multi_ping_eval_pong(ping_struct* ping, fix now);
