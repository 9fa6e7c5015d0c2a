// What the debriefing screen shows besides its own drawing: which debriefing
// and which of its stages, the players of a network game's debriefing, the
// award buttons' tooltips and the debriefing persona of the campaign's
// current mission. Main thread only.
#pragma once

#include "mission/missionbriefstages.h"
#include "network/multi.h"
#include "playerman/player.h"

// The stages shown, in display order: references into Current_debriefing.
extern debrief_stage* Debrief_stages[MAX_DEBRIEF_STAGES];
extern int Num_debrief_stages;

// Chooses the debriefing (the local player's team's in a team game, else the
// first) and shows stage indices[i] of it as stage i; count <= 0 shows none.
void debrief_select_stages(int count, const int* indices);

struct debrief_player_entry {
    int net_player_index = -1;          // slot in Net_players
    char player_callsign[CALLSIGN_LEN] = {}; // fitted to the list's width
};
extern debrief_player_entry Debrief_player_list[MAX_PLAYERS];
extern int Debrief_player_count;

// The connected players other than a server that does not play, in slot order.
void debrief_build_player_list();
void debrief_refresh_player_list();

// What the debriefing screen awards, set by that screen: whether the awards
// are shown, the medal earned (-1 none), a promotion (>= 0) to new_rank, a
// badge earned (>= 0).
struct debrief_award_state {
    bool awards_shown = false;
    int medal_earned = -1;
    int promoted = -1;
    int new_rank = -1;
    int badge_earned = -1;
};
extern debrief_award_state Debrief_awards;

// The tooltip of an award button's key ("@.Medal", "@Rank", ...; any case),
// null when the key has none or its award is not given.
const char* debrief_tooltip_text(const char* key);

// The built-in campaign's debriefing personas by mission file, used when its
// campaign file gives a mission none.
constexpr const char* BUILTIN_DEBRIEF_CAMPAIGN = "Morvane2";
constexpr int BUILTIN_DEBRIEF_MISSION_COUNT = 35;
struct builtin_debrief_persona {
    char mission_filename[32] = {};
    int persona = 0; // 1..9
};
extern builtin_debrief_persona Builtin_debrief_personas[BUILTIN_DEBRIEF_MISSION_COUNT];

// The debriefing persona of the campaign's current mission, -1 when none.
int debrief_current_persona();

// Index in Medals of the medal of that name (any case), -1 for none or null.
int medal_index_by_name(const char* name);
