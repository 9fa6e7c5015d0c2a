// In-game services of a network game: the queries the join check and the
// multiplayer frame ask (ships free for players, the kill limit) and the
// leaving of a mission. Main thread only.
#pragma once

struct net_player_record;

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
// Whether the participant's request to end the mission is granted. The
// netgame's end rule fills this; until then every request is.
bool multi_can_end_mission(const net_player_record* pl);
