// The multiplayer screens' support as far as the network packets need it:
// the create-game screen's mission and campaign lists, the description text
// of the chosen mission with the pieces it arrives in, the join screen's
// selected game and the briefing countdown. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <string>
#include <vector>

struct active_game_entry;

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
    ubyte max_players = 0;
    ubyte valid_status = MVALID_STATUS_UNKNOWN;
};
extern std::vector<multi_create_info> Multi_create_mission_list;
extern std::vector<multi_create_info> Multi_create_campaign_list;

// Builds the lists from the mission and campaign files.
void multi_create_list_load_missions();
void multi_create_list_load_campaigns();
// The screen's view of the lists after they changed.
void multi_create_list_refresh();

// The description of the chosen mission or campaign (at most 3999
// characters; a longer text is not taken).
constexpr std::size_t MULTI_DESCRIPTION_MAX = 3999;
const std::string& multi_screen_description();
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

// The briefing countdown as the host sent it (-1 none).
extern int Multi_screen_countdown;
// A standalone server starts the briefing countdown itself.
void multi_screen_start_countdown();
