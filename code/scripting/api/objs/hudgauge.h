// The drawing handle a scripted HUD gauge hands its render function: it
// refers to the gauge being drawn.
#pragma once

#include "scripting/ade.h"

class HudGauge;

const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs();
