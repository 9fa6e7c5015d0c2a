/*
 * Keeps the data behind the network game's create and join screens: lists of the missions and
 * campaigns that can be played, the picked entry, the description text and the launch countdown.
 * Loading fills a list from the missions folder; filter, sort and scroll then work on the list
 * that the current mode shows. Picking a row writes the choice into Netgame, after which the
 * master tells the clients and a host that is not the master sends its choice to the server. Rows
 * on screen count only entries that pass the filter, so a row is turned into a list index before
 * an entry is read.
 */
#include "network/multi_screens.h"

#include "network/multi.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_netgame.h"
#include "network/multi_options.h"
#include "network/multi_team.h"
#include "network/stand_gui.h"

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

std::vector<multi_create_info> Multi_create_mission_list;
std::vector<multi_create_info> Multi_create_campaign_list;
multi_create_screen_state Multi_create_state;
// Points into the active game list and owns nothing; multi_join_screen_frame sets it to null when
// that list is empty.
active_game_entry* Multi_join_selected_game = nullptr;
int Multi_join_list_start = 0;
// -1 means that no countdown is running.
int Multi_screen_countdown = -1;

namespace {

constexpr int MAX_LISTED_FILES = 1024;
// Campaign files carry a campaign type, not mission type bits. These two values give campaigns the
// same bits as missions, so passes_filter and set_game_type handle both kinds alike.
constexpr int CAMPAIGN_FLAGS_COOP = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP;   // 10
constexpr int CAMPAIGN_FLAGS_TEAMS = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS; // 18
// The description box's width at 640 and at 1024 pixels.
constexpr int DESCRIPTION_BOX_WIDTH[2] = {247, 395};
constexpr int SOUND_SCROLL = 9;
constexpr int SOUND_SCROLL_FAIL = 10;
constexpr int SOUND_COUNTDOWN = 7;

// The full text; Description_lines is derived from it and has to be wrapped again after each
// change.
std::string Description;
std::vector<std::string> Description_lines;
// Pieces of a description that comes in parts; piece n is stored at index n - 1.
std::vector<std::string> Description_pieces;
// Lets one countdown start or request through; only multi_screen_reset_countdown opens the way for
// another.
bool Countdown_sent = false;

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

bool am_master()
{
    return MULTIPLAYER_MASTER;
}

// The master's choice changes the server options the clients are told; a
// game host that is not the master sends its choice to the server.
void multi_screens_options_changed()
{
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        multi_options_send_server();
    }
}

void multi_screens_send_options()
{
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        multi_options_send_mission_choice(&Netgame, Multi_create_state.list_mode == MULTI_CREATE_SHOW_CAMPAIGNS);
    }
}

// One shared bit is enough to pass. A cooperative campaign with flags 10 passes a filter of 8 but
// not one of 16. The show-all value is tested on its own and needs no bit in common.
bool passes_filter(const multi_create_info& entry)
{
    const int filter = Multi_create_state.filter;
    return filter == MULTI_CREATE_FILTER_ALL || (entry.flags & filter) != 0;
}

// Greedy word wrapping to the description box; a word too long for a line
// is cut. The text may come from a peer, so no length of it is trusted.
void wrap_description()
{
    Description_lines.clear();
    const int res = gr_screen.res == GR_1024 ? 1 : 0;
    const int width = DESCRIPTION_BOX_WIDTH[res];
    // Limits a line in bytes, apart from its limit in pixels.
    const std::size_t max_len = MULTI_DESCRIPTION_LINE_LEN - 1;
    std::string line;
    // Drops the line when the box is full, so callers need not test the limit themselves.
    auto finish = [&]() {
        if (static_cast<int>(Description_lines.size()) < MULTI_DESCRIPTION_MAX_LINES) {
            Description_lines.push_back(line);
        }
        line.clear();
    };
    std::size_t at = 0;
    const std::string& text = Description;
    while (at < text.size() && static_cast<int>(Description_lines.size()) < MULTI_DESCRIPTION_MAX_LINES) {
        // A newline ends the line even when it is empty, which keeps blank lines between
        // paragraphs.
        if (text[at] == '\n') {
            finish();
            ++at;
            continue;
        }
        // Runs of blanks shrink to the single space put in when words are joined, and blanks at
        // the start of a line vanish.
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        std::size_t word_end = at;
        while (word_end < text.size() && text[word_end] != ' ' && text[word_end] != '\t' && text[word_end] != '\n') {
            ++word_end;
        }
        // Takes at most max_len bytes of the word. The position moves on by just that much, so the
        // rest of a long word is read as another word in the next pass and lands on a line of its
        // own.
        std::string word = text.substr(at, std::min(word_end - at, max_len));
        at += word.size();
        const std::string joined = line.empty() ? word : line + " " + word;
        // The test for an empty line matters: without it a first word wider than the box would
        // push out an empty line before itself.
        if (!line.empty() &&
            (joined.size() > max_len || text_pixel_width(joined.c_str(), static_cast<int>(joined.size())) > width)) {
            finish();
            line = word;
        } else {
            line = joined;
        }
    }
    // The last line has no newline or following word to end it, so it is stored here.
    if (!line.empty()) {
        finish();
    }
}

