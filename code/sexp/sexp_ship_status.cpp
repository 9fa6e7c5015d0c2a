// Whether listed ships and wings have arrived, departed, been destroyed,
// disabled, disarmed, docked, flown their waypoints, had their cargo revealed
// or been tagged, read from the mission log and the ship records; and what
// share of a list has done so. Once the log shows a ship destroyed the answer
// is known for good, and so is a ship's never becoming so once it has left.
#include "sexp/sexp_operators_local.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <cstdint>

namespace {

// The directive value meaning: the listed wing is empty now, more waves come.
constexpr int DIRECTIVE_WING_BETWEEN_WAVES = -999;

// A negative num_waves makes this false whatever the arrival count, so such a wing is treated as
// already arrived. sexp_has_arrived spells out the exact opposite of this test, so the two must
// change together.
bool wing_not_arrived(const wing* wingp)
{
    return wingp->num_waves >= 0 && wingp->total_arrived_count == 0;
}

// Keeps the largest time seen, so a delay over a list counts from the last name done, not the
// first. A null latest means the caller wants no time.
void raise_latest(int* latest, int time)
{
    if (latest != nullptr && time > *latest) {
        *latest = time;
    }
}

// Raises the directive value for one name not yet done.
void directive_add_pending(const wing* wingp)
{
    // An earlier is-destroyed test may have left the between-waves marker here. It is a signal and
    // not a count, so it is cleared to 0 before a pending number is added to it. The static flag
    // limits the log message to one per run.
    if (Directive_value == DIRECTIVE_WING_BETWEEN_WAVES) {
        static bool told = false;
        if (!told) {
            told = true;
            log_printf_category(
                "SEXP",
                "SEXP: is-destroyed-delay was used multiple times in a directive event! This might have unintended "
                "effects and should be replaced by a single use of is-destroyed-delay.\n");
        }
        Directive_value = 0;
    }
    // A wing adds its current ships. A ship adds 1, and so does a name that matched neither a ship
    // nor a wing, because wingp is null for both.
    directive_value_add(wingp != nullptr ? wingp->current_count : 1);
}

// The result of a test over a list: known true when every name is done.
int all_done(int listed, int done)
{
    // An empty list compares 0 with 0 and so comes out known true.
    return done == listed ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Runs test, which raises latest to the time each name was done; a true
// result stands once delay seconds have passed since the latest of them.
template <typename Test>
int after_delay(int delay, Test test)
{
    // If the test raises nothing, as with an empty list, latest stays 0 and the delay is measured
    // from time 0.
    int latest = 0;
    const int result = test(&latest);
    // False, known false and cannot-evaluate pass straight through, so the delay holds back
    // nothing but a true result.
    if (result != SEXP_TRUE && result != SEXP_KNOWN_TRUE) {
        return result;
    }
    // While the delay runs the answer is a plain false, never a known one, so the question stays
    // open. With names done at 10 and 20 seconds and a delay of 5, latest is 20 and the result
    // comes through from second 25.
    return sexp_seconds_since(latest) >= delay ? result : SEXP_FALSE;
}

// after_delay with the delay read from the argument at delay_node.
template <typename Test>
int with_delay(int delay_node, Test test)
{
    int delay = 0;
    int early = SEXP_FALSE;
    // When the delay gives no usable number the reader's own answer is returned and the test never
    // runs, so the test's side effects, such as raising the directive value, do not happen either.
    if (!sexp_read_delay(delay_node, delay, early)) {
        return early;
    }
    return after_delay(delay, test);
}

} // namespace

namespace {

// What one listed name came to: done (at a log time), not yet, or the answer
// for the whole list at once.
struct name_result {
    // The default state, with neither decides nor done set, means not yet. answer has meaning only
    // with decides, and time only with done.
    bool decides = false;
    int answer = SEXP_FALSE;
    bool done = false;
    int time = 0;
};

name_result decide(int answer)
{
    name_result r;
    r.decides = true;
    r.answer = answer;
    return r;
}

name_result done_at(int time)
{
    name_result r;
    r.done = true;
    r.time = time;
    return r;
}

// Runs test on each name from first: known true when every name is done (an
// empty list too), else false, unless a name decides first. latest (may be
// null) is raised to the time of each name done.
template <typename Test>
int test_names(int first, int* latest, Test test)
{
    // Both counts are local to one walk and the result compares them at the end, so a name that is
    // merely not done never stops the walk. A later name can still decide the whole answer.
    int listed = 0;
    int done = 0;
    for (int n = first; n != -1; n = CDR(n)) {
        ++listed;
        const name_result r = test(n);
        // The first deciding name wins and the rest are not looked at, so list order matters: a
        // ship still to arrive placed before one that can never qualify gives cannot-evaluate, and
        // the reverse order gives known false. latest may then cover just part of the list, which
        // does no harm because after_delay reads it for true results alone.
        if (r.decides) {
            return r.answer;
        }
        if (r.done) {
            ++done;
            raise_latest(latest, r.time);
        }
    }
    return all_done(listed, done);
}

// Whether the ship or wing the node names left the mission in the way the log
// kinds say (ship_kind, else other_ship_kind; wing_kind): a ship or wing still
// to arrive cannot tell yet, one gone otherwise never will. wing_out receives
// the wing the node names, if any.
name_result left_mission(int n, int ship_kind, int other_ship_kind, int wing_kind, const wing** wing_out)
{
    int time = 0;
    // The name is tried as a ship first and as a wing only if no ship entry is found. wing_out is
    // written only on the wing path, so callers set it to null beforehand.
    if (const ship_registry_record* entry = sexp_ship_entry(n)) {
        if (entry->status == Registry_not_arrived) {
            return decide(SEXP_CANT_EVALUATE);
        }
        // A ship that is in the mission is simply not done yet; the log is consulted only for one
        // that has exited.
        if (entry->status != Registry_exited) {
            return {};
        }
        // An other_ship_kind of 0 means there is no second kind to look for. The second search
        // runs only when the first fails, so time belongs to the entry that matched.
        if (mission_log_find_nth(ship_kind, entry->name, nullptr, 1, &time) ||
            (other_ship_kind != 0 && mission_log_find_nth(other_ship_kind, entry->name, nullptr, 1, &time))) {
            return done_at(time);
        }
        // The ship has left and the log holds no entry of the wanted kinds, for example one that
        // departed when destruction was asked about. It will not leave again, so the whole list is
        // settled as known false.
        return decide(SEXP_KNOWN_FALSE);
    }
    const wing* wingp = sexp_wing(n);
    *wing_out = wingp;
    // A name that is neither ship nor wing counts as not done, which keeps the list false without
    // deciding it.
    if (wingp == nullptr) {
        return {};
    }
    if (wing_not_arrived(wingp)) {
        return decide(SEXP_CANT_EVALUATE);
    }
    // A wing counts as gone by its flag and not by an empty current_count, since a wing between
    // waves has no ships present but is not finished.
    if (!(wingp->flags & WF_WING_GONE)) {
        return {};
    }
    if (mission_log_find_nth(wing_kind, wingp->name, nullptr, 1, &time)) {
        return done_at(time);
    }
    return decide(SEXP_KNOWN_FALSE);
}

// Whether the ship the node names has a log entry of kind (with other, may be
// null): not yet while watched (the ship itself when null) is still in the
// mission, never once it has left.
name_result ship_logged(int n, int kind, const char* other, const ship_registry_record* watched = nullptr)
{
    const ship_registry_record* entry = sexp_ship_entry(n);
    // A name without a ship entry, a wing's name included, makes the whole list false. This is
    // stricter than left_mission, which accepts wings and leaves an unknown name pending.
    if (entry == nullptr) {
        return decide(SEXP_FALSE);
    }
    if (entry->status == Registry_not_arrived) {
        return decide(SEXP_CANT_EVALUATE);
    }
    int time = 0;
    // The log is searched before the exit status is looked at, so a ship that was disabled and
    // then left still counts as done.
    if (mission_log_find_nth(kind, entry->name, other, 1, &time)) {
        return done_at(time);
    }
    const ship_registry_record* gone = watched != nullptr ? watched : entry;
    // Once the watched ship has exited no new entry can come, so the answer is final. For
    // was-destroyed-by the watched ship is the destroyer: a victim lost to something else gives
    // plain false for as long as the destroyer is in the mission.
    return gone->status == Registry_exited ? decide(SEXP_KNOWN_FALSE) : name_result();
}

} // namespace

// Tests the list through left_mission and, as a side effect, adds the names still pending to the
// directive value. Self-destruction counts as destruction for ships, while wings have a single log
// kind.
int sexp_is_destroyed(int node, int* latest)
{
    int listed = 0;
    const wing* pending_wing = nullptr;
    const int result = test_names(node, latest, [&](int n) {
        ++listed;
        const wing* wingp = nullptr;
        const name_result r = left_mission(n, LOG_SHIP_DESTROYED, LOG_SELF_DESTRUCTED, LOG_WING_DESTROYED, &wingp);
        // Names already destroyed, and a name that settles the whole answer, add nothing to the
        // directive value.
        if (!r.decides && !r.done) {
            directive_add_pending(wingp);
            pending_wing = wingp;
        }
        return r;
    });
    // The marker is set only for a list of one pending wing whose addition left the directive
    // value at 0, meaning none of its ships is present. At wave 1 of 3 with no ships left the
    // value becomes -999; at wave 3 of 3 no wave remains and it stays 0. A value already raised by
    // another test in the same event also prevents the marker.
    if (result != SEXP_CANT_EVALUATE && result != SEXP_KNOWN_FALSE && listed == 1 && pending_wing != nullptr &&
        Directive_value == 0 && pending_wing->current_wave < pending_wing->num_waves) {
        Directive_value = DIRECTIVE_WING_BETWEEN_WAVES;
    }
    return result;
}

// The delay is the first argument and the names follow it, so the inner test starts at CDR(node).
// The other delay forms that pass CDR(node) share this layout.
int sexp_is_destroyed_delay(int node)
{
    return with_delay(node, [node](int* latest) { return sexp_is_destroyed(CDR(node), latest); });
}

int sexp_was_destroyed_by(int node, int* latest)
{
    // The first argument is the destroyer and the rest are its victims. An unknown destroyer gives
    // plain false, and one still to arrive cannot be judged yet, whatever the state of the
    // victims.
    const ship_registry_record* destroyer = sexp_ship_entry(node);
    if (destroyer == nullptr) {
        return SEXP_FALSE;
    }
    if (destroyer->status == Registry_not_arrived) {
        return SEXP_CANT_EVALUATE;
    }
    // Known false once the destroyer has left.
    return test_names(CDR(node), latest,
        [destroyer](int n) { return ship_logged(n, LOG_SHIP_DESTROYED, destroyer->name, destroyer); });
}

int sexp_was_destroyed_by_delay(int node)
{
    return with_delay(node, [node](int* latest) { return sexp_was_destroyed_by(CDR(node), latest); });
}

int sexp_has_arrived(int node, int* latest)
{
    // Never decided early: a name may still arrive.
    return test_names(node, latest, [](int n) {
        int time = 0;
        // An unknown name falls through to the default result and keeps the list false. The log
        // entry is needed even when the status says the ship has arrived, because it supplies the
        // time that the delay counts from.
        if (const ship_registry_record* entry = sexp_ship_entry(n)) {
            if (entry->status != Registry_not_arrived &&
                mission_log_find_nth(LOG_SHIP_ARRIVED, entry->name, nullptr, 1, &time)) {
                return done_at(time);
            }
        } else if (const wing* wingp = sexp_wing(n)) {
            // A wing counts from its first arrival, so waves still to come do not hold the answer
            // back.
            const bool arrived = wingp->num_waves < 0 || wingp->total_arrived_count > 0;
            if (arrived && mission_log_find_nth(LOG_WING_ARRIVED, wingp->name, nullptr, 1, &time)) {
                return done_at(time);
            }
        }
        return name_result();
    });
}

int sexp_has_arrived_delay(int node)
{
    return with_delay(node, [node](int* latest) { return sexp_has_arrived(CDR(node), latest); });
}

int sexp_has_departed(int node, int* latest)
{
    // Shares left_mission with sexp_is_destroyed but passes 0 for the second ship kind, so a
    // destroyed ship makes the answer known false. The wing pointer is required by the call and
    // then ignored: departure tests do not touch the directive value.
    return test_names(node, latest, [](int n) {
        const wing* wingp = nullptr;
        return left_mission(n, LOG_SHIP_DEPARTED, 0, LOG_WING_DEPARTED, &wingp);
    });
}

int sexp_has_departed_delay(int node)
{
    return with_delay(node, [node](int* latest) { return sexp_has_departed(CDR(node), latest); });
}

int sexp_is_disabled_or_disarmed(int node, bool disabled, int* latest)
{
    // The one flag picks the log kind; the rest of the rules come from ship_logged. Since the log
    // is read and not the ship's present state, a ship counts from its first such entry onwards.
    const int kind = disabled ? LOG_SHIP_DISABLED : LOG_SHIP_DISARMED;
    return test_names(node, latest, [kind](int n) { return ship_logged(n, kind, nullptr); });
}

int sexp_is_disabled_or_disarmed_delay(int node, bool disabled)
{
    return with_delay(node, [node, disabled](int* latest) {
        return sexp_is_disabled_or_disarmed(CDR(node), disabled, latest);
    });
}

int sexp_is_subsystem_destroyed(int node, int* latest)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr) {
        return SEXP_FALSE;
    }
    if (entry->status == Registry_not_arrived) {
        return SEXP_CANT_EVALUATE;
    }
    int time = 0;
    // The second argument is the subsystem's name, matched against the log entry together with the
    // ship's name. As in ship_logged, the log comes before the exit status, so a subsystem lost
    // before the ship left still gives known true.
    if (mission_log_find_nth(LOG_SHIP_SUBSYS_DESTROYED, entry->name, CTEXT(CDR(node)), 1, &time)) {
        raise_latest(latest, time);
        return SEXP_KNOWN_TRUE;
    }
    return entry->status == Registry_exited ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

