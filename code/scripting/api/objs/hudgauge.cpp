#include "scripting/api/objs/hudgauge.h"

scripting::ade_obj<HudGauge*> l_HudGaugeDrawFuncs("HudGaugeDrawFunctions", "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these are only useful inside the rendering callback of a HUD gauge.");
