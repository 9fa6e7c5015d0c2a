/*
 * Holds the live HUD configuration record and the operations that fill, recolour, back up and swap
 * it. Colours start from a preset, may be replaced per gauge type by the colour file, and can then
 * be edited through three inverted sliders. The show and popup flags are spread over two words
 * each and read back through one shared test. The configuration screen and the observer HUD share
 * a single backup record, so a backup has to be taken before either changes the live one. The
 * observer setup also fills separate ship and AI copies for its gauges to use.
 */
#include "hud/hudconfig.h"

#include "hud/hud.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/string_copy.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The names under which the colour file and the configuration screen know
// the types.
const char* const Hud_config_type_names[NUM_HUD_GAUGES] = {
    "lead indicator",
    "target orientation",
    "closest attacking hostile",
    "current target direction",
    "mission time",
    "reticle",
    "throttle",
    "radar",
    "target monitor",
    "center of reticle",
    "extra target info",
    "target shield",
    "player shield",
    "power management",
    "auto-target icon",
    "auto-speed-match icon",
    "weapons display",
    "monitoring view",
    "directives view",
    "threat gauge",
    "afterburner energy",
    "weapons energy",
    "weapon linking",
    "target hull/shield icon",
    "offscreen indicator",
    "comm video",
    "damage display",
    "message output",
    "locked missile direction",
    "countermeasures",
    "objective notify",
    "wingmen status",
    "offscreen range",
    "kills gauge",
    "attacking target count",
    "warning flash",
    "comm menu",
    "support gauge",
    "lag gauge",
};

// Equals (8 + 1) * 16, the alpha that brightness level 8 gives elsewhere in these functions, so
// the built-in colours match those of a preset chosen at the default level.
constexpr int Default_alpha = 144;
constexpr int Gauge_name_max = 1024;

// One slot holding the whole record: each new backup replaces the one before it.
hud_config_record Hud_config_backup;

void set_every_color(int r, int g, int b, int alpha)
{
    for (gr_color& color : hud_gauge_config.colors) {
        gr_color_init_alpha(&color, r, g, b, alpha, AC_TYPE_HUD);
    }
}

// Types 0 to 31 live in the low word and the rest in the high word, so type 33 is bit 1 of high.
// The range test comes first because shifting by a negative or too large count is undefined; an
// index outside the table reads as not set.
bool flag_of(uint low, uint high, int gauge_index)
{
    if (gauge_index < 0 || gauge_index >= NUM_HUD_GAUGES) {
        return false;
    }
    return gauge_index < 32 ? (low & (1u << gauge_index)) != 0 : (high & (1u << (gauge_index - 32))) != 0;
}

// Keeps the lookup within the preset table whatever index was stored.
int preset_index(int index)
{
    return std::clamp(index, 0, HUD_COLOR_PRESET_COUNT - 1);
}

// Re-initialises the selected colour (or all) from the three sliders.
void colors_from_sliders()
{
    // Sliders run opposite to the components: a slider at 55 means a component of 200.
    const int r = 255 - Hud_config_sliders.red;
    const int g = 255 - Hud_config_sliders.green;
    const int b = 255 - Hud_config_sliders.blue;
    if (Hud_config_sliders.selected < 0 || Hud_config_sliders.selected >= NUM_HUD_GAUGES) {
        set_every_color(r, g, b, 255);
    } else {
        gr_color_init_alpha(&hud_gauge_config.colors[Hud_config_sliders.selected], r, g, b, 255, AC_TYPE_HUD);
    }
}

} // namespace

hud_config_record hud_gauge_config;
hud_config_sliders Hud_config_sliders;
ship Hud_observer_ship;
ai_info Hud_observer_ai;

// The order matters: the level and the preset's base colour are set before the colour file is
// read, since reading it recolours every type from them. The colours set here remain if the file
// cannot be opened.
void hud_config_set_defaults()
{
    HUD_color_alpha = 8;
    hud_config_set_preset_only(0);
    hud_init_color_levels();
    const hud_rgb& preset = Hud_color_presets[0];
    set_every_color(preset.red, preset.green, preset.blue, Default_alpha);
    hud_gauge_config.popup_flags = 0;
    hud_gauge_config.popup_flags2 = 0;
    hud_gauge_config.show_flags = 0xFFFFFFFFu;
    // Bits 0 to 6, which are types 32 to 38, the last seven names of the table.
    hud_gauge_config.show_flags2 = 0x7Fu;
    hud_gauge_config.num_msg_window_lines = 4;
    hud_gauge_config.rp_flags = 7;
    hud_gauge_config.rp_dist = 2;
    hud_gauge_config.is_observer = 0;
    hud_config_read_file();
}

