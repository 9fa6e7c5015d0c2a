/*
 * Turns the event and goal sections of a mission's text into records in two fixed arrays, then
 * tracks goal states and directive displays on those records. Each reader fills the slot just past
 * the current count, so the arrays have to be reset before another mission is read. Formulas are
 * stored as node numbers and not run here. A goal's outcome normally goes through one function
 * that stores it and passes it on to the network, HUD, music, log and score, while the console
 * command and the fail-all routine write the state directly. HUD, music and score are reached
 * through a table of function pointers, each tested for null before its call.
 */
#include "mission/missiongoals.h"

#include "mission/missionbriefstages.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/eventmusic_services.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "network/multi.h"
#include "network/multi_msgs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "sexp/sexp_text.h"

#include <cstring>
#include <string>

mission_event Mission_events[MAX_MISSION_EVENTS];
int Num_mission_events = 0;
mission_goal Mission_goals[MAX_GOALS];
int Num_goals = 0;
std::vector<event_annotation> Event_annotations;
stamp Directive_special_stamp = 0;
int Event_index = -1;
mission_goal_services Mission_goal_services;

namespace {

void event_music_goal_failed_hook()
{
    event_music_goal_failed();
}

void event_music_goal_complete_hook()
{
    event_music_goal_complete();
}

// mission_goals_met() finds nothing unresolved in a mission without goals and returns true, so the
// count is tested first to keep the music from treating such a mission as won.
bool mission_goals_all_met_hook()
{
    return Num_goals > 0 && mission_goals_met();
}

// The goal changes reach the level music, and the music reads the goals,
// through these.
struct goal_music_hookup {
    goal_music_hookup()
    {
        Mission_goal_services.event_music_goal_failed = event_music_goal_failed_hook;
        Mission_goal_services.event_music_goals_met = event_music_goal_complete_hook;
        Event_music_services.mission_goals_all_met = mission_goals_all_met_hook;
    }
};
// Exists for its constructor, which fills the function pointers during static initialisation;
// nothing refers to the object afterwards.
const goal_music_hookup Goal_music_hookup;

// Set once the out-of-range team warning has been shown in this load; events
// and goals share it.
bool Team_warning_shown = false;

// The position in this list becomes the goal kind, so the order has to match PRIMARY_GOAL 0,
// SECONDARY_GOAL 1 and BONUS_GOAL 2.
const char* const Goal_type_names[] = {"Primary", "Secondary", "Bonus"};

// Position n stands for bit 1 << n of log_flags, so the order has to follow the MLF_ constants:
// "always false" is at position 3 and gives 0x8, MLF_SEXP_KNOWN_FALSE.
const char* const Event_log_flag_names[MAX_MISSION_EVENT_LOG_FLAGS] = {
    "true", "false", "always true", "always false", "first repeat",
    "last repeat", "first trigger", "last trigger", "state change",
};

const flag_name_bits Event_flag_names[] = {
    {"interval & delay use msecs", MEF_USE_MSECS, 0},
};

// Only reports; the callers put -1 in place of the bad team themselves. Outside KEST the
// replacement is silent and the flag stays clear.
void goals_warn_team_out_of_range()
{
    if (Kest_running && !Team_warning_shown) {
        report_warning(LOCATION, "+Team: value was out of range in the mission file!  This was probably caused by a "
                                 "bug in an older version of KEST.  Using -1 for now.");
        Team_warning_shown = true;
    }
}

// Returns null when memory runs out, after reporting it. Since null also means "no text" in the
// event record, a failed copy leaves the event without that directive text.
std::unique_ptr<char[]> goals_copy_text(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
    if (copy == nullptr) {
        report_out_of_memory();
        return copy;
    }
    std::memcpy(copy.get(), text, size);
    return copy;
}

// "+Path:" numbers up to the first token that is not one.
void goals_read_annotation_path(std::vector<int>& path)
{
    // Each token is checked by hand before it is read, so that the one ending the path stays in
    // place for the caller. A following "+Comment:" has a plus sign but no digit after it and ends
    // the loop, as does "12a", while "-3" and "+3" are taken as numbers.
    for (;;) {
        skip_spaces_and_tabs();
        const char* start = Mp;
        const char* end = start;
        if (*end == '-' || *end == '+') {
            ++end;
        }
        const char* digits = end;
        while (*end >= '0' && *end <= '9') {
            ++end;
        }
        if (end == digits || (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r')) {
            return;
        }
        int value = 0;
        read_int_token(&value);
        path.push_back(value);
    }
}

void goals_read_annotations(int event_index)
{
    if (!accept_token("$Annotations Start")) {
        return;
    }
    // Annotations serve the editor alone, so elsewhere the block is passed over and
    // Event_annotations gains nothing.
    if (!Kest_running) {
        seek_token_before("$Annotations End");
        return;
    }
    while (accept_token("+Comment:")) {
        event_annotation note;
        // The event's own index always leads the path: "+Path: 0 2" under event 5 is stored as 5,
        // 0, 2. Without a "+Path:" the note belongs to the event as a whole.
        note.path.push_back(event_index);
        mission_read_free_text(note.comment, F_MULTITEXT);
        if (accept_token("+Path:")) {
            goals_read_annotation_path(note.path);
        }
        Event_annotations.push_back(std::move(note));
    }
    require_token("$Annotations End");
}

// Whether the goal concerns the local player: always outside a network game,
// which is the only game this program has.
bool goals_is_ours(const mission_goal&)
{
    return !(Game_mode & GM_MULTIPLAYER);
}

// Gives 1.0 while no multiplier function is installed, which leaves scores unchanged.
float goals_skill_multiplier()
{
    return Mission_goal_services.skill_multiplier != nullptr ? Mission_goal_services.skill_multiplier() : 1.0f;
}

} // namespace

void mission_goals_reset_team_warning()
{
    Team_warning_shown = false;
}

void mission_goals_and_events_reset()
{
    // Assigning a fresh record frees the directive texts and log buffers the old one owned. All
    // slots are cleared, not just those in use, because the event reader adds bits to event_flags
    // and log_flags without zeroing them first.
    for (auto& event : Mission_events) {
        event = mission_event();
    }
    for (auto& goal : Mission_goals) {
        goal = mission_goal();
    }
    Num_mission_events = 0;
    Num_goals = 0;
    Event_annotations.clear();
    Directive_special_stamp = 0;
}

// ---- "#Events" ----

void mission_read_events()
{
    require_token("#Events");
    // Only looks ahead: mission_read_event() asks for "$Formula:" again, so the token has to be
    // still there.
    while (require_either_token("#Goals", "$Formula:") == 1) {
        // Checked before reading because the reader writes straight into the slot at
        // Num_mission_events; with 512 slots the last usable index is 511.
        if (Num_mission_events >= MAX_MISSION_EVENTS) {
            report_error(LOCATION, "Too many events in the mission file: at most %d are allowed.", MAX_MISSION_EVENTS);
            throw parse::ParseException("Too many events");
        }
        mission_read_event();
        ++Num_mission_events;
    }
}

// Fills the slot at Num_mission_events but leaves the count alone; mission_read_events() raises it
// afterwards. The optional fields are tried in a fixed order, and most get their default just
// before the token is tried, so a missing token leaves a known value.
void mission_read_event()
{
    const int index = Num_mission_events;
    mission_event& event = Mission_events[index];

    require_token("$Formula:");
    event.formula = sexp_read_formula();

    event.name[0] = '\0';
    if (accept_token("+Name:")) {
        stuff_string(event.name, F_NAME, NAME_LENGTH);
    }

    event.repeat_count = 1;
    if (accept_token("+Repeat Count:")) {
        read_int_token(&event.repeat_count);
        if (event.repeat_count == 0) {
            report_warning(LOCATION, "Repeat count for mission event %s is 0.\nMust be >= 1 or negative!  Setting to 1.",
                event.name);
            event.repeat_count = 1;
        }
    }

    event.trigger_count = 1;
    if (accept_token("+Trigger Count:")) {
        read_int_token(&event.trigger_count);
        event.event_flags |= MEF_USING_TRIGGER_COUNT;
        // Has to come after the repeat count is settled. An event with a trigger count and a
        // repeat count of 1 may repeat without limit, so that the triggers are what end it:
        // "+Trigger Count: 3" alone gives repeat_count -1 and trigger_count 3. A 1 written in the
        // file is treated like the default.
        if (event.repeat_count == 1) {
            event.repeat_count = -1;
        }
        if (event.trigger_count == 0) {
            report_warning(LOCATION,
                "Trigger count for mission event %s is 0.\nMust be >= 1 or negative!  Setting to 1.", event.name);
            event.trigger_count = 1;
        }
    }

    event.interval = -1;
    if (accept_token("+Interval:")) {
        read_int_token(&event.interval);
    }
    event.score = 0;
    if (accept_token("+Score:")) {
        read_int_token(&event.score);
    }
    event.chain_delay = -1;
    if (accept_token("+Chained:")) {
        read_int_token(&event.chain_delay);
    }

    // The directive texts are owned copies of the whole line: the HUD shows
    // them, and the editor writes them back, at any length.
    std::string text;
    event.objective_text.reset();
    if (accept_token("+Objective:")) {
        mission_read_free_text(text, F_NAME);
        event.objective_text = goals_copy_text(text.c_str());
    }
    event.objective_key_text.reset();
    if (accept_token("+Objective key:")) {
        mission_read_free_text(text, F_NAME);
        event.objective_key_text = goals_copy_text(text.c_str());
    }

    event.team = -1;
    if (accept_token("+Team:")) {
        read_int_token(&event.team);
        // -1 means all teams; other values have to be below MAX_TVT_TEAMS. A bad number becomes
        // -1, so the event then applies to every team.
        if (event.team < -1 || event.team >= MAX_TVT_TEAMS) {
            goals_warn_team_out_of_range();
            event.team = -1;
        }
    }

    if (accept_token("+Event Flags:")) {
        read_flag_names(&event.event_flags, Event_flag_names, static_cast<int>(array_size(Event_flag_names)));
    }

    if (accept_token("+Event Log Flags:")) {
        std::vector<std::string> words;
        read_string_vector(words);
        // Words are compared without regard to case and their bits add up: "true" with "state
        // change" gives 0x1 | 0x100 = 0x101. A word not in the table sets nothing and raises no
        // message.
        for (const auto& word : words) {
            for (int bit = 0; bit < MAX_MISSION_EVENT_LOG_FLAGS; ++bit) {
                if (stricmp_ascii(word.c_str(), Event_log_flag_names[bit]) == 0) {
                    event.log_flags |= 1 << bit;
                }
            }
        }
    }

    goals_read_annotations(index);
}

// ---- "#Goals" ----

void mission_read_goals()
{
    require_token("#Goals");
    while (require_either_token("#Waypoints", "$Type:") == 1) {
        if (Num_goals >= MAX_GOALS) {
            report_error(LOCATION, "Too many goals in the mission file: at most %d are allowed.", MAX_GOALS);
            throw parse::ParseException("Too many goals");
        }
        mission_read_goal();
    }
}

// Unlike the event reader, this one raises its count itself, as its last step, so a goal whose
// reading is broken off by an exception stays outside the valid range.
void mission_read_goal()
{
    mission_goal& goal = Mission_goals[Num_goals];

    require_token("$Type:");
    char type_name[PARSE_NAME_BUF_SIZE];
    stuff_string(type_name, F_NAME, PARSE_NAME_BUF_SIZE);
    goal.type = find_in_string_list(type_name, Goal_type_names, static_cast<int>(array_size(Goal_type_names)),
        "goal type", true);

    require_token("+Name:");
    stuff_string(goal.name, F_NAME, NAME_LENGTH);

    // One of the two forms is required: "$Message:" is tried first, and without it "$MessageNew:"
    // must follow, read as multi-line text. Both are limited to the 128 characters of the message
    // buffer.
    if (accept_token("$Message:")) {
        mission_read_free_text(goal.message, F_NAME, MAX_GOAL_TEXT);
    } else {
        require_token("$MessageNew:");
        mission_read_free_text(goal.message, F_MULTITEXT, MAX_GOAL_TEXT);
    }

    // The rating is read only to move the parser past it; the value is dropped.
    if (accept_token("$Rating:")) {
        int rating = 0;
        read_int_token(&rating);
    }

    require_token("$Formula:");
    goal.formula = sexp_read_formula();

    goal.goal_flags = 0;
    // Both spellings set the same bit, which lies above the kind: an invalid secondary goal has
    // type 0x10001, and masking with GOAL_TYPE_MASK still gives 1.
    if (accept_token("+Invalid:")) {
        goal.type |= INVALID_GOAL;
    }
    if (accept_token("+Invalid")) {
        goal.type |= INVALID_GOAL;
    }
    if (accept_token("+No music")) {
        goal.goal_flags |= MGF_NO_MUSIC;
    }

    goal.score = 0;
    if (accept_token("+Score:")) {
        read_int_token(&goal.score);
    }

    goal.team = 0;
    if (accept_token("+Team:")) {
        read_int_token(&goal.team);
        // Goals are checked against the number of IFFs, where events use MAX_TVT_TEAMS, and a goal
        // without "+Team:" belongs to team 0 rather than to all.
        if (goal.team < -1 || goal.team >= Num_iffs) {
            goals_warn_team_out_of_range();
            goal.team = -1;
        }
    }

    goal.satisfied = GOAL_INCOMPLETE;
    ++Num_goals;
}

// ---- Goal states ----

void mission_goal_status_change(int goal_num, int new_status)
{
    Assertion(goal_num < Num_goals, "goal_num < Num_goals");
    Assertion((new_status == GOAL_FAILED) || (new_status == GOAL_COMPLETE),
        "(new_status == GOAL_FAILED) || (new_status == GOAL_COMPLETE)");
    // Repeats the range test for builds without assertions, and also catches negative numbers,
    // which the assertion lets through.
    if (goal_num < 0 || goal_num >= Num_goals) {
        return;
    }

    mission_goal& goal = Mission_goals[goal_num];
    goal.satisfied = new_status;
    if (MULTIPLAYER_MASTER) {
        multi_send_goal_info(goal_num, new_status, -1);
    }
    const int kind = goal.type & GOAL_TYPE_MASK;
    const bool ours = goals_is_ours(goal);

    if (new_status == GOAL_FAILED) {
        // A failed bonus goal gets no HUD message and no music, but the log entry below is still
        // written.
        if (kind != BONUS_GOAL && ours) {
            if (Mission_goal_services.hud_objective_message != nullptr) {
                Mission_goal_services.hud_objective_message(kind, GOAL_FAILED);
            }
            if (!(goal.goal_flags & MGF_NO_MUSIC) && Mission_goal_services.event_music_goal_failed != nullptr) {
                Mission_goal_services.event_music_goal_failed();
            }
        }
        mission_log_append_entry(LOG_GOAL_FAILED, goal.name, nullptr, goal_num);
        return;
    }

    if (ours) {
        if (Mission_goal_services.hud_objective_message != nullptr) {
            Mission_goal_services.hud_objective_message(kind, GOAL_COMPLETE);
        }
        if (!(goal.goal_flags & MGF_NO_MUSIC) && Mission_goal_services.event_music_goals_met != nullptr) {
            Mission_goal_services.event_music_goals_met();
        }
        mission_log_append_entry(LOG_GOAL_SATISFIED, goal.name, nullptr, goal_num);
    }
    if (Game_mode & GM_MULTIPLAYER) {
        multi_team_add_points(goal.score, goal.team);
    } else if (Mission_goal_services.add_player_score != nullptr) {
        // The product is cut toward zero: 15 points at a multiplier of 0.5 are 7.5 and add 7.
        Mission_goal_services.add_player_score(static_cast<int>(static_cast<float>(goal.score) * goals_skill_multiplier()));
    }
}

// A goal already completed or failed keeps its validity, so a late change can't add it to or
// remove it from the goals that count.
void mission_goal_set_valid(int goal_num, bool valid)
{
    if (goal_num < 0 || goal_num >= Num_goals) {
        return;
    }
    mission_goal& goal = Mission_goals[goal_num];
    if (goal.satisfied != GOAL_INCOMPLETE) {
        return;
    }
    if (valid) {
        goal.type &= ~INVALID_GOAL;
    } else {
        goal.type |= INVALID_GOAL;
    }
    if (MULTIPLAYER_MASTER) {
        multi_send_goal_info(goal_num, -1, valid ? 1 : 0);
    }
}

// The comparison ignores case and stops at the first match, so of several goals sharing a name
// only the earliest changes. An unknown name does nothing.
void mission_goal_set_valid_by_name(const char* name, bool valid)
{
    if (name == nullptr) {
        return;
    }
    for (int i = 0; i < Num_goals; ++i) {
        if (stricmp_ascii(Mission_goals[i].name, name) == 0) {
            mission_goal_set_valid(i, valid);
            return;
        }
    }
}

// Invalid goals are left out. A negative team counts goals of every team, while 0 or more has to
// equal goal.team exactly. Failed goals count as resolved: with one primary goal complete, one
// failed and one open, total is 3 and resolved 2.
void mission_goal_count_resolved(int type, int team, int* total, int* resolved)
{
    *total = 0;
    *resolved = 0;
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        if ((goal.type & INVALID_GOAL) || (goal.type & GOAL_TYPE_MASK) != type) {
            continue;
        }
        if (team >= 0 && goal.team != team) {
            continue;
        }
        ++*total;
        if (goal.satisfied != GOAL_INCOMPLETE) {
            ++*resolved;
        }
    }
}

