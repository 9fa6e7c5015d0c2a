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

// One route per built-in operator, in the operator table's order.
const sexp_route Sexp_routes[] = {
    {OP_PLUS, T::own, R::passed, {}},
    {OP_MINUS, T::own, R::passed, {}},
    {OP_MUL, T::own, R::passed, {}},
    {OP_DIV, T::own, R::passed, {}},
    {OP_MOD, T::own, R::passed, {}},
    {OP_RAND, T::own, R::passed, {}},
    {OP_RAND_MULTIPLE, T::own, R::passed, {}},
    {OP_ABS, T::own, R::passed, {}},
    {OP_MIN, T::own, R::passed, {}},
    {OP_MAX, T::own, R::passed, {}},
    {OP_AVG, T::own, R::passed, {}},
    {OP_POW, T::own, R::passed, {}},
    {OP_SIGNUM, T::own, R::passed, {}},
    {OP_IS_NAN, T::own, R::passed, {}},
    {OP_NAN_TO_NUMBER, T::own, R::passed, {}},
    {OP_SET_BIT, T::own, R::passed, {}},
    {OP_UNSET_BIT, T::own, R::passed, {}},
    {OP_IS_BIT_SET, T::own, R::passed, {}},
    {OP_BITWISE_AND, T::own, R::passed, {}},
    {OP_BITWISE_OR, T::own, R::passed, {}},
    {OP_BITWISE_NOT, T::own, R::passed, {}},
    {OP_BITWISE_XOR, T::own, R::passed, {}},
    {OP_TRUE, T::own, R::passed, {}},
    {OP_FALSE, T::own, R::passed, {}},
    {OP_AND, T::own, R::passed, {}},
    {OP_AND_IN_SEQUENCE, T::own, R::passed, {}},
    {OP_OR, T::own, R::passed, {}},
    {OP_NOT, T::own, R::passed, {}},
    {OP_XOR, T::own, R::passed, {}},
    {OP_EQUALS, T::number_compare, R::passed, {OP_EQUALS}},
    {OP_NOT_EQUAL, T::number_compare, R::passed, {OP_NOT_EQUAL}},
    {OP_GREATER_THAN, T::number_compare, R::passed, {OP_GREATER_THAN}},
    {OP_GREATER_OR_EQUAL, T::number_compare, R::passed, {OP_GREATER_OR_EQUAL}},
    {OP_LESS_THAN, T::number_compare, R::passed, {OP_LESS_THAN}},
    {OP_LESS_OR_EQUAL, T::number_compare, R::passed, {OP_LESS_OR_EQUAL}},
    {OP_STRING_EQUALS, T::string_compare, R::passed, {OP_STRING_EQUALS}},
    {OP_STRING_GREATER_THAN, T::string_compare, R::passed, {OP_STRING_GREATER_THAN}},
    {OP_STRING_LESS_THAN, T::string_compare, R::passed, {OP_STRING_LESS_THAN}},
    {OP_PERFORM_ACTIONS, T::own, R::passed, {}},
    {OP_HAS_TIME_ELAPSED, T::own, R::passed, {}},
    {OP_IS_GOAL_TRUE_DELAY, T::own, R::passed, {}},
    {OP_IS_GOAL_FALSE_DELAY, T::own, R::passed, {}},
    {OP_IS_GOAL_INCOMPLETE, T::own, R::passed, {}},
    {OP_IS_EVENT_TRUE, T::own, R::passed, {}},
    {OP_IS_EVENT_TRUE_DELAY, T::event_delay, R::passed, {1, 0}},
    {OP_IS_EVENT_TRUE_MSECS_DELAY, T::event_delay, R::passed, {1, 1}},
    {OP_IS_EVENT_FALSE, T::own, R::passed, {}},
    {OP_IS_EVENT_FALSE_DELAY, T::event_delay, R::passed, {0, 0}},
    {OP_IS_EVENT_FALSE_MSECS_DELAY, T::event_delay, R::passed, {0, 1}},
    {OP_IS_EVENT_INCOMPLETE, T::own, R::passed, {}},
    {OP_IS_PREVIOUS_GOAL_TRUE, T::previous_goal_status, R::passed, {1}},
    {OP_IS_PREVIOUS_GOAL_FALSE, T::previous_goal_status, R::passed, {0}},
    {OP_IS_PREVIOUS_GOAL_INCOMPLETE, T::previous_goal_status, R::passed, {2}},
    {OP_IS_PREVIOUS_EVENT_TRUE, T::previous_event_status, R::passed, {2}},
    {OP_IS_PREVIOUS_EVENT_FALSE, T::previous_event_status, R::passed, {3}},
    {OP_IS_PREVIOUS_EVENT_INCOMPLETE, T::previous_event_status, R::passed, {4}},
    {OP_IS_DESTROYED, T::is_destroyed, R::passed, {}},
    {OP_IS_DESTROYED_DELAY, T::own, R::passed, {}},
    {OP_WAS_DESTROYED_BY_DELAY, T::own, R::passed, {}},
    {OP_IS_SUBSYSTEM_DESTROYED, T::is_subsystem_destroyed, R::passed, {}},
    {OP_IS_SUBSYSTEM_DESTROYED_DELAY, T::own, R::passed, {}},
    {OP_IS_DISABLED, T::disabled_or_disarmed, R::passed, {1}},
    {OP_IS_DISABLED_DELAY, T::disabled_or_disarmed_delay, R::passed, {1}},
    {OP_IS_DISARMED, T::disabled_or_disarmed, R::passed, {0}},
    {OP_IS_DISARMED_DELAY, T::disabled_or_disarmed_delay, R::passed, {0}},
    {OP_HAS_DOCKED, T::docking, R::passed, {OP_HAS_DOCKED}},
    {OP_HAS_DOCKED_DELAY, T::docking, R::passed, {OP_HAS_DOCKED_DELAY}},
    {OP_HAS_UNDOCKED, T::docking, R::passed, {OP_HAS_UNDOCKED}},
    {OP_HAS_UNDOCKED_DELAY, T::docking, R::passed, {OP_HAS_UNDOCKED_DELAY}},
    {OP_HAS_ARRIVED, T::has_arrived, R::passed, {}},
    {OP_HAS_ARRIVED_DELAY, T::own, R::passed, {}},
    {OP_HAS_DEPARTED, T::has_departed, R::passed, {}},
    {OP_HAS_DEPARTED_DELAY, T::own, R::passed, {}},
    {OP_ARE_WAYPOINTS_DONE, T::waypoints_done, R::passed, {0, 1}},
    {OP_ARE_WAYPOINTS_DONE_DELAY, T::own, R::passed, {}},
    {OP_IS_NAV_VISITED, T::own, R::passed, {}},
    {OP_SHIP_TYPE_DESTROYED, T::own, R::passed, {}},
    {OP_PERCENT_SHIPS_DESTROYED, T::percent_ships, R::passed, {OP_PERCENT_SHIPS_DESTROYED}},
    {OP_PERCENT_SHIPS_DISABLED, T::percent_ships, R::passed, {OP_PERCENT_SHIPS_DISABLED}},
    {OP_PERCENT_SHIPS_DISARMED, T::percent_ships, R::passed, {OP_PERCENT_SHIPS_DISARMED}},
    {OP_PERCENT_SHIPS_DEPARTED, T::percent_ships, R::passed, {OP_PERCENT_SHIPS_DEPARTED}},
    {OP_PERCENT_SHIPS_ARRIVED, T::percent_ships, R::passed, {OP_PERCENT_SHIPS_ARRIVED}},
    {OP_DEPART_NODE_DELAY, T::own, R::passed, {}},
    {OP_DESTROYED_OR_DEPARTED_DELAY, T::own, R::passed, {}},
    {OP_IS_CARGO_KNOWN, T::cargo_known, R::passed, {0}},
    {OP_TIME_SHIP_DESTROYED, T::own, R::passed, {}},
    {OP_TIME_SHIP_ARRIVED, T::own, R::passed, {}},
    {OP_TIME_SHIP_DEPARTED, T::own, R::passed, {}},
    {OP_TIME_WING_DESTROYED, T::own, R::passed, {}},
    {OP_TIME_WING_ARRIVED, T::own, R::passed, {}},
    {OP_TIME_WING_DEPARTED, T::own, R::passed, {}},
    {OP_MISSION_TIME, T::own, R::passed, {}},
    {OP_MISSION_TIME_MSECS, T::own, R::passed, {}},
    {OP_TIME_DOCKED, T::own, R::passed, {}},
    {OP_TIME_UNDOCKED, T::own, R::passed, {}},
    {OP_NUM_SHIPS_IN_BATTLE, T::own, R::passed, {}},
    {OP_NUM_SHIPS_IN_WING, T::own, R::passed, {}},
    {OP_DIRECTIVE_VALUE, T::own, R::passed, {}},
    {OP_GET_HOTKEY, T::own, R::passed, {}},
    {OP_WAS_PROMOTION_GRANTED, T::own, R::passed, {}},
    {OP_WAS_MEDAL_GRANTED, T::own, R::passed, {}},
    {OP_SKILL_LEVEL_AT_LEAST, T::own, R::passed, {}},
    {OP_NUM_KILLS, T::player_statistic, R::passed, {OP_NUM_KILLS}},
    {OP_NUM_ASSISTS, T::player_statistic, R::passed, {OP_NUM_ASSISTS}},
    {OP_NUM_TYPE_KILLS, T::own, R::passed, {}},
    {OP_NUM_CLASS_KILLS, T::own, R::passed, {}},
    {OP_SHIP_SCORE, T::player_statistic, R::passed, {OP_SHIP_SCORE}},
    {OP_TIME_ELAPSED_LAST_ORDER, T::own, R::passed, {}},
    {OP_PLAYER_IS_CHEATING, T::own, R::passed, {}},
    {OP_NUM_PLAYERS, T::own, R::passed, {}},
    {OP_TEAM_SCORE, T::own, R::passed, {}},
    {OP_SHIP_DEATHS, T::player_statistic, R::passed, {OP_SHIP_DEATHS}},
    {OP_RESPAWNS_LEFT, T::player_statistic, R::passed, {OP_RESPAWNS_LEFT}},
    {OP_IS_PLAYER, T::own, R::passed, {}},
    {OP_IS_IN_MISSION, T::own, R::passed, {}},
    {OP_IS_DOCKED, T::own, R::passed, {}},
    {OP_IS_SHIP_VISIBLE, T::own, R::passed, {}},
    {OP_IS_SHIP_STEALTHY, T::stealth_test, R::passed, {35}},
    {OP_IS_FRIENDLY_STEALTH_VISIBLE, T::stealth_test, R::passed, {34}},
    {OP_IS_IFF, T::own, R::passed, {}},
    {OP_IS_AI_CLASS, T::own, R::passed, {}},
    {OP_IS_SHIP_TYPE, T::own, R::passed, {}},
    {OP_IS_SHIP_CLASS, T::own, R::passed, {}},
    {OP_IS_FACING, T::own, R::passed, {}},
    {OP_IS_TAGGED, T::own, R::passed, {}},
    {OP_HAS_BEEN_TAGGED_DELAY, T::own, R::passed, {}},
    {OP_ARE_SHIP_FLAGS_SET, T::own, R::passed, {}},
    {OP_GET_THROTTLE_SPEED, T::own, R::passed, {}},
    {OP_CURRENT_SPEED, T::own, R::passed, {}},
    {OP_IS_NAV_LINKED, T::own, R::passed, {}},
    {OP_HAS_PRIMARY_WEAPON, T::has_weapon, R::passed, {OP_HAS_PRIMARY_WEAPON}},
    {OP_HAS_SECONDARY_WEAPON, T::has_weapon, R::passed, {OP_HAS_SECONDARY_WEAPON}},
    {OP_IS_PRIMARY_SELECTED, T::own, R::passed, {}},
    {OP_IS_SECONDARY_SELECTED, T::own, R::passed, {}},
    {OP_PRIMARY_FIRED_SINCE, T::own, R::passed, {}},
    {OP_SECONDARY_FIRED_SINCE, T::own, R::passed, {}},
    {OP_PRIMARY_AMMO_PCT, T::ammo_count, R::passed, {0, 1, 1}},
    {OP_SECONDARY_AMMO_PCT, T::ammo_count, R::passed, {0, 0, 1}},
    {OP_GET_PRIMARY_AMMO, T::ammo_count, R::passed, {0, 1, 0}},
    {OP_GET_SECONDARY_AMMO, T::ammo_count, R::passed, {0, 0, 0}},
    {OP_GET_NUM_COUNTERMEASURES, T::own, R::passed, {}},
    {OP_WEAPON_ENERGY_PCT, T::own, R::passed, {}},
    {OP_AFTERBURNER_ENERGY_PCT, T::own, R::passed, {}},
    {OP_SHIELD_RECHARGE_PCT, T::own, R::passed, {}},
    {OP_WEAPON_RECHARGE_PCT, T::own, R::passed, {}},
    {OP_ENGINE_RECHARGE_PCT, T::own, R::passed, {}},
    {OP_SHIELD_QUAD_LOW, T::own, R::passed, {}},
    {OP_GET_ETS_VALUE, T::own, R::passed, {}},
    {OP_IS_IN_TURRET_FOV, T::own, R::passed, {}},
    {OP_IS_CARGO_KNOWN_DELAY, T::cargo_known, R::passed, {1}},
    {OP_CAP_SUBSYS_CARGO_KNOWN_DELAY, T::own, R::passed, {}},
    {OP_IS_CARGO, T::own, R::passed, {}},
    {OP_SHIELDS_LEFT, T::own, R::passed, {}},
    {OP_HITS_LEFT, T::own, R::passed, {}},
    {OP_HITS_LEFT_SUBSYSTEM, T::own, R::passed, {}},
    {OP_HITS_LEFT_SUBSYSTEM_GENERIC, T::own, R::passed, {}},
    {OP_HITS_LEFT_SUBSYSTEM_SPECIFIC, T::own, R::passed, {}},
    {OP_SIM_HITS_LEFT, T::own, R::passed, {}},
    {OP_GET_DAMAGE_CAUSED, T::own, R::passed, {}},
    {OP_DISTANCE, T::object_distance, R::passed, {0}},
    {OP_DISTANCE_TO_CENTER, T::object_distance, R::passed, {1}},
    {OP_DISTANCE_TO_BBOX, T::object_distance, R::passed, {2}},
    {OP_DISTANCE_CENTER_TO_SUBSYSTEM, T::subsystem_distance, R::passed, {1}},
    {OP_DISTANCE_BBOX_TO_SUBSYSTEM, T::subsystem_distance, R::passed, {2}},
    {OP_DISTANCE_TO_NAV, T::own, R::passed, {}},
    {OP_NUM_WITHIN_BOX, T::own, R::passed, {}},
    {OP_IS_IN_BOX, T::own, R::passed, {}},
    {OP_SPECIAL_WARP_DIST, T::own, R::passed, {}},
    {OP_GET_OBJECT_X, T::object_position, R::passed, {0}},
    {OP_GET_OBJECT_Y, T::object_position, R::passed, {1}},
    {OP_GET_OBJECT_Z, T::object_position, R::passed, {2}},
    {OP_GET_OBJECT_PITCH, T::object_angle, R::passed, {0}},
    {OP_GET_OBJECT_BANK, T::object_angle, R::passed, {1}},
    {OP_GET_OBJECT_HEADING, T::object_angle, R::passed, {2}},
    {OP_GET_OBJECT_SPEED_X, T::object_speed, R::passed, {0}},
    {OP_GET_OBJECT_SPEED_Y, T::object_speed, R::passed, {1}},
    {OP_GET_OBJECT_SPEED_Z, T::object_speed, R::passed, {2}},
    {OP_STRING_TO_INT, T::own, R::passed, {}},
    {OP_STRING_GET_LENGTH, T::own, R::passed, {}},
    {OP_SCRIPT_EVAL_NUM, T::script_eval, R::passed, {1, 0}},
    {OP_SEND_MESSAGE, T::own, R::passed, {}},
    {OP_SEND_MESSAGE_LIST, T::own, R::true_result, {}},
    {OP_SEND_RANDOM_MESSAGE, T::own, R::true_result, {}},
    {OP_SCRAMBLE_MESSAGES, T::own, R::passed, {}},
    {OP_UNSCRAMBLE_MESSAGES, T::own, R::passed, {}},
    {OP_DISABLE_BUILTIN_MESSAGES, T::builtin_messages, R::true_result, {0}},
    {OP_ENABLE_BUILTIN_MESSAGES, T::builtin_messages, R::true_result, {1}},
    {OP_SET_PERSONA, T::own, R::passed, {}},
    {OP_SET_DEATH_MESSAGE, T::own, R::passed, {}},
    {OP_SET_MISSION_MOOD, T::own, R::passed, {}},
    {OP_ADD_GOAL, T::own, R::passed, {}},
    {OP_REMOVE_GOAL, T::own, R::passed, {}},
    {OP_CLEAR_GOALS, T::own, R::passed, {}},
    {OP_GOOD_REARM_TIME, T::own, R::passed, {}},
    {OP_GOOD_SECONDARY_TIME, T::own, R::passed, {}},
    {OP_CHANGE_AI_CLASS, T::own, R::true_result, {}},
    {OP_PLAYER_USE_AI, T::own, R::passed, {}},
    {OP_PLAYER_NOT_USE_AI, T::own, R::passed, {}},
    {OP_SET_PLAYER_ORDERS, T::own, R::passed, {}},
    {OP_CAP_WAYPOINT_SPEED, T::own, R::passed, {}},
    {OP_PROTECT_SHIP, T::ship_flag, R::true_result, {5, -1, 7, 0, 1}},
    {OP_UNPROTECT_SHIP, T::ship_flag, R::true_result, {5, -1, 7, 0, 0}},
    {OP_BEAM_PROTECT_SHIP, T::ship_flag, R::true_result, {11, -1, 17, 0, 1}},
    {OP_BEAM_UNPROTECT_SHIP, T::ship_flag, R::true_result, {11, -1, 17, 0, 0}},
    {OP_TURRET_PROTECT_SHIP, T::turret_protect, R::true_result, {1}},
    {OP_TURRET_UNPROTECT_SHIP, T::turret_protect, R::true_result, {0}},
    {OP_SHIP_INVISIBLE, T::visible, R::true_result, {0}},
    {OP_SHIP_VISIBLE, T::visible, R::true_result, {1}},
    {OP_SHIP_STEALTHY, T::stealthy, R::true_result, {1}},
    {OP_SHIP_UNSTEALTHY, T::stealthy, R::true_result, {0}},
    {OP_FRIENDLY_STEALTH_INVISIBLE, T::friendly_stealth, R::true_result, {1}},
    {OP_FRIENDLY_STEALTH_VISIBLE, T::friendly_stealth, R::true_result, {0}},
    {OP_PRIMITIVE_SENSORS_SET_RANGE, T::own, R::passed, {}},
    {OP_SHIP_TARGETABLE_AS_BOMB, T::targetable_as_bomb, R::true_result, {1}},
    {OP_SHIP_UNTARGETABLE_AS_BOMB, T::targetable_as_bomb, R::true_result, {0}},
    {OP_KAMIKAZE, T::kamikaze, R::true_result, {1}},
    {OP_CHANGE_IFF, T::own, R::true_result, {}},
    {OP_CHANGE_IFF_COLOR, T::own, R::true_result, {}},
    {OP_ADD_REMOVE_ESCORT, T::own, R::passed, {}},
    {OP_SHIP_CHANGE_ALT_NAME, T::ship_change_name, R::true_result, {1}},
    {OP_SHIP_CHANGE_CALLSIGN, T::ship_change_name, R::true_result, {0}},
    {OP_SHIP_TAG, T::own, R::passed, {}},
    {OP_SHIP_UNTAG, T::own, R::passed, {}},
    {OP_SET_ARRIVAL_INFO, T::own, R::true_result, {}},
    {OP_SET_DEPARTURE_INFO, T::own, R::true_result, {}},
    {OP_ALTER_SHIP_FLAG, T::own, R::true_result, {}},
    {OP_SET_WEAPON_ENERGY, T::energy_setter, R::true_result, {OP_SET_WEAPON_ENERGY}},
    {OP_SET_SHIELD_ENERGY, T::energy_setter, R::true_result, {OP_SET_SHIELD_ENERGY}},
    {OP_SET_PLAYER_THROTTLE_SPEED, T::own, R::passed, {}},
    {OP_SET_AFTERBURNER_ENERGY, T::energy_setter, R::true_result, {OP_SET_AFTERBURNER_ENERGY}},
    {OP_SET_SUBSPACE_DRIVE, T::own, R::passed, {}},
    {OP_SET_PRIMARY_WEAPON, T::set_weapon, R::true_result, {1}},
    {OP_SET_SECONDARY_WEAPON, T::set_weapon, R::true_result, {0}},
    {OP_SET_PRIMARY_AMMO, T::set_ammo, R::true_result, {0, 1}},
    {OP_SET_SECONDARY_AMMO, T::set_ammo, R::true_result, {0, 0}},
    {OP_SET_NUM_COUNTERMEASURES, T::own, R::passed, {}},
    {OP_LOCK_PRIMARY_WEAPON, T::lock_primary_weapon, R::true_result, {1}},
    {OP_UNLOCK_PRIMARY_WEAPON, T::lock_primary_weapon, R::true_result, {0}},
    {OP_LOCK_SECONDARY_WEAPON, T::lock_secondary_weapon, R::true_result, {1}},
    {OP_UNLOCK_SECONDARY_WEAPON, T::lock_secondary_weapon, R::true_result, {0}},
    {OP_LOCK_AFTERBURNER, T::lock_afterburner, R::true_result, {1}},
    {OP_UNLOCK_AFTERBURNER, T::lock_afterburner, R::true_result, {0}},
    {OP_SHIELDS_ON, T::ship_flag, R::true_result, {7, -1, 6, 1, 0}},
    {OP_SHIELDS_OFF, T::ship_flag, R::true_result, {7, -1, 6, 1, 1}},
    {OP_FORCE_GLIDE, T::own, R::passed, {}},
    {OP_DISABLE_ETS, T::ship_flag, R::true_result, {-1, 53, 50, 0, 1}},
    {OP_ENABLE_ETS, T::ship_flag, R::true_result, {-1, 53, 50, 0, 0}},
    {OP_BREAK_WARP, T::own, R::passed, {}},
    {OP_FIX_WARP, T::own, R::passed, {}},
    {OP_NEVER_WARP, T::own, R::passed, {}},
    {OP_ALLOW_WARP, T::own, R::passed, {}},
    {OP_SPECIAL_WARPOUT_NAME, T::own, R::passed, {}},
    {OP_SET_ETS_VALUES, T::own, R::passed, {}},
    {OP_GET_POWER_OUTPUT, T::own, R::passed, {}},
    {OP_SHIP_INVULNERABLE, T::ship_flag, R::true_result, {4, -1, 11, 0, 1}},
    {OP_SHIP_VULNERABLE, T::ship_flag, R::true_result, {4, -1, 11, 0, 0}},
    {OP_SHIP_GUARDIAN, T::own, R::passed, {}},
    {OP_SHIP_NO_GUARDIAN, T::own, R::passed, {}},
    {OP_SHIP_GUARDIAN_THRESHOLD, T::own, R::passed, {}},
    {OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD, T::own, R::passed, {}},
    {OP_SELF_DESTRUCT, T::own, R::passed, {}},
    {OP_DESTROY_INSTANTLY, T::own, R::passed, {}},
    {OP_DESTROY_SUBSYS_INSTANTLY, T::own, R::true_result, {}},
    {OP_SABOTAGE_SUBSYSTEM, T::own, R::true_result, {}},
    {OP_REPAIR_SUBSYSTEM, T::own, R::true_result, {}},
    {OP_SHIP_COPY_DAMAGE, T::own, R::true_result, {}},
    {OP_SET_SUBSYSTEM_STRENGTH, T::own, R::true_result, {}},
    {OP_SUBSYS_SET_RANDOM, T::own, R::true_result, {}},
    {OP_LOCK_ROTATING_SUBSYSTEM, T::own, R::passed, {}},
    {OP_FREE_ROTATING_SUBSYSTEM, T::own, R::passed, {}},
    {OP_REVERSE_ROTATING_SUBSYSTEM, T::own, R::passed, {}},
    {OP_ROTATING_SUBSYS_SET_TURN_TIME, T::own, R::passed, {}},
    {OP_TRIGGER_SUBMODEL_ANIMATION, T::own, R::true_result, {}},
    {OP_CHANGE_SUBSYSTEM_NAME, T::own, R::true_result, {}},
    {OP_SHIP_SUBSYS_TARGETABLE, T::subsystem_flag, R::true_result, {1, 1, 0}},
    {OP_SHIP_SUBSYS_UNTARGETABLE, T::subsystem_flag, R::true_result, {1, 1, 1}},
    {OP_SHIP_SUBSYS_NO_REPLACE, T::subsystem_flag, R::true_result, {6, 1, -1}},
    {OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, T::subsystem_flag, R::true_result, {7, 1, -1}},
    {OP_SHIP_SUBSYS_VANISH, T::subsystem_flag, R::true_result, {8, 1, -1}},
    {OP_SHIP_SUBSYS_IGNORE_IF_DEAD, T::subsystem_flag, R::true_result, {9, 0, -1}},
    {OP_AWACS_SET_RADIUS, T::own, R::passed, {}},
    {OP_TRANSFER_CARGO, T::own, R::true_result, {}},
    {OP_EXCHANGE_CARGO, T::own, R::passed, {}},
    {OP_SET_CARGO, T::own, R::true_result, {}},
    {OP_JETTISON_CARGO_DELAY, T::jettison_cargo, R::true_result, {0}},
    {OP_JETTISON_CARGO, T::jettison_cargo, R::true_result, {1}},
    {OP_SET_DOCKED, T::own, R::true_result, {}},
    {OP_CARGO_NO_DEPLETE, T::own, R::passed, {}},
    {OP_SET_SCANNED, T::own, R::passed, {}},
    {OP_SET_UNSCANNED, T::own, R::passed, {}},
    {OP_SET_ARMOR_TYPE, T::own, R::true_result, {}},
    {OP_WEAPON_SET_DAMAGE_TYPE, T::own, R::true_result, {}},
    {OP_SHIP_SET_DAMAGE_TYPE, T::own, R::true_result, {}},
    {OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE, T::own, R::passed, {}},
    {OP_FIELD_SET_DAMAGE_TYPE, T::own, R::passed, {}},
    {OP_FIRE_BEAM, T::fire_beam, R::true_result, {0}},
    {OP_FIRE_BEAM_AT_COORDINATES, T::fire_beam, R::true_result, {1}},
    {OP_BEAM_CREATE, T::own, R::true_result, {}},
    {OP_BEAM_FREE, T::own, R::passed, {}},
    {OP_BEAM_FREE_ALL, T::own, R::passed, {}},
    {OP_BEAM_LOCK, T::own, R::passed, {}},
    {OP_BEAM_LOCK_ALL, T::own, R::passed, {}},
    {OP_TURRET_FREE, T::own, R::passed, {}},
    {OP_TURRET_FREE_ALL, T::own, R::passed, {}},
    {OP_TURRET_LOCK, T::own, R::passed, {}},
    {OP_TURRET_LOCK_ALL, T::own, R::passed, {}},
    {OP_TURRET_TAGGED_ONLY, T::own, R::passed, {}},
    {OP_TURRET_TAGGED_CLEAR, T::own, R::passed, {}},
    {OP_TURRET_TAGGED_SPECIFIC, T::own, R::passed, {}},
    {OP_TURRET_TAGGED_CLEAR_SPECIFIC, T::own, R::passed, {}},
    {OP_TURRET_CHANGE_WEAPON, T::own, R::true_result, {}},
    {OP_TURRET_SET_DIRECTION_PREFERENCE, T::own, R::passed, {}},
    {OP_TURRET_SET_RATE_OF_FIRE, T::own, R::passed, {}},
    {OP_TURRET_SET_OPTIMUM_RANGE, T::own, R::passed, {}},
    {OP_TURRET_SET_TARGET_PRIORITIES, T::own, R::true_result, {}},
    {OP_TURRET_SET_TARGET_ORDER, T::own, R::passed, {}},
    {OP_SHIP_TURRET_TARGET_ORDER, T::own, R::passed, {}},
    {OP_TURRET_SUBSYS_TARGET_DISABLE, T::subsystem_flag, R::true_result, {2, 0, 1}},
    {OP_TURRET_SUBSYS_TARGET_ENABLE, T::subsystem_flag, R::true_result, {2, 0, 0}},
    {OP_TURRET_SET_PRIMARY_AMMO, T::set_ammo, R::true_result, {1, 1}},
    {OP_TURRET_SET_SECONDARY_AMMO, T::set_ammo, R::true_result, {1, 0}},
    {OP_TURRET_GET_PRIMARY_AMMO, T::ammo_count, R::passed, {1, 1, 0}},
    {OP_TURRET_GET_SECONDARY_AMMO, T::ammo_count, R::passed, {1, 0, 0}},
    {OP_CHANGE_SHIP_CLASS, T::own, R::true_result, {}},
    {OP_DEACTIVATE_GLOW_MAPS, T::own, R::passed, {}},
    {OP_ACTIVATE_GLOW_MAPS, T::own, R::passed, {}},
    {OP_DEACTIVATE_GLOW_POINTS, T::own, R::passed, {}},
    {OP_ACTIVATE_GLOW_POINTS, T::own, R::passed, {}},
    {OP_DEACTIVATE_GLOW_POINT_BANK, T::own, R::passed, {}},
    {OP_ACTIVATE_GLOW_POINT_BANK, T::own, R::passed, {}},
    {OP_SET_THRUSTERS_STATUS, T::own, R::passed, {}},
    {OP_DONT_COLLIDE_INVISIBLE, T::ship_flag, R::true_result, {-1, 36, 26, 0, 1}},
    {OP_COLLIDE_INVISIBLE, T::ship_flag, R::true_result, {-1, 36, 26, 0, 0}},
    {OP_ADD_TO_COLLISION_GROUP, T::own, R::passed, {}},
    {OP_REMOVE_FROM_COLLISION_GROUP, T::own, R::passed, {}},
    {OP_ADD_TO_COLLISION_GROUP2, T::own, R::passed, {}},
    {OP_REMOVE_FROM_COLLISION_GROUP2, T::own, R::passed, {}},
    {OP_GET_COLLISION_GROUP, T::own, R::passed, {}},
    {OP_CHANGE_TEAM_COLOR, T::own, R::true_result, {}},
    {OP_SET_OBJECT_POSITION, T::own, R::true_result, {}},
    {OP_SET_OBJECT_ORIENTATION, T::own, R::true_result, {}},
    {OP_SET_OBJECT_FACING, T::set_object_facing, R::true_result, {0}},
    {OP_SET_OBJECT_FACING_OBJECT, T::set_object_facing, R::true_result, {1}},
    {OP_SET_OBJECT_SPEED_X, T::set_object_speed, R::true_result, {0}},
    {OP_SET_OBJECT_SPEED_Y, T::set_object_speed, R::true_result, {1}},
    {OP_SET_OBJECT_SPEED_Z, T::set_object_speed, R::true_result, {2}},
    {OP_SHIP_MANEUVER, T::maneuver, R::true_result, {OP_SHIP_MANEUVER}},
    {OP_SHIP_ROT_MANEUVER, T::maneuver, R::true_result, {OP_SHIP_ROT_MANEUVER}},
    {OP_SHIP_LAT_MANEUVER, T::maneuver, R::true_result, {OP_SHIP_LAT_MANEUVER}},
    {OP_SET_IMMOBILE, T::ship_flag, R::true_result, {18, -1, 49, 0, 1}},
    {OP_SET_MOBILE, T::ship_flag, R::true_result, {18, -1, 49, 0, 0}},
    {OP_INVALIDATE_GOAL, T::own, R::passed, {}},
    {OP_VALIDATE_GOAL, T::own, R::passed, {}},
    {OP_RED_ALERT, T::own, R::passed, {}},
    {OP_END_MISSION, T::own, R::true_result, {}},
    {OP_FORCE_JUMP, T::own, R::passed, {}},
    {OP_END_CAMPAIGN, T::own, R::passed, {}},
    {OP_SET_DEBRIEFING_TOGGLED, T::own, R::passed, {}},
    {OP_SET_DEBRIEFING_PERSONA, T::own, R::passed, {}},
    {OP_ALLOW_TREASON, T::own, R::passed, {}},
    {OP_GRANT_PROMOTION, T::own, R::passed, {}},
    {OP_GRANT_MEDAL, T::own, R::passed, {}},
    {OP_ALLOW_SHIP, T::own, R::passed, {}},
    {OP_ALLOW_WEAPON, T::own, R::passed, {}},
    {OP_TECH_ADD_SHIPS, T::own, R::passed, {}},
    {OP_TECH_ADD_WEAPONS, T::own, R::passed, {}},
    {OP_TECH_ADD_INTEL, T::tech_intel, R::true_result, {0, 0}},
    {OP_TECH_REMOVE_INTEL, T::tech_intel, R::true_result, {0, 1}},
    {OP_TECH_ADD_INTEL_XSTR, T::tech_intel, R::true_result, {1, 0}},
    {OP_TECH_REMOVE_INTEL_XSTR, T::tech_intel, R::true_result, {1, 1}},
    {OP_TECH_RESET_TO_DEFAULT, T::own, R::passed, {}},
    {OP_CHANGE_PLAYER_SCORE, T::own, R::passed, {}},
    {OP_CHANGE_TEAM_SCORE, T::own, R::passed, {}},
    {OP_SET_RESPAWNS, T::own, R::passed, {}},
    {OP_ADD_REMOVE_HOTKEY, T::own, R::true_result, {}},
    {OP_CHANGE_SOUNDTRACK, T::own, R::passed, {}},
    {OP_PLAY_SOUND_FROM_TABLE, T::own, R::passed, {}},
    {OP_PLAY_SOUND_FROM_FILE, T::own, R::true_result, {}},
    {OP_CLOSE_SOUND_FROM_FILE, T::own, R::passed, {}},
    {OP_PAUSE_SOUND_FROM_FILE, T::own, R::passed, {}},
    {OP_SET_SOUND_ENVIRONMENT, T::own, R::passed, {}},
    {OP_UPDATE_SOUND_ENVIRONMENT, T::own, R::true_result, {}},
    {OP_ADJUST_AUDIO_VOLUME, T::own, R::true_result, {}},
    {OP_HUD_DISABLE, T::own, R::passed, {}},
    {OP_HUD_DISABLE_EXCEPT_MESSAGES, T::own, R::passed, {}},
    {OP_HUD_SET_CUSTOM_GAUGE_ACTIVE, T::own, R::passed, {}},
    {OP_HUD_SET_RETAIL_GAUGE_ACTIVE, T::own, R::passed, {}},
    {OP_HUD_SET_TEXT, T::own, R::passed, {}},
    {OP_HUD_SET_TEXT_NUM, T::own, R::passed, {}},
    {OP_HUD_SET_MESSAGE, T::own, R::passed, {}},
    {OP_HUD_SET_DIRECTIVE, T::own, R::passed, {}},
    {OP_HUD_SET_FRAME, T::own, R::passed, {}},
    {OP_HUD_SET_COORDS, T::own, R::passed, {}},
    {OP_HUD_SET_COLOR, T::own, R::passed, {}},
    {OP_HUD_DISPLAY_GAUGE, T::own, R::passed, {}},
    {OP_HUD_GAUGE_SET_ACTIVE, T::own, R::passed, {}},
    {OP_HUD_ACTIVATE_GAUGE_TYPE, T::own, R::passed, {}},
    {OP_HUD_CLEAR_MESSAGES, T::own, R::passed, {}},
    {OP_HUD_SET_MAX_TARGETING_RANGE, T::own, R::passed, {}},
    {OP_ADD_NAV_WAYPOINT, T::own, R::true_result, {}},
    {OP_ADD_NAV_SHIP, T::own, R::passed, {}},
    {OP_DEL_NAV, T::own, R::passed, {}},
    {OP_HIDE_NAV, T::own, R::passed, {}},
    {OP_RESTRICT_NAV, T::own, R::passed, {}},
    {OP_UNHIDE_NAV, T::own, R::passed, {}},
    {OP_UNRESTRICT_NAV, T::own, R::passed, {}},
    {OP_SET_NAV_VISITED, T::own, R::passed, {}},
    {OP_UNSET_NAV_VISITED, T::own, R::passed, {}},
    {OP_SET_NAV_CARRY, T::own, R::passed, {}},
    {OP_UNSET_NAV_CARRY, T::own, R::passed, {}},
    {OP_SET_NAV_NEEDSLINK, T::own, R::passed, {}},
    {OP_UNSET_NAV_NEEDSLINK, T::own, R::passed, {}},
    {OP_USE_NAV_CINEMATICS, T::own, R::passed, {}},
    {OP_USE_AUTOPILOT, T::own, R::passed, {}},
    {OP_SELECT_NAV, T::own, R::passed, {}},
    {OP_UNSELECT_NAV, T::own, R::passed, {}},
    {OP_SET_CUTSCENE_BARS, T::own, R::passed, {}},
    {OP_UNSET_CUTSCENE_BARS, T::own, R::passed, {}},
    {OP_FADE_IN, T::own, R::passed, {}},
    {OP_FADE_OUT, T::own, R::passed, {}},
    {OP_SET_CAMERA, T::own, R::passed, {}},
    {OP_SET_CAMERA_POSITION, T::own, R::passed, {}},
    {OP_SET_CAMERA_FACING, T::own, R::passed, {}},
    {OP_SET_CAMERA_FACING_OBJECT, T::own, R::passed, {}},
    {OP_SET_CAMERA_ROTATION, T::own, R::passed, {}},
    {OP_SET_CAMERA_HOST, T::own, R::passed, {}},
    {OP_SET_CAMERA_TARGET, T::own, R::passed, {}},
    {OP_SET_CAMERA_FOV, T::own, R::passed, {}},
    {OP_SET_FOV, T::own, R::passed, {}},
    {OP_GET_FOV, T::own, R::passed, {}},
    {OP_RESET_FOV, T::own, R::passed, {}},
    {OP_RESET_CAMERA, T::own, R::passed, {}},
    {OP_SHOW_SUBTITLE, T::own, R::true_result, {}},
    {OP_SHOW_SUBTITLE_TEXT, T::own, R::true_result, {}},
    {OP_SHOW_SUBTITLE_IMAGE, T::own, R::true_result, {}},
    {OP_CLEAR_SUBTITLES, T::own, R::passed, {}},
    {OP_LOCK_PERSPECTIVE, T::own, R::passed, {}},
    {OP_SET_CAMERA_SHUDDER, T::own, R::passed, {}},
    {OP_SUPERNOVA_START, T::own, R::passed, {}},
    {OP_SUPERNOVA_STOP, T::own, R::passed, {}},
    {OP_SET_MOTION_DEBRIS_OVERRIDE, T::own, R::passed, {}},
    {OP_MISSION_SET_NEBULA, T::own, R::passed, {}},
    {OP_MISSION_SET_SUBSPACE, T::own, R::passed, {}},
    {OP_CHANGE_BACKGROUND, T::own, R::passed, {}},
    {OP_ADD_BACKGROUND_BITMAP, T::add_background_bitmap, R::true_result, {0}},
    {OP_REMOVE_BACKGROUND_BITMAP, T::own, R::passed, {}},
    {OP_ADD_SUN_BITMAP, T::add_background_bitmap, R::true_result, {1}},
    {OP_REMOVE_SUN_BITMAP, T::own, R::passed, {}},
    {OP_NEBULA_CHANGE_STORM, T::own, R::passed, {}},
    {OP_NEBULA_TOGGLE_POOF, T::own, R::passed, {}},
    {OP_NEBULA_CHANGE_PATTERN, T::own, R::passed, {}},
    {OP_SET_SKYBOX_MODEL, T::own, R::true_result, {}},
    {OP_SET_SKYBOX_ORIENTATION, T::own, R::passed, {}},
    {OP_SET_AMBIENT_LIGHT, T::own, R::true_result, {}},
    {OP_SET_JUMPNODE_NAME, T::own, R::true_result, {}},
    {OP_SET_JUMPNODE_COLOR, T::own, R::passed, {}},
    {OP_SET_JUMPNODE_MODEL, T::own, R::true_result, {}},
    {OP_SHOW_JUMPNODE, T::own, R::passed, {}},
    {OP_HIDE_JUMPNODE, T::own, R::passed, {}},
    {OP_SET_POST_EFFECT, T::own, R::passed, {}},
    {OP_RESET_POST_EFFECTS, T::own, R::passed, {}},
    {OP_SHIP_EFFECT, T::own, R::true_result, {}},
    {OP_SHIP_CREATE, T::own, R::true_result, {}},
    {OP_WEAPON_CREATE, T::own, R::true_result, {}},
    {OP_SHIP_VANISH, T::own, R::passed, {}},
    {OP_SHIP_VAPORIZE, T::ship_flag, R::true_result, {-1, 31, 23, 0, 1}},
    {OP_SHIP_NO_VAPORIZE, T::ship_flag, R::true_result, {-1, 31, 23, 0, 0}},
    {OP_SET_EXPLOSION_OPTION, T::own, R::true_result, {}},
    {OP_EXPLOSION_EFFECT, T::own, R::true_result, {}},
    {OP_WARP_EFFECT, T::own, R::true_result, {}},
    {OP_CLEAR_WEAPONS, T::own, R::passed, {}},
    {OP_CLEAR_DEBRIS, T::own, R::passed, {}},
    {OP_SET_TIME_COMPRESSION, T::own, R::passed, {}},
    {OP_RESET_TIME_COMPRESSION, T::own, R::passed, {}},
    {OP_CALL_SSM_STRIKE, T::own, R::true_result, {}},
    {OP_MODIFY_VARIABLE, T::own, R::passed, {}},
    {OP_GET_VARIABLE_BY_INDEX, T::own, R::passed, {}},
    {OP_SET_VARIABLE_BY_INDEX, T::own, R::true_result, {}},
    {OP_COPY_VARIABLE_FROM_INDEX, T::own, R::true_result, {}},
    {OP_COPY_VARIABLE_BETWEEN_INDEXES, T::own, R::true_result, {}},
    {OP_INT_TO_STRING, T::own, R::passed, {}},
    {OP_STRING_CONCATENATE, T::own, R::passed, {}},
    {OP_STRING_CONCATENATE_BLOCK, T::own, R::true_result, {}},
    {OP_STRING_GET_SUBSTRING, T::own, R::true_result, {}},
    {OP_STRING_SET_SUBSTRING, T::own, R::true_result, {}},
    {OP_MODIFY_VARIABLE_XSTR, T::own, R::passed, {}},
    {OP_SCRIPT_EVAL_STRING, T::script_eval, R::passed, {6, 0}},
    {OP_DAMAGED_ESCORT_PRIORITY, T::own, R::true_result, {}},
    {OP_DAMAGED_ESCORT_PRIORITY_ALL, T::own, R::true_result, {}},
    {OP_SET_SUPPORT_SHIP, T::own, R::true_result, {}},
    {OP_SCRIPT_EVAL, T::script_eval, R::passed, {3, 0}},
    {OP_SCRIPT_EVAL_BLOCK, T::script_eval, R::passed, {3, 1}},
    {OP_MULTI_EVAL, T::own, R::true_result, {}},
    {OP_COND, T::own, R::passed, {}},
    {OP_WHEN, T::conditional, R::passed, {OP_WHEN}},
    {OP_WHEN_ARGUMENT, T::conditional, R::passed, {OP_WHEN_ARGUMENT}},
    {OP_EVERY_TIME, T::conditional, R::nan_after_tree_reset, {OP_EVERY_TIME}},
    {OP_EVERY_TIME_ARGUMENT, T::conditional, R::nan_after_tree_reset, {OP_EVERY_TIME_ARGUMENT}},
    {OP_IF_THEN_ELSE, T::conditional, R::passed, {OP_IF_THEN_ELSE}},
    {OP_FUNCTIONAL_IF_THEN_ELSE, T::own, R::passed, {}},
    {OP_ANY_OF, T::own, R::passed, {}},
    {OP_EVERY_OF, T::own, R::passed, {}},
    {OP_RANDOM_OF, T::random_of, R::passed, {0}},
    {OP_RANDOM_MULTIPLE_OF, T::random_of, R::passed, {1}},
    {OP_NUMBER_OF, T::own, R::passed, {}},
    {OP_IN_SEQUENCE, T::in_sequence, R::passed, {}},
    {OP_FOR_COUNTER, T::for_counter, R::passed, {}},
    {OP_FOR_SHIP_CLASS, T::ship_collection, R::passed, {OP_FOR_SHIP_CLASS}},
    {OP_FOR_SHIP_TYPE, T::ship_collection, R::passed, {OP_FOR_SHIP_TYPE}},
    {OP_FOR_SHIP_TEAM, T::ship_collection, R::passed, {OP_FOR_SHIP_TEAM}},
    {OP_FOR_SHIP_SPECIES, T::ship_collection, R::passed, {OP_FOR_SHIP_SPECIES}},
    {OP_FOR_PLAYERS, T::for_players, R::passed, {}},
    {OP_FIRST_OF, T::own, R::passed, {}},
    {OP_INVALIDATE_ARGUMENT, T::argument_validity, R::true_result, {1}},
    {OP_INVALIDATE_ALL_ARGUMENTS, T::own, R::passed, {}},
    {OP_VALIDATE_ARGUMENT, T::argument_validity, R::true_result, {0}},
    {OP_VALIDATE_ALL_ARGUMENTS, T::own, R::passed, {}},
    {OP_DO_FOR_VALID_ARGUMENTS, T::do_for_valid_arguments, R::passed, {}},
    {OP_NUM_VALID_ARGUMENTS, T::own, R::passed, {}},
    {OP_ADD_SHIP_GOAL, T::own, R::passed, {}},
    {OP_ADD_WING_GOAL, T::own, R::passed, {}},
    {OP_CLEAR_SHIP_GOALS, T::own, R::passed, {}},
    {OP_CLEAR_WING_GOALS, T::own, R::passed, {}},
    {OP_NEXT_MISSION, T::own, R::passed, {}},
    {OP_END_OF_CAMPAIGN, T::own, R::passed, {}},
    {OP_DEBUG, T::own, R::passed, {}},
    {OP_DO_NOTHING, T::own, R::passed, {}},
    {OP_AI_CHASE, T::no_case, R::passed, {}},
    {OP_AI_CHASE_WING, T::no_case, R::passed, {}},
    {OP_AI_CHASE_SHIP_CLASS, T::no_case, R::passed, {}},
    {OP_AI_CHASE_ANY, T::no_case, R::passed, {}},
    {OP_AI_GUARD, T::no_case, R::passed, {}},
    {OP_AI_GUARD_WING, T::no_case, R::passed, {}},
    {OP_AI_DESTROY_SUBSYSTEM, T::no_case, R::passed, {}},
    {OP_AI_DISABLE_SHIP, T::no_case, R::passed, {}},
    {OP_AI_DISARM_SHIP, T::no_case, R::passed, {}},
    {OP_AI_WARP, T::no_case, R::passed, {}},
    {OP_AI_WARP_OUT, T::no_case, R::passed, {}},
    {OP_AI_DOCK, T::no_case, R::passed, {}},
    {OP_AI_UNDOCK, T::no_case, R::passed, {}},
    {OP_AI_WAYPOINTS, T::no_case, R::passed, {}},
    {OP_AI_WAYPOINTS_ONCE, T::no_case, R::passed, {}},
    {OP_AI_IGNORE, T::no_case, R::passed, {}},
    {OP_AI_IGNORE_NEW, T::no_case, R::passed, {}},
    {OP_AI_STAY_NEAR_SHIP, T::no_case, R::passed, {}},
    {OP_AI_EVADE_SHIP, T::no_case, R::passed, {}},
    {OP_AI_KEEP_SAFE_DISTANCE, T::no_case, R::passed, {}},
    {OP_AI_STAY_STILL, T::no_case, R::passed, {}},
    {OP_AI_PLAY_DEAD, T::no_case, R::passed, {}},
    {OP_AI_PLAY_DEAD_PERSISTENT, T::no_case, R::passed, {}},
    {OP_AI_FORM_ON_WING, T::no_case, R::passed, {}},
    {OP_GOALS, T::no_case, R::passed, {}},
    {OP_KEY_PRESSED, T::own, R::passed, {}},
    {OP_KEY_RESET, T::key_reset, R::known_true_result, {}},
    {OP_KEY_RESET_MULTIPLE, T::key_reset, R::true_result, {}},
    {OP_IGNORE_KEY, T::own, R::passed, {}},
    {OP_TARGETED, T::own, R::passed, {}},
    {OP_NODE_TARGETED, T::own, R::passed, {}},
    {OP_MISSILE_LOCKED, T::own, R::passed, {}},
    {OP_SPEED, T::own, R::passed, {}},
    {OP_FACING, T::own, R::passed, {}},
    {OP_FACING_WAYPOINT, T::own, R::passed, {}},
    {OP_ORDER, T::own, R::passed, {}},
    {OP_QUERY_ORDERS, T::own, R::passed, {}},
    {OP_RESET_ORDERS, T::own, R::passed, {}},
    {OP_WAYPOINT_MISSED, T::own, R::passed, {}},
    {OP_WAYPOINT_TWICE, T::own, R::passed, {}},
    {OP_PATH_FLOWN, T::own, R::passed, {}},
    {OP_TRAINING_MSG, T::training_msg, R::true_result, {}},
    {OP_FLASH_HUD_GAUGE, T::own, R::passed, {}},
    {OP_PRIMARIES_DEPLETED, T::own, R::passed, {}},
    {OP_SECONDARIES_DEPLETED, T::own, R::passed, {}},
    {OP_SPECIAL_CHECK, T::own, R::passed, {}},
    {OP_SET_TRAINING_CONTEXT_FLY_PATH, T::own, R::passed, {}},
    {OP_SET_TRAINING_CONTEXT_SPEED, T::own, R::passed, {}},
};