int sexp_is_subsystem_destroyed_delay(int node)
{
    // Here the delay is the third argument, after the ship and the subsystem, so the inner test
    // starts at node itself and not at CDR(node).
    const int delay_node = CDR(CDR(node));
    return with_delay(delay_node, [node](int* latest) { return sexp_is_subsystem_destroyed(node, latest); });
}

int sexp_destroyed_or_departed_delay(int node)
{
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, delay, early)) {
        return early;
    }
    int latest = 0;
    bool all = true;
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        // Wings are tried before ships here, the reverse of left_mission. A gone wing takes its
        // time from its own record, so it needs no log entry and may have lost some ships and seen
        // others depart.
        if (const wing* wingp = sexp_wing(n)) {
            if (wing_not_arrived(wingp)) {
                return SEXP_CANT_EVALUATE;
            }
            if (wingp->flags & WF_WING_GONE) {
                raise_latest(&latest, wingp->time_gone);
            } else {
                all = false;
            }
            continue;
        }
        const ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->status == Registry_present) {
            // A pending name does not end the loop, because a later one may still give
            // cannot-evaluate or known false, and both take precedence over plain false.
            all = false;
            continue;
        }
        if (entry->status == Registry_not_arrived) {
            return SEXP_CANT_EVALUATE;
        }
        int time = 0;
        // The three searches run in turn until one succeeds, which leaves time set from the
        // matching entry. An exited ship with none of these entries settles the answer as known
        // false.
        if (!mission_log_find_nth(LOG_SHIP_DEPARTED, entry->name, nullptr, 1, &time) &&
            !mission_log_find_nth(LOG_SHIP_DESTROYED, entry->name, nullptr, 1, &time) &&
            !mission_log_find_nth(LOG_SELF_DESTRUCTED, entry->name, nullptr, 1, &time)) {
            return SEXP_KNOWN_FALSE;
        }
        raise_latest(&latest, time);
    }
    if (!all) {
        return SEXP_FALSE;
    }
    // The comparison is made in mission time units and is strict, so the mission clock must have
    // passed the latest time plus the delay, not merely reached it. The sum is taken in 64 bits so
    // that a late time plus a long delay cannot overflow an int. An empty list counts from time 0.
    return static_cast<std::int64_t>(latest) + sexp_seconds_to_fix(delay) < Missiontime ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_percent_ships(int node, int op_code)
{
    int percent = 0;
    int early = SEXP_FALSE;
    // The percentage is read with the delay reader, so an argument that gives no number returns
    // early in the same way as a bad delay.
    if (!sexp_read_delay(node, percent, early)) {
        return early;
    }
    int total = 0;
    int count = 0;
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        if (const wing* wingp = sexp_wing(n)) {
            switch (op_code) {
            case OP_PERCENT_SHIPS_DEPARTED:
                count += wingp->total_departed;
                break;
            case OP_PERCENT_SHIPS_DESTROYED:
                count += wingp->total_destroyed;
                break;
            case OP_PERCENT_SHIPS_ARRIVED:
                count += wingp->total_arrived_count;
                break;
            default:
                // A wing keeps no count of disabled or disarmed ships: the
                // name counts for nothing.
                report_warning(LOCATION,
                               "Invalid status check '%d' for wing '%s' in "
                               "sexp_percent_ships_arrive_depart_destroy_disarm_disable",
                               op_code, wingp->name);
                // This continue belongs to the for loop and so skips the addition to total as
                // well.
                continue;
            }
            // A wing weighs as many ships as all its waves together, so ships of later waves lower
            // the share before they appear. A wing of 3 waves of 4 listed with one single ship
            // makes total 13.
            total += wingp->num_waves * wingp->wave_count;
            continue;
        }

        // The ship enters total before it is looked up, so an unknown name or a ship still to
        // arrive counts as one that has not done it.
        ++total;
        const ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->status == Registry_not_arrived) {
            continue;
        }
        const char* name = entry->name;
        bool counted = false;
        switch (op_code) {
        case OP_PERCENT_SHIPS_DEPARTED:
            counted = mission_log_find_nth(LOG_SHIP_DEPARTED, name, nullptr, 1, nullptr);
            break;
        case OP_PERCENT_SHIPS_DESTROYED:
            counted = mission_log_find_nth(LOG_SHIP_DESTROYED, name, nullptr, 1, nullptr) ||
                      mission_log_find_nth(LOG_SELF_DESTRUCTED, name, nullptr, 1, nullptr);
            break;
        case OP_PERCENT_SHIPS_DISARMED:
            counted = mission_log_find_nth(LOG_SHIP_DISARMED, name, nullptr, 1, nullptr);
            break;
        case OP_PERCENT_SHIPS_DISABLED:
            counted = mission_log_find_nth(LOG_SHIP_DISABLED, name, nullptr, 1, nullptr);
            break;
        case OP_PERCENT_SHIPS_ARRIVED:
            counted = mission_log_find_nth(LOG_SHIP_ARRIVED, name, nullptr, 1, nullptr);
            break;
        default:
            report_error(LOCATION,
                         "Invalid status check '%d' for ship '%s' in sexp_percent_ships_depart_destroy_disarm_disable",
                         op_code, name);
            return SEXP_FALSE;
        }
        if (counted) {
            ++count;
        }
    }
    // total can be 0 for an empty list, or when the check skipped every listed wing. Returning
    // here also avoids dividing by zero.
    if (total == 0) {
        return SEXP_FALSE;
    }
    // Integer division rounds down: 2 of 3 gives 66, which meets a threshold of 66 but not 67.
    return count * 100 / total >= percent ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_has_docked_or_undocked(int node, int op_code)
{
    Assertion(op_code == OP_HAS_DOCKED || op_code == OP_HAS_UNDOCKED || op_code == OP_HAS_DOCKED_DELAY ||
                  op_code == OP_HAS_UNDOCKED_DELAY,
              "op_num == OP_HAS_DOCKED || op_num == OP_HAS_UNDOCKED || op_num == OP_HAS_DOCKED_DELAY || op_num == "
              "OP_HAS_UNDOCKED_DELAY");
    const bool undocked = op_code == OP_HAS_UNDOCKED || op_code == OP_HAS_UNDOCKED_DELAY;
    const bool delayed = op_code == OP_HAS_DOCKED_DELAY || op_code == OP_HAS_UNDOCKED_DELAY;

    const int other_node = CDR(node);
    const ship_registry_record* first = sexp_ship_entry(node);
    const ship_registry_record* second = sexp_ship_entry(other_node);
    // Both names must be ships; a wing's name in either place gives plain false.
    if (first == nullptr || second == nullptr) {
        return SEXP_FALSE;
    }
    if (first->status == Registry_not_arrived || second->status == Registry_not_arrived) {
        return SEXP_CANT_EVALUATE;
    }
    const int count_node = CDR(other_node);
    int count = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(count_node, count, early)) {
        return early;
    }
    // Log entries are numbered from 1, so a count of 0 or less would name no entry. It is raised
    // to 1 and the test goes on.
    if (count <= 0) {
        report_warning(LOCATION, "Has-%sdocked%s count should be at least 1!  This has been automatically adjusted.",
                       undocked ? "un" : "", delayed ? "-delay" : "");
        count = 1;
    }
    int delay = 0;
    // The delay follows the count and is read only for the two delayed operators, since the others
    // carry no such argument. The short circuit keeps their node from being touched.
    if (delayed && !sexp_read_delay(CDR(count_node), delay, early)) {
        return early;
    }
    int time = 0;
    // Asks for the entry numbered count for this pair, so a count of 2 is met by their second
    // docking, and time is that of the second.
    if (mission_log_find_nth(undocked ? LOG_SHIP_UNDOCKED : LOG_SHIP_DOCKED, first->name, second->name, count, &time)) {
        if (!delayed || sexp_seconds_since(time) >= delay) {
            return SEXP_KNOWN_TRUE;
        }
        // The event has happened and only the delay is missing, so this must return before the
        // exit check below: a ship that has since left must not turn the answer into known false.
        return SEXP_FALSE;
    }
    // If either ship is gone the pair cannot dock or undock again, so the missing entry will never
    // come.
    return first->status == Registry_exited || second->status == Registry_exited ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

