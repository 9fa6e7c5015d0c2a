/*
 * Reads the text of the game settings tables into global variables that the rest of the engine
 * consults. At start-up the settings are put to their defaults, then the built-in text, the data's
 * own table and the modular tables are parsed over the same globals, so a later source overrides
 * an earlier one, while list settings gather entries from all of them. One parse runs a reader for
 * each section in a fixed order, and each reader tests for its options one after another in the
 * order of its code. An option that is absent changes nothing, which is what lets a small table
 * adjust a single setting.
 */
#include "mod_table/mod_table.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/parselo_version.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Starts as 2.0.0, so a mod whose tables name no version is treated by settings_target_at_least as
// targeting 2.0.0.
version_record Game_settings_target_version;
std::string Window_title;
std::string Window_icon;
bool Use_tabled_strings_for_default_language;
char Default_campaign_file_name[NAME_LENGTH];
// This list and the next are only appended to. Names from several tables add up, and a name given
// twice is held twice.
std::vector<std::string> Ignored_campaign_file_names;
std::vector<std::string> Ignored_mission_names;
bool Red_alert_applies_to_delayed_ships;
int Directive_wait_time;
bool Cutscene_camera_displays_hud;
bool Full_color_head_anis;
bool Reversed_argument_loops;
bool Alternate_chaining_behavior;
bool Enable_external_shaders;
// Kept within 0 to mod_max_detail_level, because the reader refuses other values before they reach
// this variable.
int Default_detail_level;
float Briefing_window_fov;
float Generic_pain_flash_factor;
float Shield_pain_flash_factor;
settings_rgb Arc_color_emp_primary_1;
settings_rgb Arc_color_emp_primary_2;
settings_rgb Arc_color_emp_secondary_1;
settings_rgb Arc_color_damage_primary_1;
settings_rgb Arc_color_damage_primary_2;
settings_rgb Arc_color_damage_secondary_1;
// Emptied by the reset and then appended to by each table, so the requirements of several tables
// add up.
std::vector<int> Required_rendering_features;
bool Render_player_muzzle_flashes;
int Game_tracker_port;
float Default_sound_volume;
float Default_music_volume;
float Default_voice_volume;
bool Disable_hard_coded_message_ani_files;
bool Enable_scripting_in_editor;
bool Fixed_turret_collisions;
bool Damage_impacted_subsystem_first;
int Default_ship_select_effect;
int Default_weapon_select_effect;
bool Weapons_inherit_parent_collision_group;
bool Flight_controls_follow_eyepoint_orientation;
bool Beams_use_damage_factors;
int Default_fiction_viewer_ui;
std::string Movie_subtitle_font;
bool Disable_builtin_translations;
bool Weapon_shockwaves_respect_huge;
bool Enable_external_default_scripts;
float Player_warpout_speed;
float Target_warpout_match_percent;
float Minimum_player_warpout_time;
bool Using_in_game_options;
float Dinky_shockwave_default_multiplier;
bool Shockwaves_always_damage_bombs;
bool Shockwaves_damage_all_object_types_once;
bool Use_engine_wash_intensity;
bool Swarmers_lead_targets;
bool Ai_framerate_independent_turning;
bool Ai_respect_tabled_turn_time_rotdamp;

