// The pilot's eternal variables, which every mission the pilot flies reads.
// No pilot file is read yet, so the list stays empty.
#pragma once

#include "sexp/sexp_variables.h"

#include <vector>

extern std::vector<sexp_variable> Pilot_eternal_variables;
