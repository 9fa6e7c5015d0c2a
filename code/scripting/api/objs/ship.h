// The scripts' ship handle: an object handle whose object is a ship. Its
// members read and change the ship's record, its class's shared values and
// its AI, reach its subsystems by name or number (from 1), and act on the
// ship: orders, manoeuvres, warps, firing, energy settings, effects.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_Ship();