// Codes are unique in their low 12 bits, so a table of 4096 finds a route at once.
constexpr int SEXP_ROUTE_SLOTS = 0x1000;

const std::vector<const sexp_route*>& sexp_route_slots()
{
    static const std::vector<const sexp_route*> slots = [] {
        std::vector<const sexp_route*> table(SEXP_ROUTE_SLOTS, nullptr);
        for (const sexp_route& route : Sexp_routes) {
            table[route.code & (SEXP_ROUTE_SLOTS - 1)] = &route;
        }
        return table;
    }();
    return slots;
}

// The bodies that serve one operator each; false for a code whose body is not built.
bool sexp_own_body(int op_code, int op_node, int condition_node, int& value)
{
    const int node = Sexp_nodes[op_node].rest;
    switch (op_code) {
    // Logic, arithmetic, bits and list forms.
    case OP_TRUE:
        value = SEXP_KNOWN_TRUE;
        return true;
    case OP_FALSE:
        value = SEXP_KNOWN_FALSE;
        return true;
    case OP_DO_NOTHING:
        value = SEXP_TRUE;
        return true;
    case OP_AND:
    case OP_OR:
        value = sexp_and_or(node, op_code == OP_AND);
        return true;
    case OP_NOT:
        value = sexp_not(node);
        return true;
    case OP_PLUS:
    case OP_MINUS:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
        value = sexp_arithmetic(node, op_code);
        return true;
    case OP_ABS:
        value = sexp_abs(node);
        return true;
    case OP_SIGNUM:
        value = sexp_signum(node);
        return true;
    case OP_MIN:
    case OP_MAX:
        value = sexp_min_max(node, op_code == OP_MAX);
        return true;
    case OP_AVG:
        value = sexp_avg(node);
        return true;
    case OP_POW:
        value = sexp_pow(node);
        return true;
    case OP_IS_NAN:
        value = sexp_is_nan(node);
        return true;
    case OP_NAN_TO_NUMBER:
        value = sexp_nan_to_number(node);
        return true;
    case OP_RAND:
    case OP_RAND_MULTIPLE:
        value = sexp_rand(node, op_code == OP_RAND_MULTIPLE);
        return true;
    case OP_BITWISE_AND:
    case OP_BITWISE_OR:
        value = sexp_bitwise_fold(node, op_code == OP_BITWISE_OR);
        return true;
    case OP_BITWISE_XOR:
        value = sexp_bitwise_xor(node);
        return true;
    case OP_BITWISE_NOT:
        value = sexp_bitwise_not(node);
        return true;
    case OP_SET_BIT:
    case OP_UNSET_BIT:
        value = sexp_set_bit(node, op_code == OP_SET_BIT);
        return true;
    case OP_IS_BIT_SET:
        value = sexp_is_bit_set(node);
        return true;
    case OP_COND:
        value = sexp_cond(node);
        return true;
    case OP_PERFORM_ACTIONS:
        value = sexp_perform_actions(node);
        return true;
    case OP_FUNCTIONAL_IF_THEN_ELSE:
        value = sexp_functional_if_then_else(node);
        return true;

    // Argument lists and their validity.
    case OP_ANY_OF:
        value = sexp_any_of(op_node, condition_node);
        return true;
    case OP_EVERY_OF:
        value = sexp_every_of(op_node, condition_node);
        return true;
    case OP_NUMBER_OF:
        value = sexp_number_of(op_node, condition_node);
        return true;
    case OP_FIRST_OF:
        value = sexp_first_of(op_node, condition_node);
        return true;
    case OP_INVALIDATE_ALL_ARGUMENTS:
    case OP_VALIDATE_ALL_ARGUMENTS:
        change_all_argument_validity(op_node, op_code == OP_INVALIDATE_ALL_ARGUMENTS);
        value = SEXP_TRUE;
        return true;
    case OP_NUM_VALID_ARGUMENTS:
        value = count_valid_arguments(op_node);
        return true;

    // xor and and-in-sequence.
    case OP_XOR:
        value = sexp_xor(node);
        return true;
    case OP_AND_IN_SEQUENCE:
        value = sexp_and_in_sequence(node);
        return true;

    // Time, the mission log and the player's standing.
    case OP_MISSION_TIME:
        value = sexp_mission_time();
        return true;
    case OP_MISSION_TIME_MSECS:
        value = sexp_mission_time_msecs();
        return true;
    case OP_HAS_TIME_ELAPSED:
        value = sexp_has_time_elapsed(node);
        return true;
    case OP_TIME_SHIP_DESTROYED:
    case OP_TIME_SHIP_DEPARTED:
        value = sexp_time_ship_destroyed_or_departed(node, op_code == OP_TIME_SHIP_DESTROYED);
        return true;
    case OP_TIME_WING_DESTROYED:
    case OP_TIME_WING_DEPARTED:
        value = sexp_time_wing_destroyed_or_departed(node, op_code == OP_TIME_WING_DESTROYED);
        return true;
    case OP_TIME_SHIP_ARRIVED:
        value = sexp_time_ship_arrived(node);
        return true;
    case OP_TIME_WING_ARRIVED:
        value = sexp_time_wing_arrived(node);
        return true;
    case OP_TIME_DOCKED:
    case OP_TIME_UNDOCKED:
        value = sexp_time_docked_or_undocked(node, op_code == OP_TIME_DOCKED);
        return true;
    case OP_DEPART_NODE_DELAY:
        value = sexp_depart_node_delay(node);
        return true;
    case OP_SHIP_TYPE_DESTROYED:
        value = sexp_ship_type_destroyed(node);
        return true;
    case OP_SKILL_LEVEL_AT_LEAST:
        value = sexp_skill_level_at_least(node);
        return true;
    case OP_IS_NAV_VISITED:
        value = sexp_is_nav_visited(node);
        return true;
    case OP_DISTANCE_TO_NAV:
        value = sexp_distance_to_nav(node);
        return true;
    case OP_WAS_PROMOTION_GRANTED:
        value = sexp_was_promotion_granted();
        return true;
    case OP_WAS_MEDAL_GRANTED:
        value = sexp_was_medal_granted(node);
        return true;
    case OP_NUM_PLAYERS:
        value = sexp_num_players();
        return true;
    case OP_TEAM_SCORE:
        value = sexp_team_score(node);
        return true;
    case OP_PLAYER_IS_CHEATING:
        value = sexp_player_is_cheating();
        return true;
    case OP_DIRECTIVE_VALUE:
        value = sexp_directive_value(node);
        return true;

    // This mission's events and goals.
    case OP_IS_GOAL_INCOMPLETE:
        value = sexp_is_goal_incomplete(node);
        return true;
    case OP_IS_GOAL_TRUE_DELAY:
    case OP_IS_GOAL_FALSE_DELAY:
        value = sexp_goal_delay_status(node, op_code == OP_IS_GOAL_TRUE_DELAY);
        return true;
    case OP_IS_EVENT_TRUE:
    case OP_IS_EVENT_FALSE:
        value = sexp_event_status(node, op_code == OP_IS_EVENT_TRUE);
        return true;
    case OP_IS_EVENT_INCOMPLETE:
        value = sexp_is_event_incomplete(node);
        return true;
    case OP_INVALIDATE_GOAL:
    case OP_VALIDATE_GOAL:
        sexp_change_goal_validity(node, op_code == OP_VALIDATE_GOAL);
        value = SEXP_TRUE;
        return true;

    // Ship and wing status with delays.
    case OP_IS_DESTROYED_DELAY:
        value = sexp_is_destroyed_delay(node);
        return true;
    case OP_WAS_DESTROYED_BY_DELAY:
        value = sexp_was_destroyed_by_delay(node);
        return true;
    case OP_HAS_ARRIVED_DELAY:
        value = sexp_has_arrived_delay(node);
        return true;
    case OP_HAS_DEPARTED_DELAY:
        value = sexp_has_departed_delay(node);
        return true;
    case OP_IS_SUBSYSTEM_DESTROYED_DELAY:
        value = sexp_is_subsystem_destroyed_delay(node);
        return true;
    case OP_HAS_BEEN_TAGGED_DELAY:
        value = sexp_has_been_tagged_delay(node);
        return true;
    case OP_DESTROYED_OR_DEPARTED_DELAY:
        value = sexp_destroyed_or_departed_delay(node);
        return true;
    case OP_ARE_WAYPOINTS_DONE_DELAY:
        value = sexp_are_waypoints_done_delay(node);
        return true;
    case OP_CAP_SUBSYS_CARGO_KNOWN_DELAY:
        value = sexp_cap_subsys_cargo_known_delay(node);
        return true;

    // Ship queries.
    case OP_SHIELDS_LEFT:
        value = sexp_shields_left(node);
        return true;
    case OP_HITS_LEFT:
        value = sexp_hits_left(node);
        return true;
    case OP_SIM_HITS_LEFT:
        value = sexp_sim_hits_left(node);
        return true;
    case OP_HITS_LEFT_SUBSYSTEM:
        value = sexp_hits_left_subsystem(node);
        return true;
    case OP_HITS_LEFT_SUBSYSTEM_GENERIC:
        value = sexp_hits_left_subsystem_generic(node);
        return true;
    case OP_HITS_LEFT_SUBSYSTEM_SPECIFIC:
        value = sexp_hits_left_subsystem_specific(node);
        return true;
    case OP_WEAPON_ENERGY_PCT:
    case OP_AFTERBURNER_ENERGY_PCT:
        value = sexp_energy_pct(node, op_code == OP_AFTERBURNER_ENERGY_PCT);
        return true;
    case OP_SHIELD_RECHARGE_PCT:
        value = sexp_recharge_pct(node, SEXP_ETS_SHIELD);
        return true;
    case OP_WEAPON_RECHARGE_PCT:
        value = sexp_recharge_pct(node, SEXP_ETS_WEAPON);
        return true;
    case OP_ENGINE_RECHARGE_PCT:
        value = sexp_recharge_pct(node, SEXP_ETS_ENGINE);
        return true;
    case OP_GET_ETS_VALUE:
        value = sexp_get_ets_value(node);
        return true;
    case OP_GET_POWER_OUTPUT:
        value = sexp_get_power_output(node);
        return true;
    case OP_SHIELD_QUAD_LOW:
        value = sexp_shield_quad_low(node);
        return true;
    case OP_IS_PRIMARY_SELECTED:
    case OP_IS_SECONDARY_SELECTED:
        value = sexp_is_bank_selected(node, op_code == OP_IS_PRIMARY_SELECTED);
        return true;
    case OP_GET_NUM_COUNTERMEASURES:
        value = sexp_ship_field(node, SEXP_SHIP_COUNTERMEASURES);
        return true;
    case OP_IS_TAGGED:
        value = sexp_ship_field(node, SEXP_SHIP_TAGGED);
        return true;
    case OP_IS_NAV_LINKED:
        value = sexp_ship_field(node, SEXP_SHIP_NAV_LINKED);
        return true;
    case OP_GET_COLLISION_GROUP:
        value = sexp_ship_field(node, SEXP_SHIP_COLLISION_GROUP);
        return true;
    case OP_IS_DOCKED:
        value = sexp_is_docked(node);
        return true;
    case OP_IS_SHIP_VISIBLE:
        value = sexp_is_ship_visible(node);
        return true;
    case OP_GET_THROTTLE_SPEED:
        value = sexp_get_throttle_speed(node);
        return true;
    case OP_CURRENT_SPEED:
        value = sexp_current_speed(node);
        return true;
    case OP_GET_HOTKEY:
        value = sexp_get_hotkey(node);
        return true;
    case OP_NUM_SHIPS_IN_BATTLE:
        value = sexp_num_ships_in_battle(node);
        return true;
    case OP_NUM_SHIPS_IN_WING:
        value = sexp_num_ships_in_wing(node);
        return true;
    case OP_TIME_ELAPSED_LAST_ORDER:
        value = sexp_time_elapsed_last_order(node);
        return true;
    case OP_IS_PLAYER:
        value = sexp_is_player(node);
        return true;
    case OP_NUM_TYPE_KILLS:
        value = sexp_num_type_kills(node);
        return true;
    case OP_NUM_CLASS_KILLS:
        value = sexp_num_class_kills(node);
        return true;
    case OP_GET_FOV:
        value = sexp_get_fov();
        return true;

    // Damage, positions and boxes.
    case OP_GET_DAMAGE_CAUSED:
        value = sexp_get_damage_caused(node);
        return true;
    case OP_SPECIAL_WARP_DIST:
        value = sexp_special_warp_dist(node);
        return true;
    case OP_NUM_WITHIN_BOX:
        value = sexp_num_within_box(node);
        return true;
    case OP_SET_OBJECT_POSITION:
        sexp_set_object_position(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_OBJECT_ORIENTATION:
        sexp_set_object_orientation(node);
        value = SEXP_TRUE;
        return true;

    // Training.
    case OP_KEY_PRESSED:
        value = sexp_key_pressed(node);
        return true;
    case OP_IGNORE_KEY:
        value = sexp_ignore_key(node);
        return true;
    case OP_TARGETED:
        value = sexp_targeted(node);
        return true;
    case OP_NODE_TARGETED:
        value = sexp_node_targeted(node);
        return true;
    case OP_MISSILE_LOCKED:
        value = SEXP_FALSE;
        return true;
    case OP_SPEED:
        value = sexp_speed(node);
        return true;
    case OP_PRIMARIES_DEPLETED:
    case OP_SECONDARIES_DEPLETED:
        value = sexp_weapons_depleted(node, op_code == OP_PRIMARIES_DEPLETED);
        return true;
    case OP_ORDER:
        value = sexp_order(node);
        return true;
    case OP_RESET_ORDERS:
        value = sexp_reset_orders();
        return true;
    case OP_WAYPOINT_MISSED:
        value = sexp_waypoint_missed();
        return true;
    case OP_WAYPOINT_TWICE:
        value = sexp_waypoint_twice();
        return true;
    case OP_PATH_FLOWN:
        value = sexp_path_flown();
        return true;
    case OP_SET_TRAINING_CONTEXT_FLY_PATH:
        value = sexp_set_training_context_fly_path(node);
        return true;
    case OP_SET_TRAINING_CONTEXT_SPEED:
        value = sexp_set_training_context_speed(node);
        return true;
    case OP_FLASH_HUD_GAUGE:
        value = sexp_flash_hud_gauge(node);
        return true;
    case OP_SPECIAL_CHECK:
        value = sexp_special_check(node);
        return true;

    // Variables and texts.
    case OP_MODIFY_VARIABLE:
        value = sexp_modify_variable(node);
        return true;
    case OP_MODIFY_VARIABLE_XSTR:
        value = sexp_modify_variable_xstr(node);
        return true;
    case OP_INT_TO_STRING:
        value = sexp_int_to_string(node);
        return true;
    case OP_STRING_CONCATENATE:
        value = sexp_string_concatenate(node);
        return true;
    case OP_GET_VARIABLE_BY_INDEX:
        value = sexp_get_variable_by_index(node);
        return true;
    case OP_STRING_GET_LENGTH:
        value = sexp_string_get_length(node);
        return true;
    case OP_DEBUG:
        value = sexp_debug(node);
        return true;
    case OP_SET_VARIABLE_BY_INDEX:
        value = sexp_set_variable_by_index(node);
        return true;
    case OP_COPY_VARIABLE_FROM_INDEX:
        value = sexp_copy_variable_from_index(node);
        return true;
    case OP_COPY_VARIABLE_BETWEEN_INDEXES:
        value = sexp_copy_variable_between_indexes(node);
        return true;
    case OP_STRING_CONCATENATE_BLOCK:
        value = sexp_string_concatenate_block(node);
        return true;
    case OP_STRING_TO_INT:
        value = sexp_string_to_int(node);
        return true;
    case OP_STRING_GET_SUBSTRING:
        value = sexp_string_get_substring(node);
        return true;
    case OP_STRING_SET_SUBSTRING:
        value = sexp_string_set_substring(node);
        return true;
    case OP_MULTI_EVAL:
        value = sexp_multi_eval(node);
        return true;

    // Mission and world actions.
    case OP_IS_CARGO:
        value = sexp_is_cargo(node);
        return true;
    case OP_SET_SCANNED:
        sexp_set_scanned_unscanned(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_SET_UNSCANNED:
        sexp_set_scanned_unscanned(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_SPECIAL_WARPOUT_NAME:
        sexp_special_warpout_name(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_DEATH_MESSAGE:
        sexp_set_death_message(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_RESPAWNS:
        sexp_set_respawns(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_PLAYER_THROTTLE_SPEED:
        sexp_set_player_throttle_speed(node);
        value = SEXP_TRUE;
        return true;
    case OP_NEXT_MISSION:
        sexp_next_mission(node);
        value = SEXP_TRUE;
        return true;
    case OP_END_OF_CAMPAIGN:
        sexp_end_of_campaign();
        value = SEXP_TRUE;
        return true;
    case OP_END_CAMPAIGN:
        sexp_end_campaign(node);
        value = SEXP_TRUE;
        return true;
    case OP_RED_ALERT:
        sexp_red_alert();
        value = SEXP_TRUE;
        return true;
    case OP_FORCE_JUMP:
        sexp_force_jump();
        value = SEXP_TRUE;
        return true;
    case OP_END_MISSION:
        sexp_end_mission(node);
        value = SEXP_TRUE;
        return true;
    case OP_ALLOW_TREASON:
        sexp_allow_treason(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_DEBRIEFING_TOGGLED:
        sexp_set_debriefing_toggled(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_DEBRIEFING_PERSONA:
        sexp_set_debriefing_persona(node);
        value = SEXP_TRUE;
        return true;
    case OP_PLAYER_USE_AI:
        sexp_player_use_ai(true);
        value = SEXP_TRUE;
        return true;
    case OP_PLAYER_NOT_USE_AI:
        sexp_player_use_ai(false);
        value = SEXP_TRUE;
        return true;
    case OP_ALLOW_SHIP:
        sexp_allow_ship_or_weapon(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_ALLOW_WEAPON:
        sexp_allow_ship_or_weapon(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_TECH_ADD_SHIPS:
        sexp_tech_add_ships(node);
        value = SEXP_TRUE;
        return true;
    case OP_TECH_ADD_WEAPONS:
        sexp_tech_add_weapons(node);
        value = SEXP_TRUE;
        return true;
    case OP_TECH_RESET_TO_DEFAULT:
        sexp_tech_reset_to_default();
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_PLAYER_SCORE:
        sexp_change_player_score(node);
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_TEAM_SCORE:
        sexp_change_team_score(node);
        value = SEXP_TRUE;
        return true;
    case OP_GRANT_PROMOTION:
        sexp_grant_promotion();
        value = SEXP_TRUE;
        return true;
    case OP_GRANT_MEDAL:
        sexp_grant_medal(node);
        value = SEXP_TRUE;
        return true;
    case OP_CLEAR_SUBTITLES:
        sexp_clear_subtitles();
        value = SEXP_TRUE;
        return true;
    case OP_SEND_MESSAGE:
        sexp_send_message(node);
        value = SEXP_TRUE;
        return true;
    case OP_SEND_MESSAGE_LIST:
        sexp_send_message_list(node);
        value = SEXP_TRUE;
        return true;
    case OP_SEND_RANDOM_MESSAGE:
        sexp_send_random_message(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_PERSONA:
        sexp_set_persona(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_MISSION_MOOD:
        sexp_set_mission_mood(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CARGO:
        sexp_set_cargo(node);
        value = SEXP_TRUE;
        return true;
    case OP_TRANSFER_CARGO:
        sexp_transfer_cargo(node);
        value = SEXP_TRUE;
        return true;
    case OP_EXCHANGE_CARGO:
        sexp_exchange_cargo(node);
        value = SEXP_TRUE;
        return true;
    case OP_CARGO_NO_DEPLETE:
        sexp_cargo_no_deplete(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_DOCKED:
        sexp_set_docked(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_SKYBOX_ORIENTATION:
        sexp_set_skybox_orientation(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_SKYBOX_MODEL:
        sexp_set_skybox_model(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_AMBIENT_LIGHT:
        sexp_set_ambient_light(node);
        value = SEXP_TRUE;
        return true;
    case OP_SUPERNOVA_START:
        sexp_supernova_start(node);
        value = SEXP_TRUE;
        return true;
    case OP_SUPERNOVA_STOP:
        sexp_supernova_stop();
        value = SEXP_TRUE;
        return true;
    case OP_SET_MOTION_DEBRIS_OVERRIDE:
        sexp_set_motion_debris_override(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_POST_EFFECT:
        sexp_set_post_effect(node);
        value = SEXP_TRUE;
        return true;
    case OP_RESET_POST_EFFECTS:
        sexp_reset_post_effects();
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA:
        sexp_set_camera(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_POSITION:
        sexp_set_camera_position(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_ROTATION:
        sexp_set_camera_rotation(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_FACING:
        sexp_set_camera_facing(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_FACING_OBJECT:
        sexp_set_camera_facing_object(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_FOV:
        sexp_set_camera_fov(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_HOST:
        sexp_set_camera_host_or_target(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_TARGET:
        sexp_set_camera_host_or_target(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_SET_FOV:
        sexp_set_fov(node);
        value = SEXP_TRUE;
        return true;
    case OP_RESET_FOV:
        sexp_reset_fov();
        value = SEXP_TRUE;
        return true;
    case OP_RESET_CAMERA:
        sexp_reset_camera(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_TIME_COMPRESSION:
        sexp_set_time_compression(node);
        value = SEXP_TRUE;
        return true;
    case OP_RESET_TIME_COMPRESSION:
        sexp_reset_time_compression();
        value = SEXP_TRUE;
        return true;
    case OP_SET_CAMERA_SHUDDER:
        sexp_set_camera_shudder(node);
        value = SEXP_TRUE;
        return true;
    case OP_LOCK_PERSPECTIVE:
        sexp_lock_perspective(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_CUTSCENE_BARS:
        sexp_cutscene_bars(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNSET_CUTSCENE_BARS:
        sexp_cutscene_bars(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_FADE_IN:
        sexp_fade(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_FADE_OUT:
        sexp_fade(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_SET_JUMPNODE_COLOR:
        sexp_set_jumpnode_color(node);
        value = SEXP_TRUE;
        return true;
    case OP_SHOW_JUMPNODE:
        sexp_show_hide_jumpnode(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_HIDE_JUMPNODE:
        sexp_show_hide_jumpnode(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_ADD_NAV_SHIP:
        sexp_add_nav_ship(node);
        value = SEXP_TRUE;
        return true;
    case OP_DEL_NAV:
        sexp_del_nav(node);
        value = SEXP_TRUE;
        return true;
    case OP_HIDE_NAV:
        sexp_nav_flag(node, NP_HIDDEN, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNHIDE_NAV:
        sexp_nav_flag(node, NP_HIDDEN, false);
        value = SEXP_TRUE;
        return true;
    case OP_RESTRICT_NAV:
        sexp_nav_flag(node, NP_RESTRICTED, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNRESTRICT_NAV:
        sexp_nav_flag(node, NP_RESTRICTED, false);
        value = SEXP_TRUE;
        return true;
    case OP_SET_NAV_VISITED:
        sexp_nav_flag(node, NP_VISITED, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNSET_NAV_VISITED:
        sexp_nav_flag(node, NP_VISITED, false);
        value = SEXP_TRUE;
        return true;
    case OP_SET_NAV_CARRY:
        sexp_nav_carry(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNSET_NAV_CARRY:
        sexp_nav_carry(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_SET_NAV_NEEDSLINK:
        sexp_nav_needslink(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_UNSET_NAV_NEEDSLINK:
        sexp_nav_needslink(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_USE_AUTOPILOT:
        sexp_use_autopilot(node);
        value = SEXP_TRUE;
        return true;
    case OP_USE_NAV_CINEMATICS:
        sexp_use_nav_cinematics(node);
        value = SEXP_TRUE;
        return true;
    case OP_SELECT_NAV:
        sexp_select_nav(node);
        value = SEXP_TRUE;
        return true;
    case OP_UNSELECT_NAV:
        sexp_unselect_nav();
        value = SEXP_TRUE;
        return true;
    case OP_MISSION_SET_NEBULA:
        sexp_mission_set_nebula(node);
        value = SEXP_TRUE;
        return true;
    case OP_MISSION_SET_SUBSPACE:
        sexp_mission_set_subspace(node);
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_BACKGROUND:
        sexp_change_background(node);
        value = SEXP_TRUE;
        return true;
    case OP_REMOVE_BACKGROUND_BITMAP:
        sexp_remove_background_bitmap(node, false);
        value = SEXP_TRUE;
        return true;
    case OP_REMOVE_SUN_BITMAP:
        sexp_remove_background_bitmap(node, true);
        value = SEXP_TRUE;
        return true;
    case OP_NEBULA_CHANGE_STORM:
        sexp_nebula_change_storm(node);
        value = SEXP_TRUE;
        return true;
    case OP_NEBULA_CHANGE_PATTERN:
        sexp_nebula_change_pattern(node);
        value = SEXP_TRUE;
        return true;
    case OP_NEBULA_TOGGLE_POOF:
        sexp_nebula_toggle_poof(node);
        value = SEXP_TRUE;
        return true;
    case OP_WARP_EFFECT:
        sexp_warp_effect(node);
        value = SEXP_TRUE;
        return true;
    case OP_EXPLOSION_EFFECT:
        sexp_explosion_effect(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_EXPLOSION_OPTION:
        sexp_set_explosion_option(node);
        value = SEXP_TRUE;
        return true;
    // Actions on ships: creation, identity, flags, subsystems and turrets.
    case OP_SHIP_CREATE:
        value = sexp_ship_create(node);
        return true;
    case OP_WEAPON_CREATE:
        value = sexp_weapon_create(node);
        return true;
    case OP_SELF_DESTRUCT:
        value = sexp_self_destruct(node);
        return true;
    case OP_DESTROY_INSTANTLY:
        value = sexp_destroy_instantly(node);
        return true;
    case OP_SHIP_VANISH:
        value = sexp_ship_vanish(node);
        return true;
    case OP_SHIP_TAG:
        value = sexp_ship_tag(node);
        return true;
    case OP_SHIP_UNTAG:
        value = sexp_ship_untag(node);
        return true;
    case OP_BREAK_WARP:
    case OP_FIX_WARP:
        value = sexp_ship_flag_operator(node, -1, 21, 30, false, op_code == OP_BREAK_WARP);
        return true;
    case OP_NEVER_WARP:
    case OP_ALLOW_WARP:
        value = sexp_ship_flag_operator(node, -1, 22, 31, false, op_code == OP_NEVER_WARP);
        return true;
    case OP_SCRAMBLE_MESSAGES:
    case OP_UNSCRAMBLE_MESSAGES:
        value = sexp_scramble_messages(node, op_code == OP_SCRAMBLE_MESSAGES);
        return true;
    case OP_SET_SUBSPACE_DRIVE:
        value = sexp_set_subspace_drive(node);
        return true;
    case OP_ALTER_SHIP_FLAG:
        value = sexp_alter_ship_flag(node);
        return true;
    case OP_ARE_SHIP_FLAGS_SET:
        value = sexp_are_ship_flags_set(node);
        return true;
    case OP_SHIP_GUARDIAN:
    case OP_SHIP_NO_GUARDIAN:
        value = sexp_ship_guardian(node, op_code == OP_SHIP_GUARDIAN);
        return true;
    case OP_SHIP_GUARDIAN_THRESHOLD:
        value = sexp_ship_guardian_threshold(node);
        return true;
    case OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD:
        value = sexp_ship_subsys_guardian_threshold(node);
        return true;
    case OP_DESTROY_SUBSYS_INSTANTLY:
        value = sexp_destroy_subsys_instantly(node);
        return true;
    case OP_SET_SUBSYSTEM_STRENGTH:
        value = sexp_set_subsystem_strength(node);
        return true;
    case OP_REPAIR_SUBSYSTEM:
        value = sexp_repair_subsystem(node);
        return true;
    case OP_SABOTAGE_SUBSYSTEM:
        value = sexp_sabotage_subsystem(node);
        return true;
    case OP_BEAM_FREE:
    case OP_BEAM_LOCK:
    case OP_TURRET_FREE:
    case OP_TURRET_LOCK:
    case OP_BEAM_FREE_ALL:
    case OP_BEAM_LOCK_ALL:
    case OP_TURRET_FREE_ALL:
    case OP_TURRET_LOCK_ALL:
        value = sexp_turret_free_lock(node,
            op_code == OP_BEAM_FREE || op_code == OP_BEAM_LOCK || op_code == OP_BEAM_FREE_ALL ||
                op_code == OP_BEAM_LOCK_ALL,
            op_code == OP_BEAM_FREE || op_code == OP_TURRET_FREE || op_code == OP_BEAM_FREE_ALL ||
                op_code == OP_TURRET_FREE_ALL,
            op_code == OP_BEAM_FREE_ALL || op_code == OP_BEAM_LOCK_ALL || op_code == OP_TURRET_FREE_ALL ||
                op_code == OP_TURRET_LOCK_ALL);
        return true;
    case OP_TURRET_TAGGED_ONLY:
    case OP_TURRET_TAGGED_CLEAR:
        value = sexp_turret_tagged(node, op_code == OP_TURRET_TAGGED_ONLY, false);
        return true;
    case OP_TURRET_TAGGED_SPECIFIC:
    case OP_TURRET_TAGGED_CLEAR_SPECIFIC:
        value = sexp_turret_tagged(node, op_code == OP_TURRET_TAGGED_SPECIFIC, true);
        return true;
    case OP_TURRET_SET_DIRECTION_PREFERENCE:
        value = sexp_turret_set_direction_preference(node);
        return true;
    case OP_TURRET_SET_RATE_OF_FIRE:
        value = sexp_turret_set_rate_of_fire(node);
        return true;
    case OP_TURRET_SET_OPTIMUM_RANGE:
        value = sexp_turret_set_optimum_range(node);
        return true;
    case OP_TURRET_SET_TARGET_ORDER:
        value = sexp_turret_set_target_order(node);
        return true;
    case OP_SHIP_TURRET_TARGET_ORDER:
        value = sexp_ship_turret_target_order(node);
        return true;
    case OP_LOCK_ROTATING_SUBSYSTEM:
    case OP_FREE_ROTATING_SUBSYSTEM:
        value = sexp_rotating_subsystem_lock(node, op_code == OP_FREE_ROTATING_SUBSYSTEM);
        return true;
    case OP_REVERSE_ROTATING_SUBSYSTEM:
        value = sexp_reverse_rotating_subsystem(node);
        return true;
    case OP_ROTATING_SUBSYS_SET_TURN_TIME:
        value = sexp_rotating_subsys_set_turn_time(node);
        return true;
    case OP_SET_NUM_COUNTERMEASURES:
        value = sexp_set_num_countermeasures(node);
        return true;
    case OP_ADD_REMOVE_ESCORT:
        value = sexp_add_remove_escort(node);
        return true;
    case OP_AWACS_SET_RADIUS:
        value = sexp_awacs_set_radius(node);
        return true;
    case OP_PRIMITIVE_SENSORS_SET_RANGE:
        value = sexp_primitive_sensors_set_range(node);
        return true;
    case OP_DEACTIVATE_GLOW_POINTS:
    case OP_ACTIVATE_GLOW_POINTS:
        value = sexp_glow_points(node, op_code == OP_ACTIVATE_GLOW_POINTS);
        return true;
    case OP_DEACTIVATE_GLOW_POINT_BANK:
    case OP_ACTIVATE_GLOW_POINT_BANK:
        value = sexp_glow_point_bank(node, op_code == OP_ACTIVATE_GLOW_POINT_BANK);
        return true;
    case OP_DEACTIVATE_GLOW_MAPS:
    case OP_ACTIVATE_GLOW_MAPS:
        value = sexp_glow_maps(node, op_code == OP_ACTIVATE_GLOW_MAPS);
        return true;
    case OP_SET_THRUSTERS_STATUS:
        value = sexp_set_thrusters_status(node);
        return true;
    case OP_FORCE_GLIDE:
        value = sexp_force_glide(node);
        return true;
    case OP_ADD_TO_COLLISION_GROUP:
    case OP_REMOVE_FROM_COLLISION_GROUP:
        value = sexp_collision_group(node, op_code == OP_ADD_TO_COLLISION_GROUP);
        return true;
    case OP_ADD_TO_COLLISION_GROUP2:
    case OP_REMOVE_FROM_COLLISION_GROUP2:
        value = sexp_collision_group2(node, op_code == OP_ADD_TO_COLLISION_GROUP2);
        return true;
    case OP_SET_ETS_VALUES:
        value = sexp_set_ets_values(node);
        return true;
    case OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE:
        value = sexp_ship_set_shockwave_damage_type(node);
        return true;
    case OP_FIELD_SET_DAMAGE_TYPE:
        value = sexp_field_set_damage_type(node);
        return true;
    case OP_CLEAR_WEAPONS:
    case OP_CLEAR_DEBRIS:
        value = sexp_clear_weapons_or_debris(node, op_code);
        return true;
    case OP_SUBSYS_SET_RANDOM:
        value = sexp_subsys_set_random(node);
        return true;
    case OP_TRIGGER_SUBMODEL_ANIMATION:
        value = sexp_trigger_submodel_animation(node);
        return true;
    case OP_CHANGE_SUBSYSTEM_NAME:
        value = sexp_change_subsystem_name(node);
        return true;
    case OP_WEAPON_SET_DAMAGE_TYPE:
        value = sexp_weapon_set_damage_type(node);
        return true;
    case OP_SHIP_SET_DAMAGE_TYPE:
        value = sexp_ship_set_damage_type(node);
        return true;
    case OP_SET_ARMOR_TYPE:
        value = sexp_set_armor_type(node);
        return true;
    case OP_SHIP_COPY_DAMAGE:
        value = sexp_ship_copy_damage(node);
        return true;
    case OP_CHANGE_SHIP_CLASS:
        value = sexp_change_ship_class(node);
        return true;
    case OP_TURRET_SET_TARGET_PRIORITIES:
        value = sexp_turret_set_target_priorities(node);
        return true;
    case OP_TURRET_CHANGE_WEAPON:
        value = sexp_turret_change_weapon(node);
        return true;
    case OP_IS_IN_TURRET_FOV:
        value = sexp_is_in_turret_fov(node);
        return true;
    case OP_BEAM_CREATE:
        value = sexp_beam_create(node);
        return true;
    case OP_IS_IN_BOX:
        value = sexp_is_in_box(node);
        return true;
    case OP_IS_IN_MISSION:
        value = sexp_is_in_mission(node);
        return true;
    case OP_CHANGE_TEAM_COLOR:
        sexp_change_team_color(node);
        return true;
    case OP_SHIP_EFFECT:
        sexp_ship_effect(node);
        return true;
    case OP_CALL_SSM_STRIKE:
        sexp_call_ssm_strike(node);
        return true;
    case OP_SET_JUMPNODE_NAME:
        sexp_set_jumpnode_name(node);
        return true;
    case OP_SET_JUMPNODE_MODEL:
        sexp_set_jumpnode_model(node);
        return true;
    case OP_SHOW_SUBTITLE:
        sexp_show_subtitle(node);
        return true;
    case OP_SHOW_SUBTITLE_TEXT:
        sexp_show_subtitle_text(node);
        return true;
    case OP_SHOW_SUBTITLE_IMAGE:
        sexp_show_subtitle_image(node);
        return true;

    // AI classes, goals, orders; teams.
    case OP_CHANGE_AI_CLASS:
        sexp_change_ai_class(node);
        value = SEXP_TRUE;
        return true;
    case OP_IS_AI_CLASS:
        value = sexp_is_ai_class(node);
        return true;
    case OP_IS_SHIP_CLASS:
    case OP_IS_SHIP_TYPE:
        value = sexp_is_ship_class_or_type(node, op_code == OP_IS_SHIP_TYPE);
        return true;
    case OP_PRIMARY_FIRED_SINCE:
    case OP_SECONDARY_FIRED_SINCE:
        value = sexp_weapon_fired_since(node, op_code == OP_PRIMARY_FIRED_SINCE);
        return true;
    case OP_ADD_GOAL:
    case OP_ADD_SHIP_GOAL:
    case OP_ADD_WING_GOAL:
        sexp_add_goal(node);
        value = SEXP_TRUE;
        return true;
    case OP_REMOVE_GOAL:
        sexp_remove_goal(node);
        value = SEXP_TRUE;
        return true;
    case OP_CLEAR_GOALS:
    case OP_CLEAR_SHIP_GOALS:
    case OP_CLEAR_WING_GOALS:
        sexp_clear_goals(node);
        value = SEXP_TRUE;
        return true;
    case OP_GOOD_REARM_TIME:
        sexp_good_rearm_time(node);
        value = SEXP_TRUE;
        return true;
    case OP_GOOD_SECONDARY_TIME:
        sexp_good_secondary_time(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_PLAYER_ORDERS:
        sexp_set_player_orders(node);
        value = SEXP_TRUE;
        return true;
    case OP_CAP_WAYPOINT_SPEED:
        sexp_cap_waypoint_speed(node);
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_IFF:
        sexp_change_iff(node);
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_IFF_COLOR:
        sexp_change_iff_color(node);
        value = SEXP_TRUE;
        return true;
    case OP_IS_IFF:
        value = sexp_is_iff(node);
        return true;
    // The HUD.
    case OP_HUD_DISABLE:
        sexp_hud_disable(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_DISABLE_EXCEPT_MESSAGES:
        sexp_hud_disable_except_messages(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_MAX_TARGETING_RANGE:
        sexp_hud_set_max_targeting_range(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_DISPLAY_GAUGE:
        sexp_hud_display_gauge(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_CUSTOM_GAUGE_ACTIVE:
    case OP_HUD_GAUGE_SET_ACTIVE:
        sexp_hud_set_custom_gauge_active(node, op_code == OP_HUD_GAUGE_SET_ACTIVE);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_RETAIL_GAUGE_ACTIVE:
    case OP_HUD_ACTIVATE_GAUGE_TYPE:
        sexp_hud_set_retail_gauge_active(node, op_code == OP_HUD_ACTIVATE_GAUGE_TYPE);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_TEXT:
        sexp_hud_set_text(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_TEXT_NUM:
        sexp_hud_set_text_num(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_MESSAGE:
        sexp_hud_set_message(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_DIRECTIVE:
        sexp_hud_set_directive(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_FRAME:
        sexp_hud_set_frame(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_COORDS:
        sexp_hud_set_coords(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_SET_COLOR:
        sexp_hud_set_color(node);
        value = SEXP_TRUE;
        return true;
    case OP_HUD_CLEAR_MESSAGES:
        sexp_hud_clear_messages();
        value = SEXP_TRUE;
        return true;
    // Sound and music.
    case OP_PLAY_SOUND_FROM_TABLE:
        sexp_play_sound_from_table(node);
        value = SEXP_TRUE;
        return true;
    case OP_PLAY_SOUND_FROM_FILE:
        sexp_play_sound_from_file(node);
        value = SEXP_TRUE;
        return true;
    case OP_CLOSE_SOUND_FROM_FILE:
        sexp_close_sound_from_file(node);
        value = SEXP_TRUE;
        return true;
    case OP_PAUSE_SOUND_FROM_FILE:
        sexp_pause_sound_from_file(node);
        value = SEXP_TRUE;
        return true;
    case OP_CHANGE_SOUNDTRACK:
        sexp_change_soundtrack(node);
        value = SEXP_TRUE;
        return true;
    case OP_ADJUST_AUDIO_VOLUME:
        sexp_adjust_audio_volume(node);
        value = SEXP_TRUE;
        return true;
    case OP_SET_SOUND_ENVIRONMENT:
        sexp_set_sound_environment(node);
        value = SEXP_TRUE;
        return true;
    case OP_UPDATE_SOUND_ENVIRONMENT:
        sexp_update_sound_environment(node);
        value = SEXP_TRUE;
        return true;
    // Nav points on waypoints; target hotkeys.
    case OP_ADD_NAV_WAYPOINT:
        sexp_add_nav_waypoint(node);
        value = SEXP_TRUE;
        return true;
    case OP_ADD_REMOVE_HOTKEY:
        sexp_add_remove_hotkey(node);
        value = SEXP_TRUE;
        return true;
    // Arrival, departure, support ships and escort priorities.
    case OP_SET_ARRIVAL_INFO:
        value = sexp_set_arrival_info(node);
        return true;
    case OP_SET_DEPARTURE_INFO:
        value = sexp_set_departure_info(node);
        return true;
    case OP_SET_SUPPORT_SHIP:
        value = sexp_set_support_ship(node);
        return true;
    case OP_DAMAGED_ESCORT_PRIORITY:
        value = sexp_damaged_escort_priority(node);
        return true;
    case OP_DAMAGED_ESCORT_PRIORITY_ALL:
        value = sexp_damaged_escort_priority_all(node);
        return true;
    // Training: orders asked about and what lies ahead.
    case OP_QUERY_ORDERS:
        value = sexp_query_orders(node);
        return true;
    case OP_FACING:
        value = sexp_facing(node);
        return true;
    case OP_FACING_WAYPOINT:
        value = sexp_facing_waypoint(node);
        return true;
    case OP_IS_FACING:
        value = sexp_is_facing(node);
        return true;
    default:
        return false;
    }
}

// The implementation a shared route leads to; false for one not built.
bool sexp_shared_body(const sexp_route& route, int op_node, int condition_node, int& value)
{
    const int node = Sexp_nodes[op_node].rest;
    switch (route.target) {
    case T::do_for_valid_arguments:
        // Its conditional carries it out; met here, it has no value.
        report_warning(LOCATION, "do-for-valid-arguments was encountered in eval_sexp()!");
        value = UNINITIALIZED;
        return true;
    case T::number_compare:
        value = sexp_number_compare(node, route.extra[0]);
        return true;
    case T::string_compare:
        value = sexp_string_compare(node, route.extra[0]);
        return true;
    case T::conditional:
        value = eval_conditional(node, route.extra[0]);
        return true;
    case T::random_of:
        value = sexp_random_of(op_node, condition_node, route.extra[0] != 0);
        return true;
    case T::in_sequence:
        value = sexp_in_sequence(op_node, condition_node);
        return true;
    case T::for_counter:
        value = sexp_for_counter(op_node, condition_node);
        return true;
    case T::for_players:
        value = sexp_for_players(op_node, condition_node);
        return true;
    case T::ship_collection:
        value = sexp_for_ship_collection(op_node, condition_node, route.extra[0]);
        return true;
    case T::argument_validity:
        change_argument_validity(op_node, route.extra[0] != 0);
        value = SEXP_TRUE;
        return true;
    case T::key_reset:
        sexp_key_reset(node);
        value = SEXP_TRUE;
        return true;
    case T::previous_goal_status:
        value = sexp_previous_goal_status(node, route.extra[0]);
        return true;
    case T::previous_event_status:
        value = sexp_previous_event_status(node, route.extra[0]);
        return true;
    case T::event_delay:
        value = sexp_event_delay_status(node, route.extra[0] != 0, route.extra[1] != 0);
        return true;
    case T::is_destroyed:
        value = sexp_is_destroyed(node, nullptr);
        return true;
    case T::is_subsystem_destroyed:
        value = sexp_is_subsystem_destroyed(node, nullptr);
        return true;
    case T::has_arrived:
        value = sexp_has_arrived(node, nullptr);
        return true;
    case T::has_departed:
        value = sexp_has_departed(node, nullptr);
        return true;
    case T::disabled_or_disarmed:
        value = sexp_is_disabled_or_disarmed(node, route.extra[0] != 0, nullptr);
        return true;
    case T::disabled_or_disarmed_delay:
        value = sexp_is_disabled_or_disarmed_delay(node, route.extra[0] != 0);
        return true;
    case T::waypoints_done:
        value = sexp_are_waypoints_done(node, route.extra[1], nullptr);
        return true;
    case T::docking:
        value = sexp_has_docked_or_undocked(node, route.extra[0]);
        return true;
    case T::percent_ships:
        value = sexp_percent_ships(node, route.extra[0]);
        return true;
    case T::cargo_known:
        value = sexp_is_cargo_known(node, route.extra[0] != 0);
        return true;
    case T::builtin_messages:
        sexp_builtin_messages(node, route.extra[0] != 0);
        value = SEXP_TRUE;
        return true;
    case T::jettison_cargo:
        sexp_jettison_cargo(node, route.extra[0] != 0);
        value = SEXP_TRUE;
        return true;
    case T::add_background_bitmap:
        sexp_add_background_bitmap(node, route.extra[0] != 0);
        value = SEXP_TRUE;
        return true;
    case T::tech_intel:
        sexp_tech_intel(node, route.extra[0] != 0, route.extra[1] != 0);
        value = SEXP_TRUE;
        return true;
    case T::ship_flag:
        value = sexp_ship_flag_operator(node, route.extra[0], route.extra[1], route.extra[2], route.extra[3] != 0,
            route.extra[4] != 0);
        return true;
    case T::visible:
        value = sexp_ships_visible(node, route.extra[0] != 0);
        return true;
    case T::stealthy:
        value = sexp_ships_stealthy(node, route.extra[0] != 0);
        return true;
    case T::friendly_stealth:
        value = sexp_friendly_stealth_invisible(node, route.extra[0] != 0);
        return true;
    case T::targetable_as_bomb:
        value = sexp_ships_targetable_as_bomb(node, route.extra[0] != 0);
        return true;
    case T::turret_protect:
        value = sexp_turret_protect_ships(node, route.extra[0] != 0);
        return true;
    case T::kamikaze:
        value = sexp_kamikaze(node);
        return true;
    case T::ship_change_name:
        value = sexp_ship_change_name(node, route.extra[0] != 0);
        return true;
    case T::subsystem_flag:
        value = sexp_subsystem_flag_operator(node, route.extra[0], route.extra[1] != 0, route.extra[2]);
        return true;
    case T::ammo_count:
        value = sexp_ammo_count(node, route.extra[0] != 0, route.extra[1] != 0, route.extra[2] != 0);
        return true;
    case T::stealth_test:
        value = sexp_ship_flag_test(node, route.extra[0]);
        return true;
    case T::energy_setter:
        sexp_set_energy_pct(node, route.extra[0]);
        value = SEXP_TRUE;
        return true;
    case T::object_position:
        value = sexp_get_object_coordinate(node, route.extra[0]);
        return true;
    case T::object_angle:
        value = sexp_get_object_angle(node, route.extra[0]);
        return true;
    case T::object_speed:
        value = sexp_get_object_speed(node, route.extra[0]);
        return true;
    case T::set_object_speed:
        sexp_set_object_speed(node, route.extra[0]);
        value = SEXP_TRUE;
        return true;
    case T::object_distance:
        value = sexp_distance(node, route.extra[0]);
        return true;
    case T::subsystem_distance:
        value = sexp_distance_to_subsystem(node, route.extra[0]);
        return true;
    case T::maneuver:
        sexp_ship_maneuver(node, route.extra[0]);
        value = SEXP_TRUE;
        return true;
    case T::set_object_facing:
        sexp_set_object_facing(node, route.extra[0] != 0);
        value = SEXP_TRUE;
        return true;
    case T::set_weapon:
        value = sexp_set_weapon(node, route.extra[0] != 0);
        return true;
    case T::set_ammo:
        value = sexp_set_ammo(node, route.extra[0] != 0, route.extra[1] != 0);
        return true;
    case T::lock_primary_weapon:
        value = sexp_weapon_lock(node, 42, 39, route.extra[0] != 0, false);
        return true;
    case T::lock_secondary_weapon:
        value = sexp_weapon_lock(node, 43, 40, route.extra[0] != 0, false);
        return true;
    case T::lock_afterburner:
        value = sexp_weapon_lock(node, 49, -1, route.extra[0] != 0, true);
        return true;
    case T::fire_beam:
        value = sexp_fire_beam(node, route.extra[0] != 0);
        return true;
    case T::has_weapon:
        value = sexp_has_weapon(node, route.extra[0] == OP_HAS_PRIMARY_WEAPON);
        return true;
    case T::script_eval:
        value = sexp_script_eval(node, route.extra[0], route.extra[1] != 0);
        return true;
    case T::player_statistic:
        value = sexp_player_data(node, route.extra[0]);
        return true;
    case T::training_msg:
        value = sexp_training_msg(node);
        return true;
    default:
        return false;
    }
}

} // namespace

const sexp_route* sexp_route_of(int code)
{
    if (code <= 0) {
        return nullptr;
    }
    const sexp_route* route = sexp_route_slots()[code & (SEXP_ROUTE_SLOTS - 1)];
    return route != nullptr && route->code == code ? route : nullptr;
}

bool sexp_dispatch(int op_code, int op_node, int condition_node, int& value)
{
    const sexp_route* route = sexp_route_of(op_code);
    if (route == nullptr) {
        return false;
    }
    bool found = false;
    switch (route->target) {
    case T::no_case:
        return false;
    case T::own:
        found = sexp_own_body(op_code, op_node, condition_node, value);
        break;
    default:
        found = sexp_shared_body(*route, op_node, condition_node, value);
        break;
    }
    if (!found) {
        return false;
    }

    switch (route->result) {
    case R::passed:
        break;
    case R::true_result:
        value = SEXP_TRUE;
        break;
    case R::known_true_result:
        value = SEXP_KNOWN_TRUE;
        break;
    case R::nan_after_tree_reset:
        // every-time and its argument form never settle: they are evaluated
        // again every time.
        sexp_reset_node_values(Sexp_nodes[op_node].rest);
        value = SEXP_NAN;
        break;
    }
    return true;
}
