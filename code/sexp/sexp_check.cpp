/*
 * Checks formulas, kept as linked nodes in Sexp_nodes, and puts the fault codes into words.
 * sexp_validate_tree walks a formula with its own stack: check_call_head judges operator, return
 * kind and argument count, and each argument then goes through check_argument_kind to the rule for
 * its position. The first fault ends the walk, its code is returned and bad_node tells where it
 * lies. Checked_calls mirrors the open calls, so that a docking rule can find the enclosing
 * operator. Several rules apply only while Kest_running is set, in the editor.
 * sexp_first_call_not_to_evaluate is a narrower check, for calls the evaluator must not make.
 */
#include "sexp/sexp_check.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_name_tables.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "ai/ai.h"
#include "alphacolors/alphacolors.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "graphics/post_processing.h"
#include "graphics/software/FontManager.h"
#include "hud/hud.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/modelanim.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/shiptype.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Compares ignoring case. Rules that need the exact spelling call std::strcmp themselves, so
// moving such a name into a list here would loosen its rule.
bool in_list(const char* text, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (stricmp_ascii(text, name) == 0) {
            return true;
        }
    }
    return false;
}

bool is_code_in(int code, std::initializer_list<int> codes)
{
    for (int c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

// The operator atoms of the calls whose arguments the checker is going
// through, the outermost first.
std::vector<int> Checked_calls;

// The operator atom of the call that has the call at op_node as an argument,
// -1 when none. The checker knows it while it goes down a formula: found in
// the pool instead, a search of the whole pool for each step back along the
// enclosing call's arguments, a long list of goal calls took time the cube of
// its length.
int enclosing_call(int op_node)
{
    const std::size_t count = Checked_calls.size();
    // The shortcut holds only if op_node is the innermost open call: with Checked_calls at {12,
    // 40}, asking for 40 gives 12. With a single entry the pool is searched, since the node where
    // the check began may itself stand inside a larger formula.
    if (count >= 2 && Checked_calls[count - 1] == op_node) {
        return Checked_calls[count - 2];
    }
    return sexp_parent_operator(op_node);
}

// The argument at the zero-based position of the call whose operator atom is
// op_node, -1 when the call has fewer.
int nth_argument(int op_node, int position)
{
    // Arguments are chained through rest, beginning after the operator atom. Position 0 is the
    // first step and position 2 takes two more; the loop also stops when the chain ends, which
    // leaves -1.
    int node = Sexp_nodes[op_node].rest;
    for (; node != -1 && position > 0; --position) {
        node = Sexp_nodes[node].rest;
    }
    return node;
}

// ---- Names of mission things ----

bool is_ship(const char* name, bool include_players = true)
{
    return ship_name_lookup(name, include_players) >= 0;
}

// A ship still to arrive counts as a ship outside the editor, where the
// mission runs.
bool is_waiting_ship(const char* name)
{
    return !Kest_running && parse_object_waiting(name);
}

bool is_wing(const char* name)
{
    return wing_name_lookup(name, true) >= 0;
}

bool is_ship_or_wing(const char* name)
{
    return is_ship(name) || is_wing(name) || is_waiting_ship(name);
}

bool is_point(const char* text)
{
    // A result of 0 means the text is a coordinate, so success here is zero and not true.
    // Otherwise a waypoint is wanted, and a text without a colon is turned down before the lookup.
    if (sexp_is_coordinate_text(text) == 0) {
        return true;
    }
    return std::strchr(text, ':') != nullptr && waypoint_by_path_and_number(text) != nullptr;
}

// The model of a ship's class, null when it has none.
const polygon_model* ship_model(int shipnum)
{
    const int ship_class = Ships[shipnum].ship_info_index;
    // shipnum itself is not tested: callers pass one that a name lookup has found. The class index
    // is, because a ship may have no known class, and so is the model number, because a class may
    // have no model.
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size()) || Ship_info[ship_class].model_num < 0) {
        return nullptr;
    }
    return model_get_by_id(Ship_info[ship_class].model_num);
}

bool is_docking_point(int shipnum, const char* name)
{
    const polygon_model* pm = ship_model(shipnum);
    // Without a model there are no docking points, so the caller reports the point as invalid.
    if (pm == nullptr) {
        return false;
    }
    for (const dock_bay& bay : pm->docking_bays) {
        if (stricmp_ascii(bay.name, name) == 0) {
            return true;
        }
    }
    return false;
}

// The leading integer of a text, held within the range of int: texts come
// from mission files and may hold any number of digits.
int text_to_int(const char* text)
{
    // strtoll stops at the first character that is no digit and gives 0 when there is none, so
    // "12abc" gives 12. Reading into a wider type lets the tests below hold "99999999999" at
    // INT_MAX, where a plain conversion to int would yield some other number.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool is_integer_atom_text(const char* text)
{
    // An empty text and a lone sign have no digit to read. They are excluded here, so that the
    // fireball rule treats them as names and not as index 0.
    return *text != '\0' && std::strcmp(text, "-") != 0 && std::strcmp(text, "+") != 0 && is_integer_text(text);
}

// ---- Rules of the positions ----

int check_subsystem(int op_node, int op_code, int argnum, int type, const char* text)
{
    // The special texts are accepted before the ship is looked up, so they pass even when the ship
    // named beside them is unknown.
    if (type == SEXP_ARG_SUBSYSTEM_OR_NONE && stricmp_ascii(text, "<none>") == 0) {
        return 0;
    }
    if (type == SEXP_ARG_SUBSYSTEM_OR_GROUP && in_list(text, {"<all engines>", "<all turrets>"})) {
        return 0;
    }

    // Which argument names the ship depends on the operator, and for OP_FIRE_BEAM on the argument
    // too. A call without that argument gives -1, which counts as no ship found.
    const int ship_node = nth_argument(op_node, sexp_subsystem_ship_position(op_code, argnum));
    bool ship_found = false;
    int ship_class = -1;
    if (ship_node >= 0) {
        const char* ship_name = CTEXT(ship_node);
        const int shipnum = ship_name_lookup(ship_name, true);
        if (shipnum >= 0) {
            ship_found = true;
            ship_class = Ships[shipnum].ship_info_index;
        } else if (const parse_object* p_objp = parse_object_by_name(ship_name)) {
            ship_found = true;
            ship_class = p_objp->ship_class;
        }
    }
    if (!ship_found) {
        return type == SEXP_ARG_SUBSYSTEM_OR_NONE ? 0 : SEXP_CHECK_INVALID_SHIP;
    }

    // Hull and shields are not subsystems of the class, so these texts have to be accepted before
    // the search below, and only for the operators that can act on them.
    if (is_code_in(op_code,
            {OP_SABOTAGE_SUBSYSTEM, OP_REPAIR_SUBSYSTEM, OP_SET_SUBSYSTEM_STRENGTH, OP_SET_ARMOR_TYPE, OP_FIRE_BEAM}) &&
        in_list(text, {"Hull", "Simulated Hull"})) {
        return 0;
    }
    if (op_code == OP_SET_ARMOR_TYPE && stricmp_ascii(text, "Shields") == 0) {
        return 0;
    }

    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
        return SEXP_CHECK_INVALID_SUBSYS; // a ship without a known class has no subsystems
    }
    const ship_info& sip = Ship_info[ship_class];
    // The null test is part of the loop condition, so a class without a subsystem table simply
    // finds nothing and ends in the fault below.
    for (int i = 0; i < sip.n_subsystems && sip.subsystems != nullptr; ++i) {
        const subsystem_definition& subsys = sip.subsystems[i];
        if (compare_ignoring_plural(subsys.subobj_name, text) != 0) {
            continue;
        }
        // The editor alone asks for the flag that the position's type needs. The first subsystem
        // whose name matches settles the result, either way.
        if (Kest_running) {
            if (type == SEXP_ARG_AWACS_SUBSYSTEM && !subsys.flags[Model::Subsystem_Flags::Model_reserved_5]) {
                return SEXP_CHECK_INVALID_SUBSYS;
            }
            if (type == SEXP_ARG_ROTATING_SUBSYSTEM && !subsys.flags[Model::Subsystem_Flags::Rotates]) {
                return SEXP_CHECK_INVALID_SUBSYS;
            }
        }
        return 0;
    }
    return SEXP_CHECK_INVALID_SUBSYS;
}

