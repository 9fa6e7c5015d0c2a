/*
 * Keeps the scrollable table of mission lines, builds the single and campaign lists one mission
 * per call, and handles campaign changes and the accepting of a pilot. For single missions,
 * readyroom_single_list_start hashes the missions named by campaigns and lists the other files
 * through a filter; the step function then turns them into lines until it returns true. Campaign
 * lines come from the loaded Campaign instead. Both builders append to Readyroom_lines, so the
 * table has to be cleared before a new list.
 */
#include "menuui/readyroom.h"

#include "menuui/techmenu.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

readyroom_line Readyroom_lines[READYROOM_MAX_LINES];
int Num_lines = 0;
int Scroll_offset = 0;
int Selected_line = 0;

int Readyroom_list_coords[2][4] = {{43, 133, 569, 276}, {69, 212, 911, 442}};

QRT_string Readyroom_popup_text;

// Entries below the count are owned here and released with std::free, so they must come from
// malloc or its relatives.
char* Readyroom_campaign_filenames[READYROOM_MAX_CAMPAIGN_MISSIONS];
int Readyroom_num_campaign_filenames = 0;
int Readyroom_num_campaigns = 0;

// The pilot file filter appends to this and nothing here empties it, so clear it before a new
// listing.
std::vector<int> Readyroom_pilot_ranks;

namespace {

constexpr int Sound_list_moved = 9;
constexpr int Sound_list_stuck = 10;
constexpr int Line_spacing = 2;
constexpr int Line_indent = 19;
constexpr int Max_copied_name = 31;
constexpr std::size_t Max_campaign_name = 32;
constexpr const char* Main_campaign = "morvane2";

// The campaign-mission table: indices into the file-name list per bucket.
std::vector<int> Campaign_mission_table[READYROOM_MISSION_HASH_SIZE];

// The single-mission files and the next one to handle.
std::vector<std::string> Single_files;
std::size_t Single_next = 0;
// While this is false, the single-list step reports that it is done.
bool Single_listed = false;

// The next campaign mission to handle and the campaign lines added so far.
int Campaign_next = 0;
int Campaign_lines = 0;

// One mission name and its header flags, as the lists keep them.
struct listed_mission {
    std::string name;
    int flags = 0;
};
std::vector<listed_mission> Single_missions;
std::vector<listed_mission> Campaign_missions;

int resolution()
{
    return gr_screen.res == GR_1024 ? 1 : 0;
}

int list_height()
{
    return Readyroom_list_coords[resolution()][3];
}

int line_height()
{
    return gr_font_height();
}

bool line_fully_visible(int line)
{
    const int offset = Readyroom_lines[line].y - Readyroom_lines[Scroll_offset].y;
    return offset >= 0 && offset + line_height() <= list_height();
}

// The mission's header into a record of its own; null when it does not read.
std::unique_ptr<mission> read_header(const char* filename)
{
    auto record = std::make_unique<mission>();
    if (mission_read_info(filename, record.get()) != 0) {
        return nullptr;
    }
    return record;
}

std::string without_extension(const char* filename)
{
    std::string name = filename;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

bool same_mission(const char* a, const char* b)
{
    return strcasecmp(without_extension(a).c_str(), without_extension(b).c_str()) == 0;
}

// Reads the loaded Campaign, so it is meaningful only after a successful campaign_load_file. A
// campaign with completed missions keeps its tech database.
bool resets_tech_database(const char* campaign_name)
{
    return Campaign.num_missions_completed == 0 &&
           ((Campaign.flags & CF_CUSTOM_TECH_DATABASE) || strcasecmp(campaign_name, Main_campaign) == 0);
}

void set_player_campaign(const char* campaign_name)
{
    if (Player == nullptr) {
        return;
    }
    std::string name = campaign_name;
    if (name.size() > Max_campaign_name) {
        name.resize(Max_campaign_name);
    }
    std::snprintf(Player->current_campaign, sizeof(Player->current_campaign), "%s", name.c_str());
}

} // namespace

// ---- The list of lines ----

int readyroom_add_line(int type, const char* text, const char* filename, int x, int y, int flags)
{
    // A full table drops the line and returns 0, which is also the index of the first line;
    // Num_lines tells the two apart.
    if (Num_lines >= READYROOM_MAX_LINES) {
        return 0;
    }
    readyroom_line& line = Readyroom_lines[Num_lines];
    line.type = type;
    line.text = text != nullptr ? text : "";
    line.filename = filename != nullptr ? filename : "";
    line.x = x;
    line.y = y;
    line.flags = flags;
    return Num_lines++;
}

void readyroom_clear_lines()
{
    for (int i = 0; i < Num_lines; ++i) {
        Readyroom_lines[i] = readyroom_line();
    }
    Num_lines = 0;
    Scroll_offset = 0;
    Selected_line = 0;
}

void readyroom_scroll_down()
{
    if (Num_lines == 0 ||
        list_height() + Readyroom_lines[Scroll_offset].y >= line_height() + Readyroom_lines[Num_lines - 1].y) {
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_stuck));
        return;
    }
    ++Scroll_offset;
    if (Player != nullptr && Player->readyroom_listing_mode == 1) {
        Selected_line = std::max(0, std::min(Selected_line, Num_lines - 1));
        // A selection that has left at the top moves down to the next line fully in view.
        while (!line_fully_visible(Selected_line)) {
            ++Selected_line;
            Assertion(Selected_line < Num_lines, "Selected_line < Num_lines");
            // Keeps the index inside the table where the assertion does not stop the program.
            if (Selected_line >= Num_lines) {
                Selected_line = Num_lines - 1;
                break;
            }
        }
    }
    gamesnd_play_interface_sound(interface_snd_id(Sound_list_moved));
}

