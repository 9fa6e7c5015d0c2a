// Music during a mission: the soundtracks and the spooled music entries
// (briefing, debriefing and fiction viewer scores) the music tables define,
// the choices a mission makes among them, and the level music: every pattern
// of the mission's soundtrack open as an event-music stream, with game events
// requesting which pattern follows the one that plays. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

// ---- Patterns ----

constexpr int SONG_NRML_1 = 0;
constexpr int SONG_NRML_2 = 1;
constexpr int SONG_NRML_3 = 2;
constexpr int SONG_AARV_1 = 3;
constexpr int SONG_AARV_2 = 4;
constexpr int SONG_EARV_1 = 5;
constexpr int SONG_EARV_2 = 6;
constexpr int SONG_BTTL_1 = 7;
constexpr int SONG_BTTL_2 = 8;
constexpr int SONG_BTTL_3 = 9;
constexpr int SONG_FAIL_1 = 10;
constexpr int SONG_VICT_1 = 11;
constexpr int SONG_VICT_2 = 12;
constexpr int SONG_DEAD_1 = 13;
constexpr int MAX_PATTERNS = 14;

// Per slot: its position among a soundtrack's unnamed pattern lines.
extern const int New_pattern_order[MAX_PATTERNS];
extern const char* const Pattern_names[MAX_PATTERNS];        // "NRML_1" ...
extern const char* const Pattern_display_names[MAX_PATTERNS]; // "Normal 1" ...

// ---- Tables ----

// Bits of soundtrack_info::flags (and EMF_VALID of menu_music::flags).
constexpr int EMF_VALID = 1 << 0;                  // every listed file exists
constexpr int EMF_ALLIED_ARRIVAL_OVERLAY = 1 << 1; // friendly arrivals play over the music
constexpr int EMF_CYCLE_MV1 = 1 << 2;              // the older successor column

constexpr int MAX_SOUNDTRACKS = 30;
constexpr int MAX_SPOOLED_MUSIC = 50;

struct soundtrack_info {
    int flags = 0;
    int num_patterns = 0; // highest slot given + 1
    char name[NAME_LENGTH] = {};
    char pattern_fnames[MAX_PATTERNS][NAME_LENGTH] = {};
};

struct menu_music {
    int flags = 0;
    char name[NAME_LENGTH] = {};
    char filename[NAME_LENGTH] = {}; // empty for none
};

// The first Num_soundtracks / Num_music_files records are in use.
extern soundtrack_info Soundtracks[MAX_SOUNDTRACKS];
extern int Num_soundtracks;
extern menu_music Spooled_music[MAX_SPOOLED_MUSIC];
extern int Num_music_files;
// Measure data per soundtrack and slot.
extern float Pattern_num_measures[MAX_SOUNDTRACKS][MAX_PATTERNS];
extern int Pattern_samples_per_measure[MAX_SOUNDTRACKS][MAX_PATTERNS];

// Reads "music.tbl" and every "*-mus.tbm" once (in the editor at every call);
// outside the editor nothing without sound or with "-nomusic".
void event_music_init();
extern bool Event_music_inited;
// Reads one music table file into the tables as they stand.
void event_music_parse_musictbl(const char* filename);

// ---- The mission's choices ----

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

// No soundtrack, the default debriefing scores, no substitutes.
void event_music_reset_choices();
// Makes the soundtrack of that name current (-1 when none has it).
void event_music_set_soundtrack(const char* name);
// Makes the spooled music of that name the score (-1 when none has it).
void event_music_set_score(int score_index, const char* name);
// First entry of that name (without regard to case), or -1.
int event_music_get_soundtrack_index(const char* name);
int event_music_get_spooled_music_index(const char* name);
// Switches the running level music to the last soundtrack of that name.
void event_music_change_soundtrack(const char* name);

// ---- Level music ----

// A pattern of the running soundtrack. A request sets the current pattern's
// next and force; default_next is its normal successor. The frame step
// (event_music_do_frame) plays them: a pattern runs for its measures, then
// its next follows; a forced request cuts a pattern that allows it (column A)
// at the end of the measure playing; column B is how many times a pattern
// plays in a row before its successor comes (counting down in column_b,
// reloaded from column_b_copy).
struct pattern_state {
    int default_next = -1;
    int next = -1;
    int column_b = 0;      // plays left in this run
    int column_b_copy = 0; // plays per run
    int handle = -1; // audio stream, -1 none
    bool force = false;
    int column_a = 0; // 1: a forced request may cut it at a measure's end
    int samples_per_measure = 0;
    float num_measures = 0.0f;
};
extern pattern_state Patterns[MAX_PATTERNS];

extern bool Event_music_enabled;
extern bool Event_music_level_inited;
extern int Event_music_battle_started;
extern bool Event_music_begun;
extern int Current_pattern;
extern float Music_volume;

// Soundtrack index, or -1 for the current one.
void event_music_level_start(int force_soundtrack = -1);
void event_music_level_close();
void event_music_first_pattern();
void event_music_enable();
void event_music_disable();
void event_music_force_switch();
void event_music_apply_volume(float volume);
// Once a game frame: starts the current pattern when the music's start time
// comes, follows each pattern with its successor when its measures have
// played (at the end of the measure playing for a forced request on a
// pattern that allows it; a pattern without a stream passes on to its own
// successor), and, once Battle_over_timestamp has passed with no hostile
// ship present, leaves battle mode and requests normal music. Times run on
// the game clock; a pattern without measure data lasts as long as its file.
void event_music_do_frame();

// When a wing's wave may next play arrival music (at once at first); the wave
// creation waits WAVE_ARRIVAL_MUSIC_DELAY_MS after each.
extern stamp Wave_arrival_music_timestamp;
constexpr int WAVE_ARRIVAL_MUSIC_DELAY_MS = 60000;

// Event requests: -1 when event music is off or has no level music, else 0.
int event_music_arrival(int team);
int event_music_friendly_arrival();
int event_music_enemy_arrival();
int event_music_battle_start();
int event_music_hostile_ship_gone();
int event_music_goal_failed();
int event_music_goal_complete();

// A ship hostile to the player's team that the player can see is present.
bool hostile_ships_present();
