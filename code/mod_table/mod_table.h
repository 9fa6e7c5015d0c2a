// Game settings: engine behaviour that a mod tunes through "game_settings.tbl"
// and its modular parts "*-mod.tbm" (target engine version, window, text
// handling, campaigns, HUD, s-expressions, graphics, network, sound, editor
// and gameplay switches). The settings are read once at start-up and then
// read by the rest of the engine. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

#include <string>
#include <vector>

// Longest default campaign file name (without extension).
constexpr int GAME_SETTINGS_CAMPAIGN_NAME_LEN = 28;

// ---- Game settings ----
extern version_record Game_settings_target_version;
extern std::string Window_title;
extern std::string Window_icon;
// The Unicode text mode is unicode_text_mode (utils/unicode.h).
extern bool Use_tabled_strings_for_default_language;

// Campaigns and missions: names in lower case without extension.
extern char Default_campaign_file_name[NAME_LENGTH];
extern std::vector<std::string> Ignored_campaign_file_names;
extern std::vector<std::string> Ignored_mission_names;
extern bool Red_alert_applies_to_delayed_ships;

// HUD.
extern int Directive_wait_time; // milliseconds
extern bool Cutscene_camera_displays_hud;
extern bool Full_color_head_anis;

// S-expressions.
extern bool Reversed_argument_loops;
extern bool Alternate_chaining_behavior;

// Graphics.
extern bool Enable_external_shaders;
extern int Default_detail_level;
extern float Briefing_window_fov;
extern float Generic_pain_flash_factor;
extern float Shield_pain_flash_factor;

// Electrical arc colours of EMP and damage effects (red, green, blue): two
// primary choices and one secondary each.
struct settings_rgb {
    ubyte red;
    ubyte green;
    ubyte blue;
};
extern settings_rgb Arc_color_emp_primary_1;
extern settings_rgb Arc_color_emp_primary_2;
extern settings_rgb Arc_color_emp_secondary_1;
extern settings_rgb Arc_color_damage_primary_1;
extern settings_rgb Arc_color_damage_primary_2;
extern settings_rgb Arc_color_damage_secondary_1;

// Renderer capabilities (gr_capability values) that the mod requires; the
// graphics start-up checks each.
extern std::vector<int> Required_rendering_features;
extern bool Render_player_muzzle_flashes;

// Network: port of the game tracker service (0 for the default).
extern int Game_tracker_port;

// Sound: default volumes (0 to 1).
extern float Default_sound_volume;
extern float Default_music_volume;
extern float Default_voice_volume;

// The editor.
extern bool Disable_hard_coded_message_ani_files;
extern bool Enable_scripting_in_editor;

// Gameplay and the rest.
extern bool Fixed_turret_collisions;
extern bool Damage_impacted_subsystem_first;
// Effect behind the model on the selection screens: 0 off, 1 "MV1", 2 "MV2".
extern int Default_ship_select_effect;
extern int Default_weapon_select_effect;
extern bool Weapons_inherit_parent_collision_group;
extern bool Flight_controls_follow_eyepoint_orientation;
extern bool Beams_use_damage_factors;
// -1 automatic, else an index of the fiction viewer styles ("MV2", "TRV").
extern int Default_fiction_viewer_ui;
extern std::string Movie_subtitle_font;
extern bool Disable_builtin_translations;
extern bool Weapon_shockwaves_respect_huge;
extern bool Enable_external_default_scripts;
extern float Player_warpout_speed;
extern float Target_warpout_match_percent;
extern float Minimum_player_warpout_time;
extern bool Using_in_game_options;
extern float Dinky_shockwave_default_multiplier;
extern bool Shockwaves_always_damage_bombs;
extern bool Shockwaves_damage_all_object_types_once;
extern bool Use_engine_wash_intensity;
extern bool Swarmers_lead_targets;
extern bool Ai_framerate_independent_turning;
extern bool Ai_respect_tabled_turn_time_rotdamp;

// Resets every setting (not the ignored-name lists), then reads the built-in
// "game_settings.tbl", the data's "game_settings.tbl" when there is one, and
// every "*-mod.tbm". A target version newer than the program is fatal.
void game_settings_init();
// Reads one file over the current settings; none reads the built-in text. A
// parse problem ends that file only (logged); what was read before stays.
void game_settings_parse(const char* filename);

// Whether the mod targets at least that engine version (revision ignored).
bool settings_target_at_least(int major, int minor, int build);