int sexp_are_waypoints_done(int node, int count, int* latest)
{
    // count must be at least 1, as log entries are numbered from 1. The delay form corrects a
    // smaller value before calling; other callers have to pass a valid one.
    Assertion(count > 0, "The count parameter is %d; it should be greater than 0!", count);
    const char* path = CTEXT(CDR(node));
    int time = 0;
    if (const ship_registry_record* entry = sexp_ship_entry(node)) {
        if (entry->status == Registry_not_arrived) {
            return SEXP_CANT_EVALUATE;
        }
        // The log is searched under the ship's name, the path's name and the run number, so a
        // count of 2 needs the same path flown twice. The search precedes the exit check so that a
        // finished flight still counts after the ship leaves.
        if (mission_log_find_nth(LOG_WAYPOINTS_DONE, entry->name, path, count, &time)) {
            raise_latest(latest, time);
            return SEXP_KNOWN_TRUE;
        }
        return entry->status == Registry_exited ? SEXP_KNOWN_FALSE : SEXP_FALSE;
    }
    const wing* wingp = sexp_wing(node);
    if (wingp == nullptr) {
        return SEXP_FALSE;
    }
    if (wing_not_arrived(wingp)) {
        return SEXP_CANT_EVALUATE;
    }
    // A wing's flights are logged under the wing's own name, so entries for its individual ships
    // do not count here.
    if (mission_log_find_nth(LOG_WAYPOINTS_DONE, wingp->name, path, count, &time)) {
        raise_latest(latest, time);
        return SEXP_KNOWN_TRUE;
    }
    return (wingp->flags & WF_WING_GONE) ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

int sexp_are_waypoints_done_delay(int node)
{
    const int delay_node = CDR(CDR(node));
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(delay_node, delay, early)) {
        return early;
    }
    int count = 1;
    const int count_node = CDR(delay_node);
    // The arguments are ship or wing, path, delay, then an optional count. Without the last, one
    // completed flight is enough.
    if (count_node != -1) {
        if (!sexp_read_delay(count_node, count, early)) {
            return early;
        }
        if (count <= 0) {
            report_warning(
                LOCATION,
                "Are-waypoints-done-delay count should be at least 1!  This has been automatically adjusted.");
            count = 1;
        }
    }
    // Calls after_delay directly because the delay has already been read above, ahead of the count
    // that the inner test needs.
    return after_delay(delay, [node, count](int* latest) { return sexp_are_waypoints_done(node, count, latest); });
}