// The order a goal call gives must suit its receiver: the ship, or every
// ship of the wing, named by the calling operator's first argument. Only the
// editor checks this, and no ship arrives there: a wing's ships are those of
// its wave.
int check_ai_goal_receiver(int op_node, int goal_list, int* bad_node)
{
    const int receiver = nth_argument(op_node, 0);
    const char* name = receiver >= 0 ? CTEXT(receiver) : "";
    const int shipnum = ship_name_lookup(name, true);
    // The wing lookup runs only when no ship has the name. Of shipnum and wingnum at most one is
    // therefore valid, and the code below relies on that.
    int wingnum = shipnum < 0 ? wing_name_lookup(name, true) : -1;
    if (wingnum >= 0 && Wings[wingnum].wave_count <= 0) {
        wingnum = -1; // a wing without ships yet takes no orders here
    }
    if (shipnum < 0 && wingnum < 0) {
        if (bad_node != nullptr && receiver >= 0) {
            *bad_node = receiver;
        }
        return SEXP_CHECK_INVALID_SHIP;
    }

    // goal_list is the list node holding the order, so its first element is the order's operator.
    // The orders are tested by index into Operators, not by operator code.
    const int goal_op = Sexp_nodes[goal_list].first;
    const int goal_index = goal_op >= 0 ? get_operator_index(goal_op) : -1;
    if (goal_index < 0) {
        return SEXP_CHECK_UNKNOWN_OP;
    }
    if (shipnum >= 0) {
        return ai_order_valid_for_ship(goal_index, shipnum) ? 0 : SEXP_CHECK_ORDER_NOT_ALLOWED;
    }
    const wing& wingp = Wings[wingnum];
    // The bound by MAX_SHIPS_PER_WING keeps the read inside ship_index whatever wave_count says.
    // Empty slots are skipped, and one member that may not take the order is enough to refuse it
    // for the wing.
    for (int i = 0; i < wingp.wave_count && i < MAX_SHIPS_PER_WING; ++i) {
        const int member = wingp.ship_index[i];
        if (member >= 0 && !ai_order_valid_for_ship(goal_index, member)) {
            return SEXP_CHECK_ORDER_NOT_ALLOWED;
        }
    }
    return 0;
}

int check_docker_point(int op_node, int op_code, const char* text, int* bad_node)
{
    int docker_node;
    // OP_SET_DOCKED names its docker as its own first argument. Other operators with such a
    // position are orders, and an order does not name who carries it out.
    if (op_code == OP_SET_DOCKED) {
        docker_node = nth_argument(op_node, 0);
    } else {
        // The goal call's docker is the receiver of the enclosing operator.
        const int parent = enclosing_call(op_node);
        // With no enclosing operator, or directly under OP_GOALS, there is no receiver whose
        // docking points could be compared, so the point passes.
        if (parent < 0 || sexp_node_operator_code(parent) == OP_GOALS) {
            return 0;
        }
        docker_node = nth_argument(parent, 0);
    }
    const int shipnum = docker_node >= 0 ? ship_name_lookup(CTEXT(docker_node), true) : -1;
    // The point cannot be judged without its ship, so the fault is placed on the docker's name,
    // away from the point that was being checked.
    if (shipnum < 0) {
        if (bad_node != nullptr && docker_node >= 0) {
            *bad_node = docker_node;
        }
        return SEXP_CHECK_INVALID_SHIP;
    }
    return is_docking_point(shipnum, text) ? 0 : SEXP_CHECK_INVALID_DOCKER_POINT;
}

int check_dockee_point(int op_node, int op_code, const char* text, int* bad_node)
{
    const int first = nth_argument(op_node, 0);
    // OP_SET_DOCKED has the docker at position 0 and the dockee at position 2. An order names the
    // dockee first.
    const int dockee_node = op_code == OP_SET_DOCKED ? nth_argument(op_node, 2) : first;
    const int shipnum = dockee_node >= 0 ? ship_name_lookup(CTEXT(dockee_node), true) : -1;
    if (shipnum < 0) {
        if (bad_node != nullptr && first >= 0) {
            *bad_node = first;
        }
        return SEXP_CHECK_INVALID_SHIP;
    }
    return is_docking_point(shipnum, text) ? 0 : SEXP_CHECK_INVALID_DOCKEE_POINT;
}

// The return kind a nested call must have at a position of the type; 0 when
// no call may stand there.
int nested_call_return_kind(int type)
{
    // Positions that take a name fall to the default, so a call standing there is refused in
    // sexp_validate_tree before any name rule sees it. A new type that should accept calls must be
    // added here.
    switch (type) {
    case SEXP_ARG_BOOL:
        return SEXP_RET_BOOL;
    case SEXP_ARG_NUMBER:
        return SEXP_RET_NUMBER;
    case SEXP_ARG_ACTION:
        return SEXP_RET_NONE;
    case SEXP_ARG_ARGUMENT_LIST:
        return SEXP_RET_ARGUMENT_LIST;
    case SEXP_ARG_AI_GOAL:
        return SEXP_RET_AI_GOAL;
    case SEXP_ARG_ANY_VALUE:
        // SEXP_RET_ANY switches off the comparison of return kinds in check_call_head.
        return SEXP_RET_ANY;
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_WEAPON_BANK_NUMBER:
    case SEXP_ARG_GAME_SOUND:
    case SEXP_ARG_FIREBALL:
        // A call giving SEXP_RET_NUMBER is accepted here as well, because check_call_head lets the
        // two number kinds stand for each other.
        return SEXP_RET_POSITIVE;
    default:
        return 0;
    }
}

// What a variable reference must hold at a position of the type.
int check_variable_reference(int var_index, int type)
{
    // The type is a set of bits, tested with a mask. Number positions need a number variable, the
    // four types in the middle take whatever it holds, and the remaining positions expect a name
    // and so need a string.
    const int var_type = Sexp_variables[var_index].type;
    switch (type) {
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
        return (var_type & SEXP_VARIABLE_NUMBER) ? 0 : SEXP_CHECK_INVALID_VARIABLE_TYPE;
    case SEXP_ARG_ANY_VALUE:
    case SEXP_ARG_WEAPON_BANK_NUMBER:
    case SEXP_ARG_GAME_SOUND:
    case SEXP_ARG_FIREBALL:
        return 0;
    default:
        return (var_type & SEXP_VARIABLE_STRING) ? 0 : SEXP_CHECK_INVALID_VARIABLE_TYPE;
    }
}

int check_variable_name(int op_code, int var_index)
{
    // Here the variable itself is the argument, not what it holds, so the operator decides: the
    // first group needs a string variable, the second a number variable. Operators in neither list
    // take a variable of either type.
    const int var_type = Sexp_variables[var_index].type;
    if (is_code_in(op_code, {OP_STRING_CONCATENATE, OP_INT_TO_STRING, OP_SCRIPT_EVAL_STRING, OP_STRING_GET_SUBSTRING,
                                OP_STRING_SET_SUBSTRING, OP_STRING_CONCATENATE_BLOCK})) {
        return (var_type & SEXP_VARIABLE_STRING) ? 0 : SEXP_CHECK_INVALID_VARIABLE_TYPE;
    }
    if (is_code_in(op_code, {OP_PLAY_SOUND_FROM_FILE, OP_CLOSE_SOUND_FROM_FILE, OP_PAUSE_SOUND_FROM_FILE,
                                OP_ADD_BACKGROUND_BITMAP, OP_ADD_SUN_BITMAP})) {
        return (var_type & SEXP_VARIABLE_NUMBER) ? 0 : SEXP_CHECK_INVALID_VARIABLE_TYPE;
    }
    return 0;
}

// For these operators, and for those of the goals below, check_mission_text accepts mission, event
// and goal names as they are and does not look them up in the loaded mission.
bool is_previous_event_op(int op_code)
{
    return is_code_in(op_code, {OP_IS_PREVIOUS_EVENT_TRUE, OP_IS_PREVIOUS_EVENT_FALSE, OP_IS_PREVIOUS_EVENT_INCOMPLETE});
}

bool is_previous_goal_op(int op_code)
{
    return is_code_in(op_code, {OP_IS_PREVIOUS_GOAL_TRUE, OP_IS_PREVIOUS_GOAL_FALSE, OP_IS_PREVIOUS_GOAL_INCOMPLETE});
}

// What the rule of a position looks at: the calling operator, the position's
// type, and the argument with its kind (a return kind, or SEXP_RET_NONE (3)
// for a string atom).
struct position_arg {
    int op_node;
    // The operator code, as compared with the OP_ constants, not the index into Operators.
    int op_code;
    // Zero-based, like the positions given to nth_argument.
    int argnum;
    int type;
    int node;
    int kind;
    bool is_string;
    bool is_list;
    // Empty for a call, so that the rules can compare it without testing for null.
    const char* text;
    // May be null when the caller does not want the place of the fault. A rule sets it only to
    // move the fault to another argument.
    int* bad_node;

