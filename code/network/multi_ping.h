// Ping: round trips to every peer, measured with one-byte packets sent
// outside the reliable connections. Main thread only.
#pragma once

struct ping_struct;

// Back to no measurement: nothing outstanding, no average.
void multi_ping_reset(ping_struct* ping);
// A ping to every connected participant but the local one.
void multi_ping_send_all();