void hud_config_read_file()
{
    const char* filename = HUD_CONFIG_COLOR_FILE;
    try {
        read_text_file(filename, CF_TYPE_ANY);
        reset_parse_position();

        // Runs only once the file has been read, and puts every type back to the base colour, so
        // types the file does not list do not keep colours from an earlier configuration. At level
        // 8 the alpha is 144.
        set_every_color(Hud_base_color.red, Hud_base_color.green, Hud_base_color.blue, (HUD_color_alpha + 1) * 16);

        // Entries are applied as they are read: a second entry for the same type overwrites the
        // first, and a parse error leaves the earlier ones in place.
        while (accept_token("+Gauge:")) {
            std::string name;
            stuff_string(name, F_NAME);
            if (name.size() > Gauge_name_max) {
                name.resize(Gauge_name_max);
            }
            int type = -1;
            for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
                if (stricmp_ascii(name.c_str(), Hud_config_type_names[i]) == 0) {
                    type = i;
                    break;
                }
            }
            if (type < 0) {
                // The unknown entry's colour line is no "+Gauge:": reading ends.
                continue;
            }
            require_token("+RGBA:");
            ubyte rgba[4] = {0, 0, 0, 0};
            for (ubyte& component : rgba) {
                read_byte_token(&component);
            }
            // Only the four components are replaced; the rest of the colour stays as the
            // recolouring above initialised it.
            gr_color& color = hud_gauge_config.colors[type];
            color.red = rgba[0];
            color.green = rgba[1];
            color.blue = rgba[2];
            color.alpha = rgba[3];
        }
    } catch (const parse::ParseException& e) {
        log_printf("HUDCONFIG: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}

const char* hud_config_type_name(int gauge_index)
{
    return gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES ? Hud_config_type_names[gauge_index] : nullptr;
}

void hud_config_backup()
{
    Hud_config_backup = hud_gauge_config;
}

void hud_config_restore()
{
    hud_gauge_config = Hud_config_backup;
}

// The test keeps an ordinary configuration from being overwritten by an old backup. The restored
// record brings back its own is_observer value, so a second call does nothing when the backup was
// made outside observer mode.
void hud_config_restore_after_observer()
{
    if (hud_gauge_config.is_observer) {
        hud_config_restore();
    }
}

// Relies on hud_config_backup having been called before editing began; otherwise an older record,
// or a default one, comes back.
void hud_config_cancel()
{
    hud_config_restore();
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
}

int hud_config_show_flag(int gauge_index)
{
    return flag_of(hud_gauge_config.show_flags, hud_gauge_config.show_flags2, gauge_index) ? 1 : 0;
}

int hud_config_popup_flag(int gauge_index)
{
    return flag_of(hud_gauge_config.popup_flags, hud_gauge_config.popup_flags2, gauge_index) ? 1 : 0;
}

// The preset has to be set first because the recolouring reads Hud_base_color. This replaces
// colours set for single types, including those from the colour file.
void hud_config_select_preset(int index)
{
    hud_config_set_preset_only(index);
    hud_init_color_levels();
    set_every_color(Hud_base_color.red, Hud_base_color.green, Hud_base_color.blue, (HUD_color_alpha + 1) * 16);
}

// Changes the stored index and the base colour but recolours no type; callers do that themselves.
// The index is stored as given, while the lookup uses the clamped one.
void hud_config_set_preset_only(int index)
{
    // The index comes from the pilot file, whose reader already bounds it.
    hud_gauge_config.main_color = index;
    Hud_base_color = Hud_color_presets[preset_index(index)];
}

void hud_config_set_all_colors(int r, int g, int b)
{
    set_every_color(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
}

// Moving red to 55 sets red to 200 in the selected type, or in every type when the selection is
// outside the table. Alpha is kept, unlike in the darker and brighter steps, which set it to 255.
void hud_config_color_slider_moved(int component, int position)
{
    position = std::clamp(position, 0, 255);
    const int r = 255 - (component == 0 ? position : Hud_config_sliders.red);
    const int g = 255 - (component == 1 ? position : Hud_config_sliders.green);
    const int b = 255 - (component == 2 ? position : Hud_config_sliders.blue);
    switch (component) {
    case 0:
        Hud_config_sliders.red = position;
        break;
    case 1:
        Hud_config_sliders.green = position;
        break;
    default:
        Hud_config_sliders.blue = position;
        break;
    }
    // Only the moved component changes; each colour keeps its others.
    auto recolor = [&](gr_color& color) {
        gr_color_init_alpha(&color, component == 0 ? r : color.red, component == 1 ? g : color.green,
            component == 2 ? b : color.blue, color.alpha, AC_TYPE_HUD);
    };
    if (Hud_config_sliders.selected < 0 || Hud_config_sliders.selected >= NUM_HUD_GAUGES) {
        for (gr_color& color : hud_gauge_config.colors) {
            recolor(color);
        }
    } else {
        recolor(hud_gauge_config.colors[Hud_config_sliders.selected]);
    }
    // Integer mean of the slider positions: 30, 60 and 91 give 60.
    Hud_config_sliders.brightness =
        (Hud_config_sliders.red + Hud_config_sliders.green + Hud_config_sliders.blue) / 3;
}

// Raising all three sliders by one lowers each component by one, which keeps their differences. It
// stops as soon as one component is 0: (200, 100, 1) becomes (199, 99, 0) and then stays there.
void hud_config_color_darker()
{
    const int r = 255 - Hud_config_sliders.red;
    const int g = 255 - Hud_config_sliders.green;
    const int b = 255 - Hud_config_sliders.blue;
    if (r > 0 && g > 0 && b > 0) {
        ++Hud_config_sliders.red;
        ++Hud_config_sliders.green;
        ++Hud_config_sliders.blue;
    } else {
        Hud_config_sliders.brightness = std::max(0, Hud_config_sliders.brightness - 1);
    }
    colors_from_sliders();
}

// The reverse step: the sliders go down until one component reaches 255, so no slider drops below
// 0 through this function.
void hud_config_color_brighter()
{
    const int r = 255 - Hud_config_sliders.red;
    const int g = 255 - Hud_config_sliders.green;
    const int b = 255 - Hud_config_sliders.blue;
    if (r < 255 && g < 255 && b < 255) {
        --Hud_config_sliders.red;
        --Hud_config_sliders.green;
        --Hud_config_sliders.blue;
    }
    colors_from_sliders();
}

void hud_observer_init()
{
    hud_observer_init(Player_ship, Player_ai);
}

// The backup is taken before the flags are replaced, so that hud_config_restore_after_observer can
// bring back the player's own settings. A null ship or AI record leaves the matching observer copy
// as it was, but the observer gauges are still switched on.
void hud_observer_init(const ship* shipp, const ai_info* aip)
{
    HUD_offset_x = 0.0f;
    HUD_offset_y = 0.0f;
    hud_config_backup();

    if (aip != nullptr) {
        Hud_observer_ai = *aip;
    }
    if (shipp != nullptr) {
        // Starts from a fresh ship so that fields not copied below hold defaults and not values
        // from a ship watched earlier.
        Hud_observer_ship = ship();
        string_copy_cut(Hud_observer_ship.ship_name, shipp->ship_name);
        Hud_observer_ship.display_name = shipp->display_name;
        Hud_observer_ship.objnum = shipp->objnum;
        Hud_observer_ship.ai_index = shipp->ai_index;
        Hud_observer_ship.ship_info_index = shipp->ship_info_index;
        Hud_observer_ship.team = shipp->team;
        Hud_observer_ship.weapons = shipp->weapons;
    }

    hud_gauge_config.is_observer = 1;
    hud_gauge_config.show_flags = HUD_OBSERVER_SHOW_FLAGS;
    hud_gauge_config.show_flags2 = HUD_OBSERVER_SHOW_FLAGS2;
    hud_gauge_config.popup_flags = 0;
    hud_gauge_config.popup_flags2 = 0;
}
