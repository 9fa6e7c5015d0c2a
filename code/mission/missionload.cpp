/*
 * Loads a mission file into the engine's globals and offers lighter reads that fetch only header
 * data. mission_load tidies the name and calls mission_parse_main, which opens the file, reads its
 * text and has mission_parse_sections read the sections in a fixed order. While text is parsed, a
 * mission_read_scope turns reported errors into a ParseException, which the entry points catch and
 * turn into a false, -1 or 0 result. The text reader's position and The_mission are shared state,
 * so one read must finish before the next begins.
 */
#include "mission/missionparse.h"

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionsections.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_ping.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "parse/string_utils.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "tracing/categories.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

char Game_current_mission_filename[MAX_FILENAME_LEN] = {};
char Recent_mission_list[MAX_RECENT_MISSIONS][MAX_FILENAME_LEN] = {};
int Num_recent_missions = 0;
char Last_parsed_mission_file[80] = {};
std::vector<const char*> Ship_class_name_table;
ushort Mission_header_checksum = 0;
ushort Previous_header_checksum = 0;
int Num_unknown_ship_classes = 0;
int Num_unknown_weapon_classes = 0;
int Num_unknown_loadout_classes = 0;
std::string Mission_parse_failure;
mission_parse_services Mission_parse_services;

