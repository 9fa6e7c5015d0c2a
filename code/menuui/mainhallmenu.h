// The main hall table: the game's central menu screens, each defined once per
// screen resolution with its pictures, music, cheat strings, animations,
// intercom sounds, door regions and tooltips; the lookups by name and number,
// the choice of the resolution entry that fits the screen, and the looping
// ambient sound. No main hall is shown in this program: scripts, campaigns
// and the console find them. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "sound/sound.h"

#include <array>
#include <vector>

// What a region of the main hall does when clicked.
constexpr int MAIN_HALL_ACTION_SCRIPT = 14;

// One clickable region: the value of its pixels in the mask picture, its key
// (0 none), its tooltip, its action and, for MAIN_HALL_ACTION_SCRIPT, the
// script it runs.
struct main_hall_region {
    int mask = 0;
    char key = 0;
    QRT_string description;
    int action = 0;
    QRT_string lua_action;
};

// One resolution's entry of a main hall. The per-animation and per-sound
// lists are as long as their counts.
struct main_hall_entry {
    QRT_string name;
    std::vector<QRT_string> cheat_string;
    std::vector<QRT_string> cheat_anim_from;
    std::vector<QRT_string> cheat_anim_to;
    int min_res[2] = {0, 0}; // width, height
    float min_aspect_ratio = 0.0f;
    QRT_string bitmap;
    QRT_string mask;
    QRT_string music_name;
    QRT_string substitute_music_name;
    QRT_string help_overlay_name;
    int help_overlay_resolution_index = 0;
    int zoom_to[2] = {-1, -1};

    int num_random_intercom_sounds = 0;
    std::vector<std::array<int, 2>> intercom_delay; // minimum, maximum
    std::vector<interface_snd_id> intercom_sounds;
    std::vector<float> intercom_sound_pan;

    int num_misc_animations = 0;
    std::vector<QRT_string> misc_anim_name;
    std::vector<std::array<int, 3>> misc_anim_delay;
    std::vector<int> misc_anim_state;
    std::vector<int> misc_anim_group;
    std::vector<std::array<int, 2>> misc_anim_coords;
    std::vector<int> misc_anim_modes;
    std::vector<float> misc_anim_sound_pan;
    std::vector<std::vector<interface_snd_id>> misc_anim_special_sounds;
    std::vector<std::vector<int>> misc_anim_special_trigger;
    std::vector<std::vector<int>> misc_anim_sound_flag;
    std::vector<bool> misc_anim_over_doors;

    int num_door_animations = 0;
    std::vector<QRT_string> door_anim_name;
    std::vector<std::array<int, 4>> door_anim_coords;
    std::vector<std::vector<interface_snd_id>> door_sounds;
    std::vector<float> door_sound_pan;

    int font = 0;
    std::vector<main_hall_region> regions;
    bool default_readyroom = true; // region 2 keeps its built-in tooltip
    int tooltip_padding = -1;
    int tooltip_y = -1;
};

// The main halls by number; each holds its entries by resolution (0 the
// base one).
extern std::vector<std::vector<main_hall_entry>> Main_hall_defines;

// The region actions by name, in the order they are searched.
struct main_hall_region_action {
    const char* name;
    int action;
};
extern const std::vector<main_hall_region_action> main_hall_region_actions;

// Reads one main hall table file (the main table, or a modular part while
// Parsing_modular_table is set). A parse failure ends the file (logged).
void main_hall_table_read(const char* filename);
// Reads "mainhall.tbl" and then every "*-hall.tbm" as a modular part.
void main_hall_table_init();

// The current main hall's name: that of main hall number (its first entry),
// "" for a number beyond the table.
extern QRT_string Main_hall_current_name;
void main_hall_set_current_by_index(unsigned int number);
// The number of the first main hall of exactly that name, -1 when none.
int main_hall_index_by_name(const QRT_string& name);
// The entry of the main hall of exactly that name that fits the screen; null
// when there is none of that name.
main_hall_entry* main_hall_get_by_name(const QRT_string& name);
// The last entry (above 0) whose minimum resolution and aspect ratio the
// screen meets, else 0.
int main_hall_resolution_index(int number);

// The ambient loop (interface sound 12) while it plays, -1 none.
extern sound_instance_id Main_hall_ambient_loop;
// Starts the ambient loop at full volume unless it plays already.
void main_hall_start_ambient();
// Gives the playing ambient loop its sound's default volume again.
void main_hall_reset_ambient_volume();
