// The scripts' intelligence entry handle: an index into Intel_entries, the
// tech room's database read from the species table, valid from 0 to below
// the number of entries.
#pragma once

#include "scripting/ade.h"

const ade_obj<int>& l_IntelEntry();
