#include "network/multi.h"

int Game_mode = GM_NORMAL;
net_player* Net_player = nullptr;
netgame_info Netgame;
