/*
 * Defines the single shared list of variables, which starts out empty.
 */
#include "playerman/pilot_variables.h"

std::vector<sexp_variable> Pilot_eternal_variables;