// Bonus and invalid goals have no say. One open or failed primary or secondary goal is enough for
// false; when no goal qualifies, the answer is true.
bool mission_goals_met()
{
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        const int kind = goal.type & GOAL_TYPE_MASK;
        if ((goal.type & INVALID_GOAL) || (kind != PRIMARY_GOAL && kind != SECONDARY_GOAL)) {
            continue;
        }
        if (goal.satisfied == GOAL_INCOMPLETE || goal.satisfied == GOAL_FAILED) {
            return false;
        }
    }
    return true;
}

// Overwrites every goal, including completed, bonus and invalid ones, and logs each. It bypasses
// mission_goal_status_change(), so there is no HUD message, music, network update or score change.
void mission_goals_fail_all()
{
    for (int i = 0; i < Num_goals; ++i) {
        Mission_goals[i].satisfied = GOAL_FAILED;
        mission_log_append_entry(LOG_GOAL_FAILED, Mission_goals[i].name, nullptr, i);
    }
}

// ---- Directives ----

void mission_event_set_directive_special(int event)
{
    if (event < 0 || event >= Num_mission_events) {
        return;
    }
    Mission_events[event].event_flags |= MEF_DIRECTIVE_SPECIAL;
    Mission_events[event].event_flags &= ~MEF_DIRECTIVE_TEMP_TRUE;
    Directive_special_stamp = stamp_from_now(7000);
}

