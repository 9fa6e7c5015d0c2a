// Multiplayer state that engine code tests: the game-mode word and the local
// network player. The editor never runs a network game: Game_mode stays a
// single-player game and there is no local network player.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// Bits of Game_mode.
constexpr int GM_MULTIPLAYER = 0x1;
constexpr int GM_NORMAL = 0x2;
// The player is dead: the ship died, blew up, or the death was cut short.
constexpr int GM_DEAD_DIED = 0x4;
constexpr int GM_DEAD_BLEW_UP = 0x8;
constexpr int GM_DEAD_ABORTED = 0x10;
constexpr int GM_DEAD = GM_DEAD_DIED | GM_DEAD_BLEW_UP | GM_DEAD_ABORTED;
constexpr int GM_IN_MISSION = 0x20;
constexpr int GM_CAMPAIGN_MODE = 0x400;
constexpr int GM_STANDALONE_SERVER = 0x100; // a dedicated server: no local effects

extern int Game_mode;

// Bits of net_player::flags.
constexpr int NETINFO_FLAG_CONNECTED = 0x1;
constexpr int NETINFO_FLAG_AM_MASTER = 0x2;
constexpr int NETINFO_FLAG_GAME_HOST = 0x20;
constexpr int NETINFO_FLAG_OBSERVER = 0x80;
constexpr int NETINFO_FLAG_OBS_PLAYER = 0x100; // an observer who was a player

class player;
class parse_object;

// States of net_player::state.
constexpr int NETPLAYER_STATE_CUTSCENE = 31; // watching a movie
// Bit of net_player::flags: the player's network frames go on while a movie plays.
constexpr int NETINFO_FLAG_DO_NETWORKING = 0x1000;
// Bit of net_player::flags: the player's ship died and a new one is on its way.
constexpr int NETINFO_FLAG_RESPAWNING = 0x800;

struct net_player {
    short player_id = -1;              // the participant's id in the game
    int flags = 0;
    int team = 0;                      // the team of a team game
    int ship_slot = -1;                // the loadout slot the player chose, -1 none
    int state = 0;
    player* m_player = nullptr;        // the participant's player record, not owned
    parse_object* p_objp = nullptr;    // the parse object of the ship it flies, not owned
};

// The participants of a network game, by slot.
constexpr int MAX_PLAYERS = 12;
extern net_player Net_players[MAX_PLAYERS];

// The local network player; null outside a network game.
extern net_player* Net_player;

// The slot of the connected network player with that id, -1 when none.
int multi_find_player_by_id(short player_id);

// Bits of netgame_info::type_flags: the network game is played by teams.
constexpr int NG_TYPE_TVT = 0x2;
constexpr int NG_TYPE_SQUAD = 0x4;
constexpr int NG_TYPE_DOGFIGHT = 0x8;
constexpr int NG_TYPE_TEAM = NG_TYPE_TVT | NG_TYPE_SQUAD;

// The network game being played; all zero outside one.
struct netgame_info {
    int type_flags = 0;
    int flags = 0; // NG_FLAG_* bits
    uint respawn = 0; // respawns each player may have; not counted with NG_TYPE_DOGFIGHT
};
// Bits of netgame_info::flags: the game is ending; the host is in a campaign.
constexpr int NG_FLAG_ENDING = 0x4;
constexpr int NG_FLAG_CAMPAIGN = 0x20;
extern netgame_info Netgame;

// The scores of the two teams of a team-versus-team game.
constexpr int MULTI_TVT_TEAM_COUNT = 2;
extern int Multi_team_score[MULTI_TVT_TEAM_COUNT];
// On the host of a team-versus-team game: the team's score grows by the
// points scaled by the skill multiplier. Elsewhere, and for a team other than
// 0 or 1, nothing changes.
void multi_team_add_points(int points, int team);

// ---- Multiplayer settings of the running program ----
// Network protocols.
constexpr int NET_TCP = 1;
// The global options (not those of a game): the protocol and whether the
// online lobby service is used (1) or not (0).
struct multi_global_options {
    int protocol = NET_TCP;
    int lobby = 0;
};
extern multi_global_options Multi_options_g;
// The player's connection speed, 0 to 4; at CONNECTION_SPEED_LOW_UPDATES new
// pilots get the lowest object update level.
constexpr int CONNECTION_SPEED_LOW_UPDATES = 2;
extern int Multi_connection_speed;
// Object update levels of a participant.
constexpr int OBJ_UPDATE_LOW = 0;
constexpr int OBJ_UPDATE_MEDIUM = 1;
constexpr int OBJ_UPDATE_HIGH = 2;
constexpr int OBJ_UPDATE_LAN = 3;

// Slot of the connected participant whose ship is the object, -1 when none.
int net_player_index_for_object(int objnum);
// Slot of the connected participant whose ship has the object signature, -1
// when none.
int net_player_index_by_signature(int signature);
// Slot of the connected participant whose parse object it is, -1 when none.
int net_player_index_for_parse_object(const parse_object* p_objp);

