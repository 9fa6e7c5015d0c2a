// The scripts' mission messages and the personas that speak them, both by
// index: "message" into Messages (declared with the operators' handles) and
// "persona" into Personas; -1 is the invalid handle of each.
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_Persona();
