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
#include "ship/ship_alt_class.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class object;
class parse_object;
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
    int cutscene_kind = 0;
    char movie_file[MAX_FILENAME_LEN] = {};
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
    // The file wrote the sender with its leading "#" ("#Command"); the editor
    // writes it back so.
    bool command_sender_marked = false;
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
// Why the last mission_parse_main failed, on one line: the report of the
// reader or of the loader that stopped it ("File is empty!" for a file without
// a byte). Empty after a read that succeeded, and when the file could not be
// opened or the read ended without a report.
extern std::string Mission_parse_failure;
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
// Reads a mission by data name, or with open_type CFILE_FULL_PATH (2) by the
// full path of a file the user picked.
bool mission_parse_main(const char* mission_name, int open_type = 0);
bool mission_parse_sections();
// Only "#Mission Info", into the record (The_mission when null). 0 or -1.
int mission_read_info(const char* filename, mission* mission_record = nullptr, bool basic = true);
// Mission lists of network games: the name, and the game type when it has the
// multiplayer bit (else 0).
int mission_probe_multi(const char* filename, char* mission_name);
int mission_multi_player_count(const char* filename);

// ---- Free texts ----
// The texts a designer writes (the mission's name, author, notes and
// description, the squadron's name, briefing, message and goal texts,
// directives, annotations, icon labels, display names, alternate names and
// callsigns), which the editor's writer saves with the escape words for the
// characters the file syntax takes: read in the kind's string form, the words
// turned back in the editor too (the game's reader turns them back already),
// then cut on a character boundary to a field of size bytes, with the
// reader's warning. Names that formulas refer to are read as they stand.
void mission_read_free_text(char* field, int kind, int size);
void mission_read_free_text(std::string& text, int kind);
// The escape words of a free text read another way, turned back in the editor.
void mission_free_text_turn_back(std::string& text);

// ---- Numbers the reader converts ----
// What the reader takes a number of the file as, one rule for the reader and
// for the writers that give the value back: the player's entry delay (16.16
// seconds) from seconds, and an asteroid field's density from its number.
fix mission_entry_delay_from_seconds(float seconds);
int mission_field_density(float value);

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

// ---- Parse objects: the ships as the mission file describes them ----

constexpr int MAX_OBJECT_STATUS = 10;
constexpr int MAX_INITIALLY_DOCKED = 400;
constexpr int MAX_ANCHOR_NAMES = 400 + 75; // ships and wings
constexpr int MAX_PATH_RESTRICTIONS = 10;
constexpr int MAX_PATH_RESTRICTION_NAMES = 31;
// Anchors that name no ship: the team index | this, | the player bit for the
// team's player ships.
constexpr int SPECIAL_ARRIVAL_ANCHOR_FLAG = 0x1000;
constexpr int SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG = 0x100;
// A bank or AI class of a subsystem status that keeps the class's own value.
constexpr int SUBSYS_STATUS_NO_CHANGE = -999;
// Fixed sizes of the records below: the ship classes' bank counts and the
// teams that colour overrides cover.
constexpr int PARSE_PRIMARY_BANKS = 3;
constexpr int PARSE_SECONDARY_BANKS = 4;
constexpr int PARSE_IFF_COLOR_TEAMS = 10;

// Arrival and departure locations.
constexpr int ARRIVE_AT_LOCATION = 0;
constexpr int ARRIVE_NEAR_SHIP = 1;
constexpr int ARRIVE_IN_FRONT_OF_SHIP = 2;
constexpr int ARRIVE_FROM_DOCK_BAY = 3;
constexpr int MAX_ARRIVAL_NAMES = 4;
constexpr int DEPART_AT_LOCATION = 0;
constexpr int DEPART_AT_DOCK_BAY = 1;
constexpr int MAX_DEPARTURE_NAMES = 2;
constexpr int MAX_AI_BEHAVIORS = 21;
constexpr int MAX_STATUS_NAMES = 3;

extern const char* const Arrival_location_names[MAX_ARRIVAL_NAMES];
extern const char* const Departure_location_names[MAX_DEPARTURE_NAMES];
extern const char* const Ai_behavior_names[MAX_AI_BEHAVIORS];
extern const char* const Status_desc_names[MAX_STATUS_NAMES];
extern const char* const Status_type_names[MAX_STATUS_NAMES];
extern const char* const Status_target_names[MAX_STATUS_NAMES];

// A model texture a ship shows in place of the model's own: its class's
// replacements first, then the mission's.
struct parse_texture_replace {
    char ship_name[NAME_LENGTH] = {};
    char old_texture[NAME_LENGTH] = {}; // without extension
    char new_texture[NAME_LENGTH] = {};
    int new_texture_handle = -1; // -1 before loading; -47 hides the texture
    bool from_class = false;
};

