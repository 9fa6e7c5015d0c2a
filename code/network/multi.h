// Multiplayer state that engine code tests: the game mode, the participants
// of a network game and the netgame record, with their lookups, the player
// ids and the network signatures that name objects on the wire. The editor
// never runs a network game: Game_mode stays a single-player game and there
// is no local network player.
#pragma once

#include "network/net_address.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <cstdint>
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

class player;
class parse_object;
class object;

// The largest game datagram (packets of one type byte and their fields).
constexpr int MAX_PACKET_SIZE = 1221;

// ---- Participants ----

// Bits of net_player_record::flags.
constexpr int NETINFO_FLAG_CONNECTED = 0x1;         // the slot is in use
constexpr int NETINFO_FLAG_AM_MASTER = 0x2;         // the game's authority
constexpr int NETINFO_FLAG_TRACKER_GAME = 0x4;      // the game is registered with the game tracker
constexpr int NETINFO_FLAG_GAME_HOST = 0x20;        // takes the decisions a person makes
constexpr int NETINFO_FLAG_INGAME_JOIN = 0x40;      // joining a game in progress, until it has a ship
constexpr int NETINFO_FLAG_OBSERVER = 0x80;
constexpr int NETINFO_FLAG_OBS_PLAYER = 0x100;      // an observer who was a player
constexpr int NETINFO_FLAG_OBSERVER_ONLY = 0x200;   // lost its ship and may come back only to watch
constexpr int NETINFO_FLAG_MISSION_OK = 0x400;      // holds a valid copy of the mission file
constexpr int NETINFO_FLAG_RESPAWN_PENDING = 0x800; // lost its ship and may respawn
constexpr int NETINFO_FLAG_ACTIVE = 0x1000;         // cleared when the local player quits the game
constexpr int NETINFO_FLAG_TEAM_LOCKED = 0x2000;    // the host set the team
constexpr int NETINFO_FLAG_TEAM_CAPTAIN = 0x4000;
constexpr int NETINFO_FLAG_KICKED = 0x8000;
// The accept code a joining machine was given, on its own record.
constexpr int NETINFO_FLAG_ACCEPT_INGAME = 0x10000;
constexpr int NETINFO_FLAG_ACCEPT_HOST = 0x20000;
constexpr int NETINFO_FLAG_ACCEPT_OBSERVER = 0x40000;
constexpr int NETINFO_FLAG_ACCEPT_CLIENT = 0x80000;
constexpr int NETINFO_FLAG_LEAVING_MISSION = 0x100000;
constexpr int NETINFO_FLAG_RELIABLE_CONNECTED = 0x400000;
// Statistics: left out of them, and the results of storing them with the
// pilot tracker: done (whatever the tracker said), with failed beside it when
// it did not accept them.
constexpr int NETINFO_FLAG_NO_STATS = 0x800000;
constexpr int NETINFO_FLAG_STATS_FAILED = 0x1000000;
constexpr int NETINFO_FLAG_STATS_DONE = 0x2000000;

// States of net_player_record::state that engine code tests.
constexpr int NETPLAYER_STATE_CUTSCENE = 31; // watching a movie

// A peer's round trips.
constexpr int MAX_PINGS = 10;
struct ping_struct {
    int ping_start = -1;          // 16.16 seconds when the outstanding ping left, -1 none
    int ping_times[MAX_PINGS] = {};
    int num_pings = 0;
    int ping_add = 0;
    int ping_avg = -1;            // milliseconds, -1 before the first answer
};

// A participant's own network options as sent with its join request.
constexpr int OBJ_UPDATE_LOW = 0;
constexpr int OBJ_UPDATE_MEDIUM = 1;
constexpr int OBJ_UPDATE_HIGH = 2;
constexpr int OBJ_UPDATE_LAN = 3;
struct multi_local_options {
    int flags = 5;
    int obj_update_level = OBJ_UPDATE_HIGH;
};

// The netgame's server options.
struct multi_server_options {
    ubyte squad_set = 2;   // who may order squadmates: 0 highest rank, 1 wing leaders, 2 anyone, 3 host only
    ubyte endgame_set = 3; // who may end the game, the same way
    int flags = 3;
    uint respawn = 2;
    ubyte max_observers = 2;
    ubyte skill_level = 2;
    ubyte voice_qos = 10;
    int voice_token_wait = 2000;  // milliseconds
    int voice_record_time = 5000; // milliseconds
    fix mission_time_limit = -65536; // 16.16 seconds; -1.0: none
    int kill_limit = 9999;           // 0 or less: none
};

