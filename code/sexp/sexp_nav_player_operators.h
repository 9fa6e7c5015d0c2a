// Operators that add nav points on waypoints, read the statistics and respawn
// counts of the player flying a ship and put ships on the player's target
// hotkeys; and the client replays of the nav point and respawn records. Each
// operator takes the node of its first argument.
#pragma once

// add-nav-waypoint: a nav point on a waypoint of a path, hidden from the
// players the optional fourth argument (ship, wing or team) leaves out.
void sexp_add_nav_waypoint(int node);

// num_kills, num_assists, ship_score, ship-deaths and respawns-left, told
// apart by the operator code; another code is a fatal error.
int sexp_player_data(int node, int op_code);

// add-remove-hotkey: ships and wings on or off a target hotkey set.
void sexp_add_remove_hotkey(int node);

// Client replays of the records that add-nav-waypoint, add-nav-ship, del-nav
// and set-respawns write on the host.
void multi_sexp_add_nav_waypoint_replay();
void multi_sexp_add_nav_ship_replay();
void multi_sexp_del_nav_replay();
void multi_sexp_set_respawns_replay();