// A missions-folder file name without its extension.
std::string without_extension(const std::string& name, const char* extension)
{
    const std::size_t ext = std::strlen(extension);
    if (name.size() >= ext && strnicmp_ascii(name.c_str() + name.size() - ext, extension, ext) == 0) {
        return name.substr(0, name.size() - ext);
    }
    return name;
}

// The names come unsorted, and those past the first 1024 are dropped; ordering is left to
// multi_create_list_sort.
std::vector<std::string> list_files(const char* extension)
{
    std::vector<std::string> names;
    const std::string filter = std::string("*") + extension;
    cf_get_file_list(names, CF_TYPE_MISSIONS, filter.c_str(), CF_SORT_NONE);
    if (names.size() > MAX_LISTED_FILES) {
        names.resize(MAX_LISTED_FILES);
    }
    return names;
}

// Puts each connected player back on team 0, with neither captaincy nor team lock.
void clear_team_data()
{
    for (net_player_record& np : Net_players) {
        if (MULTI_CONNECTED(np)) {
            np.p_info.team = 0;
            np.flags &= ~(NETINFO_FLAG_TEAM_CAPTAIN | NETINFO_FLAG_TEAM_LOCKED);
        }
    }
}

// The netgame type from a list entry's mission type bits.
void set_game_type(const multi_create_info& entry)
{
    const int previous = Netgame.type_flags;
    // The team bit is tested first, so an entry with both team and cooperative bits becomes a team
    // game. An entry with none of the three bits leaves the type as it was.
    if (entry.flags & MISSION_TYPE_MULTI_TEAMS) {
        // A squad game stays one when another team mission is picked; any other type turns into
        // team versus team.
        Netgame.type_flags = previous == NG_TYPE_SQUAD ? NG_TYPE_SQUAD : NG_TYPE_TVT;
    } else if (entry.flags & MISSION_TYPE_MULTI_COOP) {
        Netgame.type_flags = NG_TYPE_COOP;
    } else if (entry.flags & MISSION_TYPE_MULTI_DOGFIGHT) {
        Netgame.type_flags = NG_TYPE_DOGFIGHT;
    }
    if (!(Netgame.type_flags & NG_TYPE_TEAM)) {
        clear_team_data();
    } else if (Netgame.type_flags != previous && am_master()) {
        multi_team_reset();
    }
}

// The master's respawn count: the smaller of the mission's and the options'.
void set_respawn(const multi_create_info& entry)
{
    // Raised to 0 before the cast, because a negative count would become a huge unsigned number
    // and lose every comparison. With 3 in the mission and 5 in the options the result is 3; with
    // 7 and 5 it is 5.
    const uint mission_respawn = static_cast<uint>(std::max(entry.respawn, 0));
    if (mission_respawn <= Netgame.options.respawn) {
        Netgame.respawn = static_cast<int>(mission_respawn);
        log_printf_category("Network", "Using mission settings for respawn count (%d %d)\n", entry.respawn,
            static_cast<int>(Netgame.options.respawn));
    } else {
        Netgame.respawn = static_cast<int>(Netgame.options.respawn);
        log_printf_category("Network", "Using netgame options for respawn count (%d %d)\n", entry.respawn,
            static_cast<int>(Netgame.options.respawn));
    }
}