namespace {

// More warnings than this in one load bring up the load report.
constexpr int LOAD_REPORT_WARNING_LIMIT = 10;

// Cuts a text that is too long and always terminates the result. The size must be at least 1,
// since size - 1 is unsigned and would wrap, and the two buffers must not overlap.
void load_copy_name(char* dest, std::size_t size, const char* text)
{
    std::strncpy(dest, text, size - 1);
    dest[size - 1] = '\0';
}

// A report as one line: its line breaks become blanks, and blanks at its
// ends go.
std::string load_report_line(const std::string& report)
{
    std::string line;
    for (char c : report) {
        if (c == '\n' || c == '\r') {
            // A run of line breaks gives one blank: in "A\r\nB" the first break adds it and the
            // second finds it there, so the result is "A B". Breaks at the start add nothing.
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// Why the mission file of the name cannot be opened, as the second line of
// the user's load report.
std::string load_open_failure(const char* mission_name, int open_type)
{
    const int error = cfile_open_error(mission_name, open_type, CF_TYPE_MISSIONS);
    switch (error) {
    case ENOENT:
        return "The file does not exist.";
    case EISDIR:
        return "It is a folder, not a file.";
    case 0:
        // It opens by now, or was kept shut by the program itself (no
        // free file slot, reported on its own).
        return "The file cannot be read.";
    default:
        return std::string("The file cannot be read: ") + std::strerror(error) + ".";
    }
}

// Stands in Error_report_hook while a mission_read_scope is alive. It never returns to the
// reporter, so a ParseException handler must enclose each scope.
void load_throw_report(const std::string& message)
{
    throw parse::ParseException(message);
}

// Counts a loadout class of the mission being read that does not exist.
void load_count_unknown_loadout_class(int lookup_type)
{
    if (lookup_type == MISSION_LOADOUT_SHIP_LIST || lookup_type == CAMPAIGN_LOADOUT_SHIP_LIST) {
        ++Num_unknown_ship_classes;
    } else {
        ++Num_unknown_weapon_classes;
    }
}

// Holds no data; its constructor installs the counting hook during static initialisation, so the
// counts that mission_parse_sections tests need no set-up call.
struct load_hooks_install {
    load_hooks_install() { List_reader_services.loadout_class_not_found = load_count_unknown_loadout_class; }
} const Load_hooks_install;

// The table holds pointers to the names, not copies, so it goes stale if Ship_info moves its
// elements. mission_parse_main therefore rebuilds it on each load.
void load_rebuild_ship_class_names()
{
    Ship_class_name_table.clear();
    const std::size_t count = std::min<std::size_t>(Ship_info.size(), MAX_SHIP_CLASSES);
    for (std::size_t i = 0; i < count; ++i) {
        Ship_class_name_table.push_back(Ship_info[i].name);
    }
}

// The mods of "-mod", in order.
std::vector<std::string> load_active_mod_names()
{
    std::vector<std::string> names;
    std::string rest = Cmdline_mod;
    // Takes one name per turn: "a, b" yields "a", then " b" before trimming. Without a further
    // comma, substr takes the whole rest and the loop ends; names left empty are dropped.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string name = rest.substr(0, comma);
        trim_blanks(name);
        if (!name.empty()) {
            names.push_back(name);
        }
        if (comma == std::string::npos) {
            break;
        }
        rest.erase(0, comma + 1);
    }
    return names;
}

// The question asked outside the editor when classes are missing; true to go on.
bool load_ask_about_unknown_classes()
{
    // Ship classes take precedence: with 2 ship and 3 weapon classes missing, the text speaks of 2
    // ship classes and does not mention the weapons.
    const bool ships = Num_unknown_ship_classes > 0;
    const int count = ships ? Num_unknown_ship_classes : Num_unknown_weapon_classes;
    const bool campaign = (Game_mode & GM_CAMPAIGN_MODE) != 0;
    const char* kind = campaign ? "campaign" : "mission";

    char line[512];
    std::snprintf(line, sizeof(line),
        "Warning!\n\nMorvane was unable to find %d %s%s while loading this mission.  This can happen if you try to "
        "play a %s that is incompatible with the current mod.\n\n",
        count, ships ? "ship class" : "weapon class", count > 1 ? "es" : "", kind);
    std::string text = line;
    if (campaign) {
        text += "(The current campaign is \"";
        text += Campaign.name;
    } else {
        text += "(The current mission is \"";
        text += The_mission.name;
    }
    text += "\", and the current mod is \"";
    const std::vector<std::string> mods = load_active_mod_names();
    if (mods.empty()) {
        text += "<retail default> ";
    } else {
        for (const auto& mod : mods) {
            text += mod;
            text += " ";
        }
    }
    // Both branches end in a blank, which goes here so that the closing quote follows the last
    // name directly. Without that blank this would eat a character of the name.
    text.pop_back();
    text += "\".)\n\n  You can continue to load the mission, but it is quite likely that you will encounter a large "
            "number of mysterious errors.  It is recommended that you either select a ";
    text += kind;
    text += " that is compatible with your current mod, or else exit Morvane and select a different mod.\n\n";
    text += "Do you want to continue to load the mission?";

    // The text goes in as an argument to "%s" because mission and mod names may contain percent
    // signs. The buttons count from 0, so only 1, "&Yes", goes on; any other result counts as a
    // refusal.
    const int choice = popup_run(0, 2, "&No", "&Yes", "%s", text.c_str());
    return choice == 1;
}

} // namespace

// Remembers whether an outer scope had already installed the hook. The comparison must come before
// the assignment in the body, or it would always be true and the hook would never be removed.
mission_read_scope::mission_read_scope() : m_previous(Error_report_hook == load_throw_report)
{
    Error_report_hook = load_throw_report;
}

mission_read_scope::~mission_read_scope()
{
    // Only the outermost scope clears the hook; an inner one leaves it in place for the scope
    // around it.
    if (!m_previous) {
        Error_report_hook = nullptr;
    }
}

// Keeps two running sums over the header bytes, so that the order of bytes matters as well as
// their values. The fields go in at full width, so bytes behind a string's terminator count too,
// and leftovers there would change the result.
ushort mission_header_checksum(const mission& pm)
{
    // The bytes of the five fields, in order and at their full widths.
    unsigned char bytes[NAME_LENGTH * 2 + sizeof(float) + DATE_TIME_LENGTH * 2];
    std::size_t at = 0;
    std::memcpy(bytes + at, pm.name, NAME_LENGTH);
    at += NAME_LENGTH;
    std::memcpy(bytes + at, pm.designer, NAME_LENGTH);
    at += NAME_LENGTH;
    std::memcpy(bytes + at, &pm.version, sizeof(float));
    at += sizeof(float);
    std::memcpy(bytes + at, pm.created_on, DATE_TIME_LENGTH);
    at += DATE_TIME_LENGTH;
    std::memcpy(bytes + at, pm.modified_on, DATE_TIME_LENGTH);
    at += DATE_TIME_LENGTH;

    unsigned int s1 = 0;
    unsigned int s2 = 0;
    for (std::size_t i = 0; i < at; ++i) {
        s1 = (s1 + bytes[i]) % 255;
        s2 += s1;
    }
    // s1 becomes the high byte and s2 the low one. For the bytes 1 and 2 alone, s1 runs 1, 3 and
    // s2 runs 1, 4, giving 3 * 256 + 4 = 772. Both parts are at most 254, so the value fits a
    // ushort.
    return static_cast<ushort>(s1 * 256 + (s2 % 255));
}

void mission_sections_reset_per_load()
{
    Num_wings = 0;
    Num_goals = 0;
    Cargo_name_count = 0;
    mission_goals_reset_team_warning();
}

void mission_reset()
{
    // The last mission's parse objects stay in their list until the next
    // mission's are read, but they are no mission's any more.
    parse_object_list_expire();
    message_mission_init();
    mission_goals_and_events_reset();
    ships_reset_for_mission();
    wings_reset_for_mission();
    support_ships_reset();
    sexp_nodes_reinit();
}

bool mission_name_is_ignored(const char* filename)
{
    // A null name is treated as an empty one. The name is compared without its extension and in
    // lower case, so "Demo.MV2" matches an entry "demo" but would not match an entry "Demo".
    std::string name = filename != nullptr ? filename : "";
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    for (auto& c : name) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which plain char can hold for non-ASCII letters.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::find(Ignored_mission_names.begin(), Ignored_mission_names.end(), name) !=
           Ignored_mission_names.end();
}

void mission_update_recent_list(const char* filename)
{
    if (filename == nullptr) {
        return;
    }
    const char* name = std::strrchr(filename, '\\');
    name = name != nullptr ? name + 1 : filename;
    if (std::strlen(name) >= MAX_FILENAME_LEN) {
        // It would not fit an entry: the list stays as it is.
        log_printf("Mission name '%s' is too long for the recent missions list\n", name);
        return;
    }

    // Works from a copy, as filling the live list from the top would overwrite entries before they
    // were read. With A, B, C in the list and B played again, the result is B, A, C: the old B is
    // skipped, ignoring case. In a full list a new name pushes out the last entry.
    char old_list[MAX_RECENT_MISSIONS][MAX_FILENAME_LEN];
    std::memcpy(old_list, Recent_mission_list, sizeof(old_list));
    const int old_count = Num_recent_missions;

    load_copy_name(Recent_mission_list[0], MAX_FILENAME_LEN, name);
    int count = 1;
    for (int i = 0; i < old_count && count < MAX_RECENT_MISSIONS; ++i) {
        if (stricmp_ascii(old_list[i], name) != 0) {
            std::memcpy(Recent_mission_list[count], old_list[i], MAX_FILENAME_LEN);
            ++count;
        }
    }
    Num_recent_missions = count;
}

bool mission_load(const char* filename_ext)
{
    trace_scope_guard trace(tracing::LoadMission);

    // A caller may pass the global buffer itself, for instance to load the current mission again;
    // copying it onto itself would be an overlapping strncpy, which is undefined.
    if (filename_ext != Game_current_mission_filename) {
        load_copy_name(Game_current_mission_filename, MAX_FILENAME_LEN, filename_ext);
    }
    log_printf("MISSION LOAD: '%s'\n", filename_ext);

    char filename[MAX_PATH_LEN];
    load_copy_name(filename, sizeof(filename), filename_ext);
    if (char* dot = std::strrchr(filename, '.')) {
        log_printf("Hmmm... Extension passed to mission_load...\n");
        *dot = '\0';
    }

    if (mission_name_is_ignored(filename)) {
        log_printf("MISSION LOAD: Tried to load an ignored mission!  Aborting...\n");
        return false;
    }

    // The extension was cut above, so "m1" and "m1.mv2" both end as "m1.mv2". The bound leaves
    // room for the terminator.
    std::strncat(filename, ".mv2", sizeof(filename) - std::strlen(filename) - 1);
    if (!mission_parse_main(filename)) {
        return false;
    }

    // Reached only after a successful parse, so a mission that fails to load does not enter the
    // recent list.
    mission_update_recent_list(filename_ext);
    if (Game_mode & GM_MULTIPLAYER) {
        multi_ping_send_all();
    }
    if (Mission_parse_services.hud_config_apply_to_gauges != nullptr) {
        Mission_parse_services.hud_config_apply_to_gauges();
    }
    return true;
}

bool mission_parse_main(const char* mission_name, int open_type)
{
    // The counters are filled as sections are read and tested at the end of
    // mission_parse_sections, so they must start from zero or an earlier load's missing classes
    // would be reported again.
    Num_unknown_ship_classes = 0;
    Num_unknown_weapon_classes = 0;
    Num_unknown_loadout_classes = 0;
    mission_sections_reset_counts();
    Mission_parse_failure.clear();

    load_rebuild_ship_class_names();

    cfile_stream* file = cfile_open(LOCATION, mission_name, "rt", open_type, CF_TYPE_MISSIONS);
    if (file == nullptr) {
        if (!Kest_running) {
            report_error(LOCATION, "Couldn't open mission '%s'\n", mission_name);
        }
        Mission_parse_failure = load_open_failure(mission_name, open_type);
        Mission_header_checksum = 0;
        return false;
    }
    // The text reader refuses an empty file as one it cannot open; the
    // reason a user can act on is that it is empty.
    if (cfilelength(file) <= 0) {
        // Set before the parse on purpose: the handler below fills in the reader's message only
        // when no reason is present, so this one survives.
        Mission_parse_failure = "File is empty!";
    }
    cfile_close(file);

    bool result = false;
    try {
        // The scope lives inside the try block, so unwinding has already removed the hook when the
        // handler runs.
        mission_read_scope scope;
        read_text_file(mission_name, CF_TYPE_MISSIONS, nullptr, nullptr, open_type);
        mission_record_reset(&The_mission);
        result = mission_parse_sections();
        // This and the clearing below are skipped when a report throws. A plain false, such as the
        // user declining to go on, sets no failure text here.
        log_parse_summary();
        if (result) {
            Mission_parse_failure.clear();
        }
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", mission_name, e.what());
        if (Mission_parse_failure.empty()) {
            Mission_parse_failure = load_report_line(e.what());
        }
        result = false;
    }

    if (!Kest_running) {
        // Recorded after a failed parse as well, but not when the file could not be opened, since
        // that returns earlier.
        load_copy_name(Last_parsed_mission_file, sizeof(Last_parsed_mission_file), mission_name);
    }
    return result;
}

// Expects the mission's text to be loaded already and a mission_read_scope to be active, as
// mission_parse_main arranges. A false result undoes nothing: the sections read so far stay in the
// globals.
bool mission_parse_sections()
{
    // These counters run on across loads, so the starting values are kept and only the difference
    // is judged at the end.
    const int warnings_before = warning_count;
    const int errors_before = error_count;

    mission_sections_reset_per_load();
    restart_parse(false);

    mission_read_info_section(&The_mission, false);
    Mission_header_checksum = mission_header_checksum(The_mission);

    mission_read_plot_info();
    mission_read_variables();
    mission_read_briefing_info();
    mission_read_cutscenes();
    mission_read_fiction_viewer();
    mission_read_command_briefings();
    mission_read_briefings();
    mission_read_debriefings();
    mission_read_players();
    read_objects_section();
    read_wings_section();
    mission_read_events();
    mission_read_goals();
    mission_read_waypoints();
    mission_read_messages();
    mission_read_reinforcements();
    mission_read_background();
    mission_read_asteroid_fields();
    mission_read_music();

    // A standalone server refuses at once, with nobody to ask; with Kest_running set the load goes
    // on without a question; otherwise the user decides. This comes before post-processing, so a
    // refusal skips that step.
    if (Num_unknown_ship_classes > 0 || Num_unknown_weapon_classes > 0) {
        if (Game_mode & GM_STANDALONE_SERVER) {
            log_printf("Warning!  Could not load %d ship classes!\n", Num_unknown_ship_classes);
            return false;
        }
        if (!Kest_running && !load_ask_about_unknown_classes()) {
            return false;
        }
    }

    if (!mission_post_process()) {
        return false;
    }

    const int warnings = warning_count - warnings_before;
    const int errors = error_count - errors_before;
    // Ten warnings pass silently, eleven bring up the report, and a single error is enough. The
    // load still succeeds.
    if (warnings > LOAD_REPORT_WARNING_LIMIT || errors > 0) {
        popup_run(0, 1, "&Ok",
            "Warning!\n\nThe current mission has generated %d warnings and/or errors during load.  These are usually "
            "caused by corrupted ship models or syntax errors in the mission file.  While Morvane Open will attempt "
            "to compensate for these issues, it cannot guarantee a trouble-free gameplay experience.  Quorin Relay "
            "Team staff cannot provide assistance or support for these problems, as they are caused by the "
            "mission's data files, not Morvane Open's source code.",
            warnings + errors);
    }

    log_printf("Mission %s loaded.\n", The_mission.name);
    return true;
}

// Returns 0 on success and -1 on failure. With a null record the result goes into The_mission and
// replaces what was there.
int mission_read_info(const char* filename, mission* mission_record, bool basic)
{
    std::string base = filename != nullptr ? filename : "";
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    char name[MAX_FILENAME_LEN];
    // Leaves room for the four characters of ".mv2" and the terminator, which is what keeps the
    // unbounded strcpy and strcat below within the buffer. With a 32 byte buffer, a base of 27
    // characters would fit and one of 28 would not.
    if (base.size() + 4 >= sizeof(name)) {
        log_printf("Mission file name '%s' is too long\n", base.c_str());
        return -1;
    }
    std::strcpy(name, base.c_str());
    std::strcat(name, ".mv2");

    cfile_stream* file = cfile_open(LOCATION, name, "rt", CFILE_NORMAL, CF_TYPE_ANY);
    if (file == nullptr) {
        return -1;
    }
    const int length = cfilelength(file);
    cfile_close(file);
    if (length <= 0) {
        return -1;
    }

    mission* pm = mission_record != nullptr ? mission_record : &The_mission;
    try {
        mission_read_scope scope;
        read_text_file(name, CF_TYPE_MISSIONS);
        // The record is reset only once the text has been read, so a failure before this point
        // leaves it untouched, while a parse error after it may leave it partly filled.
        mission_record_reset(pm);
        restart_parse(basic);
        mission_read_info_section(pm, basic);
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", name, e.what());
        return -1;
    }
    return 0;
}

// Looks for two tokens instead of parsing the header, and uses the name as given, without adding
// an extension. mission_name must have room for NAME_LENGTH characters and may have been written
// even when the result is 0.
int mission_probe_multi(const char* filename, char* mission_name)
{
    cfile_stream* file = cfile_open(LOCATION, filename, "rt", CFILE_NORMAL, CF_TYPE_ANY);
    if (file == nullptr) {
        return 0;
    }
    const int length = cfilelength(file);
    cfile_close(file);
    if (length <= 0) {
        return 0;
    }

    int game_type = 0;
    try {
        mission_read_scope scope;
        read_text_file(filename, CF_TYPE_MISSIONS);
        reset_parse_position();
        if (seek_token_before("$Name:") != 1) {
            log_printf_category("Network", "Unable to process %s because we couldn't find $Name:", filename);
            return 0;
        }
        stuff_string(mission_name, F_NAME, NAME_LENGTH);
        if (seek_token_before("+Game Type Flags:") != 1) {
            log_printf_category("Network", "Unable to process %s because we couldn't find +Game Type Flags:\n",
                filename);
            return 0;
        }
        read_int_token(&game_type);
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
        return 0;
    }
    // Returns the whole flag word, not just the multiplayer bit. A mission without that bit gives
    // 0, the same as a file that cannot be read.
    return (game_type & MISSION_TYPE_MULTI) ? game_type : 0;
}

int mission_multi_player_count(const char* filename)
{
    // The null record makes this overwrite The_mission, so it must not be called while a loaded
    // mission's header is still needed. The caller must pass a multiplayer mission, as the
    // assertion demands.
    if (mission_read_info(filename, nullptr, true) != 0) {
        return -1;
    }
    Assertion(The_mission.game_type & MISSION_TYPE_MULTI, "The_mission.game_type & MISSION_TYPE_MULTI");
    return The_mission.player_count;
}
