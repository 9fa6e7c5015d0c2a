// Campaigns: an ordered list of missions with branching formulas, read from a
// ".mc2" file into the one record Campaign. Loading (whole, header only or
// mission names only), freeing, the mission lookup and the reading of a
// mission's goal and event names; the progress from mission to mission with
// the classes missions grant, the pilot's campaign saves, the list of the
// campaigns the data holds and the popup for a failed load. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "sexp/sexp_variables.h"
#include "playerman/player.h"

#include <cstddef>
#include <vector>

constexpr int MAX_CAMPAIGN_MISSIONS = 100;
constexpr int MAX_CAMPAIGN_TYPES = 3;
constexpr int CAMPAIGN_SHIP_SLOTS = 500;
constexpr int CAMPAIGN_WEAPON_SLOTS = 500;

// Campaign::type
constexpr int CAMPAIGN_TYPE_SINGLE = 0;
constexpr int CAMPAIGN_TYPE_MULTI_COOP = 1;
constexpr int CAMPAIGN_TYPE_MULTI_TEAMS = 2;

// Campaign::flags
constexpr int CF_DEFAULT_VALUE = 0;
constexpr int CF_CUSTOM_TECH_DATABASE = 0x1; // starting resets the tech database

// campaign_mission::flags
constexpr int CMISSION_FLAG_BASTION = 0x1; // main hall "1"
constexpr int CMISSION_FLAG_SKIPPED = 0x2;
constexpr int CMISSION_FLAG_HAS_LOOP = 0x4;
constexpr int CMISSION_FLAG_HAS_FORK = 0x8;

// campaign_load_file results.
constexpr int CAMPAIGN_ERROR_CORRUPT = -1;
constexpr int CAMPAIGN_ERROR_SEXP_EXHAUSTED = -2;
constexpr int CAMPAIGN_ERROR_MISSING = -3;
constexpr int CAMPAIGN_ERROR_SAVEFILE = -4;
constexpr int CAMPAIGN_ERROR_IGNORED = -5;

extern const char* const Campaign_types[MAX_CAMPAIGN_TYPES];

// A goal or event of a campaign mission as last played.
struct mgoal {
    char name[NAME_LENGTH] = {};
    char status = 0;
};
using mevent = mgoal;

struct campaign_mission {
    char* name = nullptr;  // owned; the mission file name
    char* notes = nullptr; // owned or null
    char briefing_cutscene[NAME_LENGTH] = {};
    int formula = -1;
    int completed = 0;
    int num_goals = 0;
    mgoal* goals = nullptr; // owned, num_goals records
    int num_events = 0;
    mevent* events = nullptr; // owned, num_events records
    int num_variables = 0;
    sexp_variable* variables = nullptr; // owned, num_variables records
    int mission_loop_formula = -1;
    char* mission_branch_desc = nullptr;       // owned or null
    char* mission_branch_brief_anim = nullptr;  // owned or null
    char* mission_branch_brief_sound = nullptr; // owned or null
    int level = 0;
    int pos = 0;
    int flags = 0;
    QRT_string main_hall;
    ubyte debrief_persona_index = 0;
    // The pilot's statistics as they were when the mission was last finished.
    scoring_struct stats;
};

struct campaign {
    char name[NAME_LENGTH] = {};
    char filename[NAME_LENGTH] = {}; // without extension
    char* desc = nullptr;             // owned or null
    int type = CAMPAIGN_TYPE_SINGLE;
    int flags = CF_DEFAULT_VALUE;
    int num_missions = 0;
    int num_missions_completed = 0;
    int current_mission = -1;
    int next_mission = -1;
    int prev_mission = -1;
    int loop_enabled = 0;
    int loop_mission = -2; // -2: not yet set
    int loop_reentry = 0;
    int realign_required = 0;
    int num_players = 0;
    ubyte ships_allowed[CAMPAIGN_SHIP_SLOTS] = {};
    ubyte weapons_allowed[CAMPAIGN_WEAPON_SLOTS] = {};
    campaign_mission missions[MAX_CAMPAIGN_MISSIONS];
    // Variables kept across the campaign's missions.
    std::vector<sexp_variable> persistent_variables;
    std::vector<sexp_variable> red_alert_variables;
    // Ship and weapon classes granted by the current mission, in order and
    // with repeats; emptied whenever a mission becomes current.
    std::vector<int> granted_ships;
    std::vector<int> granted_weapons;
};

extern campaign Campaign;

// The code of the last campaign_load_file that failed (a CAMPAIGN_ERROR
// code); 0 once campaign_error_popup has dealt with it.
extern int Campaign_load_failure;

