// Teams (IFF, identification friend or foe): the team table read from
// "iff_defs.tbl", which teams attack which, the colours a team is drawn in and
// how other teams see it, and the global HUD and radar colours of the table.
// Everything else names a team by its index in Iff_teams (-1 none where a
// caller allows it). Main thread only.
#pragma once

#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/mission_flags.h"

class object;

// Team masks are 32 bits wide; the table holds fewer teams than that.
constexpr int MAX_IFFS = 10;
constexpr int MAX_IFF_COLORS = 13;

// The first three colour pairs the table adds.
constexpr int IFF_COLOR_SELECTION = 0;
constexpr int IFF_COLOR_MESSAGE = 1;
constexpr int IFF_COLOR_TAGGED = 2;

// iff_team_info::iff_flags
constexpr int IFFF_SUPPORT_ALLOWED = 1 << 0;
constexpr int IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR = 1 << 1;
constexpr int IFFF_ORDERS_HIDDEN = 1 << 2;
constexpr int IFFF_ORDERS_SHOWN = 1 << 3;
constexpr int IFFF_WING_NAME_HIDDEN = 1 << 4;
constexpr int MAX_IFF_FLAGS = 5;

// The dimmed brightness step runs 0..15.
constexpr int HUD_COLOR_ALPHA_MAX = 15;

struct iff_team_info {
    char iff_name[NAME_LENGTH] = {};
    int color_index = 0;                 // into Iff_colors
    int attackee_mask = 0;               // bit j: attacks team j
    int attackee_mask_all_at_war = 0;    // instead while every team attacks
    int observed_color_index[MAX_IFFS] = {}; // how this team sees team j; -1 team j's own colour
    int hotkey_team = -1;                // -1 not given, 0 "None", 1 "Friendly", 2 "Hostile"
    int iff_flags = 0;                   // IFFF_ bits
    parse_object_flagset default_ship_flags; // given to every ship of the team
    stamp rearm_stamp = 0;               // the AI's support-ship timer
};

extern iff_team_info Iff_teams[MAX_IFFS];
extern int Num_iffs;

// A colour pair: dim (index 0) and bright (index 1), and the components it
// was made from.
struct iff_color_pair {
    gr_color colors[2];
    int rgb[3];
};
extern iff_color_pair Iff_colors[MAX_IFF_COLORS];
extern int Num_iff_colors;

// 0..15; 0 until the table sets it.
extern int Iff_dim_brightness;
// The team a traitor pilot is moved to.
extern int Iff_traitor;

// Radar blip kinds, in table order.
constexpr int RCOL_BOMB = 0; // missiles
constexpr int RCOL_NAVBUOYS = 1;
constexpr int RCOL_WARPING_SHIPS = 2;
constexpr int RCOL_JUMP_NODE = 3;
constexpr int RCOL_TAGGED = 4;
constexpr int MAX_RADAR_COLORS = 5;
// Per kind a dim (0) and a bright (1) red, green, blue, alpha; a red of -1
// leaves the kind to the radar's own colour.
extern int Radar_blip_colors[MAX_RADAR_COLORS][2][4];
// Dim blips take the bright colour with a lower alpha instead of half of it.
extern bool Radar_alternate_blip_coloring;

// Radar_target_id_flags bits.
constexpr int RTIF_CROSSHAIRS = 1 << 0;
constexpr int RTIF_BLINK = 1 << 1;
constexpr int RTIF_PULSATE = 1 << 2;
constexpr int RTIF_ENLARGE = 1 << 3;
extern int Radar_target_id_flags;

// Reads "iff_defs.tbl" from the tables, or the built-in copy when there is
// none. Called once by the engine start-up, first of the mission tables.
void iff_table_read();

// Index of the team of that name (without regard to case), -1 none.
int iff_index_by_name(const char* name);

int iff_team_mask(int team);
bool iff_mask_has_team(int team, int mask);
// The team's attack mask for the mission's all-teams-attack setting.
int iff_attackee_mask(int team);
bool iff_team_attacks(int attacker_team, int attackee_team);
// Every team that attacks the team.
int iff_attacker_mask(int attackee_team);

// The colour the team is drawn in as seen from seen_from_team (-1 none):
// that team's observed colour for it when set, else the team's own colour.
// is_bright: 0 dim, 1 bright.
gr_color* iff_team_color(int team, int seen_from_team, int is_bright);
// As iff_team_color, but for a ship the ship's own observed colour, then its
// class's, come first.
gr_color* iff_object_color(int team, int seen_from_team, int is_bright, const object* objp);

// 240 bright, else the alpha of the dimmed brightness.
int iff_color_alpha(int is_bright);

// Index of the pair of that colour, added when new (0 with a warning when the
// table is full). Components must lie in 0..255.
int iff_color_add(int r, int g, int b);

// What the colour queries use of the ship records above this module: a
// ship's (and its class's) observed colour index for a pair of teams, -1 when
// the object is no ship or sets none. The ship module fills these in; until
// then objects are drawn in their team colours.
struct iff_object_services {
    int (*ship_observed_color)(const object* objp, int seen_from_team, int team) = nullptr;
    int (*ship_class_observed_color)(const object* objp, int seen_from_team, int team) = nullptr;
};
extern iff_object_services Iff_object_services;
