// The scripts' fireball classes: "fireballclass", an index into the fireball
// table (-1 the invalid handle). The "fireball" handle of a live fireball is
// one of the object types (object.h).
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_FireballClass();