void readyroom_scroll_up()
{
    if (Scroll_offset <= 0) {
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_stuck));
        return;
    }
    --Scroll_offset;
    if (Player != nullptr && Player->readyroom_listing_mode == 1) {
        Selected_line = std::max(0, std::min(Selected_line, Num_lines - 1));
        // Scrolling up can push the selection off the bottom, so it moves up until it fits; the
        // line at the top ends the search.
        while (!line_fully_visible(Selected_line)) {
            Assertion(Selected_line > Scroll_offset, "Selected_line > Scroll_offset");
            if (Selected_line <= Scroll_offset) {
                break;
            }
            --Selected_line;
        }
    }
    gamesnd_play_interface_sound(interface_snd_id(Sound_list_moved));
}

bool readyroom_selected_visible()
{
    // Bounds first, as line_fully_visible does not check its index. An empty list fails here with
    // Selected_line 0.
    if (Selected_line < 0 || Selected_line >= Num_lines) {
        return false;
    }
    return line_fully_visible(Selected_line);
}

// ---- Building the lists ----

int readyroom_mission_hash(const char* filename)
{
    // Skips the last four characters, the length of an extension such as ".mv2", and ignores case.
    // "ab.mv2" gives 65 * 16 + 66 = 1106 before the modulo. For names equal under same_mission to
    // share a bucket, both need an extension of that length.
    const std::size_t length = std::strlen(filename);
    const std::size_t counted = length > 4 ? length - 4 : 0;
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < counted; ++i) {
        // Unsigned overflow is well defined: long names wrap, and the modulo still yields a valid
        // bucket.
        hash = hash * 16 + static_cast<std::uint64_t>(std::toupper(static_cast<unsigned char>(filename[i])));
    }
    return static_cast<int>(hash % READYROOM_MISSION_HASH_SIZE);
}

bool readyroom_add_campaign_filenames(const char* campaign_filename)
{
    const int room = READYROOM_MAX_CAMPAIGN_MISSIONS - Readyroom_num_campaign_filenames;
    if (room <= 0) {
        report_warning(LOCATION, "Maximum number of missions exceeded (%d)!", READYROOM_MAX_CAMPAIGN_MISSIONS);
        return false;
    }
    // The count so far is also the write position, so new names go behind the earlier ones. On a
    // negative result neither total moves.
    const int count = campaign_read_mission_names(campaign_filename,
        Readyroom_campaign_filenames + Readyroom_num_campaign_filenames, room);
    if (count < 0) {
        return false;
    }
    Readyroom_num_campaign_filenames += count;
    ++Readyroom_num_campaigns;
    return true;
}

void readyroom_free_campaign_filenames()
{
    for (int i = 0; i < Readyroom_num_campaign_filenames; ++i) {
        std::free(Readyroom_campaign_filenames[i]);
        Readyroom_campaign_filenames[i] = nullptr;
    }
    Readyroom_num_campaign_filenames = 0;
    Readyroom_num_campaigns = 0;
    // The buckets hold indices into the names just freed, so they must be emptied too.
    for (auto& bucket : Campaign_mission_table) {
        bucket.clear();
    }
}

