// Evaluation of formulas: eval_sexp computes any node by dispatching on its
// operator, remembers decided results on the nodes, and keeps the stack of
// operators being evaluated and the current event's log.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <vector>

// Codes of the operators being evaluated, innermost last.
extern std::vector<int> Current_sexp_operator;

// The count shown beside the current directive: directive-value sets it and
// the status operators raise it by the listed items not yet done; -999 marks
// a listed wing that is empty while more waves come.
extern int Directive_value;
// Raises the directive value, held at the ends of the integers: the amounts
// come from formulas.
void directive_value_add(int amount);

// While set, every operator result goes to the current event's log.
extern bool Log_current_event;
// The current event's log, provided by the code that records it while an
// event with logging is evaluated (null otherwise): one line per operator, the
// arguments chosen, and the variables read (value, then name).
extern std::vector<QRT_string>* Current_event_log_buffer;
extern std::vector<QRT_string>* Current_event_log_argument_buffer;
extern std::vector<QRT_string>* Current_event_log_variable_buffer;

// Appends the line for one operator result to the current event's log.
void add_to_event_log_buffer(int op_index, int value);
// Notes a variable read while logging is on.
void sexp_log_variable_read(const char* value, const char* name);

// Evaluates a node: 1 or 0 for truth values (the known and not-a-number
// markers included), the number otherwise; 0 for -1. condition_node is the
// condition an argument-providing operator tests, -1 for every other call.
int eval_sexp(int cur_node, int condition_node = -1);

// What carries out an operator: given the node of its first argument (-1 when
// none), its code and the condition node, it returns the operator's result.
using sexp_operator_handler = int (*)(int node, int op_code, int condition_node);

// Makes handler carry out the operator of the code in place of its built-in
// implementation (null: the built-in one, if any, does again).
void sexp_set_operator_handler(int op_code, sexp_operator_handler handler);

// The log name of a reserved result value, null for an ordinary value.
const char* sexp_special_value_name(int value);

// Longest formula text run_sexp_text takes, terminator included.
constexpr std::size_t RUN_SEXP_TEXT_MAX = 8192;
// Reads the formula text (each '!' taken as a quotation mark) and evaluates it
// once: as a number (is_nan_result, when given, tells whether it was not a
// number) or as eval_sexp does. UNINITIALIZED when the text is no formula.
int run_sexp_text(const char* text, bool as_number = false, bool* is_nan_result = nullptr);
