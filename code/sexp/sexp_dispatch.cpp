/*
 * Carries out one built-in operator of a formula by looking its code up in a constant table of
 * routes. sexp_dispatch takes the operator's code and node, gets the route from sexp_route_of, and
 * calls the query, action or body it holds. The route's result rule then keeps the value or puts a
 * fixed one in its place. Operators that share a function go through a sexp_family, and the extra
 * values in their routes tell them apart. The lookup table is built on the first use and only read
 * afterwards.
 */
#include "sexp/sexp_dispatch.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_ammo.h"
#include "sexp/sexp_object_operators.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_turret_actions.h"
#include "sexp/sexp_environment_operators.h"
#include "sexp/sexp_training_operators.h"
#include "sexp/sexp_training_checks.h"
#include "sexp/sexp_ai_team_operators.h"
#include "sexp/sexp_hud_operators.h"
#include "sexp/sexp_sound_operators.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_weapon_banks.h"
#include "sexp/sexp_subsystem_system_actions.h"
#include "sexp/sexp_damage_class_actions.h"
#include "sexp/sexp_turret_beam_actions.h"
#include "sexp/sexp_view_actions.h"
#include "sexp/sexp_nav_player_operators.h"
#include "sexp/sexp_arrival_escort_operators.h"

#include "ai/autopilot.h"
#include "globalincs/pstypes.h"

#include <vector>