namespace {

// The cargo-known and tagged tests share their walk: revealed(ship, time)
// says whether a present ship has what is asked and since when, and
// exited_known(entry, time) the same of one gone. A name done for good is
// remembered on its node: one gone always, a present one when
// remember_present.
template <typename Revealed, typename Exited>
int known_for_each(int first, int delay, bool remember_present, Revealed revealed, Exited exited_known)
{
    int pending = 0;
    bool all = true;
    for (int n = first; n != -1; n = CDR(n)) {
        // The mark lives on the node, so it outlasts this call. A marked name is skipped before
        // its ship is looked up and adds nothing to pending.
        if (Sexp_nodes[n].value == SEXP_KNOWN_TRUE) {
            continue;
        }
        const ship_registry_record* entry = sexp_ship_entry(n);
        // This return and the other early ones below leave before the directive value is raised,
        // so pending names already counted are dropped.
        if (entry == nullptr) {
            return SEXP_FALSE;
        }
        if (entry->status == Registry_not_arrived) {
            return SEXP_CANT_EVALUATE;
        }
        bool is_done = false;
        if (entry->status == Registry_present) {
            if (entry->shipp == nullptr) {
                return SEXP_NAN_FOREVER;
            }
            int time = 0;
            // revealed must run first: it fills in time, and its false result stops the delay from
            // being measured against a time that means nothing.
            is_done = revealed(*entry->shipp, time) && sexp_seconds_since(time) >= delay;
            if (is_done && remember_present) {
                Sexp_nodes[n].value = SEXP_KNOWN_TRUE;
            }
        } else {
            int time = 0;
            // A ship that left without the thing being known can no longer gain it, so the whole
            // list is known false.
            if (!exited_known(*entry, time)) {
                return SEXP_KNOWN_FALSE;
            }
            // A ship that left in time is still pending until the delay has passed. After that its
            // mark makes later walks skip it.
            is_done = sexp_seconds_since(time) >= delay;
            if (is_done) {
                Sexp_nodes[n].value = SEXP_KNOWN_TRUE;
            }
        }
        if (!is_done) {
            ++pending;
            all = false;
        }
    }
    directive_value_add(pending);
    // The result is plain true, not known true, so the list is walked again next time, with marked
    // nodes skipped. An empty list is true.
    return all ? SEXP_TRUE : SEXP_FALSE;
}

} // namespace

