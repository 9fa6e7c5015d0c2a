// The scripts' ship handle: an object handle whose object is a ship.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_Ship();
