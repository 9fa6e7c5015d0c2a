// The loaded mission: its record and header, the file reader with its section
// driver and load report, the recently loaded missions, and the parse
// objects, the ships as the mission file describes them before their objects
// exist. Main thread only.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "mission/mission_flags.h"
#include "parse/parselo_lists.h"

#include <cstddef>
#include <string>
#include <vector>

class object;
struct parse_dock_link;

namespace Mission {
// Bit n of the "+Flags:" number; bits 8, 9, 12 and 15 are stored but name no flag.
enum class Spec_Flags : int {
    Inside_subspace = 0,
    Disallow_promotions = 1,
    Full_nebula = 2,
    Disable_builtin_messages = 3,
    No_traitor = 4,
    Toggle_ship_trails = 5,
    Support_ships_repair_hull = 6,
    All_ships_beam_freed = 7,
    Unused_8 = 8,
    Unused_9 = 9,
    No_briefing = 10,
    Toggle_debriefing = 11,
    Unused_12 = 12,
    Allow_daisy_chained_docking = 13, // docked groups may be chains rather than hubs
    Two_d_mission = 14,
    Unused_15 = 15,
    Red_alert_mission = 16,
    Scramble_mission = 17,
    Disable_builtin_command_messages = 18,
    Player_starts_under_ai = 19,
    All_teams_at_war = 20,
    Use_autopilot_cinematics = 21,
    Deactivate_hardcoded_autopilot = 22,
    Always_show_goals_in_briefing = 23,
    Mission_end_to_mainhall = 24,
    Command_sender_override = 25,

    NUM_VALUES = 26
};
} // namespace Mission

// Bits of mission::game_type.
constexpr int MISSION_TYPE_SINGLE = 0x1;
constexpr int MISSION_TYPE_MULTI = 0x2;
constexpr int MISSION_TYPE_TRAINING = 0x4;
constexpr int MISSION_TYPE_MULTI_COOP = 0x8;
constexpr int MISSION_TYPE_MULTI_TEAMS = 0x10;
constexpr int MISSION_TYPE_MULTI_DOGFIGHT = 0x20;

// The file version this reader writes and expects.
constexpr float MISSION_VERSION = 0.10f;

constexpr int MISSION_DESC_LENGTH = 512;
constexpr int NOTES_LENGTH = 1024;
constexpr int DATE_TIME_LENGTH = 48;
constexpr int MAX_RECENT_MISSIONS = 10;
constexpr int MAX_STARTING_WINGS = 3;
constexpr int MAX_SQUADRON_WINGS = 5;
constexpr int MAX_TVT_WINGS = 2;
// The skybox's model render flags when the mission gives none.
constexpr int DEFAULT_NMODEL_FLAGS = 0x1C0100;

struct ai_profile;

struct support_ship_settings {
    int arrival_location = 0;   // 0: warp in
    int arrival_anchor = 0;     // -1 none
    int departure_location = 0; // 0: warp out
    int departure_anchor = 0;   // -1 none
    float hull_repair_ceiling = 0.0f;      // percent
    float subsystem_repair_ceiling = 0.0f; // percent
    int support_ship_limit = 0;            // -1 unlimited, 0 none
    int concurrent_support_limit = 0;
    int ship_class = 0;           // -1: chosen by species
    int support_ships_used = 0;
    int species_with_support = 0; // bit n: species n has a support class
};

// The reverb environment a mission asks for.
struct mission_sound_environment {
    int preset_id = -1; // -1 none
    float volume = 0.0f;
    float damping = 0.0f;
    float decay_time = 0.0f;
};

// A movie of the mission, shown at the point its type names.
struct mission_cutscene {
    int type = 0;
    char filename[MAX_FILENAME_LEN] = {};
    int formula = -1; // s-expression node
};

struct mission {
    // The header checksum covers these five fields, in this order, as bytes.
    char name[NAME_LENGTH] = {};
    char designer[NAME_LENGTH] = {};
    float version = 0.0f;
    char created_on[DATE_TIME_LENGTH] = {};
    char modified_on[DATE_TIME_LENGTH] = {};

    char designer_notes[NOTES_LENGTH] = {};
    char description[MISSION_DESC_LENGTH] = {};
    int game_type = 0;
    flagset<Mission::Spec_Flags, 32> flags;
    int player_count = 0;
    unsigned int max_respawns = 0;
    int respawn_delay_limit = 0; // seconds; -1 none
    support_ship_settings support_ships;
    char reassign_logo[MAX_FILENAME_LEN] = {};
    char reassign_squadron[NAME_LENGTH] = {};
    char load_screen_images[2][MAX_FILENAME_LEN] = {}; // 640 and 1024
    char skybox_model_file[MAX_FILENAME_LEN] = {};     // empty for none
    matrix skybox_matrix = vmd_identity_matrix;
    char environment_map[MAX_FILENAME_LEN] = {};
    int skybox_render_flags = 0;
    int contrail_min_speed = 0;
    int ambient_light_rgb = 0x787878; // red in bits 0-7, green 8-15, blue 16-23
    mission_sound_environment sound_env;
    int command_persona_index = 0;
    char command_sender_name[NAME_LENGTH] = {};
    int debrief_persona_index = -1;
    char soundtrack_name[NAME_LENGTH] = {};
    char briefing_music[NAME_LENGTH] = {};
    char substitute_soundtrack[NAME_LENGTH] = {};
    char substitute_briefing_music[NAME_LENGTH] = {};
    const struct ai_profile* ai_profile = nullptr; // null until a mission is read
    std::vector<mission_cutscene> cutscene_list;
};

