// In-game services of a network game: the queries the join check and the
// multiplayer frame ask (ships free for players, the kill limit) and the
// leaving of a mission. Main thread only.
#pragma once

#include "network/multi.h"
#include "network/net_address.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"

// The ships of the mission that a player may take (object flag
// Could_be_player), per team: a ship whose name begins, without regard to
// case, with the second team wing name counts for team 1, every other for
// team 0. Either output may be null.
void multi_count_team_wing_ships(int* team0_count, int* team1_count);
// Whether a playing participant (connected, not the standalone server, no
// observer) has at least the netgame's kill limit of kills in this mission;
// never with a limit of 0 or less.
bool multi_kill_limit_reached();
// Closes whatever is open over the mission.
void multi_close_mission_screens();
// Moves to the debriefing: the dogfight one for a dogfight mission of a
// network game that does not switch it off, the ordinary one otherwise.
void multi_post_debrief_event();

// ---- Rules and queries ----
// Whether the participant may end the mission: the game host always, others
// by the server option endgame_set.
bool multi_can_end_mission(const net_player_record* pl);
// The HUD's lag indicator: -1 on the master and while contact is good, 1
// while the server is silent beyond the contact limit, 0 while its ping is
// 250 ms or more.
int multi_query_lag_status();

// ---- Leaving a mission ----
// The local player and every other player leave the mission; once per
// mission.
void multi_warpout_all_players();
// A client asks the master to end the mission; the master ends it for
// everybody (a player still joining it is kicked) and everybody leaves.
void multi_end_game_request();
// Master: every playing participant's statistics of the kind to everybody.
void multi_send_stats_to_all(int kind);

struct net_player_record;
class ship;

// The local state of a joining machine while the mission file arrives.
constexpr int NETPLAYER_STATE_MISSION_XFER = 25;
// A local option: received mission files go to data\multidata.
constexpr int MLO_FLAG_XFER_MULTIDATA = 0x10;

// The incoming-file decision of every transfer this machine receives. A
// mission file (its name ends in ".mv2") is taken only from the server:
// into data\missions, its transfer the local record's. Every other file is
// the pilot data's to decide.
void multi_mission_file_receive(int handle);
// Copies the ship's current banks, link state and energy settings into the
// record, for a respawn of its pilot; nothing for a dying ship or a record
// waiting to respawn or to watch.
void multi_record_bank_state(net_player_record* pl, ship* shipp);
// ---- The mission file ----
// The current mission file's checksum (0xFFFF unreadable) and size (-1
// unknown).
extern ushort Multi_mission_checksum;
extern int Multi_mission_size;
// Master: a participant's copy of the mission file; a match marks it as
// holding a valid copy (NETINFO_FLAG_MISSION_OK).
void multi_check_mission_checksum(ushort checksum, short player_id, int size);

// ---- Control actions ----
// Carries out the control actions of four button words for the record (or
// the local player); the bits of actions carried out are cleared.
constexpr int MULTI_BUTTON_WORDS = 4;
void multi_apply_button_info(net_player_record* pl, int words[MULTI_BUTTON_WORDS], bool local);
// On while the master carries out a client's control actions, so that the
// control handling tells them from the master's own input.
extern bool Multi_button_replay;
// Carries out one control action (0 to 127) for the record (null: the local
// player); true when it was carried out. The in-flight control layer, which
// sits above this module, installs it; until then nothing is carried out.
using multi_control_action_fn = bool (*)(int action, net_player_record* pl);
void multi_set_control_action_handler(multi_control_action_fn handler);

// Computes the current mission file's checksum and size.
void multi_get_mission_checksum();
// Deletes the files of the pilot data cache (data\multidata).
void multi_flush_multidata_cache();

// ---- The join screen's games ----
// What a game information reply tells of a game.
struct active_game_info {
    char name[MAX_GAMENAME_LEN + 1] = "";
    char mission_name[MAX_GAMENAME_LEN + 1] = "";
    char title[MAX_GAMENAME_LEN + 1] = "";
    ubyte num_players = 0;
    net_address server_addr;
    ushort flags = 0; // the game flags of PKT_GAME_INFO
};
// One game of the active-games list, a circular doubly linked list.
struct active_game_entry {
    active_game_entry* next = nullptr;
    active_game_entry* prev = nullptr;
    stamp timeout = -1;
    char name[MAX_GAMENAME_LEN + 1] = "";
    char mission_name[MAX_GAMENAME_LEN + 1] = "";
    char title[MAX_GAMENAME_LEN + 1] = "";
    ubyte num_players = 0;
    net_address server_addr;
    ushort flags = 0;
    ping_struct ping;
};
// The first entry (null when empty) and the count; owned here.
extern active_game_entry* Active_game_head;
extern int Active_game_count;
// Adds the game or refreshes the entry of its address and port; the entry.
active_game_entry* multi_update_active_games(const active_game_info* info);
// Empties the list.
void multi_free_active_games();
// How long an entry is kept after the last news of its game: with local
// discovery, and otherwise.
constexpr int ACTIVE_GAME_TIMEOUT_LOCAL_MS = 7500;
constexpr int ACTIVE_GAME_TIMEOUT_MS = 67500;
