/*
 * Gives scripts access to HUD gauges: reading and changing custom text, setting a render function,
 * and drawing from within it. Both handle types carry a bare HudGauge pointer, so a call first
 * reads its arguments and then looks the pointer up in the HUD's gauge lists before following it.
 * Property functions return no value on failure, which a script sees as nil, while drawing
 * functions return false. Drawing calls take coordinates relative to the gauge, add its position,
 * cut the sums to integers and pass them to the gauge's own draw methods. The HUD obtains the
 * drawing handle through the draw_handle pointer installed at the end.
 */
#include "scripting/api/objs/hudgauge.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "hud/hudscripting.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

const ade_obj<HudGauge*>& l_HudGauge()
{
    static const ade_obj<HudGauge*> type("HudGauge", "HUD Gauge handle");
    return type;
}

const ade_obj<HudGauge*>& l_HudGaugeDrawFuncs()
{
    // Same payload as l_HudGauge but a separate type, so the drawing functions registered on it
    // are not members of an ordinary gauge handle.
    static const ade_obj<HudGauge*> type("HudGaugeDrawFunctions",
        "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these are only "
        "useful inside the rendering callback of a HUD gauge.");
    return type;
}

// Searches by address and never reads through the pointer given, so it can be asked about a gauge
// that has already been freed. The cost is a walk over the default list and then the list of each
// ship class, ending at the first match.
bool hud_gauge_is_live(const HudGauge* gauge)
{
    if (gauge == nullptr) {
        return false;
    }
    const auto holds = [gauge](const std::vector<std::unique_ptr<HudGauge>>& gauges) {
        for (const auto& held : gauges) {
            if (held.get() == gauge) {
                return true;
            }
        }
        return false;
    };
    if (holds(hud_default_gauges)) {
        return true;
    }
    for (const ship_info& sip : Ship_info) {
        if (holds(sip.hud_gauges)) {
            return true;
        }
    }
    return false;
}