namespace {

using T = sexp_target;
using R = sexp_result_rule;

// clang-format off
// Bodies shared by several operators, told apart by their routes' extra values.
constexpr sexp_family Do_for_valid_arguments{T::do_for_valid_arguments, [](const sexp_call&) {
    // Its conditional carries it out; met here, it has no value.
    report_warning(LOCATION, "do-for-valid-arguments was encountered in eval_sexp()!");
    // The operator has a body, so sexp_dispatch still reports it as handled and the caller
    // receives this marker as the value.
    return UNINITIALIZED;
}};
// Each route gives its own operator code as extra[0], which compare_passes switches on. The first
// argument is held against every later one, not each against its neighbour: (> 9 5 7) is true
// because 9 > 5 and 9 > 7, although 5 > 7 is false. The value is passed on unchanged because a
// not-a-number argument can make it SEXP_FALSE or SEXP_KNOWN_FALSE, and that difference must
// survive.
constexpr sexp_family Number_compare{T::number_compare, [](const sexp_call& call) {
    return sexp_number_compare(call.node, call.route.extra[0]);
}};
// extra[0] has to be one of the three OP_STRING_ codes that sexp_string_compare knows; with
// another code it warns for each further argument and the comparison passes. The first text is
// held against each later one, so greater-than on "b", "a", "c" fails at the last: "b" comes after
// "a" but not after "c".
constexpr sexp_family String_compare{T::string_compare, [](const sexp_call& call) {
    return sexp_string_compare(call.node, call.route.extra[0]);
}};
// Five operators share eval_conditional and hand it their own code. OP_WHEN, OP_WHEN_ARGUMENT and
// OP_IF_THEN_ELSE keep the value it returns. OP_EVERY_TIME and OP_EVERY_TIME_ARGUMENT have the
// rule nan_after_tree_reset, so their value is dropped once the call has been made.
constexpr sexp_family Conditional{T::conditional, [](const sexp_call& call) {
    return eval_conditional(call.node, call.route.extra[0]);
}};
// Gets the operator's own node and the condition node, unlike the comparisons above, which need
// only the first argument. The condition node is whatever the caller of sexp_dispatch passed in.
// extra[0] is 0 for OP_RANDOM_OF and 1 for OP_RANDOM_MULTIPLE_OF.
constexpr sexp_family Random_of{T::random_of, [](const sexp_call& call) {
    return sexp_random_of(call.op_node, call.condition_node, call.route.extra[0] != 0);
}};
// The first parameter is the operator's node, not its first argument. Passing call.node here would
// still compile, as both are plain ints, but would start the function one node too far along.
constexpr sexp_family In_sequence{T::in_sequence, [](const sexp_call& call) {
    return sexp_in_sequence(call.op_node, call.condition_node);
}};
// Takes the operator's node and the condition node in the same order as sexp_in_sequence.
constexpr sexp_family For_counter{T::for_counter, [](const sexp_call& call) {
    return sexp_for_counter(call.op_node, call.condition_node);
}};
constexpr sexp_family For_players{T::for_players, [](const sexp_call& call) {
    return sexp_for_players(call.op_node, call.condition_node);
}};
// One function serves the four operators that go by class, type, team or species. The operator
// code in extra[0] is what tells it which of these the arguments name.
constexpr sexp_family Ship_collection{T::ship_collection, [](const sexp_call& call) {
    return sexp_for_ship_collection(call.op_node, call.condition_node, call.route.extra[0]);
}};
// extra[0] is 1 for OP_INVALIDATE_ARGUMENT and 0 for OP_VALIDATE_ARGUMENT, so true makes an
// argument invalid. sexp_change_goal_validity, used further down, takes its flag the other way
// round. The operator's node is passed, as with the other argument operators.
constexpr sexp_family Argument_validity{T::argument_validity, [](const sexp_call& call) {
    change_argument_validity(call.op_node, call.route.extra[0] != 0);
    return SEXP_TRUE;
}};
// Both key-reset operators do the same work and differ only in the result rule of their routes.
// OP_KEY_RESET ends as SEXP_KNOWN_TRUE, a settled answer, while OP_KEY_RESET_MULTIPLE ends as
// SEXP_TRUE, which leaves it open to being evaluated again. The value returned here is replaced in
// both cases.
constexpr sexp_family Key_reset{T::key_reset, [](const sexp_call& call) {
    sexp_key_reset(call.node);
    return SEXP_TRUE;
}};
// extra[0] names the status asked for: 1 for true, 0 for false and 2 for incomplete. The event
// family below uses another numbering, so the values cannot be carried from one to the other.
constexpr sexp_family Previous_goal_status{T::previous_goal_status, [](const sexp_call& call) {
    return sexp_previous_goal_status(call.node, call.route.extra[0]);
}};
// Here 2 asks for true, 3 for false and 4 for incomplete. A 2 therefore means true for an event
// but incomplete for a goal.
constexpr sexp_family Previous_event_status{T::previous_event_status, [](const sexp_call& call) {
    return sexp_previous_event_status(call.node, call.route.extra[0]);
}};
// The first extra value tells the true form from the false form, the second tells a delay in
// milliseconds from the ordinary one. OP_IS_EVENT_FALSE_MSECS_DELAY, for example, has {0, 1}: the
// false form, with milliseconds. The forms without a delay call sexp_event_status directly
// instead.
constexpr sexp_family Event_delay{T::event_delay, [](const sexp_call& call) {
    return sexp_event_delay_status(call.node, call.route.extra[0] != 0, call.route.extra[1] != 0);
}};
// The delayed form has a function and a route of its own and does not pass through here. The same
// split holds for subsystem destruction, arrival and departure below.
constexpr sexp_family Is_destroyed{T::is_destroyed, [](const sexp_call& call) {
    return sexp_is_destroyed(call.node, nullptr);
}};
constexpr sexp_family Is_subsystem_destroyed{T::is_subsystem_destroyed, [](const sexp_call& call) {
    return sexp_is_subsystem_destroyed(call.node, nullptr);
}};
constexpr sexp_family Has_arrived{T::has_arrived, [](const sexp_call& call) {
    return sexp_has_arrived(call.node, nullptr);
}};
constexpr sexp_family Has_departed{T::has_departed, [](const sexp_call& call) {
    return sexp_has_departed(call.node, nullptr);
}};
// extra[0] is 1 for disabled and 0 for disarmed. The delayed family below uses the same values, so
// each operator and its delayed form carry the same number.
constexpr sexp_family Disabled_or_disarmed{T::disabled_or_disarmed, [](const sexp_call& call) {
    return sexp_is_disabled_or_disarmed(call.node, call.route.extra[0] != 0, nullptr);
}};
// Has one parameter fewer than the call without a delay, but the flag keeps its meaning: true for
// disabled, false for disarmed.
constexpr sexp_family Disabled_or_disarmed_delay{T::disabled_or_disarmed_delay, [](const sexp_call& call) {
    return sexp_is_disabled_or_disarmed_delay(call.node, call.route.extra[0] != 0);
}};
// Reads the second extra value, not the first. The route carries {0, 1}, so the function receives
// 1; moving the value to the first place would change what it gets.
constexpr sexp_family Waypoints_done{T::waypoints_done, [](const sexp_call& call) {
    return sexp_are_waypoints_done(call.node, call.route.extra[1], nullptr);
}};
// Docked and undocked, each with and without a delay, are four operators on one function, which
// tells them apart by the operator code.
constexpr sexp_family Docking{T::docking, [](const sexp_call& call) {
    return sexp_has_docked_or_undocked(call.node, call.route.extra[0]);
}};
// The destroyed, disabled, disarmed, departed and arrived percentages share one function. Each
// route repeats its own code as the extra value, and the two must stay the same, or an operator
// would give another one's percentage.
constexpr sexp_family Percent_ships{T::percent_ships, [](const sexp_call& call) {
    return sexp_percent_ships(call.node, call.route.extra[0]);
}};
// extra[0] is 0 for OP_IS_CARGO_KNOWN and 1 for OP_IS_CARGO_KNOWN_DELAY, so true stands for the
// form with a delay. The cargo of a capital ship's subsystem has a separate function.
constexpr sexp_family Cargo_known{T::cargo_known, [](const sexp_call& call) {
    return sexp_is_cargo_known(call.node, call.route.extra[0] != 0);
}};
// The flag is 1 to enable and 0 to disable.
constexpr sexp_family Builtin_messages{T::builtin_messages, [](const sexp_call& call) {
    sexp_builtin_messages(call.node, call.route.extra[0] != 0);
    return SEXP_TRUE;
}};
// Here 0 is the form with a delay and 1 the one without, the reverse of the cargo-known family
// above.
constexpr sexp_family Jettison_cargo{T::jettison_cargo, [](const sexp_call& call) {
    sexp_jettison_cargo(call.node, call.route.extra[0] != 0);
    return SEXP_TRUE;
}};
// The flag is 0 for a background bitmap and 1 for a sun. The matching remove operators pass the
// same distinction as false and true to sexp_remove_background_bitmap.
constexpr sexp_family Add_background_bitmap{T::add_background_bitmap, [](const sexp_call& call) {
    sexp_add_background_bitmap(call.node, call.route.extra[0] != 0);
    return SEXP_TRUE;
}};
// The first extra value marks the XSTR forms, the second marks removal. OP_TECH_REMOVE_INTEL has
// {0, 1} and OP_TECH_ADD_INTEL_XSTR has {1, 0}, so swapping the two places would exchange these
// operators.
constexpr sexp_family Tech_intel{T::tech_intel, [](const sexp_call& call) {
    sexp_tech_intel(call.node, call.route.extra[0] != 0, call.route.extra[1] != 0);
    return SEXP_TRUE;
}};
// The first three extra values are flag numbers handed on as they are. In each route of this
// family one of the first two is -1 and the other holds a number. The last value is 1 to set and 0
// to clear. The fourth is 1 only for the two shield operators, where OP_SHIELDS_ON has 0 in the
// last place and OP_SHIELDS_OFF has 1: what is set there stands for shields being off.
constexpr sexp_family Ship_flag{T::ship_flag, [](const sexp_call& call) {
    const std::array<int, 5>& extra = call.route.extra;
    return sexp_ship_flag_operator(call.node, extra[0], extra[1], extra[2], extra[3] != 0, extra[4] != 0);
}};
// 1 makes ships visible and 0 makes them invisible.
constexpr sexp_family Visible{T::visible, [](const sexp_call& call) {
    return sexp_ships_visible(call.node, call.route.extra[0] != 0);
}};
// 1 makes ships stealthy and 0 takes it back.
constexpr sexp_family Stealthy{T::stealthy, [](const sexp_call& call) {
    return sexp_ships_stealthy(call.node, call.route.extra[0] != 0);
}};
// True stands for invisible, as the function's name says, so OP_FRIENDLY_STEALTH_INVISIBLE has 1.
// This is the reverse of the plain visibility family, where 1 means visible.
constexpr sexp_family Friendly_stealth{T::friendly_stealth, [](const sexp_call& call) {
    return sexp_friendly_stealth_invisible(call.node, call.route.extra[0] != 0);
}};
// 1 makes ships targetable as bombs and 0 undoes it.
constexpr sexp_family Targetable_as_bomb{T::targetable_as_bomb, [](const sexp_call& call) {
    return sexp_ships_targetable_as_bomb(call.node, call.route.extra[0] != 0);
}};
// The flag is 1 for OP_TURRET_PROTECT_SHIP and 0 for its opposite. Turret protection has a
// function of its own, while the plain and the beam protection go through the ship flag family.
constexpr sexp_family Turret_protect{T::turret_protect, [](const sexp_call& call) {
    return sexp_turret_protect_ships(call.node, call.route.extra[0] != 0);
}};
constexpr sexp_family Kamikaze{T::kamikaze, [](const sexp_call& call) {
    return sexp_kamikaze(call.node);
}};
// One function sets both kinds of name: true is the alternative name, false the callsign.
constexpr sexp_family Ship_change_name{T::ship_change_name, [](const sexp_call& call) {
    return sexp_ship_change_name(call.node, call.route.extra[0] != 0);
}};
// The first extra value is a flag number and the second a switch, both handed on unchanged. The
// third is 0 or 1 where the operators form a pair, as with targetable (0) and untargetable (1). It
// is -1 for the four that have no opposite in the table: no-replace, no-live-debris, vanish and
// ignore-if-dead.
constexpr sexp_family Subsystem_flag{T::subsystem_flag, [](const sexp_call& call) {
    return sexp_subsystem_flag_operator(call.node, call.route.extra[0], call.route.extra[1] != 0, call.route.extra[2]);
}};
// The three switches are turret, primary and percentage, in that order. OP_PRIMARY_AMMO_PCT has
// {0, 1, 1}: a ship's primary weapons, as a percentage. OP_TURRET_GET_SECONDARY_AMMO has {1, 0,
// 0}: a turret's secondary weapons, as a count. All of these report a number, so their routes pass
// the value on and never replace it with a truth value.
constexpr sexp_family Ammo_count{T::ammo_count, [](const sexp_call& call) {
    return sexp_ammo_count(call.node, call.route.extra[0] != 0, call.route.extra[1] != 0, call.route.extra[2] != 0);
}};
// The two stealth questions differ only in the flag number they have tested. The value is passed
// on, since the answer of the test is the whole point of the operator.
constexpr sexp_family Stealth_test{T::stealth_test, [](const sexp_call& call) {
    return sexp_ship_flag_test(call.node, call.route.extra[0]);
}};
// Weapon, shield and afterburner energy share one setter that is told by operator code which one
// to change. The matching readers do not share this scheme: they are separate calls to
// sexp_energy_pct and other functions.
constexpr sexp_family Energy_setter{T::energy_setter, [](const sexp_call& call) {
    sexp_set_energy_pct(call.node, call.route.extra[0]);
    return SEXP_TRUE;
}};
// The extra value is the axis: 0 for x, 1 for y and 2 for z.
constexpr sexp_family Object_position{T::object_position, [](const sexp_call& call) {
    return sexp_get_object_coordinate(call.node, call.route.extra[0]);
}};
// The order is pitch 0, bank 1, heading 2, with bank in the middle. Code that assumes pitch,
// heading, bank would exchange the last two.
constexpr sexp_family Object_angle{T::object_angle, [](const sexp_call& call) {
    return sexp_get_object_angle(call.node, call.route.extra[0]);
}};
// Uses the same axis numbers as the position family. The result is a number, so the route passes
// it on.
constexpr sexp_family Object_speed{T::object_speed, [](const sexp_call& call) {
    return sexp_get_object_speed(call.node, call.route.extra[0]);
}};
// The axis numbers match those of the reader above, so the speed written by OP_SET_OBJECT_SPEED_Y
// and the one read by OP_GET_OBJECT_SPEED_Y both use 1.
constexpr sexp_family Set_object_speed{T::set_object_speed, [](const sexp_call& call) {
    sexp_set_object_speed(call.node, call.route.extra[0]);
    return SEXP_TRUE;
}};
// extra[0] chooses how the distance is measured: 0 for OP_DISTANCE, 1 to the center and 2 to the
// bounding box.
constexpr sexp_family Object_distance{T::object_distance, [](const sexp_call& call) {
    return sexp_distance(call.node, call.route.extra[0]);
}};
// Keeps the numbering of the distance family, 1 for center and 2 for bounding box. The value 0
// does not occur here because no subsystem operator corresponds to plain OP_DISTANCE.
constexpr sexp_family Subsystem_distance{T::subsystem_distance, [](const sexp_call& call) {
    return sexp_distance_to_subsystem(call.node, call.route.extra[0]);
}};
// The operator code selects between the general, the rotational and the lateral maneuver, whose
// arguments the shared function reads.
constexpr sexp_family Maneuver{T::maneuver, [](const sexp_call& call) {
    sexp_ship_maneuver(call.node, call.route.extra[0]);
    return SEXP_TRUE;
}};
// 0 is for OP_SET_OBJECT_FACING and 1 for OP_SET_OBJECT_FACING_OBJECT, so true means that another
// object is named as the thing to face.
constexpr sexp_family Set_object_facing{T::set_object_facing, [](const sexp_call& call) {
    sexp_set_object_facing(call.node, call.route.extra[0] != 0);
    return SEXP_TRUE;
}};
// True means the primary weapons and false the secondary ones.
constexpr sexp_family Set_weapon{T::set_weapon, [](const sexp_call& call) {
    return sexp_set_weapon(call.node, call.route.extra[0] != 0);
}};
// The switches are turret and primary, the first two of the ammunition reader's three.
// OP_TURRET_SET_SECONDARY_AMMO has {1, 0}. There is no place for a percentage here.
constexpr sexp_family Set_ammo{T::set_ammo, [](const sexp_call& call) {
    return sexp_set_ammo(call.node, call.route.extra[0] != 0, call.route.extra[1] != 0);
}};
// The flag is 1 to lock and 0 to unlock. The two numbers belong to the primary weapons and are
// fixed here instead of in the routes, because they are the same for both directions; a route of
// this family therefore carries only the direction.
constexpr sexp_family Lock_primary_weapon{T::lock_primary_weapon, [](const sexp_call& call) {
    return sexp_weapon_lock(call.node, 42, 39, call.route.extra[0] != 0, false);
}};
// Has the same shape as the primary form, with the pair of numbers for secondary weapons. Mixing
// up the pairs would compile and lock the wrong kind of weapon.
constexpr sexp_family Lock_secondary_weapon{T::lock_secondary_weapon, [](const sexp_call& call) {
    return sexp_weapon_lock(call.node, 43, 40, call.route.extra[0] != 0, false);
}};
// Differs from the two weapon locks in more than its number: the second number is -1 and the last
// argument is true, where both weapon forms pass false.
constexpr sexp_family Lock_afterburner{T::lock_afterburner, [](const sexp_call& call) {
    return sexp_weapon_lock(call.node, 49, -1, call.route.extra[0] != 0, true);
}};
// The flag is 1 for OP_FIRE_BEAM_AT_COORDINATES and 0 for OP_FIRE_BEAM. The true_result rule of
// both routes replaces the value returned here.
constexpr sexp_family Fire_beam{T::fire_beam, [](const sexp_call& call) {
    return sexp_fire_beam(call.node, call.route.extra[0] != 0);
}};
// The operator code is turned into a truth value here: OP_HAS_PRIMARY_WEAPON gives true and any
// other code gives false, which then stands for secondary weapons.
constexpr sexp_family Has_weapon{T::has_weapon, [](const sexp_call& call) {
    return sexp_has_weapon(call.node, call.route.extra[0] == OP_HAS_PRIMARY_WEAPON);
}};
// The first extra value differs with the kind of result: 1 for the number form, 6 for the string
// form and 3 for the two plain forms. The second is 1 only for OP_SCRIPT_EVAL_BLOCK. The rule is
// passed in all four routes, so what the script evaluation returns is the operator's value.
constexpr sexp_family Script_eval{T::script_eval, [](const sexp_call& call) {
    return sexp_script_eval(call.node, call.route.extra[0], call.route.extra[1] != 0);
}};
// Kills, assists, score, deaths and respawns left come from one function that goes by the operator
// code. Kills by type and by class have functions of their own.
constexpr sexp_family Player_statistic{T::player_statistic, [](const sexp_call& call) {
    return sexp_player_data(call.node, call.route.extra[0]);
}};
// The value of the call is dropped: the route's rule makes the operator answer SEXP_TRUE.
constexpr sexp_family Training_msg{T::training_msg, [](const sexp_call& call) {
    return sexp_training_msg(call.node);
}};
// For operators that have a code but nothing to carry out, such as the AI orders and OP_GOALS. The
// null body makes sexp_dispatch return false, the same answer as for a code without a route, and
// leaves the caller's value untouched. sexp_route_of still finds these routes.
constexpr sexp_family No_body{T::no_case, nullptr};

// One route per built-in operator, in the operator table's order; each names its body.
constexpr sexp_route Sexp_routes[] = {
    {OP_PLUS, [](const sexp_call& call) { return sexp_arithmetic(call.node, OP_PLUS); }},
    {OP_MINUS, [](const sexp_call& call) { return sexp_arithmetic(call.node, OP_MINUS); }},
    {OP_MUL, [](const sexp_call& call) { return sexp_arithmetic(call.node, OP_MUL); }},
    {OP_DIV, [](const sexp_call& call) { return sexp_arithmetic(call.node, OP_DIV); }},
    {OP_MOD, [](const sexp_call& call) { return sexp_arithmetic(call.node, OP_MOD); }},
    {OP_RAND, [](const sexp_call& call) { return sexp_rand(call.node, false); }},
    {OP_RAND_MULTIPLE, [](const sexp_call& call) { return sexp_rand(call.node, true); }},
    {OP_ABS, sexp_abs},
    {OP_MIN, [](const sexp_call& call) { return sexp_min_max(call.node, false); }},
    {OP_MAX, [](const sexp_call& call) { return sexp_min_max(call.node, true); }},
    {OP_AVG, sexp_avg},
    {OP_POW, sexp_pow},
    {OP_SIGNUM, sexp_signum},
    {OP_IS_NAN, sexp_is_nan},
    {OP_NAN_TO_NUMBER, sexp_nan_to_number},
    {OP_SET_BIT, [](const sexp_call& call) { return sexp_set_bit(call.node, true); }},
    {OP_UNSET_BIT, [](const sexp_call& call) { return sexp_set_bit(call.node, false); }},
    {OP_IS_BIT_SET, sexp_is_bit_set},
    {OP_BITWISE_AND, [](const sexp_call& call) { return sexp_bitwise_fold(call.node, false); }},
    {OP_BITWISE_OR, [](const sexp_call& call) { return sexp_bitwise_fold(call.node, true); }},
    {OP_BITWISE_NOT, sexp_bitwise_not},
    {OP_BITWISE_XOR, sexp_bitwise_xor},
    {OP_TRUE, [](const sexp_call&) { return SEXP_KNOWN_TRUE; }},
    {OP_FALSE, [](const sexp_call&) { return SEXP_KNOWN_FALSE; }},
    {OP_AND, [](const sexp_call& call) { return sexp_and_or(call.node, true); }},
    {OP_AND_IN_SEQUENCE, sexp_and_in_sequence},
    {OP_OR, [](const sexp_call& call) { return sexp_and_or(call.node, false); }},
    {OP_NOT, sexp_not},
    {OP_XOR, sexp_xor},
    {OP_EQUALS, Number_compare, R::passed, {OP_EQUALS}},
    {OP_NOT_EQUAL, Number_compare, R::passed, {OP_NOT_EQUAL}},
    {OP_GREATER_THAN, Number_compare, R::passed, {OP_GREATER_THAN}},
    {OP_GREATER_OR_EQUAL, Number_compare, R::passed, {OP_GREATER_OR_EQUAL}},
    {OP_LESS_THAN, Number_compare, R::passed, {OP_LESS_THAN}},
    {OP_LESS_OR_EQUAL, Number_compare, R::passed, {OP_LESS_OR_EQUAL}},
    {OP_STRING_EQUALS, String_compare, R::passed, {OP_STRING_EQUALS}},
    {OP_STRING_GREATER_THAN, String_compare, R::passed, {OP_STRING_GREATER_THAN}},
    {OP_STRING_LESS_THAN, String_compare, R::passed, {OP_STRING_LESS_THAN}},
    {OP_PERFORM_ACTIONS, sexp_perform_actions},
    {OP_HAS_TIME_ELAPSED, sexp_has_time_elapsed},
    {OP_IS_GOAL_TRUE_DELAY, [](const sexp_call& call) { return sexp_goal_delay_status(call.node, true); }},
    {OP_IS_GOAL_FALSE_DELAY, [](const sexp_call& call) { return sexp_goal_delay_status(call.node, false); }},
    {OP_IS_GOAL_INCOMPLETE, sexp_is_goal_incomplete},
    {OP_IS_EVENT_TRUE, [](const sexp_call& call) { return sexp_event_status(call.node, true); }},
    {OP_IS_EVENT_TRUE_DELAY, Event_delay, R::passed, {1, 0}},
    {OP_IS_EVENT_TRUE_MSECS_DELAY, Event_delay, R::passed, {1, 1}},
    {OP_IS_EVENT_FALSE, [](const sexp_call& call) { return sexp_event_status(call.node, false); }},
    {OP_IS_EVENT_FALSE_DELAY, Event_delay, R::passed, {0, 0}},
    {OP_IS_EVENT_FALSE_MSECS_DELAY, Event_delay, R::passed, {0, 1}},
    {OP_IS_EVENT_INCOMPLETE, sexp_is_event_incomplete},
    {OP_IS_PREVIOUS_GOAL_TRUE, Previous_goal_status, R::passed, {1}},
    {OP_IS_PREVIOUS_GOAL_FALSE, Previous_goal_status, R::passed, {0}},
    {OP_IS_PREVIOUS_GOAL_INCOMPLETE, Previous_goal_status, R::passed, {2}},
    {OP_IS_PREVIOUS_EVENT_TRUE, Previous_event_status, R::passed, {2}},
    {OP_IS_PREVIOUS_EVENT_FALSE, Previous_event_status, R::passed, {3}},
    {OP_IS_PREVIOUS_EVENT_INCOMPLETE, Previous_event_status, R::passed, {4}},
    {OP_IS_DESTROYED, Is_destroyed},
    {OP_IS_DESTROYED_DELAY, sexp_is_destroyed_delay},
    {OP_WAS_DESTROYED_BY_DELAY, sexp_was_destroyed_by_delay},
    {OP_IS_SUBSYSTEM_DESTROYED, Is_subsystem_destroyed},
    {OP_IS_SUBSYSTEM_DESTROYED_DELAY, sexp_is_subsystem_destroyed_delay},
    {OP_IS_DISABLED, Disabled_or_disarmed, R::passed, {1}},
    {OP_IS_DISABLED_DELAY, Disabled_or_disarmed_delay, R::passed, {1}},
    {OP_IS_DISARMED, Disabled_or_disarmed, R::passed, {0}},
    {OP_IS_DISARMED_DELAY, Disabled_or_disarmed_delay, R::passed, {0}},
    {OP_HAS_DOCKED, Docking, R::passed, {OP_HAS_DOCKED}},
    {OP_HAS_DOCKED_DELAY, Docking, R::passed, {OP_HAS_DOCKED_DELAY}},
    {OP_HAS_UNDOCKED, Docking, R::passed, {OP_HAS_UNDOCKED}},
    {OP_HAS_UNDOCKED_DELAY, Docking, R::passed, {OP_HAS_UNDOCKED_DELAY}},
    {OP_HAS_ARRIVED, Has_arrived},
    {OP_HAS_ARRIVED_DELAY, sexp_has_arrived_delay},
    {OP_HAS_DEPARTED, Has_departed},
    {OP_HAS_DEPARTED_DELAY, sexp_has_departed_delay},
    {OP_ARE_WAYPOINTS_DONE, Waypoints_done, R::passed, {0, 1}},
    {OP_ARE_WAYPOINTS_DONE_DELAY, sexp_are_waypoints_done_delay},
    {OP_IS_NAV_VISITED, sexp_is_nav_visited},
    {OP_SHIP_TYPE_DESTROYED, sexp_ship_type_destroyed},
    {OP_PERCENT_SHIPS_DESTROYED, Percent_ships, R::passed, {OP_PERCENT_SHIPS_DESTROYED}},
    {OP_PERCENT_SHIPS_DISABLED, Percent_ships, R::passed, {OP_PERCENT_SHIPS_DISABLED}},
    {OP_PERCENT_SHIPS_DISARMED, Percent_ships, R::passed, {OP_PERCENT_SHIPS_DISARMED}},
    {OP_PERCENT_SHIPS_DEPARTED, Percent_ships, R::passed, {OP_PERCENT_SHIPS_DEPARTED}},
    {OP_PERCENT_SHIPS_ARRIVED, Percent_ships, R::passed, {OP_PERCENT_SHIPS_ARRIVED}},
    {OP_DEPART_NODE_DELAY, sexp_depart_node_delay},
    {OP_DESTROYED_OR_DEPARTED_DELAY, sexp_destroyed_or_departed_delay},
    {OP_IS_CARGO_KNOWN, Cargo_known, R::passed, {0}},
    {OP_TIME_SHIP_DESTROYED, [](const sexp_call& call) {
        // True asks for the time of destruction and false for that of departure; both operators
        // share the function.
        return sexp_time_ship_destroyed_or_departed(call.node, true);
    }},
    {OP_TIME_SHIP_ARRIVED, sexp_time_ship_arrived},
    {OP_TIME_SHIP_DEPARTED, [](const sexp_call& call) {
        return sexp_time_ship_destroyed_or_departed(call.node, false);
    }},
    {OP_TIME_WING_DESTROYED, [](const sexp_call& call) {
        // The flag has the same meaning as for ships: true for destroyed, false for departed.
        return sexp_time_wing_destroyed_or_departed(call.node, true);
    }},
    {OP_TIME_WING_ARRIVED, sexp_time_wing_arrived},
    {OP_TIME_WING_DEPARTED, [](const sexp_call& call) {
        return sexp_time_wing_destroyed_or_departed(call.node, false);
    }},
    {OP_MISSION_TIME, [](const sexp_call&) { return sexp_mission_time(); }},
    {OP_MISSION_TIME_MSECS, [](const sexp_call&) { return sexp_mission_time_msecs(); }},
    {OP_TIME_DOCKED, [](const sexp_call& call) { return sexp_time_docked_or_undocked(call.node, true); }},
    {OP_TIME_UNDOCKED, [](const sexp_call& call) { return sexp_time_docked_or_undocked(call.node, false); }},
    {OP_NUM_SHIPS_IN_BATTLE, sexp_num_ships_in_battle},
    {OP_NUM_SHIPS_IN_WING, sexp_num_ships_in_wing},
    {OP_DIRECTIVE_VALUE, sexp_directive_value},
    {OP_GET_HOTKEY, sexp_get_hotkey},
    {OP_WAS_PROMOTION_GRANTED, [](const sexp_call&) { return sexp_was_promotion_granted(); }},
    {OP_WAS_MEDAL_GRANTED, sexp_was_medal_granted},
    {OP_SKILL_LEVEL_AT_LEAST, sexp_skill_level_at_least},
    {OP_NUM_KILLS, Player_statistic, R::passed, {OP_NUM_KILLS}},
    {OP_NUM_ASSISTS, Player_statistic, R::passed, {OP_NUM_ASSISTS}},
    {OP_NUM_TYPE_KILLS, sexp_num_type_kills},
    {OP_NUM_CLASS_KILLS, sexp_num_class_kills},
    {OP_SHIP_SCORE, Player_statistic, R::passed, {OP_SHIP_SCORE}},
    {OP_TIME_ELAPSED_LAST_ORDER, sexp_time_elapsed_last_order},
    {OP_PLAYER_IS_CHEATING, [](const sexp_call&) { return sexp_player_is_cheating(); }},
    {OP_NUM_PLAYERS, [](const sexp_call&) { return sexp_num_players(); }},
    {OP_TEAM_SCORE, sexp_team_score},
    {OP_SHIP_DEATHS, Player_statistic, R::passed, {OP_SHIP_DEATHS}},
    {OP_RESPAWNS_LEFT, Player_statistic, R::passed, {OP_RESPAWNS_LEFT}},
    {OP_IS_PLAYER, sexp_is_player},
    {OP_IS_IN_MISSION, sexp_is_in_mission},
    {OP_IS_DOCKED, sexp_is_docked},
    {OP_IS_SHIP_VISIBLE, sexp_is_ship_visible},
    {OP_IS_SHIP_STEALTHY, Stealth_test, R::passed, {35}},
    {OP_IS_FRIENDLY_STEALTH_VISIBLE, Stealth_test, R::passed, {34}},
    {OP_IS_IFF, sexp_is_iff},
    {OP_IS_AI_CLASS, sexp_is_ai_class},
    {OP_IS_SHIP_TYPE, [](const sexp_call& call) { return sexp_is_ship_class_or_type(call.node, true); }},
    {OP_IS_SHIP_CLASS, [](const sexp_call& call) { return sexp_is_ship_class_or_type(call.node, false); }},
    {OP_IS_FACING, sexp_is_facing},
    {OP_IS_TAGGED, [](const sexp_call& call) { return sexp_ship_field(call.node, SEXP_SHIP_TAGGED); }},
    {OP_HAS_BEEN_TAGGED_DELAY, sexp_has_been_tagged_delay},
    {OP_ARE_SHIP_FLAGS_SET, sexp_are_ship_flags_set},
    {OP_GET_THROTTLE_SPEED, sexp_get_throttle_speed},
    {OP_CURRENT_SPEED, sexp_current_speed},
    {OP_IS_NAV_LINKED, [](const sexp_call& call) { return sexp_ship_field(call.node, SEXP_SHIP_NAV_LINKED); }},
    {OP_HAS_PRIMARY_WEAPON, Has_weapon, R::passed, {OP_HAS_PRIMARY_WEAPON}},
    {OP_HAS_SECONDARY_WEAPON, Has_weapon, R::passed, {OP_HAS_SECONDARY_WEAPON}},
    {OP_IS_PRIMARY_SELECTED, [](const sexp_call& call) { return sexp_is_bank_selected(call.node, true); }},
    {OP_IS_SECONDARY_SELECTED, [](const sexp_call& call) { return sexp_is_bank_selected(call.node, false); }},
    {OP_PRIMARY_FIRED_SINCE, [](const sexp_call& call) { return sexp_weapon_fired_since(call.node, true); }},
    {OP_SECONDARY_FIRED_SINCE, [](const sexp_call& call) { return sexp_weapon_fired_since(call.node, false); }},
    {OP_PRIMARY_AMMO_PCT, Ammo_count, R::passed, {0, 1, 1}},
    {OP_SECONDARY_AMMO_PCT, Ammo_count, R::passed, {0, 0, 1}},
    {OP_GET_PRIMARY_AMMO, Ammo_count, R::passed, {0, 1, 0}},
    {OP_GET_SECONDARY_AMMO, Ammo_count, R::passed, {0, 0, 0}},
    {OP_GET_NUM_COUNTERMEASURES, [](const sexp_call& call) {
        // sexp_ship_field answers several simple questions about one ship, picked by a SEXP_SHIP_
        // constant. OP_IS_TAGGED, OP_IS_NAV_LINKED and OP_GET_COLLISION_GROUP use it as well.
        return sexp_ship_field(call.node, SEXP_SHIP_COUNTERMEASURES);
    }},
    {OP_WEAPON_ENERGY_PCT, [](const sexp_call& call) { return sexp_energy_pct(call.node, false); }},
    {OP_AFTERBURNER_ENERGY_PCT, [](const sexp_call& call) { return sexp_energy_pct(call.node, true); }},
    {OP_SHIELD_RECHARGE_PCT, [](const sexp_call& call) { return sexp_recharge_pct(call.node, SEXP_ETS_SHIELD); }},
    {OP_WEAPON_RECHARGE_PCT, [](const sexp_call& call) { return sexp_recharge_pct(call.node, SEXP_ETS_WEAPON); }},
    {OP_ENGINE_RECHARGE_PCT, [](const sexp_call& call) { return sexp_recharge_pct(call.node, SEXP_ETS_ENGINE); }},
    {OP_SHIELD_QUAD_LOW, sexp_shield_quad_low},
    {OP_GET_ETS_VALUE, sexp_get_ets_value},
    {OP_IS_IN_TURRET_FOV, sexp_is_in_turret_fov},
    {OP_IS_CARGO_KNOWN_DELAY, Cargo_known, R::passed, {1}},
    {OP_CAP_SUBSYS_CARGO_KNOWN_DELAY, sexp_cap_subsys_cargo_known_delay},
    {OP_IS_CARGO, sexp_is_cargo},
    {OP_SHIELDS_LEFT, sexp_shields_left},
    {OP_HITS_LEFT, sexp_hits_left},
    {OP_HITS_LEFT_SUBSYSTEM, sexp_hits_left_subsystem},
    {OP_HITS_LEFT_SUBSYSTEM_GENERIC, sexp_hits_left_subsystem_generic},
    {OP_HITS_LEFT_SUBSYSTEM_SPECIFIC, sexp_hits_left_subsystem_specific},
    {OP_SIM_HITS_LEFT, sexp_sim_hits_left},
    {OP_GET_DAMAGE_CAUSED, sexp_get_damage_caused},
    {OP_DISTANCE, Object_distance, R::passed, {0}},
    {OP_DISTANCE_TO_CENTER, Object_distance, R::passed, {1}},
    {OP_DISTANCE_TO_BBOX, Object_distance, R::passed, {2}},
    {OP_DISTANCE_CENTER_TO_SUBSYSTEM, Subsystem_distance, R::passed, {1}},
    {OP_DISTANCE_BBOX_TO_SUBSYSTEM, Subsystem_distance, R::passed, {2}},
    {OP_DISTANCE_TO_NAV, sexp_distance_to_nav},
    {OP_NUM_WITHIN_BOX, sexp_num_within_box},
    {OP_IS_IN_BOX, sexp_is_in_box},
    {OP_SPECIAL_WARP_DIST, sexp_special_warp_dist},
    {OP_GET_OBJECT_X, Object_position, R::passed, {0}},
    {OP_GET_OBJECT_Y, Object_position, R::passed, {1}},
    {OP_GET_OBJECT_Z, Object_position, R::passed, {2}},
    {OP_GET_OBJECT_PITCH, Object_angle, R::passed, {0}},
    {OP_GET_OBJECT_BANK, Object_angle, R::passed, {1}},
    {OP_GET_OBJECT_HEADING, Object_angle, R::passed, {2}},
    {OP_GET_OBJECT_SPEED_X, Object_speed, R::passed, {0}},
    {OP_GET_OBJECT_SPEED_Y, Object_speed, R::passed, {1}},
    {OP_GET_OBJECT_SPEED_Z, Object_speed, R::passed, {2}},
    {OP_STRING_TO_INT, sexp_string_to_int},
    {OP_STRING_GET_LENGTH, sexp_string_get_length},
    {OP_SCRIPT_EVAL_NUM, Script_eval, R::passed, {1, 0}},
    {OP_SEND_MESSAGE, sexp_send_message},
    {OP_SEND_MESSAGE_LIST, sexp_send_message_list, R::true_result},
    {OP_SEND_RANDOM_MESSAGE, sexp_send_random_message, R::true_result},
    {OP_SCRAMBLE_MESSAGES, [](const sexp_call& call) { return sexp_scramble_messages(call.node, true); }},
    {OP_UNSCRAMBLE_MESSAGES, [](const sexp_call& call) { return sexp_scramble_messages(call.node, false); }},
    {OP_DISABLE_BUILTIN_MESSAGES, Builtin_messages, R::true_result, {0}},
    {OP_ENABLE_BUILTIN_MESSAGES, Builtin_messages, R::true_result, {1}},
    {OP_SET_PERSONA, sexp_set_persona},
    {OP_SET_DEATH_MESSAGE, sexp_set_death_message},
    {OP_SET_MISSION_MOOD, sexp_set_mission_mood},
    {OP_ADD_GOAL, sexp_add_goal},
    {OP_REMOVE_GOAL, sexp_remove_goal},
    {OP_CLEAR_GOALS, sexp_clear_goals},
    {OP_GOOD_REARM_TIME, sexp_good_rearm_time},
    {OP_GOOD_SECONDARY_TIME, sexp_good_secondary_time},
    {OP_CHANGE_AI_CLASS, sexp_change_ai_class, R::true_result},
    {OP_PLAYER_USE_AI, [](const sexp_call&) {
        // Takes no arguments from the formula; the direction is fixed by the operator. The
        // operator answers SEXP_TRUE whatever the call did, as do the other actions written out in
        // this table.
        sexp_player_use_ai(true);
        return SEXP_TRUE;
    }},
    {OP_PLAYER_NOT_USE_AI, [](const sexp_call&) {
        sexp_player_use_ai(false);
        return SEXP_TRUE;
    }},
    {OP_SET_PLAYER_ORDERS, sexp_set_player_orders},
    {OP_CAP_WAYPOINT_SPEED, sexp_cap_waypoint_speed},
    {OP_PROTECT_SHIP, Ship_flag, R::true_result, {5, -1, 7, 0, 1}},
    {OP_UNPROTECT_SHIP, Ship_flag, R::true_result, {5, -1, 7, 0, 0}},
    {OP_BEAM_PROTECT_SHIP, Ship_flag, R::true_result, {11, -1, 17, 0, 1}},
    {OP_BEAM_UNPROTECT_SHIP, Ship_flag, R::true_result, {11, -1, 17, 0, 0}},
    {OP_TURRET_PROTECT_SHIP, Turret_protect, R::true_result, {1}},
    {OP_TURRET_UNPROTECT_SHIP, Turret_protect, R::true_result, {0}},
    {OP_SHIP_INVISIBLE, Visible, R::true_result, {0}},
    {OP_SHIP_VISIBLE, Visible, R::true_result, {1}},
    {OP_SHIP_STEALTHY, Stealthy, R::true_result, {1}},
    {OP_SHIP_UNSTEALTHY, Stealthy, R::true_result, {0}},
    {OP_FRIENDLY_STEALTH_INVISIBLE, Friendly_stealth, R::true_result, {1}},
    {OP_FRIENDLY_STEALTH_VISIBLE, Friendly_stealth, R::true_result, {0}},
    {OP_PRIMITIVE_SENSORS_SET_RANGE, sexp_primitive_sensors_set_range},
    {OP_SHIP_TARGETABLE_AS_BOMB, Targetable_as_bomb, R::true_result, {1}},
    {OP_SHIP_UNTARGETABLE_AS_BOMB, Targetable_as_bomb, R::true_result, {0}},
    {OP_KAMIKAZE, Kamikaze, R::true_result, {1}},
    {OP_CHANGE_IFF, sexp_change_iff, R::true_result},
    {OP_CHANGE_IFF_COLOR, sexp_change_iff_color, R::true_result},
    {OP_ADD_REMOVE_ESCORT, sexp_add_remove_escort},
    {OP_SHIP_CHANGE_ALT_NAME, Ship_change_name, R::true_result, {1}},
    {OP_SHIP_CHANGE_CALLSIGN, Ship_change_name, R::true_result, {0}},
    {OP_SHIP_TAG, sexp_ship_tag},
    {OP_SHIP_UNTAG, sexp_ship_untag},
    {OP_SET_ARRIVAL_INFO, sexp_set_arrival_info, R::true_result},
    {OP_SET_DEPARTURE_INFO, sexp_set_departure_info, R::true_result},
    {OP_ALTER_SHIP_FLAG, sexp_alter_ship_flag, R::true_result},
    {OP_SET_WEAPON_ENERGY, Energy_setter, R::true_result, {OP_SET_WEAPON_ENERGY}},
    {OP_SET_SHIELD_ENERGY, Energy_setter, R::true_result, {OP_SET_SHIELD_ENERGY}},
    {OP_SET_PLAYER_THROTTLE_SPEED, sexp_set_player_throttle_speed},
    {OP_SET_AFTERBURNER_ENERGY, Energy_setter, R::true_result, {OP_SET_AFTERBURNER_ENERGY}},
    {OP_SET_SUBSPACE_DRIVE, sexp_set_subspace_drive},
    {OP_SET_PRIMARY_WEAPON, Set_weapon, R::true_result, {1}},
    {OP_SET_SECONDARY_WEAPON, Set_weapon, R::true_result, {0}},
    {OP_SET_PRIMARY_AMMO, Set_ammo, R::true_result, {0, 1}},
    {OP_SET_SECONDARY_AMMO, Set_ammo, R::true_result, {0, 0}},
    {OP_SET_NUM_COUNTERMEASURES, sexp_set_num_countermeasures},
    {OP_LOCK_PRIMARY_WEAPON, Lock_primary_weapon, R::true_result, {1}},
    {OP_UNLOCK_PRIMARY_WEAPON, Lock_primary_weapon, R::true_result, {0}},
    {OP_LOCK_SECONDARY_WEAPON, Lock_secondary_weapon, R::true_result, {1}},
    {OP_UNLOCK_SECONDARY_WEAPON, Lock_secondary_weapon, R::true_result, {0}},
    {OP_LOCK_AFTERBURNER, Lock_afterburner, R::true_result, {1}},
    {OP_UNLOCK_AFTERBURNER, Lock_afterburner, R::true_result, {0}},
    {OP_SHIELDS_ON, Ship_flag, R::true_result, {7, -1, 6, 1, 0}},
    {OP_SHIELDS_OFF, Ship_flag, R::true_result, {7, -1, 6, 1, 1}},
    {OP_FORCE_GLIDE, sexp_force_glide},
    {OP_DISABLE_ETS, Ship_flag, R::true_result, {-1, 53, 50, 0, 1}},
    {OP_ENABLE_ETS, Ship_flag, R::true_result, {-1, 53, 50, 0, 0}},
    {OP_BREAK_WARP, [](const sexp_call& call) { return sexp_ship_flag_operator(call.node, -1, 21, 30, false, true); }},
    {OP_FIX_WARP, [](const sexp_call& call) { return sexp_ship_flag_operator(call.node, -1, 21, 30, false, false); }},
    {OP_NEVER_WARP, [](const sexp_call& call) { return sexp_ship_flag_operator(call.node, -1, 22, 31, false, true); }},
    {OP_ALLOW_WARP, [](const sexp_call& call) { return sexp_ship_flag_operator(call.node, -1, 22, 31, false, false); }},
    {OP_SPECIAL_WARPOUT_NAME, sexp_special_warpout_name},
    {OP_SET_ETS_VALUES, sexp_set_ets_values},
    {OP_GET_POWER_OUTPUT, sexp_get_power_output},
    {OP_SHIP_INVULNERABLE, Ship_flag, R::true_result, {4, -1, 11, 0, 1}},
    {OP_SHIP_VULNERABLE, Ship_flag, R::true_result, {4, -1, 11, 0, 0}},
    {OP_SHIP_GUARDIAN, [](const sexp_call& call) { return sexp_ship_guardian(call.node, true); }},
    {OP_SHIP_NO_GUARDIAN, [](const sexp_call& call) { return sexp_ship_guardian(call.node, false); }},
    {OP_SHIP_GUARDIAN_THRESHOLD, sexp_ship_guardian_threshold},
    {OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD, sexp_ship_subsys_guardian_threshold},
    {OP_SELF_DESTRUCT, sexp_self_destruct},
    {OP_DESTROY_INSTANTLY, sexp_destroy_instantly},
    {OP_DESTROY_SUBSYS_INSTANTLY, sexp_destroy_subsys_instantly, R::true_result},
    {OP_SABOTAGE_SUBSYSTEM, sexp_sabotage_subsystem, R::true_result},
    {OP_REPAIR_SUBSYSTEM, sexp_repair_subsystem, R::true_result},
    {OP_SHIP_COPY_DAMAGE, sexp_ship_copy_damage, R::true_result},
    {OP_SET_SUBSYSTEM_STRENGTH, sexp_set_subsystem_strength, R::true_result},
    {OP_SUBSYS_SET_RANDOM, sexp_subsys_set_random, R::true_result},
    {OP_LOCK_ROTATING_SUBSYSTEM, [](const sexp_call& call) { return sexp_rotating_subsystem_lock(call.node, false); }},
    {OP_FREE_ROTATING_SUBSYSTEM, [](const sexp_call& call) { return sexp_rotating_subsystem_lock(call.node, true); }},
    {OP_REVERSE_ROTATING_SUBSYSTEM, sexp_reverse_rotating_subsystem},
    {OP_ROTATING_SUBSYS_SET_TURN_TIME, sexp_rotating_subsys_set_turn_time},
    {OP_TRIGGER_SUBMODEL_ANIMATION, sexp_trigger_submodel_animation, R::true_result},
    {OP_CHANGE_SUBSYSTEM_NAME, sexp_change_subsystem_name, R::true_result},
    {OP_SHIP_SUBSYS_TARGETABLE, Subsystem_flag, R::true_result, {1, 1, 0}},
    {OP_SHIP_SUBSYS_UNTARGETABLE, Subsystem_flag, R::true_result, {1, 1, 1}},
    {OP_SHIP_SUBSYS_NO_REPLACE, Subsystem_flag, R::true_result, {6, 1, -1}},
    {OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, Subsystem_flag, R::true_result, {7, 1, -1}},
    {OP_SHIP_SUBSYS_VANISH, Subsystem_flag, R::true_result, {8, 1, -1}},
    {OP_SHIP_SUBSYS_IGNORE_IF_DEAD, Subsystem_flag, R::true_result, {9, 0, -1}},
    {OP_AWACS_SET_RADIUS, sexp_awacs_set_radius},
    {OP_TRANSFER_CARGO, sexp_transfer_cargo, R::true_result},
    {OP_EXCHANGE_CARGO, sexp_exchange_cargo},
    {OP_SET_CARGO, sexp_set_cargo, R::true_result},
    {OP_JETTISON_CARGO_DELAY, Jettison_cargo, R::true_result, {0}},
    {OP_JETTISON_CARGO, Jettison_cargo, R::true_result, {1}},
    {OP_SET_DOCKED, sexp_set_docked, R::true_result},
    {OP_CARGO_NO_DEPLETE, sexp_cargo_no_deplete},
    {OP_SET_SCANNED, [](const sexp_call& call) {
        // True marks as scanned and false as unscanned, in one shared function.
        sexp_set_scanned_unscanned(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_SET_UNSCANNED, [](const sexp_call& call) {
        sexp_set_scanned_unscanned(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_SET_ARMOR_TYPE, sexp_set_armor_type, R::true_result},
    {OP_WEAPON_SET_DAMAGE_TYPE, sexp_weapon_set_damage_type, R::true_result},
    {OP_SHIP_SET_DAMAGE_TYPE, sexp_ship_set_damage_type, R::true_result},
    {OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE, sexp_ship_set_shockwave_damage_type},
    {OP_FIELD_SET_DAMAGE_TYPE, sexp_field_set_damage_type},
    {OP_FIRE_BEAM, Fire_beam, R::true_result, {0}},
    {OP_FIRE_BEAM_AT_COORDINATES, Fire_beam, R::true_result, {1}},
    {OP_BEAM_CREATE, sexp_beam_create, R::true_result},
    {OP_BEAM_FREE, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, true, true, false); }},
    {OP_BEAM_FREE_ALL, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, true, true, true); }},
    {OP_BEAM_LOCK, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, true, false, false); }},
    {OP_BEAM_LOCK_ALL, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, true, false, true); }},
    {OP_TURRET_FREE, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, false, true, false); }},
    {OP_TURRET_FREE_ALL, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, false, true, true); }},
    {OP_TURRET_LOCK, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, false, false, false); }},
    {OP_TURRET_LOCK_ALL, [](const sexp_call& call) { return sexp_turret_free_lock(call.node, false, false, true); }},
    {OP_TURRET_TAGGED_ONLY, [](const sexp_call& call) { return sexp_turret_tagged(call.node, true, false); }},
    {OP_TURRET_TAGGED_CLEAR, [](const sexp_call& call) { return sexp_turret_tagged(call.node, false, false); }},
    {OP_TURRET_TAGGED_SPECIFIC, [](const sexp_call& call) { return sexp_turret_tagged(call.node, true, true); }},
    {OP_TURRET_TAGGED_CLEAR_SPECIFIC, [](const sexp_call& call) { return sexp_turret_tagged(call.node, false, true); }},
    {OP_TURRET_CHANGE_WEAPON, sexp_turret_change_weapon, R::true_result},
    {OP_TURRET_SET_DIRECTION_PREFERENCE, sexp_turret_set_direction_preference},
    {OP_TURRET_SET_RATE_OF_FIRE, sexp_turret_set_rate_of_fire},
    {OP_TURRET_SET_OPTIMUM_RANGE, sexp_turret_set_optimum_range},
    {OP_TURRET_SET_TARGET_PRIORITIES, sexp_turret_set_target_priorities, R::true_result},
    {OP_TURRET_SET_TARGET_ORDER, sexp_turret_set_target_order},
    {OP_SHIP_TURRET_TARGET_ORDER, sexp_ship_turret_target_order},
    {OP_TURRET_SUBSYS_TARGET_DISABLE, Subsystem_flag, R::true_result, {2, 0, 1}},
    {OP_TURRET_SUBSYS_TARGET_ENABLE, Subsystem_flag, R::true_result, {2, 0, 0}},
    {OP_TURRET_SET_PRIMARY_AMMO, Set_ammo, R::true_result, {1, 1}},
    {OP_TURRET_SET_SECONDARY_AMMO, Set_ammo, R::true_result, {1, 0}},
    {OP_TURRET_GET_PRIMARY_AMMO, Ammo_count, R::passed, {1, 1, 0}},
    {OP_TURRET_GET_SECONDARY_AMMO, Ammo_count, R::passed, {1, 0, 0}},
    {OP_CHANGE_SHIP_CLASS, sexp_change_ship_class, R::true_result},
    {OP_DEACTIVATE_GLOW_MAPS, [](const sexp_call& call) { return sexp_glow_maps(call.node, false); }},
    {OP_ACTIVATE_GLOW_MAPS, [](const sexp_call& call) { return sexp_glow_maps(call.node, true); }},
    {OP_DEACTIVATE_GLOW_POINTS, [](const sexp_call& call) { return sexp_glow_points(call.node, false); }},
    {OP_ACTIVATE_GLOW_POINTS, [](const sexp_call& call) { return sexp_glow_points(call.node, true); }},
    {OP_DEACTIVATE_GLOW_POINT_BANK, [](const sexp_call& call) { return sexp_glow_point_bank(call.node, false); }},
    {OP_ACTIVATE_GLOW_POINT_BANK, [](const sexp_call& call) { return sexp_glow_point_bank(call.node, true); }},
    {OP_SET_THRUSTERS_STATUS, sexp_set_thrusters_status},
    {OP_DONT_COLLIDE_INVISIBLE, Ship_flag, R::true_result, {-1, 36, 26, 0, 1}},
    {OP_COLLIDE_INVISIBLE, Ship_flag, R::true_result, {-1, 36, 26, 0, 0}},
    {OP_ADD_TO_COLLISION_GROUP, [](const sexp_call& call) { return sexp_collision_group(call.node, true); }},
    {OP_REMOVE_FROM_COLLISION_GROUP, [](const sexp_call& call) { return sexp_collision_group(call.node, false); }},
    {OP_ADD_TO_COLLISION_GROUP2, [](const sexp_call& call) { return sexp_collision_group2(call.node, true); }},
    {OP_REMOVE_FROM_COLLISION_GROUP2, [](const sexp_call& call) { return sexp_collision_group2(call.node, false); }},
    {OP_GET_COLLISION_GROUP, [](const sexp_call& call) {
        // The group value is returned as a number, so it must not be replaced by a truth value.
        return sexp_ship_field(call.node, SEXP_SHIP_COLLISION_GROUP);
    }},
    {OP_CHANGE_TEAM_COLOR, sexp_change_team_color, R::true_result},
    {OP_SET_OBJECT_POSITION, sexp_set_object_position, R::true_result},
    {OP_SET_OBJECT_ORIENTATION, sexp_set_object_orientation, R::true_result},
    {OP_SET_OBJECT_FACING, Set_object_facing, R::true_result, {0}},
    {OP_SET_OBJECT_FACING_OBJECT, Set_object_facing, R::true_result, {1}},
    {OP_SET_OBJECT_SPEED_X, Set_object_speed, R::true_result, {0}},
    {OP_SET_OBJECT_SPEED_Y, Set_object_speed, R::true_result, {1}},
    {OP_SET_OBJECT_SPEED_Z, Set_object_speed, R::true_result, {2}},
    {OP_SHIP_MANEUVER, Maneuver, R::true_result, {OP_SHIP_MANEUVER}},
    {OP_SHIP_ROT_MANEUVER, Maneuver, R::true_result, {OP_SHIP_ROT_MANEUVER}},
    {OP_SHIP_LAT_MANEUVER, Maneuver, R::true_result, {OP_SHIP_LAT_MANEUVER}},
    {OP_SET_IMMOBILE, Ship_flag, R::true_result, {18, -1, 49, 0, 1}},
    {OP_SET_MOBILE, Ship_flag, R::true_result, {18, -1, 49, 0, 0}},
    {OP_INVALIDATE_GOAL, [](const sexp_call& call) {
        // Here false makes the goal invalid. This is the opposite of change_argument_validity,
        // where true does.
        sexp_change_goal_validity(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_VALIDATE_GOAL, [](const sexp_call& call) {
        sexp_change_goal_validity(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_RED_ALERT, [](const sexp_call&) {
        sexp_red_alert();
        return SEXP_TRUE;
    }},
    {OP_END_MISSION, sexp_end_mission, R::true_result},
    {OP_FORCE_JUMP, [](const sexp_call&) {
        sexp_force_jump();
        return SEXP_TRUE;
    }},
    {OP_END_CAMPAIGN, sexp_end_campaign},
    {OP_SET_DEBRIEFING_TOGGLED, sexp_set_debriefing_toggled},
    {OP_SET_DEBRIEFING_PERSONA, sexp_set_debriefing_persona},
    {OP_ALLOW_TREASON, sexp_allow_treason},
    {OP_GRANT_PROMOTION, [](const sexp_call&) {
        sexp_grant_promotion();
        return SEXP_TRUE;
    }},
    {OP_GRANT_MEDAL, sexp_grant_medal},
    {OP_ALLOW_SHIP, [](const sexp_call& call) {
        // True means the arguments name ships and false that they name weapons.
        sexp_allow_ship_or_weapon(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_ALLOW_WEAPON, [](const sexp_call& call) {
        sexp_allow_ship_or_weapon(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_TECH_ADD_SHIPS, sexp_tech_add_ships},
    {OP_TECH_ADD_WEAPONS, sexp_tech_add_weapons},
    {OP_TECH_ADD_INTEL, Tech_intel, R::true_result, {0, 0}},
    {OP_TECH_REMOVE_INTEL, Tech_intel, R::true_result, {0, 1}},
    {OP_TECH_ADD_INTEL_XSTR, Tech_intel, R::true_result, {1, 0}},
    {OP_TECH_REMOVE_INTEL_XSTR, Tech_intel, R::true_result, {1, 1}},
    {OP_TECH_RESET_TO_DEFAULT, [](const sexp_call&) {
        sexp_tech_reset_to_default();
        return SEXP_TRUE;
    }},
    {OP_CHANGE_PLAYER_SCORE, sexp_change_player_score},
    {OP_CHANGE_TEAM_SCORE, sexp_change_team_score},
    {OP_SET_RESPAWNS, sexp_set_respawns},
    {OP_ADD_REMOVE_HOTKEY, sexp_add_remove_hotkey, R::true_result},
    {OP_CHANGE_SOUNDTRACK, sexp_change_soundtrack},
    {OP_PLAY_SOUND_FROM_TABLE, sexp_play_sound_from_table},
    {OP_PLAY_SOUND_FROM_FILE, sexp_play_sound_from_file, R::true_result},
    {OP_CLOSE_SOUND_FROM_FILE, sexp_close_sound_from_file},
    {OP_PAUSE_SOUND_FROM_FILE, sexp_pause_sound_from_file},
    {OP_SET_SOUND_ENVIRONMENT, sexp_set_sound_environment},
    {OP_UPDATE_SOUND_ENVIRONMENT, sexp_update_sound_environment, R::true_result},
    {OP_ADJUST_AUDIO_VOLUME, sexp_adjust_audio_volume, R::true_result},
    {OP_HUD_DISABLE, sexp_hud_disable},
    {OP_HUD_DISABLE_EXCEPT_MESSAGES, sexp_hud_disable_except_messages},
    {OP_HUD_SET_CUSTOM_GAUGE_ACTIVE, [](const sexp_call& call) {
        // The flag is false in this route and true for OP_HUD_GAUGE_SET_ACTIVE. It is a constant
        // that tells the two operators apart, so it does not say whether a gauge is being switched
        // on or off.
        sexp_hud_set_custom_gauge_active(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_HUD_SET_RETAIL_GAUGE_ACTIVE, [](const sexp_call& call) {
        // Works like the custom gauge pair: false here, true for OP_HUD_ACTIVATE_GAUGE_TYPE, and
        // fixed by the route, not by the formula.
        sexp_hud_set_retail_gauge_active(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_HUD_SET_TEXT, sexp_hud_set_text},
    {OP_HUD_SET_TEXT_NUM, sexp_hud_set_text_num},
    {OP_HUD_SET_MESSAGE, sexp_hud_set_message},
    {OP_HUD_SET_DIRECTIVE, sexp_hud_set_directive},
    {OP_HUD_SET_FRAME, sexp_hud_set_frame},
    {OP_HUD_SET_COORDS, sexp_hud_set_coords},
    {OP_HUD_SET_COLOR, sexp_hud_set_color},
    {OP_HUD_DISPLAY_GAUGE, sexp_hud_display_gauge},
    {OP_HUD_GAUGE_SET_ACTIVE, [](const sexp_call& call) {
        sexp_hud_set_custom_gauge_active(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_HUD_ACTIVATE_GAUGE_TYPE, [](const sexp_call& call) {
        sexp_hud_set_retail_gauge_active(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_HUD_CLEAR_MESSAGES, [](const sexp_call&) {
        sexp_hud_clear_messages();
        return SEXP_TRUE;
    }},
    {OP_HUD_SET_MAX_TARGETING_RANGE, sexp_hud_set_max_targeting_range},
    {OP_ADD_NAV_WAYPOINT, sexp_add_nav_waypoint, R::true_result},
    {OP_ADD_NAV_SHIP, sexp_add_nav_ship},
    {OP_DEL_NAV, sexp_del_nav},
    {OP_HIDE_NAV, [](const sexp_call& call) {
        // The six operators for hidden, restricted and visited navigation points share
        // sexp_nav_flag. Each gives the NP_ flag to change and true to set it or false to clear
        // it.
        sexp_nav_flag(call.node, NP_HIDDEN, true);
        return SEXP_TRUE;
    }},
    {OP_RESTRICT_NAV, [](const sexp_call& call) {
        sexp_nav_flag(call.node, NP_RESTRICTED, true);
        return SEXP_TRUE;
    }},
    {OP_UNHIDE_NAV, [](const sexp_call& call) {
        // Passes the same flag as OP_HIDE_NAV with the opposite direction. The two have to name
        // the same NP_ constant, or unhiding would not undo hiding.
        sexp_nav_flag(call.node, NP_HIDDEN, false);
        return SEXP_TRUE;
    }},
    {OP_UNRESTRICT_NAV, [](const sexp_call& call) {
        sexp_nav_flag(call.node, NP_RESTRICTED, false);
        return SEXP_TRUE;
    }},
    {OP_SET_NAV_VISITED, [](const sexp_call& call) {
        sexp_nav_flag(call.node, NP_VISITED, true);
        return SEXP_TRUE;
    }},
    {OP_UNSET_NAV_VISITED, [](const sexp_call& call) {
        sexp_nav_flag(call.node, NP_VISITED, false);
        return SEXP_TRUE;
    }},
    {OP_SET_NAV_CARRY, [](const sexp_call& call) {
        // Carrying is not changed through sexp_nav_flag but has a function of its own, with true
        // for set and false for unset. The link requirement below follows the same scheme.
        sexp_nav_carry(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_UNSET_NAV_CARRY, [](const sexp_call& call) {
        sexp_nav_carry(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_SET_NAV_NEEDSLINK, [](const sexp_call& call) {
        sexp_nav_needslink(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_UNSET_NAV_NEEDSLINK, [](const sexp_call& call) {
        sexp_nav_needslink(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_USE_NAV_CINEMATICS, sexp_use_nav_cinematics},
    {OP_USE_AUTOPILOT, sexp_use_autopilot},
    {OP_SELECT_NAV, sexp_select_nav},
    {OP_UNSELECT_NAV, [](const sexp_call&) {
        sexp_unselect_nav();
        return SEXP_TRUE;
    }},
    {OP_SET_CUTSCENE_BARS, [](const sexp_call& call) {
        // True puts the bars up and false takes them away.
        sexp_cutscene_bars(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_UNSET_CUTSCENE_BARS, [](const sexp_call& call) {
        sexp_cutscene_bars(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_FADE_IN, [](const sexp_call& call) {
        // One function fades both ways: true is in, false is out.
        sexp_fade(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_FADE_OUT, [](const sexp_call& call) {
        sexp_fade(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_SET_CAMERA, sexp_set_camera},
    {OP_SET_CAMERA_POSITION, sexp_set_camera_position},
    {OP_SET_CAMERA_FACING, sexp_set_camera_facing},
    {OP_SET_CAMERA_FACING_OBJECT, sexp_set_camera_facing_object},
    {OP_SET_CAMERA_ROTATION, sexp_set_camera_rotation},
    {OP_SET_CAMERA_HOST, [](const sexp_call& call) {
        // False chooses the host and true the target; the arguments are handed over the same way
        // for both.
        sexp_set_camera_host_or_target(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_SET_CAMERA_TARGET, [](const sexp_call& call) {
        sexp_set_camera_host_or_target(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_SET_CAMERA_FOV, sexp_set_camera_fov},
    {OP_SET_FOV, sexp_set_fov},
    {OP_GET_FOV, [](const sexp_call&) { return sexp_get_fov(); }},
    {OP_RESET_FOV, [](const sexp_call&) {
        sexp_reset_fov();
        return SEXP_TRUE;
    }},
    {OP_RESET_CAMERA, sexp_reset_camera},
    {OP_SHOW_SUBTITLE, sexp_show_subtitle, R::true_result},
    {OP_SHOW_SUBTITLE_TEXT, sexp_show_subtitle_text, R::true_result},
    {OP_SHOW_SUBTITLE_IMAGE, sexp_show_subtitle_image, R::true_result},
    {OP_CLEAR_SUBTITLES, [](const sexp_call&) {
        sexp_clear_subtitles();
        return SEXP_TRUE;
    }},
    {OP_LOCK_PERSPECTIVE, sexp_lock_perspective},
    {OP_SET_CAMERA_SHUDDER, sexp_set_camera_shudder},
    {OP_SUPERNOVA_START, sexp_supernova_start},
    {OP_SUPERNOVA_STOP, [](const sexp_call&) {
        sexp_supernova_stop();
        return SEXP_TRUE;
    }},
    {OP_SET_MOTION_DEBRIS_OVERRIDE, sexp_set_motion_debris_override},
    {OP_MISSION_SET_NEBULA, sexp_mission_set_nebula},
    {OP_MISSION_SET_SUBSPACE, sexp_mission_set_subspace},
    {OP_CHANGE_BACKGROUND, sexp_change_background},
    {OP_ADD_BACKGROUND_BITMAP, Add_background_bitmap, R::true_result, {0}},
    {OP_REMOVE_BACKGROUND_BITMAP, [](const sexp_call& call) {
        // False removes a background bitmap and true a sun, in line with the 0 and 1 of the family
        // that adds them.
        sexp_remove_background_bitmap(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_ADD_SUN_BITMAP, Add_background_bitmap, R::true_result, {1}},
    {OP_REMOVE_SUN_BITMAP, [](const sexp_call& call) {
        sexp_remove_background_bitmap(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_NEBULA_CHANGE_STORM, sexp_nebula_change_storm},
    {OP_NEBULA_TOGGLE_POOF, sexp_nebula_toggle_poof},
    {OP_NEBULA_CHANGE_PATTERN, sexp_nebula_change_pattern},
    {OP_SET_SKYBOX_MODEL, sexp_set_skybox_model, R::true_result},
    {OP_SET_SKYBOX_ORIENTATION, sexp_set_skybox_orientation},
    {OP_SET_AMBIENT_LIGHT, sexp_set_ambient_light, R::true_result},
    {OP_SET_JUMPNODE_NAME, sexp_set_jumpnode_name, R::true_result},
    {OP_SET_JUMPNODE_COLOR, sexp_set_jumpnode_color},
    {OP_SET_JUMPNODE_MODEL, sexp_set_jumpnode_model, R::true_result},
    {OP_SHOW_JUMPNODE, [](const sexp_call& call) {
        // True shows the jump node and false hides it.
        sexp_show_hide_jumpnode(call.node, true);
        return SEXP_TRUE;
    }},
    {OP_HIDE_JUMPNODE, [](const sexp_call& call) {
        sexp_show_hide_jumpnode(call.node, false);
        return SEXP_TRUE;
    }},
    {OP_SET_POST_EFFECT, sexp_set_post_effect},
    {OP_RESET_POST_EFFECTS, [](const sexp_call&) {
        sexp_reset_post_effects();
        return SEXP_TRUE;
    }},
    {OP_SHIP_EFFECT, sexp_ship_effect, R::true_result},
    {OP_SHIP_CREATE, sexp_ship_create, R::true_result},
    {OP_WEAPON_CREATE, sexp_weapon_create, R::true_result},
    {OP_SHIP_VANISH, sexp_ship_vanish},
    {OP_SHIP_VAPORIZE, Ship_flag, R::true_result, {-1, 31, 23, 0, 1}},
    {OP_SHIP_NO_VAPORIZE, Ship_flag, R::true_result, {-1, 31, 23, 0, 0}},
    {OP_SET_EXPLOSION_OPTION, sexp_set_explosion_option, R::true_result},
    {OP_EXPLOSION_EFFECT, sexp_explosion_effect, R::true_result},
    {OP_WARP_EFFECT, sexp_warp_effect, R::true_result},
    {OP_CLEAR_WEAPONS, [](const sexp_call& call) { return sexp_clear_weapons_or_debris(call.node, OP_CLEAR_WEAPONS); }},
    {OP_CLEAR_DEBRIS, [](const sexp_call& call) { return sexp_clear_weapons_or_debris(call.node, OP_CLEAR_DEBRIS); }},
    {OP_SET_TIME_COMPRESSION, sexp_set_time_compression},
    {OP_RESET_TIME_COMPRESSION, [](const sexp_call&) {
        sexp_reset_time_compression();
        return SEXP_TRUE;
    }},
    {OP_CALL_SSM_STRIKE, sexp_call_ssm_strike, R::true_result},
    {OP_MODIFY_VARIABLE, sexp_modify_variable},
    {OP_GET_VARIABLE_BY_INDEX, sexp_get_variable_by_index},
    {OP_SET_VARIABLE_BY_INDEX, sexp_set_variable_by_index, R::true_result},
    {OP_COPY_VARIABLE_FROM_INDEX, sexp_copy_variable_from_index, R::true_result},
    {OP_COPY_VARIABLE_BETWEEN_INDEXES, sexp_copy_variable_between_indexes, R::true_result},
    {OP_INT_TO_STRING, sexp_int_to_string},
    {OP_STRING_CONCATENATE, sexp_string_concatenate},
    {OP_STRING_CONCATENATE_BLOCK, sexp_string_concatenate_block, R::true_result},
    {OP_STRING_GET_SUBSTRING, sexp_string_get_substring, R::true_result},
    {OP_STRING_SET_SUBSTRING, sexp_string_set_substring, R::true_result},
    {OP_MODIFY_VARIABLE_XSTR, sexp_modify_variable_xstr},
    {OP_SCRIPT_EVAL_STRING, Script_eval, R::passed, {6, 0}},
    {OP_DAMAGED_ESCORT_PRIORITY, sexp_damaged_escort_priority, R::true_result},
    {OP_DAMAGED_ESCORT_PRIORITY_ALL, sexp_damaged_escort_priority_all, R::true_result},
    {OP_SET_SUPPORT_SHIP, sexp_set_support_ship, R::true_result},
    {OP_SCRIPT_EVAL, Script_eval, R::passed, {3, 0}},
    {OP_SCRIPT_EVAL_BLOCK, Script_eval, R::passed, {3, 1}},
    {OP_MULTI_EVAL, sexp_multi_eval, R::true_result},
    {OP_COND, sexp_cond},
    {OP_WHEN, Conditional, R::passed, {OP_WHEN}},
    {OP_WHEN_ARGUMENT, Conditional, R::passed, {OP_WHEN_ARGUMENT}},
    {OP_EVERY_TIME, Conditional, R::nan_after_tree_reset, {OP_EVERY_TIME}},
    {OP_EVERY_TIME_ARGUMENT, Conditional, R::nan_after_tree_reset, {OP_EVERY_TIME_ARGUMENT}},
    {OP_IF_THEN_ELSE, Conditional, R::passed, {OP_IF_THEN_ELSE}},
    {OP_FUNCTIONAL_IF_THEN_ELSE, sexp_functional_if_then_else},
    {OP_ANY_OF, [](const sexp_call& call) { return sexp_any_of(call.op_node, call.condition_node); }},
    {OP_EVERY_OF, [](const sexp_call& call) { return sexp_every_of(call.op_node, call.condition_node); }},
    {OP_RANDOM_OF, Random_of, R::passed, {0}},
    {OP_RANDOM_MULTIPLE_OF, Random_of, R::passed, {1}},
    {OP_NUMBER_OF, [](const sexp_call& call) { return sexp_number_of(call.op_node, call.condition_node); }},
    {OP_IN_SEQUENCE, In_sequence},
    {OP_FOR_COUNTER, For_counter},
    {OP_FOR_SHIP_CLASS, Ship_collection, R::passed, {OP_FOR_SHIP_CLASS}},
    {OP_FOR_SHIP_TYPE, Ship_collection, R::passed, {OP_FOR_SHIP_TYPE}},
    {OP_FOR_SHIP_TEAM, Ship_collection, R::passed, {OP_FOR_SHIP_TEAM}},
    {OP_FOR_SHIP_SPECIES, Ship_collection, R::passed, {OP_FOR_SHIP_SPECIES}},
    {OP_FOR_PLAYERS, For_players},
    {OP_FIRST_OF, [](const sexp_call& call) { return sexp_first_of(call.op_node, call.condition_node); }},
    {OP_INVALIDATE_ARGUMENT, Argument_validity, R::true_result, {1}},
    {OP_INVALIDATE_ALL_ARGUMENTS, [](const sexp_call& call) {
        // Passes the operator's node and no argument, since the change applies to all arguments.
        // True makes them invalid, as in the Argument_validity family.
        change_all_argument_validity(call.op_node, true);
        return SEXP_TRUE;
    }},
    {OP_VALIDATE_ARGUMENT, Argument_validity, R::true_result, {0}},
    {OP_VALIDATE_ALL_ARGUMENTS, [](const sexp_call& call) {
        change_all_argument_validity(call.op_node, false);
        return SEXP_TRUE;
    }},
    {OP_DO_FOR_VALID_ARGUMENTS, Do_for_valid_arguments},
    {OP_NUM_VALID_ARGUMENTS, [](const sexp_call& call) { return count_valid_arguments(call.op_node); }},
    {OP_ADD_SHIP_GOAL, sexp_add_goal},
    {OP_ADD_WING_GOAL, sexp_add_goal},
    {OP_CLEAR_SHIP_GOALS, sexp_clear_goals},
    {OP_CLEAR_WING_GOALS, sexp_clear_goals},
    {OP_NEXT_MISSION, sexp_next_mission},
    {OP_END_OF_CAMPAIGN, [](const sexp_call&) {
        sexp_end_of_campaign();
        return SEXP_TRUE;
    }},
    {OP_DEBUG, sexp_debug},
    {OP_DO_NOTHING, [](const sexp_call&) { return SEXP_TRUE; }},
    {OP_AI_CHASE, No_body},
    {OP_AI_CHASE_WING, No_body},
    {OP_AI_CHASE_SHIP_CLASS, No_body},
    {OP_AI_CHASE_ANY, No_body},
    {OP_AI_GUARD, No_body},
    {OP_AI_GUARD_WING, No_body},
    {OP_AI_DESTROY_SUBSYSTEM, No_body},
    {OP_AI_DISABLE_SHIP, No_body},
    {OP_AI_DISARM_SHIP, No_body},
    {OP_AI_WARP, No_body},
    {OP_AI_WARP_OUT, No_body},
    {OP_AI_DOCK, No_body},
    {OP_AI_UNDOCK, No_body},
    {OP_AI_WAYPOINTS, No_body},
    {OP_AI_WAYPOINTS_ONCE, No_body},
    {OP_AI_IGNORE, No_body},
    {OP_AI_IGNORE_NEW, No_body},
    {OP_AI_STAY_NEAR_SHIP, No_body},
    {OP_AI_EVADE_SHIP, No_body},
    {OP_AI_KEEP_SAFE_DISTANCE, No_body},
    {OP_AI_STAY_STILL, No_body},
    {OP_AI_PLAY_DEAD, No_body},
    {OP_AI_PLAY_DEAD_PERSISTENT, No_body},
    {OP_AI_FORM_ON_WING, No_body},
    {OP_GOALS, No_body},
    {OP_KEY_PRESSED, sexp_key_pressed},
    {OP_KEY_RESET, Key_reset, R::known_true_result},
    {OP_KEY_RESET_MULTIPLE, Key_reset, R::true_result},
    {OP_IGNORE_KEY, sexp_ignore_key},
    {OP_TARGETED, sexp_targeted},
    {OP_NODE_TARGETED, sexp_node_targeted},
    {OP_MISSILE_LOCKED, [](const sexp_call&) { return SEXP_FALSE; }},
    {OP_SPEED, sexp_speed},
    {OP_FACING, sexp_facing},
    {OP_FACING_WAYPOINT, sexp_facing_waypoint},
    {OP_ORDER, sexp_order},
    {OP_QUERY_ORDERS, sexp_query_orders},
    {OP_RESET_ORDERS, [](const sexp_call&) { return sexp_reset_orders(); }},
    {OP_WAYPOINT_MISSED, [](const sexp_call&) { return sexp_waypoint_missed(); }},
    {OP_WAYPOINT_TWICE, [](const sexp_call&) { return sexp_waypoint_twice(); }},
    {OP_PATH_FLOWN, [](const sexp_call&) { return sexp_path_flown(); }},
    {OP_TRAINING_MSG, Training_msg, R::true_result},
    {OP_FLASH_HUD_GAUGE, sexp_flash_hud_gauge},
    {OP_PRIMARIES_DEPLETED, [](const sexp_call& call) { return sexp_weapons_depleted(call.node, true); }},
    {OP_SECONDARIES_DEPLETED, [](const sexp_call& call) { return sexp_weapons_depleted(call.node, false); }},
    {OP_SPECIAL_CHECK, sexp_special_check},
    {OP_SET_TRAINING_CONTEXT_FLY_PATH, sexp_set_training_context_fly_path},
    {OP_SET_TRAINING_CONTEXT_SPEED, sexp_set_training_context_speed},
};
// clang-format on

// Codes are unique in their low 12 bits, so a table of 4096 finds a route at once.
constexpr int SEXP_ROUTE_SLOTS = 0x1000;

// The table is filled on the first call and kept for the life of the program; C++ makes the set-up
// of such a local static happen once even with several threads. It holds pointers into
// Sexp_routes, which is constant and never moves, so they stay valid.
const std::vector<const sexp_route*>& sexp_route_slots()
{
    static const std::vector<const sexp_route*> slots = [] {
        std::vector<const sexp_route*> table(SEXP_ROUTE_SLOTS, nullptr);
        for (const sexp_route& route : Sexp_routes) {
            // The slot is the code without its higher bits: a code of 0x2403 would go to slot
            // 0x403. Were two routes to share their low 12 bits, the later one in Sexp_routes
            // would replace the earlier, which sexp_route_of could then no longer find. A new
            // operator code must therefore keep its low 12 bits unique. Slots without a route stay
            // null.
            table[route.code & (SEXP_ROUTE_SLOTS - 1)] = &route;
        }
        return table;
    }();
    return slots;
}

} // namespace

// Returns the route of a built-in operator, or null for a code that has none. The pointer refers
// to the constant table, so the caller neither frees nor copies it.
const sexp_route* sexp_route_of(int code)
{
    // A negative code has to be refused before masking: -1 would give slot 4095, a position inside
    // the table.
    if (code <= 0) {
        return nullptr;
    }
    const sexp_route* route = sexp_route_slots()[code & (SEXP_ROUTE_SLOTS - 1)];
    // The slot only proves that the low 12 bits agree, so the full code is compared as well. With
    // a route for 0x2403, a request for 0x1403 reaches the same slot but gets null.
    return route != nullptr && route->code == code ? route : nullptr;
}

// Returns true when the operator was carried out and value was set. It returns false, with value
// untouched, when the code has no route or the route has nothing to call. op_node must be the node
// of the operator itself, because its arguments are found from there; condition_node matters only
// to bodies that read it from the call.
bool sexp_dispatch(int op_code, int op_node, int condition_node, int& value)
{
    const sexp_route* route = sexp_route_of(op_code);
    if (route == nullptr) {
        return false;
    }
    // The first argument, or -1 when the operator stands alone. It is handed on unchecked, so each
    // function has to cope with an empty list if its operator allows one; the comparisons, for
    // example, answer SEXP_TRUE for it.
    const int node = CDR(op_node);
    if (route->query != nullptr) {
        // A query takes just the first argument and its return value becomes the operator's value,
        // unless the rule below replaces it.
        value = route->query(node);
    } else if (route->action != nullptr) {
        // An action yields no value of its own, so SEXP_TRUE is supplied before the result rule is
        // looked at.
        route->action(node);
        value = SEXP_TRUE;
    } else if (route->body != nullptr) {
        // The call record gives the body what a plain query cannot see: the operator's code and
        // node, the condition node, and the route with its extra values. It is a temporary that
        // lives until the body returns.
        value = route->body(sexp_call{op_code, op_node, node, condition_node, *route});
    } else {
        // Reached for the routes of No_body. Leaving here skips the result rule, so value keeps
        // what the caller had in it.
        return false;
    }

    // The rule is applied after the function has run, so its effects have taken place even when
    // its value is dropped.
    switch (route->result) {
    case R::passed:
        break;
    case R::true_result:
        // Hides whatever the function returned, so a failed action and a successful one look the
        // same to the formula around it.
        value = SEXP_TRUE;
        break;
    case R::known_true_result:
        // A known answer counts as settled: sexp_and_in_sequence and sexp_xor treat an argument in
        // this state differently from one that is merely true at the moment. Of the routes in the
        // table, OP_KEY_RESET has this rule.
        value = SEXP_KNOWN_TRUE;
        break;
    case R::nan_after_tree_reset:
        // every-time and its argument form never settle: they are evaluated
        // again every time.
        sexp_reset_node_values(CDR(op_node));
        // The values below the operator are cleared after the conditional has run, so the next
        // evaluation starts afresh. SEXP_NAN is used and not SEXP_NAN_FOREVER: the comparisons
        // turn the first into SEXP_FALSE but the second into SEXP_KNOWN_FALSE, which would settle
        // the formula around it.
        value = SEXP_NAN;
        break;
    }
    return true;
}
