// The command briefings, briefings and debriefings of each team, as the
// mission file gives them. Each stage's formula decides whether the stage is
// shown.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <string>
#include <vector>

constexpr int MAX_TVT_TEAMS = 2;
constexpr int MAX_BRIEF_STAGES = 15;
constexpr int MAX_DEBRIEF_STAGES = 40;
constexpr int CMD_BRIEF_STAGES_MAX = 10;
constexpr int MAX_STAGE_ICONS = 20;
constexpr int MAX_BRIEF_STAGE_LINES = 20;
constexpr int MAX_ICON_TEXT_LEN = 64;

// Bits of brief_icon::flags.
constexpr int BI_HIGHLIGHT = 1 << 0;
constexpr int BI_MIRROR_ICON = 1 << 3;
constexpr int BI_USE_WING_ICON = 1 << 4;

// Background pairs: the 640 and the 1024 interface.
constexpr int NUM_BACKGROUND_SIZES = 2;

// An icon on the briefing map. The screen placement and animations are the
// briefing screen's.
struct brief_icon {
    int ship_class = -1;
    int modelnum = -1;  // loaded by the briefing screen
    int bitmap_id = -1; // loaded by the briefing screen
    int model_instance_num = -1;
    int type = 0; // briefing icon type, 0..34
    int id = 0;   // the same object keeps its id from stage to stage
    int team = 0;
    vec3d pos = vmd_zero_vector;
    char label[MAX_ICON_TEXT_LEN] = {};
    int flags = 0;
};

// A line drawn between two icons of a stage.
struct brief_line {
    int start_icon = 0;
    int end_icon = 0;
};

struct brief_stage {
    std::string text;
    char voice[MAX_FILENAME_LEN] = {};
    vec3d camera_pos = vmd_zero_vector;
    matrix camera_orient = vmd_identity_matrix;
    int camera_time = 0; // milliseconds
    int flags = 0;
    int formula = -1; // s-expression node
    int num_icons = 0;
    // The editor keeps MAX_STAGE_ICONS icons and MAX_BRIEF_STAGE_LINES lines
    // allocated from brief_init on; otherwise the reader allocates what the
    // stage needs.
    std::vector<brief_icon> icons;
    int num_lines = 0;
    std::vector<brief_line> lines;
};

struct briefing {
    int num_stages = 0;
    brief_stage stages[MAX_BRIEF_STAGES];
    // Briefing, ship selection and weapon selection, each 640 then 1024.
    char background[NUM_BACKGROUND_SIZES][MAX_FILENAME_LEN] = {};
    char ship_select_background[NUM_BACKGROUND_SIZES][MAX_FILENAME_LEN] = {};
    char weapon_select_background[NUM_BACKGROUND_SIZES][MAX_FILENAME_LEN] = {};
};

struct debrief_stage {
    int formula = -1; // s-expression node
    std::string text;
    char voice[MAX_FILENAME_LEN] = {};
    std::string recommendation_text;
};

struct debriefing {
    int num_stages = 0;
    debrief_stage stages[MAX_DEBRIEF_STAGES];
    char background[NUM_BACKGROUND_SIZES][MAX_FILENAME_LEN] = {};
};

struct cmd_brief_stage {
    std::string text;
    char ani_filename[MAX_FILENAME_LEN] = {};
    char wave_filename[MAX_FILENAME_LEN] = {}; // empty for none
    int wave = -1;                             // the player's voice handle
};

struct cmd_brief {
    int num_stages = 0;
    cmd_brief_stage stage[CMD_BRIEF_STAGES_MAX];
    char background[NUM_BACKGROUND_SIZES][MAX_FILENAME_LEN] = {};
};

// One per team.
extern briefing Briefings[MAX_TVT_TEAMS];
extern debriefing Debriefings[MAX_TVT_TEAMS];
extern cmd_brief Command_briefings[MAX_TVT_TEAMS];
