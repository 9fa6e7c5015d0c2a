// Reading a version record from a table: "+Major:", "+Minor:" and "+Build:"
// with an integer each, then an optional "+Revision:".
#pragma once

#include "globalincs/version.h"

// At the current parse position; a missing revision reads as 0 (any).
version_record version_parse();