// Returns the event to its ordinary status. The shared stamp goes back to 0 as well, which affects
// any other event still marked special.
void mission_event_clear_directive_special(int event)
{
    if (event < 0 || event >= Num_mission_events) {
        return;
    }
    Mission_events[event].event_flags &= ~(MEF_DIRECTIVE_SPECIAL | MEF_DIRECTIVE_TEMP_TRUE);
    Mission_events[event].satisfied_time = 0;
    Directive_special_stamp = 0;
}

// Has side effects besides its answer: it advances the special sequence and stamps the event's
// birth. The index is not checked, so callers have to pass one within the array.
int mission_event_directive_status(int event)
{
    mission_event& ev = Mission_events[event];
    if (ev.event_flags & MEF_DIRECTIVE_SPECIAL) {
        if (!(ev.event_flags & MEF_DIRECTIVE_TEMP_TRUE)) {
            // The call that first finds the stamp passed records the time and sets the flag, yet
            // still answers EVENT_CURRENT; EVENT_SATISFIED comes from the next call on.
            if (stamp_passed(Directive_special_stamp)) {
                ev.satisfied_time = Missiontime;
                ev.event_flags |= MEF_DIRECTIVE_TEMP_TRUE;
            }
            return EVENT_CURRENT;
        }
        return EVENT_SATISFIED;
    }
    if (!(ev.event_flags & MEF_CURRENT)) {
        return EVENT_UNBORN;
    }
    // 0 means not yet born, so the stamp is taken once, on the first query after the event becomes
    // current.
    if (ev.born_on_date == 0) {
        ev.born_on_date = stamp_now();
    }
    // Tested before the formula, because a finished event has formula -1 whichever way it ended:
    // with a true result it is satisfied, and only with a false one has it failed.
    if (ev.result) {
        return EVENT_SATISFIED;
    }
    if (ev.formula < 0) {
        return EVENT_FAILED;
    }
    return EVENT_CURRENT;
}

