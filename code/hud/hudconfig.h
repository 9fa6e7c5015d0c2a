// The player's HUD configuration: which gauge types show and which only pop
// up, the colour of each type (built-in defaults, then the colour file
// "hud_3.hcf"), the colour preset, the message window and radar settings, a
// backup used while it is edited or an observer HUD replaces it, and the
// colour operations of the configuration screen. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hudgauge.h"

struct ai_info;
class ship;

struct hud_config_record {
    uint show_flags = 0;   // type n < 32 shown when bit n is set
    uint show_flags2 = 0;  // types 32.., bit n - 32
    uint popup_flags = 0;  // type n only pops up when bit n is set
    uint popup_flags2 = 0;
    int rp_flags = 0;      // radar display flags
    int rp_dist = 0;       // radar range 0..2
    int is_observer = 0;   // an observer HUD replaced the configuration
    int main_color = 0;    // colour preset 0..2
    ubyte num_msg_window_lines = 0;
    gr_color colors[NUM_HUD_GAUGES] = {};
};

extern hud_config_record hud_gauge_config;

// The colour file read by hud_config_read_file.
constexpr const char* HUD_CONFIG_COLOR_FILE = "hud_3.hcf";
// The show flags of the observer HUD (types 2, 3, 8, 9, 23, 24, 27 and 32).
constexpr uint HUD_OBSERVER_SHOW_FLAGS =
    (1u << 2) | (1u << 3) | (1u << 8) | (1u << 9) | (1u << 23) | (1u << 24) | (1u << 27);
constexpr uint HUD_OBSERVER_SHOW_FLAGS2 = 1u << 0;

// Built-in defaults (level 8, preset 0, every type shown, nothing popping
// up), then the colour file.
void hud_config_set_defaults();
// Recolours the types from "hud_3.hcf" (any data folder); a file that cannot
// be read or parsed is logged and keeps what was read before.
void hud_config_read_file();

void hud_config_backup();
void hud_config_restore();
void hud_config_restore_after_observer();
// Restores the backup and leaves the configuration screen.
void hud_config_cancel();

// The name the colour file and the configuration screen give a type; null
// outside 0..NUM_HUD_GAUGES - 1.
const char* hud_config_type_name(int gauge_index);

int hud_config_show_flag(int gauge_index);
int hud_config_popup_flag(int gauge_index);

// Preset colour for every type at the current brightness.
void hud_config_select_preset(int index);
void hud_config_set_preset_only(int index);
// Every type in this colour (components clamped to 0..255) at alpha 255.
void hud_config_set_all_colors(int r, int g, int b);

// ---- The configuration screen's colour sliders ----

// Each colour slider holds 255 minus its component; the brightness slider
// the mean of the three. selected is a type, or -1 for all types.
struct hud_config_sliders {
    int red = 0;
    int green = 0;
    int blue = 0;
    int brightness = 0;
    int selected = -1;
};
extern hud_config_sliders Hud_config_sliders;

// A colour slider moved to position (0..255): component 0 red, 1 green, 2 blue.
void hud_config_color_slider_moved(int component, int position);
void hud_config_color_darker();
void hud_config_color_brighter();

// ---- Observer HUD ----

// The observer's copies of the ship and AI record it watches.
extern ship Hud_observer_ship;
extern ai_info Hud_observer_ai;

// Backs up the configuration and shows the observer gauges for the player's
// ship, or for the given ship and AI record.
void hud_observer_init();
void hud_observer_init(const ship* shipp, const ai_info* aip);
