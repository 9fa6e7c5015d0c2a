// The operator implementations the dispatch calls, by topic. Each takes the
// node of the operator's first argument (-1 when it has none) and returns the
// operator's result value. Private to the s-expression module.
#pragma once

// ---- Logic, arithmetic, bits and list forms ----
int sexp_and_or(int node, bool is_and);
int sexp_not(int node);
// +, -, *, / and mod by code.
int sexp_arithmetic(int node, int op_code);
int sexp_abs(int node);
int sexp_signum(int node);
int sexp_min_max(int node, bool max);
int sexp_avg(int node);
int sexp_pow(int node);
int sexp_is_nan(int node);
int sexp_nan_to_number(int node);
int sexp_rand(int node, bool multiple);
// bitwise-and and bitwise-or.
int sexp_bitwise_fold(int node, bool or_fold);
int sexp_bitwise_xor(int node);
int sexp_bitwise_not(int node);
int sexp_set_bit(int node, bool set);
int sexp_is_bit_set(int node);
int sexp_cond(int node);
int sexp_perform_actions(int node);
int sexp_functional_if_then_else(int node);

// ---- Comparisons, xor and and-in-sequence ----
int sexp_number_compare(int node, int op_code);
int sexp_string_compare(int node, int op_code);
int sexp_xor(int node);
int sexp_and_in_sequence(int node);

// ---- Conditionals and argument suppliers ----
// node: the conditional's first argument.
int eval_conditional(int node, int op_code);
// handler: the supplier's operator atom; condition_node: the condition it
// tests for each of its arguments.
int sexp_any_of(int handler, int condition_node);
int sexp_every_of(int handler, int condition_node);
int sexp_number_of(int handler, int condition_node);
int sexp_first_of(int handler, int condition_node);
int sexp_random_of(int handler, int condition_node, bool multiple);
int sexp_in_sequence(int handler, int condition_node);
int sexp_for_counter(int handler, int condition_node);
int sexp_for_ship_collection(int handler, int condition_node, int op_code);
int sexp_for_players(int handler, int condition_node);
// The validity operators, given their own operator atom.
void change_argument_validity(int op_node, bool invalidate);
void change_all_argument_validity(int op_node, bool invalidate);
int count_valid_arguments(int op_node);

// ---- Training ----
void sexp_key_reset(int node);
// The numbered special training checks; SEXP_FALSE for a check not built.
int sexp_special_training_check(int number);

// ---- Helpers of the status operators ----
struct ship_registry_record;
// Whole seconds of a mission time (16.16), and since one.
int sexp_log_seconds(int time);
int sexp_seconds_since(int time);
// Whole seconds as a 16.16 mission time, in 64 bits.
long long sexp_seconds_to_fix(int seconds);
// Reads a number argument of a boolean operator (a delay, count, percent or
// angle): false when it is not a number, with
// early SEXP_FALSE (not now) or SEXP_KNOWN_FALSE (never).
bool sexp_read_delay(int node, int& delay, int& early);
// The present ship the node names, or null with early SEXP_NAN (no such ship,
// or not yet arrived) or SEXP_NAN_FOREVER (gone).
ship_registry_record* sexp_usual_ship(int node, int& early);

// ---- Time, mission log and standing ----
int sexp_mission_time();
int sexp_mission_time_msecs();
int sexp_has_time_elapsed(int node);
int sexp_time_ship_destroyed_or_departed(int node, bool destroyed);
int sexp_time_wing_destroyed_or_departed(int node, bool destroyed);
int sexp_time_ship_arrived(int node);
int sexp_time_wing_arrived(int node);
int sexp_time_docked_or_undocked(int node, bool docked);
int sexp_depart_node_delay(int node);
int sexp_ship_type_destroyed(int node);
int sexp_is_nav_visited(int node);
int sexp_distance_to_nav(int node);
int sexp_skill_level_at_least(int node);
int sexp_was_promotion_granted();
int sexp_was_medal_granted(int node);
int sexp_num_players();
int sexp_team_score(int node);
int sexp_player_is_cheating();
int sexp_directive_value(int node);

// ---- Events and goals ----
int sexp_is_goal_incomplete(int node);
int sexp_goal_delay_status(int node, bool want_true);
int sexp_event_status(int node, bool want_true);
int sexp_is_event_incomplete(int node);
int sexp_event_delay_status(int node, bool want_true, bool use_msecs);
// asked: the saved status the operator asks for.
int sexp_previous_goal_status(int node, int asked);
int sexp_previous_event_status(int node, int asked);
void sexp_change_goal_validity(int node, bool valid);

