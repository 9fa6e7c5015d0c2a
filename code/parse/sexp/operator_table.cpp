/*
 * Holds the fixed table of built-in operators and answers questions about operators by name, by
 * index and by code. At startup the rows are copied in order into the growable list Operators,
 * which the name and index lookups read. A name leads to an index in that list, and the index to a
 * code. Submenu and retirement are not copied; they are found by going from the code back to the
 * built-in row. For a code without a built-in row, the submenu lookup turns to the dynamic
 * operators, which supply their own answer.
 */
#include "parse/sexp/sexp_operators.h"

#include "parse/sexp/dynamic_sexp.h"
#include "parse/sexp/DynamicSEXP.h"
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/operator_table_local.h"

#include <array>
#include <climits>

namespace {

// Upper argument limit of operators that take a list of open length. As the largest int, it lets a
// plain comparison such as count <= max_args pass for every count, with no special case: "+" has
// the limits 2 and OPEN, so 2, 3 or 300 arguments fit. Do not add to it, since OPEN + 1 overflows.
// LuaSEXP starts out with the same value as its maximum.
constexpr int OPEN = INT_MAX;
// Marks a row that stands in no submenu. Real submenu numbers in the table run from 0x800 upwards,
// so a negative value cannot be confused with one. query_operator_submenu also answers -1 for a
// code it does not know, and a fresh LuaSEXP has -1 as its subcategory, so all of these look the
// same to a caller. If this value changes, those two places must change with it.
constexpr int NO_SUBMENU = -1;

} // namespace

