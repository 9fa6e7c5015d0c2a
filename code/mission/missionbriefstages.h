// The stages of each team's briefing and debriefing. So far each stage's
// formula, which decides whether the stage is shown.
#pragma once

constexpr int MAX_TVT_TEAMS = 2;
constexpr int MAX_BRIEF_STAGES = 15;
constexpr int MAX_DEBRIEF_STAGES = 40;

struct brief_stage {
    int formula = -1; // s-expression node
};

struct briefing {
    int num_stages = 0;
    brief_stage stages[MAX_BRIEF_STAGES];
};

struct debrief_stage {
    int formula = -1; // s-expression node
};

struct debriefing {
    int num_stages = 0;
    debrief_stage stages[MAX_DEBRIEF_STAGES];
};

// One per team.
extern briefing Briefings[MAX_TVT_TEAMS];
extern debriefing Debriefings[MAX_TVT_TEAMS];
