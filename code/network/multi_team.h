// The teams of a team-versus-team game: the master places joiners, answers
// requests to change team, locks teams, picks the captains and sends the
// whole assignment in one packet; clients only ask and apply. The master
// also keeps the two team scores (Multi_team_score, network/multi.h). Main
// thread only.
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

// The team members (connected, not the standalone server, not a permanent
// observer) of each team; either output may be null.
void multi_team_get_player_counts(int* team0_count, int* team1_count);
// The check that a team with members has exactly one captain; it logs what
// it finds wrong, since the teams may come from a peer.
void multi_team_verify();
// Host: each team without a captain gets its first member as captain.
void multi_team_assign_captains();
// Every team back to 0 without captains or locks; on the host the players
// are then split evenly and the assignment sent.
void multi_team_reset();
// The host sets the team (locking it when the local player is the game
// host); a client asks the host.
void multi_team_set_team(net_player_record* pl, int team);
// Host: every team member is locked to its team.
void multi_team_lock_all();

// Registers the handler of PKT_TEAM_CHANGE.
void multi_team_register_packets();
