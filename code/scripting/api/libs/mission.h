// The scripts' Mission library ("mn"): the running mission's functions, and
// the parent of the lists that walk the mission's tables.
#pragma once

#include "scripting/ade.h"

const ade_library_registrar& l_Mission();
