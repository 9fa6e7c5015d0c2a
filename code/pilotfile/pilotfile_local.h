// What the player file and the campaign save code share inside the module.
#pragma once

#include "pilotfile/pilotfile.h"

#include <functional>
#include <string>

class player;
struct scoring_struct;

namespace pilotfile_detail {

// The record the name refers to: the given one, else the local player's
// (null when Player_num is outside the table).
player* record_or_local(player* p);
// Opens a file of the players' folder for writing; null on failure.
cfile_stream* open_for_writing(const std::string& name);
// Puts the written temp file in place of name in one rename (the old file,
// if any, is replaced in the same step); on failure the temp file is deleted
// and the old file stays. False on failure.
bool replace_file(const std::string& temp_name, const std::string& name);

// Copies the statistics into the record: the counters, then the kills and
// medals of entries whose class or medal still exists.
void stats_into_record(const saved_stats& stats, scoring_struct& record);
// Takes the record's statistics into the saved copy, keeping the entries of
// classes and medals that no longer exist.
void stats_from_record(const scoring_struct& record, saved_stats& stats);

// The first medal of that name (without case), -1 none.
int medal_index_by_name(const char* name);
// The first weapon class of that name (without case), -1 none.
int weapon_index_by_name(const char* name);

// Applies the volume, input, skill and detail settings read from a pilot
// file, as the in-game options setting allows.
struct pilot_settings {
    float sound_volume = 0.0f;
    float music_volume = 0.0f;
    float voice_volume = 0.0f;
    int briefing_voice = 0;
    int skill = 0;
    int mouse_to_fly = 0;
    int mouse_sensitivity = 0;
    int joy_sensitivity = 0;
    int joy_dead_zone = 0;
};
void apply_settings(const pilot_settings& s, const char* prefix);
pilot_settings current_settings();

// Reads the radar range, the main colour choice and the colour alpha through
// read_int, in that order, each out-of-range value warned about (the file's
// kind, "Player file" or "Campaign file", leads the warning) and replaced by
// its default, and makes the main colour's preset current.
void read_hud_choices(const char* file_kind, const std::function<int()>& read_int);

// A joystick binding read from a file: -1..35, else warned about and -1.
short checked_joy_binding(int value, const char* prefix);

} // namespace pilotfile_detail
