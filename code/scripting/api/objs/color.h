// The scripts' "color" handle: a copy of a colour record whose red, green,
// blue and alpha bytes scripts read and change. Changing a value leaves the
// colour it was copied from as it was.
#pragma once

#include "scripting/ade.h"

#include "graphics/2d.h"

const ade_obj<gr_color>& l_Color();
