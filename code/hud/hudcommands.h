// What the in-flight controls ask of the HUD: targeting, the escort list,
// squad orders and the comm menu, energy management and the radar
// range, gathered from the HUD's modules. Main thread only.
#pragma once

#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"

class object;

// ---- Targeting ----
#include "hud/hudtargeting.h"

// ---- Escort list ----
#include "hud/hudescort.h"

// ---- Energy ----
#include "hud/hudets.h"
#include "hud/hudshield.h"

// ---- Radar ----
// "2000 M", "10,000 M" or "infinity" for range 0, 1, 2 (translated); copied
// into result when given.
const char* radar_range_name(int range, char* result);