// ---- Console commands ----

namespace {

void goals_change_mission_goal()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: change_mission_goal <goal_num> [status]\n");
        console_printf("<goal_num> --  Integer number of goal to change.  See show_mission_goals\n");
        console_printf("[status]   --  Goal status to change to.\n\n");
        console_printf("The optional [status] field may be either a bool type or a string.\n");
        console_printf("\ttrue  -- Goal status set to 'complete'\n");
        console_printf("\tfalse -- Goal status set to 'failed'\n\n");
        console_printf("A string value of 'satisfied', 'failed', or 'unknown' will set the goal status to the "
                       "respective state.\n");
        console_printf("If [status] is not given, then the goal status will be set to 'unknown'");
        console_printf("Examples:\n");
        console_printf("\t'change_mission_goal 1 true'  makes goal 1 as successful.\n");
        console_printf("\t'change_mission_goal 2'       marks goal 2 as unknown/incomplete\n");
        console_printf("\t'change_mission_goal 0 satisfied'    marks goal 0 as satisfied\n");
        return;
    }

    const int num = console_read_int();
    if (num < 0 || num >= Num_goals) {
        console_printf(" Error: Invalid value for <goal_num>. Valid values: 0 - %i\n", Num_goals - 1);
        return;
    }

    // Writes the state directly, so a change from the console gives no HUD message, music, log
    // entry, network update or score.
    mission_goal& goal = Mission_goals[num];
    if (console_accept_token("satisfied")) {
        goal.satisfied = GOAL_COMPLETE;
    } else if (console_accept_token("failed")) {
        goal.satisfied = GOAL_FAILED;
    } else if (console_accept_token("unsatisfied")) {
        goal.satisfied = GOAL_INCOMPLETE;
    } else {
        // Reached when none of the three words matched. A boolean picks complete or failed; with
        // no boolean to read, as in "change_mission_goal 2", the goal becomes incomplete.
        bool value = false;
        if (console_maybe_read_bool(value)) {
            goal.satisfied = value ? GOAL_COMPLETE : GOAL_FAILED;
        } else {
            goal.satisfied = GOAL_INCOMPLETE;
        }
    }

    const char* word = goal.satisfied == GOAL_COMPLETE ? "satisfied"
                       : goal.satisfied == GOAL_FAILED ? "failed"
                                                       : "unsatisfied";
    console_printf("Mission goal %i set to '%s'\n", num, word);
}

