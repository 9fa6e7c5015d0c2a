// The scripts' handle of an object's shield: the strength of each quadrant,
// the combined strength and the combined maximum. Not an object handle,
// though it carries one.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_Shields();
