// The scripts' ship type handle: an index into Ship_types (fighter, cargo,
// capital ship ...), valid from 0 to below the number of types.
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_Shiptype();
