#include "network/multi_screens.h"

std::vector<multi_create_info> Multi_create_mission_list;
std::vector<multi_create_info> Multi_create_campaign_list;
active_game_entry* Multi_join_selected_game = nullptr;
int Multi_screen_countdown = -1;

namespace {

std::string Description;
std::vector<std::string> Description_pieces;

} // namespace

// The screen support fills these two from the files; until then the lists
// are only emptied.
void multi_create_list_load_missions()
{
    Multi_create_mission_list.clear();
}

void multi_create_list_load_campaigns()
{
    Multi_create_campaign_list.clear();
}

// The screen support fills this.
void multi_create_list_refresh() {}

const std::string& multi_screen_description()
{
    return Description;
}

void multi_screen_set_description(const char* text)
{
    const std::string value = text != nullptr ? text : "";
    if (value.size() <= MULTI_DESCRIPTION_MAX) {
        Description = value;
    }
}

void multi_screen_append_description(const char* text)
{
    if (text != nullptr && Description.size() + std::char_traits<char>::length(text) <= MULTI_DESCRIPTION_MAX) {
        Description += text;
    }
}

void multi_screen_reset_description()
{
    Description.clear();
    Description_pieces.clear();
}

void multi_screen_store_description_piece(int piece, const char* text)
{
    if (piece < 1 || piece > 255 || text == nullptr) {
        return;
    }
    if (Description_pieces.size() < static_cast<std::size_t>(piece)) {
        Description_pieces.resize(static_cast<std::size_t>(piece));
    }
    Description_pieces[static_cast<std::size_t>(piece - 1)] = text;
    std::string joined;
    for (const std::string& p : Description_pieces) {
        joined += p;
    }
    multi_screen_set_description(joined.c_str());
}

// The screen support fills this.
void multi_screen_start_countdown() {}
