// The drawing handle a scripted HUD gauge hands its render function: it
// refers to the gauge being drawn.
#pragma once

#include "scripting/ade_api.h"

class HudGauge;

extern scripting::ade_obj<HudGauge*> l_HudGaugeDrawFuncs;
