/*
 * Gives scripts read and write access to the four bytes of a colour value. The four small
 * accessors differ just in the member pointer they hand to color_component, which does the
 * reading, range check and storing for all of them.
 */
#include "scripting/api/objs/color.h"

#include "scripting/ade_args.h"

#include "osapi/dialogs.h"

#include <cmath>

const ade_obj<gr_color>& l_Color()
{
    static const ade_obj<gr_color> type("color", "A color value");
    return type;
}

namespace {

// One component of the value itself: an assignment outside 0..255 is
// reported and clamped, and the byte takes the value truncated towards zero.
// A value that is no number at all (NaN) is reported and stores 0.
int color_component(lua_State* L, ubyte gr_color::*component)
{
    // A pointer to the script's own value, so that an assignment lasts beyond this call.
    gr_color* color = nullptr;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Color().pointer_target(&color), &value) || color == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    if (ade_setting(L)) {
        // Written as a negated range test because NaN fails both comparisons and so lands in this
        // branch, where it ends as 0. Otherwise 300 becomes 255 and -5 becomes 0, while 127.9
        // passes and is stored as 127.
        if (!(value >= 0.0f && value <= 255.0f)) {
            report_lua_error(L, "Invalid color value %f!", static_cast<double>(value));
            value = value > 255.0f ? 255.0f : (value >= 0.0f ? value : 0.0f);
        }
        color->*component = static_cast<ubyte>(value);
    }
    // Read back from the byte, so an assignment returns the clamped and truncated value.
    return ade_args_push(L, "i", static_cast<int>(color->*component));
}

int color_red(lua_State* L)
{
    return color_component(L, &gr_color::red);
}

int color_green(lua_State* L)
{
    return color_component(L, &gr_color::green);
}

int color_blue(lua_State* L)
{
    return color_component(L, &gr_color::blue);
}

int color_alpha(lua_State* L)
{
    return color_component(L, &gr_color::alpha);
}

const ade_virtvar_registrar Color_Red("Red", &color_red, l_Color(), "number",
    "The 'red' value of the color in the range from 0 to 255", "number", "The 'red' value");
const ade_virtvar_registrar Color_Green("Green", &color_green, l_Color(), "number",
    "The 'green' value of the color in the range from 0 to 255", "number", "The 'green' value");
const ade_virtvar_registrar Color_Blue("Blue", &color_blue, l_Color(), "number",
    "The 'blue' value of the color in the range from 0 to 255", "number", "The 'blue' value");
const ade_virtvar_registrar Color_Alpha("Alpha", &color_alpha, l_Color(), "number",
    "The 'alpha' or opacity value of the color in the range from 0 to 255. 0 is totally transparent, 255 is "
    "completely opaque.",
    "number", "The 'alpha' value");

} // namespace