// The fields of a parse object apart from its dock links.
struct parse_object_data {
    char name[NAME_LENGTH] = {};
    std::string display_name; // the name to show, with SF_Display_name_set
    parse_object* next = nullptr; // links of the arrival list
    parse_object* prev = nullptr;
    vec3d position = vmd_zero_vector;
    matrix orientation = vmd_identity_matrix;
    int ship_class = 0;
    int team = 0;
    int pool_team = 0; // the team whose loadout it draws from
    int ai_behavior = 0;
    int ai_goals = -1; // s-expression node, -1 none
    std::int8_t cargo_index = 0;
    std::string team_color_name;

    int status_count = 0;
    int status_description[MAX_OBJECT_STATUS] = {};
    int status_kind[MAX_OBJECT_STATUS] = {};
    int status_target[MAX_OBJECT_STATUS] = {};

    int first_subsys_status = 0; // this ship's block of Subsys_status
    int subsys_status_count = 0;

    int initial_velocity = 0; // percent
    int initial_hull = 100;
    int initial_shields = 100;

    int arrival_location = 0;
    int arrival_distance = 0;
    int arrival_anchor = -1;
    int arrival_paths = -1; // restriction index while reading, then a bay path mask (0 any)
    int arrival_cue = -1;
    int arrival_delay = 0; // seconds; negated outside the editor until the cue holds
    int departure_location = 0;
    int departure_anchor = -1;
    int departure_paths = -1;
    int departure_cue = -1;
    int departure_delay = 0;

    int warp_in_params = -1;  // entry of Warp_param_table
    int warp_out_params = -1;
    char misc_properties[NAME_LENGTH] = {};

    int wingnum = -1;     // the wing it belongs to, -1 none
    int pos_in_wing = -1; // 0 .. 5
    parse_object_flagset flags;

    int escort_priority = 0;
    int ai_class = 0;
    int hotkey = -1; // 0 .. 9, -1 none
    int score = 0;
    float assist_score_percentage = 0.0f; // 0 .. 1
    int orders_accepted = 0;              // with SF_Own_orders

    parse_dock_link* initial_docks = nullptr; // owned
    object* ship_object = nullptr;            // the object made from this entry

    int group = 0;
    int persona_index = -1;
    int kamikaze_damage = 0;

    bool use_special_explosion = false;
    int special_exp_damage = -1;
    int special_exp_blast = -1;
    int special_exp_inner_radius = -1;
    int special_exp_outer_radius = -1;
    bool has_shockwave = false;
    int special_exp_shockwave_speed = 0;
    int special_exp_death_roll_time = 0;
    int special_hitpoints = 0; // 0 none
    int special_shield = -1;   // -1 none

    ushort net_signature = 0;
    int destroy_before_mission_time = -1; // seconds, -1 none
    std::int8_t wingman_gauge_column = -1;
    std::int8_t wingman_gauge_row = -1;
    uint respawns_used = 0;
    uint respawn_count = 0; // respawns the ship may have in a network game
    int respawn_priority = 0;
    int alt_type = -1;
    int callsign = -1;

    float ship_max_hull_strength = 100.0f;
    float max_shield_strength = 0.0f;
    float shield_recharge_rate = 1.0f;

    std::vector<parse_texture_replace> texture_replacements;
    std::vector<alt_class> alternate_classes;
    int iff_color_override[PARSE_IFF_COLOR_TEAMS][PARSE_IFF_COLOR_TEAMS];

    parse_object_data();
};

class parse_object : public parse_object_data {
public:
    parse_object() = default;
    // The dock links belong to one parse object: moving hands them over,
    // copying is not allowed.
    parse_object(parse_object&& other) noexcept;
    parse_object& operator=(parse_object&& other) noexcept;
    parse_object(const parse_object&) = delete;
    parse_object& operator=(const parse_object&) = delete;
    ~parse_object();
};

extern std::vector<parse_object> Parse_object_list;

// Changes each time the mission's parse objects go: when a mission is reset
// and when the next mission's objects are read into the list (whose records
// then take the old ones' addresses). Whoever keeps the address of a record
// keeps this with it, to tell a record of its own mission from one that took
// its place.
unsigned int parse_object_list_generation();
void parse_object_list_expire();

// The file name of the mission being edited, empty when none.
extern char Mission_filename[80];

// The "+Flags:" keywords of a parse object, in flag order.
constexpr std::size_t MAX_PARSE_OBJECT_FLAGS = 52;
extern const flag_def_list<Mission::Parse_Object_Flags> Parse_object_flags[MAX_PARSE_OBJECT_FLAGS];