constexpr int MAX_SQUAD_NAME_LEN = 32;
constexpr int MULTI_BUTTON_STAMPS = 10;

// What the master keeps about the traffic with a participant.
struct net_player_server_info {
    int xfer_handle = -1;           // the file transfer under way, -1 none
    stamp kick_timestamp = -1;      // when a kicked participant is removed
    int kick_reason = -1;
    int voice_token_timestamp = -1;
    ubyte cur_primary_bank = 0;
    ubyte cur_secondary_bank = 0;
    ubyte cur_link_status = 0;      // 0x01 primaries linked, 0x02 secondaries fire together
    ushort ship_ets = 0;            // shield << 8, weapon << 4, engine
    int tracker_security_last = -1; // the pilot tracker's statistics exchange
    int tracker_checksum = 0;
    ubyte unreliable_buffer[MAX_PACKET_SIZE] = {};
    int unreliable_buffer_size = 0;
    ubyte reliable_buffer[MAX_PACKET_SIZE] = {};
    int reliable_buffer_size = 0;
    // The stamps of the last control-button packets taken from this client
    // (-1 unused), the next one to give way, so that a packet sent twice is
    // carried out once.
    int button_stamps[MULTI_BUTTON_STAMPS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int button_stamp_next = 0;
};

// What the game knows of a participant's part in it.
struct net_player_info {
    parse_object* p_objp = nullptr; // the player ship's parse object, not owned
    int team = 0;
    int ship_index = -1;            // slot in team selection
    int ship_class = -1;
    multi_local_options options;
    net_address addr;
    char cvo_squad_name[MAX_SQUAD_NAME_LEN + 1] = "";
};

// One participant, an entry of Net_players.
struct net_player_record {
    player* m_player = nullptr; // the pilot, not owned
    short player_id = -1;       // unique within the game
    int tracker_player_id = -1;
    int flags = 0;
    int state = 0;
    int reliable_socket = -1;   // the reliable connection to this peer
    fix last_heard_time = 0;    // when a datagram last came from its address
    ping_struct ping;
    int join_progress = 0;
    stamp invul_timestamp = -1;         // when the ship's respawn protection ends
    stamp join_ship_update_stamp = 1;   // ship updates for an in-game joiner are due
    bool reliable_waiting = false;      // the master waits for its first reliable connection
    std::uint64_t joined_ms = 0;        // multi_clock_ms when the master took its join
    vec3d view_position = {};
    matrix view_orientation = {};
    int oo_target_objnum = -1;
    stamp oo_send_stamp = -1;
    int oo_bytes_sent = 0;
    ubyte oo_pending_controls = 0;
    int sent_bytes = 0;
    int loss_percent = -1;
    int received_bytes = 0;
    int client_update_stamp = -1;
    int client_loss_percent = -1; // client, own record: its loss_percent as the master last sent it
    net_player_server_info s_info;
    net_player_info p_info;
};

// Derived tests of a record.
#define MULTI_CONNECTED(np) (((np).flags & NETINFO_FLAG_CONNECTED) != 0)
#define MULTI_STANDALONE(np) (((np).flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST)) == NETINFO_FLAG_AM_MASTER)
#define MULTI_OBSERVER(np) (((np).flags & (NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER)) == NETINFO_FLAG_OBSERVER)
#define MULTI_PERM_OBSERVER(np) MULTI_OBSERVER(np)
#define MULTI_CONNECTED_PERM_OBSERVER(np)                                                                             \
    (((np).flags & (NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER)) ==                    \
     (NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER))

// The participants of a network game, by player index.
constexpr int MAX_PLAYERS = 12;
extern net_player_record Net_players[MAX_PLAYERS];

// The local participant's record; null outside a network game.
extern net_player_record* Net_player;

// ---- The netgame ----

constexpr int MAX_GAMENAME_LEN = 32;
constexpr int MAX_PASSWD_LEN = 16;

// Bits of netgame_info::type_flags; none of them: a cooperative game, as
// is NG_TYPE_COOP, which the create-game screen sets.
constexpr int NG_TYPE_COOP = 0x1;
constexpr int NG_TYPE_TVT = 0x2;
constexpr int NG_TYPE_SQUAD = 0x4;
constexpr int NG_TYPE_DOGFIGHT = 0x8;
constexpr int NG_TYPE_TEAM = NG_TYPE_TVT | NG_TYPE_SQUAD;

// Access modes.
constexpr int NG_MODE_OPEN = 0;
constexpr int NG_MODE_CLOSED = 2;
constexpr int NG_MODE_PASSWORD = 3;
constexpr int NG_MODE_RESTRICTED = 4;
constexpr int NG_MODE_RANK_ABOVE = 5;
constexpr int NG_MODE_RANK_BELOW = 6;

// Bits of netgame_info::flags.
constexpr int NG_FLAG_TEMP_CLOSED = 0x1;
constexpr int NG_FLAG_SERVER_LOST = 0x2;
constexpr int NG_FLAG_INGAME_JOINING = 0x4; // while the game host is asked or an in-game join is under way
constexpr int NG_FLAG_INGAME_JOINING_CRITICAL = 0x8;

// Values of netgame_info::game_state.
constexpr int NG_STATE_NONE = 0;
constexpr int NG_STATE_FORMING = 1;
constexpr int NG_STATE_BRIEFING = 2;
constexpr int NG_STATE_IN_MISSION = 3;
constexpr int NG_STATE_PAUSED = 5; // in the mission and paused
constexpr int NG_STATE_DEBRIEF = 6;
constexpr int NG_STATE_MISSION_SYNC = 7; // the briefing of the next mission
constexpr int NG_STATE_ENDGAME = 8;
constexpr int NG_STATE_HOST_SETUP = 9; // the game host is setting up a standalone game
constexpr int NG_STATE_STD_HOST_WAIT = 10; // a standalone server waiting

// The network game being played; all zero outside one.
struct netgame_info {
    char name[MAX_GAMENAME_LEN + 1] = "";
    char mission_name[MAX_GAMENAME_LEN + 1] = "";
    char title[MAX_GAMENAME_LEN + 1] = "";
    char campaign_name[MAX_GAMENAME_LEN + 1] = "";
    char passwd[MAX_PASSWD_LEN + 1] = "";
    int version_info = 0;
    int type_flags = 0;
    int mode = NG_MODE_OPEN;
    int flags = 0;
    int rank_base = 0;
    int max_players = 0;
    int game_state = 0; // 1 forming, 2 briefing, 3 in mission, 5 paused, 6 debriefing, ...
    int security = 0;
    net_address server_addr;
    net_player_record* host = nullptr;   // not owned
    net_player_record* server = nullptr; // not owned
    int respawn = 0; // respawns each player may have; not counted with NG_TYPE_DOGFIGHT
    int campaign_mode = 0; // 1 while the game plays a campaign
    multi_server_options options;
    ubyte debug_flags = 0;
};
extern netgame_info Netgame;

// ---- Lookups ----
// Each looks at the connected records in index order and gives the index of
// the first that matches, -1 when none does.

int net_player_index_by_id(short player_id);
int find_player_by_address(const net_address* address);
// The pilot's callsign, exactly.
int net_player_index_by_callsign(const char* callsign);
// The pilot's ship is the object.
int net_player_index_for_object(int objnum);
int find_player_by_parse_object(const parse_object* p_objp);
// The pilot's ship carries the network signature.
int find_player_by_net_signature(ushort net_signature);
// The pilot's ship carries the object signature (not the network one).
int find_player_by_object_signature(int signature);
int find_player_by_socket(int reliable_socket);
// The first record not connected (whatever else it holds), -1 when all are.
int find_free_player_slot();
// The first of the remote pilot records not in use, -1 when all are.
int find_free_pilot_record();

// The ship index of a playing participant's ship; -1 for an index out of
// range, an unconnected record, an observer or the standalone server, or no
// ship.
int net_player_ship_index(int player_index);
// Connected participants that play (not the standalone server nor a
// permanent observer), permanent observers, and every connection but the
// standalone server's own record.
int multi_num_players();
int multi_num_observers();
int multi_num_connections();
// The highest rank among the pilots that play, -1 when none does.
int multi_highest_rank();

// A new player id: 0 to 20000, then 0 again.
short multi_get_new_id();
// The next new player id is 0 again (a new game).
void multi_reset_player_id_counter();
// Copies an address and a port into a record.
void fill_net_addr(net_address* addr, const ubyte* address, ushort port);

// ---- Network signatures ----
// 16-bit names of objects on the wire, handed out per kind from disjoint
// ranges, so that the kind follows from the number. 0 names no object.

constexpr int MULTI_SIG_SHIP = 1;
constexpr int MULTI_SIG_ASTEROID = 2;
constexpr int MULTI_SIG_NON_PERMANENT = 3;
constexpr int MULTI_SIG_DEBRIS = 4;
constexpr int MULTI_SIG_WAYPOINT = 5;

constexpr ushort SHIP_SIG_MIN = 1;
constexpr ushort SHIP_SIG_MAX = 8175;
constexpr ushort DEBRIS_SIG_MIN = 0x2000;
constexpr ushort DEBRIS_SIG_MAX = 0x3FFF;
constexpr ushort ASTEROID_SIG_MIN = 0x4000;
constexpr ushort ASTEROID_SIG_MAX = 0x6FFF;
constexpr ushort WAYPOINT_SIG_MIN = 0x7000;
constexpr ushort WAYPOINT_SIG_MAX = 0x7FFF;
constexpr ushort NPERM_SIG_MIN = 0x8000;
constexpr ushort NPERM_SIG_MAX = 0xFFFF;

// The next signature of the kind (0 for a kind out of range).
ushort multi_assign_network_signature(int what_kind);
// Makes signature the next of its kind, so that every machine hands out the
// same numbers. A signature outside its kind's range changes nothing.
void multi_set_network_signature(ushort signature, int what_kind);
// The next non-permanent or debris signature, not taken.
ushort multi_get_next_network_signature(int what_kind);
// Every counter back at its kind's first signature; without all_kinds the
// debris and waypoint counters keep counting (a further mission of the same
// game).
void multi_reset_network_signatures(bool all_kinds);

// The used object, else the one created this frame, with the network
// signature; null for 0 or when none has it.
object* multi_object_by_signature(ushort net_signature);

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
// The tracker service's host names and default ports.
constexpr int MULTI_TRACKER_HOST_LEN = 255;
constexpr ushort MULTI_TRACKER_DEFAULT_PORT = 9243;
constexpr ushort MULTI_GAME_TRACKER_DEFAULT_PORT = 9202;
// The bytes per window that a server at the high object update level shares
// among its clients: the high level's own cap of one client. Shared among the
// 11 clients of a full game it still leaves each more than the high level's
// send intervals can ask for (a record of at most 1215 bytes per ship every
// 66 ms, every 20 ms for the client's target: under 8 MB a second), so the
// intervals alone pace the updates. A cap of 0 would send no client any.
constexpr int MULTI_DATARATE_CAP_DEFAULT = 100000000;

// The global options of the running program (not those of a game): the
// protocol, whether the online lobby service is used (1) or not (0), the
// object update level a standalone server runs at, the bytes per window a
// server at the high level may send, and the standalone server's host
// settings.
struct multi_global_options {
    int protocol = NET_TCP;
    int lobby = 0;
    int std_update_level = OBJ_UPDATE_HIGH;
    int datarate_cap = MULTI_DATARATE_CAP_DEFAULT;
    char std_name[MAX_GAMENAME_LEN + 1] = ""; // the game name a standalone server shows; empty: the built-in one
    char std_passwd[MAX_PASSWD_LEN + 1] = "";
    int std_max_players = MAX_PLAYERS;
    int std_framecap = 30;
    // The tracker service: the validation service and pilot tracker, and the
    // game tracker (no host is built in: empty reaches nothing).
    char tracker_host[MULTI_TRACKER_HOST_LEN + 1] = "";
    ushort tracker_port = MULTI_TRACKER_DEFAULT_PORT;
    char game_tracker_host[MULTI_TRACKER_HOST_LEN + 1] = "";
    ushort game_tracker_port = MULTI_GAME_TRACKER_DEFAULT_PORT;
};
extern multi_global_options Multi_options_g;
// The player's connection speed, 0 to 4; at CONNECTION_SPEED_LOW_UPDATES new
// pilots get the lowest object update level.
constexpr int CONNECTION_SPEED_LOW_UPDATES = 2;
extern int Multi_connection_speed;

// A network game on the machine that hosts it, and on any other machine.
#define MULTIPLAYER_MASTER                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT                                                                                             \
    ((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))

// Whether the game is played through the pilot tracker (the online lobby
// service is enabled).
inline bool multi_tracker_game()
{
    return Multi_options_g.lobby != 0;
}

// ---- Calendar time ----
// The whole seconds of the system's calendar clock that the multiplayer
// frame's periodic timers and the wait for a joiner's reliable connection
// count in. A test may replace the clock (null restores the system's).
std::int64_t multi_calendar_seconds();
using multi_calendar_clock_fn = std::int64_t (*)();
void multi_set_calendar_clock(multi_calendar_clock_fn clock);

// ---- Messages of the game's host ----
// The mission event and object event packets of the master; each does
// nothing elsewhere.

class ship;

// A ship's subsystem (its index in the ship's list) was destroyed at
// local_hitpos (the ship's frame).
void send_subsystem_destroyed_packet(ship* shipp, int index, const vec3d* local_hitpos);
// A ship started to die: its killer, the percent killed and whether it
// destroyed itself.
void multi_send_ship_kill(object* ship_objp, object* killer_objp, float percent_killed, int self_destruct);
// The respawn bookkeeping of a dying ship: its participant waits to come
// back, or a player start flown by the AI is queued to.
void multi_respawn_note_ai(object* ship_objp);
// A participant's statistics: the master to every participant, a client to
// the master. The kinds; the mission and all-time kinds go with their
// per-class kill blocks.
constexpr int STATS_MISSION = 0;
constexpr int STATS_ALLTIME = 1;
constexpr int STATS_MISSION_KILLS = 2;
constexpr int STATS_DOGFIGHT_KILLS = 3;
constexpr int STATS_MISSION_CLASS_KILLS = 4;
constexpr int STATS_ALLTIME_CLASS_KILLS = 5;
// What the scoring code asks for after a kill: the mission's kill counts, or
// a dogfight's (with the kills of each other participant).
constexpr int MULTI_STATS_MISSION = STATS_MISSION_KILLS;
constexpr int MULTI_STATS_DOGFIGHT = STATS_DOGFIGHT_KILLS;
void multi_send_player_stats(const net_player_record* pl, int kind);

// Asteroid messages: a fragment broke off parent (its type and relative
// velocity); an asteroid was hit by the weapon (or none) at hitpos (or none).
void multi_send_asteroid_create(object* parent_objp, object* child_objp, int asteroid_type, const vec3d* relvec);
void multi_send_asteroid_hit(object* weapon_objp, object* asteroid_objp, const vec3d* hitpos, float damage);
// Debris messages, by code: its place and motion, its removal, its break-up.
constexpr int DEBRIS_UPDATE_UPDATE = 1;
constexpr int DEBRIS_UPDATE_REMOVE = 2;
constexpr int DEBRIS_UPDATE_NUKE = 3;
constexpr int DEBRIS_UPDATE_DAMAGE = DEBRIS_UPDATE_UPDATE;
constexpr int DEBRIS_UPDATE_KILL = DEBRIS_UPDATE_NUKE;
void multi_send_debris_update(object* debris_objp, int code);

// ---- Player orders over the network ----
// Order kinds of a player-order message.
constexpr int SQUAD_MSG_SHIP = 1;
constexpr int SQUAD_MSG_WING = 2;
constexpr int SQUAD_MSG_ALL = 3;
constexpr int SQUAD_MSG_REINFORCEMENT = 4;
// Whether the participant may give squadmate orders, by the server option
// squad_set: observers never.
bool multi_can_message(const net_player_record* p);
// A client's order to the master: the kind, the ship, wing or
// reinforcement index (none for all fighters) and the order code, with the
// local player's target.
void multi_send_player_order(int kind, int index, int command);

// ---- Chat logging ----
struct cfile_stream;
// Whether chat is written to the chat log, and the log while it is open (null
// when none; opened and closed by the front end, not owned here).
struct multi_chat_log_state {
    bool enabled = false;
    cfile_stream* file = nullptr;
};
extern multi_chat_log_state Multi_chat_log;
