// Training operators: what the player pressed, targeted, ordered and flew,
// and the training context that the fly-path and speed checks arm.
#include "sexp/sexp_training_operators.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"

#include "globalincs/held_int.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudsquadmsg.h"
#include "io/controlsconfig.h"
#include "io/keynames.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiontraining.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

// Answers training operators from recorded state: key use, the order history and training_watch,
// which holds the player's target, speed and progress along a path. The two context setters arm a
// check by raising its flag and clearing its progress; the operators here then only read that
// progress and do not advance it. A context must therefore be set before its operators can answer
// true, and training_context_reset disarms everything at once. Time arguments are given in seconds
// and compared in milliseconds.
training_watch_record training_watch;

namespace {

// The optional seconds argument at node: true with the milliseconds when
// present and a number; false with early for not-a-number (SEXP_FALSE) or
// never-a-number (SEXP_KNOWN_FALSE).
bool read_seconds(int node, int& ms, int& early)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    const int seconds = sexp_eval_number(node, is_nan, is_nan_forever);
    // The lasting case is tested first, so if both flags are set the final answer wins over the
    // open one.
    if (is_nan_forever) {
        early = SEXP_KNOWN_FALSE;
        return false;
    }
    if (is_nan) {
        early = SEXP_FALSE;
        return false;
    }
    // Stamps count milliseconds, so an argument of 3 is compared as 3000.
    ms = int_held_product(seconds, 1000);
    return true;
}

// The player's target, with the optional seconds test.
int player_target_test(int objnum, int seconds_node)
{
    // The unset mark is tested separately, so an object number that happened to equal it could not
    // pass for a target.
    if (Player_ai == nullptr || training_watch.target_object == UNINITIALIZED || objnum != training_watch.target_object) {
        return SEXP_FALSE;
    }
    if (seconds_node != -1) {
        int ms = 0;
        int early = SEXP_FALSE;
        if (!read_seconds(seconds_node, ms, early)) {
            return early;
        }
        // The time runs from target_stamp, so the right target alone is not enough until the
        // interval has passed.
        if (!stamp_time_elapsed(training_watch.target_stamp, ms)) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

// The watch stores the path's index, not a pointer, so the list is looked up at each use. A
// negative index means no path and gives null, which callers must test.
waypoint_list* training_path()
{
    return training_watch.path >= 0 ? waypoint_list_by_index(training_watch.path) : nullptr;
}

// The waypoint operators ask this first, because the path and waypoint fields mean something only
// while the flag is set.
bool fly_path_armed()
{
    return (training_watch.flags & TRAINING_CONTEXT_FLY_PATH) != 0;
}

} // namespace

void training_context_reset()
{
    // Assigning a fresh record returns every field to its default, so a field added to the record
    // with a default is reset here too.
    training_watch = training_watch_record();
}

int sexp_key_pressed(int node)
{
    if (node == -1) {
        return SEXP_FALSE;
    }
    const int action = action_index_from_key_text(CTEXT(node));
    // A last_used of 0 stands for a control not pressed since the last reset, the value
    // sexp_key_reset writes. The range test comes first because the action indexes the table.
    if (action < 0 || action >= CCFG_MAX || Control_actions[static_cast<std::size_t>(action)].last_used == 0) {
        return SEXP_FALSE;
    }
    const int seconds_node = CDR(node);
    if (seconds_node == -1) {
        return SEXP_TRUE;
    }
    int ms = 0;
    int early = SEXP_FALSE;
    if (!read_seconds(seconds_node, ms, early)) {
        return early;
    }
    // With a seconds argument, the press must lie at least that long in the past, so the answer
    // can be false right after the key was used and true later.
    return stamp_time_elapsed(Control_actions[static_cast<std::size_t>(action)].last_used, ms) ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_ignore_key(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    const int count = sexp_eval_number(node, is_nan, is_nan_forever);
    // Leaves before the record is started, so neither the local table nor the clients see an
    // unusable count.
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(count);
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        const int action = action_index_from_key_text(CTEXT(n));
        if (action >= 0 && action < CCFG_MAX) {
            Ignored_keys[action] = count;
        }
        // A key without a control is still sent, as -1, so the record holds one integer for each
        // key named; the replay skips it.
        Current_sexp_network_packet.send_int(action >= 0 && action < CCFG_MAX ? action : -1);
    }
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

int sexp_targeted(int node)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_FALSE;
    }
    if (entry->status == Registry_exited || entry->objp == nullptr) {
        return SEXP_KNOWN_FALSE;
    }
    const int seconds_node = CDR(node);
    const int result = player_target_test(OBJ_INDEX(entry->objp), seconds_node);
    // An open or final answer from the target test is passed on unchanged, before the subsystem is
    // looked at.
    if (result != SEXP_TRUE) {
        return result;
    }
    // The subsystem is the third argument, so it can be given only together with the seconds.
    const int subsystem_node = seconds_node != -1 ? CDR(seconds_node) : -1;
    if (subsystem_node != -1) {
        // Having no subsystem targeted is an open answer, since the player may still pick one.
        if (training_watch.targeted_subsystem == nullptr || training_watch.targeted_subsystem->system_info == nullptr) {
            return SEXP_FALSE;
        }
        return compare_ignoring_plural(training_watch.targeted_subsystem->system_info->subobj_name, CTEXT(subsystem_node)) == 0
                   ? SEXP_TRUE
                   : SEXP_FALSE;
    }
    return SEXP_TRUE;
}

