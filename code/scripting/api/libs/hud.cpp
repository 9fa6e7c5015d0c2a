// The "HUD" library (hu): whether the HUD is drawn or only its messages, the
// gauge colours of the player's HUD configuration and of the default gauges,
// and handles to named gauges.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/hudgauge.h"

#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"

namespace {

// Scripts reach the HUD here through variables, which read or write engine globals, and through
// functions that work on gauge colours by index or on gauges by name. An index is range-checked
// before it touches an array; on a bad one the setters answer false and the getters push nothing,
// which a script sees as nil. The two colour pairs share one reader and one pusher but differ in
// their target: the configuration's colours, or the default gauges themselves. The library object
// is built on the first call, so it exists before the first registrar that names it.
const ade_library_registrar& l_HUD()
{
    static const ade_library_registrar library("HUD", nullptr, "hu", "HUD library");
    return library;
}

int l_HUD_HUDDrawn_f(lua_State* L)
{
    bool drawn = false;
    if (!ade_args_read(L, "*|b", &drawn)) {
        return 0;
    }
    // The same function serves reading and assignment. A plain read skips this block, so the
    // initial false in drawn never reaches the global.
    if (ade_setting(L)) {
        Hud_shown = drawn ? 1 : 0;
    }
    return ade_args_push(L, "b", Hud_shown != 0);
}

int l_HUD_HUDDisabledExceptMessages_f(lua_State* L)
{
    bool messages_only = false;
    if (!ade_args_read(L, "*|b", &messages_only)) {
        return 0;
    }
    // This flag is separate from Hud_shown: setting one leaves the other as it was.
    if (ade_setting(L)) {
        Hud_messages_only = messages_only ? 1 : 0;
    }
    return ade_args_push(L, "b", Hud_messages_only != 0);
}

// An assignment is ignored. The valid indices for the in-mission colour functions run from 0 to
// this count minus 1.
int l_HUD_HUDDefaultGaugeCount_f(lua_State* L)
{
    return ade_args_push(L, "i", static_cast<int>(hud_default_gauges.size()));
}

// Components are clamped to 0..255 as the colour is made.
struct colour_arguments {
    // Outside both index ranges, so an index that was not read cannot pass for gauge 0.
    int index = -1;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
};

// The index is required. Components the script leaves out keep what the caller put in c
// beforehand, which is how the two setters can have different defaults for alpha.
bool read_colour(lua_State* L, colour_arguments& c)
{
    return ade_args_read(L, "i|iiii", &c.index, &c.red, &c.green, &c.blue, &c.alpha) != 0;
}

int push_colour(lua_State* L, const gr_color& colour)
{
    return ade_args_push(L, "iiii", static_cast<int>(colour.red), static_cast<int>(colour.green),
        static_cast<int>(colour.blue), static_cast<int>(colour.alpha));
}

bool is_gauge_type(int index)
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // covers both ends of the range.
    return static_cast<unsigned int>(index) < static_cast<unsigned int>(NUM_HUD_GAUGES);
}

bool is_default_gauge(int index)
{
    // The size is asked for on each call, so an empty gauge list refuses every index.
    return static_cast<unsigned int>(index) < static_cast<unsigned int>(hud_default_gauges.size());
}

int l_HUD_setHUDGaugeColor_f(lua_State* L)
{
    colour_arguments c;
    // The range check reads c.index, so it has to come after the read. Components left out are 0
    // here, alpha included.
    if (!read_colour(L, c) || !is_gauge_type(c.index)) {
        return ade_args_push(L, "b", false);
    }
    gr_color_init_alpha(&hud_gauge_config.colors[c.index], c.red, c.green, c.blue, c.alpha, AC_TYPE_HUD);
    return ade_args_push(L, "b", true);
}

int l_HUD_getHUDGaugeColor_f(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "i", &index) || !is_gauge_type(index)) {
        return 0;
    }
    return push_colour(L, hud_gauge_config.colors[index]);
}

