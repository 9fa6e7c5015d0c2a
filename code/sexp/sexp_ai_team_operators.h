// Operators on how ships are flown and ordered (AI classes, goals, weapon
// tests, squad orders, waypoint speed) and on the teams ships belong to
// (team changes, team colours, team tests). Each takes the node of its first
// argument (-1 when there is none); the replays repeat on a multiplayer
// client what the host's record says.
#pragma once

// ---- AI classes, ship classes and types, weapons ----
void sexp_change_ai_class(int node);
int sexp_is_ai_class(int node);
// is-ship-class (type false) and is-ship-type (type true).
int sexp_is_ship_class_or_type(int node, bool type);
// has-primary-weapon (primary true) and has-secondary-weapon.
int sexp_has_weapon(int node, bool primary);
// primary-fired-since (primary true) and secondary-fired-since.
int sexp_weapon_fired_since(int node, bool primary);

// ---- Goals and orders ----
void sexp_add_goal(int node);
void sexp_remove_goal(int node);
void sexp_clear_goals(int node);
void sexp_good_rearm_time(int node);
void sexp_good_secondary_time(int node);
void sexp_set_player_orders(int node);
void sexp_cap_waypoint_speed(int node);

// ---- Teams ----
void sexp_change_iff(int node);
void sexp_change_iff_color(int node);
int sexp_is_iff(int node);

// Client replays of records the host wrote.
void multi_sexp_change_ai_class_replay();
void multi_sexp_change_iff_replay();
void multi_sexp_change_iff_color_replay();
