#include "hud/hudshield.h"

#include "object/object.h"

hud_shield_hit Hud_last_shield_hit;