int l_HUD_setHUDGaugeColorInMission_f(lua_State* L)
{
    colour_arguments c;
    // Must be set before the read, or it would overwrite the script's own alpha. Arguments 2, 10,
    // 20, 30 give gauge 2 an alpha of 255.
    c.alpha = 255;
    if (!read_colour(L, c) || !is_default_gauge(c.index)) {
        return ade_args_push(L, "b", false);
    }
    // A gauge whose colour is locked or overridden keeps it.
    hud_default_gauges[static_cast<std::size_t>(c.index)]->updateColor(c.red, c.green, c.blue, c.alpha);
    return ade_args_push(L, "b", true);
}

int l_HUD_getHUDGaugeColorInMission_f(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "i", &index) || !is_default_gauge(index)) {
        return 0;
    }
    return push_colour(L, hud_default_gauges[static_cast<std::size_t>(index)]->gaugeColor());
}

int l_HUD_getHUDGaugeHandle_f(lua_State* L)
{
    const char* name = nullptr;
    if (!ade_args_read(L, "s", &name)) {
        return 0;
    }
    // An unknown name yields nil rather than an invalid handle, so scripts must test the result
    // before using it.
    HudGauge* gauge = hud_gauge_lookup_by_name(name);
    if (gauge == nullptr) {
        return 0;
    }
    return ade_args_push(L, "o", l_HudGauge().wrap_value(gauge));
}

// Describes the four values push_colour returns; the two have to change together.
scripting::ade_type_info four_numbers()
{
    return scripting::ade_type_info::from_tuple({"number", "number", "number", "number"});
}

// One registration covers both directions: the function itself asks ade_setting whether it was
// called to read or to assign.
const ade_virtvar_registrar HUD_HUDDrawn("HUDDrawn", &l_HUD_HUDDrawn_f, l_HUD(), "boolean",
    "Current HUD draw status", "boolean", "If the HUD is drawn or not");
const ade_virtvar_registrar HUD_HUDDisabledExceptMessages("HUDDisabledExceptMessages",
    &l_HUD_HUDDisabledExceptMessages_f, l_HUD(), "boolean",
    "Specifies if only the messages gauges of the hud are drawn", "boolean", "true if only the message gauges are drawn, false otherwise");
const ade_virtvar_registrar HUD_HUDDefaultGaugeCount("HUDDefaultGaugeCount", &l_HUD_HUDDefaultGaugeCount_f, l_HUD(),
    "number", "Specifies the amount of HUD gauges defined by MVO", "number", "The number of MVO HUD gauges");
const ade_function_registrar HUD_setHUDGaugeColor("setHUDGaugeColor", &l_HUD_setHUDGaugeColor_f, l_HUD(),
    "number gaugeIndex, [number red, number green, number blue, number alpha]",
    "Modifies color used to draw the gauge in the pilot config", "boolean", "If the operation was successful");
const ade_function_registrar HUD_getHUDGaugeColor("getHUDGaugeColor", &l_HUD_getHUDGaugeColor_f, l_HUD(),
    "number gaugeIndex", "Color specified in the config to draw the gauge", four_numbers(),
    "Red, green, blue, and alpha of the gauge");
const ade_function_registrar HUD_setHUDGaugeColorInMission("setHUDGaugeColorInMission",
    &l_HUD_setHUDGaugeColorInMission_f, l_HUD(),
    "number gaugeIndex, [number red, number green, number blue, number alpha]",
    "Set color currently used to draw the gauge", "boolean", "If the operation was successful");
const ade_function_registrar HUD_getHUDGaugeColorInMission("getHUDGaugeColorInMission",
    &l_HUD_getHUDGaugeColorInMission_f, l_HUD(), "number gaugeIndex", "Color currently used to draw the gauge",
    four_numbers(), "Red, green, blue, and alpha of the gauge");
const ade_function_registrar HUD_getHUDGaugeHandle("getHUDGaugeHandle", &l_HUD_getHUDGaugeHandle_f, l_HUD(),
    "string Name", "Returns a handle to a specified HUD gauge", "HudGauge", "HUD Gauge handle, or nil if invalid");

} // namespace
