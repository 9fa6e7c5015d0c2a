#include "network/multi_observer.h"

#include "network/multi.h"
#include "network/multi_local.h"

void multi_obs_create_player(int player_num, const char* name, const net_address* addr, player* pl)
{
    Assertion(name != nullptr,
        "A nullptr callsign was passed to multi_obs_create_player(). This is a code error, please report.");
    Assertion(addr != nullptr,
        "A nullptr net_addr was passed to multi_obs_create_player(). This is a code error, please report.");
    Assertion(pl != nullptr,
        "A nullptr player was passed to multi_obs_create_player(). This is a code error, please report.");
    if (name == nullptr || addr == nullptr || pl == nullptr || player_num < 0 || player_num >= MAX_PLAYERS) {
        return;
    }
    net_player_record& np = Net_players[player_num];
    np = net_player_record();
    np.flags = NETINFO_FLAG_ACTIVE | NETINFO_FLAG_OBSERVER;
    multi_fill_new_record(np, pl, name, addr);
}

// The observers' own code fills this.
void multi_obs_local_enter() {}

// The observers' own code fills this.
void multi_obs_face_target() {}
