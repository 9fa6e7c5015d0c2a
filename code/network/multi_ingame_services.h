// In-game services of a network game: the queries the join check and the
// multiplayer frame ask (ships free for players, the kill limit) and the
// leaving of a mission. Main thread only.
#pragma once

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