// ---- Ship and wing status ----
// latest (may be null) is raised to the log time of each name found done.
int sexp_is_destroyed(int node, int* latest);
int sexp_is_destroyed_delay(int node);
int sexp_was_destroyed_by(int node, int* latest);
int sexp_was_destroyed_by_delay(int node);
int sexp_has_arrived(int node, int* latest);
int sexp_has_arrived_delay(int node);
int sexp_has_departed(int node, int* latest);
int sexp_has_departed_delay(int node);
int sexp_is_disabled_or_disarmed(int node, bool disabled, int* latest);
int sexp_is_disabled_or_disarmed_delay(int node, bool disabled);
int sexp_is_subsystem_destroyed(int node, int* latest);
int sexp_is_subsystem_destroyed_delay(int node);
int sexp_destroyed_or_departed_delay(int node);
int sexp_percent_ships(int node, int op_code);
int sexp_has_docked_or_undocked(int node, int op_code);
int sexp_are_waypoints_done(int node, int count, int* latest);
int sexp_are_waypoints_done_delay(int node);
int sexp_is_cargo_known(int node, bool has_delay);
int sexp_has_been_tagged_delay(int node);
int sexp_cap_subsys_cargo_known_delay(int node);

// ---- Ship queries ----
// The field-of-view override set by set-fov (radians), 0 for none.
extern float Sexp_fov;
constexpr int SEXP_ETS_SHIELD = 0;
constexpr int SEXP_ETS_WEAPON = 1;
constexpr int SEXP_ETS_ENGINE = 2;
constexpr int SEXP_SHIP_COUNTERMEASURES = 0;
constexpr int SEXP_SHIP_TAGGED = 1;
constexpr int SEXP_SHIP_NAV_LINKED = 2;
constexpr int SEXP_SHIP_COLLISION_GROUP = 3;
int sexp_shields_left(int node);
int sexp_hits_left(int node);
int sexp_sim_hits_left(int node);
int sexp_hits_left_subsystem(int node);
int sexp_hits_left_subsystem_generic(int node);
int sexp_hits_left_subsystem_specific(int node);
int sexp_energy_pct(int node, bool afterburner);
int sexp_recharge_pct(int node, int system);
int sexp_get_ets_value(int node);
int sexp_get_power_output(int node);
int sexp_shield_quad_low(int node);
int sexp_is_bank_selected(int node, bool primary);
// One of the SEXP_SHIP_ fields of a present ship.
int sexp_ship_field(int node, int field);
int sexp_is_docked(int node);
int sexp_is_ship_visible(int node);
int sexp_get_throttle_speed(int node);
int sexp_current_speed(int node);
int sexp_get_hotkey(int node);
int sexp_num_ships_in_battle(int node);
int sexp_num_ships_in_wing(int node);
int sexp_time_elapsed_last_order(int node);
int sexp_is_player(int node);
int sexp_num_type_kills(int node);
int sexp_num_class_kills(int node);
int sexp_get_fov();

// ---- Variables and texts ----
int sexp_modify_variable(int node);
int sexp_modify_variable_xstr(int node);
int sexp_int_to_string(int node);
int sexp_string_concatenate(int node);
int sexp_get_variable_by_index(int node);
int sexp_string_get_length(int node);
int sexp_debug(int node);
int sexp_set_variable_by_index(int node);
int sexp_copy_variable_from_index(int node);
int sexp_copy_variable_between_indexes(int node);
int sexp_string_concatenate_block(int node);
int sexp_string_to_int(int node);
int sexp_string_get_substring(int node);
int sexp_string_set_substring(int node);

// ---- Scripts ----
// Kinds of sexp_script_eval: a number result, a text stored in a variable,
// no result.
constexpr int SEXP_SCRIPT_EVAL_NUMBER = 1;
constexpr int SEXP_SCRIPT_EVAL_NONE = 3;
constexpr int SEXP_SCRIPT_EVAL_TEXT = 6;
// The script operators; concatenate joins all argument texts into one script.
int sexp_script_eval(int node, int kind, bool concatenate);
int sexp_multi_eval(int node);
// A client's replay of a multi-eval record (the current received record).
void multi_sexp_multi_eval_replay();