void goals_show_mission_goals()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: show_mission_goals\n\nList all mission goals and their current status.\n");
        return;
    }
    // These words are accepted and change nothing: the list below is printed with or without them.
    if (!console_accept_either_token("status", "--status")) {
        console_accept_either_token("?", "--?");
    }

    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        const int kind = goal.type & GOAL_TYPE_MASK;
        // Stays empty for a kind outside the three known ones, so the row is still printed with a
        // blank kind.
        const char* kind_name = "";
        switch (kind) {
        case PRIMARY_GOAL:
            kind_name = "Primary";
            break;
        case SECONDARY_GOAL:
            kind_name = "Secondary";
            break;
        case BONUS_GOAL:
            kind_name = "Bonus";
            break;
        default:
            break;
        }
        console_printf("%2d. %32s(%10s) -- ", i, goal.name, kind_name);
        switch (goal.satisfied) {
        case GOAL_COMPLETE:
            console_printf("satisfied.\n");
            break;
        case GOAL_INCOMPLETE:
            console_printf("unsatisfied\n");
            break;
        case GOAL_FAILED:
            console_printf("failed\n");
            break;
        default:
            console_printf("Warning! Mission goal %i is in an invalid state! (value: %i)", i, goal.satisfied);
            break;
        }
    }
}

console_command Goals_show_command("show_mission_goals", "Lists the status of mission goals", goals_show_mission_goals);
console_command Goals_change_command("change_mission_goal", "Changes the mission goal status",
    goals_change_mission_goal);

} // namespace
