#include "hud/hud.h"

#include "mission/missionbriefcommon.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cstring>
#include <utility>

int hud_drawing_enabled = 1;
hud_text_flash_state Hud_text_flash;

std::vector<QRT_string> Hud_shield_icon_names;
std::vector<hud_shield_icon_frames> Hud_shield_icon_frames;
std::vector<std::unique_ptr<HudGauge>> Default_hud_gauges;

HudGauge* hud_gauge_lookup_by_name(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const std::vector<std::unique_ptr<HudGauge>>* gauges = &Default_hud_gauges;
    if (Player_ship != nullptr && Player_ship->ship_info_index >= 0 &&
        Player_ship->ship_info_index < static_cast<int>(Ship_info.size()) &&
        !Ship_info[Player_ship->ship_info_index].hud_gauges.empty()) {
        gauges = &Ship_info[Player_ship->ship_info_index].hud_gauges;
    }
    for (const auto& gauge : *gauges) {
        if (gauge != nullptr && stricmp_ascii(gauge->getCustomGaugeName(), name) == 0) {
            return gauge.get();
        }
    }
    return nullptr;
}

void hud_anim_init(hud_anim* anim, int sx, int sy, const char* filename)
{
    anim->first_frame = -1;
    anim->num_frames = 0;
    anim->total_time = 0.0f;
    anim->time_elapsed = 0.0f;
    anim->sx = sx;
    anim->sy = sy;
    safe_string_copy(LOCATION, anim->filename, sizeof(anim->filename), filename);
}

void hud_shield_icon_add(ship_info* sip, const char* name)
{
    std::size_t index = 0;
    while (index < Hud_shield_icon_names.size() && stricmp_ascii(Hud_shield_icon_names[index].c_str(), name) != 0) {
        ++index;
    }
    // The index is stored in a byte whose last value means none.
    if (index >= SHIELD_ICON_NONE) {
        report_warning(LOCATION, "Too many HUD shield icons; '%s' of ship class '%s' is ignored.", name, sip->name);
        return;
    }
    if (index == Hud_shield_icon_names.size()) {
        Hud_shield_icon_names.emplace_back(name);
        Hud_shield_icon_frames.emplace_back();
    }
    sip->shield_icon_index = static_cast<ubyte>(index);
}

int ship_briefing_icon_lookup()
{
    char regular[NAME_LENGTH];
    char fade[NAME_LENGTH];
    char highlight[NAME_LENGTH];
    require_token("+Regular:");
    stuff_string(regular, F_NAME, NAME_LENGTH);
    require_token("+Fade:");
    stuff_string(fade, F_NAME, NAME_LENGTH);
    require_token("+Highlight:");
    stuff_string(highlight, F_NAME, NAME_LENGTH);

    for (std::size_t i = 0; i < Briefing_icon_info.size(); ++i) {
        const briefing_icon_info& icon = Briefing_icon_info[i];
        if (stricmp_ascii(icon.regular.filename, regular) == 0 && stricmp_ascii(icon.fade.filename, fade) == 0 &&
            stricmp_ascii(icon.highlight.filename, highlight) == 0) {
            return static_cast<int>(i);
        }
    }

    briefing_icon_info icon;
    generic_animation_init(&icon.regular, regular);
    hud_anim_init(&icon.fade, 0, 0, fade);
    hud_anim_init(&icon.highlight, 0, 0, highlight);
    Briefing_icon_info.push_back(std::move(icon));
    return static_cast<int>(Briefing_icon_info.size()) - 1;
}

void hud_text_flash_start(const char* text, int duration, int interval)
{
    if (text == nullptr) {
        Hud_text_flash.text[0] = '\0';
        return;
    }
    constexpr std::size_t max_length = 500;
    const std::size_t length = std::min(std::strlen(text), max_length);
    std::memcpy(Hud_text_flash.text, text, length);
    Hud_text_flash.text[length] = '\0';
    Hud_text_flash.timer = stamp_from_now(duration);
    Hud_text_flash.interval = interval;
}

void hud_gauge_popup_start(int gauge_index, int ms)
{
    (void)gauge_index;
    (void)ms;
}