    // Most positions take a name: a string atom.
    int string_rule(bool accepted, int error) const
    {
        // The mismatch goes first: a number atom where a name belongs is reported as a wrong type,
        // whatever the lookup said. Callers work out accepted beforehand, so their lookups run in
        // that case too.
        return !is_string ? SEXP_CHECK_TYPE_MISMATCH : (accepted ? 0 : error);
    }
};

// Each step below holds the rules of one group of position types: the rule's
// result, or nothing for a type of another group.

// Positions that ask only for a kind of value: numbers, truth values, actions,
// argument lists, any string and anything at all.
std::optional<int> check_kind(const position_arg& arg)
{
    // These rules look at the kind alone. Positions such as SEXP_ARG_CARGO or
    // SEXP_ARG_MESSAGE_TEXT accept any string, so a text that nothing in the game matches passes
    // here.
    const int kind = arg.kind;
    switch (arg.type) {
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
        return (kind == SEXP_RET_NUMBER || kind == SEXP_RET_POSITIVE) ? 0 : SEXP_CHECK_TYPE_MISMATCH;
    case SEXP_ARG_BOOL:
        return kind == SEXP_RET_BOOL ? 0 : SEXP_CHECK_TYPE_MISMATCH;
    case SEXP_ARG_ACTION:
        return kind == SEXP_RET_NONE ? 0 : SEXP_CHECK_TYPE_MISMATCH;
    case SEXP_ARG_ARGUMENT_LIST:
        return kind == SEXP_RET_ARGUMENT_LIST ? 0 : SEXP_CHECK_TYPE_MISMATCH;
    case SEXP_ARG_KEY:
    case SEXP_ARG_AI_ORDER:
    case SEXP_ARG_CARGO:
    case SEXP_ARG_STRING:
    case SEXP_ARG_TEXT_52:
    case SEXP_ARG_BACKGROUND_BITMAP:
    case SEXP_ARG_SUN_BITMAP:
    case SEXP_ARG_NEBULA_STORM_TYPE:
    case SEXP_ARG_NEBULA_POOF:
    case SEXP_ARG_POST_EFFECT:
    case SEXP_ARG_MESSAGE_TEXT:
    case SEXP_ARG_NEBULA_PATTERN:
        return arg.string_rule(true, 0);
    case SEXP_ARG_ANY_VALUE:
    case SEXP_ARG_ARGUMENT_VALUE:
        return 0;
    default:
        // An empty result means that the type belongs to another step, which differs from 0, a
        // pass. check_position depends on the difference.
        return std::nullopt;
    }
}

// Names of ships, wings, waypoints and teams.
std::optional<int> check_object_name(const position_arg& arg)
{
    const char* const text = arg.text;
    switch (arg.type) {
    // Ships still to arrive are accepted beside those present, since during play a formula may
    // name a ship before it comes. In the editor is_waiting_ship gives false, so there a name must
    // be that of a known ship.
    case SEXP_ARG_SHIP:
        return arg.string_rule(is_ship(text) || is_waiting_ship(text), SEXP_CHECK_INVALID_SHIP);
    case SEXP_ARG_SHIP_NOT_PLAYER:
        // The lookup leaves players out, which is the one difference from SEXP_ARG_SHIP.
        return arg.string_rule(is_ship(text, false) || is_waiting_ship(text), SEXP_CHECK_INVALID_SHIP);
    case SEXP_ARG_SHIP_OR_NONE:
        return arg.string_rule(stricmp_ascii(text, "<none>") == 0 || is_ship(text) || is_waiting_ship(text),
                               SEXP_CHECK_INVALID_SHIP);
    // Where a point is allowed along with other things, a failure is reported as an invalid point,
    // even if the text was meant as a ship's name.
    case SEXP_ARG_SHIP_OR_POINT:
        return arg.string_rule(is_ship(text) || is_waiting_ship(text) || is_point(text), SEXP_CHECK_INVALID_POINT);
    case SEXP_ARG_POINT:
        return arg.string_rule(is_point(text), SEXP_CHECK_INVALID_POINT);
    case SEXP_ARG_WING:
        return arg.string_rule(is_wing(text), SEXP_CHECK_INVALID_WING);
    case SEXP_ARG_SHIP_WING:
        return arg.string_rule(is_ship_or_wing(text), SEXP_CHECK_INVALID_SHIP_WING);
    case SEXP_ARG_ORDER_RECIPIENT:
        return arg.string_rule(std::strcmp(text, "<all fighters>") == 0 || is_ship_or_wing(text),
                               SEXP_CHECK_INVALID_SHIP_WING);
    case SEXP_ARG_SHIP_WING_TEAM:
        return arg.string_rule(is_ship_or_wing(text) || iff_index_by_name(text) >= 0, SEXP_CHECK_INVALID_SHIP_WING);
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
        return arg.string_rule(is_ship_or_wing(text) || team_from_any_team_text(text) >= 0 || is_point(text),
                               SEXP_CHECK_INVALID_POINT);
    case SEXP_ARG_SHIP_WING_POINT:
        return arg.string_rule(is_ship_or_wing(text) || is_point(text), SEXP_CHECK_INVALID_POINT);
    case SEXP_ARG_SHIP_WING_POINT_OR_NONE:
        return arg.string_rule(is_ship_or_wing(text) || stricmp_ascii(text, "<none>") == 0 || is_point(text),
                               SEXP_CHECK_INVALID_POINT);
    case SEXP_ARG_TEAM:
        return arg.string_rule(iff_index_by_name(text) >= 0, SEXP_CHECK_INVALID_IFF);
    default:
        return std::nullopt;
    }
}

// Subsystems, orders and docking points: parts of a ship named by another
// argument.
std::optional<int> check_ship_part(const position_arg& arg)
{
    const int op_node = arg.op_node;
    const int op_code = arg.op_code;
    const int argnum = arg.argnum;
    const int type = arg.type;
    const int node = arg.node;
    const int kind = arg.kind;
    const bool is_string = arg.is_string;
    const bool is_list = arg.is_list;
    const char* const text = arg.text;
    int* const bad_node = arg.bad_node;
    switch (arg.type) {
    case SEXP_ARG_SUBSYSTEM:
    case SEXP_ARG_AWACS_SUBSYSTEM:
    case SEXP_ARG_ROTATING_SUBSYSTEM:
    case SEXP_ARG_SUBSYSTEM_OR_NONE:
    case SEXP_ARG_SUBSYSTEM_OR_GROUP:
        if (!is_string) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        return check_subsystem(op_node, op_code, argnum, type, text);
    // There is no separate test for a string: a text that is not in Subsystem_types fails,
    // whatever kind of atom it comes from.
    case SEXP_ARG_SUBSYSTEM_TYPE:
        for (const char* name : Subsystem_types) {
            if (stricmp_ascii(text, name) == 0) {
                return 0;
            }
        }
        return SEXP_CHECK_INVALID_SUBSYS_TYPE;
    case SEXP_ARG_AI_GOAL:
        if (kind != SEXP_RET_AI_GOAL) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        // Under OP_GOALS an order is not compared with a receiver, which agrees with
        // check_docker_point passing there. is_list matters because check_ai_goal_receiver reads
        // the first element of the node.
        if (Kest_running && op_code != OP_GOALS && is_list) {
            return check_ai_goal_receiver(op_node, node, bad_node);
        }
        return 0;
    case SEXP_ARG_DOCKER_POINT:
        if (!is_string) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        // During play a docking point needs only to be a string; whether the ship has it is tested
        // in the editor.
        return Kest_running ? check_docker_point(op_node, op_code, text, bad_node) : 0;
    case SEXP_ARG_DOCKEE_POINT:
        if (!is_string) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        return Kest_running ? check_dockee_point(op_node, op_code, text, bad_node) : 0;
    default:
        return std::nullopt;
    }
}

