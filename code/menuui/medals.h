// Medals, badges and ranks: the medal table read from "medals.tbl" at
// start-up (its order fixes the order of every pilot's medal counts), the
// layout values of the medals screen, the rank table, and the console
// command that grants and revokes medals. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <map>
#include <vector>

struct medal_record {
    char name[NAME_LENGTH] = {};
    QRT_string alt_name; // shown instead of name when not empty
    char bitmap[NAME_LENGTH] = {};
    char debrief_bitmap[NAME_LENGTH] = {};
    int num_versions = 1;
    bool version_starts_at_one = false;
    bool available_from_start = false;
    int kills_needed = 0; // positive: the medal is a badge
    char voice_base[NAME_LENGTH] = {};
    // Badge texts by debriefing persona; -1 is the default text.
    std::map<int, QRT_string> promotion_text;
};

extern std::vector<medal_record> Medals;
extern int Num_medals;
// The index of the medal named "Rank" (the rank insignia); -1 before the
// table is read, 0 when the table has none.
extern int Medal_rank_entry;

// Where the medals screen shows each medal, in the medals' order. The first
// word belongs to the medals screen; the reader leaves it 0.
struct medal_display_position {
    int screen_data = 0;
    int x640 = 0, y640 = 0;
    int x1024 = 0, y1024 = 0;
};
extern std::vector<medal_display_position> Medal_display_positions;

// The medals screen's layout from the table's header, by interface
// resolution (0: 640 wide, 1: 1024 wide). The label's third value scales with
// the resolution as x does.
extern char Medals_background_filename[NAME_LENGTH];
extern char Medals_mask_filename[NAME_LENGTH];
extern int Medals_exit_button_hotspot; // -1 when the table gives none
extern int Medals_callsign_coords[2][2];
extern int Medals_label_coords[2][3];

// Reads "medals.tbl" from the tables folder into the lists above. Badges out
// of kill order stop the program; a missing "Rank" medal is a warning.
void medals_table_read();

// alt_name when it is not empty, else name.
const char* medal_display_name(const medal_record& medal);

// Index of the medal of that name (without regard to case), -1 when none.
int medal_lookup(const char* name);

// ---- Ranks ----

// Ranks 0 (lowest) to 9.
constexpr int NUM_RANKS = 10;
constexpr int RANK_HIGHEST = NUM_RANKS - 1;

// One rank: its name, the total score that reaches it, its promotion texts
// by debriefing persona (-1 the default) and what the debriefing shows.
// Nothing reads a rank table yet, so the names stay empty and the points 0.
struct rank_record {
    char name[NAME_LENGTH] = {};
    std::map<int, QRT_string> promotion_text;
    int points = 0;
    char bitmap[NAME_LENGTH] = {};
    char promotion_voice_base[NAME_LENGTH] = {};
};
extern rank_record Ranks[NUM_RANKS];