int sexp_node_targeted(int node)
{
    const jump_node* jnp = jump_node_by_name(CTEXT(node));
    if (jnp == nullptr) {
        return SEXP_FALSE;
    }
    // Jump nodes share the target test with ships, so the object number and the optional seconds
    // are judged by the same rules.
    return player_target_test(jnp->get_objnum(), CDR(node));
}

int sexp_speed(int node)
{
    if (!(training_watch.flags & TRAINING_CONTEXT_SPEED) || training_watch.speed_in_range == 0) {
        return SEXP_FALSE;
    }
    int ms = 0;
    int early = SEXP_FALSE;
    if (!read_seconds(node, ms, early)) {
        return early;
    }
    // Success is final, so dropping out of the speed range afterwards does not undo it; a failure
    // stays open and can be asked again.
    return stamp_time_elapsed(training_watch.speed_stamp, ms) ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int sexp_weapons_depleted(int node, bool primaries)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        // The result is a number, not a truth value, so a ship yet to arrive gives not-a-number
        // and one that has left gives the lasting form.
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    const ship_weapon_state& weapons = entry->shipp->weapons;
    int banks = 0;
    int empty = 0;
    if (primaries) {
        // The loop is bounded by the ship's own bank count and by the array size, so a count that
        // is too large cannot read past the array.
        for (int i = 0; i < weapons.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
            const int w = weapons.primary_bank_weapons[i];
            // Only ballistic primaries are counted; other primaries and empty slots are skipped
            // and affect neither total.
            if (w < 0 || w >= weapon_info_size() ||
                !Weapon_info[static_cast<std::size_t>(w)].wi_flags[Weapon::Info_Flags::Ballistic]) {
                continue;
            }
            ++banks;
            if (weapons.primary_bank_ammo[i] == 0) {
                ++empty;
            }
        }
    } else {
        for (int i = 0; i < weapons.num_secondary_banks && i < SHIP_BANK_SECONDARIES; ++i) {
            ++banks;
            if (weapons.secondary_bank_ammo[i] == 0) {
                ++empty;
            }
        }
    }
    // All counted banks must be empty: two banks with one empty compare 2 with 1 and give 0. When
    // no bank is counted, 0 equals 0 and the answer is 1.
    return banks == empty ? 1 : 0;
}