// Messages and the names of the mission's own paths, goals and events.
std::optional<int> check_mission_text(const position_arg& arg)
{
    const int op_code = arg.op_code;
    const char* const text = arg.text;
    switch (arg.type) {
    case SEXP_ARG_MESSAGE: {
        // Starts as true outside the editor, so the loop does not run and the name passes. In the
        // editor the search is bounded both by the count and by the size of Messages.
        bool found = !Kest_running;
        for (int i = 0; !found && i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
            found = stricmp_ascii(Messages[i].name, text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_UNKNOWN_MESSAGE);
    }
    case SEXP_ARG_MESSAGE_SENDER:
        // A sender beginning with '#' passes without a lookup.
        return arg.string_rule(text[0] == '#' || in_list(text, {"<any wingman>", "<none>"}) || is_ship_or_wing(text),
                               SEXP_CHECK_INVALID_MSG_SOURCE);
    case SEXP_ARG_PRIORITY:
        return arg.string_rule(!Kest_running || in_list(text, {"low", "normal", "high"}), SEXP_CHECK_INVALID_PRIORITY);
    case SEXP_ARG_WAYPOINT_PATH:
        // An unknown path is reported as a type mismatch; there is no fault code for paths among
        // the texts of sexp_error_text.
        return find_matching_waypoint_list(text) != nullptr ? 0 : SEXP_CHECK_TYPE_MISMATCH;
    case SEXP_ARG_MISSION_NAME:
        // In the editor the name must be that of the loaded mission, and an empty Mission_filename
        // matches nothing. The operators on previous missions are exempt, since their name need
        // not be that of the loaded one.
        return arg.string_rule(!Kest_running || is_previous_event_op(op_code) || is_previous_goal_op(op_code) ||
                                   (Mission_filename[0] != '\0' && stricmp_ascii(text, Mission_filename) == 0),
                               SEXP_CHECK_INVALID_MISSION_NAME);
    case SEXP_ARG_GOAL_NAME: {
        // Set from the operator first: for a previous goal the loop is skipped and the name
        // accepted, because the goals at hand are those of the loaded mission. The event rule
        // below works the same way.
        bool found = is_previous_goal_op(op_code);
        for (int i = 0; !found && i < Num_goals && i < MAX_GOALS; ++i) {
            found = stricmp_ascii(Mission_goals[i].name, text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_GOAL_NAME);
    }
    case SEXP_ARG_EVENT_NAME: {
        bool found = is_previous_event_op(op_code);
        for (int i = 0; !found && i < Num_mission_events && i < MAX_MISSION_EVENTS; ++i) {
            found = stricmp_ascii(Mission_events[i].name, text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_EVENT_NAME);
    }
    default:
        return std::nullopt;
    }
}

// Where ships arrive and depart, and the support ship.
std::optional<int> check_arrival_departure(const position_arg& arg)
{
    const bool is_string = arg.is_string;
    const char* const text = arg.text;
    switch (arg.type) {
    case SEXP_ARG_SUPPORT_SHIP_CLASS: {
        const int ship_class = ship_info_lookup(text);
        // The class index is tested before it is used, as the lookup gives a negative number for
        // the two general texts.
        return arg.string_rule(in_list(text, {"<species support ship class>", "<any support ship class>"}) ||
                                   (ship_class >= 0 && Ship_info[ship_class].flags[Ship::Class_Flags::Support]),
                               SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS);
    }
    case SEXP_ARG_ARRIVAL_LOCATION:
        // These names are written out here, while set-arrival-info searches
        // Arrival_location_names. A location added to that table is refused by this check until it
        // is added here too.
        return arg.string_rule(in_list(text, {"Hyperspace", "Near Ship", "In front of ship", "Docking Bay"}),
                               SEXP_CHECK_INVALID_ARRIVAL_LOCATION);
    case SEXP_ARG_ARRIVAL_ANCHOR:
        return arg.string_rule(iff_any_team_lookup(text) >= 0 || is_ship(text) || is_waiting_ship(text),
                               SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL);
    case SEXP_ARG_DEPARTURE_LOCATION:
        return arg.string_rule(in_list(text, {"Hyperspace", "Docking Bay"}), SEXP_CHECK_INVALID_DEPARTURE_LOCATION);
    case SEXP_ARG_SHIP_WITH_BAY: {
        if (!is_string) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        // Accepted before the ship lookup, because it names no ship. The comparison ignores case,
        // as in the operators that read it.
        if (stricmp_ascii(text, "<no anchor>") == 0) {
            return 0;
        }
        const int shipnum = ship_name_lookup(text, true);
        if (shipnum >= 0) {
            // A ship whose class has no model has no bay.
            return ship_model(shipnum) != nullptr && ship_has_bay_paths(shipnum) ? 0 : SEXP_CHECK_INVALID_SHIP_WITH_BAY;
        }
        // A ship still to arrive passes without its bay being looked at.
        return is_waiting_ship(text) ? 0 : SEXP_CHECK_INVALID_SHIP;
    }
    default:
        return std::nullopt;
    }
}

// Names found in the game's tables: classes, types, weapons and the like.
std::optional<int> check_table_name(const position_arg& arg)
{
    const char* const text = arg.text;
    switch (arg.type) {
    case SEXP_ARG_SHIP_TYPE:
        // The lookups in this step give a negative index for an unknown name, so index 0 is a
        // valid find and the comparison has to be with >= 0.
        return arg.string_rule(ship_type_name_lookup_alias(text) >= 0, SEXP_CHECK_INVALID_SHIP_TYPE);
    case SEXP_ARG_SKILL_LEVEL: {
        bool found = false;
        for (int i = 0; !found && i < NUM_SKILL_LEVELS; ++i) {
            found = stricmp_ascii(skill_level_name(i), text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_SKILL_LEVEL);
    }
    case SEXP_ARG_MEDAL_NAME:
        return arg.string_rule(medal_lookup(text) >= 0, SEXP_CHECK_INVALID_MEDAL_NAME);
    case SEXP_ARG_WEAPON_NAME:
        return arg.string_rule(weapon_info_lookup(text) >= 0, SEXP_CHECK_INVALID_WEAPON_NAME);
    case SEXP_ARG_HUGE_WEAPON: {
        const int weapon = weapon_info_lookup(text);
        // A known weapon without the Huge flag gets the same fault as an unknown one.
        return arg.string_rule(weapon >= 0 && Weapon_info[weapon].wi_flags[Weapon::Info_Flags::Huge],
                               SEXP_CHECK_INVALID_WEAPON_NAME);
    }
    case SEXP_ARG_SHIP_CLASS_NAME:
        return arg.string_rule(ship_info_lookup(text) >= 0, SEXP_CHECK_INVALID_SHIP_CLASS_NAME);
    case SEXP_ARG_JUMP_NODE_NAME:
        return arg.string_rule(jump_node_by_name(text) != nullptr, SEXP_CHECK_INVALID_JUMP_NODE);
    case SEXP_ARG_AI_CLASS:
        return arg.string_rule(ai_class_lookup(text) >= 0, SEXP_CHECK_INVALID_AI_CLASS);
    case SEXP_ARG_INTEL_NAME:
        return arg.string_rule(intel_entry_lookup(text) >= 0, SEXP_CHECK_INVALID_INTEL_NAME);
    case SEXP_ARG_SSM_CLASS:
        return arg.string_rule(ssm_info_lookup(text) >= 0, SEXP_CHECK_INVALID_SSM_CLASS);
    case SEXP_ARG_TURRET_TARGET_ORDER:
        return arg.string_rule(in_list(text, {"Bombs", "Ships", "Asteroids"}), SEXP_CHECK_INVALID_TURRET_TARGET_ORDER);
    case SEXP_ARG_PERSONA: {
        bool found = false;
        for (int i = 0; !found && i < Num_personas && i < static_cast<int>(Personas.size()); ++i) {
            // Personas are compared with their case, unlike the skill levels above.
            found = std::strcmp(Personas[i].name, text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_PERSONA_NAME);
    }
    case SEXP_ARG_TARGET_PRIORITIES:
        return arg.string_rule(ai_target_priority_lookup(text) >= 0, SEXP_CHECK_INVALID_TARGET_PRIORITIES);
    case SEXP_ARG_ARMOR_TYPE:
        return arg.string_rule(stricmp_ascii(text, "<none>") == 0 || armor_type_lookup(text) >= 0,
                               SEXP_CHECK_INVALID_ARMOR_TYPE);
    case SEXP_ARG_DAMAGE_TYPE:
        return arg.string_rule(stricmp_ascii(text, "<none>") == 0 || damage_type_lookup(text) >= 0,
                               SEXP_CHECK_INVALID_DAMAGE_TYPE);
    case SEXP_ARG_SHIP_FLAG: {
        // The lookup reports which kind of flag it found through these four. Only whether it
        // succeeded matters here, so their values are dropped.
        int object_flag = -1;
        int ship_flag = -1;
        int parse_flag = -1;
        int ai_flag = -1;
        return ship_flag_name_lookup(text, &object_flag, &ship_flag, &parse_flag, &ai_flag)
                   ? 0
                   : SEXP_CHECK_INVALID_SHIP_FLAG;
    }
    case SEXP_ARG_TEAM_COLOR: {
        // "none" is accepted beside the table, so it passes even when Team_colors is empty.
        bool found = stricmp_ascii(text, "none") == 0;
        for (const auto& color : Team_colors) {
            found = found || stricmp_ascii(color.first.c_str(), text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_TEAM_COLOR);
    }
    case SEXP_ARG_SPECIES:
        return arg.string_rule(species_index_by_name(text) >= 0, SEXP_CHECK_INVALID_SPECIES);
    default:
        return std::nullopt;
    }
}

// Names of what is seen and heard: gauges, fonts, sound, music, effects and
// the sky.
std::optional<int> check_presentation_name(const position_arg& arg)
{
    const char* const text = arg.text;
    switch (arg.type) {
    case SEXP_ARG_BUILTIN_HUD_GAUGE: {
        bool found = false;
        for (const char* name : hud_gauge_config_names) {
            found = found || stricmp_ascii(name, text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_GAUGE_NAME);
    }
    case SEXP_ARG_SOUNDTRACK_NAME:
        // With no soundtracks loaded there is nothing to compare a name with, so any name passes.
        return arg.string_rule(stricmp_ascii(text, "<No Music>") == 0 || Num_soundtracks == 0 ||
                                   event_music_get_soundtrack_index(text) >= 0,
                               SEXP_CHECK_INVALID_SOUNDTRACK_NAME);
    case SEXP_ARG_SKYBOX_MODEL:
        // Only the text is looked at: it must contain ".pof", in either case. Whether such a model
        // exists is not tested.
        return arg.string_rule(stricmp_ascii(text, "default") == 0 || find_substring_nocase(text, ".pof") != nullptr,
                               SEXP_CHECK_INVALID_SKYBOX_NAME);
    case SEXP_ARG_FONT:
        return arg.string_rule(font::font_index_by_name(text) >= 0, SEXP_CHECK_INVALID_FONT);
    case SEXP_ARG_HUD_ELEMENT:
        return arg.string_rule(std::strcmp(text, "warpout") == 0, SEXP_CHECK_INVALID_HUD_ELEMENT);
    case SEXP_ARG_SOUND_ENVIRONMENT:
        return arg.string_rule(stricmp_ascii(text, "<none>") == 0 || ds_eax_get_preset_id(text) >= 0,
                               SEXP_CHECK_INVALID_SOUND_ENVIRONMENT);
    case SEXP_ARG_SOUND_ENVIRONMENT_OPTION:
        return arg.string_rule(in_list(text, {"volume", "decay time", "damping"}),
                               SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION);
    case SEXP_ARG_EXPLOSION_OPTION:
        return arg.string_rule(
            in_list(text, {"damage", "blast", "inner radius", "outer radius", "shockwave speed", "death roll time"}),
            SEXP_CHECK_INVALID_EXPLOSION_OPTION);
    case SEXP_ARG_AUDIO_VOLUME_OPTION:
        return arg.string_rule(in_list(text, {"Music", "Voice", "Effects"}), SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION);
    case SEXP_ARG_HUD_GAUGE:
        return arg.string_rule(hud_gauge_lookup_by_name(text) != nullptr, SEXP_CHECK_INVALID_HUD_GAUGE);
    case SEXP_ARG_SHIP_EFFECT: {
        bool found = false;
        for (const ship_effect& effect : Ship_effects) {
            found = found || stricmp_ascii(effect.name.c_str(), text) == 0;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_SHIP_EFFECT);
    }
    case SEXP_ARG_ANIMATION_TYPE:
        return arg.string_rule(model_anim_type_from_name(text) >= 0, SEXP_CHECK_INVALID_ANIMATION_TYPE);
    case SEXP_ARG_MISSION_MOOD: {
        bool found = false;
        for (const QRT_string& mood : Builtin_moods) {
            found = found || mood == text;
        }
        return arg.string_rule(found, SEXP_CHECK_INVALID_MISSION_MOOD);
    }
    case SEXP_ARG_SKYBOX_FLAGS:
        return arg.string_rule(in_list(text, {"force-clamp", "add-lighting", "no-transparency", "add-zbuffer",
                                              "add-culling", "no-glowmaps"}),
                               SEXP_CHECK_INVALID_SKYBOX_FLAG);
    default:
        return std::nullopt;
    }
}

// Positions that take a number or a name: weapon banks, game sounds and
// fireballs.
std::optional<int> check_number_or_name(const position_arg& arg)
{
    const int node = arg.node;
    const int kind = arg.kind;
    const bool is_string = arg.is_string;
    const bool is_list = arg.is_list;
    const char* const text = arg.text;
    switch (arg.type) {
    case SEXP_ARG_WEAPON_BANK_NUMBER:
        // A call has already been checked to return a number, and its value is known only when the
        // formula runs, so the range cannot be tested here. The two rules below do the same.
        if (is_list) {
            return 0;
        }
        if (!is_string && kind != SEXP_RET_NUMBER && kind != SEXP_RET_POSITIVE) {
            return SEXP_CHECK_TYPE_MISMATCH;
        }
        if (stricmp_ascii(text, "<all weapon banks>") == 0) {
            return 0;
        }
        return text_to_int(text) <= 3 ? 0 : SEXP_CHECK_NUM_RANGE_INVALID;
    case SEXP_ARG_GAME_SOUND:
        if (is_list) {
            return 0;
        }
        // Here the atom's subtype decides between index and name. An index must lie within Snds:
        // with 50 sounds, 0 to 49 pass and 50 is out of range.
        if (Sexp_nodes[node].subtype == SEXP_ATOM_NUMBER) {
            const int index = text_to_int(text);
            return index >= 0 && index < static_cast<int>(Snds.size()) ? 0 : SEXP_CHECK_NUM_RANGE_INVALID;
        }
        return stricmp_ascii(text, "<none>") == 0 || gamesnd_lookup_by_name(text, Snds) >= 0
                   ? 0
                   : SEXP_CHECK_INVALID_GAME_SND;
    case SEXP_ARG_FIREBALL:
        if (is_list) {
            return 0;
        }
        // Unlike the sound rule, this one goes by the text: a string atom holding "3" is taken as
        // index 3 and compared with Num_fireball_types, not looked up as a name.
        if (is_integer_atom_text(text)) {
            const int index = text_to_int(text);
            return index >= 0 && index < Num_fireball_types ? 0 : SEXP_CHECK_NUM_RANGE_INVALID;
        }
        return fireball_type_lookup(text) >= 0 ? 0 : SEXP_CHECK_INVALID_FIREBALL;
    default:
        return std::nullopt;
    }
}

// The rule of a position's type for a string, number or call argument that is
// no variable reference. kind is the argument's kind: a return kind, or
// SEXP_RET_NONE (3) for a string atom.
int check_position(int op_node, int op_index, int argnum, int type, int node, int kind, int* bad_node)
{
    const int op_code = Operators[op_index].code;
    // is_string comes from the kind, not from the node. A call that returns nothing shares that
    // value, but sexp_validate_tree does not let a call reach a position meant for names.
    const bool is_string = kind == SEXP_ATOM_STRING;
    const bool is_list = SEXP_NODE_TYPE(node) == SEXP_LIST;
    const char* text = is_list ? "" : CTEXT(node);
    const position_arg arg{op_node, op_code, argnum, type, node, kind, is_string, is_list, text, bad_node};
    // Each type is handled by one step, so the order does not change the result. A type that none
    // of them knows is reported and then passes, so a new type needs a case in one of the steps.
    for (const auto step : {check_kind, check_object_name, check_ship_part, check_mission_text, check_arrival_departure,
                            check_table_name, check_presentation_name, check_number_or_name}) {
        if (const std::optional<int> result = step(arg)) {
            return *result;
        }
    }
    report_error(LOCATION, "Unhandled argument format");
    return 0;
}

// The value rules of number atoms: a docking count of at least 1, colour
// parts of at most 255 and goal priorities of at most 200.
int check_number_range(int op_index, int argnum, int value)
{
    const int op_code = Operators[op_index].code;
    // argnum counts from zero, so this is the third argument. The rules here see numbers written
    // in the formula; calls and variables do not come through this function.
    if ((op_code == OP_HAS_DOCKED_DELAY || op_code == OP_HAS_UNDOCKED_DELAY) && argnum == 2 && value < 1) {
        return SEXP_CHECK_NUM_RANGE_INVALID;
    }
    // Positions 2 to 4 hold the three colour parts, and only their upper limit is tested.
    if (op_code == OP_CHANGE_IFF_COLOR && argnum >= 2 && argnum <= 4 && value > 255) {
        return SEXP_CHECK_NUM_RANGE_INVALID;
    }
    // The priority is taken to be the last required argument of an order: with a min_args of 2 it
    // is position 1. Changing an order's min_args therefore moves the argument this limit applies
    // to.
    if (query_operator_return_type(op_index) == SEXP_RET_AI_GOAL && argnum == Operators[op_index].min_args - 1 &&
        value > 200) {
        return SEXP_CHECK_NUM_RANGE_INVALID;
    }
    return 0;
}

bool is_number_return(int kind)
{
    return kind == SEXP_RET_NUMBER || kind == SEXP_RET_POSITIVE;
}

} // namespace

bool sexp_argument_count_ok(int count, int op_index)
{
    // An unknown operator counts as a bad count. sexp_first_call_not_to_evaluate avoids that
    // result by testing the index before it calls this.
    if (op_index < 0 || op_index >= static_cast<int>(Operators.size())) {
        return false;
    }
    const sexp_operator_entry& op = Operators[op_index];
    if (count < op.min_args || count > op.max_args) {
        return false;
    }
    // The message list comes in groups of four, so 8 arguments pass and 6 do not, even if both lie
    // within the operator's limits.
    return op.code != OP_SEND_MESSAGE_LIST || count % 4 == 0;
}

namespace {

// Whether the evaluator, reaching the operator atom where it stands bare (not
// at the head of a list), makes a call that is not to be made: it calls the
// operator with the nodes after it as its arguments, so that one short of its
// arguments reads past them, and one that takes arguments and has more after
// it would evaluate them again, as would each such one in the list. One that
// takes no arguments, evaluated, reads none.
bool bare_call_not_to_evaluate(int node)
{
    const int index = get_operator_index(node);
    if (index < 0) {
        return false;
    }
    const sexp_operator_entry& op = Operators[static_cast<std::size_t>(index)];
    // An operator taking 1 to 3 arguments is refused either way: with nodes after it because it
    // would take them as its own, at the end of the list because it lacks one. If it can do with
    // none, it is refused only when nodes follow.
    return Sexp_nodes[node].rest != -1 ? op.max_args > 0 : op.min_args > 0;
}

// Whether a call of the operator (an index into Operators) evaluates an
// argument of the type where it stands: a truth, a number or an action.
bool evaluates_argument_type(int op_index, int position)
{
    // An operator at a position for names, orders or argument lists is not counted as evaluated
    // there, so the caller does not refuse it for standing bare.
    const int wanted = nested_call_return_kind(query_operator_argument_type(op_index, position));
    return wanted == SEXP_RET_BOOL || wanted == SEXP_RET_NUMBER || wanted == SEXP_RET_POSITIVE ||
           wanted == SEXP_RET_NONE;
}

} // namespace

int sexp_first_call_not_to_evaluate(int node, int* code)
{
    // The result is the offending node, with -1 for none. A node out of range gives -1 as well,
    // since there is no call to refuse; code is then left unset.
    if (!sexp_node_in_range(node)) {
        return -1;
    }
    auto refuse = [code](int bad, int reason) {
        if (code != nullptr) {
            *code = reason;
        }
        return bad;
    };
    // The nodes the evaluator evaluates, the next on top. A list is evaluated
    // through its first element. A list whose first element is a list (a
    // clause of cond) has its elements evaluated by the operator that holds
    // it, each as a node of its own: a list again, or an operator called with
    // the elements after it.
    std::vector<int> pending = {node};
    // Lists are gathered here in reading order and pushed in reverse, so that the first is popped
    // next. Of a, b and c, a is looked at first, and thus a fault in a is reported before one in
    // b.
    std::vector<int> nested;
    while (!pending.empty()) {
        int call = pending.back();
        pending.pop_back();
        if (SEXP_NODE_TYPE(call) == SEXP_LIST) {
            const int first = Sexp_nodes[call].first;
            if (SEXP_NODE_TYPE(first) == SEXP_LIST) {
                nested.clear();
                for (int element = first; element != -1; element = Sexp_nodes[element].rest) {
                    if (SEXP_NODE_TYPE(element) == SEXP_LIST) {
                        nested.push_back(element);
                    } else if (sexp_is_operator_atom(element) && bare_call_not_to_evaluate(element)) {
                        return refuse(element, SEXP_CHECK_TYPE_MISMATCH);
                    }
                }
                pending.insert(pending.end(), nested.rbegin(), nested.rend());
                continue;
            }
            call = first;
        }
        // Plain data has nothing to call, so it needs no further look.
        if (!sexp_is_operator_atom(call)) {
            continue;
        }
        // An operator unknown to the table gives a negative index. Its count and bare arguments
        // are then not judged, but the lists among its arguments are still visited.
        const int op_index = get_operator_index(call);
        int count = 0;
        int bare_call = -1;
        nested.clear();
        // count doubles as the zero-based position of arg, which evaluates_argument_type needs.
        // Only after the last step is it the number of arguments.
        for (int arg = Sexp_nodes[call].rest; arg != -1; arg = Sexp_nodes[arg].rest, ++count) {
            if (SEXP_NODE_TYPE(arg) == SEXP_LIST) {
                // Lists wait until the whole call has been judged, so a fault of the outer call is
                // reported before those inside it.
                nested.push_back(arg);
            } else if (bare_call < 0 && op_index >= 0 && sexp_is_operator_atom(arg) &&
                       evaluates_argument_type(op_index, count) && bare_call_not_to_evaluate(arg)) {
                // The check refuses an operator standing there (a type mismatch).
                bare_call = arg;
            }
        }
        // A wrong count takes precedence over a bare operator, which is why the loop only
        // remembers the latter and does not return at once.
        if (op_index >= 0 && !sexp_argument_count_ok(count, op_index)) {
            return refuse(call, SEXP_CHECK_BAD_ARG_COUNT);
        }
        if (bare_call >= 0) {
            return refuse(bare_call, SEXP_CHECK_TYPE_MISMATCH);
        }
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    return -1;
}

// The zero-based position, for nth_argument, of the ship whose subsystem stands at argnum. An
// operator taking a subsystem of a ship that is not its first argument needs a case here, or
// check_subsystem looks at the wrong argument.
int sexp_subsystem_ship_position(int op_code, int argnum)
{
    switch (op_code) {
    case OP_IS_AI_CLASS:
    case OP_CHANGE_AI_CLASS:
    case OP_CAP_SUBSYS_CARGO_KNOWN_DELAY:
    case OP_IS_CARGO:
    case OP_SET_CARGO:
    case OP_DISTANCE_CENTER_TO_SUBSYSTEM:
    case OP_DISTANCE_BBOX_TO_SUBSYSTEM:
    case OP_IS_IN_TURRET_FOV:
    case OP_MISSILE_LOCKED:
    case OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD:
        return 1;
    // This operator has subsystems of two ships: the one at position 3 belongs to the ship at
    // position 2, others to the ship at position 0.
    case OP_FIRE_BEAM:
        return argnum == 3 ? 2 : 0;
    case OP_QUERY_ORDERS:
        return 3;
    case OP_BEAM_CREATE:
        return 6;
    case OP_WEAPON_CREATE:
        return 8;
    default:
        return 0;
    }
}

namespace {

// What the checker finds of a call before its arguments: a fault (result),
// or that it passes without them (done), or the operator whose arguments
// are to be checked.
struct call_head {
    int result = 0;
    // Set for a pass that leaves the arguments unchecked. op_index may still be -1 then, so
    // callers must test result and done before they use it.
    bool done = false;
    int op_index = -1;
};

call_head check_call_head(int node, int return_type, int* bad_node)
{
    call_head head;
    Assertion(node >= 0 && node < Num_sexp_nodes, "node >= 0 && node < Num_sexp_nodes");
    // The range is tested before the type so that Sexp_nodes is not read outside its nodes. The
    // fault is returned as well as asserted, which covers runs where the assertion does not stop
    // the program.
    if (node < 0 || node >= Num_sexp_nodes || Sexp_nodes[node].type == SEXP_NOT_USED) {
        Assertion(node < 0 || node >= Num_sexp_nodes, "Sexp_nodes[node].type != SEXP_NOT_USED");
        if (bad_node != nullptr) {
            *bad_node = node;
        }
        head.result = SEXP_CHECK_OP_EXPECTED;
        return head;
    }

    // A number may stand in for a truth value, but only by itself: a lone 1 passes, while a 1 with
    // a node after it is reported as data with arguments.
    if (SEXP_NODE_TYPE(node) == SEXP_ATOM && Sexp_nodes[node].subtype == SEXP_ATOM_NUMBER &&
        return_type == SEXP_RET_BOOL) {
        head.result = Sexp_nodes[node].rest != -1 ? SEXP_CHECK_NONOP_ARGS : 0;
        head.done = true;
        return head;
    }

    if (bad_node != nullptr) {
        *bad_node = node;
    }
    if (SEXP_NODE_TYPE(node) != SEXP_ATOM || Sexp_nodes[node].subtype != SEXP_ATOM_OPERATOR) {
        head.result = SEXP_CHECK_OP_EXPECTED;
        return head;
    }

    const int op_index = get_operator_index(node);
    if (op_index < 0) {
        head.result = SEXP_CHECK_UNKNOWN_OP;
        return head;
    }

    if (return_type != SEXP_RET_ANY) {
        const int op_return = query_operator_return_type(op_index);
        // The two number kinds are treated as one, so a call returning any number fits where a
        // positive one is wanted; the sign is known only when it runs.
        const bool both_numbers = is_number_return(op_return) && is_number_return(return_type);
        if (op_return != return_type && !both_numbers) {
            head.result = SEXP_CHECK_TYPE_MISMATCH;
            return head;
        }
    }

    // The count covers all arguments before the placeholder matters: a call with a placeholder
    // still fails on a wrong number of arguments, and only the look at each argument is left out.
    int count = 0;
    bool has_placeholder = (Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER) != 0;
    for (int arg = Sexp_nodes[node].rest; arg != -1; arg = Sexp_nodes[arg].rest) {
        ++count;
        has_placeholder = has_placeholder || (Sexp_nodes[arg].flags & SEXP_NODE_ARG_PLACEHOLDER);
    }
    if (!sexp_argument_count_ok(count, op_index)) {
        head.result = SEXP_CHECK_BAD_ARG_COUNT;
        return head;
    }
    // What the placeholder stands for is known only while the formula runs.
    head.done = has_placeholder;
    head.op_index = op_index;
    return head;
}

// A call whose arguments are being checked, at the argument it has reached,
// with what is known of that argument.
struct checked_frame {
    // The operator atom of the call, not the list node that holds it.
    int node;
    int op_index;
    // The argument node now being checked, or -1 once the call has no more. argnum must move along
    // with it, since the position decides the type.
    int arg;
    int argnum = 0;
    int type = SEXP_ARG_NONE;
    // Stays unknown for an operator atom standing bare as an argument, so rules that ask for a
    // certain kind refuse it.
    int kind = SEXP_RET_UNKNOWN;
    bool variable_ref = false;
    int var_index = -1;
};

// The checks of an argument once its kind is known (for a nested call, once
// the call passed): 0 when it passes.
int check_argument_kind(const checked_frame& f, int* bad_node)
{
    // A variable reference (of either subtype) is checked only by its
    // variable: what it holds changes while the mission runs.
    if (f.variable_ref && f.type != SEXP_ARG_VARIABLE_NAME) {
        return check_variable_reference(f.var_index, f.type);
    }
    if (f.type == SEXP_ARG_VARIABLE_NAME) {
        // Such a position takes either a marked reference, whose index is known already, or an
        // atom that gives the variable by name.
        const int index = f.variable_ref ? f.var_index : node_variable_index(f.arg);
        if (index < 0) {
            return SEXP_CHECK_INVALID_VARIABLE;
        }
        return check_variable_name(Operators[f.op_index].code, index);
    }
    return check_position(f.node, f.op_index, f.argnum, f.type, f.arg, f.kind, bad_node);
}

} // namespace

// Returns 0 for a pass or the code of the first fault. bad_node, which may be null, is moved along
// during the walk, so it tells something only when a fault is returned. node is the operator atom,
// not the list around it.
int sexp_validate_tree(int node, int return_type, int* bad_node)
{
    const call_head top = check_call_head(node, return_type, bad_node);
    if (top.result != 0 || top.done) {
        return top.result;
    }

    // The calls being checked, the outermost first, each at the argument it
    // has reached: kept here, not in a call per level, so that a formula of
    // any depth is checked. Checked_calls follows them, and is as it was
    // however the check ends.
    struct calls_restored {
        // Keeps the size found on entry, not 0, so entries that were there before this check
        // survive it. The destructor does the work because the loop returns from many places with
        // calls still open.
        std::size_t size;
        ~calls_restored() { Checked_calls.resize(size); }
    } restored{Checked_calls.size()};
    std::vector<checked_frame> calls;
    // The two stacks must grow and shrink together, since enclosing_call reads its answer from the
    // last two entries of Checked_calls. Use these two helpers and do not push or pop directly.
    auto enter = [&calls](int call, int op_index) {
        calls.push_back({call, op_index, Sexp_nodes[call].rest});
        Checked_calls.push_back(call);
    };
    auto leave = [&calls]() {
        calls.pop_back();
        Checked_calls.pop_back();
    };
    enter(node, top.op_index);
    // The last call left passed: the argument that holds it goes on.
    bool nested_passed = false;
    while (!calls.empty()) {
        // This reference ends with the next enter or leave, which may move or remove the frame.
        // Each use of those helpers below is therefore followed by continue before f is touched
        // again.
        checked_frame& f = calls.back();
        if (!nested_passed) {
            // The call has passed. The flag makes the next round skip straight to judging the
            // argument that held it in the outer call; for the outermost call the loop simply
            // ends.
            if (f.arg == -1) {
                leave();
                nested_passed = true;
                continue;
            }
            const int arg = f.arg;
            f.type = query_operator_argument_type(f.op_index, f.argnum);
            Assertion(Sexp_nodes[arg].type != SEXP_NOT_USED, "Sexp_nodes[node].type != SEXP_NOT_USED");
            if (bad_node != nullptr) {
                *bad_node = arg;
            }

            // A reference to a variable that does not exist (the editor keeps
            // the names as read) stands for nothing.
            f.variable_ref = (Sexp_nodes[arg].type & SEXP_FLAG_VARIABLE_REF) != 0;
            // Cleared for each argument because the frame is reused, and an index left from an
            // earlier one would otherwise remain.
            f.var_index = -1;
            if (f.variable_ref) {
                f.var_index = node_variable_index(arg);
                if (f.var_index < 0) {
                    return SEXP_CHECK_INVALID_VARIABLE;
                }
            }

            f.kind = SEXP_RET_UNKNOWN;
            if (SEXP_NODE_TYPE(arg) == SEXP_LIST) {
                // The head of the nested call. A fault from here on is placed on it and not on the
                // list node around it.
                const int z = Sexp_nodes[arg].first;
                if (z < 0) {
                    // An empty list names no operator.
                    return SEXP_CHECK_UNKNOWN_OP;
                }
                if (bad_node != nullptr) {
                    *bad_node = z;
                }
                if (SEXP_NODE_TYPE(z) == SEXP_LIST) {
                    // The call passes as a whole.
                    leave();
                    nested_passed = true;
                    continue;
                }
                const int z_index = get_operator_index(z);
                if (z_index < 0) {
                    return SEXP_CHECK_UNKNOWN_OP;
                }
                // Stored in the frame before going down, because check_argument_kind needs it when
                // the nested call has passed and this argument is taken up again.
                f.kind = query_operator_return_type(z_index);
                const int wanted = nested_call_return_kind(f.type);
                if (wanted == 0) {
                    return SEXP_CHECK_UNKNOWN_TYPE;
                }
                // The head is judged against the kind this position wants, so a call of the wrong
                // kind is refused before its arguments are looked at.
                const call_head nested = check_call_head(z, wanted, bad_node);
                if (nested.result != 0) {
                    return nested.result;
                }
                // A nested call that is done needs no frame of its own: control falls through to
                // the check of this argument.
                if (!nested.done) {
                    enter(z, nested.op_index);
                    continue;
                }
            } else if (Sexp_nodes[arg].subtype == SEXP_ATOM_NUMBER && !f.variable_ref) {
                const char* text = CTEXT(arg);
                // The sign alone decides the kind: "-5" is a number and "5" a positive one. At a
                // position for a truth value the next lines make either a truth.
                f.kind = text[0] == '-' ? SEXP_RET_NUMBER : SEXP_RET_POSITIVE;
                if (f.type == SEXP_ARG_BOOL) {
                    f.kind = SEXP_RET_BOOL;
                }
                // After one leading minus only digits are accepted, so "+5" and "5.5" are not
                // numbers here.
                const char* digits = text[0] == '-' ? text + 1 : text;
                for (const char* c = digits; *c != '\0'; ++c) {
                    if (!std::isdigit(static_cast<unsigned char>(*c))) {
                        return SEXP_CHECK_INVALID_NUM;
                    }
                }
                // The value is held within int by text_to_int, so a very long number fails an
                // upper limit instead of wrapping round to a small value.
                const int result = check_number_range(f.op_index, f.argnum, text_to_int(text));
                if (result != 0) {
                    return result;
                }
            } else if (Sexp_nodes[arg].subtype == SEXP_ATOM_STRING) {
                f.kind = SEXP_ATOM_STRING;
            }
        }
        // Both ways meet here: an argument just classified and one whose nested call has passed.
        // The flag is cleared so that the next argument is classified afresh.
        nested_passed = false;

        const int result = check_argument_kind(f, bad_node);
        if (result != 0) {
            return result;
        }
        // Moves on only after the argument has passed; at the end of the chain arg becomes -1 and
        // the next round leaves the call.
        f.arg = Sexp_nodes[f.arg].rest;
        ++f.argnum;
    }
    return 0;
}

// The result points to a fixed text, is never null and needs no freeing. A new fault code needs a
// case here, or users see only the general text at the end.
const char* sexp_error_text(int code)
{
    switch (code) {
    case SEXP_CHECK_NONOP_ARGS:
        return "Data shouldn't have arguments";
    case SEXP_CHECK_OP_EXPECTED:
        return "Operator expected instead of data";
    case SEXP_CHECK_UNKNOWN_OP:
        return "Unrecognized operator";
    case SEXP_CHECK_TYPE_MISMATCH:
        return "Argument type mismatch";
    case SEXP_CHECK_BAD_ARG_COUNT:
        return "Argument count is illegal";
    case SEXP_CHECK_UNKNOWN_TYPE:
        return "Unknown operator argument type";
    case SEXP_CHECK_INVALID_NUM:
        return "Not a number";
    case SEXP_CHECK_INVALID_SHIP:
        return "Invalid ship name";
    case SEXP_CHECK_INVALID_WING:
        return "Invalid wing name";
    case SEXP_CHECK_INVALID_SUBSYS:
        return "Invalid subsystem name";
    case SEXP_CHECK_INVALID_IFF:
        return "Invalid team name";
    case SEXP_CHECK_INVALID_POINT:
        return "Invalid waypoint";
    case SEXP_CHECK_NEGATIVE_NUM:
        return "Negative number not allowed";
    case SEXP_CHECK_INVALID_SHIP_WING:
        return "Invalid ship/wing name";
    case SEXP_CHECK_INVALID_SHIP_TYPE:
        return "Invalid ship type";
    case SEXP_CHECK_UNKNOWN_MESSAGE:
        return "Invalid message name";
    case SEXP_CHECK_INVALID_PRIORITY:
        return "Invalid priority";
    case SEXP_CHECK_INVALID_MISSION_NAME:
        return "Invalid mission filename";
    case SEXP_CHECK_INVALID_GOAL_NAME:
        return "Invalid goal name";
    case SEXP_CHECK_INVALID_LEVEL:
        return "Mission level too low in tree";
    case SEXP_CHECK_INVALID_MSG_SOURCE:
        return "Invalid message source";
    case SEXP_CHECK_INVALID_DOCKER_POINT:
        return "Invalid docker point";
    case SEXP_CHECK_INVALID_DOCKEE_POINT:
        return "Invalid dockee point";
    case SEXP_CHECK_ORDER_NOT_ALLOWED:
        return "Ship not allowed to have this order";
    case SEXP_CHECK_DOCKING_NOT_ALLOWED:
        return "Ship can't dock with target ship";
    case SEXP_CHECK_NUM_RANGE_INVALID:
        return "Number is out of range";
    case SEXP_CHECK_INVALID_EVENT_NAME:
        return "Event name is invalid (not known)";
    case SEXP_CHECK_INVALID_SKILL_LEVEL:
        return "Skill level name is invalid (not known)";
    case SEXP_CHECK_INVALID_MEDAL_NAME:
        return "Invalid medal name";
    case SEXP_CHECK_INVALID_WEAPON_NAME:
        return "Invalid weapon name";
    case SEXP_CHECK_INVALID_SHIP_CLASS_NAME:
        return "Invalid ship class name";
    case SEXP_CHECK_INVALID_GAUGE_NAME:
        return "Invalid builtin HUD gauge";
    case SEXP_CHECK_INVALID_JUMP_NODE:
        return "Invalid jump node";
    case SEXP_CHECK_INVALID_VARIABLE:
        return "Invalid variable name";
    case SEXP_CHECK_INVALID_AI_CLASS:
        return "Invalid AI class name";
    case SEXP_CHECK_UNKNOWN_ERROR:
        return "Unknown error";
    case SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS:
        return "Invalid support ship class";
    case SEXP_CHECK_INVALID_SHIP_WITH_BAY:
        return "Ship does not have a hangar bay";
    case SEXP_CHECK_INVALID_ARRIVAL_LOCATION:
        return "Invalid arrival location";
    case SEXP_CHECK_INVALID_DEPARTURE_LOCATION:
        return "Invalid departure location";
    case SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL:
        return "Invalid universal arrival anchor";
    case SEXP_CHECK_INVALID_SOUNDTRACK_NAME:
        return "Invalid soundtrack name";
    case SEXP_CHECK_INVALID_INTEL_NAME:
        return "Invalid intel name";
    case SEXP_CHECK_INVALID_SKYBOX_NAME:
        return "Invalid skybox name";
    case SEXP_CHECK_INVALID_PERSONA_NAME:
        return "Invalid persona name";
    case SEXP_CHECK_INVALID_VARIABLE_TYPE:
        return "Invalid variable type";
    case SEXP_CHECK_INVALID_SUBSYS_TYPE:
        return "Invalid subsystem type";
    case SEXP_CHECK_INVALID_FONT:
        return "Invalid font";
    case SEXP_CHECK_INVALID_HUD_ELEMENT:
        return "Invalid HUD element magic name";
    case SEXP_CHECK_INVALID_SOUND_ENVIRONMENT:
        return "Invalid sound environment";
    case SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION:
        return "Invalid sound environment option";
    case SEXP_CHECK_INVALID_EXPLOSION_OPTION:
        return "Invalid explosion option";
    case SEXP_CHECK_INVALID_SHIP_EFFECT:
        return "Invalid ship effect name";
    case SEXP_CHECK_INVALID_TURRET_TARGET_ORDER:
        return "Invalid turret target order";
    case SEXP_CHECK_INVALID_ARMOR_TYPE:
        return "Invalid armor type";
    case SEXP_CHECK_INVALID_DAMAGE_TYPE:
        return "Invalid damage type";
    case SEXP_CHECK_INVALID_TARGET_PRIORITIES:
        return "Invalid target priorities";
    case SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION:
        return "Invalid audio volume option";
    case SEXP_CHECK_INVALID_HUD_GAUGE:
        return "Invalid HUD gauge";
    case SEXP_CHECK_INVALID_ANIMATION_TYPE:
        return "Invalid animation type";
    case SEXP_CHECK_INVALID_MISSION_MOOD:
        return "Invalid mission mood";
    case SEXP_CHECK_INVALID_SHIP_FLAG:
        return "Invalid ship flag";
    case SEXP_CHECK_INVALID_TEAM_COLOR:
        return "Not a valid Team Color setting";
    case SEXP_CHECK_INVALID_SKYBOX_FLAG:
        return "Invalid skybox flag";
    case SEXP_CHECK_INVALID_GAME_SND:
        return "Invalid game sound";
    case SEXP_CHECK_INVALID_SSM_CLASS:
        return "Invalid SSM class";
    case SEXP_CHECK_INVALID_FIREBALL:
        return "Invalid fireball";
    case SEXP_CHECK_INVALID_SPECIES:
        return "Invalid species";
    default:
        // The number goes to the log because the text returned is the same for each unknown code.
        log_printf("Unhandled sexp error code %d!\n", code);
        return "Unhandled sexp error code!";
    }
}
