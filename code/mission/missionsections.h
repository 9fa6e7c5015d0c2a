// The section readers the mission file reader calls, in file order, and the
// steps around them. "#Mission Info" is missionparse.h's, "#Events" and
// "#Goals" missiongoals.h's. Each reader starts at the parse position and
// leaves it after its section; an optional section whose opening token is not
// next is left alone.
#pragma once

#include <string>

// Counts of the #Objects reader that every parse starts from 0 (anchor names,
// bay-path restrictions).
void mission_sections_reset_counts();
// The per-load state of the section readers, reset before the first section.
void mission_sections_reset_per_load();

void mission_read_plot_info();
void mission_read_variables();
void mission_read_briefing_info();
void mission_read_cutscenes();
void mission_read_fiction_viewer();
void mission_read_command_briefings();
void mission_read_briefings();
void mission_read_debriefings();
// "#Alternate Types:" and "#Callsigns:" when next, then "#Players".
void mission_read_players();
void read_objects_section();
void read_wings_section();
void mission_read_waypoints();
void mission_read_messages();
void mission_read_reinforcements();
void mission_read_background();
void mission_read_asteroid_fields();
void mission_read_music();

struct starfield_background;
// The suns and bitmaps of one background (emptied first).
void mission_read_background_entry(starfield_background& background);
// Two optional background names, for the 640 and the 1024 interface (each
// MAX_FILENAME_LEN bytes, emptied first). The editor logs a pair given half.
void read_background_pair(const char* key_640, const char* key_1024, char* out_640, char* out_1024);

struct vec3d;
// Warns, naming the object ("ship Alpha 1"), when a place the file gives is
// no finite number: a number past the float range reads as infinity. The
// place is kept as read, so the file saves as it was; no view shows it.
void mission_warn_unless_finite(const vec3d& place, const std::string& object);

// After the last section: formulas checked, the ships present at the start
// created, the player's start set. False when the mission cannot be used.
bool mission_post_process();