extern mission The_mission;

// Mission time: 16.16 fixed-point seconds since the mission started. The
// editor runs no mission, so it stays 0 there.
extern fix Missiontime;

// ---- Globals of the reader ----
extern char Game_current_mission_filename[MAX_FILENAME_LEN];
extern char Recent_mission_list[MAX_RECENT_MISSIONS][MAX_FILENAME_LEN]; // most recent first
extern int Num_recent_missions;
extern char Last_parsed_mission_file[80]; // outside the editor only
// One name per ship class, rebuilt at the start of every parse.
extern std::vector<const char*> Ship_class_name_table;
extern ushort Mission_header_checksum;
extern ushort Previous_header_checksum;
// Unknown classes met while reading: ship classes (the #Objects reader),
// loadout weapon classes, and a third count the editor also tests.
extern int Num_unknown_ship_classes;
extern int Num_unknown_weapon_classes;
extern int Num_unknown_loadout_classes;
// Header values that live outside the record.
extern fix Player_entry_delay; // 16.16 seconds
extern vec3d Editor_camera_pos;
extern matrix Editor_camera_orient;
extern char Player_start_wing_names[MAX_STARTING_WINGS][NAME_LENGTH];
extern char Squadron_wing_name_list[MAX_SQUADRON_WINGS][NAME_LENGTH];
extern char Team_vs_team_wing_names[MAX_TVT_WINGS][NAME_LENGTH];
extern int Num_teams;
extern int Red_alert_status; // the front end's red-alert state; 0 after a header read

// ---- Loading ----
bool mission_load(const char* filename_ext);
bool mission_name_is_ignored(const char* filename);
void mission_update_recent_list(const char* filename);
bool mission_parse_main(const char* mission_name);
bool mission_parse_sections();
// Only "#Mission Info", into the record (The_mission when null). 0 or -1.
int mission_read_info(const char* filename, mission* mission_record = nullptr, bool basic = true);
// Mission lists of network games: the name, and the game type when it has the
// multiplayer bit (else 0).
int mission_probe_multi(const char* filename, char* mission_name);
int mission_multi_player_count(const char* filename);

// ---- The record and its section ----
void mission_record_reset(mission* pm);
void mission_read_info_section(mission* pm, bool basic);
// The checksum of the record's first five fields.
ushort mission_header_checksum(const mission& pm);

// ---- Per-mission reset ----
// Everything a mission leaves behind, dropped before the next one is read or
// when the editor clears its mission: events and goals with their texts and
// annotations, the mission's ships and the formula pool.
void mission_reset();

// While alive, every error report (parse errors included) throws
// parse::ParseException with the report's text instead of stopping the
// program: the editor reads missions and campaigns inside one, so that a
// broken file fails its load.
class mission_read_scope {
public:
    mission_read_scope();
    ~mission_read_scope();
    mission_read_scope(const mission_read_scope&) = delete;
    mission_read_scope& operator=(const mission_read_scope&) = delete;

private:
    bool m_previous;
};

// What the reader asks of modules above it; each fills in its entry when it
// starts, and nothing is asked until then.
struct mission_parse_services {
    // Applies the player's HUD configuration to the gauges of the player's
    // ship class.
    void (*hud_config_apply_to_gauges)() = nullptr;
};
extern mission_parse_services Mission_parse_services;

class parse_object {
public:
    parse_object() = default;
    // The dock links belong to one parse object: moving hands them over,
    // copying is not allowed.
    parse_object(parse_object&& other) noexcept;
    parse_object& operator=(parse_object&& other) noexcept;
    parse_object(const parse_object&) = delete;
    parse_object& operator=(const parse_object&) = delete;
    ~parse_object();

    char name[NAME_LENGTH] = {};
    parse_object_flagset flags;
    int wingnum = -1;                         // the wing it belongs to, -1 none
    parse_dock_link* initial_docks = nullptr; // owned
    object* ship_object = nullptr;            // the object made from this entry
};

extern std::vector<parse_object> Parse_object_list;

// The "+Flags:" keywords of a parse object, in flag order.
constexpr std::size_t MAX_PARSE_OBJECT_FLAGS = 52;
extern const flag_def_list<Mission::Parse_Object_Flags> Parse_object_flags[MAX_PARSE_OBJECT_FLAGS];
