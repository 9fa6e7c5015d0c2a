// Which implementation carries out each built-in operator code, with which
// values besides the first-argument node, and how its result becomes the
// operator's result. eval_sexp asks it for every operator it evaluates.
#pragma once

#include <array>
#include <cstdint>

// The kind of body a route leads to. `own`: a body that serves this operator
// alone; the others name a body shared by several operators, which tells them
// apart by the route's extra values.
enum class sexp_target : std::uint8_t {
    no_case, // no built-in implementation: an operator defined in Lua, or none
    own,
    do_for_valid_arguments, // only meaningful under an argument conditional
    number_compare,         // extra: operator code
    string_compare,         // extra: operator code
    conditional,            // extra: operator code
    random_of,              // extra: 1 for the multiple form; gets the condition
    in_sequence,            // gets the condition
    for_counter,            // gets the condition
    for_players,            // gets the condition
    ship_collection,        // extra: operator code; gets the condition
    argument_validity,      // extra: 1 to invalidate
    key_reset,
    training_msg,
    previous_goal_status,       // extra: goal status
    previous_event_status,      // extra: event status
    event_delay,                // extra: 1 for the true test, 1 for milliseconds
    is_destroyed,               // no latest-time output
    is_subsystem_destroyed,     // no latest-time output
    has_arrived,                // no latest-time output
    has_departed,               // no latest-time output
    disabled_or_disarmed,       // extra: 1 for disabled; no latest-time output
    disabled_or_disarmed_delay, // extra: 1 for disabled
    waypoints_done,             // extra: delay 0, count 1
    docking,                    // extra: operator code
    percent_ships,              // extra: operator code
    cargo_known,                // extra: 1 for the delay form
    stealth_test,               // extra: ship flag index
    energy_setter,              // extra: operator code
    object_position,            // extra: axis 0, 1, 2
    object_angle,               // extra: pitch, bank, heading as 0, 1, 2
    object_speed,               // extra: axis
    set_object_speed,           // extra: axis
    object_distance,            // extra: measure 0 centre to centre, 1 to the centre, 2 to the bounding box
    subsystem_distance,         // extra: measure 1 to the centre, 2 to the bounding box
    maneuver,                   // extra: operator code
    set_object_facing,          // extra: 1 for the object form
    has_weapon,                 // extra: operator code
    player_statistic,           // extra: operator code
    ammo_count,                 // extra: turret, primary, percent
    set_ammo,                   // extra: turret, primary
    script_eval,                // extra: mode, block
    ship_flag,                  // extra: object flag, ship flag, parse-object flag (-1 none), send, set
    subsystem_flag,             // extra: flag index, send, set (-1: from the arguments)
    ship_change_name,           // extra: 1 for the alternate name
    kamikaze,                   // extra: 1
    targetable_as_bomb,         // extra: 1 to make targetable
    friendly_stealth,           // extra: 1 for invisible
    stealthy,                   // extra: 1 for stealthy
    visible,                    // extra: 1 for visible
    turret_protect,             // extra: 1 to protect
    tech_intel,                 // extra: 1 for the xstr form, 1 to remove
    builtin_messages,           // extra: 1 to enable
    jettison_cargo,             // extra: 1 for the form without delay
    add_background_bitmap,      // extra: 1 for a sun
    fire_beam,                  // extra: 1 for coordinates
    lock_primary_weapon,        // extra: 1 to lock
    lock_secondary_weapon,      // extra: 1 to lock
    lock_afterburner,           // extra: 1 to lock
    set_weapon,                 // extra: 1 for primary
};

// How the implementation's result becomes the operator's result.
enum class sexp_result_rule : std::uint8_t {
    passed,              // unchanged
    true_result,         // SEXP_TRUE (actions)
    known_true_result,   // SEXP_KNOWN_TRUE
    nan_after_tree_reset // the argument tree's values go back to unknown; SEXP_NAN
};

struct sexp_route;

// What a body is given: the operator's code and atom, its first argument (-1
// for none), the node of the conditional it stands under, and its route.
struct sexp_call {
    int op_code;
    int op_node;
    int node;
    int condition_node;
    const sexp_route& route;
};

// Carries an operator out and gives its value.
using sexp_body = int (*)(const sexp_call& call);

// A body shared by several operators, with the target that names it.
struct sexp_family {
    sexp_target target;
    sexp_body body;
};

// Each built-in operator's row names its body, in one of three forms: a query
// on the first argument, whose result is the value; an action on the first
// argument, whose value is SEXP_TRUE; or a body given the whole call (an own
// body, or a family's with the route's extra values).
struct sexp_route {
    constexpr sexp_route(int code, int (*query)(int node), sexp_result_rule result = sexp_result_rule::passed)
        : code(code), target(sexp_target::own), result(result), extra{}, query(query)
    {
    }
    constexpr sexp_route(int code, void (*action)(int node), sexp_result_rule result = sexp_result_rule::passed)
        : code(code), target(sexp_target::own), result(result), extra{}, action(action)
    {
    }
    constexpr sexp_route(int code, sexp_body body, sexp_result_rule result = sexp_result_rule::passed)
        : code(code), target(sexp_target::own), result(result), extra{}, body(body)
    {
    }
    constexpr sexp_route(int code, const sexp_family& family, sexp_result_rule result = sexp_result_rule::passed,
        std::array<int, 5> extra = {})
        : code(code), target(family.target), result(result), extra(extra), body(family.body)
    {
    }

    int code;
    sexp_target target;
    sexp_result_rule result;
    std::array<int, 5> extra; // by target, as listed above; unused ones 0
    // At most one is set; none for an operator without a built-in body.
    int (*query)(int node) = nullptr;
    void (*action)(int node) = nullptr;
    sexp_body body = nullptr;
};

// The route of a built-in operator code; null for any other code.
const sexp_route* sexp_route_of(int code);

// Carries out the operator whose atom is op_node (its code op_code): the
// operator's result in value and true, or false when the code's route leads
// to no implementation (no case, or an implementation not built yet).
bool sexp_dispatch(int op_code, int op_node, int condition_node, int& value);
