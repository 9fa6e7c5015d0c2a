// Mission events and goals: the records the "#Events" and "#Goals" sections
// fill, the readers of those sections, the goal state changes that operators,
// the network and the console ask for, and the directive state of an event.
// Nothing here evaluates formulas: the editor runs no mission. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

#include <memory>
#include <vector>

constexpr int MAX_MISSION_EVENTS = 512;
constexpr int MAX_GOALS = 30;

// Goal kinds (low 16 bits of mission_goal::type) and the invalid bit.
constexpr int PRIMARY_GOAL = 0;
constexpr int SECONDARY_GOAL = 1;
constexpr int BONUS_GOAL = 2;
constexpr int GOAL_TYPE_MASK = 0xffff;
constexpr int INVALID_GOAL = 0x10000;

// mission_goal::satisfied
constexpr int GOAL_FAILED = 0;
constexpr int GOAL_COMPLETE = 1;
constexpr int GOAL_INCOMPLETE = 2;

// mission_goal::goal_flags
constexpr int MGF_NO_MUSIC = 0x1;

constexpr int MAX_GOAL_TEXT = 128;

// mission_event::event_flags
constexpr int MEF_CURRENT = 0x1;
constexpr int MEF_DIRECTIVE_SPECIAL = 0x2;
constexpr int MEF_DIRECTIVE_TEMP_TRUE = 0x4;
constexpr int MEF_USING_TRIGGER_COUNT = 0x8;
constexpr int MEF_USE_MSECS = 0x10;

// mission_event::log_flags, in the order of their file words.
constexpr int MLF_SEXP_TRUE = 0x1;
constexpr int MLF_SEXP_FALSE = 0x2;
constexpr int MLF_SEXP_KNOWN_TRUE = 0x4;
constexpr int MLF_SEXP_KNOWN_FALSE = 0x8;
constexpr int MLF_FIRST_REPEAT_ONLY = 0x10;
constexpr int MLF_LAST_REPEAT_ONLY = 0x20;
constexpr int MLF_FIRST_TRIGGER_ONLY = 0x40;
constexpr int MLF_LAST_TRIGGER_ONLY = 0x80;
constexpr int MLF_STATE_CHANGE = 0x100;
constexpr int MAX_MISSION_EVENT_LOG_FLAGS = 9;

// mission_event_directive_status
constexpr int EVENT_UNBORN = 0;
constexpr int EVENT_CURRENT = 1;
constexpr int EVENT_SATISFIED = 2;
constexpr int EVENT_FAILED = 3;

struct mission_event {
    char name[NAME_LENGTH] = {};
    int formula = -1; // s-expression node; -1 once finished for good
    int result = 0;
    int repeat_count = 1;  // negative: without limit
    int trigger_count = 1; // counted only with MEF_USING_TRIGGER_COUNT
    int interval = -1;     // seconds (milliseconds with MEF_USE_MSECS), -1 none
    stamp timestamp = 0;
    int score = 0;
    int chain_delay = -1; // -1: not chained
    int event_flags = 0;
    std::unique_ptr<char[]> objective_text;     // null when none
    std::unique_ptr<char[]> objective_key_text; // null when none
    int count = 0;
    int satisfied_time = 0;
    stamp born_on_date = 0;
    int team = -1; // -1 all teams, else 0 or 1
    int log_flags = 0;

    // The event log's lines while the event is evaluated with logging.
    std::vector<QRT_string> event_log_buffer;
    std::vector<QRT_string> event_log_variable_buffer;
    std::vector<QRT_string> event_log_argument_buffer;
    std::vector<QRT_string> backup_log_buffer;
};

struct mission_goal {
    char name[NAME_LENGTH] = {};
    int type = PRIMARY_GOAL; // kind in the low 16 bits, INVALID_GOAL above
    int satisfied = GOAL_INCOMPLETE;
    char message[MAX_GOAL_TEXT] = {};
    int formula = -1; // s-expression node
    int score = 0;
    int goal_flags = 0;
    int team = 0; // -1 all teams
};

// A designer's comment on a place in an event's formula tree (editor only).
struct event_annotation {
    void* handle = nullptr; // the editor's tree item, null until shown
    int item_image = -1;
    std::vector<int> path; // event index, then the child numbers down the tree
    QRT_string comment;
};

// The first Num_mission_events (Num_goals) records are in use.
extern mission_event Mission_events[MAX_MISSION_EVENTS];
extern int Num_mission_events;
extern mission_goal Mission_goals[MAX_GOALS];
extern int Num_goals;
extern std::vector<event_annotation> Event_annotations;
// When the directive of the event marked special was marked; 0 never.
extern stamp Directive_special_stamp;
// The event whose formula is being evaluated; -1 while none is (a formula
// run from the console or a script).
extern int Event_index;

// ---- Section readers (the mission reader calls them in file order) ----
void mission_read_events();
void mission_read_event();
void mission_read_goals();
void mission_read_goal();
// Re-arms the once-per-load warning of an out-of-range team number.
void mission_goals_reset_team_warning();

// ---- Per-mission reset ----
// Every event and goal back to its unread state, their texts and the
// annotations released, both counts 0.
void mission_goals_and_events_reset();

// ---- Goal states ----
void mission_goal_status_change(int goal_num, int new_status);
void mission_goal_set_valid(int goal_num, bool valid);
void mission_goal_set_valid_by_name(const char* name, bool valid);
void mission_goal_count_resolved(int type, int team, int* total, int* resolved);
bool mission_goals_met();
void mission_goals_fail_all();

// ---- Directives ----
void mission_event_set_directive_special(int event);
void mission_event_clear_directive_special(int event);
int mission_event_directive_status(int event);

// What the goal state changes tell the HUD, the music and the score. The HUD
// and the score sit above this module: each is filled in when its module
// starts and does nothing until then. The music's entries are this module's
// own calls into the level music, which does nothing before it starts. A test
// may fill them in to watch the calls.
struct mission_goal_services {
    void (*hud_objective_message)(int kind, int state) = nullptr;
    void (*event_music_goal_failed)() = nullptr;
    void (*event_music_goals_met)() = nullptr;
    // Adds points to the local player's mission score.
    void (*add_player_score)(int points) = nullptr;
    // The score multiplier of the current skill level (1.0 when none).
    float (*skill_multiplier)() = nullptr;
};
extern mission_goal_services Mission_goal_services;