void readyroom_build_campaign_table()
{
    for (auto& bucket : Campaign_mission_table) {
        bucket.clear();
    }
    for (int i = 0; i < Readyroom_num_campaign_filenames; ++i) {
        const char* name = Readyroom_campaign_filenames[i];
        if (name != nullptr) {
            Campaign_mission_table[readyroom_mission_hash(name)].push_back(i);
        }
    }
}

bool readyroom_is_campaign_mission(const char* filename)
{
    if (filename == nullptr) {
        return false;
    }
    // Different names can share a bucket, so the names themselves are compared.
    for (int index : Campaign_mission_table[readyroom_mission_hash(filename)]) {
        if (same_mission(Readyroom_campaign_filenames[index], filename)) {
            return true;
        }
    }
    return false;
}

// The campaign lookup runs first and spares those files a header read. An unreadable header counts
// as type 0 and passes; the step function leaves the file out if its own read fails too.
bool readyroom_single_mission_filter(const char* filename)
{
    if (readyroom_is_campaign_mission(filename)) {
        return false;
    }
    const std::unique_ptr<mission> header = read_header(filename);
    const int type = header != nullptr ? header->game_type : 0;
    return type == 0 || (type & MISSION_TYPE_SINGLE) != 0;
}

void readyroom_single_list_start()
{
    readyroom_free_campaign_filenames();
    std::vector<std::string> campaigns;
    cf_get_file_list(campaigns, CF_TYPE_MISSIONS, "*.mc2", CF_SORT_NAME);
    for (const std::string& campaign : campaigns) {
        readyroom_add_campaign_filenames((campaign + ".mc2").c_str());
    }
    // The table must be complete before the filter is installed, because the filter looks files up
    // in it.
    readyroom_build_campaign_table();

    cfile_list_filter = readyroom_single_mission_filter;
    Single_files.clear();
    cf_get_file_list(Single_files, CF_TYPE_MISSIONS, "*.mv2", CF_SORT_NAME);
    cfile_list_filter = nullptr;
    Single_next = 0;
    Single_missions.clear();
    Single_listed = true;
}

bool readyroom_build_single_list_step()
{
    if (!Single_listed || Single_next >= Single_files.size()) {
        return true;
    }
    // The cursor moves before the file is examined, so a skipped file uses up a call and is not
    // tried again.
    const std::string& file = Single_files[Single_next++];
    if (file.size() < static_cast<std::size_t>(READYROOM_MAX_LISTED_NAME)) {
        const std::string name = file.substr(0, Max_copied_name);
        char text[256];
        std::snprintf(text, sizeof(text), XSTR("Single Mission\n\n%s", 989), name.c_str());
        Readyroom_popup_text = text;

        const std::string filename = name + ".mv2";
        if (!mission_name_is_ignored(filename.c_str())) {
            const std::unique_ptr<mission> header = read_header(filename.c_str());
            if (header != nullptr) {
                const int flags = static_cast<int>(header->flags.to_u64());
                Single_missions.push_back({header->name, flags});
                const int list_x = Readyroom_list_coords[resolution()][0];
                // Num_lines is still the new line's own index here: with a line height of 10, an
                // empty table gets lines at y 0, 12 and 24.
                readyroom_add_line(READYROOM_LINE_SINGLE_MISSION, header->name, filename.c_str(),
                    list_x + Line_indent, Num_lines * (line_height() + Line_spacing), flags);
            }
        }
    }
    return Single_next >= Single_files.size();
}

