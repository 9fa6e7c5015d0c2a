/*
 * Reads campaign files into the global Campaign, and answers smaller questions about a campaign
 * file without touching it. campaign_load_file empties Campaign, parses the header and then the
 * missions one by one, and in the game finally picks up the pilot's save or starts a new one.
 * campaign_read_goal_event_names later adds notes, events and goals to a mission already loaded.
 * Parse failures arrive as exceptions, which each public reader turns into a log line and, where
 * it returns something, a failure result. Kest_running separates editor from game behaviour
 * throughout.
 */
#include "mission/missioncampaign.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

campaign Campaign;
// Keeps the last nonzero result of campaign_load_file; a later success does not reset it.
int Campaign_load_failure = 0;

// The position of a name is the campaign's type number, so the order must agree with the
// CAMPAIGN_TYPE constants.
const char* const Campaign_types[MAX_CAMPAIGN_TYPES] = {"single", "multi coop", "multi teams"};

// The copy comes from malloc and belongs to the caller, who must release it with std::free and not
// delete[].
char* campaign_copy_text(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) {
        report_out_of_memory();
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

namespace {

// The code that strips or adds this extension counts on its being exactly four characters long.
constexpr const char* Campaign_extension = ".mc2";


bool campaign_ends_with_extension(const std::string& name)
{
    // The length test comes first, as the subtraction would otherwise point before the start of a
    // short name.
    return name.size() >= 4 && stricmp_ascii(name.c_str() + name.size() - 4, Campaign_extension) == 0;
}

int campaign_type_index(const char* type)
{
    for (int i = 0; i < MAX_CAMPAIGN_TYPES; ++i) {
        if (stricmp_ascii(type, Campaign_types[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// A multi-line text up to "$end_multi_text", trailing blanks removed; null
// when empty.
char* campaign_read_multitext()
{
    // The campaign's texts are released with std::free, so this buffer has to come from malloc.
    return read_line_allocated(F_MULTITEXT);
}

// Texts come from malloc and arrays from new[], so each needs its own kind of release. The formula
// marks are cleared only in the game, matching campaign_read_formula, which sets them only there.
// The final assignment drops the freed pointers, so the slot can be filled or freed again.
void campaign_free_mission(campaign_mission& cm)
{
    std::free(cm.name);
    std::free(cm.notes);
    delete[] cm.goals;
    delete[] cm.events;
    delete[] cm.variables;
    std::free(cm.mission_branch_desc);
    std::free(cm.mission_branch_brief_anim);
    std::free(cm.mission_branch_brief_sound);
    if (!Kest_running) {
        sexp_clear_persistent_mark(cm.formula);
        sexp_clear_persistent_mark(cm.mission_loop_formula);
    }
    cm = campaign_mission();
}

// Without a list every class counts as listed, but a class must also carry its player flag to be
// allowed. With the list {2, 5} and only class 2 flagged, just entry 2 is set. Entries are set and
// never cleared here, so the tables must have been zeroed by campaign_free.
void campaign_allow_classes(bool has_list, const int* list, int count, bool ships)
{
    if (ships) {
        // Bounds the loop by the table as well as the class list, so classes beyond the last slot
        // are left out.
        const std::size_t classes = std::min<std::size_t>(Ship_info.size(), CAMPAIGN_SHIP_SLOTS);
        for (std::size_t i = 0; i < classes; ++i) {
            bool listed = !has_list;
            for (int j = 0; has_list && j < count; ++j) {
                listed = listed || list[j] == static_cast<int>(i);
            }
            if (listed && Ship_info[i].flags[Ship::Class_Flags::Player_ship]) {
                Campaign.ships_allowed[i] = 1;
            }
        }
    } else {
        const std::size_t classes = std::min<std::size_t>(Weapon_info.size(), CAMPAIGN_WEAPON_SLOTS);
        for (std::size_t i = 0; i < classes; ++i) {
            bool listed = !has_list;
            for (int j = 0; has_list && j < count; ++j) {
                listed = listed || list[j] == static_cast<int>(i);
            }
            if (listed && Weapon_info[i].wi_flags[Weapon::Info_Flags::Player_allowed]) {
                Campaign.weapons_allowed[i] = 1;
            }
        }
    }
}

// A branch formula; false in the editor when none could be read.
bool campaign_read_formula(int* formula, const char* assertion)
{
    *formula = sexp_read_formula();
    // The game accepts an unreadable formula and carries on with -1; only the editor reports
    // failure to its caller.
    if (!Kest_running) {
        // The file's formula may not read: the branch is never taken.
        if (*formula == -1) {
            report_warning(LOCATION, "A branch formula of the campaign could not be read (%s)", assertion);
        }
        // campaign_free_mission takes this mark off again when the mission is dropped.
        sexp_set_persistent_mark(*formula);
        return true;
    }
    return *formula != -1;
}

// One "$Mission:" entry into the next slot; false (-2) for a formula the
// editor could not read.
bool campaign_read_mission_entry(campaign_mission& cm)
{
    char text[NAME_LENGTH];
    require_token("$Mission:");
    stuff_string(text, F_NAME, NAME_LENGTH);
    cm.name = campaign_copy_text(text);

    if (accept_token("+Briefing Cutscene:")) {
        stuff_string(cm.briefing_cutscene, F_NAME, NAME_LENGTH);
    }

    cm.flags = 0;
    // The hall starts as "0", the bastion flag turns it into "1", and an explicit "+Main Hall:"
    // below overrides both.
    cm.main_hall = "0";
    if (accept_token("+Flags:")) {
        read_int_token(&cm.flags);
        cm.main_hall = (cm.flags & CMISSION_FLAG_BASTION) ? "1" : "0";
    }
    if (accept_token("+Main Hall:")) {
        stuff_string(text, F_NAME, NAME_LENGTH);
        cm.main_hall = text;
    }
    if (accept_token("+Substitute Main Hall:")) {
        // The name must be read even though it is only logged, or it would stand in the way of the
        // next token.
        stuff_string(text, F_NAME, NAME_LENGTH);
        // No main halls exist in this program.
        log_printf("Substitute main hall '%s' not found\n", text);
    }
    if (accept_token("+Debriefing Persona Index:")) {
        int persona = 0;
        read_int_token(&persona);
        cm.debrief_persona_index = static_cast<ubyte>(persona);
    }

    // This first "+Formula:" is the mission's own; the one after the loop or fork lines belongs to
    // the branch. A missing formula is no error, since the reading is tried only when the token is
    // there.
    if (accept_token("+Formula:") && !campaign_read_formula(&cm.formula, "cm->formula != -1")) {
        return false;
    }

    // The branch bits must be added after "+Flags:" is read, because that read overwrites the
    // whole field.
    if (accept_token("+Mission Loop:")) {
        cm.flags |= CMISSION_FLAG_HAS_LOOP;
    } else if (accept_token("+Mission Fork:")) {
        cm.flags |= CMISSION_FLAG_HAS_FORK;
    }
    // Loop and fork spellings share one field; only the flag set above tells them apart.
    if (accept_either_token("+Mission Loop Text:", "+Mission Fork Text:") >= 0) {
        cm.mission_branch_desc = campaign_read_multitext();
    }
    if (accept_either_token("+Mission Loop Brief Anim:", "+Mission Fork Brief Anim:") >= 0) {
        cm.mission_branch_brief_anim = campaign_read_multitext();
    }
    if (accept_either_token("+Mission Loop Brief Sound:", "+Mission Fork Brief Sound:") >= 0) {
        cm.mission_branch_brief_sound = campaign_read_multitext();
    }
    if (accept_token("+Formula:") &&
        !campaign_read_formula(&cm.mission_loop_formula, "cm->mission_loop_formula != -1")) {
        return false;
    }

    // One mission without a level or position is enough to mark the whole campaign for
    // realignment.
    if (accept_token("+Level:")) {
        read_int_token(&cm.level);
    } else {
        Campaign.realign_required = 1;
    }
    if (accept_token("+Position:")) {
        read_int_token(&cm.pos);
    } else {
        Campaign.realign_required = 1;
    }

    // In the editor -1 sets a mission whose lists were not read apart from one with none.
    // campaign_read_goal_event_names later replaces the goal and event counts, but not the
    // variable count.
    const int none = Kest_running ? -1 : 0;
    cm.num_goals = none;
    cm.num_events = none;
    cm.num_variables = none;
    return true;
}

// campaign_load_file's reading and checks; the result is kept by the caller.
int campaign_load(const char* filename, void* player, bool reset_stats);

} // namespace

bool campaign_is_ignored(const char* filename)
{
    std::string name = filename;
    // Cuts from the last dot on and lowers the case, so "Foo.mc2" is looked up as "foo". Entries
    // of the ignore list match only if they are lower case and have no extension.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    for (auto& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::find(Ignored_campaign_file_names.begin(), Ignored_campaign_file_names.end(), name) !=
           Ignored_campaign_file_names.end();
}

void campaign_free()
{
    // Visits every slot rather than the first num_missions: a mission is counted only after its
    // entry is read, so an exception midway leaves a filled slot beyond the count.
    for (auto& cm : Campaign.missions) {
        campaign_free_mission(cm);
    }
    std::free(Campaign.desc);
    Campaign.desc = nullptr;
    Campaign.name[0] = '\0';
    Campaign.filename[0] = '\0';
    Campaign.type = CAMPAIGN_TYPE_SINGLE;
    Campaign.flags = CF_DEFAULT_VALUE;
    Campaign.num_missions = 0;
    Campaign.num_missions_completed = 0;
    Campaign.current_mission = -1;
    Campaign.next_mission = -1;
    Campaign.prev_mission = -1;
    Campaign.loop_enabled = 0;
    Campaign.loop_mission = -2;
    Campaign.loop_reentry = 0;
    Campaign.realign_required = 0;
    Campaign.num_players = 0;
    // Must be zeroed here, as loading only ever adds allowed classes.
    std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
    std::memset(Campaign.weapons_allowed, 0, sizeof(Campaign.weapons_allowed));
    Campaign.persistent_variables.clear();
    Campaign.red_alert_variables.clear();
    Campaign.granted_ships.clear();
    Campaign.granted_weapons.clear();
}

int campaign_load_file(const char* filename, void* player, bool reset_stats)
{
    const int result = campaign_load(filename, player, reset_stats);
    // Callers get the result directly as well; the global lets other code look up the failure
    // afterwards.
    if (result != 0) {
        Campaign_load_failure = result;
    }
    return result;
}

namespace {

int campaign_load(const char* filename, void* player, bool reset_stats)
{
    if (filename == nullptr) {
        return CAMPAIGN_ERROR_CORRUPT;
    }
    // Refusals up to this point leave the loaded campaign untouched. After campaign_free below,
    // any failure leaves it empty.
    if (campaign_is_ignored(filename)) {
        return CAMPAIGN_ERROR_IGNORED;
    }
    if (player == nullptr) {
        player = Player;
    }
    if (!Kest_running) {
        Assertion(player != nullptr, "player != nullptr");
    }

    // Copied before campaign_free clears Campaign.filename, so a caller may pass that very field
    // as the file name.
    std::string name = filename;
    if (!campaign_ends_with_extension(name)) {
        name += Campaign_extension;
    }
    campaign_free();
    // Leaves room for the terminating zero, which makes the strcpy below fit. The length is
    // measured without the four characters of the extension.
    if (name.size() - 4 >= sizeof(Campaign.filename)) {
        log_printf("Campaign file name '%s' is too long: at most %d characters without the extension\n",
            name.c_str(), static_cast<int>(sizeof(Campaign.filename)) - 1);
        return CAMPAIGN_ERROR_CORRUPT;
    }
    // Comes after campaign_free, which still clears marks using the old node numbers.
    if (!Kest_running) {
        sexp_nodes_reinit();
    }

    try {
        mission_read_scope scope;
        read_text_file(name.c_str(), CF_TYPE_ANY);
        reset_parse_position();
        // Stored without the extension; the lookup of the pilot's save further down uses this
        // form.
        std::strcpy(Campaign.filename, name.substr(0, name.size() - 4).c_str());

        require_token("$Name:");
        stuff_string(Campaign.name, F_NAME, NAME_LENGTH);

        require_token("$Type:");
        char type[NAME_LENGTH];
        stuff_string(type, F_NAME, NAME_LENGTH);
        Campaign.type = campaign_type_index(type);
        // An unknown type is reported and then treated as single player, so no player count is
        // required for it.
        if (Campaign.type < 0) {
            report_error(LOCATION, "Unknown campaign type %s!", type);
            Campaign.type = CAMPAIGN_TYPE_SINGLE;
        }

        Campaign.desc = nullptr;
        if (accept_token("+Description:")) {
            Campaign.desc = campaign_read_multitext();
        }

        // Single-player files need no player count, and it stays at the 0 set by campaign_free.
        if (Campaign.type != CAMPAIGN_TYPE_SINGLE) {
            require_token("+Num players:");
            read_int_token(&Campaign.num_players);
        }

        Campaign.flags = CF_DEFAULT_VALUE;
        if (accept_token("$Flags:")) {
            read_int_token(&Campaign.flags);
        }

        std::unique_ptr<int[]> list(new int[CAMPAIGN_SHIP_SLOTS]);
        if (accept_token("+Starting Ships:")) {
            const int count = std::min(stuff_int_list(list.get(), CAMPAIGN_SHIP_SLOTS, SHIP_INFO_TYPE),
                CAMPAIGN_SHIP_SLOTS);
            campaign_allow_classes(true, list.get(), count, true);
        } else {
            campaign_allow_classes(false, nullptr, 0, true);
        }
        if (accept_token("+Starting Weapons:")) {
            const int count = std::min(stuff_int_list(list.get(), CAMPAIGN_WEAPON_SLOTS, WEAPON_POOL_TYPE),
                CAMPAIGN_WEAPON_SLOTS);
            campaign_allow_classes(true, list.get(), count, false);
        } else {
            campaign_allow_classes(false, nullptr, 0, false);
        }

        while (require_either_token("#End", "$Mission:") == 1) {
            if (Campaign.num_missions >= MAX_CAMPAIGN_MISSIONS) {
                report_error(LOCATION, "Too many missions in campaign '%s': at most %d are allowed.", name.c_str(),
                    MAX_CAMPAIGN_MISSIONS);
                // Thrown so that the handler below does the clean-up, as for any other parse
                // failure.
                throw parse::ParseException("Too many missions");
            }
            campaign_mission& cm = Campaign.missions[Campaign.num_missions];
            const bool read = campaign_read_mission_entry(cm);
            // Counted even when the entry failed; campaign_free then clears the slot and resets
            // the count.
            ++Campaign.num_missions;
            // Reached only in the editor, because in the game campaign_read_formula returns true
            // even for an unreadable formula.
            if (!read) {
                campaign_free();
                return CAMPAIGN_ERROR_SEXP_EXHAUSTED;
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("Error parsing '%s'\r\nError message = %s.\r\n", name.c_str(), e.what());
        campaign_free();
        // The same exception means "corrupt" to the editor and to multiplayer, but "missing" to a
        // single-player game.
        return (Kest_running || (Game_mode & GM_MULTIPLAYER)) ? CAMPAIGN_ERROR_CORRUPT : CAMPAIGN_ERROR_MISSING;
    }

    // The campaign begins before its first mission: mission 0 is next and none is current. A save
    // read below comes after these defaults.
    Campaign.next_mission = 0;
    Campaign.prev_mission = -1;
    Campaign.current_mission = -1;
    Campaign.loop_mission = -2;
    Campaign.num_missions_completed = 0;

    // A game-side single-player campaign continues from the pilot's save;
    // without one (or when it does not read) it starts afresh with a new save.
    if (!Kest_running && Campaign.type == CAMPAIGN_TYPE_SINGLE && !campaign_save_read(player, Campaign.filename)) {
        Campaign.persistent_variables.clear();
        Campaign.red_alert_variables.clear();
        campaign_save_clear_red_alert();
        auto* pl = static_cast<class player*>(player);
        // Statistics are wiped only on a fresh start and only on request; when the pilot's save
        // reads, reset_stats has no effect.
        if (reset_stats && pl != nullptr) {
            pl->stats = scoring_struct();
        }
        // Written last, so the new save records the state already cleared.
        campaign_save_write();
    }
    return 0;
}

} // namespace

bool campaign_read_info(const char* filename, char* name, int* type, int* max_players, char** desc,
    char** first_mission)
{
    // Cuts the name to what a NAME_LENGTH buffer holds, before the extension is considered.
    std::string file = std::string(filename).substr(0, NAME_LENGTH - 1);
    if (file.size() < 4 || !campaign_ends_with_extension(file)) {
        // Four more characters and the terminating zero must still fit within NAME_LENGTH.
        if (file.size() + 4 >= NAME_LENGTH) {
            log_printf("Campaign file name '%s' is too long\n", file.c_str());
            return false;
        }
        file += Campaign_extension;
    }

    *type = -1;
    *max_players = 0;
    // desc and first_mission are optional, and a null pointer skips that part. Both results are
    // set to null before parsing, so a caller can free them whatever the outcome.
    if (desc != nullptr) {
        *desc = nullptr;
    }
    if (first_mission != nullptr) {
        *first_mission = nullptr;
    }

    try {
        mission_read_scope scope;
        read_text_file(file.c_str(), CF_TYPE_MISSIONS);
        reset_parse_position();

        require_token("$Name:");
        stuff_string(name, F_NAME, NAME_LENGTH);
        require_token("$Type:");
        char type_name[NAME_LENGTH];
        stuff_string(type_name, F_NAME, NAME_LENGTH);
        *type = campaign_type_index(type_name);

        if (desc != nullptr && accept_token("+Description:")) {
            *desc = campaign_read_multitext();
        }
        // An unknown type, -1, skips the player count and leaves it at 0.
        if (*type != CAMPAIGN_TYPE_SINGLE && *type >= 0) {
            if (seek_token_before("+Num Players:") == 1) {
                read_int_token(max_players);
            }
        }
        if (first_mission != nullptr && seek_token_before("$Mission:") == 1) {
            char mission_name[NAME_LENGTH];
            stuff_string(mission_name, F_NAME, NAME_LENGTH);
            *first_mission = campaign_copy_text(mission_name);
        }
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", file.c_str(), e.what());
        return false;
    }
    // An unknown type gives false even though name, desc and first_mission may be filled; the
    // caller still has to free the two texts.
    return *type >= 0;
}

// Uses the file name as given, with no extension added. A non-null name must point to at least
// NAME_LENGTH characters.
int campaign_read_type(const char* filename, char* name)
{
    int type = -1;
    try {
        mission_read_scope scope;
        read_text_file(filename, CF_TYPE_MISSIONS);
        reset_parse_position();
        char text[NAME_LENGTH];
        require_token("$Name:");
        stuff_string(text, F_NAME, NAME_LENGTH);
        // Copied before the type is read, so the caller can have the name even when -1 is
        // returned.
        if (name != nullptr) {
            std::strcpy(name, text);
        }
        require_token("$Type:");
        stuff_string(text, F_NAME, NAME_LENGTH);
        type = campaign_type_index(text);
        if (type < 0) {
            report_error(LOCATION, "Unknown campaign type %s", text);
        }
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
        return -1;
    }
    return type;
}

// The array needs room for max_missions pointers, and the caller frees each returned string with
// std::free.
int campaign_read_mission_names(const char* filename, char** names, int max_missions)
{
    int count = 0;
    try {
        mission_read_scope scope;
        read_text_file(filename, CF_TYPE_MISSIONS);
        reset_parse_position();
        bool warned = false;
        while (skip_to_line_starting_with("$Mission:")) {
            require_token("$Mission:");
            char name[NAME_LENGTH];
            stuff_string(name, F_NAME, NAME_LENGTH);
            // Missions past the limit are still read but dropped, with one warning in total. With
            // a limit of 2 and three missions, the result is 2.
            if (count < max_missions) {
                names[count++] = campaign_copy_text(name);
            } else if (!warned) {
                report_warning(LOCATION, "Maximum number of missions exceeded (%d)!", max_missions);
                warned = true;
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
        // On failure the caller gets no strings to free: those already copied are released and
        // their entries set to null.
        for (int i = 0; i < count; ++i) {
            std::free(names[i]);
            names[i] = nullptr;
        }
        return -1;
    }
    return count;
}

int campaign_find_mission(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    std::string wanted = name;
    // A name without a dot gets the mission extension, so "intro" finds "Intro.mv2"; a name with a
    // dot is compared as it stands. The first match wins.
    if (wanted.find('.') == std::string::npos) {
        wanted += ".mv2";
    }
    for (int i = 0; i < Campaign.num_missions; ++i) {
        if (Campaign.missions[i].name != nullptr && stricmp_ascii(Campaign.missions[i].name, wanted.c_str()) == 0) {
            return i;
        }
    }
    return -1;
}

void campaign_read_goal_event_names(int num)
{
    if (num < 0 || num >= Campaign.num_missions || Campaign.missions[num].name == nullptr) {
        return;
    }
    campaign_mission& cm = Campaign.missions[num];
    // Points into the mission's own name, which must therefore stay in place until the reading and
    // logging below are done.
    const char* filename = cm.name;

    try {
        mission_read_scope scope;
        sexp_nodes_reinit();
        read_text_file(filename, CF_TYPE_MISSIONS);
        reset_parse_position();

        // The three sections are searched for in the order Mission Info, Events, Goals, and each
        // search continues from where the last one stopped.
        if (skip_to_line_starting_with("#Mission Info") && seek_token_before("$Notes:") == 1) {
            std::unique_ptr<char[]> notes(new char[NOTES_LENGTH]);
            stuff_string(notes.get(), F_NOTES, NOTES_LENGTH);
            // The old notes go only once the new ones are read, so calling this again for the same
            // mission does not leak them.
            std::free(cm.notes);
            cm.notes = campaign_copy_text(notes.get());
        }

        // Events and goals are collected locally and handed to the mission only after both
        // sections are read. An exception before that leaves its earlier arrays and counts alone,
        // though the notes may already be new.
        std::vector<mevent> events;
        if (skip_to_line_starting_with("#Events") && accept_token("#Events")) {
            bool warned = false;
            while (seek_token_before("$Formula:", "#Goals") == 1) {
                mevent event;
                // A default that stands when the event has no name: an unnamed second event is
                // called "Event #2".
                std::snprintf(event.name, sizeof(event.name), "Event #%d", static_cast<int>(events.size()) + 1);
                // Stopping at the next "$Formula:" keeps an unnamed event from taking the name of
                // the one after it.
                if (skip_to_line_starting_with_either("+Name:", "$Formula:", "#Goals") && accept_token("+Name:")) {
                    stuff_string(event.name, F_NAME, NAME_LENGTH);
                }
                if (static_cast<int>(events.size()) < MAX_MISSION_EVENTS) {
                    events.push_back(event);
                } else if (!warned) {
                    report_warning(LOCATION, "Maximum number of events exceeded (%d)!", MAX_MISSION_EVENTS);
                    warned = true;
                }
            }
        }

        std::vector<mgoal> goals;
        if (skip_to_line_starting_with("#Goals") && accept_token("#Goals")) {
            bool warned = false;
            // Goals follow the same scheme as events, with "$Type:" opening each entry and "#End"
            // closing the section.
            while (seek_token_before("$Type:", "#End") == 1) {
                mgoal goal;
                std::snprintf(goal.name, sizeof(goal.name), "Goal #%d", static_cast<int>(goals.size()) + 1);
                if (skip_to_line_starting_with_either("+Name:", "$Type:", "#End") && accept_token("+Name:")) {
                    stuff_string(goal.name, F_NAME, NAME_LENGTH);
                }
                if (static_cast<int>(goals.size()) < MAX_GOALS) {
                    goals.push_back(goal);
                } else if (!warned) {
                    report_warning(LOCATION, "Maximum number of goals exceeded (%d)!", MAX_GOALS);
                    warned = true;
                }
            }
        }

        delete[] cm.events;
        // Nulled at once, so the mission holds no freed pointer if the allocation below throws. An
        // empty list stays null with a count of 0.
        cm.events = nullptr;
        cm.num_events = static_cast<int>(events.size());
        if (!events.empty()) {
            cm.events = new mevent[events.size()];
            std::copy(events.begin(), events.end(), cm.events);
        }
        delete[] cm.goals;
        cm.goals = nullptr;
        cm.num_goals = static_cast<int>(goals.size());
        if (!goals.empty()) {
            cm.goals = new mgoal[goals.size()];
            std::copy(goals.begin(), goals.end(), cm.goals);
        }
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}