int sexp_is_cargo_known(int node, bool has_delay)
{
    int delay = 0;
    int first = node;
    // With a delay the names begin one node later; without one the delay stays 0 and the first
    // argument is already a name.
    if (has_delay) {
        int early = SEXP_FALSE;
        if (!sexp_read_delay(node, delay, early)) {
            return early;
        }
        first = CDR(node);
    }
    return known_for_each(
        first, delay, false,
        [](const ship& shipp, int& time) {
            // The time is copied whether or not the flag is set; known_for_each uses it only when
            // the flag comes back true.
            time = shipp.cargo_revealed_time;
            return shipp.flags[Ship::Ship_Flags::Cargo_revealed];
        },
        [](const ship_registry_record& entry, int& time) {
            // An index outside the exit list means there is no record to ask. The cargo then
            // counts as not known, which makes the whole test known false.
            if (entry.exited_index < 0 || entry.exited_index >= static_cast<int>(Exited_ship_list.size())) {
                return false;
            }
            const exited_ship_record& record = Exited_ship_list[static_cast<std::size_t>(entry.exited_index)];
            time = record.cargo_revealed_time;
            return record.flags[Ship::Exit_Flags::Cargo_known];
        });
}

int sexp_has_been_tagged_delay(int node)
{
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, delay, early)) {
        return early;
    }
    // A ship's tagging shows only while it is present: one gone before it
    // counted can never count. A counted one is remembered on its node.
    return known_for_each(
        CDR(node), delay, true,
        [](const ship& shipp, int& time) {
            // A time of 0 stands for never tagged, so the time serves as the flag too. With a
            // delay of 10, a ship first tagged at 30 seconds that leaves at 35 makes the test
            // known false; if it is evaluated at 42 while still present, the mark keeps it done
            // after it leaves.
            time = shipp.time_first_tagged;
            return time != 0;
        },
        [](const ship_registry_record&, int&) { return false; });
}

