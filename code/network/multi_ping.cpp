#include "network/multi_ping.h"

#include "network/multi.h"

void multi_ping_reset(ping_struct* ping)
{
    if (ping != nullptr) {
        *ping = ping_struct();
    }
}

// The ping code fills this.
void multi_ping_send_all() {}