// Unlike the single list, a finished campaign list rewinds its cursor, so a call after true starts
// over and would add the lines again. Callers must stop at the first true.
bool readyroom_build_campaign_list_step()
{
    if (Campaign.num_missions <= 0 || Campaign_next >= Campaign.num_missions) {
        Campaign_next = 0;
        Campaign_lines = 0;
        return true;
    }
    if (Campaign_next == 0) {
        Campaign_missions.clear();
    }
    const campaign_mission& entry = Campaign.missions[Campaign_next++];
    const char* mission_file = entry.name != nullptr ? entry.name : "";
    char text[256];
    std::snprintf(text, sizeof(text), XSTR("Campaign Mission\n\n%s", 990), mission_file);
    Readyroom_popup_text = text;

    if (entry.completed) {
        const std::unique_ptr<mission> header = read_header(mission_file);
        if (header != nullptr) {
            const int flags = static_cast<int>(header->flags.to_u64());
            Campaign_missions.push_back({header->name, flags});
            const int list_x = Readyroom_list_coords[resolution()][0];
            // Placed by the lines added, not by the mission's index, so uncompleted missions leave
            // no gap: with a line height of 10 and missions 0 and 2 completed, they stand at y 0
            // and 12.
            readyroom_add_line(READYROOM_LINE_CAMPAIGN_MISSION, header->name, mission_file, list_x + Line_indent,
                Campaign_lines * (line_height() + Line_spacing), flags);
            ++Campaign_lines;
        }
    }
    if (Campaign_next >= Campaign.num_missions) {
        Campaign_next = 0;
        Campaign_lines = 0;
        return true;
    }
    return false;
}

bool readyroom_pilot_file_filter(const char* filename)
{
    int rank = -1;
    if (!Pilot_file.verify_player_file(filename, &rank)) {
        return false;
    }
    // Ranks follow the order in which files pass the filter, with -1 where the check leaves the
    // rank unset.
    Readyroom_pilot_ranks.push_back(rank);
    return true;
}

// ---- The campaign room ----

bool campaign_room_restart()
{
    // The function's result is true on failure, not on success.
    const bool failed = campaign_load_player_current() != 0;
    if (failed) {
        Campaign.name[0] = '\0';
        // With no missions, the campaign list step returns true at once and adds nothing.
        Campaign.num_missions = 0;
        campaign_error_popup();
    } else {
        campaign_advance_to_next_mission();
    }
    campaign_list_free();
    campaign_list_build(true, true);
    return failed;
}

void campaign_room_select(const char* campaign_name)
{
    if (campaign_name == nullptr || strcasecmp(campaign_name, Campaign.filename) == 0) {
        return;
    }
    // The choice is stored before the load, so it stands even when the load fails.
    set_player_campaign(campaign_name);
    if (campaign_load_file(campaign_name) == 0 && resets_tech_database(campaign_name)) {
        tech_database_reset_defaults();
    }
}

void campaign_room_reset(const char* campaign_name)
{
    if (campaign_name == nullptr) {
        return;
    }
    const std::string save = std::string(campaign_name) + ".mc2";
    // The save is gone even if the load below fails.
    campaign_delete_current_save(save.c_str());
    if (campaign_load_file(campaign_name) != 0) {
        return;
    }
    campaign_advance_to_next_mission();
    if (resets_tech_database(campaign_name)) {
        tech_database_reset_defaults();
    }
}

// ---- Pilot screen ----

void barracks_squad_change_refused()
{
    popup_run(0, 1, XSTR("&Ok", 503), "%s",
        XSTR("You cannot change your squadron in Single Player mode.", 1445));
}

void barracks_accept_pilot(player* pilot)
{
    if (pilot == nullptr) {
        return;
    }
    // The mode decides which picture is reloaded. The old handle is released and set to -1 first,
    // so an empty file name leaves no handle to a released bitmap.
    if (Game_mode & GM_MULTIPLAYER) {
        if (pilot->insignia_texture >= 0) {
            bm_release(pilot->insignia_texture);
            pilot->insignia_texture = -1;
        }
        if (pilot->m_squad_filename[0] != '\0') {
            pilot->insignia_texture = bm_load(pilot->m_squad_filename);
        }
    } else {
        if (pilot->image_bitmap >= 0) {
            bm_release(pilot->image_bitmap);
            pilot->image_bitmap = -1;
        }
        if (pilot->image_filename[0] != '\0') {
            pilot->image_bitmap = bm_load(pilot->image_filename);
        }
    }
    Pilot_file.write_player_file(pilot);
    if (Player == nullptr) {
        Player_num = 0;
        Player = &Players[0];
    }
    // Copied after the bitmaps are reloaded, so the source already holds the new handles. A pilot
    // that is itself the current record needs no copy.
    if (Player != pilot) {
        player_record_assign(*Player, *pilot);
    }
    config_write_string(nullptr, "LastPlayer", pilot->callsign);
    gameseq_queue_event(GS_EVENT_MAIN_MENU);
}
