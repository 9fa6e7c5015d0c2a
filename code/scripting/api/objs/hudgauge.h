// The HUD gauge handles: "HudGauge", any gauge of the HUD (its custom name and
// text, and a scripted gauge's render function), and the drawing handle a
// scripted gauge hands its render function, which refers to the gauge being
// drawn. Neither owns its gauge: the HUD does.
#pragma once

#include "scripting/ade.h"

class HudGauge;

// The gauge is one of the HUD's gauge lists (the default list or a ship
// class's); a handle kept past a rebuild of the lists names a freed gauge.
bool hud_gauge_is_live(const HudGauge* gauge);

const ade_obj<HudGauge*>& l_HudGauge();
const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs();