namespace {

// The bound is inclusive, so levels 0, 1, 2 and 3 are accepted. The reset writes its default level
// as a plain 3, which has to stay within this bound when it changes.
constexpr int mod_max_detail_level = 3;

// Renderer capabilities a mod may require, by the names tables use. The
// numbers are the renderer's gr_capability values; the renderer sits above
// this module and reads the list back.
struct mod_capability_name {
    // Compared with the table's text without regard to case.
    const char* name;
    // Nothing in this module ties the number to the renderer's enumeration, so renumbering the
    // value there needs the same change here.
    int capability;
};
// The reader walks the whole array, so supporting another capability takes only another row.
const mod_capability_name Mod_capability_names[] = {
    {"BPTC Texture Compression", 13},
};

// Styles of the fiction viewer, by their index.
const char* const Mod_fiction_viewer_styles[] = {"MV2", "TRV"};

// Runs once during program start and again from game_settings_init. A new setting needs a line
// here, or a second initialisation would begin with the value left by the tables read before.
void mod_reset_settings()
{
    Game_settings_target_version = version_make(2, 0, 0, 0);
    Window_title.clear();
    Window_icon = "app_icon_sse";
    // The variable belongs to another module but is reset here, because the "$Unicode mode:"
    // option of these tables sets it.
    unicode_text_mode = false;
    Use_tabled_strings_for_default_language = false;
    Default_campaign_file_name[0] = '\0';
    Red_alert_applies_to_delayed_ships = false;
    Directive_wait_time = 3000;
    Cutscene_camera_displays_hud = false;
    Full_color_head_anis = false;
    Reversed_argument_loops = false;
    Alternate_chaining_behavior = false;
    Enable_external_shaders = false;
    Default_detail_level = 3;
    Briefing_window_fov = 0.29375f;
    // This value and the shield factor's 0 below are repeated in the graphics reader, which logs a
    // factor only when it differs from them. Changing a default here calls for the same change
    // there.
    Generic_pain_flash_factor = 1.0f;
    Shield_pain_flash_factor = 0.0f;
    Arc_color_emp_primary_1 = {64, 64, 5};
    Arc_color_emp_primary_2 = {128, 128, 10};
    Arc_color_emp_secondary_1 = {255, 255, 10};
    Arc_color_damage_primary_1 = {64, 64, 225};
    Arc_color_damage_primary_2 = {128, 128, 255};
    Arc_color_damage_secondary_1 = {200, 200, 255};
    Required_rendering_features.clear();
    Render_player_muzzle_flashes = false;
    Game_tracker_port = 0;
    Default_sound_volume = 1.0f;
    Default_music_volume = 0.5f;
    Default_voice_volume = 0.7f;
    Disable_hard_coded_message_ani_files = false;
    Enable_scripting_in_editor = false;
    Fixed_turret_collisions = false;
    Damage_impacted_subsystem_first = false;
    // The value 2 is what the table word "MV2" gives, see mod_read_select_effect.
    Default_ship_select_effect = 2;
    Default_weapon_select_effect = 2;
    Weapons_inherit_parent_collision_group = false;
    Flight_controls_follow_eyepoint_orientation = false;
    Beams_use_damage_factors = false;
    // The same value that the table word "auto" gives.
    Default_fiction_viewer_ui = -1;
    Movie_subtitle_font = "font01.vf";
    Disable_builtin_translations = false;
    Weapon_shockwaves_respect_huge = false;
    Enable_external_default_scripts = false;
    Player_warpout_speed = 40.0f;
    Target_warpout_match_percent = 0.05f;
    Minimum_player_warpout_time = 3.0f;
    Using_in_game_options = false;
    Dinky_shockwave_default_multiplier = 1.0f;
    Shockwaves_always_damage_bombs = false;
    Shockwaves_damage_all_object_types_once = false;
    Use_engine_wash_intensity = false;
    Swarmers_lead_targets = false;
    // Starts on, unlike the other switches here, so a table has to say no to turn it off.
    Ai_framerate_independent_turning = true;
    Ai_respect_tabled_turn_time_rotdamp = false;
}

// Reads a boolean after its token and logs one of two lines (none when null).
bool mod_read_bool(const char* token, bool* target, const char* yes_line = nullptr, const char* no_line = nullptr)
{
    // Without the token the target is left alone, so a value set by an earlier table survives a
    // later one that does not mention the option.
    if (!accept_token(token)) {
        return false;
    }
    read_bool_token(target);
    const char* line = *target ? yes_line : no_line;
    if (line != nullptr) {
        // The line goes through "%s" and not as the format itself, so a percent sign in it would
        // be printed as it stands.
        log_printf("%s", line);
    }
    // True says that the option was present, not that its value was yes.
    return true;
}

// The effect words of the selection screens.
void mod_read_select_effect(const char* token, int* target)
{
    if (!accept_token(token)) {
        return;
    }
    char effect[NAME_LENGTH];
    stuff_string(effect, F_NAME, NAME_LENGTH);
    // The words match in any case, so "Off" gives 0. A word that matches none of the three leaves
    // the target at its earlier value, without a message.
    if (stricmp_ascii(effect, "MV2") == 0) {
        *target = 2;
    } else if (stricmp_ascii(effect, "MV1") == 0) {
        *target = 1;
    } else if (stricmp_ascii(effect, "off") == 0) {
        *target = 0;
    }
}

// One arc colour sub-token: three integers of 0 to 255. A missing component
// keeps the colour's current value.
void mod_read_arc_color(const char* token, const char* description, settings_rgb* color)
{
    if (!accept_token(token)) {
        return;
    }
    // Held as int so that a value outside the byte range can still be seen: 300 stored straight
    // into a ubyte would become 44 and pass for a valid component.
    int rgb[3] = {color->red, color->green, color->blue};
    stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
    // All three components are checked before the colour is written, so it changes as a whole or
    // not at all.
    for (const int value : rgb) {
        if (value < 0 || value > 255) {
            report_parse_problem(0,
                "%s is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default "
                "color.",
                description, rgb[0], rgb[1], rgb[2]);
            // With 10, 300, 20 the colour keeps its earlier red, green and blue, which are an
            // earlier table's values if one set them.
            return;
        }
    }
    *color = {static_cast<ubyte>(rgb[0]), static_cast<ubyte>(rgb[1]), static_cast<ubyte>(rgb[2])};
}

// A list of file names after their token: extension removed (logged), lower
// case, appended.
void mod_read_ignored_names(const char* token, const char* removed_line, std::vector<std::string>& names)
{
    // Each name carries its own token, and the list ends at the first place where the token does
    // not follow. A list without names is therefore accepted.
    while (accept_token(token)) {
        std::string name;
        stuff_string(name, F_NAME);
        // Only the part from the last dot on is removed: "a.b.ext" becomes "a.b".
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            // removed_line is used as a format string, so callers must pass one with exactly one
            // "%s". It is logged before the cut in order to show the name as written in the table.
            log_printf(removed_line, name.c_str());
            name.erase(dot);
        }
        std::transform(name.begin(), name.end(), name.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(name);
    }
}

void mod_read_game_section()
{
    // The result is ignored, here and in the other section readers: a section's heading may be
    // missing and its options are still looked for.
    accept_token("#GAME SETTINGS");

    // Two spellings of one option. The test stops at the first that matches, so only one of them
    // is consumed here.
    if (accept_token("$Minimum version:") || accept_token("$Target Version:")) {
        Game_settings_target_version = version_parse();
        // Formatted once, since both the log line and the error below need the text.
        const std::string target = version_format(Game_settings_target_version);
        log_printf("Game Settings Table: Parsed target version of %s\n", target.c_str());
        if (!version_not_newer_than_current(Game_settings_target_version)) {
            report_error(LOCATION,
                "This modification needs at least version %s of Morvane Open. However, the current is only %s!",
                target.c_str(), version_format(version_current()).c_str());
        }
    }

    if (accept_token("$Window title:")) {
        stuff_string(Window_title, F_NAME);
    }
    if (accept_token("$Window icon:")) {
        stuff_string(Window_icon, F_NAME);
    }
    if (accept_token("$Unicode mode:")) {
        read_bool_token(&unicode_text_mode);
        log_printf("Game settings table: Unicode mode: %s\n", unicode_text_mode ? "yes" : "no");
    }
    if (accept_token("$Use tabled strings for the default language:")) {
        read_bool_token(&Use_tabled_strings_for_default_language);
        log_printf("Game settings table: Use tabled strings (translations) for the default language: %s\n",
            Use_tabled_strings_for_default_language ? "yes" : "no");
    }
}

void mod_read_campaign_section()
{
    accept_token("#CAMPAIGN SETTINGS");

    if (accept_token("$Default Campaign File Name:")) {
        // Read into a local buffer first, so the global only ever receives a name whose extension
        // and length have been dealt with.
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        // The extension is cut before the length is checked and so does not count towards the
        // limit. As only the last dot matters, "main.v2.ext" becomes "main.v2".
        if (char* dot = std::strrchr(name, '.')) {
            log_printf("Game Settings Table: Removed extension on default campaign file name %s\n", name);
            *dot = '\0';
        }
        const std::size_t len = std::strlen(name);
        // A name of 28 characters passes. One of 29 is reported and then cut to its first 28.
        if (len > static_cast<std::size_t>(GAME_SETTINGS_CAMPAIGN_NAME_LEN)) {
            report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %zu.", name, len,
                static_cast<std::size_t>(GAME_SETTINGS_CAMPAIGN_NAME_LEN));
            name[GAME_SETTINGS_CAMPAIGN_NAME_LEN] = '\0';
        }
        // The copy fits because both arrays hold NAME_LENGTH characters and the steps above can
        // only shorten the name.
        std::strcpy(Default_campaign_file_name, name);
    }

