/*
 * Lists, checks, loads and creates pilots around one shared record, which Player points at while
 * it is in use. Selecting fills that record from disk and leaves it current; creating uses it as a
 * workspace, writes it out, then clears and drops it, so a new pilot must still be selected. The
 * console command at the end changes the main hall of the loaded record in memory and does not
 * save it.
 */
#include "menuui/playermenu.h"

#include "menuui/mainhallmenu.h"

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "stats/scoring.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int Player_select_mode = 0;

namespace {

constexpr const char* Last_player_setting = "LastPlayer";
constexpr std::size_t Max_setting_length = 1023;
constexpr std::size_t Language_buffer_size = 64;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Null counts as empty text. The back is stripped first, so an all-blank text is already empty
// when the front is scanned. Blanks inside the text stay.
std::string trim_blanks(const char* text)
{
    std::string trimmed = text != nullptr ? text : "";
    while (!trimmed.empty() && is_blank(trimmed.back())) {
        trimmed.pop_back();
    }
    std::size_t first = 0;
    while (first < trimmed.size() && is_blank(trimmed[first])) {
        ++first;
    }
    return trimmed.substr(first);
}

// A callsign that fits the record's field with its terminator.
bool callsign_fits(const std::string& callsign)
{
    return !callsign.empty() && callsign.size() < static_cast<std::size_t>(CALLSIGN_LEN);
}

void drop_current_player()
{
    Player = nullptr;
}

void load_failed()
{
    log_printf_category("Error", "Couldn't load pilot file, bailing\n");
}

} // namespace

