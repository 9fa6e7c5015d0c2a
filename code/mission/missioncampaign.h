// Campaigns: an ordered list of missions with branching formulas, read from a
// ".mc2" file into the one record Campaign. Loading (whole, header only or
// mission names only), freeing, the mission lookup and the reading of a
// mission's goal and event names. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "parse/sexp/sexp_variables.h"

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
    // Ship and weapon classes granted by the missions played, in order.
    std::vector<int> granted_ships;
    std::vector<int> granted_weapons;
};

extern campaign Campaign;

// Kinds of campaign_grant_class.
constexpr int CAMPAIGN_GRANT_SHIP = 1;
constexpr int CAMPAIGN_GRANT_WEAPON = 2;
constexpr std::size_t MAX_CAMPAIGN_GRANTS = 500;
// Appends the class to the campaign's granted ships or weapons; a full list
// keeps what it has.
void campaign_grant_class(int kind, int class_index);

// 0 or a CAMPAIGN_ERROR code. player: null for the local player.
int campaign_load_file(const char* filename, void* player = nullptr, bool reset_stats = false);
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
