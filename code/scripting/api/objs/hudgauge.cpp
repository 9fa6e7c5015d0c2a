#include "scripting/api/objs/hudgauge.h"

#include "scripting/ade_args.h"

#include "hud/hudscripting.h"
#include "scripting/lua/LuaValue.h"

const ade_obj<HudGauge*>& l_HudGauge()
{
    static const ade_obj<HudGauge*> type("HudGauge", "HUD Gauge handle");
    return type;
}

const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs()
{
    static const ade_obj<HudGauge*> type("HudGaugeDrawFunctions",
        "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these are only "
        "useful inside the rendering callback of a HUD gauge.");
    return type;
}

namespace {

// The entries' work comes with the HUD's script interface; until then each
// answers with no value.
int hud_gauge_name(lua_State*)
{
    return 0;
}

int hud_gauge_text(lua_State*)
{
    return 0;
}

int hud_gauge_render_function(lua_State*)
{
    return 0;
}

int hud_gauge_draw_string(lua_State*)
{
    return 0;
}

int hud_gauge_draw_line(lua_State*)
{
    return 0;
}

int hud_gauge_draw_circle(lua_State*)
{
    return 0;
}

int hud_gauge_draw_rectangle(lua_State*)
{
    return 0;
}

int hud_gauge_draw_image(lua_State*)
{
    return 0;
}

const ade_virtvar_registrar Hud_gauge_name("Name", &hud_gauge_name, l_HudGauge(), "string", "Custom HUD Gauge name",
    "string", "Custom HUD Gauge name, or nil if handle is invalid");
const ade_virtvar_registrar Hud_gauge_text("Text", &hud_gauge_text, l_HudGauge(), "string", "Custom HUD Gauge text",
    "string", "Custom HUD Gauge text, or nil if handle is invalid");
// The value is one simple type whose name is the whole signature.
const ade_virtvar_registrar Hud_gauge_render_function("RenderFunction", &hud_gauge_render_function, l_HudGauge(),
    "function (HudGaugeDrawFunctions gauge_handle) => void",
    "For scripted HUD gauges, the function that will be called for rendering the HUD gauge",
    "function (HudGaugeDrawFunctions gauge_handle) => void",
    "Render function or nil if no action is set or handle is invalid");

const ade_function_registrar Hud_gauge_draw_string("drawString", &hud_gauge_draw_string, l_HudGaugeDrawFuncs(),
    "string text, number x, number y", "Draws a string in the context of the HUD gauge.", "boolean",
    "true on success, false otherwise");
const ade_function_registrar Hud_gauge_draw_line("drawLine", &hud_gauge_draw_line, l_HudGaugeDrawFuncs(),
    "number X1, number Y1, number X2, number Y2", "Draws a line in the context of the HUD gauge.", "boolean",
    "true on success, false otherwise");
const ade_function_registrar Hud_gauge_draw_circle("drawCircle", &hud_gauge_draw_circle, l_HudGaugeDrawFuncs(),
    "number radius, number X, number Y, [boolean filled=true]", "Draws a circle in the context of the HUD gauge.",
    "boolean", "true on success, false otherwise");
const ade_function_registrar Hud_gauge_draw_rectangle("drawRectangle", &hud_gauge_draw_rectangle,
    l_HudGaugeDrawFuncs(), "number X1, number Y1, number X2, number Y2, [boolean Filled=true]",
    "Draws a rectangle in the context of the HUD gauge.", "boolean", "true on success, false otherwise");
const ade_function_registrar Hud_gauge_draw_image("drawImage", &hud_gauge_draw_image, l_HudGaugeDrawFuncs(),
    "texture Texture, [number X=0, number Y=0]", "Draws an image in the context of the HUD gauge.", "boolean",
    "true on success, false otherwise");

luacpp::LuaValue draw_handle(lua_State* L, HudGauge* gauge)
{
    return luacpp::LuaValue::create_value(L, l_HudGaugeDrawFuncs().wrap_value(gauge));
}

struct hud_gauge_registration {
    hud_gauge_registration() { Hud_scripting_services.draw_handle = &draw_handle; }
} Hud_gauge_registration;

} // namespace