// The master reads the mission file itself for the title, player count and description. Any other
// machine asks the server and clears its description, so the previous mission's text does not
// linger until an answer comes.
void select_mission(const multi_create_info& entry)
{
    multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), entry.filename);
    set_game_type(entry);
    if (am_master()) {
        std::unique_ptr<mission> info(new mission());
        if (mission_read_info(entry.filename, info.get(), true) == 0) {
            Netgame.max_players = info->player_count;
            Assertion(Netgame.max_players > 0, "ng->max_players > 0");
            multi_copy_text(Netgame.title, sizeof(Netgame.title), info->name);
            multi_screen_set_description(info->description);
        }
    } else {
        multi_send_game_list_request(&Netgame.server_addr);
        multi_screen_reset_description();
    }
    set_respawn(entry);
}

// Falls back to a fixed text when the name is null, the file can't be read or its description is
// empty.
std::string mission_description_of(const char* filename)
{
    if (filename != nullptr) {
        std::unique_ptr<mission> info(new mission());
        if (mission_read_info(filename, info.get(), true) == 0 && info->description[0] != '\0') {
            return info->description;
        }
    }
    return XSTR("No description available.", -1);
}

void select_campaign(const multi_create_info& entry)
{
    multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), entry.filename);
    set_game_type(entry);
    // Without the master role nothing is read from disk, so this early return leaves no buffers to
    // free.
    if (!am_master()) {
        multi_send_game_list_request(&Netgame.server_addr);
        multi_screen_reset_description();
        return;
    }
    char name[NAME_LENGTH] = "";
    int type = -1;
    int max_players = 0;
    // Both buffers are filled by campaign_read_info and belong to this function, which frees them
    // at the end whether the read succeeded or not. They start as null because free accepts that
    // when nothing was allocated.
    char* desc = nullptr;
    char* first_mission = nullptr;
    if (campaign_read_info(entry.filename, name, &type, &max_players, &desc, &first_mission)) {
        multi_copy_text(Netgame.title, sizeof(Netgame.title), name);
        Netgame.max_players = max_players;
        log_printf_category("Network", "MC MAX PLAYERS : %d\n", max_players);
        std::string text = XSTR("Campaign Description:\n", -1);
        text += desc != nullptr && desc[0] != '\0' ? desc : XSTR("No description available.", -1);
        text += "\n\n";
        text += XSTR("First Mission:\n", -1);
        // The campaign's text is followed by that of its first mission; the joined text is still
        // subject to the length limit of multi_screen_set_description.
        text += mission_description_of(first_mission);
        multi_screen_set_description(text.c_str());
    }
    std::free(desc);
    std::free(first_mission);
}

// A standalone server's own progress window around a list build.
void progress_open(const char* text, const char* label)
{
    if (standalone()) {
        standalone_open_message(text);
        standalone_set_message_line(label, 0);
    }
}

void progress_item(const char* name)
{
    if (standalone()) {
        standalone_set_message_line(name, 1);
    }
}

void progress_close()
{
    if (standalone()) {
        standalone_close_message();
    }
}

// Console command that feeds invented games into the active game list, to fill the join screen
// without real servers.
void make_fake_games()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: mj_make <num_games>\n");
        return;
    }
    const int count = console_read_int();
    for (int i = 0; i < count; ++i) {
        active_game_info info;
        std::snprintf(info.name, sizeof(info.name), "Game %d", i);
        // Every fake game needs its own address: the list keys on it.
        info.server_addr.addr[15] = static_cast<ubyte>(i & 0xFF);
        // The number's second byte goes here: game 300 gets 1 in this byte and 44 in byte 15.
        // Addresses therefore repeat only from game 65536 on.
        info.server_addr.addr[14] = static_cast<ubyte>((i >> 8) & 0xFF);
        multi_update_active_games(&info);
    }
}

console_command Make_games_console_command("mj_make", "Makes a multijoin game? (Multiplayer)", make_fake_games);

