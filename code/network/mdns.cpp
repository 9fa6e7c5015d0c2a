#include "network/mdns.h"

// The local-network discovery fills this.
void mdns_do_frame() {}

// The local-network discovery fills this.
void mdns_close_sockets() {}

// The local-network discovery fills this; until then no socket opens.
bool mdns_init()
{
    return false;
}
