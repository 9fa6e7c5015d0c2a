/*
 * Draws HUD gauges whose content comes from a Lua function. render() checks that the stored
 * function is usable, gets a drawing handle through Hud_scripting_services and invokes the
 * function with it. hud_scripting_gauges_clear() drops the Lua references held by the default
 * gauges and by each ship class's gauges.
 */
#include "hud/hudscripting.h"

#include "hud/hud.h"
#include "parse/parselo.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"
#include "ship/ship.h"

#include <cstring>
#include <memory>
#include <vector>

hud_scripting_services Hud_scripting_services;

namespace {

constexpr int Scripting_gauge_object = 56;
constexpr int Reticle_disabled_views = 6101;
constexpr int No_reference = -2;

void clear_list(std::vector<std::unique_ptr<HudGauge>>& gauges)
{
    for (auto& gauge : gauges) {
        // The lists mix gauge kinds; the cast picks out the scripted ones.
        if (auto* scripted = dynamic_cast<HudGaugeScripting*>(gauge.get())) {
            scripted->clearScriptReferences();
        }
    }
}

} // namespace

HudGaugeScripting::HudGaugeScripting()
    : HudGauge(Scripting_gauge_object, HUD_CENTER_RETICLE, true, false, Reticle_disabled_views, 0, 0, 0)
{
}

void HudGaugeScripting::setName(const char* name)
{
    constexpr int longest = HUD_GAUGE_NAME_LENGTH - 1;
    if (std::strlen(name) > static_cast<std::size_t>(longest)) {
        report_parse_problem(0, "Name \"%s\" is too long. May not be longer than %d! Name will be truncated", name,
            longest);
    }
    // strncpy writes no terminator when the name fills the limit, so one is set by hand.
    std::strncpy(m_custom_name, name, longest);
    m_custom_name[longest] = '\0';
}

void HudGaugeScripting::clearScriptReferences()
{
    m_render_function = luacpp::LuaFunction();
    m_script_value = luacpp::LuaValue();
}

void HudGaugeScripting::render(float /*frametime*/)
{
    const std::shared_ptr<luacpp::UniqueLuaReference> reference = m_render_function.get_reference();
    // A gauge with no function set, or with its references cleared, draws nothing.
    if (!reference || reference->get_state() == nullptr || reference->get_ref() == No_reference) {
        return;
    }
    lua_State* L = reference->get_state();
    Assertion(L != nullptr, "Lua state pointer is not valid!");

    const luacpp::LuaValue handle = Hud_scripting_services.draw_handle != nullptr
        ? Hud_scripting_services.draw_handle(L, this)
        : luacpp::LuaValue::make_nil(L);
    // A Lua exception is logged and goes no further, so one failing script does not stop the
    // drawing that follows.
    try {
        m_render_function.invoke(L, {handle});
    } catch (const luacpp::LuaException& e) {
        log_printf("Scripted HUD gauge '%s' failed to draw: %s\n", m_custom_name, e.what());
    }
}

void hud_scripting_gauges_clear()
{
    clear_list(hud_default_gauges);
    for (ship_info& sip : Ship_info) {
        clear_list(sip.hud_gauges);
    }
}
