#include "decals/decals.h"

bool Decals_enabled = true;