// One subsystem entry of a parse object ("+Subsystem:"); "Pilot" holds the
// ship's own weapons and AI class.
struct subsys_status {
    char name[NAME_LENGTH] = {};
    float damage_percent = 0.0f;
    int primary_banks[PARSE_PRIMARY_BANKS] = {SUBSYS_STATUS_NO_CHANGE, -1, -1};
    int primary_ammo[PARSE_PRIMARY_BANKS] = {100, 100, 100};
    int secondary_banks[PARSE_SECONDARY_BANKS] = {SUBSYS_STATUS_NO_CHANGE, -1, -1, -1};
    int secondary_ammo[PARSE_SECONDARY_BANKS] = {100, 100, 100, 100};
    int ai_class = SUBSYS_STATUS_NO_CHANGE;
    int cargo_index = 0;
};
// Every parse object's entries, block by block; the table grows 25 entries at
// a time and Subsys_index entries are in use.
extern std::vector<subsys_status> Subsys_status;
extern int Subsys_index;
// The next entry, at its defaults; grows the table when needed.
int subsys_status_alloc();
// One more entry at the end of p's block, moving the later blocks up by one.
// The new entry's index.
int parse_object_insert_subsys_status(parse_object& p);

// A dock that holds at mission start, as "+Docked With:" gives it. The file
// names the points the other way round: "$Docker Point:" is stored as the
// dockee's point.
struct initially_docked_entry {
    char docker[NAME_LENGTH] = {};
    char dockee[NAME_LENGTH] = {};
    char docker_point[NAME_LENGTH] = {};
    char dockee_point[NAME_LENGTH] = {};
};
extern initially_docked_entry Initially_docked[MAX_INITIALLY_DOCKED];
extern int Total_initially_docked;

// The names arrival and departure anchors refer to, in order of first use.
extern char Anchor_names[MAX_ANCHOR_NAMES][NAME_LENGTH];
extern int Num_anchor_names;

// A list of bay paths a ship or wing may use; mask is computed once, at
// post-processing (0x80000000 until then).
struct path_restriction {
    int path_count = 0;
    int mask = 0;
    char path_names[MAX_PATH_RESTRICTION_NAMES][NAME_LENGTH] = {};
};
constexpr int PATH_RESTRICTION_MASK_UNSET = static_cast<int>(0x80000000u);
extern path_restriction Path_restrictions[MAX_PATH_RESTRICTIONS];
extern int Num_path_restrictions;

// Ships with "player-start".
extern int Player_starts;
// The ship index of the player's own start, -1 none.
extern int Player_start_shipnum;
// In the editor, every texture replacement read (handles -1).
extern std::vector<parse_texture_replace> Editor_texture_replacements;

// Reads one ship entry at "$Name:" into p; false when the entry is read but
// not kept (a support ship in a dogfight game).
bool read_parse_object(parse_object& p);
void read_initial_status(parse_object& p);
// The older forms that keep special values in block variables from first on.
void special_hitpoints_from_variables(parse_object& p, int first);
void special_explosion_from_variables(parse_object& p, int first);

// Index of the name in Anchor_names, added when new.
int anchor_name_index(const char* name);
// The special anchor of a "<any team>" text, else anchor_name_index.
int anchor_from_name(const char* name);
// The special anchor of a text that begins with "<any ": the team | 0x1000,
// | 0x100 when the text names the player; -1 otherwise or for an unknown team.
int iff_any_team_lookup(const char* name);
// Reads a parenthesised list of bay path names; the index of the identical
// restriction or of a new one, -1 for an empty list or a full table.
int path_restriction_add();

parse_object* parse_object_by_name(const char* name);
// Whether a ship of that name is still to arrive: its parse object exists and
// its ship has not been created.
bool parse_object_waiting(const char* name);
parse_object* parse_object_by_net_signature(ushort sig);
bool parse_object_has_display_name(const parse_object& p);
const char* parse_object_display_name(const parse_object& p);

// Sets the ship and object flags that the parse flags stand for; clears
// nothing but the object's collision flag ("no_collide").
void apply_parse_flags_to_ship(object* objp, const parse_object_flagset& flags);

// ---- Classes from the team loadouts (outside the editor) ----
struct team_loadout;
void assign_dynamic_classes();
bool try_loadout_class(parse_object& p);
void parse_object_change_class(parse_object& p, int new_class);
int loadout_entry_available(const team_loadout& t, int ship_class);
int loadout_take_one(team_loadout& t, int entry);