    // Although they start with "#" like section headings, the two lists are read inside the
    // campaign section, ahead of its last option.
    if (accept_token("#Ignored Campaign File Names")) {
        mod_read_ignored_names("$Campaign File Name:",
            "Game Settings Table: Removed extension on ignored campaign file name %s\n", Ignored_campaign_file_names);
    }
    if (accept_token("#Ignored Mission File Names")) {
        mod_read_ignored_names("$Mission File Name:",
            "Game Settings Table: Removed extension on ignored mission file name %s\n", Ignored_mission_names);
    }

    mod_read_bool("$Red-alert applies to delayed ships:", &Red_alert_applies_to_delayed_ships,
        "Game Settings Table: Red-alert stats will be loaded for ships that arrive later in missions\n",
        "Game Settings Table: Red-alert stats will NOT be loaded for ships that arrive later in missions (this is "
        "retail behavior)\n");
}

void mod_read_hud_section()
{
    accept_token("#HUD SETTINGS");

    if (accept_token("$Directive Wait Time:")) {
        read_int_token(&Directive_wait_time);
    }
    mod_read_bool("$Cutscene camera displays HUD:", &Cutscene_camera_displays_hud);
    // The older spelling has the opposite sense, so its value is negated: yes here means that the
    // HUD is not displayed. It is read after the newer spelling and wins when one table holds
    // both.
    if (accept_token("$Cutscene camera disables HUD:")) {
        log_printf("Game Settings Table: \"$$Cutscene camera disables HUD\" is deprecated in favor of \"$Cutscene "
                   "camera displays HUD\"\n");
        bool disables = false;
        read_bool_token(&disables);
        Cutscene_camera_displays_hud = !disables;
    }
    mod_read_bool("$Full color head animations:", &Full_color_head_anis);
    // The same inversion as above: yes to using the HUD colours turns the full colour animations
    // off.
    if (accept_token("$Color head animations with hud colors:")) {
        log_printf("Game Settings Table: \"$Color head animations with hud colors\" is deprecated in favor of "
                   "\"$Full color head animations\"\n");
        bool hud_colors = false;
        read_bool_token(&hud_colors);
        Full_color_head_anis = !hud_colors;
    }
}

