#include "scripting/api/objs/hudgauge.h"

#include "scripting/ade_args.h"

#include "hud/hudscripting.h"
#include "scripting/lua/LuaValue.h"

const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs()
{
    static const ade_obj<HudGauge*> type("HudGaugeDrawFunctions",
        "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these are only "
        "useful inside the rendering callback of a HUD gauge.");
    return type;
}

namespace {

luacpp::LuaValue draw_handle(lua_State* L, HudGauge* gauge)
{
    return luacpp::LuaValue::create_value(L, l_HudGaugeDrawFuncs().wrap_value(gauge));
}

struct hud_gauge_registration {
    hud_gauge_registration()
    {
        l_HudGaugeDrawFuncs();
        Hud_scripting_services.draw_handle = &draw_handle;
    }
} Hud_gauge_registration;

} // namespace
