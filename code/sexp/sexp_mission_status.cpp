// The mission's own progress: mission time, times the mission log recorded,
// ship-type losses, nav points, the player's standing and the directive
// value; and the outcome of this mission's events and goals and of the goals
// and events of earlier missions of the campaign.
#include "sexp/sexp_operators_local.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/autopilot.h"
#include "globalincs/held_int.h"
#include "menuui/medals.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Shared by directive_value_add and sexp_directive_value: the first adds to it, the second adds or
// overwrites depending on its optional argument.
int Directive_value = 0;

// Times are fixed point with 65536 units to the second, so the shift drops the fraction: 98304
// (1.5 s) gives 1.
int sexp_log_seconds(int time)
{
    return time >> 16;
}

int sexp_seconds_since(int time)
{
    // Subtracts before shifting, so the fractions count: from 1.5 s (98304) to 2.25 s (147456) is
    // 49152, which gives 0. Shifting each time first would give 2 - 1 = 1.
    return (Missiontime - time) >> 16;
}

long long sexp_seconds_to_fix(int seconds)
{
    // Widened before the multiplication, because 32768 seconds or more no longer fit a 32-bit
    // fixed-point time.
    return static_cast<long long>(seconds) * 65536;
}

// Reads a delay argument for the operators that wait. On true, delay is usable and early is
// untouched; on false, the caller must return early at once and ignore delay.
bool sexp_read_delay(int node, int& delay, int& early)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    delay = sexp_eval_number(node, is_nan, is_nan_forever);
    // Tested first, so it wins if both flags are set. A delay that can never be a number settles
    // the answer for good, while a plain NaN below gives an ordinary false that may still change.
    if (is_nan_forever) {
        early = SEXP_KNOWN_FALSE;
        return false;
    }
    if (is_nan) {
        early = SEXP_FALSE;
        return false;
    }
    return true;
}