void mod_read_sexp_section()
{
    accept_token("#SEXP SETTINGS");

    mod_read_bool("$Loop SEXPs Then Arguments:", &Reversed_argument_loops,
        "Game Settings Table: Using Reversed Loops For SEXP Arguments\n",
        "Game Settings Table: Using Standard Loops For SEXP Arguments\n");
    mod_read_bool("$Use Alternate Chaining Behavior:", &Alternate_chaining_behavior,
        "Game Settings Table: Using alternate event chaining behavior\n",
        "Game Settings Table: Using standard event chaining behavior\n");
}

void mod_read_graphics_section()
{
    accept_token("#GRAPHICS SETTINGS");

    mod_read_bool("$Enable External Shaders:", &Enable_external_shaders,
        "Game Settings Table: External shaders are enabled\n", "Game Settings Table: External shaders are DISABLED\n");

    if (accept_token("$Default Detail Level:")) {
        // Read into a local so that a refused value never reaches the setting.
        int detail_level = 0;
        read_int_token(&detail_level);
        log_printf("Game Settings Table: Setting default detail level to %i of %i-%i\n", detail_level, 0,
            mod_max_detail_level);
        if (detail_level < 0 || detail_level > mod_max_detail_level) {
            // The level named as the replacement is the one already in force, which may come from
            // an earlier table and need not be the default 3. A value of 4 or -1 ends up here.
            report_parse_problem(0, "Invalid detail level: %i, setting to %i", detail_level, Default_detail_level);
        } else {
            Default_detail_level = detail_level;
        }
    }

    if (accept_token("$Briefing Window FOV:")) {
        // Kept only for the log line, as the read overwrites the setting in place.
        const float old_fov = Briefing_window_fov;
        read_float_token(&Briefing_window_fov);
        log_printf("Game Settings Table: Setting briefing window FOV from %f to %f\n", static_cast<double>(old_fov),
            static_cast<double>(Briefing_window_fov));
    }
    if (accept_token("$Generic Pain Flash Factor:")) {
        read_float_token(&Generic_pain_flash_factor);
        // Only the log line depends on this test; the factor itself has already been stored.
        if (Generic_pain_flash_factor != 1.0f) {
            log_printf("Game Settings Table: Setting generic pain flash factor to %.2f\n",
                static_cast<double>(Generic_pain_flash_factor));
        }
    }
    if (accept_token("$Shield Pain Flash Factor:")) {
        read_float_token(&Shield_pain_flash_factor);
        if (Shield_pain_flash_factor != 0.0f) {
            log_printf("Game Settings Table: Setting shield pain flash factor to %.2f\n",
                static_cast<double>(Shield_pain_flash_factor));
        }
    }
    // The option no longer sets anything, but its number still has to be consumed so that parsing
    // can go on with the next option.
    if (accept_token("$BMPMAN Slot Limit:")) {
        int unused = 0;
        read_int_token(&unused);
        log_printf("Game Settings Table: $BMPMAN Slot Limit is deprecated and should be removed. It is not needed "
                   "anymore.\n");
    }

    // Each sub-token is optional and each colour is checked by itself, so one refused colour does
    // not stop the others from being set.
    if (accept_token("$EMP Arc Color:")) {
        mod_read_arc_color("+Primary Color Option 1:", "$EMP Arc Color: +Primary Color Option 1",
            &Arc_color_emp_primary_1);
        mod_read_arc_color("+Primary Color Option 2:", "$EMP Arc Color: +Primary Color Option 2",
            &Arc_color_emp_primary_2);
        mod_read_arc_color("+Secondary Color Option 1:", "$EMP Arc Color: +Secondary Color Option 1",
            &Arc_color_emp_secondary_1);
    }
    if (accept_token("$Damage Arc Color:")) {
        mod_read_arc_color("+Primary Color Option 1:", "Damage Arc Color: +Primary Color Option 1",
            &Arc_color_damage_primary_1);
        mod_read_arc_color("+Primary Color Option 2:", "$Damage Arc Color: +Primary Color Option 2",
            &Arc_color_damage_primary_2);
        mod_read_arc_color("+Secondary Color Option 1:", "$Damage Arc Color: +Secondary Color Option 1",
            &Arc_color_damage_secondary_1);
    }

    if (accept_token("$Requires Rendering Feature:")) {
        std::vector<std::string> features;
        read_string_vector(features);
        for (const auto& feature : features) {
            // A feature name that matches no row adds nothing to the list and is not logged.
            for (const auto& known : Mod_capability_names) {
                if (stricmp_ascii(feature.c_str(), known.name) == 0) {
                    // Tables that name the same feature leave its number in the list more than
                    // once.
                    Required_rendering_features.push_back(known.capability);
                }
            }
        }
    }

    mod_read_bool("$Render player muzzle flashes in cockpit:", &Render_player_muzzle_flashes);
}

