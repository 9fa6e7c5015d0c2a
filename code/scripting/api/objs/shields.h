// The scripts' handle of an object's shield: the strength of each quadrant,
// the combined strength and the combined maximum. Not an object handle,
// though it carries one.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_Shields();

// Whether the object has the quadrant: its count and its stored strengths
// both reach it. The shield functions take only quadrants that it has.
bool shield_has_quadrant(const object* objp, int quadrant);