// Shared by the create and join lists. A step that would leave the range changes nothing and plays
// the failure sound; a list that fits on one page has 0 as its last start, so it can't scroll
// down.
void scroll(int& start, int delta, int count)
{
    const int last_start = std::max(count - MULTI_CREATE_LIST_LINES, 0);
    const int next = start + delta;
    if (next < 0 || next > last_start) {
        multi_play_iface(SOUND_SCROLL_FAIL);
        return;
    }
    start = next;
    multi_play_iface(SOUND_SCROLL);
}

} // namespace

// ---- Lists ----

void multi_create_list_load_missions()
{
    Multi_create_mission_list.clear();
    progress_open(XSTR("Loading missions", -1), XSTR("Mission:", -1));
    // One record serves for every file in the loop, so its contents count only right after a
    // successful read.
    std::unique_ptr<mission> info(new mission());
    for (const std::string& listed : list_files(".mv2")) {
        const std::string filename = without_extension(listed, ".mv2");
        progress_item(filename.c_str());
        char name[NAME_LENGTH] = "";
        // The probe wants the name with its extension, while the full read below takes it without.
        // Probing first spares files that are not multiplayer missions the full read.
        const int game_type = mission_probe_multi((filename + ".mv2").c_str(), name);
        if (!(game_type & MISSION_TYPE_MULTI)) {
            continue;
        }
        multi_create_info entry;
        multi_copy_text(entry.filename, sizeof(entry.filename), filename.c_str());
        multi_copy_text(entry.name, sizeof(entry.name), name);
        entry.flags = game_type;
        // Stays at 255 when the full read fails; such a mission is still listed.
        entry.max_players = 255;
        if (mission_read_info(filename.c_str(), info.get(), true) == 0) {
            entry.max_players = static_cast<ubyte>(info->player_count);
            entry.respawn = static_cast<int>(info->max_respawns);
        }
        entry.valid_status = MVALID_STATUS_UNKNOWN;
        Multi_create_mission_list.push_back(entry);
    }
    progress_close();
    // Recounts the list now shown, which is the campaign list if that mode is on, not necessarily
    // the one just loaded.
    multi_create_list_refresh();
}

void multi_create_list_load_campaigns()
{
    Multi_create_campaign_list.clear();
    progress_open(XSTR("Loading campaigns", -1), XSTR("Campaign:", -1));
    for (const std::string& listed : list_files(".mc2")) {
        const std::string filename = without_extension(listed, ".mc2");
        progress_item(filename.c_str());
        char name[NAME_LENGTH] = "";
        int type = -1;
        int max_players = 0;
        char* desc = nullptr;
        // An ignored campaign is never read, so desc is still null there. A failed read may have
        // allocated it, hence the free in this branch too.
        if (campaign_is_ignored(filename.c_str()) ||
            !campaign_read_info(filename.c_str(), name, &type, &max_players, &desc)) {
            std::free(desc);
            continue;
        }
        std::free(desc);
        // Only cooperative and team campaigns are listed; single-player and other types are
        // skipped.
        if (type != CAMPAIGN_TYPE_MULTI_COOP && type != CAMPAIGN_TYPE_MULTI_TEAMS) {
            continue;
        }
        multi_create_info entry;
        multi_copy_text(entry.filename, sizeof(entry.filename), filename.c_str());
        multi_copy_text(entry.name, sizeof(entry.name), name);
        entry.flags = type == CAMPAIGN_TYPE_MULTI_COOP ? CAMPAIGN_FLAGS_COOP : CAMPAIGN_FLAGS_TEAMS;
        entry.respawn = 0;
        entry.max_players = static_cast<ubyte>(max_players);
        Multi_create_campaign_list.push_back(entry);
    }
    progress_close();
    multi_create_list_refresh();
}

// Every function that works on rows goes through here, so a change of list_mode switches them all
// at once and calls for a refresh.
std::vector<multi_create_info>& multi_create_current_list()
{
    return Multi_create_state.list_mode == MULTI_CREATE_SHOW_CAMPAIGNS ? Multi_create_campaign_list
                                                                       : Multi_create_mission_list;
}

