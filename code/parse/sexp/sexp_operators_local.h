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