namespace {

// The event of that name (without regard to case), -1 when none.
int event_index_by_name(const char* name)
{
    for (int i = 0; i < Num_mission_events; ++i) {
        if (stricmp_ascii(Mission_events[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// A formula of -1 marks an event whose result is final. The status operators below rely on this to
// choose between a known answer and one that may still change.
bool event_finished(const mission_event& event)
{
    return event.formula == -1;
}

bool log_time(int kind, const char* name, int& time)
{
    // Asks for the first matching record, with no second name. The callers use time only after a
    // true return.
    return mission_log_find_nth(kind, name, nullptr, 1, &time);
}

} // namespace

int sexp_mission_time()
{
    return sexp_log_seconds(Missiontime);
}

int sexp_mission_time_msecs()
{
    // The product needs 64 bits: in 32 bits it would overflow after about 32.7 seconds of mission
    // time.
    return static_cast<int>((static_cast<std::int64_t>(Missiontime) * 1000) / 65536);
}

int sexp_has_time_elapsed(int node)
{
    int seconds = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, seconds, early)) {
        return early;
    }
    // Compares whole seconds, so a delay of 5 holds from 327680 units on. Mission time running
    // forward makes the true answer final.
    return sexp_log_seconds(Missiontime) >= seconds ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_time_ship_destroyed_or_departed(int node, bool destroyed)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    // Until the ship has left the mission there is no time to give, but one may still come, hence
    // the plain NaN.
    if (entry == nullptr || entry->status != Registry_exited) {
        return SEXP_NAN;
    }
    int time = 0;
    bool found = false;
    if (destroyed) {
        // Self-destruction counts as destruction. Its record is searched only when there is no
        // ordinary destroyed record.
        found = log_time(LOG_SHIP_DESTROYED, entry->name, time) || log_time(LOG_SELF_DESTRUCTED, entry->name, time);
    } else {
        found = log_time(LOG_SHIP_DEPARTED, entry->name, time);
    }
    // The ship is gone but not in the way asked about, for example departed when the operator
    // wants destroyed, so the answer is NaN forever.
    return found ? sexp_log_seconds(time) : SEXP_NAN_FOREVER;
}

int sexp_time_wing_destroyed_or_departed(int node, bool destroyed)
{
    const wing* wingp = sexp_wing(node);
    // WF_WING_GONE plays the part here that the exited status plays for a ship: before it is set,
    // the time is still open; after it, a missing record is final.
    if (wingp == nullptr || !(wingp->flags & WF_WING_GONE)) {
        return SEXP_NAN;
    }
    int time = 0;
    if (!log_time(destroyed ? LOG_WING_DESTROYED : LOG_WING_DEPARTED, wingp->name, time)) {
        return SEXP_NAN_FOREVER;
    }
    return sexp_log_seconds(time);
}

int sexp_time_ship_arrived(int node)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    // A ship that has already exited still passes, since its arrival time remains in the log. A
    // missing record gives plain NaN here, not NaN forever.
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    int time = 0;
    return log_time(LOG_SHIP_ARRIVED, entry->name, time) ? sexp_log_seconds(time) : SEXP_NAN;
}

int sexp_time_wing_arrived(int node)
{
    const wing* wingp = sexp_wing(node);
    // A wing counted as being on a wave but with no ship arrived yet has no arrival time. A wing
    // at wave 0 passes this test and is decided by the log lookup.
    if (wingp == nullptr || (wingp->current_wave > 0 && wingp->total_arrived_count == 0)) {
        return SEXP_NAN;
    }
    int time = 0;
    return log_time(LOG_WING_ARRIVED, wingp->name, time) ? sexp_log_seconds(time) : SEXP_NAN;
}

// The arguments are two ships and a count. The count picks which docking or undocking of this pair
// is wanted: 2 gives the time of the second one recorded.
int sexp_time_docked_or_undocked(int node, bool docked)
{
    const ship_registry_record* first = sexp_ship_entry(node);
    const int other_node = CDR(node);
    const ship_registry_record* second = sexp_ship_entry(other_node);
    if (first == nullptr || second == nullptr || first->status == Registry_not_arrived ||
        second->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    int count = sexp_eval_number(CDR(other_node), is_nan, is_nan_forever);
    if (is_nan) {
        return SEXP_NAN;
    }
    if (is_nan_forever) {
        return SEXP_NAN_FOREVER;
    }
    // The log counts occurrences from 1, so zero or a negative count is reported and then treated
    // as the first occurrence.
    if (count < 1) {
        report_warning(LOCATION, "Time-%sdocked count should be at least 1!  This has been automatically adjusted.",
                       docked ? "" : "un");
        count = 1;
    }
    int time = 0;
    if (mission_log_find_nth(docked ? LOG_SHIP_DOCKED : LOG_SHIP_UNDOCKED, first->name, second->name, count, &time)) {
        return sexp_log_seconds(time);
    }
    // There are fewer records than asked for. With either ship gone the pair can add no more, so
    // the answer is final; otherwise it may still happen.
    return first->status == Registry_exited || second->status == Registry_exited ? SEXP_NAN_FOREVER : SEXP_NAN;
}

// The arguments are a delay, a jump node name and a list of ships. It is true once all listed
// ships have departed through that node and the delay has passed since the last of them left.
int sexp_depart_node_delay(int node)
{
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, delay, early)) {
        return early;
    }
    const int jump_node = CDR(node);
    const char* node_name = CTEXT(jump_node);
    int latest = 0;
    int departed = 0;
    int listed = 0;
    for (int n = CDR(jump_node); n != -1; n = CDR(n)) {
        ++listed;
        const ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            return SEXP_FALSE;
        }
        if (entry->status == Registry_not_arrived) {
            return SEXP_CANT_EVALUATE;
        }
        // A ship still present does not end the loop, because a later ship in the list may yet
        // make the answer known false. The count comparison after the loop catches the ones passed
        // over here.
        if (entry->status != Registry_exited) {
            continue;
        }
        int time = 0;
        // The ship is gone with no departure record for this node, so it was lost or left another
        // way and the condition can no longer be met.
        if (!mission_log_find_nth(LOG_SHIP_DEPARTED, entry->name, node_name, 1, &time)) {
            return SEXP_KNOWN_FALSE;
        }
        ++departed;
        // The delay runs from the latest departure. With ships leaving at 10 s and 25 s and a
        // delay of 5, the result turns true at 30 s.
        if (time > latest) {
            latest = time;
        }
    }
    // A ship listed twice raises both counts, so duplicates do no harm. An empty list passes with
    // 0 equal to 0, and the delay then runs from time zero.
    if (departed != listed) {
        return SEXP_FALSE;
    }
    return static_cast<long long>(Missiontime) - latest >= sexp_seconds_to_fix(delay) ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_ship_type_destroyed(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    const int percent = sexp_eval_number(node, is_nan, is_nan_forever);
    const int type = ship_type_name_lookup_alias(CTEXT(CDR(node)));
    if (type < 0) {
        report_warning(LOCATION, "Invalid shiptype passed to ship-type-destroyed");
        return SEXP_FALSE;
    }
    // Besides guarding the index, this keeps a type with no ships counted from causing a division
    // by zero below.
    if (type >= static_cast<int>(Ship_type_counts.size()) || Ship_type_counts[type].total == 0) {
        return SEXP_FALSE;
    }
    const ship_type_count& counts = Ship_type_counts[type];
    // Integer division rounds down: 1 of 3 killed is 33, which meets a threshold of 33 but not 34.
    return counts.killed * 100 / counts.total >= percent ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_is_nav_visited(int node)
{
    const int index = nav_find(CTEXT(node));
    // A name that matches no nav point gives an index outside the table and simply counts as not
    // visited.
    if (index < 0 || index >= MAX_NAVPOINTS) {
        return SEXP_FALSE;
    }
    return nav_is_visited_at(index) ? 1 : 0;
}

int sexp_distance_to_nav(int node)
{
    return nav_distance_at(nav_find(CTEXT(node)));
}

// Turns the name into its position among the skill levels and compares positions. A name at level
// 2 gives 1 when the game's level is 2 or higher; an unknown name falls through to false.
int sexp_skill_level_at_least(int node)
{
    if (node == -1) {
        return SEXP_KNOWN_FALSE;
    }
    const char* name = CTEXT(node);
    for (int level = 0; level < NUM_SKILL_LEVELS; ++level) {
        if (stricmp_ascii(skill_level_name(level), name) == 0) {
            return Game_skill_level >= level ? 1 : 0;
        }
    }
    return SEXP_FALSE;
}

int sexp_was_promotion_granted()
{
    return Player != nullptr && (Player->flags & PLAYER_FLAGS_PROMOTED) ? 1 : 0;
}

int sexp_was_medal_granted(int node)
{
    if (Player == nullptr) {
        return node == -1 ? 0 : SEXP_FALSE;
    }
    // Without an argument the question is whether any medal was earned, a negative m_medal_earned
    // meaning none. With a name, it must be that very medal.
    if (node == -1) {
        return Player->stats.m_medal_earned >= 0 ? 1 : 0;
    }
    const int medal = medal_lookup(CTEXT(node));
    if (medal < 0) {
        return SEXP_FALSE;
    }
    return Player->stats.m_medal_earned == medal ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_num_players()
{
    int count = 0;
    // Walks the list of objects in use and counts ships flagged as player ships, so the number
    // follows the ships present at this moment.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP && objp->flags[Object::Object_Flags::Player_ship]) {
            ++count;
        }
    }
    return count;
}

int sexp_team_score(int node)
{
    // Team scores have a meaning in a multiplayer team-versus-team game; anywhere else the answer
    // is false before the argument is evaluated.
    if (!(Game_mode & GM_MULTIPLAYER) || !(Netgame.type_flags & NG_TYPE_TVT)) {
        return SEXP_FALSE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int team = sexp_eval_number(node, is_nan, is_nan_forever);
    if (is_nan) {
        return SEXP_NAN;
    }
    if (is_nan_forever) {
        return SEXP_NAN_FOREVER;
    }
    // Teams are numbered from 1 in missions but stored from 0, so team 1 reads slot 0.
    if (team >= 1 && team <= MULTI_TVT_TEAM_COUNT) {
        return Multi_team_score[team - 1];
    }
    report_warning(LOCATION, "sexp-team-score: team %d is not a valid team #", team);
    return SEXP_FALSE;
}

int sexp_player_is_cheating()
{
    return Player_cheated ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

void directive_value_add(int amount)
{
    Directive_value = int_held_sum(Directive_value, amount);
}

// Returns true whatever it does, so it can sit among conditions without blocking them. A missing
// argument leaves the value unchanged.
int sexp_directive_value(int node)
{
    if (node < 0) {
        return SEXP_TRUE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int value = sexp_eval_number(node, is_nan, is_nan_forever);
    const int replace_node = CDR(node);
    // The optional second argument selects adding when it evaluates to 0. With a current value of
    // 10 and an argument of 5, that leaves 15; any other result, or no second argument, leaves 5.
    if (replace_node != -1 && eval_sexp(replace_node) == 0) {
        directive_value_add(value);
    } else {
        Directive_value = value;
    }
    return SEXP_TRUE;
}

// ---- This mission's events and goals ----

int sexp_is_goal_incomplete(int node)
{
    const char* name = CTEXT(node);
    int time = 0;
    // Either outcome in the log ends the goal's incomplete state for good.
    if (log_time(LOG_GOAL_SATISFIED, name, time) || log_time(LOG_GOAL_FAILED, name, time)) {
        return SEXP_KNOWN_FALSE;
    }
    return SEXP_TRUE;
}

int sexp_goal_delay_status(int node, bool want_true)
{
    const char* name = CTEXT(node);
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(CDR(node), delay, early)) {
        return early;
    }
    const int wanted = want_true ? LOG_GOAL_SATISFIED : LOG_GOAL_FAILED;
    const int opposite = want_true ? LOG_GOAL_FAILED : LOG_GOAL_SATISFIED;
    int time = 0;
    // The opposite outcome is tested before the wanted one, so once it is logged the answer is
    // final whatever the delay.
    if (log_time(opposite, name, time)) {
        return SEXP_KNOWN_FALSE;
    }
    // The delay counts from the logged outcome: a goal settled at 20 s with a delay of 10 gives
    // known true from 30 s, and plain false until then.
    if (log_time(wanted, name, time) && static_cast<std::int64_t>(Missiontime) - time >= sexp_seconds_to_fix(delay)) {
        return SEXP_KNOWN_TRUE;
    }
    return SEXP_FALSE;
}

int sexp_event_status(int node, bool want_true)
{
    const int index = event_index_by_name(CTEXT(node));
    if (index < 0) {
        return SEXP_FALSE;
    }
    const mission_event& event = Mission_events[index];
    const bool came_true = event.result != 0;
    // Once the event is finished its result is fixed and the answer is known. Before that the same
    // comparison gives a plain answer, which is asked again and may flip.
    if (event_finished(event)) {
        return came_true == want_true ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
    }
    return came_true == want_true ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_is_event_incomplete(int node)
{
    const int index = event_index_by_name(CTEXT(node));
    if (index < 0) {
        return SEXP_FALSE;
    }
    return event_finished(Mission_events[index]) ? SEXP_KNOWN_FALSE : SEXP_TRUE;
}

int sexp_event_delay_status(int node, bool want_true, bool use_msecs)
{
    const int delay_node = CDR(node);
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(delay_node, delay, early)) {
        return early;
    }
    // Multiplies before dividing to keep the fraction: 1500 ms becomes 98304 units, or 1.5 s. The
    // wide type holds the product.
    const std::int64_t delay_fix =
        use_msecs ? static_cast<std::int64_t>(delay) * 65536 / 1000 : static_cast<std::int64_t>(delay) * 65536;
    int result = SEXP_FALSE;
    const int index = event_index_by_name(CTEXT(node));
    if (index >= 0) {
        const mission_event& event = Mission_events[index];
        // The comparison is strict, so at exactly the delay the result is still false, unlike the
        // goal version, which accepts equality.
        if (event.satisfied_time + delay_fix < Missiontime) {
            const bool came_true = event.result != 0;
            if (event_finished(event)) {
                result = came_true == want_true ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
            } else {
                // While the event can still change, the false form stays false even if the event
                // is not true now; it must wait for the event to finish.
                result = want_true && came_true ? SEXP_TRUE : SEXP_FALSE;
            }
        }
    }
    // The optional condition is evaluated for its own sake.
    const int condition = CDR(delay_node);
    if (condition != -1) {
        eval_sexp(condition);
    }
    return result;
}

namespace {

// The previous-mission tests. asked: the saved status wanted; goals: goal
// records (else event records); true_form: the -true operator.
int previous_status(int node, int asked, bool goals, bool true_form)
{
    const char* mission_name = CTEXT(node);
    const int item_node = CDR(node);
    const char* item_name = CTEXT(item_node);
    const int default_node = CDR(item_node);

    // This answer serves when there is no history to consult: outside a campaign or for a skipped
    // mission. An optional third argument replaces it.
    int default_answer = true_form ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
    if (default_node != -1) {
        // The evaluation must come first, since the answer is then read from the value stored in
        // the node, not from the call's return.
        eval_sexp(default_node);
        const int value = Sexp_nodes[default_node].value;
        const bool default_true = value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
        default_answer = default_true ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
    }
    if (!(Game_mode & GM_CAMPAIGN_MODE)) {
        return default_answer;
    }

    const char* missing_answer_text = true_form ? "false" : "true";
    // Used when the mission or item cannot be found, and the reverse of the built-in default: the
    // true form answers false here, the other form true.
    const int missing_answer = true_form ? SEXP_KNOWN_FALSE : SEXP_KNOWN_TRUE;
    const int mission = campaign_find_mission(mission_name);
    if (mission < 0) {
        log_printf_category(
            "General",
            goals ? "Couldn't find mission name \"%s\" in current campaign's list of missions.\nReturning %s for "
                    "goal-status function.\n"
                  : "Couldn't find mission name \"%s\" in current campaign's list of missions.\nReturning %s for "
                    "event-status function.\n",
            mission_name, missing_answer_text);
        return missing_answer;
    }
    const campaign_mission& cm = Campaign.missions[mission];
    if (cm.flags & CMISSION_FLAG_SKIPPED) {
        return default_answer;
    }
    const mgoal* saved = goals ? cm.goals : cm.events;
    const int count = goals ? cm.num_goals : cm.num_events;
    // The first record with a matching name decides. A mission with no saved records skips the
    // loop and ends in the warning below.
    for (int i = 0; saved != nullptr && i < count; ++i) {
        if (stricmp_ascii(saved[i].name, item_name) == 0) {
            return saved[i].status == asked ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
        }
    }
    if (goals) {
        report_warning(LOCATION, "Couldn't find goal name \"%s\" in mission %s.\nReturning %s for goal-true function.",
                       item_name, mission_name, missing_answer_text);
    } else {
        report_warning(LOCATION,
                       "Couldn't find event name \"%s\" in mission %s.\nReturning %s for event_status function.",
                       item_name, mission_name, missing_answer_text);
    }
    return missing_answer;
}

} // namespace

int sexp_previous_goal_status(int node, int asked)
{
    // The asked status also picks the form: GOAL_COMPLETE gets the true form's fallback answers,
    // any other status the false form's.
    return previous_status(node, asked, true, asked == GOAL_COMPLETE);
}

int sexp_previous_event_status(int node, int asked)
{
    return previous_status(node, asked, false, asked == EVENT_SATISFIED);
}

void sexp_change_goal_validity(int node, bool valid)
{
    // Each argument names one goal, and all of them get the same validity.
    for (int n = node; n != -1; n = CDR(n)) {
        mission_goal_set_valid_by_name(CTEXT(n), valid);
    }
}
