// Species: families of ships that share debris, shield-hit and thruster art, a
// default team, an editor colour, an AWACS multiplier, a countermeasure, flyby
// sounds and briefing icons. Read once from "species_defs.tbl" (or the
// built-in copy) and "*-sdf.tbm" after the team table; a species is its index
// in Species_info. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"
#include "graphics/generic/generic.h"

#include <vector>

// Briefing icon types; the briefing icon table fills each species' indices.
constexpr int MAX_BRIEF_ICONS = 35;

// An engine animation for normal flight and for the afterburner.
struct thrust_pair {
    generic_animation normal;
    generic_animation afterburn;
};

// An engine glow bitmap for normal flight and for the afterburner.
struct thrust_pair_bitmap {
    generic_image normal;
    generic_image afterburn;
};

struct species_info {
    char species_name[NAME_LENGTH] = {};
    int default_iff = 0;              // team in Iff_teams
    float awacs_multiplier = 1.0f;
    int kest_color[3] = {};           // red, green, blue the editor draws the species' ships in
    generic_image debris_texture;
    generic_animation shield_hit_anim;
    thrust_pair thrust_anims;
    thrust_pair thrust_glows;
    thrust_pair_bitmap thrust_secondary_glows;
    thrust_pair_bitmap thrust_tertiary_glows;
    thrust_pair_bitmap thrust_distortion_glows;
    game_snd flyby_sounds[2];         // filled by the sound tables' flyby section
    int brief_icon_index[MAX_BRIEF_ICONS]; // filled by the briefing icon table
    char countermeasure_name[NAME_LENGTH] = {};
    int countermeasure_index = -1;    // set once the weapon classes resolve the name

    species_info();
};

// In table order; owns its records.
extern std::vector<species_info> Species_info;
// Set once species_init has read the tables.
extern bool Species_initted;

// Reads the species tables once: "species_defs.tbl" (the built-in copy when
// the tables have none), then every "*-sdf.tbm". Later calls do nothing.
void species_init();

// Reads one species table from the tables, or the built-in "species_defs.tbl"
// when filename is null. Parse failures end that file only.
void species_table_read(const char* filename);

// Index of the first species of that name (without regard to case), -1 none.
int species_index_by_name(const char* name);