int sexp_cap_subsys_cargo_known_delay(int node)
{
    int delay = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(node, delay, early)) {
        return early;
    }
    // The arguments are the delay, one ship, then its subsystems. The ship is checked once, and
    // each subsystem is then judged on its own.
    const int ship_node = CDR(node);
    const ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr) {
        return SEXP_FALSE;
    }
    if (entry->status == Registry_not_arrived) {
        return SEXP_CANT_EVALUATE;
    }
    int pending = 0;
    for (int n = CDR(ship_node); n != -1; n = CDR(n)) {
        if (Sexp_nodes[n].value == SEXP_KNOWN_TRUE) {
            continue;
        }
        const char* subsystem = CTEXT(n);
        bool is_done = false;
        if (entry->status == Registry_exited) {
            int time = 0;
            // With the ship gone its subsystems cannot be read, so the log has to show the reveal.
            // A missing entry settles the whole answer as known false.
            if (!mission_log_find_nth(LOG_CAP_SUBSYS_CARGO_REVEALED, entry->name, subsystem, 1, &time)) {
                return SEXP_KNOWN_FALSE;
            }
            is_done = sexp_seconds_since(time) >= delay;
            if (is_done) {
                Sexp_nodes[n].value = SEXP_KNOWN_TRUE;
            }
        } else if (entry->shipp != nullptr) {
            // A present ship is judged from its live subsystem and no mark is set, so the answer
            // is worked out afresh each time. A ship entry that has no ship object skips this
            // branch and leaves the subsystem pending.
            const ship_subsys* ss = ship_subsystem_by_name(entry->shipp, subsystem);
            if (ss == nullptr) {
                // No such subsystem counts as revealed at the start.
                is_done = sexp_log_seconds(Missiontime) >= delay;
            } else {
                is_done = ss->flags[Ship::Subsystem_Flags::Cargo_revealed] &&
                          sexp_seconds_since(ss->cargo_revealed_time) >= delay;
            }
        }
        if (!is_done) {
            ++pending;
        }
    }
    directive_value_add(pending);
    // Plain true, as in known_for_each; a list with no subsystems is true as well.
    return pending == 0 ? SEXP_TRUE : SEXP_FALSE;
}