void mod_read_network_section()
{
    accept_token("#NETWORK SETTINGS");

    if (accept_token("$MV2NetD port:")) {
        read_int_token(&Game_tracker_port);
        if (Game_tracker_port != 0) {
            log_printf("Game Settings Table: MV2NetD connecting to port %i\n", Game_tracker_port);
        }
    }
}

void mod_read_sound_section()
{
    accept_token("#SOUND SETTINGS");

    // The three volumes are independent: a table that gives only the music volume leaves the other
    // two as they were.
    if (accept_token("$Default Sound Volume:")) {
        read_float_token(&Default_sound_volume);
    }
    if (accept_token("$Default Music Volume:")) {
        read_float_token(&Default_music_volume);
    }
    if (accept_token("$Default Voice Volume:")) {
        read_float_token(&Default_voice_volume);
    }
}

void mod_read_editor_section()
{
    accept_token("#KEST SETTINGS");

    mod_read_bool("$Disable Hard Coded Message Head Ani Files:", &Disable_hard_coded_message_ani_files,
        "Game Settings Table: KEST - Disabling Hard Coded Message Ani Files\n",
        "Game Settings Table: KEST - Using Hard Coded Message Ani Files\n");
    mod_read_bool("$Enable scripting in KEST:", &Enable_scripting_in_editor,
        "Game Settings Table: KEST - Scripts will be executed when running KEST.\n",
        "Game Settings Table: KEST - Scripts will not be executed when running KEST.\n");
}