// Has to run after a change of filter, mode or list contents, because scrolling and sorting rely
// on list_count. It pulls the scroll position back into range and drops a selection that lies past
// the last row.
void multi_create_list_refresh()
{
    int count = 0;
    for (const multi_create_info& entry : multi_create_current_list()) {
        if (passes_filter(entry)) {
            ++count;
        }
    }
    Multi_create_state.list_count = count;
    const int last_start = std::max(count - MULTI_CREATE_LIST_LINES, 0);
    Multi_create_state.list_start = std::min(std::max(Multi_create_state.list_start, 0), last_start);
    if (Multi_create_state.list_select >= count) {
        Multi_create_state.list_select = -1;
    }
}

// Walks the list and counts only entries that pass the filter. With cooperative, team and
// cooperative entries under a cooperative filter, row 1 gives index 2. A negative row or one past
// the end gives -1.
int multi_create_select_to_index(int n)
{
    if (n < 0) {
        return -1;
    }
    const std::vector<multi_create_info>& list = multi_create_current_list();
    int visible = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!passes_filter(list[i])) {
            continue;
        }
        if (visible == n) {
            return static_cast<int>(i);
        }
        ++visible;
    }
    return -1;
}

// An empty string stands for no such row.
std::string multi_create_select_to_filename(int n)
{
    const int index = multi_create_select_to_index(n);
    return index >= 0 ? multi_create_current_list()[static_cast<std::size_t>(index)].filename : std::string();
}

void multi_create_list_sort()
{
    // The selection is a row number, which sorting makes meaningless, so the file name is
    // remembered first and looked up again afterwards.
    const std::string selected = multi_create_select_to_filename(Multi_create_state.list_select);
    std::vector<multi_create_info>& list = multi_create_current_list();
    const bool by_name = Multi_create_state.sort_mode == MULTI_CREATE_SORT_NAME;
    std::stable_sort(list.begin(), list.end(), [by_name](const multi_create_info& a, const multi_create_info& b) {
        const bool pa = passes_filter(a);
        const bool pb = passes_filter(b);
        // Entries that pass the filter go ahead of hidden ones; within each group the name or file
        // name decides, ignoring case. Entries that compare equal keep their order.
        if (pa != pb) {
            return pa;
        }
        return stricmp_ascii(by_name ? a.name : a.filename, by_name ? b.name : b.filename) < 0;
    });
    // Stays -1 when nothing was selected or the remembered file is in no visible row.
    Multi_create_state.list_select = -1;
    if (!selected.empty()) {
        for (int n = 0; n < Multi_create_state.list_count; ++n) {
            if (stricmp_ascii(multi_create_select_to_filename(n).c_str(), selected.c_str()) == 0) {
                Multi_create_state.list_select = n;
                break;
            }
        }
    }
}