// A network game on the machine that hosts it, and on any other machine.
#define MULTIPLAYER_MASTER                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))

// Network signatures: ships and wings number their objects from one counter,
// 1 to MULTI_SHIP_SIGNATURE_MAX; hull debris from another, DEBRIS_SIG_MIN to
// DEBRIS_SIG_MAX.
constexpr int MULTI_SIG_SHIP = 1;
constexpr int MULTI_SIG_ASTEROID = 2;
constexpr int MULTI_SIG_DEBRIS = 4;
constexpr int MULTI_SHIP_SIGNATURE_MAX = 8175;
constexpr ushort DEBRIS_SIG_MIN = 0x2000;
constexpr ushort DEBRIS_SIG_MAX = 0x3FFF;
// Asteroids number theirs from a third counter.
constexpr ushort ASTEROID_SIG_MIN = 0x4000;
constexpr ushort ASTEROID_SIG_MAX = 0x5FFF;
// The next signature of the kind, counted on (wrapping to the first past the
// last).
ushort multi_assign_network_signature(int what);
// The signature the next object of the kind takes (0 before any ship), and
// setting it (a debris signature must lie in its range).
ushort multi_get_next_network_signature(int what);
void multi_set_network_signature(ushort signature, int what);

// Why a network game ends.
constexpr int MULTI_END_ERROR_WAVE_COUNT = 10; // a starting wing has more than one wave
// One pass of network polling and packet processing. Nothing is received
// before the network transport exists.
void multi_do_frame();

// Ends the network game for the reason; kept for the front end to show.
void multi_quit_game(int reason);
extern int Multi_quit_reason; // 0 while the game goes on

// ---- Messages of the game's host ----
// Nothing is sent before the network transport exists.

class object;
class ship;
struct vec3d;

// A ship's subsystem (its index in the ship's list) was destroyed at
// local_hitpos (the ship's frame).
void send_subsystem_destroyed_packet(ship* shipp, int index, const vec3d* local_hitpos);
// A ship started to die: its killer, the percent killed and whether it
// destroyed itself.
void multi_send_ship_kill(object* ship_objp, object* killer_objp, float percent_killed, int self_destruct);
// A change of the repaired ship's service state with its support ship (null: none).
void send_repair_info_packet(object* repaired_objp, object* repair_objp, int code);
// The AI-respawn bookkeeping of a dying ship.
void multi_respawn_note_ai(object* ship_objp);
// A chat line to every participant.
void multi_send_chat_text(const char* text);
// A participant's statistics to every participant: those of the mission, or
// those of a dogfight (with the kills of each other participant).
constexpr int MULTI_STATS_MISSION = 2;
constexpr int MULTI_STATS_DOGFIGHT = 3;
void multi_send_player_stats(const net_player* pl, int kind);
// The variable-update message: the new value of the variable at index. Only
// the host sends it.
void multi_send_variable_value(int index, const char* text);

// Asteroid messages: a fragment broke off parent (its type and direction); an
// asteroid was hit by other (or none) at hitpos (or none).
void send_asteroid_create(object* parent_objp, object* child_objp, int asteroid_type, const vec3d* direction);
void send_asteroid_hit(object* asteroid_objp, object* other_objp, const vec3d* hitpos, float damage);
// Debris messages, by kind.
constexpr int DEBRIS_UPDATE_DAMAGE = 1;
constexpr int DEBRIS_UPDATE_KILL = 3;
void send_debris_update_packet(object* debris_objp, int kind);

// Sends a message to every participant without waiting for delivery. There is
// no network transport yet, so nothing leaves this machine.
void net_send_to_all_unreliable(const ubyte* data, int length);

// The weapons a host made while replaying a client's late shot, whose
// positions the roll-back brings up to date; so far they are only kept. An
// object number outside the object table is reported and not kept.
extern std::vector<int> Multi_rollback_weapons;
void multi_rollback_add_weapon(int objnum);

// ---- Player orders over the network ----
// Order kinds of a player-order message.
constexpr int SQUAD_MSG_SHIP = 1;
constexpr int SQUAD_MSG_WING = 2;
constexpr int SQUAD_MSG_ALL = 3;
// Whether the participant may give orders. So far every one may.
bool multi_can_message(const net_player* p);
// A client's order to the host. Nothing is sent before the network transport
// exists.
void multi_send_player_order(int kind, int index, int command);
// Hands an order to the human players flying the ship (every ship of the
// wing); true when the receivers are flown by human players. Nothing is sent
// before the network transport exists.
bool multi_msg_forward_order_to_ship(int shipnum, int command, int player_num);
bool multi_msg_forward_order_to_wing(int wingnum, int command, int player_num);

// ---- Chat logging ----
struct cfile_stream;
// Whether chat is written to the chat log, and the log while it is open (null
// when none; opened and closed by the front end, not owned here).
struct multi_chat_log_state {
    bool enabled = false;
    cfile_stream* file = nullptr;
};
extern multi_chat_log_state Multi_chat_log;
