// The ready room's mission list: single missions (those no campaign uses)
// and the completed missions of the current campaign in one scrolling list
// of text lines, built one mission per call so that a progress popup can be
// drawn between calls; and the campaign room's selection, restart and reset
// of campaigns. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <string>
#include <vector>

class player;

constexpr int READYROOM_MAX_LINES = 200;
constexpr int READYROOM_LINE_CAMPAIGN_MISSION = 2;
constexpr int READYROOM_LINE_SINGLE_MISSION = 3;
// The file-name list of every campaign's missions.
constexpr int READYROOM_MAX_CAMPAIGN_MISSIONS = 1024;
constexpr int READYROOM_MISSION_HASH_SIZE = 307;
// Mission file names this long or longer are never listed.
constexpr int READYROOM_MAX_LISTED_NAME = 28;

struct readyroom_line {
    int type = 0;
    QRT_string text;     // the mission's name
    QRT_string filename; // the mission's file name
    int x = 0;
    int y = 0; // from the top of the list
    int flags = 0;
};

extern readyroom_line Readyroom_lines[READYROOM_MAX_LINES];
extern int Num_lines;
extern int Scroll_offset;
extern int Selected_line;

// The list area per interface resolution: x, y, width and height.
extern int Readyroom_list_coords[2][4];

// The text the progress popup shows while a list is built.
extern QRT_string Readyroom_popup_text;

// The mission file names of all campaigns read so far (owned, malloc'd) and
// the number of campaigns they came from.
extern char* Readyroom_campaign_filenames[READYROOM_MAX_CAMPAIGN_MISSIONS];
extern int Readyroom_num_campaign_filenames;
extern int Readyroom_num_campaigns;

// The rank recorded for each pilot file readyroom_pilot_file_filter accepted.
extern std::vector<int> Readyroom_pilot_ranks;

// ---- The list of lines ----

// Adds a line; its index, or 0 (nothing added) when the list is full.
int readyroom_add_line(int type, const char* text, const char* filename, int x, int y, int flags);
// Empties the list and puts the top and the selection at line 0.
void readyroom_clear_lines();
// Move the list by one line: interface sound 9 when it moved, 10 when it
// could not.
void readyroom_scroll_down();
void readyroom_scroll_up();
// Whether the selected line lies wholly inside the list area.
bool readyroom_selected_visible();

// ---- Building the lists ----

// The bucket of the campaign-mission table a mission file name falls in: the
// name without its last four characters (the extension), without case.
int readyroom_mission_hash(const char* filename);
// Adds the mission file names of one campaign file to the file-name list;
// false when the campaign cannot be read or the list is full.
bool readyroom_add_campaign_filenames(const char* campaign_filename);
// Empties the file-name list and the campaign-mission table.
void readyroom_free_campaign_filenames();
// Puts every name of the file-name list into the campaign-mission table.
void readyroom_build_campaign_table();
// Whether a campaign uses the mission (file name with extension).
bool readyroom_is_campaign_mission(const char* filename);
// Keeps a mission file for the single-mission list: one no campaign uses,
// that is a single-player mission or names no game type.
bool readyroom_single_mission_filter(const char* filename);

// Reads every campaign's mission names and lists the single missions' files;
// the steps below then handle one file each.
void readyroom_single_list_start();
// One mission of the single-mission list; true when every file was handled.
bool readyroom_build_single_list_step();
// One mission of the current campaign; true after its last mission.
bool readyroom_build_campaign_list_step();

// Accepts a readable pilot file and records its rank (-1 when none was read).
bool readyroom_pilot_file_filter(const char* filename);

// ---- The campaign room ----

// Loads the pilot's current campaign and moves it to its next mission, then
// builds the campaign list again. True when the campaign failed to load.
bool campaign_room_restart();
// Makes the campaign the pilot's current one and loads it; nothing when it
// is already the current campaign.
void campaign_room_select(const char* campaign_name);
// Deletes the pilot's progress in the campaign and loads it from its start,
// even when it is the current campaign.
void campaign_room_reset(const char* campaign_name);

// ---- Pilot screen ----

// Explains that single-player pilots keep their squadron.
void barracks_squad_change_refused();
// Writes the pilot, makes it the current player, remembers it as the last
// pilot and goes to the main menu.
void barracks_accept_pilot(player* pilot);