namespace {

// Searches the whole list regardless of the filter and ignores case. The result is a list index,
// not a row, so it must not be stored in list_select. List entries hold names without extension,
// and the argument has to match that.
int lookup(const std::vector<multi_create_info>& list, const char* filename)
{
    if (filename == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (stricmp_ascii(list[i].filename, filename) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

int multi_create_lookup_mission(const char* filename)
{
    return lookup(Multi_create_mission_list, filename);
}

int multi_create_lookup_campaign(const char* filename)
{
    return lookup(Multi_create_campaign_list, filename);
}

void multi_create_list_select_item(int n)
{
    // Picking the selected row again does nothing, so no file is read and nothing is sent. To
    // apply the same entry anew, list_select must first hold another value.
    if (n == Multi_create_state.list_select) {
        return;
    }
    const int index = multi_create_select_to_index(n);
    if (index < 0) {
        return;
    }
    Multi_create_state.list_select = n;
    // A copy, so the selection code below does not depend on the list staying unchanged.
    const multi_create_info entry = multi_create_current_list()[static_cast<std::size_t>(index)];
    if (Multi_create_state.list_mode == MULTI_CREATE_SHOW_CAMPAIGNS) {
        select_campaign(entry);
    } else {
        select_mission(entry);
    }
    // Sending comes last because the update carries Netgame, which the selection has just filled.
    if (am_master()) {
        multi_send_netgame_update(nullptr);
        multi_screens_options_changed();
    } else {
        multi_screens_send_options();
    }
}

void multi_create_list_scroll_up()
{
    scroll(Multi_create_state.list_start, -1, Multi_create_state.list_count);
}

void multi_create_list_scroll_down()
{
    scroll(Multi_create_state.list_start, 1, Multi_create_state.list_count);
}

// ---- Description ----

const std::string& multi_screen_description()
{
    return Description;
}

const std::vector<std::string>& multi_screen_description_lines()
{
    return Description_lines;
}

// Null counts as empty text. Text longer than MULTI_DESCRIPTION_MAX is refused whole, and the old
// description and its lines stay. Stored pieces are not touched.
void multi_screen_set_description(const char* text)
{
    const std::string value = text != nullptr ? text : "";
    if (value.size() <= MULTI_DESCRIPTION_MAX) {
        Description = value;
        wrap_description();
    }
}

// Appends all of the text or none of it: when the sum would pass the limit, the description stays
// as it is.
void multi_screen_append_description(const char* text)
{
    if (text != nullptr && Description.size() + std::char_traits<char>::length(text) <= MULTI_DESCRIPTION_MAX) {
        Description += text;
        wrap_description();
    }
}

// Clears the pieces as well; otherwise leftovers of the previous description would be joined into
// the next one that arrives in parts.
void multi_screen_reset_description()
{
    Description.clear();
    Description_lines.clear();
    Description_pieces.clear();
}

// Pieces are numbered from 1 to 255 and may come in any order; other numbers and null text are
// ignored. If piece 3 comes first, the list grows to three entries with the first two empty, and
// they fill in later. A repeated piece replaces the earlier one.
void multi_screen_store_description_piece(int piece, const char* text)
{
    if (piece < 1 || piece > 255 || text == nullptr) {
        return;
    }
    if (Description_pieces.size() < static_cast<std::size_t>(piece)) {
        Description_pieces.resize(static_cast<std::size_t>(piece));
    }
    Description_pieces[static_cast<std::size_t>(piece - 1)] = text;
    // The whole text is rebuilt after each piece, so the screen shows what has arrived so far. If
    // the sum is too long, the last accepted text stays.
    std::string joined;
    for (const std::string& p : Description_pieces) {
        joined += p;
    }
    multi_screen_set_description(joined.c_str());
}

// ---- Join screen ----

void multi_join_screen_frame(bool refresh_due, const net_address* query_address)
{
    // While games are known, the first becomes the default selection and no query goes out.
    if (Active_game_count > 0 && Active_game_head != nullptr) {
        if (Multi_join_selected_game == nullptr) {
            Multi_join_selected_game = Active_game_head;
        }
        return;
    }
    // With an empty list the pointer must not keep naming a game that is gone.
    Multi_join_selected_game = nullptr;
    // A query needs both a due refresh and an address; the caller keeps the refresh timing.
    if (refresh_due && query_address != nullptr) {
        multi_send_game_query(query_address);
    }
}

void multi_join_list_scroll_up()
{
    scroll(Multi_join_list_start, -1, Active_game_count);
}

void multi_join_list_scroll_down()
{
    scroll(Multi_join_list_start, 1, Active_game_count);
}

// ---- Countdown and small helpers ----

void multi_screen_start_countdown()
{
    if (Countdown_sent) {
        return;
    }
    // Set before the role is known, so repeated calls send nothing more in either case.
    Countdown_sent = true;
    if (am_master()) {
        multi_play_iface(SOUND_COUNTDOWN);
        Multi_screen_countdown = MULTI_COUNTDOWN_START;
        multi_send_countdown(MULTI_COUNTDOWN_START);
        return;
    }
    Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST), "NETINFO_FLAG_GAME_HOST");
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        multi_send_countdown(MULTI_COUNTDOWN_REQUEST);
    }
}

// Needed before each new countdown, since multi_screen_start_countdown returns early while the
// flag is set.
void multi_screen_reset_countdown()
{
    Countdown_sent = false;
    Multi_screen_countdown = -1;
}

// Swaps the marker "@launch" for the translated word; any other text, null included, is handed
// back as the same pointer.
const char* multi_screen_label(const char* text)
{
    if (text != nullptr && std::strcmp(text, "@launch") == 0) {
        return XSTR("Launch", 801);
    }
    return text;
}

int multi_screen_time_seconds()
{
    // Integer division drops the fraction: 1999 ms gives 1.
    return timer_milliseconds() / 1000;
}