namespace {

// Values that gaugeObject() is compared with: the name and text members accept the first, the
// render function the second.
constexpr int Custom_gauge_object = 0;
constexpr int Scripting_gauge_object = 56;

// The gauge of a handle when it is still one of the HUD's and of that kind;
// a handle kept past a rebuild of the gauge lists answers as for another
// kind of gauge.
HudGauge* live_gauge_of_kind(HudGauge* gauge, int gauge_object)
{
    // Liveness has to be tested first, because gaugeObject() reads the gauge itself and a stale
    // pointer must not be followed.
    if (!hud_gauge_is_live(gauge) || gauge->gaugeObject() != gauge_object) {
        return nullptr;
    }
    return gauge;
}

// The custom gauge of the call's handle, with the text given after it; null
// when the handle is not one of a live custom gauge.
HudGauge* read_custom_gauge(lua_State* L, const char** text)
{
    HudGauge* gauge = nullptr;
    // The text is optional, so a plain read of the property leaves the caller's pointer at null.
    if (!ade_args_read(L, "o|s", l_HudGauge().value_target(&gauge), text)) {
        return nullptr;
    }
    return live_gauge_of_kind(gauge, Custom_gauge_object);
}

int hud_gauge_name(lua_State* L)
{
    // The text slot is read but ignored: assigning to Name changes nothing and yields the current
    // name.
    const char* unused = nullptr;
    HudGauge* gauge = read_custom_gauge(L, &unused);
    if (gauge == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", gauge->customName());
}

int hud_gauge_text(lua_State* L)
{
    const char* text = nullptr;
    HudGauge* gauge = read_custom_gauge(L, &text);
    if (gauge == nullptr) {
        return 0;
    }
    // Reading and assigning come through this same function. An assignment without a text keeps
    // the old one, and the value returned afterwards is the one now stored.
    if (ade_setting(L) && text != nullptr) {
        gauge->setCustomText(text);
    }
    return ade_args_push(L, "s", gauge->customText());
}

// Render functions hold references into the Lua state; they go before the
// state closes. One registration serves every later state.
void clear_gauges_with_the_state()
{
    static bool registered = false;
    if (!registered) {
        The_script_state.on_state_destroy([](lua_State*) { hud_scripting_gauges_clear(); });
        registered = true;
    }
}

int hud_gauge_render_function(lua_State* L)
{
    HudGauge* gauge = nullptr;
    luacpp::LuaFunction function;
    if (!ade_args_read(L, "o|u", l_HudGauge().value_target(&gauge), &function)) {
        return 0;
    }
    // A dynamic_cast of null gives null, so this one test covers a dead gauge, a gauge of another
    // kind and an object that is not a HudGaugeScripting.
    auto* scripted = dynamic_cast<HudGaugeScripting*>(live_gauge_of_kind(gauge, Scripting_gauge_object));
    if (scripted == nullptr) {
        return 0;
    }
    // The function stays without a usable reference when the script gave none; such an assignment
    // leaves the stored render function in place.
    const auto reference = function.get_reference();
    if (ade_setting(L) && reference && reference->is_valid()) {
        // Must come before the function is stored, so that the clean-up is already in place when
        // the first reference into the Lua state exists.
        clear_gauges_with_the_state();
        scripted->renderFunction() = function;
    }
    // A gauge that has had no function set answers nil.
    if (!scripted->renderFunction().get_reference()) {
        return 0;
    }
    return ade_args_push(L, "u", scripted->renderFunction());
}

// A script's number cut toward zero; numbers beyond the integers stop at
// their ends and NaN is 0, so that no conversion leaves the range.
int cut_to_int(float value)
{
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The literal has no exact float and rounds to 2147483648, one past the largest int. The next
    // float below is 2147483520, which fits, so whatever passes this test can be cast.
    if (value >= 2147483647.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Drawing coordinates are relative to the gauge's position; the sums are
// cut toward zero.
int gauge_coordinate(int origin, float offset)
{
    // The sum is made before cutting, so the fraction acts on the screen position: origin 100 with
    // offset -0.5 gives 99.5 and then 99, while origin 0 with the same offset gives 0.
    return cut_to_int(static_cast<float>(origin) + offset);
}

struct gauge_origin {
    int x = 0;
    int y = 0;
};

// Asked anew on each drawing call, so a gauge that has moved since the last call is drawn at its
// present place.
gauge_origin origin_of(const HudGauge* gauge)
{
    gauge_origin origin;
    gauge->getPosition(&origin.x, &origin.y);
    return origin;
}

int hud_gauge_draw_string(lua_State* L)
{
    HudGauge* gauge = nullptr;
    const char* text = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    // The liveness test runs only after a successful read, and the gauge's position is not asked
    // for until both have passed. The other drawing functions follow the same order.
    if (!ade_args_read(L, "osff", l_HudGaugeDrawFuncs().value_target(&gauge), &text, &x, &y) ||
        !hud_gauge_is_live(gauge)) {
        return ade_args_push(L, "b", false);
    }
    const gauge_origin o = origin_of(gauge);
    gauge->drawString(gauge_coordinate(o.x, x), gauge_coordinate(o.y, y), text);
    return ade_args_push(L, "b", true);
}

int hud_gauge_draw_line(lua_State* L)
{
    HudGauge* gauge = nullptr;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    if (!ade_args_read(L, "offff", l_HudGaugeDrawFuncs().value_target(&gauge), &x1, &y1, &x2, &y2) ||
        !hud_gauge_is_live(gauge)) {
        return ade_args_push(L, "b", false);
    }
    const gauge_origin o = origin_of(gauge);
    gauge->drawLine(gauge_coordinate(o.x, x1), gauge_coordinate(o.y, y1), gauge_coordinate(o.x, x2),
        gauge_coordinate(o.y, y2));
    return ade_args_push(L, "b", true);
}

int hud_gauge_draw_circle(lua_State* L)
{
    HudGauge* gauge = nullptr;
    float radius = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // Stays true when the script leaves the argument out.
    bool filled = true;
    if (!ade_args_read(L, "offf|b", l_HudGaugeDrawFuncs().value_target(&gauge), &radius, &x, &y, &filled) ||
        !hud_gauge_is_live(gauge)) {
        return ade_args_push(L, "b", false);
    }
    const gauge_origin o = origin_of(gauge);
    // drawCircle is given the diameter. Doubling before cutting keeps the half pixels: a radius of
    // 7.6 gives 15.2 and so 15, where cutting first would give 14.
    gauge->drawCircle(gauge_coordinate(o.x, x), gauge_coordinate(o.y, y), cut_to_int(radius * 2.0f), filled);
    return ade_args_push(L, "b", true);
}

int hud_gauge_draw_rectangle(lua_State* L)
{
    HudGauge* gauge = nullptr;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool filled = true;
    if (!ade_args_read(L, "offff|b", l_HudGaugeDrawFuncs().value_target(&gauge), &x1, &y1, &x2, &y2, &filled) ||
        !hud_gauge_is_live(gauge)) {
        return ade_args_push(L, "b", false);
    }
    const gauge_origin o = origin_of(gauge);
    const int left = gauge_coordinate(o.x, x1);
    const int top = gauge_coordinate(o.y, y1);
    const int right = gauge_coordinate(o.x, x2);
    const int bottom = gauge_coordinate(o.y, y2);
    // drawRect takes a width and a height, so the filled form passes differences, which need no
    // origin. The outline is four lines between the corners, which do include it: top, bottom,
    // left, right.
    if (filled) {
        gauge->drawRect(left, top, cut_to_int(x2 - x1), cut_to_int(y2 - y1));
    } else {
        gauge->drawLine(left, top, right, top);
        gauge->drawLine(left, bottom, right, bottom);
        gauge->drawLine(left, top, left, bottom);
        gauge->drawLine(right, top, right, bottom);
    }
    return ade_args_push(L, "b", true);
}

int hud_gauge_draw_image(lua_State* L)
{
    HudGauge* gauge = nullptr;
    texture_handle* texture = nullptr;
    // Without coordinates the offsets stay 0 and the image is placed at the gauge's own position.
    float x = 0.0f;
    float y = 0.0f;
    // The tests run left to right: the texture is asked whether it is valid only once bm_inited is
    // set and its pointer is known not to be null.
    if (!ade_args_read(L, "oo|ff", l_HudGaugeDrawFuncs().value_target(&gauge), l_Texture().pointer_target(&texture),
            &x, &y) ||
        !hud_gauge_is_live(gauge) || !bm_inited || texture == nullptr || !texture->isValid()) {
        return ade_args_push(L, "b", false);
    }
    const gauge_origin o = origin_of(gauge);
    gauge->drawBitmap(texture->handle, gauge_coordinate(o.x, x), gauge_coordinate(o.y, y));
    return ade_args_push(L, "b", true);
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

// Wraps the gauge without taking ownership; the handle is good for drawing as long as the gauge
// stays in the HUD's lists.
luacpp::LuaValue draw_handle(lua_State* L, HudGauge* gauge)
{
    return luacpp::LuaValue::create_value(L, l_HudGaugeDrawFuncs().wrap_value(gauge));
}

struct hud_gauge_registration {
    // Constructing the one static object below installs the pointer; the object itself holds no
    // data.
    hud_gauge_registration() { Hud_scripting_services.draw_handle = &draw_handle; }
} Hud_gauge_registration;

} // namespace