bool pilot_callsign_valid(const std::string& callsign)
{
    // The length test comes first, so callsign[0] is a real character. The cast is needed because
    // isalpha and isalnum are undefined for negative char values.
    if (!callsign_fits(callsign) || !std::isalpha(static_cast<unsigned char>(callsign[0]))) {
        return false;
    }
    for (char c : callsign) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> pilot_file_list()
{
    // The filter is a global hook, set for this one listing and cleared right after it; left in
    // place it would go on screening later listings.
    cfile_list_filter = [](const char* filename) {
        const char* dot = std::strrchr(filename, '.');
        // Measures the name without its extension: "Ann.json" counts 3. The limit is the one
        // callsign_fits applies, so the list offers no name that pilot_select would refuse for its
        // length.
        const std::size_t length = dot != nullptr ? static_cast<std::size_t>(dot - filename) : std::strlen(filename);
        if (length == 0 || length >= static_cast<std::size_t>(CALLSIGN_LEN)) {
            return false;
        }
        return Pilot_file.verify_player_file(filename);
    };
    std::vector<std::string> callsigns;
    cf_get_file_list(callsigns, CF_TYPE_PLAYERS, "*.json", CF_SORT_TIME, nullptr, CF_LOCATION_PILOT_FILES);
    cfile_list_filter = nullptr;
    return callsigns;
}

std::string pilot_last_callsign()
{
    const char* value = os_config_read_string(nullptr, Last_player_setting);
    if (value == nullptr) {
        return std::string();
    }
    std::string callsign = value;
    if (callsign.size() > Max_setting_length) {
        callsign.resize(Max_setting_length);
    }
    return callsign;
}

// A null callsign or a file that fails verification counts as a mismatch. The language comes from
// the verification itself, so no player record is touched.
bool pilot_language_matches(const char* callsign)
{
    if (callsign == nullptr) {
        return false;
    }
    char language[Language_buffer_size] = {};
    const std::string filename = std::string(callsign) + ".json";
    if (!Pilot_file.verify_player_file(filename.c_str(), nullptr, language)) {
        return false;
    }
    char current[Language_buffer_size] = {};
    lcl_current_language_name(current);
    // Compared in the form the player file keeps the pilot's language in,
    // in which it gives the name back.
    return pilot_kept_name_match(language, current, sizeof(player::language)) == pilot_kept_match::exact;
}

bool pilot_select(const char* callsign, bool multiplayer)
{
    // The slot becomes current before the callsign is checked, so a failed selection also ends
    // with the previous player no longer current.
    Player_num = 0;
    Player = &Players[0];
    Player->flags |= PLAYER_FLAGS_IN_USE;
    if (multiplayer) {
        Player->flags |= PLAYER_FLAGS_IS_MULTI;
    }
    Game_mode = (Player->flags & PLAYER_FLAGS_IS_MULTI) ? GM_MULTIPLAYER : GM_NORMAL;

    // A callsign that does not fit the record could never be written back.
    if (callsign == nullptr || !callsign_fits(callsign) || !Pilot_file.read_player_file(callsign, Player)) {
        load_failed();
        drop_current_player();
        return false;
    }
    // Must follow the player file, which supplies current_campaign.
    Pilot_file.read_campaign_save(Player, Player->current_campaign);

    Player->was_multi = Player_select_mode == 1 ? 1 : 0;
    config_write_string(nullptr, Last_player_setting, Player->callsign);
    gameseq_queue_event(GS_EVENT_MAIN_MENU);
    return true;
}

bool pilot_create(const char* callsign, bool multiplayer, const char* copy_from)
{
    const std::string name = trim_blanks(callsign);
    if (!pilot_callsign_valid(name)) {
        return false;
    }
    // Without a current player the first slot is borrowed and cleared. Otherwise the current
    // player's own record is the workspace, which is why that player does not survive a creation.
    if (Player == nullptr) {
        Player_num = 0;
        Player = &Players[0];
        player_record_clear(Player);
        Player->flags |= PLAYER_FLAGS_IN_USE;
    }
    if (copy_from != nullptr) {
        if (!callsign_fits(copy_from) || !Pilot_file.read_player_file(copy_from, Player)) {
            load_failed();
            return false;
        }
    }
    // Set after the copy is loaded, so the file is written under the new callsign and not the
    // source's.
    std::snprintf(Player->callsign, sizeof(Player->callsign), "%s", name.c_str());
    pilot_init_defaults(copy_from == nullptr);
    if (multiplayer) {
        Player->flags |= PLAYER_FLAGS_IS_MULTI;
        Player->stats.flags |= SCORING_FLAG_MULTI;
    }
    // The result is kept while the record is cleared, which must happen before Player becomes
    // null. A failed write also ends with no current player.
    const bool written = Pilot_file.write_player_file(Player);
    player_record_clear(Player);
    drop_current_player();
    return written;
}

namespace {

// The order of the checks matters: help works without a pilot, while the status and the change
// below it both need one.
void varnhold_command()
{
    if (gameseq_stack_depth() < 0 || gameseq_state_at_depth(0) != GS_STATE_INITIAL_PLAYER_SELECT) {
        console_printf("This command can only be run while in the initial player select screen.\n");
        return;
    }
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: varnhold [index]\n");
        console_printf("    [index] -- optional main hall index; if not supplied, defaults to 1\n");
        return;
    }
    if (Player == nullptr) {
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Player is on main hall '%s'\n", Player->main_hall.c_str());
        return;
    }
    int index = 0;
    if (!console_maybe_read_int(index)) {
        // Without a number the hall is set by the name "1", with no lookup in Main_hall_defines.
        Player->main_hall = QRT_string("1");
        console_printf("Player is now on the Varnhold... hopefully\n");
        return;
    }
    // The negative test must precede the cast, which would turn -1 into a huge index. An entry
    // without halls is refused too, since its first element is read below.
    if (index < 0 || static_cast<std::size_t>(index) >= Main_hall_defines.size() ||
        Main_hall_defines[static_cast<std::size_t>(index)].empty()) {
        console_printf("Main hall index out of range\n");
        return;
    }
    Player->main_hall = Main_hall_defines[static_cast<std::size_t>(index)][0].name;
    console_printf("Player is now on main hall '%s'\n", Player->main_hall.c_str());
}

} // namespace

console_command Player_select_dc_varnhold("varnhold", 
    "Sets the player to be on the varnhold (or any other main hall)", varnhold_command);
