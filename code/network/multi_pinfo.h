// The player-information display's walk through the network player table:
// from a player, the next or previous one that is connected and is not the
// standalone server, so the display can move on when its player leaves.
#pragma once

struct net_player_record;

// `player` must be an entry of Net_players; its own flags are not read, so it
// may already have left. Null when no entry qualifies.
net_player_record* net_player_next_connected(const net_player_record* player);
net_player_record* net_player_prev_connected(const net_player_record* player);

// The player-information popup: whether it is open, the move to another
// participant when the shown one leaves, and closing it.
bool multi_pinfo_is_open();
void multi_pinfo_player_gone(net_player_record* player);
void multi_pinfo_close();
