// The scripts' handle of a game object: the object's record and the signature
// it had when the handle was made, so that a handle whose object has gone (or
// whose slot holds another object now) is known to be invalid. "object" is the
// type of every game object; "ship", "weapon", "waypoint", "debris",
// "asteroid", "beam" and "fireball" derive from it with the same payload.
#pragma once

#include "scripting/ade.h"

#include "object/object_ref.h"

// {null, -1} is the invalid handle.
using object_handle = object_h;

// The handle's object still exists, holds the handle's (positive) signature
// and is in use.
bool object_handle_is_valid(const object_handle* handle);

const ade_obj<object_handle>& l_Object();
const ade_obj<object_handle>& l_Weapon();
const ade_obj<object_handle>& l_Waypoint();
const ade_obj<object_handle>& l_Debris();
const ade_obj<object_handle>& l_Asteroid();
const ade_obj<object_handle>& l_Beam();
const ade_obj<object_handle>& l_Fireball();

// The handle of the object with the number, typed by the object's kind: "ship",
// "weapon", "waypoint", "debris", "asteroid", "beam", else "object" (fireballs
// included). A number outside the object table gives the invalid "object"
// handle.
ade_object_value<object_handle> ade_object_value_for_object(int objnum);