// Within each menu and submenu the rows stand in the order the menus offer
// them. Retired operators and those of category 0xe00 stand beside their
// newer forms; no menu offers them.
const sexp_builtin_operator Builtin_operators[] = {
    // Arithmetic
    {"+", OP_PLUS, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"-", OP_MINUS, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"*", OP_MUL, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"/", OP_DIV, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"mod", OP_MOD, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"rand", OP_RAND, 2, 3, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"rand-multiple", OP_RAND_MULTIPLE, 2, 3, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"abs", OP_ABS, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"min", OP_MIN, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"max", OP_MAX, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"avg", OP_AVG, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"pow", OP_POW, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"signum", OP_SIGNUM, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"is-nan", OP_IS_NAN, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"nan-to-number", OP_NAN_TO_NUMBER, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"set-bit", OP_SET_BIT, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"unset-bit", OP_UNSET_BIT, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"is-bit-set", OP_IS_BIT_SET, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"bitwise-and", OP_BITWISE_AND, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"bitwise-or", OP_BITWISE_OR, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"bitwise-not", OP_BITWISE_NOT, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},
    {"bitwise-xor", OP_BITWISE_XOR, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false},

    // Logical
    {"true", OP_TRUE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"false", OP_FALSE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"and", OP_AND, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"and-in-sequence", OP_AND_IN_SEQUENCE, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"or", OP_OR, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"not", OP_NOT, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"xor", OP_XOR, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"=", OP_EQUALS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"!=", OP_NOT_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {">", OP_GREATER_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {">=", OP_GREATER_OR_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"<", OP_LESS_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"<=", OP_LESS_OR_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"string-equals", OP_STRING_EQUALS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"string-greater-than", OP_STRING_GREATER_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"string-less-than", OP_STRING_LESS_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"perform-actions", OP_PERFORM_ACTIONS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-time-elapsed", OP_HAS_TIME_ELAPSED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},

    // Event/Goals
    {"is-goal-true-delay", OP_IS_GOAL_TRUE_DELAY, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-goal-false-delay", OP_IS_GOAL_FALSE_DELAY, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-goal-incomplete", OP_IS_GOAL_INCOMPLETE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-true", OP_IS_EVENT_TRUE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-true-delay", OP_IS_EVENT_TRUE_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-true-msecs-delay", OP_IS_EVENT_TRUE_MSECS_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-false", OP_IS_EVENT_FALSE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-false-delay", OP_IS_EVENT_FALSE_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-false-msecs-delay", OP_IS_EVENT_FALSE_MSECS_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-event-incomplete", OP_IS_EVENT_INCOMPLETE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-goal-true", OP_IS_PREVIOUS_GOAL_TRUE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-goal-false", OP_IS_PREVIOUS_GOAL_FALSE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-goal-incomplete", OP_IS_PREVIOUS_GOAL_INCOMPLETE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-event-true", OP_IS_PREVIOUS_EVENT_TRUE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-event-false", OP_IS_PREVIOUS_EVENT_FALSE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-previous-event-incomplete", OP_IS_PREVIOUS_EVENT_INCOMPLETE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-destroyed", OP_IS_DESTROYED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},

    // Objectives
    {"is-destroyed-delay", OP_IS_DESTROYED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"was-destroyed-by-delay", OP_WAS_DESTROYED_BY_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-subsystem-destroyed", OP_IS_SUBSYSTEM_DESTROYED, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-subsystem-destroyed-delay", OP_IS_SUBSYSTEM_DESTROYED_DELAY, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-disabled", OP_IS_DISABLED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-disabled-delay", OP_IS_DISABLED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-disarmed", OP_IS_DISARMED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-disarmed-delay", OP_IS_DISARMED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-docked", OP_HAS_DOCKED, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-docked-delay", OP_HAS_DOCKED_DELAY, 4, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-undocked", OP_HAS_UNDOCKED, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-undocked-delay", OP_HAS_UNDOCKED_DELAY, 4, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-arrived", OP_HAS_ARRIVED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-arrived-delay", OP_HAS_ARRIVED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-departed", OP_HAS_DEPARTED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"has-departed-delay", OP_HAS_DEPARTED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"are-waypoints-done", OP_ARE_WAYPOINTS_DONE, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"are-waypoints-done-delay", OP_ARE_WAYPOINTS_DONE_DELAY, 3, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-nav-visited", OP_IS_NAV_VISITED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"ship-type-destroyed", OP_SHIP_TYPE_DESTROYED, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"percent-ships-destroyed", OP_PERCENT_SHIPS_DESTROYED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"percent-ships-disabled", OP_PERCENT_SHIPS_DISABLED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"percent-ships-disarmed", OP_PERCENT_SHIPS_DISARMED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"percent-ships-departed", OP_PERCENT_SHIPS_DEPARTED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"percent-ships-arrived", OP_PERCENT_SHIPS_ARRIVED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"depart-node-delay", OP_DEPART_NODE_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"destroyed-or-departed-delay", OP_DESTROYED_OR_DEPARTED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"is-cargo-known", OP_IS_CARGO_KNOWN, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},

    // Time
    {"time-ship-destroyed", OP_TIME_SHIP_DESTROYED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-ship-arrived", OP_TIME_SHIP_ARRIVED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-ship-departed", OP_TIME_SHIP_DEPARTED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-wing-destroyed", OP_TIME_WING_DESTROYED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-wing-arrived", OP_TIME_WING_ARRIVED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-wing-departed", OP_TIME_WING_DEPARTED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"mission-time", OP_MISSION_TIME, 0, 0, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"mission-time-msecs", OP_MISSION_TIME_MSECS, 0, 0, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-docked", OP_TIME_DOCKED, 3, 3, SEXP_KIND_INTEGER, NO_SUBMENU, false},
    {"time-undocked", OP_TIME_UNDOCKED, 3, 3, SEXP_KIND_INTEGER, NO_SUBMENU, false},

    // Status / Mission
    {"num-ships-in-battle", OP_NUM_SHIPS_IN_BATTLE, 0, OPEN, SEXP_KIND_INTEGER, 0x800, false},
    {"num-ships-in-wing", OP_NUM_SHIPS_IN_WING, 1, OPEN, SEXP_KIND_INTEGER, 0x800, false},
    {"directive-value", OP_DIRECTIVE_VALUE, 1, 2, SEXP_KIND_INTEGER, 0x800, false},
    {"get-hotkey", OP_GET_HOTKEY, 1, 1, SEXP_KIND_INTEGER, 0x800, false},

    // Status / Player
    {"was-promotion-granted", OP_WAS_PROMOTION_GRANTED, 0, 1, SEXP_KIND_BOOLEAN, 0x801, false},
    {"was-medal-granted", OP_WAS_MEDAL_GRANTED, 0, 1, SEXP_KIND_BOOLEAN, 0x801, false},
    {"skill-level-at-least", OP_SKILL_LEVEL_AT_LEAST, 1, 1, SEXP_KIND_BOOLEAN, 0x801, false},
    {"num_kills", OP_NUM_KILLS, 1, 1, SEXP_KIND_INTEGER, 0x801, false},
    {"num_assists", OP_NUM_ASSISTS, 1, 1, SEXP_KIND_INTEGER, 0x801, false},
    {"num_type_kills", OP_NUM_TYPE_KILLS, 2, 2, SEXP_KIND_INTEGER, 0x801, false},
    {"num_class_kills", OP_NUM_CLASS_KILLS, 2, 2, SEXP_KIND_INTEGER, 0x801, false},
    {"ship_score", OP_SHIP_SCORE, 1, 1, SEXP_KIND_INTEGER, 0x801, false},
    {"time-elapsed-last-order", OP_TIME_ELAPSED_LAST_ORDER, 2, 2, SEXP_KIND_INTEGER, 0x801, false},
    {"player-is-cheating", OP_PLAYER_IS_CHEATING, 0, 0, SEXP_KIND_BOOLEAN, 0x801, false},

    // Status / Multiplayer
    {"num-players", OP_NUM_PLAYERS, 0, 0, SEXP_KIND_INTEGER, 0x802, false},
    {"team-score", OP_TEAM_SCORE, 1, 1, SEXP_KIND_INTEGER, 0x802, false},
    {"ship-deaths", OP_SHIP_DEATHS, 1, 1, SEXP_KIND_INTEGER, 0x802, false},
    {"respawns-left", OP_RESPAWNS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x802, false},
    {"is-player", OP_IS_PLAYER, 2, OPEN, SEXP_KIND_BOOLEAN, 0x802, false},

    // Status / Ship Status
    {"is-in-mission", OP_IS_IN_MISSION, 1, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-docked", OP_IS_DOCKED, 1, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-ship-visible", OP_IS_SHIP_VISIBLE, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-ship-stealthy", OP_IS_SHIP_STEALTHY, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-friendly-stealth-visible", OP_IS_FRIENDLY_STEALTH_VISIBLE, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-iff", OP_IS_IFF, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-ai-class", OP_IS_AI_CLASS, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-ship-type", OP_IS_SHIP_TYPE, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-ship-class", OP_IS_SHIP_CLASS, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is-facing", OP_IS_FACING, 3, 4, SEXP_KIND_BOOLEAN, 0x803, false},
    {"is_tagged", OP_IS_TAGGED, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false},
    {"has-been-tagged-delay", OP_HAS_BEEN_TAGGED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"are-ship-flags-set", OP_ARE_SHIP_FLAGS_SET, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false},
    {"get-throttle-speed", OP_GET_THROTTLE_SPEED, 1, 1, SEXP_KIND_INTEGER, 0x803, false},
    {"current-speed", OP_CURRENT_SPEED, 1, 1, SEXP_KIND_INTEGER, 0x803, false},
    {"is-nav-linked", OP_IS_NAV_LINKED, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false},

    // Status / Weapons, Shields, and Engines
    {"has-primary-weapon", OP_HAS_PRIMARY_WEAPON, 3, OPEN, SEXP_KIND_BOOLEAN, 0x804, false},
    {"has-secondary-weapon", OP_HAS_SECONDARY_WEAPON, 3, OPEN, SEXP_KIND_BOOLEAN, 0x804, false},
    {"is-primary-selected", OP_IS_PRIMARY_SELECTED, 2, 2, SEXP_KIND_BOOLEAN, 0x804, false},
    {"is-secondary-selected", OP_IS_SECONDARY_SELECTED, 2, 2, SEXP_KIND_BOOLEAN, 0x804, false},
    {"primary-fired-since", OP_PRIMARY_FIRED_SINCE, 3, 3, SEXP_KIND_INTEGER, 0x804, false},
    {"secondary-fired-since", OP_SECONDARY_FIRED_SINCE, 3, 3, SEXP_KIND_INTEGER, 0x804, false},
    {"primary-ammo-pct", OP_PRIMARY_AMMO_PCT, 2, 2, SEXP_KIND_INTEGER, 0x804, false},
    {"secondary-ammo-pct", OP_SECONDARY_AMMO_PCT, 2, 2, SEXP_KIND_INTEGER, 0x804, false},
    {"get-primary-ammo", OP_GET_PRIMARY_AMMO, 2, 2, SEXP_KIND_INTEGER, 0x804, false},
    {"get-secondary-ammo", OP_GET_SECONDARY_AMMO, 2, 2, SEXP_KIND_INTEGER, 0x804, false},
    {"get-num-countermeasures", OP_GET_NUM_COUNTERMEASURES, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"weapon-energy-pct", OP_WEAPON_ENERGY_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"afterburner-energy-pct", OP_AFTERBURNER_ENERGY_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"shield-recharge-pct", OP_SHIELD_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"weapon-recharge-pct", OP_WEAPON_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"engine-recharge-pct", OP_ENGINE_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false},
    {"shield-quad-low", OP_SHIELD_QUAD_LOW, 2, 2, SEXP_KIND_INTEGER, 0x804, false},
    {"get-ets-value", OP_GET_ETS_VALUE, 2, 2, SEXP_KIND_ACTION, 0x804, false},
    {"is-in-turret-fov", OP_IS_IN_TURRET_FOV, 3, 4, SEXP_KIND_BOOLEAN, 0x804, false},

    // Status / Cargo
    {"is-cargo-known-delay", OP_IS_CARGO_KNOWN_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, 0x805, false},
    {"cap-subsys-cargo-known-delay", OP_CAP_SUBSYS_CARGO_KNOWN_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, 0x805, false},
    {"is-cargo", OP_IS_CARGO, 2, 3, SEXP_KIND_BOOLEAN, 0x805, false},

    // Status / Damage
    {"shields-left", OP_SHIELDS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false},
    {"hits-left", OP_HITS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false},
    {"hits-left-subsystem", OP_HITS_LEFT_SUBSYSTEM, 2, 3, SEXP_KIND_INTEGER, 0x806, true},
    {"hits-left-subsystem-generic", OP_HITS_LEFT_SUBSYSTEM_GENERIC, 2, 2, SEXP_KIND_INTEGER, 0x806, false},
    {"hits-left-subsystem-specific", OP_HITS_LEFT_SUBSYSTEM_SPECIFIC, 2, 2, SEXP_KIND_INTEGER, 0x806, false},
    {"sim-hits-left", OP_SIM_HITS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false},
    {"get-damage-caused", OP_GET_DAMAGE_CAUSED, 2, OPEN, SEXP_KIND_INTEGER, 0x806, false},

    // Status / Distance and Coordinates
    {"distance", OP_DISTANCE, 2, 2, SEXP_KIND_INTEGER, 0x807, true},
    {"distance-to-center", OP_DISTANCE_TO_CENTER, 2, 2, SEXP_KIND_INTEGER, 0x807, false},
    {"distance-to-bbox", OP_DISTANCE_TO_BBOX, 2, 2, SEXP_KIND_INTEGER, 0x807, false},
    {"distance-center-to-subsystem", OP_DISTANCE_CENTER_TO_SUBSYSTEM, 3, 3, SEXP_KIND_INTEGER, 0x807, false},
    {"distance-bbox-to-subsystem", OP_DISTANCE_BBOX_TO_SUBSYSTEM, 3, 3, SEXP_KIND_INTEGER, 0x807, false},
    {"distance-to-nav", OP_DISTANCE_TO_NAV, 1, 1, SEXP_KIND_INTEGER, 0x807, false},
    {"num-within-box", OP_NUM_WITHIN_BOX, 7, OPEN, SEXP_KIND_INTEGER, 0x807, false},
    {"is-in-box", OP_IS_IN_BOX, 7, 8, SEXP_KIND_INTEGER, 0x807, false},
    {"special-warp-dist", OP_SPECIAL_WARP_DIST, 1, 1, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-x", OP_GET_OBJECT_X, 1, 5, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-y", OP_GET_OBJECT_Y, 1, 5, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-z", OP_GET_OBJECT_Z, 1, 5, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-pitch", OP_GET_OBJECT_PITCH, 1, 1, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-bank", OP_GET_OBJECT_BANK, 1, 1, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-heading", OP_GET_OBJECT_HEADING, 1, 1, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-speed-x", OP_GET_OBJECT_SPEED_X, 1, 2, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-speed-y", OP_GET_OBJECT_SPEED_Y, 1, 2, SEXP_KIND_INTEGER, 0x807, false},
    {"get-object-speed-z", OP_GET_OBJECT_SPEED_Z, 1, 2, SEXP_KIND_INTEGER, 0x807, false},

    // Status / Variables
    {"string-to-int", OP_STRING_TO_INT, 1, 1, SEXP_KIND_INTEGER, 0x808, false},
    {"string-get-length", OP_STRING_GET_LENGTH, 1, 1, SEXP_KIND_INTEGER, 0x808, false},

    // Status / Other
    {"script-eval-num", OP_SCRIPT_EVAL_NUM, 1, 1, SEXP_KIND_INTEGER, 0x809, false},

    // Change / Messages and Personas
    {"send-message", OP_SEND_MESSAGE, 3, 3, SEXP_KIND_ACTION, 0x900, false},
    {"send-message-list", OP_SEND_MESSAGE_LIST, 4, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"send-random-message", OP_SEND_RANDOM_MESSAGE, 3, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"scramble-messages", OP_SCRAMBLE_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"unscramble-messages", OP_UNSCRAMBLE_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"disable-builtin-messages", OP_DISABLE_BUILTIN_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"enable-builtin-messages", OP_ENABLE_BUILTIN_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"set-persona", OP_SET_PERSONA, 2, OPEN, SEXP_KIND_ACTION, 0x900, false},
    {"set-death-message", OP_SET_DEATH_MESSAGE, 1, 1, SEXP_KIND_ACTION, 0x900, false},
    {"set-mission-mood", OP_SET_MISSION_MOOD, 1, 1, SEXP_KIND_ACTION, 0x900, false},

    // Change / AI Control
    {"add-goal", OP_ADD_GOAL, 2, 2, SEXP_KIND_ACTION, 0x901, false},
    {"remove-goal", OP_REMOVE_GOAL, 2, 2, SEXP_KIND_ACTION, 0x901, false},
    {"clear-goals", OP_CLEAR_GOALS, 1, OPEN, SEXP_KIND_ACTION, 0x901, false},
    {"good-rearm-time", OP_GOOD_REARM_TIME, 2, 2, SEXP_KIND_ACTION, 0x901, false},
    {"good-secondary-time", OP_GOOD_SECONDARY_TIME, 4, 4, SEXP_KIND_ACTION, 0x901, false},
    {"change-ai-class", OP_CHANGE_AI_CLASS, 2, OPEN, SEXP_KIND_ACTION, 0x901, false},
    {"player-use-ai", OP_PLAYER_USE_AI, 0, 0, SEXP_KIND_ACTION, 0x901, false},
    {"player-not-use-ai", OP_PLAYER_NOT_USE_AI, 0, 0, SEXP_KIND_ACTION, 0x901, false},
    {"set-player-orders", OP_SET_PLAYER_ORDERS, 3, OPEN, SEXP_KIND_ACTION, 0x901, false},
    {"cap-waypoint-speed", OP_CAP_WAYPOINT_SPEED, 2, 2, SEXP_KIND_ACTION, 0x901, false},

    // Change / Ship Status
    {"protect-ship", OP_PROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"unprotect-ship", OP_UNPROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"beam-protect-ship", OP_BEAM_PROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"beam-unprotect-ship", OP_BEAM_UNPROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"turret-protect-ship", OP_TURRET_PROTECT_SHIP, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"turret-unprotect-ship", OP_TURRET_UNPROTECT_SHIP, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-invisible", OP_SHIP_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-visible", OP_SHIP_VISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-stealthy", OP_SHIP_STEALTHY, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-unstealthy", OP_SHIP_UNSTEALTHY, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"friendly-stealth-invisible", OP_FRIENDLY_STEALTH_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"friendly-stealth-visible", OP_FRIENDLY_STEALTH_VISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"primitive-sensors-set-range", OP_PRIMITIVE_SENSORS_SET_RANGE, 2, 2, SEXP_KIND_ACTION, 0x902, false},
    {"ship-targetable-as-bomb", OP_SHIP_TARGETABLE_AS_BOMB, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-untargetable-as-bomb", OP_SHIP_UNTARGETABLE_AS_BOMB, 1, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"kamikaze", OP_KAMIKAZE, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"change-iff", OP_CHANGE_IFF, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"change-iff-color", OP_CHANGE_IFF_COLOR, 6, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"add-remove-escort", OP_ADD_REMOVE_ESCORT, 2, 2, SEXP_KIND_ACTION, 0x902, false},
    {"ship-change-alt-name", OP_SHIP_CHANGE_ALT_NAME, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-change-callsign", OP_SHIP_CHANGE_CALLSIGN, 2, OPEN, SEXP_KIND_ACTION, 0x902, false},
    {"ship-tag", OP_SHIP_TAG, 3, 8, SEXP_KIND_ACTION, 0x902, false},
    {"ship-untag", OP_SHIP_UNTAG, 1, 1, SEXP_KIND_ACTION, 0x902, false},
    {"set-arrival-info", OP_SET_ARRIVAL_INFO, 2, 7, SEXP_KIND_ACTION, 0x902, false},
    {"set-departure-info", OP_SET_DEPARTURE_INFO, 2, 6, SEXP_KIND_ACTION, 0x902, false},
    {"alter-ship-flag", OP_ALTER_SHIP_FLAG, 3, OPEN, SEXP_KIND_ACTION, 0x902, false},

    // Change / Weapons, Shields, and Engines
    {"set-weapon-energy", OP_SET_WEAPON_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"set-shield-energy", OP_SET_SHIELD_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"set-player-throttle-speed", OP_SET_PLAYER_THROTTLE_SPEED, 2, 2, SEXP_KIND_ACTION, 0x903, false},
    {"set-afterburner-energy", OP_SET_AFTERBURNER_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"set-subspace-drive", OP_SET_SUBSPACE_DRIVE, 2, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"set-primary-weapon", OP_SET_PRIMARY_WEAPON, 3, 5, SEXP_KIND_ACTION, 0x903, false},
    {"set-secondary-weapon", OP_SET_SECONDARY_WEAPON, 3, 5, SEXP_KIND_ACTION, 0x903, false},
    {"set-primary-ammo", OP_SET_PRIMARY_AMMO, 3, 4, SEXP_KIND_ACTION, 0x903, false},
    {"set-secondary-ammo", OP_SET_SECONDARY_AMMO, 3, 4, SEXP_KIND_ACTION, 0x903, false},
    {"set-num-countermeasures", OP_SET_NUM_COUNTERMEASURES, 2, 2, SEXP_KIND_ACTION, 0x903, false},
    {"lock-primary-weapon", OP_LOCK_PRIMARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"unlock-primary-weapon", OP_UNLOCK_PRIMARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"lock-secondary-weapon", OP_LOCK_SECONDARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"unlock-secondary-weapon", OP_UNLOCK_SECONDARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"lock-afterburner", OP_LOCK_AFTERBURNER, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"unlock-afterburner", OP_UNLOCK_AFTERBURNER, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"shields-on", OP_SHIELDS_ON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"shields-off", OP_SHIELDS_OFF, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"force-glide", OP_FORCE_GLIDE, 2, 2, SEXP_KIND_ACTION, 0x903, false},
    {"disable-ets", OP_DISABLE_ETS, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"enable-ets", OP_ENABLE_ETS, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"break-warp", OP_BREAK_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"fix-warp", OP_FIX_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"never-warp", OP_NEVER_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"allow-warp", OP_ALLOW_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"special-warpout-name", OP_SPECIAL_WARPOUT_NAME, 2, 2, SEXP_KIND_ACTION, 0x903, false},
    {"set-ets-values", OP_SET_ETS_VALUES, 4, OPEN, SEXP_KIND_ACTION, 0x903, false},
    {"get-power-output", OP_GET_POWER_OUTPUT, 1, 1, SEXP_KIND_ACTION, 0x903, false},

    // Change / Subsystems and Health
    {"ship-invulnerable", OP_SHIP_INVULNERABLE, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-vulnerable", OP_SHIP_VULNERABLE, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-guardian", OP_SHIP_GUARDIAN, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-no-guardian", OP_SHIP_NO_GUARDIAN, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-guardian-threshold", OP_SHIP_GUARDIAN_THRESHOLD, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-guardian-threshold", OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"self-destruct", OP_SELF_DESTRUCT, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"destroy-instantly", OP_DESTROY_INSTANTLY, 1, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"destroy-subsys-instantly", OP_DESTROY_SUBSYS_INSTANTLY, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"sabotage-subsystem", OP_SABOTAGE_SUBSYSTEM, 3, 3, SEXP_KIND_ACTION, 0x904, false},
    {"repair-subsystem", OP_REPAIR_SUBSYSTEM, 3, 5, SEXP_KIND_ACTION, 0x904, false},
    {"ship-copy-damage", OP_SHIP_COPY_DAMAGE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"set-subsystem-strength", OP_SET_SUBSYSTEM_STRENGTH, 3, 5, SEXP_KIND_ACTION, 0x904, false},
    {"subsys-set-random", OP_SUBSYS_SET_RANDOM, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"lock-rotating-subsystem", OP_LOCK_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"free-rotating-subsystem", OP_FREE_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"reverse-rotating-subsystem", OP_REVERSE_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"rotating-subsys-set-turn-time", OP_ROTATING_SUBSYS_SET_TURN_TIME, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"trigger-submodel-animation", OP_TRIGGER_SUBMODEL_ANIMATION, 4, 6, SEXP_KIND_ACTION, 0x904, false},
    {"change-subsystem-name", OP_CHANGE_SUBSYSTEM_NAME, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-targetable", OP_SHIP_SUBSYS_TARGETABLE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-untargetable", OP_SHIP_SUBSYS_UNTARGETABLE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-no-replace", OP_SHIP_SUBSYS_NO_REPLACE, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-no-live-debris", OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-vanish", OP_SHIP_SUBSYS_VANISH, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"ship-subsys-ignore_if_dead", OP_SHIP_SUBSYS_IGNORE_IF_DEAD, 3, OPEN, SEXP_KIND_ACTION, 0x904, false},
    {"awacs-set-radius", OP_AWACS_SET_RADIUS, 3, 3, SEXP_KIND_ACTION, 0x904, false},

    // Change / Cargo
    {"transfer-cargo", OP_TRANSFER_CARGO, 2, 2, SEXP_KIND_ACTION, 0x905, false},
    {"exchange-cargo", OP_EXCHANGE_CARGO, 2, 2, SEXP_KIND_ACTION, 0x905, false},
    {"set-cargo", OP_SET_CARGO, 2, 3, SEXP_KIND_ACTION, 0x905, false},
    {"jettison-cargo-delay", OP_JETTISON_CARGO_DELAY, 2, OPEN, SEXP_KIND_ACTION, 0x905, true},
    {"jettison-cargo", OP_JETTISON_CARGO, 1, OPEN, SEXP_KIND_ACTION, 0x905, false},
    {"set-docked", OP_SET_DOCKED, 4, 4, SEXP_KIND_ACTION, 0x905, false},
    {"cargo-no-deplete", OP_CARGO_NO_DEPLETE, 1, 2, SEXP_KIND_ACTION, 0x905, false},
    {"set-scanned", OP_SET_SCANNED, 1, 2, SEXP_KIND_ACTION, 0x905, false},
    {"set-unscanned", OP_SET_UNSCANNED, 1, 2, SEXP_KIND_ACTION, 0x905, false},

    // Change / Armor and Damage Types
    {"set-armor-type", OP_SET_ARMOR_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false},
    {"weapon-set-damage-type", OP_WEAPON_SET_DAMAGE_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false},
    {"ship-set-damage-type", OP_SHIP_SET_DAMAGE_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false},
    {"ship-set-shockwave-damage-type", OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE, 3, OPEN, SEXP_KIND_ACTION, 0x906, false},
    {"field-set-damage-type", OP_FIELD_SET_DAMAGE_TYPE, 2, 2, SEXP_KIND_ACTION, 0x906, false},

    // Change / Beams and Turrets
    {"fire-beam", OP_FIRE_BEAM, 3, 5, SEXP_KIND_ACTION, 0x907, false},
    {"fire-beam-at-coordinates", OP_FIRE_BEAM_AT_COORDINATES, 5, 9, SEXP_KIND_ACTION, 0x907, false},
    {"beam-create", OP_BEAM_CREATE, 7, 14, SEXP_KIND_ACTION, 0x907, false},
    {"beam-free", OP_BEAM_FREE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"beam-free-all", OP_BEAM_FREE_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"beam-lock", OP_BEAM_LOCK, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"beam-lock-all", OP_BEAM_LOCK_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-free", OP_TURRET_FREE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-free-all", OP_TURRET_FREE_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-lock", OP_TURRET_LOCK, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-lock-all", OP_TURRET_LOCK_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-tagged-only", OP_TURRET_TAGGED_ONLY, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-tagged-clear", OP_TURRET_TAGGED_CLEAR, 1, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-tagged-specific", OP_TURRET_TAGGED_SPECIFIC, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-tagged-clear-specific", OP_TURRET_TAGGED_CLEAR_SPECIFIC, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-change-weapon", OP_TURRET_CHANGE_WEAPON, 5, 5, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-direction-preference", OP_TURRET_SET_DIRECTION_PREFERENCE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-rate-of-fire", OP_TURRET_SET_RATE_OF_FIRE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-optimum-range", OP_TURRET_SET_OPTIMUM_RANGE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-target-priorities", OP_TURRET_SET_TARGET_PRIORITIES, 3, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-target-order", OP_TURRET_SET_TARGET_ORDER, 2, 5, SEXP_KIND_ACTION, 0x907, false},
    {"ship-turret-target-order", OP_SHIP_TURRET_TARGET_ORDER, 1, 4, SEXP_KIND_ACTION, 0x907, false},
    {"turret-subsys-target-disable", OP_TURRET_SUBSYS_TARGET_DISABLE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-subsys-target-enable", OP_TURRET_SUBSYS_TARGET_ENABLE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-primary-ammo", OP_TURRET_SET_PRIMARY_AMMO, 4, 4, SEXP_KIND_ACTION, 0x907, false},
    {"turret-set-secondary-ammo", OP_TURRET_SET_SECONDARY_AMMO, 4, 4, SEXP_KIND_ACTION, 0x907, false},
    {"turret-get-primary-ammo", OP_TURRET_GET_PRIMARY_AMMO, 3, 3, SEXP_KIND_INTEGER, 0x907, false},
    {"turret-get-secondary-ammo", OP_TURRET_GET_SECONDARY_AMMO, 3, 3, SEXP_KIND_INTEGER, 0x907, false},

    // Change / Models and Textures
    {"change-ship-class", OP_CHANGE_SHIP_CLASS, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"deactivate-glow-maps", OP_DEACTIVATE_GLOW_MAPS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"activate-glow-maps", OP_ACTIVATE_GLOW_MAPS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"deactivate-glow-points", OP_DEACTIVATE_GLOW_POINTS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"activate-glow-points", OP_ACTIVATE_GLOW_POINTS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"deactivate-glow-point-bank", OP_DEACTIVATE_GLOW_POINT_BANK, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"activate-glow-point-bank", OP_ACTIVATE_GLOW_POINT_BANK, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"set-thrusters-status", OP_SET_THRUSTERS_STATUS, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"don't-collide-invisible", OP_DONT_COLLIDE_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"collide-invisible", OP_COLLIDE_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"add-to-collision-group", OP_ADD_TO_COLLISION_GROUP, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"remove-from-collision-group", OP_REMOVE_FROM_COLLISION_GROUP, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"add-to-collision-group2", OP_ADD_TO_COLLISION_GROUP2, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"remove-from-collision-group2", OP_REMOVE_FROM_COLLISION_GROUP2, 2, OPEN, SEXP_KIND_ACTION, 0x908, false},
    {"get-collision-group", OP_GET_COLLISION_GROUP, 1, 1, SEXP_KIND_ACTION, 0x908, false},
    {"change-team-color", OP_CHANGE_TEAM_COLOR, 3, OPEN, SEXP_KIND_ACTION, 0x908, false},

    // Change / Coordinate Manipulation
    {"set-object-position", OP_SET_OBJECT_POSITION, 4, 4, SEXP_KIND_ACTION, 0x909, false},
    {"set-object-orientation", OP_SET_OBJECT_ORIENTATION, 4, 4, SEXP_KIND_ACTION, 0x909, false},
    {"set-object-facing", OP_SET_OBJECT_FACING, 4, 6, SEXP_KIND_ACTION, 0x909, false},
    {"set-object-facing-object", OP_SET_OBJECT_FACING_OBJECT, 2, 4, SEXP_KIND_ACTION, 0x909, false},
    {"set-object-speed-x", OP_SET_OBJECT_SPEED_X, 2, 3, SEXP_KIND_ACTION, 0x909, true},
    {"set-object-speed-y", OP_SET_OBJECT_SPEED_Y, 2, 3, SEXP_KIND_ACTION, 0x909, true},
    {"set-object-speed-z", OP_SET_OBJECT_SPEED_Z, 2, 3, SEXP_KIND_ACTION, 0x909, true},
    {"ship-maneuver", OP_SHIP_MANEUVER, 10, 11, SEXP_KIND_ACTION, 0x909, false},
    {"ship-rot-maneuver", OP_SHIP_ROT_MANEUVER, 6, 7, SEXP_KIND_ACTION, 0x909, false},
    {"ship-lat-maneuver", OP_SHIP_LAT_MANEUVER, 6, 7, SEXP_KIND_ACTION, 0x909, false},
    {"set-immobile", OP_SET_IMMOBILE, 1, OPEN, SEXP_KIND_ACTION, 0x909, false},
    {"set-mobile", OP_SET_MOBILE, 1, OPEN, SEXP_KIND_ACTION, 0x909, false},

    // Change / Mission and Campaign
    {"invalidate-goal", OP_INVALIDATE_GOAL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"validate-goal", OP_VALIDATE_GOAL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"red-alert", OP_RED_ALERT, 0, 0, SEXP_KIND_ACTION, 0x90a, false},
    {"end-mission", OP_END_MISSION, 0, 3, SEXP_KIND_ACTION, 0x90a, false},
    {"force-jump", OP_FORCE_JUMP, 0, 0, SEXP_KIND_ACTION, 0x90a, false},
    {"end-campaign", OP_END_CAMPAIGN, 0, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"set-debriefing-toggled", OP_SET_DEBRIEFING_TOGGLED, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"set-debriefing-persona", OP_SET_DEBRIEFING_PERSONA, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"allow-treason", OP_ALLOW_TREASON, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"grant-promotion", OP_GRANT_PROMOTION, 0, 0, SEXP_KIND_ACTION, 0x90a, false},
    {"grant-medal", OP_GRANT_MEDAL, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"allow-ship", OP_ALLOW_SHIP, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"allow-weapon", OP_ALLOW_WEAPON, 1, 1, SEXP_KIND_ACTION, 0x90a, false},
    {"tech-add-ships", OP_TECH_ADD_SHIPS, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"tech-add-weapons", OP_TECH_ADD_WEAPONS, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"tech-add-intel", OP_TECH_ADD_INTEL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, true},
    {"tech-remove-intel", OP_TECH_REMOVE_INTEL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, true},
    {"tech-add-intel-xstr", OP_TECH_ADD_INTEL_XSTR, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"tech-remove-intel-xstr", OP_TECH_REMOVE_INTEL_XSTR, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"tech-reset-to-default", OP_TECH_RESET_TO_DEFAULT, 0, 0, SEXP_KIND_ACTION, 0x90a, false},
    {"change-player-score", OP_CHANGE_PLAYER_SCORE, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"change-team-score", OP_CHANGE_TEAM_SCORE, 2, 2, SEXP_KIND_ACTION, 0x90a, false},
    {"set-respawns", OP_SET_RESPAWNS, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false},
    {"add-remove-hotkey", OP_ADD_REMOVE_HOTKEY, 3, OPEN, SEXP_KIND_ACTION, 0x90a, false},

    // Change / Music and Sound
    {"change-soundtrack", OP_CHANGE_SOUNDTRACK, 1, 1, SEXP_KIND_ACTION, 0x90b, false},
    {"play-sound-from-table", OP_PLAY_SOUND_FROM_TABLE, 4, 4, SEXP_KIND_ACTION, 0x90b, false},
    {"play-sound-from-file", OP_PLAY_SOUND_FROM_FILE, 1, 4, SEXP_KIND_ACTION, 0x90b, false},
    {"close-sound-from-file", OP_CLOSE_SOUND_FROM_FILE, 0, 2, SEXP_KIND_ACTION, 0x90b, false},
    {"pause-sound-from-file", OP_PAUSE_SOUND_FROM_FILE, 1, 2, SEXP_KIND_ACTION, 0x90b, false},
    {"set-sound-environment", OP_SET_SOUND_ENVIRONMENT, 1, OPEN, SEXP_KIND_ACTION, 0x90b, false},
    {"update-sound-environment", OP_UPDATE_SOUND_ENVIRONMENT, 2, OPEN, SEXP_KIND_ACTION, 0x90b, false},
    {"adjust-audio-volume", OP_ADJUST_AUDIO_VOLUME, 1, 3, SEXP_KIND_ACTION, 0x90b, false},

    // Change / HUD
    {"hud-disable", OP_HUD_DISABLE, 1, 1, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-disable-except-messages", OP_HUD_DISABLE_EXCEPT_MESSAGES, 1, 1, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-custom-gauge-active", OP_HUD_SET_CUSTOM_GAUGE_ACTIVE, 2, OPEN, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-retail-gauge-active", OP_HUD_SET_RETAIL_GAUGE_ACTIVE, 2, OPEN, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-text", OP_HUD_SET_TEXT, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-text-num", OP_HUD_SET_TEXT_NUM, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-message", OP_HUD_SET_MESSAGE, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-directive", OP_HUD_SET_DIRECTIVE, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-frame", OP_HUD_SET_FRAME, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-coords", OP_HUD_SET_COORDS, 3, 3, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-color", OP_HUD_SET_COLOR, 4, 4, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-display-gauge", OP_HUD_DISPLAY_GAUGE, 2, 2, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-gauge-set-active", OP_HUD_GAUGE_SET_ACTIVE, 2, 2, SEXP_KIND_ACTION, 0x90c, true},
    {"hud-activate-gauge-type", OP_HUD_ACTIVATE_GAUGE_TYPE, 2, 2, SEXP_KIND_ACTION, 0x90c, true},
    {"hud-clear-messages", OP_HUD_CLEAR_MESSAGES, 0, 0, SEXP_KIND_ACTION, 0x90c, false},
    {"hud-set-max-targeting-range", OP_HUD_SET_MAX_TARGETING_RANGE, 1, 1, SEXP_KIND_ACTION, 0x90c, false},

    // Change / Nav Points
    {"add-nav-waypoint", OP_ADD_NAV_WAYPOINT, 3, 4, SEXP_KIND_ACTION, 0x90d, false},
    {"add-nav-ship", OP_ADD_NAV_SHIP, 2, 2, SEXP_KIND_ACTION, 0x90d, false},
    {"del-nav", OP_DEL_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"hide-nav", OP_HIDE_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"restrict-nav", OP_RESTRICT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"unhide-nav", OP_UNHIDE_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"unrestrict-nav", OP_UNRESTRICT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"set-nav-visited", OP_SET_NAV_VISITED, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"unset-nav-visited", OP_UNSET_NAV_VISITED, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"set-nav-carry", OP_SET_NAV_CARRY, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false},
    {"unset-nav-carry", OP_UNSET_NAV_CARRY, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false},
    {"set-nav-needslink", OP_SET_NAV_NEEDSLINK, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false},
    {"unset-nav-needslink", OP_UNSET_NAV_NEEDSLINK, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false},
    {"use-nav-cinematics", OP_USE_NAV_CINEMATICS, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"use-autopilot", OP_USE_AUTOPILOT, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"select-nav", OP_SELECT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false},
    {"unselect-nav", OP_UNSELECT_NAV, 0, 0, SEXP_KIND_ACTION, 0x90d, false},

    // Change / Cutscenes
    {"set-cutscene-bars", OP_SET_CUTSCENE_BARS, 0, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"unset-cutscene-bars", OP_UNSET_CUTSCENE_BARS, 0, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"fade-in", OP_FADE_IN, 0, 4, SEXP_KIND_ACTION, 0x90e, false},
    {"fade-out", OP_FADE_OUT, 0, 4, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera", OP_SET_CAMERA, 0, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-position", OP_SET_CAMERA_POSITION, 3, 6, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-facing", OP_SET_CAMERA_FACING, 3, 6, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-facing-object", OP_SET_CAMERA_FACING_OBJECT, 1, 4, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-rotation", OP_SET_CAMERA_ROTATION, 3, 6, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-host", OP_SET_CAMERA_HOST, 1, 2, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-target", OP_SET_CAMERA_TARGET, 1, 2, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-fov", OP_SET_CAMERA_FOV, 1, 5, SEXP_KIND_ACTION, 0x90e, false},
    {"set-fov", OP_SET_FOV, 1, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"get-fov", OP_GET_FOV, 0, 0, SEXP_KIND_INTEGER, 0x90e, false},
    {"reset-fov", OP_RESET_FOV, 0, 0, SEXP_KIND_ACTION, 0x90e, false},
    {"reset-camera", OP_RESET_CAMERA, 0, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"show-subtitle", OP_SHOW_SUBTITLE, 4, 13, SEXP_KIND_ACTION, 0x90e, true},
    {"show-subtitle-text", OP_SHOW_SUBTITLE_TEXT, 6, 13, SEXP_KIND_ACTION, 0x90e, false},
    {"show-subtitle-image", OP_SHOW_SUBTITLE_IMAGE, 8, 10, SEXP_KIND_ACTION, 0x90e, false},
    {"clear-subtitles", OP_CLEAR_SUBTITLES, 0, 0, SEXP_KIND_ACTION, 0x90e, false},
    {"lock-perspective", OP_LOCK_PERSPECTIVE, 1, 2, SEXP_KIND_ACTION, 0x90e, false},
    {"set-camera-shudder", OP_SET_CAMERA_SHUDDER, 2, 2, SEXP_KIND_ACTION, 0x90e, false},
    {"supernova-start", OP_SUPERNOVA_START, 1, 1, SEXP_KIND_ACTION, 0x90e, false},
    {"supernova-stop", OP_SUPERNOVA_STOP, 0, 0, SEXP_KIND_ACTION, 0x90e, false},
    {"set-motion-debris-override", OP_SET_MOTION_DEBRIS_OVERRIDE, 1, 1, SEXP_KIND_ACTION, 0x90e, false},

    // Change / Backgrounds and Nebulae
    {"mission-set-nebula", OP_MISSION_SET_NEBULA, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"mission-set-subspace", OP_MISSION_SET_SUBSPACE, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"change-background", OP_CHANGE_BACKGROUND, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"add-background-bitmap", OP_ADD_BACKGROUND_BITMAP, 8, 9, SEXP_KIND_ACTION, 0x90f, false},
    {"remove-background-bitmap", OP_REMOVE_BACKGROUND_BITMAP, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"add-sun-bitmap", OP_ADD_SUN_BITMAP, 5, 6, SEXP_KIND_ACTION, 0x90f, false},
    {"remove-sun-bitmap", OP_REMOVE_SUN_BITMAP, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"nebula-change-storm", OP_NEBULA_CHANGE_STORM, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"nebula-toggle-poof", OP_NEBULA_TOGGLE_POOF, 2, 2, SEXP_KIND_ACTION, 0x90f, false},
    {"nebula-change-pattern", OP_NEBULA_CHANGE_PATTERN, 1, 1, SEXP_KIND_ACTION, 0x90f, false},
    {"set-skybox-model", OP_SET_SKYBOX_MODEL, 1, 8, SEXP_KIND_ACTION, 0x90f, false},
    {"set-skybox-orientation", OP_SET_SKYBOX_ORIENTATION, 3, 3, SEXP_KIND_ACTION, 0x90f, false},
    {"set-ambient-light", OP_SET_AMBIENT_LIGHT, 3, 3, SEXP_KIND_ACTION, 0x90f, false},

    // Change / Jump Nodes
    {"set-jumpnode-name", OP_SET_JUMPNODE_NAME, 2, 2, SEXP_KIND_ACTION, 0x910, false},
    {"set-jumpnode-color", OP_SET_JUMPNODE_COLOR, 5, 5, SEXP_KIND_ACTION, 0x910, false},
    {"set-jumpnode-model", OP_SET_JUMPNODE_MODEL, 3, 3, SEXP_KIND_ACTION, 0x910, false},
    {"show-jumpnode", OP_SHOW_JUMPNODE, 1, OPEN, SEXP_KIND_ACTION, 0x910, false},
    {"hide-jumpnode", OP_HIDE_JUMPNODE, 1, OPEN, SEXP_KIND_ACTION, 0x910, false},

    // Change / Special Effects
    {"set-post-effect", OP_SET_POST_EFFECT, 2, 5, SEXP_KIND_ACTION, 0x911, false},
    {"reset-post-effects", OP_RESET_POST_EFFECTS, 0, 0, SEXP_KIND_ACTION, 0x911, false},
    {"ship-effect", OP_SHIP_EFFECT, 3, OPEN, SEXP_KIND_ACTION, 0x911, false},
    {"ship-create", OP_SHIP_CREATE, 5, 9, SEXP_KIND_ACTION, 0x911, false},
    {"weapon-create", OP_WEAPON_CREATE, 5, 10, SEXP_KIND_ACTION, 0x911, false},
    {"ship-vanish", OP_SHIP_VANISH, 1, OPEN, SEXP_KIND_ACTION, 0x911, false},
    {"ship-vaporize", OP_SHIP_VAPORIZE, 1, OPEN, SEXP_KIND_ACTION, 0x911, false},
    {"ship-no-vaporize", OP_SHIP_NO_VAPORIZE, 1, OPEN, SEXP_KIND_ACTION, 0x911, false},
    {"set-explosion-option", OP_SET_EXPLOSION_OPTION, 3, OPEN, SEXP_KIND_ACTION, 0x911, false},
    {"explosion-effect", OP_EXPLOSION_EFFECT, 11, 14, SEXP_KIND_ACTION, 0x911, false},
    {"warp-effect", OP_WARP_EFFECT, 12, 14, SEXP_KIND_ACTION, 0x911, false},
    {"clear-weapons", OP_CLEAR_WEAPONS, 0, 1, SEXP_KIND_ACTION, 0x911, false},
    {"clear-debris", OP_CLEAR_DEBRIS, 0, 1, SEXP_KIND_ACTION, 0x911, false},
    {"set-time-compression", OP_SET_TIME_COMPRESSION, 1, 3, SEXP_KIND_ACTION, 0x911, false},
    {"reset-time-compression", OP_RESET_TIME_COMPRESSION, 0, 0, SEXP_KIND_ACTION, 0x911, false},
    {"call-ssm-strike", OP_CALL_SSM_STRIKE, 3, OPEN, SEXP_KIND_ACTION, 0x911, false},

    // Change / Variables
    {"modify-variable", OP_MODIFY_VARIABLE, 2, 2, SEXP_KIND_ACTION, 0x912, false},
    {"get-variable-by-index", OP_GET_VARIABLE_BY_INDEX, 1, 1, SEXP_KIND_INTEGER, 0x912, false},
    {"set-variable-by-index", OP_SET_VARIABLE_BY_INDEX, 2, 2, SEXP_KIND_ACTION, 0x912, false},
    {"copy-variable-from-index", OP_COPY_VARIABLE_FROM_INDEX, 2, 2, SEXP_KIND_ACTION, 0x912, false},
    {"copy-variable-between-indexes", OP_COPY_VARIABLE_BETWEEN_INDEXES, 2, 2, SEXP_KIND_ACTION, 0x912, false},
    {"int-to-string", OP_INT_TO_STRING, 2, 2, SEXP_KIND_ACTION, 0x912, false},
    {"string-concatenate", OP_STRING_CONCATENATE, 3, 3, SEXP_KIND_ACTION, 0x912, true},
    {"string-concatenate-block", OP_STRING_CONCATENATE_BLOCK, 3, OPEN, SEXP_KIND_ACTION, 0x912, false},
    {"string-get-substring", OP_STRING_GET_SUBSTRING, 4, 4, SEXP_KIND_ACTION, 0x912, false},
    {"string-set-substring", OP_STRING_SET_SUBSTRING, 5, 5, SEXP_KIND_ACTION, 0x912, false},
    {"modify-variable-xstr", OP_MODIFY_VARIABLE_XSTR, 3, 3, SEXP_KIND_ACTION, 0x912, false},

    // Change / Other
    {"script-eval-string", OP_SCRIPT_EVAL_STRING, 2, 2, SEXP_KIND_ACTION, 0x913, false},
    {"damaged-escort-priority", OP_DAMAGED_ESCORT_PRIORITY, 3, OPEN, SEXP_KIND_ACTION, 0x913, false},
    {"damaged-escort-priority-all", OP_DAMAGED_ESCORT_PRIORITY_ALL, 1, 20, SEXP_KIND_ACTION, 0x913, false},
    {"set-support-ship", OP_SET_SUPPORT_SHIP, 6, 7, SEXP_KIND_ACTION, 0x913, false},
    {"script-eval", OP_SCRIPT_EVAL, 1, OPEN, SEXP_KIND_ACTION, 0x913, false},
    {"script-eval-block", OP_SCRIPT_EVAL_BLOCK, 1, OPEN, SEXP_KIND_ACTION, 0x913, false},
    {"multi-eval", OP_MULTI_EVAL, 2, OPEN, SEXP_KIND_ACTION, 0x913, false},
    {"cond", OP_COND, 1, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},

    // Conditionals
    {"when", OP_WHEN, 2, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"when-argument", OP_WHEN_ARGUMENT, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"every-time", OP_EVERY_TIME, 2, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"every-time-argument", OP_EVERY_TIME_ARGUMENT, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"if-then-else", OP_IF_THEN_ELSE, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"functional-if-then-else", OP_FUNCTIONAL_IF_THEN_ELSE, 3, 3, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false},
    {"any-of", OP_ANY_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"every-of", OP_EVERY_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"random-of", OP_RANDOM_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"random-multiple-of", OP_RANDOM_MULTIPLE_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"number-of", OP_NUMBER_OF, 2, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"in-sequence", OP_IN_SEQUENCE, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-counter", OP_FOR_COUNTER, 2, 3, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-ship-class", OP_FOR_SHIP_CLASS, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-ship-type", OP_FOR_SHIP_TYPE, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-ship-team", OP_FOR_SHIP_TEAM, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-ship-species", OP_FOR_SHIP_SPECIES, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"for-players", OP_FOR_PLAYERS, 0, 0, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"first-of", OP_FIRST_OF, 2, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false},
    {"invalidate-argument", OP_INVALIDATE_ARGUMENT, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"invalidate-all-arguments", OP_INVALIDATE_ALL_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"validate-argument", OP_VALIDATE_ARGUMENT, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"validate-all-arguments", OP_VALIDATE_ALL_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"do-for-valid-arguments", OP_DO_FOR_VALID_ARGUMENTS, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"num-valid-arguments", OP_NUM_VALID_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"add-ship-goal", OP_ADD_SHIP_GOAL, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"add-wing-goal", OP_ADD_WING_GOAL, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"clear-ship-goals", OP_CLEAR_SHIP_GOALS, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"clear-wing-goals", OP_CLEAR_WING_GOALS, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"next-mission", OP_NEXT_MISSION, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"end-of-campaign", OP_END_OF_CAMPAIGN, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},

    // Change
    {"debug", OP_DEBUG, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"do-nothing", OP_DO_NOTHING, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},

    // Ai goals
    {"ai-chase", OP_AI_CHASE, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-chase-wing", OP_AI_CHASE_WING, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-chase-ship-class", OP_AI_CHASE_SHIP_CLASS, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-chase-any", OP_AI_CHASE_ANY, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-guard", OP_AI_GUARD, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-guard-wing", OP_AI_GUARD_WING, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-destroy-subsystem", OP_AI_DESTROY_SUBSYSTEM, 3, 4, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-disable-ship", OP_AI_DISABLE_SHIP, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-disarm-ship", OP_AI_DISARM_SHIP, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-warp", OP_AI_WARP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-warp-out", OP_AI_WARP_OUT, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-dock", OP_AI_DOCK, 4, 4, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-undock", OP_AI_UNDOCK, 1, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-waypoints", OP_AI_WAYPOINTS, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-waypoints-once", OP_AI_WAYPOINTS_ONCE, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-ignore", OP_AI_IGNORE, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-ignore-new", OP_AI_IGNORE_NEW, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-stay-near-ship", OP_AI_STAY_NEAR_SHIP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-evade-ship", OP_AI_EVADE_SHIP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-keep-safe-distance", OP_AI_KEEP_SAFE_DISTANCE, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-stay-still", OP_AI_STAY_STILL, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-play-dead", OP_AI_PLAY_DEAD, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-play-dead-persistent", OP_AI_PLAY_DEAD_PERSISTENT, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"ai-form-on-wing", OP_AI_FORM_ON_WING, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false},
    {"goals", OP_GOALS, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},

    // Training
    {"key-pressed", OP_KEY_PRESSED, 1, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"key-reset", OP_KEY_RESET, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"key-reset-multiple", OP_KEY_RESET_MULTIPLE, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"ignore-key", OP_IGNORE_KEY, 2, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"targeted", OP_TARGETED, 1, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"node-targeted", OP_NODE_TARGETED, 1, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"missile-locked", OP_MISSILE_LOCKED, 1, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"speed", OP_SPEED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"facing", OP_FACING, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"facing-waypoint", OP_FACING_WAYPOINT, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"order", OP_ORDER, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, true},
    {"query-orders", OP_QUERY_ORDERS, 3, 6, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"reset-orders", OP_RESET_ORDERS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"waypoint-missed", OP_WAYPOINT_MISSED, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"waypoint-twice", OP_WAYPOINT_TWICE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"path-flown", OP_PATH_FLOWN, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"training-msg", OP_TRAINING_MSG, 1, 4, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"flash-hud-gauge", OP_FLASH_HUD_GAUGE, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"primaries-depleted", OP_PRIMARIES_DEPLETED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"secondaries-depleted", OP_SECONDARIES_DEPLETED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false},
    {"special-check", OP_SPECIAL_CHECK, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"set-training-context-fly-path", OP_SET_TRAINING_CONTEXT_FLY_PATH, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false},
    {"set-training-context-speed", OP_SET_TRAINING_CONTEXT_SPEED, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false},
};

// Taken from the array, so adding or removing a row needs no edit here. It counts the built-in
// rows alone, whereas Operators.size() also covers whatever has been added to that list since
// startup. Use this one as the bound for Builtin_operators and the other for Operators.
const std::size_t Num_builtin_operators = array_size(Builtin_operators);

// Filled once, during static initialisation, by a lambda that is called on the spot. Within one
// source file such objects are initialised in the order they are defined, so the rows above are
// ready by now. Across source files the order is not fixed: a static initialiser elsewhere must
// not count on finding the list filled. The list is not const and can grow, while the built-in
// table cannot.
std::vector<sexp_operator_entry> Operators = [] {
    std::vector<sexp_operator_entry> table;
    // Sets aside room for the largest number of operators up front. The size stays 0, so the first
    // push_back still lands at index 0. Up to MAX_OPERATORS entries, adding one does not move the
    // others, so references to entries stay valid. The same constant separates indexes from codes
    // in sexp_operator_code_of, so the list must not outgrow it: an index of MAX_OPERATORS or more
    // would be read there as a code.
    table.reserve(MAX_OPERATORS);
    // Going through the rows in order gives each built-in operator the same index in both tables:
    // "+" is 0 and "-" is 1. It also puts the built-in operators ahead of entries appended later,
    // which matters to the name search, where the first match wins.
    for (const sexp_builtin_operator& row : Builtin_operators) {
        // Copies five of the seven fields. The submenu and the retired flag stay behind in
        // Builtin_operators, and sexp_builtin_operator_of is the way to get at them from a code.
        // The values are matched to the members of sexp_operator_entry by position, so reordering
        // that type means reordering this list; the two limits are the easiest to swap unnoticed.
        table.push_back({row.name, row.code, row.min_args, row.max_args, row.kind});
    }
    // Returning the local by name hands over its buffer instead of copying the entries, so the
    // room reserved above is kept in Operators.
    return table;
}();

// Finds the row of a built-in operator from its full code, or null when there is none. It works in
// two steps: the low 12 bits pick a slot that names one candidate row, and then the whole code is
// compared with that row. For example, 0x1234 and 0x0234 both lead to slot 0x234, but only the one
// equal to the stored code gets the row. The pointer refers to the constant table, so it stays
// valid for the whole run and is not to be freed.
const sexp_builtin_operator* sexp_builtin_operator_of(int code)
{
    // Row by the low 12 bits of a code, which no two built-in operators share.
    static const std::array<short, 0x1000> row_of_low_bits = [] {
        // One slot for each value of 12 bits, 0 to 0xfff. Declared this way the array starts with
        // indeterminate contents, so it must not be read before the fill below.
        std::array<short, 0x1000> rows;
        // Marks each slot as unused. Zero would not do, because 0 is a real row, that of "+". The
        // fill has to come before the loop, or it would wipe out the rows entered there.
        rows.fill(-1);
        // Runs by position instead of over the rows themselves, because the position is what gets
        // stored.
        for (std::size_t i = 0; i < Num_builtin_operators; ++i) {
            // The mask keeps the subscript between 0 and 0xfff whatever the code, so the write
            // stays inside the array. If two rows shared their low 12 bits, the later one would
            // take the slot and the earlier one could no longer be found by code, so check a new
            // code against that. The cast to short is fine for the several hundred rows here; the
            // largest row number it can hold is normally 32767.
            rows[Builtin_operators[i].code & 0xfff] = static_cast<short>(i);
        }
        // The result goes into a function-local static, so the loop runs on the first call and
        // later calls go straight to the lookup. Initialisation of such a static is also guarded
        // by the language when two threads make the first call together. Nothing updates it
        // afterwards, which suits a table that is constant.
        return rows;
    }();

    // Accepts 0 to 0x3fff, that is 14 bits. A negative number has to go because masking would
    // still give it a slot: -1 & 0xfff is 0xfff. The upper bound is a rule for new operators too:
    // a row with a code of 0x4000 or above would get its slot but would never be returned from
    // here.
    if (code < 0 || code >= 0x4000) {
        // Null is an ordinary answer, meaning that the code is not that of a built-in operator.
        // The callers below rely on this: one goes on to the dynamic operators, the other answers
        // false.
        return nullptr;
    }
    // Drops bits 12 and 13 to find the slot, so the row is just a candidate until the full code
    // has been compared. Widening from short to int keeps the -1 of an unused slot.
    const int row = row_of_low_bits[code & 0xfff];
    // The order of the two tests matters: with an unused slot the row is -1, and the table must
    // not be read at that position. The second test rejects a code that merely has the same low 12
    // bits as a built-in one. Without it, 0x3234 would be given the row of an operator whose code
    // is 0x1234.
    if (row < 0 || Builtin_operators[row].code != code) {
        return nullptr;
    }
    // Points at the row itself, so all seven fields are available, among them the submenu and the
    // retired flag that Operators lacks.
    return &Builtin_operators[row];
}

// Searches Operators from the front and returns the position of the name, or -1 if it is not
// there. The result is an index, not a code; pass it to sexp_operator_code_of, or call
// query_operator_code to get the code in one go. Built-in operators and entries added later are
// searched alike, retired ones included, so an old operator name is still found. An index stays
// right as long as no entry before it is removed or moved.
int get_operator_index(const char* name)
{
    // A null name is a mistake in the caller, unlike an unknown name, which is a normal result and
    // raises nothing.
    Assertion(name != nullptr, "get_operator_index(char*) called with a null token; get a coder!");
    // Repeats the condition for the case where execution carries on past the Assertion, so that
    // the comparison in the loop never sees a null pointer.
    if (name == nullptr) {
        // The same answer as for an unknown name, so callers need one test for both.
        return -1;
    }
    // The size is read on each pass, so entries added since startup are covered too. The cost
    // grows with the length of the list, and an unknown name costs a full pass; code that needs an
    // operator repeatedly does better to keep its code than to look the name up again.
    for (std::size_t i = 0; i < Operators.size(); ++i) {
        // The first match wins. Since the built-in rows were put in first, an entry appended under
        // the name of a built-in operator would not be reached by name. Names have to be given as
        // the table spells them: it mixes hyphens and underscores, as in num-players and
        // num_kills, and nothing here turns one into the other.
        if (Operators[i].name == name) {
            // The counter is unsigned, while the result must be signed to leave room for -1. The
            // cast loses nothing as long as the list stays within MAX_OPERATORS entries.
            return static_cast<int>(i);
        }
    }
    // Reached when no entry matched, and at once when the list is empty. Test for a negative value
    // before using the result as a subscript.
    return -1;
}

// Goes from a name to a code by way of the index, and answers 0 when the name is unknown. A null
// name ends up at 0 as well, after the Assertion in get_operator_index. The code, unlike the
// index, does not depend on where the operator stands in the list.
int query_operator_code(const char* name)
{
    const int index = get_operator_index(name);
    // The sign test has to come first, since -1 would read outside the list. The 0 is also what
    // sexp_operator_code_of gives for an index outside the list, so both share one value for no
    // operator.
    return index < 0 ? 0 : Operators[index].code;
}

// Reads the category straight out of the code, without looking the operator up. A code that
// belongs to no operator therefore still gets a category, and the result does not show that the
// operator exists. It expects a code; an index into Operators must first go through
// sexp_operator_code_of.
int query_operator_category(int code)
{
    // Keeps bits 8 to 11: 0x2a15 gives 0xa00. The low 8 bits number the operators inside a
    // category, and since built-in operators may not share their low 12 bits, one category value
    // has room for 256 of them. The bits above bit 11 play no part in the category.
    const int category = code & 0xf00;
    // The Change category occupies two values in the codes, and callers get to see just the first.
    // Comparing the result with OP_CATEGORY_CHANGE2 can therefore never succeed; compare with
    // OP_CATEGORY_CHANGE. LuaSEXP::category goes the opposite way and reports OP_CATEGORY_CHANGE2
    // where OP_CATEGORY_CHANGE was set, so the two functions must be kept in step.
    return category == OP_CATEGORY_CHANGE2 ? OP_CATEGORY_CHANGE : category;
}

// Gives the submenu for a code, asking the built-in table first and the dynamic operators second.
// The submenu cannot be worked out from the code the way the category can; it is stored with each
// operator. For instance, the code of warp-effect gives 0x911, while that of "+" gives -1 because
// it stands in no submenu. An unknown code gives -1 as well, so this result alone does not tell
// whether an operator exists.
int query_operator_submenu(int code)
{
    // Finding a row settles the question, even when its submenu is -1: the dynamic operators are
    // then not asked. A dynamic operator with the code of a built-in one would thus be passed over
    // here.
    if (const sexp_builtin_operator* row = sexp_builtin_operator_of(code)) {
        return row->submenu;
    }
    // Reached with codes that have no built-in row. The lookup may find nothing, which is why the
    // pointer is tested before use.
    if (const sexp::DynamicSEXP* op = dynamic_sexp_lookup(code)) {
        // The operator object answers for itself. A LuaSEXP returns what set_subcategory stored,
        // or -1 if that was never called.
        return op->subcategory();
    }
    // Equal to NO_SUBMENU but written out, so the two have to be changed together.
    return -1;
}

// Takes either an index into Operators or a code and returns a code in both cases, so callers need
// not know which they hold. The size of the number decides: below MAX_OPERATORS it is an index,
// otherwise a code. This works only while operator codes are not smaller than MAX_OPERATORS and
// the list does not grow beyond it. With the list as built at startup, 0 gives OP_PLUS, and
// passing OP_PLUS itself gives it back unchanged, so a second call does no harm.
int sexp_operator_code_of(int op)
{
    // The comparison includes MAX_OPERATORS itself, because the last possible index is one less.
    if (op >= MAX_OPERATORS) {
        // Passed through without a check, so a large number that belongs to no operator comes back
        // as it was. Where that matters, look the result up, for built-in operators with
        // sexp_builtin_operator_of.
        return op;
    }
    // Catches negative numbers and those between the current end of the list and MAX_OPERATORS.
    // The size is cast to int so that the comparison is signed; compared as unsigned, a negative
    // number would turn into a very large one.
    Assert(op >= 0 && op < (int)Operators.size());
    // The same range test again, so that the subscript below stays within the list even when
    // execution goes on after the Assert.
    if (op < 0 || op >= (int)Operators.size()) {
        // Stands for no operator, as in query_operator_code.
        return 0;
    }
    // Read from Operators and not from the built-in rows, so the index of an entry added after
    // startup is translated as well.
    return Operators[op].code;
}

// Tells whether a built-in operator is marked as retired: true for distance, false for
// distance-to-center. It expects a code, so an index must first be turned into one with
// sexp_operator_code_of. Such operators are still in Operators and are still found by name; the
// flag takes nothing away from the lookups here. False does not mean that a menu offers the
// operator, because those of category 0xe00 are left out of the menus on other grounds. Code that
// builds a menu has to test both.
bool sexp_operator_is_retired(int code)
{
    const sexp_builtin_operator* row = sexp_builtin_operator_of(code);
    // The null test guards the read after it. Dynamic operators have no built-in row and so count
    // as not retired, and the same goes for codes that belong to no operator.
    return row != nullptr && row->retired;
}
