// The HUD: gauges, HUD animations and the HUD's lists that the ship table
// fills (shield icon names, briefing icon sets). So far the records and the
// table-side entry points; drawing comes with the gauges.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

#include <memory>
#include <vector>

class ship_info;

// HUD gauges are drawn while this is non-zero (1 at start); a camera view
// switches it off unless the game settings keep the HUD.
extern int hud_drawing_enabled;

// A HUD gauge; ship classes own the gauges the HUD table gives them.
class HudGauge {
public:
    virtual ~HudGauge() = default;

    // The name a table gave the gauge, empty for none.
    const char* getCustomGaugeName() const { return m_custom_name.c_str(); }
    void setCustomGaugeName(const char* name) { m_custom_name = name; }

private:
    QRT_string m_custom_name;
};

// The gauges of the default HUD, for player ship classes without their own.
extern std::vector<std::unique_ptr<HudGauge>> Default_hud_gauges;

// The gauge of that name (without regard to case) in the player ship class's
// gauge list, or in the default list when the class has none; null when none.
HudGauge* hud_gauge_lookup_by_name(const char* name);

// An animation drawn by the HUD; nothing is loaded until it is first drawn.
struct hud_anim {
    char filename[NAME_LENGTH] = {};
    int first_frame = -1; // -1 while not loaded
    int num_frames = 0;
    int sx = 0;
    int sy = 0;
    float total_time = 0.0f;   // seconds
    float time_elapsed = 0.0f; // seconds
};

// Names the animation at a screen position, with nothing loaded.
void hud_anim_init(hud_anim* anim, int sx, int sy, const char* filename);

// Shield icon file names (unique without regard to case) and one record per
// name for its loaded frames. A class refers to an icon by a one-byte index,
// 255 meaning none.
struct hud_shield_icon_frames {
    int first_frame = -1; // -1 while not loaded
    int num_frames = 0;
};
extern std::vector<QRT_string> Hud_shield_icon_names;
extern std::vector<hud_shield_icon_frames> Hud_shield_icon_frames;

// Gives the ship class (or template) the shield icon of that name, adding the
// name when it is new.
void hud_shield_icon_add(ship_info* sip, const char* name);

// Reads "+Regular:", "+Fade:" and "+Highlight:" at the parse position and
// returns the index of the briefing icon set with those three names in
// Briefing_icon_info, appending it when new.
int ship_briefing_icon_lookup();

// ---- Flashing warning text ----

// The warning text the HUD flashes: the text, the stamp at which the flash
// ends (0 never) and the flash interval in milliseconds.
constexpr int HUD_TEXT_FLASH_LENGTH = 512;
struct hud_text_flash_state {
    char text[HUD_TEXT_FLASH_LENGTH] = {};
    stamp timer = 0;
    int interval = 0;
};
extern hud_text_flash_state Hud_text_flash;

// Starts flashing at most 500 characters of text for duration milliseconds
// (negative: until replaced) every interval milliseconds. A null text only
// empties the text.
void hud_text_flash_start(const char* text, int duration, int interval);

// ---- Pop-up gauges ----

// For a pop-up type: shows the pop-up gauges of that type for ms
// milliseconds. So far no gauge pops up: the gauges come with the HUD
// configuration.
void hud_gauge_popup_start(int gauge_index, int ms);
