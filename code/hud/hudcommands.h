// What the in-flight controls ask of the HUD: targeting, the escort list,
// squad orders and the comm menu and energy management (the radar range is
// radar/radarsetup.h's), gathered from the HUD's modules. Main thread only.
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
