// The scripts' species handle: an index into Species_info, -1 for none.
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_Species();
