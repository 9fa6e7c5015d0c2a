// The "vector" handle: three floats held by value, the scripts' form of a
// position, direction or velocity.
#pragma once

#include "scripting/ade.h"

#include "math/vecmat.h"

const ade_obj<vec3d>& l_Vector();