int sexp_order(int node)
{
    const int order_node = CDR(node);
    if (order_node == -1) {
        return SEXP_FALSE;
    }
    const int target_node = CDR(order_node);
    const char* target = target_node != -1 ? CTEXT(target_node) : nullptr;
    // The 0 and the two nulls leave time, player ship and subsystem out, as in the short form of
    // sexp_query_orders; only the target can narrow the search.
    return squadmsg_history_query(CTEXT(node), CTEXT(order_node), target, 0, nullptr, nullptr) ? SEXP_TRUE
                                                                                              : SEXP_FALSE;
}

int sexp_reset_orders()
{
    // Empties the history that sexp_order and sexp_query_orders search, so orders given before
    // this no longer count.
    Squadmsg_history.clear();
    return SEXP_TRUE;
}

int sexp_waypoint_missed()
{
    // The player has run ahead of the goal: with goal 2, reaching waypoint 3 answers true and
    // reaching 2 does not.
    return fly_path_armed() && training_watch.reached_waypoint > training_watch.goal_waypoint ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_waypoint_twice()
{
    // The waypoint just before the goal is the normal last one, so only an earlier one counts as a
    // return: with goal 3, a reached waypoint of 2 is false and 1 is true.
    return fly_path_armed() && training_watch.reached_waypoint < training_watch.goal_waypoint - 1 ? SEXP_TRUE
                                                                                                : SEXP_FALSE;
}

int sexp_path_flown()
{
    const waypoint_list* path = training_path();
    if (!fly_path_armed() || path == nullptr) {
        return SEXP_FALSE;
    }
    // Waypoints count from 0, so a goal equal to the size lies one past the last: a path of four
    // is flown when the goal is 4.
    return training_watch.goal_waypoint == static_cast<int>(path->get_waypoints().size()) ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_set_training_context_fly_path(int node)
{
    waypoint_list* path = find_matching_waypoint_list(CTEXT(node));
    // An unknown path leaves a context armed earlier as it was.
    if (path == nullptr) {
        return SEXP_TRUE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    // The distance belongs to the per-frame check; only its number matters here.
    sexp_eval_number(CDR(node), is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    training_watch.flags |= TRAINING_CONTEXT_FLY_PATH;
    training_watch.path = waypoint_list_index(path);
    training_watch.goal_waypoint = 0;
    // Starting one below the goal of 0 keeps both sexp_waypoint_missed and sexp_waypoint_twice
    // false until a waypoint is reached.
    training_watch.reached_waypoint = -1;
    return SEXP_TRUE;
}

int sexp_set_training_context_speed(int node)
{
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    int minimum = 0;
    int maximum = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, minimum, maximum);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    training_watch.flags |= TRAINING_CONTEXT_SPEED;
    // Clears what an earlier context left behind, so sexp_speed cannot answer from the old range.
    training_watch.speed_in_range = 0;
    return SEXP_TRUE;
}

int sexp_flash_hud_gauge(int node)
{
    const char* name = CTEXT(node);
    for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
        if (stricmp_ascii(hud_gauge_config_names[i], name) == 0) {
            hud_gauge_start_flash(i);
            Current_sexp_network_packet.start_callback();
            // Only the index travels, so host and client must have the same gauge order. A name
            // that matches no gauge sends nothing and still answers true.
            Current_sexp_network_packet.send_int(i);
            Current_sexp_network_packet.end_callback();
            break;
        }
    }
    return SEXP_TRUE;
}

int sexp_special_check(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    const int number = sexp_eval_number(node, is_nan, is_nan_forever);
    if (is_nan_forever) {
        return SEXP_KNOWN_FALSE;
    }
    if (is_nan) {
        return SEXP_FALSE;
    }
    // Answered before the player checks, so this number does not need a player ship.
    if (number == 2000) {
        return Training_failure ? 1 : 0;
    }
    return sexp_special_training_check(number);
}