void mod_read_other_section()
{
    accept_token("#OTHER SETTINGS");

    mod_read_bool("$Fixed Turret Collisions:", &Fixed_turret_collisions);
    mod_read_bool("$Damage Impacted Subsystem First:", &Damage_impacted_subsystem_first);
    mod_read_select_effect("$Default ship select effect:", &Default_ship_select_effect);
    mod_read_select_effect("$Default weapon select effect:", &Default_weapon_select_effect);
    // Only the line for yes is passed, so setting this option to no logs nothing. The next option
    // works the same way.
    mod_read_bool("$Weapons inherit parent collision group:", &Weapons_inherit_parent_collision_group,
        "Game Settings Table: Weapons inherit parent collision group\n");
    mod_read_bool("$Flight controls follow eyepoint orientation:", &Flight_controls_follow_eyepoint_orientation,
        "Game Settings Table: Flight controls follow eyepoint orientation\n");
    mod_read_bool("$Beams Use Damage Factors:", &Beams_use_damage_factors,
        "Game Settings Table: Beams will use Damage Factors\n",
        "Game Settings Table: Beams will ignore Damage Factors (retail behavior)\n");

    if (accept_token("$Default fiction viewer UI:")) {
        char style[NAME_LENGTH];
        stuff_string(style, F_NAME, NAME_LENGTH);
        // Handled apart from the styles because it stands for -1, which is not an index into their
        // array.
        if (stricmp_ascii(style, "auto") == 0) {
            Default_fiction_viewer_ui = -1;
        } else {
            // The result is held apart from the setting because -1 is itself a valid setting.
            // Searching straight into the setting would turn an unknown name into "auto".
            int found = -1;
            for (int i = 0; i < static_cast<int>(array_size(Mod_fiction_viewer_styles)); ++i) {
                if (stricmp_ascii(style, Mod_fiction_viewer_styles[i]) == 0) {
                    // The array position is the stored value, so "TRV" gives 1. Reordering
                    // Mod_fiction_viewer_styles would change what the setting means to its
                    // readers.
                    found = i;
                    break;
                }
            }
            if (found >= 0) {
                Default_fiction_viewer_ui = found;
            } else {
                // The setting keeps its earlier value.
                report_parse_problem(0, "Unrecognized fiction viewer UI: %s", style);
            }
        }
    }

    if (accept_token("$Movie subtitle font:")) {
        stuff_string(Movie_subtitle_font, F_NAME);
    }
    mod_read_bool("$Disable built-in translations:", &Disable_builtin_translations);
    mod_read_bool("$Weapon shockwave damage respects huge ship flags:", &Weapon_shockwaves_respect_huge);
    mod_read_bool("$Enable external default scripts:", &Enable_external_default_scripts,
        "Game Settings Table: Enabled external default scripts.\n",
        "Game Settings Table: Disabled external default scripts.\n");
    if (accept_token("$Player warpout speed:")) {
        read_float_token(&Player_warpout_speed);
    }
    if (accept_token("$Target warpout match percent:")) {
        read_float_token(&Target_warpout_match_percent);
    }
    if (accept_token("$Minimum player warpout time:")) {
        read_float_token(&Minimum_player_warpout_time);
    }
    mod_read_bool("$Enable in-game options:", &Using_in_game_options,
        "Game Settings Table: Using in-game options system.\n",
        "Game Settings Table: Not using in-game options system.\n");
    if (accept_token("$Dinky Shockwave Default Multiplier:")) {
        read_float_token(&Dinky_shockwave_default_multiplier);
        if (Dinky_shockwave_default_multiplier != 1.0f) {
            log_printf("Game Settings Table: Setting default dinky shockwave multiplier to %.2f.\n",
                static_cast<double>(Dinky_shockwave_default_multiplier));
        }
    }
    mod_read_bool("$Shockwaves Always Damage Bombs:", &Shockwaves_always_damage_bombs);
    mod_read_bool("$Shockwaves Damage All Object Types Once:", &Shockwaves_damage_all_object_types_once);
    mod_read_bool("$Use Engine Wash Intensity:", &Use_engine_wash_intensity);
    mod_read_bool("$Swarmers Lead Targets:", &Swarmers_lead_targets);

    if (accept_token("$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy:")) {
        float threshold = 0.7f;
        read_float_token(&threshold);
        if (threshold < 0.0f || threshold > 1.0f) {
            log_printf("Game Settings Table: '$Damage Threshold for Weapons Subsystems to Trigger Turret "
                       "Inaccuracy:' value of %.2f is not between 0 and 1. Using default value of 0.70.\n",
                static_cast<double>(threshold));
        }
    }

    // Has to be read before the option below, whose check looks at this switch.
    mod_read_bool("$AI use framerate independent turning:", &Ai_framerate_independent_turning);
    if (accept_token("+AI respect tabled turn time and rotdamp:")) {
        read_bool_token(&Ai_respect_tabled_turn_time_rotdamp);
        // Tests the turning switch as it stands now, whether from this table, an earlier one or
        // the default of true. The flag just read is kept either way.
        if (!Ai_framerate_independent_turning) {
            report_warning(LOCATION, "'AI respect tabled turn time and rotdamp' requires 'AI use framerate "
                                     "independent turning' in order to function.\n");
        }
    }
}

