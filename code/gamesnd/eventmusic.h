// Music during a mission: the soundtracks and the spooled music entries
// (briefing, debriefing and fiction viewer scores) the music tables define,
// and the choices a mission makes among them. So far the choices only: the
// music tables are not read yet, so both lists are empty.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// Bit of soundtrack_info::flags and menu_music::flags.
constexpr int EMF_VALID = 1 << 0;

struct soundtrack_info {
    int flags = 0;
    char name[NAME_LENGTH] = {};
};

struct menu_music {
    int flags = 0;
    char name[NAME_LENGTH] = {};
};

extern std::vector<soundtrack_info> Soundtracks;
extern std::vector<menu_music> Spooled_music;

// The scores a mission chooses.
constexpr int SCORE_BRIEFING = 0;
constexpr int SCORE_DEBRIEFING_SUCCESS = 1;
constexpr int SCORE_DEBRIEFING_AVERAGE = 2;
constexpr int SCORE_DEBRIEFING_FAILURE = 3;
constexpr int SCORE_FICTION_VIEWER = 4;
constexpr int NUM_SCORES = 5;

// Index into Soundtracks, -1 none.
extern int Current_soundtrack_num;
// Indices into Spooled_music, -1 none.
extern int Mission_music[NUM_SCORES];

// No soundtrack and no scores.
void event_music_reset_choices();
// Makes the soundtrack of that name current (-1 when none has it).
void event_music_set_soundtrack(const char* name);
// Makes the spooled music of that name the score (-1 when none has it).
void event_music_choose_score(int score_index, const char* name);
int soundtrack_index_by_name(const char* name);
int spooled_music_index_by_name(const char* name);

// Set once the mission's battle music has begun.
extern int Event_music_battle_started;
// Ships are fighting: asks for battle music. Returns 0; so far no music
// plays, so battle music never begins.
int event_music_battle_start();
