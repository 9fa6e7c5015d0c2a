// Local-network discovery: games announced and found through multicast DNS.
// Main thread only.
#pragma once

// Once per frame on the master: answers the queries that arrived.
void mdns_do_frame();
// Closes the discovery sockets and empties their list.
void mdns_close_sockets();
// Opens the discovery sockets; false when none could be opened.
bool mdns_init();