// Kinds of campaign_grant.
constexpr int CAMPAIGN_GRANT_SHIP = 1;
constexpr int CAMPAIGN_GRANT_WEAPON = 2;
constexpr std::size_t MAX_CAMPAIGN_GRANTS = 500;
// Appends the class to the current mission's granted ships or weapons; the
// classes become allowed when the mission is over. A grant beyond
// MAX_CAMPAIGN_GRANTS in one mission is logged and dropped; any other kind is
// a program fault.
void campaign_grant(int kind, int class_index);

// 0 or a CAMPAIGN_ERROR code, which is also kept in Campaign_load_failure.
// player: null for the local player; reset_stats clears the player's
// statistics when the campaign gets a new save.
int campaign_load_file(const char* filename, void* player = nullptr, bool reset_stats = false);
// Whether the game settings list the campaign (file name, extension optional)
// as one never to offer.
bool campaign_is_ignored(const char* filename);
// A copy of a text, allocated with malloc: the campaign and the campaign list
// free what they keep.
char* campaign_copy_text(const char* text);
void campaign_free();
// The header of a campaign file. desc and first_mission (owned copies, null
// when not wanted or absent) only when their pointers are given. True when
// the type is known.
bool campaign_read_info(const char* filename, char* name, int* type, int* max_players, char** desc = nullptr,
    char** first_mission = nullptr);
// The type index; name (NAME_LENGTH bytes) receives "$Name:" when given. -1
// after a parse error.
int campaign_read_type(const char* filename, char* name = nullptr);
// Owned copies of every "$Mission:" name, at most max_missions; the count, or
// -1 after a parse error.
int campaign_read_mission_names(const char* filename, char** names, int max_missions);
int campaign_find_mission(const char* name);
void campaign_read_goal_event_names(int num);

// ---- Progress ----

// Makes next_mission the current mission: -1 when there is none (or no
// campaign), -2 when the campaign has no missions, else 0.
int campaign_advance_to_next_mission();
// Records the end of the current mission and moves on; only in campaign mode.
void campaign_mission_over();
// Loads the local player's campaign and starts the game at the named mission;
// unless keep_earlier is set the missions before it are marked skipped and
// completed. A name the campaign lacks deletes the player's save and loads
// the campaign from its start.
void campaign_jump_to_mission(const char* name, bool keep_earlier = false);
// Loads the local player's current campaign or, when it has none, the
// default one (or the first listed one that loads); the campaign_load_file
// code. The loaded campaign becomes the player's current one.
int campaign_load_player_current();

// ---- The pilot's campaign saves (data\players of the game folder) ----

// The pilot-file module sits above the campaigns and installs how the
// pilot's save of a campaign is read (the record: null for the local
// player's; true when read) and written (the local player's save of the
// current campaign), and how the red-alert carry-over is emptied.
struct campaign_save_hooks {
    bool (*read)(void* player, const char* campaign_filename) = nullptr;
    bool (*write)() = nullptr;
    void (*clear_red_alert)() = nullptr;
};
void campaign_set_save_hooks(const campaign_save_hooks& hooks);
// Through the hooks; false (nothing done) while none are installed.
bool campaign_save_read(void* player, const char* campaign_filename);
bool campaign_save_write();
void campaign_save_clear_red_alert();

// Deletes the local player's save of the campaign (file name, extension
// optional) unless the player keeps its saves (PLAYER_FLAGS_IS_MULTI).
void campaign_delete_current_save(const char* filename);
// Deletes every campaign save of the pilot.
void campaign_delete_all_saves(const char* callsign);

// ---- The list of campaigns ----

constexpr int MAX_CAMPAIGNS = 128;
// Single-player campaigns of the data that the game settings do not ignore,
// from campaign_list_build to campaign_list_free. Entries are owned copies:
// file names without extension, campaign names, and descriptions (null when
// not asked for or absent).
extern int Num_campaigns;
extern char* Campaign_file_names[MAX_CAMPAIGNS];
extern char* Campaign_names[MAX_CAMPAIGNS];
extern char* Campaign_descs[MAX_CAMPAIGNS];
extern bool Campaign_list_has_descs;
extern bool Campaign_list_built;

// Builds the list once (nothing while one is built); sort orders it by
// campaign name without case, a leading "the " left out.
void campaign_list_build(bool descriptions, bool sort);
// Campaign names compared as the lists sort them: without case, a leading
// "the " left out on either side.
int campaign_name_compare(const char* a, const char* b);
void campaign_list_free();

// Shows the popup that explains the stored campaign error and clears the
// error: the popup's answer, or the code itself when it has no popup.
int campaign_error_popup();
