// The teams of a team-versus-team game: placing joiners, the assignments
// the host sends and the check after a player left. Main thread only.
#pragma once

struct net_player_record;
class ship;

// Host: places a newly joined player on a team.
void multi_team_handle_join(net_player_record* pl);
// Host: sends every participant the team assignments.
void multi_team_send_update();
// Host, after a player has left: ends the game or repairs the captains.
void multi_team_check_teams();
// A respawned ship of a team game takes the team of its wing.
void multi_team_set_ship_side(ship* shipp);
// Every team cleared; on the host the players split evenly again.
void multi_team_reset();
