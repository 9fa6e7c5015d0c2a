// What the create-game and join-game screens of a network game rest on,
// without drawing anything: the mission and campaign lists a host chooses
// from, their filter, sorting and selection, the description text of the
// chosen item with the pieces it arrives in, the join screen's selected game
// and list, and the briefing countdown. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <string>
#include <vector>

struct active_game_entry;
struct net_address;

// Validity of a mission list entry.
constexpr ubyte MVALID_STATUS_VALID = 0;
constexpr ubyte MVALID_STATUS_INVALID = 1;
constexpr ubyte MVALID_STATUS_UNKNOWN = 255;

// The texts of an entry hold at most 31 characters.
constexpr int MULTI_CREATE_TEXT_LEN = 32;

// One entry of the mission or campaign list.
struct multi_create_info {
    char filename[MULTI_CREATE_TEXT_LEN] = ""; // without extension
    char name[MULTI_CREATE_TEXT_LEN] = "";
    int flags = 0;       // the file's mission type bits
    int respawn = 0;     // 0 for campaigns
    ubyte max_players = 0; // 255 when the file's information did not read
    ubyte valid_status = MVALID_STATUS_UNKNOWN;
};
extern std::vector<multi_create_info> Multi_create_mission_list;
extern std::vector<multi_create_info> Multi_create_campaign_list;

// The list shown.
constexpr int MULTI_CREATE_SHOW_MISSIONS = 0;
constexpr int MULTI_CREATE_SHOW_CAMPAIGNS = 1;
// The filter mask that shows every entry; any other mask shows the entries
// whose flags share a bit with it.
constexpr int MULTI_CREATE_FILTER_ALL = 2;
// Sorting: by file name or by mission name.
constexpr int MULTI_CREATE_SORT_FILENAME = 0;
constexpr int MULTI_CREATE_SORT_NAME = 1;
// Lines the list shows at once.
constexpr int MULTI_CREATE_LIST_LINES = 15;

struct multi_create_screen_state {
    int list_mode = MULTI_CREATE_SHOW_MISSIONS;
    int filter = MULTI_CREATE_FILTER_ALL;
    int sort_mode = MULTI_CREATE_SORT_FILENAME;
    int list_count = 0;   // visible entries
    int list_start = 0;   // first visible line shown
    int list_select = -1; // selected visible index, -1 none
};
extern multi_create_screen_state Multi_create_state;

// Builds the lists from the ".mv2" and ".mc2" files of the missions folder;
// files that do not read, or are no multiplayer missions or campaigns, are
// left out. A standalone server shows the progress in its window.
void multi_create_list_load_missions();
void multi_create_list_load_campaigns();
// The visible count and scroll range after the lists changed.
void multi_create_list_refresh();
// The list shown now.
std::vector<multi_create_info>& multi_create_current_list();

// The list index of the n-th visible entry (-1 when none) and its file name
// (empty when none).
int multi_create_select_to_index(int n);
std::string multi_create_select_to_filename(int n);
// Entries that pass the filter first, then by file or mission name without
// case; the selected file stays selected.
void multi_create_list_sort();
// The list index of the file name (without case), -1 when it is not there.
int multi_create_lookup_mission(const char* filename);
int multi_create_lookup_campaign(const char* filename);
// Makes visible entry n the netgame's mission or campaign; nothing when it
// is already selected or does not exist.
void multi_create_list_select_item(int n);
// Scrolling the list by a line: interface sound 9, or 10 when it cannot move.
void multi_create_list_scroll_up();
void multi_create_list_scroll_down();

// The description of the chosen mission or campaign (at most 3999
// characters; a longer text is not taken).
constexpr std::size_t MULTI_DESCRIPTION_MAX = 3999;
constexpr int MULTI_DESCRIPTION_MAX_LINES = 20;
constexpr int MULTI_DESCRIPTION_LINE_LEN = 200;
const std::string& multi_screen_description();
// The description wrapped to the description box of the current resolution.
const std::vector<std::string>& multi_screen_description_lines();
void multi_screen_set_description(const char* text);
// Appends while the whole stays within MULTI_DESCRIPTION_MAX.
void multi_screen_append_description(const char* text);
// The description and its received pieces emptied.
void multi_screen_reset_description();
// Piece n (from 1) of a received description; the pieces joined in order
// become the description.
void multi_screen_store_description_piece(int piece, const char* text);

// The join screen's selected game; null when none.
extern active_game_entry* Multi_join_selected_game;
// The join screen's first visible game.
extern int Multi_join_list_start;
// Once per frame of the join screen: the first listed game becomes the
// selected one; with no game listed and refresh_due, a query goes to the
// address.
void multi_join_screen_frame(bool refresh_due, const net_address* query_address);
void multi_join_list_scroll_up();
void multi_join_list_scroll_down();

// The briefing countdown as the host sent it (-1 none).
extern int Multi_screen_countdown;
// Once per briefing: the master plays the countdown sound, starts at 5 and
// tells everybody; a game host that is not the master asks the server.
void multi_screen_start_countdown();
// A new briefing may start its countdown again.
void multi_screen_reset_countdown();

// A label text of the screens: "@launch" becomes the localised "Launch";
// other texts stay.
const char* multi_screen_label(const char* text);
// The millisecond timer in whole seconds.
int multi_screen_time_seconds();
