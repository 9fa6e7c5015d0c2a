// The HUD gauge handles: "HudGauge", any gauge of the HUD (its custom name and
// text, and a scripted gauge's render function), and the drawing handle a
// scripted gauge hands its render function, which refers to the gauge being
// drawn. Neither owns its gauge: the HUD does.
#pragma once

#include "scripting/ade.h"

class HudGauge;

const ade_obj<HudGauge*>& l_HudGauge();
const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs();
