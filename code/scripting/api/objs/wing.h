// The scripts' wing handle: the index of a wing in Wings, valid from 0 to
// below Num_wings; its members give the validity, the name, the number of
// ships and the ships by position (counted from 1).
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_Wing();
