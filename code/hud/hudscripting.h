// A HUD gauge drawn by a script: the table names and places it, a script
// finds it by name and sets its render function, which the HUD then calls on
// every draw with a drawing handle for the gauge.
#pragma once

#include "hud/hudgauge.h"
#include "scripting/lua/LuaFunction.h"

struct lua_State;

// What the scripted gauges use of the scripting API, which stands above the
// HUD: the drawing handle handed to a render function. The API fills it in
// before main; until then render functions receive nil.
struct hud_scripting_services {
    luacpp::LuaValue (*draw_handle)(lua_State* L, HudGauge* gauge) = nullptr;
};

// Constant-initialised, so the API may fill it in from static initialisers.
extern hud_scripting_services Hud_scripting_services;

class HudGaugeScripting : public HudGauge {
public:
    HudGaugeScripting();

    void render(float frametime) override;

    // The function the Lua interface reads and replaces.
    luacpp::LuaFunction& renderFunction() { return m_render_function; }
    // The gauge's custom name; longer than 31 characters is cut to 31 with a
    // table warning.
    void setName(const char* name);
    // Drops the render function and the script value kept beside it.
    void clearScriptReferences();

private:
    luacpp::LuaFunction m_render_function;
    luacpp::LuaValue m_script_value;
};

// Empties the script references of every scripted gauge (the default HUD and
// every ship class's).
void hud_scripting_gauges_clear();
