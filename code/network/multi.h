// Multiplayer state that engine code tests: the game-mode word and the local
// network player. The editor never runs a network game: Game_mode stays a
// single-player game and there is no local network player.
#pragma once

// Bits of Game_mode.
constexpr int GM_MULTIPLAYER = 0x1;
constexpr int GM_NORMAL = 0x2;
constexpr int GM_IN_MISSION = 0x20;
constexpr int GM_CAMPAIGN_MODE = 0x400;
constexpr int GM_STANDALONE_SERVER = 0x100; // a dedicated server: no local effects

extern int Game_mode;

// Bits of net_player::flags.
constexpr int NETINFO_FLAG_AM_MASTER = 0x2;

struct net_player {
    int flags;
};

// The local network player; null outside a network game.
extern net_player* Net_player;

// Bits of netgame_info::type_flags: the network game is played by teams.
constexpr int NG_TYPE_TVT = 0x2;
constexpr int NG_TYPE_SQUAD = 0x4;

// The network game being played; all zero outside one.
struct netgame_info {
    int type_flags = 0;
};
extern netgame_info Netgame;

// A network game on the machine that hosts it, and on any other machine.
#define MULTIPLAYER_MASTER                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))
