// The scripts' ship handle: the ship's object and the signature that object
// had when the handle was made (the engine's object reference), so that a
// handle to a ship that has gone is known to be invalid. The invalid handle
// has no object and signature -1.
#pragma once

#include "camera/camera.h"
#include "scripting/ade_api.h"

// The handle refers to an object that still lives.
bool object_handle_is_valid(const object_h* handle);

extern scripting::ade_obj<object_h> l_Ship;