// The callback that parse_modular_table is given for the modular files. Each one goes through the
// same parse as the main table, with its own exception handling, so a parse problem in one does
// not keep the next from being read.
void mod_parse_file(const char* filename)
{
    game_settings_parse(filename);
}

// The settings hold their defaults from program start, before any table is read.
struct mod_defaults_at_start {
    // This relies on the settings being defined higher up in the same source file: variables there
    // are constructed in order of definition, so the strings and vectors exist by now. Moved above
    // them, the reset would assign to objects not yet constructed.
    mod_defaults_at_start() { mod_reset_settings(); }
};
// Exists only for the effect of its constructor. The language does not fix the order between
// source files, so static initialisers elsewhere may run before the defaults are in place.
const mod_defaults_at_start Mod_defaults_at_start;

} // namespace

void game_settings_parse(const char* filename)
{
    // Covers loading the text as well as parsing it. Only parse::ParseException is caught here; an
    // exception of another type goes on to the caller.
    try {
        if (filename == nullptr) {
            load_default_file_text(builtin_file_lookup("game_settings.tbl"));
        } else {
            read_text_file(filename, CF_TYPE_TABLES);
        }
        // Comes after the new text is loaded and before the first token is looked for, so that the
        // readers start at the beginning of this text and not where the previous parse stopped.
        reset_parse_position();

        // The calls fix the order in which sections are looked for in a table. Each reader runs
        // whether or not its heading is present.
        mod_read_game_section();
        mod_read_campaign_section();
        mod_read_hud_section();
        mod_read_sexp_section();
        mod_read_graphics_section();
        mod_read_network_section();
        mod_read_sound_section();
        mod_read_editor_section();
        mod_read_other_section();

        // By now the readers must have consumed everything ahead of the end marker, so an option
        // that none of them took is noticed here.
        require_token("#END");
    } catch (const parse::ParseException& e) {
        // The null test is needed because passing a null pointer for "%s" is undefined. Settings
        // already assigned are not rolled back.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n",
            filename != nullptr ? filename : "<default game_settings.tbl>", e.what());
    }
}

void game_settings_init()
{
    // Without this, a second initialisation would append the required rendering features to those
    // of the first.
    mod_reset_settings();

    // The built-in text goes first, which gives it the lowest precedence.
    game_settings_parse(nullptr);
    // The test makes the data's table optional; without one, the built-in values stand until the
    // modular tables are read.
    if (cfile_exists("game_settings.tbl", CF_TYPE_TABLES)) {
        game_settings_parse("game_settings.tbl");
    }
    // Read last, so a modular table can override both tables above.
    parse_modular_table("*-mod.tbm", mod_parse_file, CF_TYPE_TABLES);
}

bool settings_target_at_least(int major, int minor, int build)
{
    // Versions are compared field by field, and the first field that differs decides. A target of
    // 3.1.0 satisfies a request for 2.9.5 because 3 exceeds 2, and the minor numbers are never
    // compared.
    const version_record& target = Game_settings_target_version;
    if (target.major != major) {
        return target.major > major;
    }
    if (target.minor != minor) {
        return target.minor > minor;
    }
    // Reached only with equal major and minor numbers. Equality counts as reached: a target of
    // 2.0.0 gives true for 2, 0, 0 and false for 2, 0, 1.
    return target.build >= build;
}
