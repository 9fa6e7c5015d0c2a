#include "network/multi_pinfo.h"

#include "network/multi.h"

namespace {

// Connected, and not the standalone server's own entry (a master that also
// hosts the game is an ordinary player here).
bool multi_pinfo_qualifies(const net_player_record& np)
{
    return MULTI_CONNECTED(np) && !MULTI_STANDALONE(np);
}

} // namespace

net_player_record* net_player_next_connected(const net_player_record* player)
{
    const int start = static_cast<int>(player - Net_players);
    for (int idx = start + 1; idx < MAX_PLAYERS; ++idx) {
        if (multi_pinfo_qualifies(Net_players[idx])) {
            return &Net_players[idx];
        }
    }
    return nullptr;
}

net_player_record* net_player_prev_connected(const net_player_record* player)
{
    const int start = static_cast<int>(player - Net_players);
    for (int idx = start - 1; idx >= 0; --idx) {
        if (multi_pinfo_qualifies(Net_players[idx])) {
            return &Net_players[idx];
        }
    }
    return nullptr;
}

// The player-information popup fills this; until then it is never open.
bool multi_pinfo_is_open()
{
    return false;
}

// The player-information popup fills this.
void multi_pinfo_player_gone(net_player_record* /*player*/) {}

// The player-information popup fills this.
void multi_pinfo_close() {}
