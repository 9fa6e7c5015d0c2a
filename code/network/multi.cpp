#include "network/multi.h"

int Game_mode = GM_NORMAL;
net_player* Net_player = nullptr;
netgame_info Netgame;

namespace {
ushort Next_ship_signature = 0;
}

ushort multi_assign_network_signature(int what)
{
    (void)what;
    if (Next_ship_signature == 0 || Next_ship_signature > MULTI_SHIP_SIGNATURE_MAX) {
        Next_ship_signature = 1;
    }
    return Next_ship_signature++;
}

ushort multi_get_next_network_signature(int what)
{
    (void)what;
    return Next_ship_signature;
}

void multi_set_network_signature(ushort signature, int what)
{
    (void)what;
    Next_ship_signature = signature;
}

int Multi_quit_reason = 0;

void multi_quit_game(int reason)
{
    log_printf_category("Network", "Ending the network game (reason %d)\n", reason);
    Multi_quit_reason = reason;
}
