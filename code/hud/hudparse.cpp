/*
 * Reads the HUD gauge tables, builds the gauges and later switches them by the player's
 * configuration. Each table file is read in order: file-level keys, then configurations for the
 * default list or for named ship classes, then the gauge entries of each. An entry passes through
 * load_gauge, where common keys settle its base resolution, position, colour and font before the
 * finished gauge goes to the default list or is copied to each ship class. The parse position is
 * shared by all the readers, so keys have to be tried in the order the tables give them.
 */
#include "hud/hudparse.h"

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "hud/hudparse_local.h"
#include "hud/hudscripting.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/software/font.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

bool Hud_load_retail_config = true;
// At -1 no file has chosen a font; entries without one of their own then use font 0.
int Hud_gauge_font = -1;
bool Hud_chase_view_only = false;
int Hud_max_directives = 5;
int Escort_list_limit = 3;
float Hud_length_unit_factor = 1.0f;
// Follows Hud_length_unit_factor unless the table gives a value of its own.
float Hud_speed_unit_factor = 1.0f;
int targetbox_wireframe_mode = 0;
int targetbox_shader_effect = -1;
bool Hud_lock_wireframe_mode = false;
bool Hud_scale_gauges = true;
// The forced scaling limit works only if both sides are above 0, so -1 turns it off.
int Hud_force_scaling_above_w = -1;
int Hud_force_scaling_above_h = -1;
int Hud_reticle_style = HUD_RETICLE_STYLE_MV2;
// Worked out again on each call of hud_apply_config_to_gauges.
bool Hud_ballistic_primaries = false;

namespace {

// The escort list's rows hold this many ships.
constexpr int ESCORT_ROWS_MAX = 20;
constexpr int SHIPS_LIST_MAX = 256;

// Keywords in the order they are tried; a keyword that is the prefix of a
// later one ("+Radar:" before "+Radar Orb:") cannot shadow it because the
// colon ends each keyword.
struct gauge_keyword {
    const char* keyword;
    // The number load_gauge selects the loader by. It is independent of the row's place in the
    // table, where 50 follows 22 and 44 comes before 42.
    int type;
};
// The size comes from NUM_HUD_GAUGE_TYPES, so a new type needs a row here: a missing row would
// leave a null keyword at the end for the lookup to try.
const gauge_keyword Gauge_keywords[NUM_HUD_GAUGE_TYPES] = {
    {"+Custom:", 0},
    {"+Messages:", 1},
    {"+Training Messages:", 2},
    {"+Support:", 3},
    {"+Damage:", 4},
    {"+Wingman Status:", 5},
    {"+Auto Speed:", 6},
    {"+Auto Target:", 7},
    {"+Countermeasures:", 8},
    {"+Talking Head:", 9},
    {"+Directives:", 10},
    {"+Weapons:", 11},
    {"+Objective Notify:", 12},
    {"+Squad Message:", 13},
    {"+Lag:", 14},
    {"+Mini Target Shields:", 15},
    {"+Player Shields:", 16},
    {"+Target Shields:", 17},
    {"+Escort View:", 18},
    {"+Mission Time:", 19},
    {"+ETS Weapons:", 20},
    {"+ETS Shields:", 21},
    {"+ETS Engines:", 22},
    {"+ETS Retail:", 50},
    {"+Target Monitor:", 23},
    {"+Extra Target Data:", 24},
    {"+Radar:", 25},
    {"+Radar Orb:", 26},
    {"+Radar RVX:", 27},
    {"+Afterburner Energy:", 28},
    {"+Weapon Energy:", 29},
    {"+Text Warnings:", 30},
    {"+Center Reticle:", 31},
    {"+Throttle:", 32},
    {"+Threat Indicator:", 33},
    {"+Lead Indicator:", 34},
    {"+Lead Sight:", 35},
    {"+Lock Indicator:", 36},
    {"+Weapon Linking:", 37},
    {"+Multiplayer Messages:", 38},
    {"+Voice Status:", 39},
    {"+Ping:", 40},
    {"+Supernova:", 41},
    {"+Orientation Tee:", 44},
    {"+Offscreen Indicator:", 42},
    {"+Target Brackets:", 43},
    {"+Hostile Triangle:", 45},
    {"+Target Triangle:", 46},
    {"+Missile Triangles:", 47},
    {"+Kills:", 48},
    {"+Fixed Messages:", 49},
    {"+Flight Path Marker:", 51},
    {"+Warhead Count:", 52},
    {"+Hardpoints:", 53},
    {"+Primary Weapons:", 54},
    {"+Secondary Weapons:", 55},
    {"+Scripted Gauge:", 56},
};

int clamp_colour(int value)
{
    return std::clamp(value, 0, 255);
}

void read_int_pair(int* a, int* b)
{
    read_int_token(a);
    read_int_token(b);
}

// Halves away from zero.
int nearest(float value)
{
    // The cast cuts towards zero, so the half must carry the value's sign: -2.5 becomes -3.0 and
    // gives -3, while -2.4 becomes -2.9 and gives -2.
    return static_cast<int>(value + (value < 0.0f ? -0.5f : 0.5f));
}

void read_colour(gr_color* colour)
{
    // White is the starting value. Parts out of range are clamped, so 300 becomes 255 and -5
    // becomes 0, and alpha is always 255.
    int rgb[3] = {255, 255, 255};
    read_int_array(rgb, 3);
    gr_color_init_alpha(colour, clamp_colour(rgb[0]), clamp_colour(rgb[1]), clamp_colour(rgb[2]), 255, AC_TYPE_HUD);
}

// "+Custom:": reads its own placement keys; "default" reads no key at all.
void load_custom(gauge_load_settings* settings)
{
    // A "default" entry arrives here with a base of -1 by -1. It makes a plain gauge without name,
    // text or image and returns before any key is read.
    if (settings->base_w < 640 || settings->base_h < 480) {
        settings->base_w = 640;
        settings->base_h = 480;
        if (settings->font < 0) {
            settings->font = 0;
        }
        auto gauge = std::make_unique<HudGauge>(HUD_CENTER_RETICLE, false, 255, 255, 255, nullptr, nullptr, nullptr,
            0, 0);
        gauge->setBaseResolution(settings->base_w, settings->base_h);
        gauge->setFontIndex(settings->font);
        gauge->setChaseViewOnly(settings->chase_view_only);
        hud_gauge_add_to_lists(*settings, std::move(gauge));
        return;
    }
    // The placement keys are read whatever set_position says.
    settings->set_position = true;
    if (accept_token("Position:")) {
        read_int_pair(&settings->coords_x, &settings->coords_y);
        // With use_coords set, read_common_keys keeps these coordinates unless the entry also
        // gives an "Origin:".
        settings->use_coords = true;
    } else {
        settings->use_coords = true;
        settings->coords_x = 0;
        settings->coords_y = 0;
    }
    // The keys are collected now but applied only after the gauge is built, because its
    // constructor needs the name, text and file name that follow in the table.
    hudparse::common_keys keys;
    hudparse::read_common_keys(settings, &keys);

    char name[HUD_GAUGE_NAME_LENGTH] = {};
    require_token("Name:");
    stuff_string(name, F_NAME, HUD_GAUGE_NAME_LENGTH);
    std::string text;
    require_token("Text:");
    stuff_string(text, F_NAME);
    int text_x = 0;
    int text_y = 0;
    if (accept_token("X Offset:")) {
        read_int_token(&text_x);
    }
    if (accept_token("Y Offset:")) {
        read_int_token(&text_y);
    }
    require_token("Gauge Type:");
    char type_name[NAME_LENGTH] = {};
    stuff_string(type_name, F_NAME, NAME_LENGTH);
    // Stays the centre reticle if no name matches. The comparison is exact, including upper and
    // lower case.
    int config = HUD_CENTER_RETICLE;
    for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
        if (std::strcmp(type_name, hud_gauge_config_names[i]) == 0) {
            config = i;
            break;
        }
    }
    // The common keys may have read a slew value already; one given at this place replaces it.
    if (accept_token("Slew:")) {
        read_bool_token(&settings->slew);
    }
    bool active_by_default = true;
    if (accept_token("Active by default:")) {
        read_bool_token(&active_by_default);
    }
    char filename[MAX_FILENAME_LEN] = {};
    require_token("Filename:");
    stuff_string(filename, F_NAME, MAX_FILENAME_LEN);

    auto gauge = std::make_unique<HudGauge>(config, settings->slew, 255, 255, 255, name, text.c_str(), filename,
        text_x, text_y);
    hudparse::apply_common_keys(*settings, keys, gauge.get());
    gauge->setActiveByDefault(active_by_default);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// "+Scripted Gauge:": the name scripts find it by.
void load_scripted(gauge_load_settings* settings)
{
    auto gauge = hud_gauge_load_common<HudGaugeScripting>(settings);
    require_token("Name:");
    std::string name;
    stuff_string(name, F_RAW_LINE);
    // One character is kept back for the terminator. A longer name is reported and cut, and the
    // gauge is still added.
    if (name.size() > HUD_GAUGE_NAME_LENGTH - 1) {
        report_parse_problem(0, "Name \"%s\" is too long. May not be longer than %d! Name will be truncated",
            name.c_str(), HUD_GAUGE_NAME_LENGTH - 1);
        name.resize(HUD_GAUGE_NAME_LENGTH - 1);
    }
    gauge->setName(name.c_str());
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// The file-level keys, tried once each in order.
void read_file_level_keys(gr_color* file_colour, bool* have_file_colour, bool* scale, bool* chase)
{
    if (accept_token("$Load Retail Configuration:")) {
        read_bool_token(&Hud_load_retail_config);
    }
    if (accept_token("$Color:")) {
        read_colour(file_colour);
        *have_file_colour = true;
    }
    if (accept_token("$Font:")) {
        Hud_gauge_font = font_parse_index();
    }
    if (accept_token("$Chase View Only:")) {
        // The value goes both to the global and to this file's reader state, where a ship
        // configuration may replace it.
        read_bool_token(&Hud_chase_view_only);
        *chase = Hud_chase_view_only;
    }
    if (accept_token("$Max Directives:")) {
        read_int_token(&Hud_max_directives);
    }
    if (accept_token("$Max Escort Ships:")) {
        read_int_token(&Escort_list_limit);
        if (Escort_list_limit < 1 || Escort_list_limit > ESCORT_ROWS_MAX) {
            // The clamped value is kept apart so that the report can still show the one read: 0
            // becomes 1 and 25 becomes 20.
            const int clamped = std::clamp(Escort_list_limit, 1, ESCORT_ROWS_MAX);
            report_parse_problem(0, "\"$Max Escort Ships:\" value of %d is outside 1 to %d; using %d.",
                Escort_list_limit, ESCORT_ROWS_MAX, clamped);
            Escort_list_limit = clamped;
        }
    }
    if (accept_token("$Length Unit Multiplier:")) {
        read_float_token(&Hud_length_unit_factor);
        // Zero and negative factors are refused and set back to 1.
        if (Hud_length_unit_factor <= 0.0f) {
            report_parse_problem(0, "\"$Length Unit Multiplier:\" value of \"%f\" is invalid!  Resetting to default.",
                static_cast<double>(Hud_length_unit_factor));
            Hud_length_unit_factor = 1.0f;
        }
    }
    if (accept_token("$Speed Unit Multiplier:")) {
        read_float_token(&Hud_speed_unit_factor);
        if (Hud_speed_unit_factor <= 0.0f) {
            report_parse_problem(0, "\"$Speed Unit Multiplier:\" value of \"%f\" is invalid!  Resetting to default.",
                static_cast<double>(Hud_speed_unit_factor));
            Hud_speed_unit_factor = 1.0f;
        }
    } else {
        // Runs for each file without the speed key, so such a file sets the speed factor to the
        // current length factor, whatever an earlier file gave. A length factor of 2 then gives a
        // speed factor of 2.
        Hud_speed_unit_factor = Hud_length_unit_factor;
    }
    if (accept_token("$Wireframe Targetbox:")) {
        read_int_token(&targetbox_wireframe_mode);
        // Modes 0 to 3 are accepted; anything else falls back to 0 without a report.
        if (targetbox_wireframe_mode < 0 || targetbox_wireframe_mode > 3) {
            targetbox_wireframe_mode = 0;
        }
    }
    if (accept_token("$Targetbox Shader Effect:")) {
        read_int_token(&targetbox_shader_effect);
        if (targetbox_shader_effect < 0) {
            targetbox_shader_effect = 0;
        }
    }
    if (accept_token("$Lock Wireframe Mode:")) {
        read_bool_token(&Hud_lock_wireframe_mode);
    }
    if (accept_token("$Scale Gauges:")) {
        read_bool_token(&Hud_scale_gauges);
        *scale = Hud_scale_gauges;
    }
    if (accept_token("$Force Scaling Above:")) {
        read_int_pair(&Hud_force_scaling_above_w, &Hud_force_scaling_above_h);
    }
    if (accept_token("$Reticle Style:")) {
        Hud_reticle_style =
            require_either_token("MV1", "MV2") == 0 ? HUD_RETICLE_STYLE_MV1 : HUD_RETICLE_STYLE_MV2;
        // Only this key skips ahead. In a file without it, the next token must already be the
        // first "#Gauge Config", or the caller's loop ends at once.
        skip_to_line_starting_with("#Gauge Config");
    }
}

// The per-file state of the reader.
struct reader_state {
    // One of these lives for one file. Scale, chase and retail values stay in force for later
    // configurations until read again; the class list is emptied for each configuration, and the
    // default configuration also drops the configuration's colour and font.
    gr_color file_colour = {};
    bool have_file_colour = false;
    bool scale = true;
    bool chase = false;
    bool retail = false;
    gr_color config_colour = {};
    bool have_config_colour = false;
    int config_font = -1;
    std::vector<int> ship_classes;
};

// Reads one "#Gauge Config" after its token; false when the configuration is
// skipped (the parse position is then at the next "#Gauge Config" line).
bool read_configuration(reader_state* state)
{
    state->ship_classes.clear();
    if (accept_token("$Ship:")) {
        log_printf("$Ship in hud_gauges.tbl and -hdg.tbms is deprecated. Use \"$Ships: (\"Some ship class\") "
                   "instead.\n");
        // The class name can be looked up only once the ship tables are read, so until then the
        // whole configuration is passed over.
        if (!Ship_tables_read) {
            skip_to_line_starting_with("#Gauge Config");
            return false;
        }
        char name[NAME_LENGTH] = {};
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int index = ship_info_lookup(name);
        state->ship_classes.push_back(index);
        if (index < 0) {
            skip_to_line_starting_with("#Gauge Config");
            return false;
        }
        ship_info& sip = Ship_info[static_cast<std::size_t>(index)];
        // Marks the class as having gauges of its own, even if the configuration is skipped later
        // for its aspect or resolution.
        sip.hud_custom_gauges = true;
        if (accept_token("$Load Retail Configuration:")) {
            read_bool_token(&sip.hud_load_retail);
        }
        if (accept_token("$Color:")) {
            read_colour(&state->config_colour);
            state->have_config_colour = true;
        }
        if (accept_token("$Font:")) {
            state->config_font = font_parse_index();
        }
        if (accept_token("$Chase View Only:")) {
            read_bool_token(&state->chase);
        }
    } else if (accept_token("$Ships:")) {
        int indices[SHIPS_LIST_MAX];
        const int count = stuff_int_list(indices, SHIPS_LIST_MAX, SHIP_INFO_TYPE);
        // Read before the loop because the value is written to every class in the list.
        if (accept_token("$Load Retail Configuration:")) {
            read_bool_token(&state->retail);
        }
        for (int i = 0; i < count; ++i) {
            // Ids outside the ship table are dropped, and the remaining classes still get the
            // configuration.
            if (indices[i] < 0 || indices[i] >= static_cast<int>(Ship_info.size())) {
                continue;
            }
            state->ship_classes.push_back(indices[i]);
            Ship_info[static_cast<std::size_t>(indices[i])].hud_custom_gauges = true;
            Ship_info[static_cast<std::size_t>(indices[i])].hud_load_retail = state->retail;
        }
        if (accept_token("$Color:")) {
            read_colour(&state->config_colour);
            state->have_config_colour = true;
        }
        if (accept_token("$Font:")) {
            state->config_font = font_parse_index();
        }
        if (accept_token("$Chase View Only:")) {
            read_bool_token(&state->chase);
        }
        if (state->ship_classes.empty()) {
            // Not the default list either: a list of unknown classes lays out nothing.
            log_printf("HUD gauges: a \"$Ships:\" configuration names no known ship class; skipping it.\n");
            skip_to_line_starting_with("#Gauge Config");
            return false;
        }
    } else {
        // A negative first entry stands for the default list; add_to_lists and read_common_keys
        // both test for it. The colour and font of an earlier ship configuration are dropped, so
        // the file-level ones apply again.
        state->ship_classes.push_back(-1);
        state->have_config_colour = false;
        state->config_font = -1;
    }
    return true;
}

} // namespace

// ---- Reading one entry's common keys ----

namespace hudparse {

// Settles the base resolution first and the position second, because a position given by origin is
// a fraction of the base. Results go partly into settings and partly into keys, which
// apply_common_keys later puts on the gauge.
void read_common_keys(gauge_load_settings* settings, common_keys* keys)
{
    // A "default" entry has a base of -1 by -1, so it takes a stock resolution and reads no
    // position keys in this branch.
    if (settings->base_w < 640 || settings->base_h < 480) {
        if (gr_screen.res == GR_1024) {
            settings->base_w = 1024;
            settings->base_h = 768;
        } else {
            settings->base_w = 640;
            settings->base_h = 480;
        }
        hud_gauge_adjust_base_resolution(settings, settings->force_scaling_above_w, settings->force_scaling_above_h,
            settings->scale_gauge);
        if (settings->set_position && !settings->use_coords) {
            // The origin is a fraction of the base and the offset is in base pixels: a width of
            // 1024, an origin of 0.5 and an offset of -20 give 492.
            settings->coords_x = static_cast<int>(settings->base_w * settings->origin_x) + settings->offset_x;
            settings->coords_y = static_cast<int>(settings->base_h * settings->origin_y) + settings->offset_y;
            settings->use_coords = true;
        }
    } else if (settings->set_position) {
        if (accept_token("Position:")) {
            // An explicit position belongs to the base as written, so this path leaves out the
            // adjustment to the screen's shape.
            read_int_pair(&settings->coords_x, &settings->coords_y);
            settings->use_coords = true;
        } else {
            if (accept_token("Scale Gauge:")) {
                read_bool_token(&settings->scale_gauge);
            }
            if (accept_token("Force Scaling Above:")) {
                read_int_pair(&settings->force_scaling_above_w, &settings->force_scaling_above_h);
            }
            // Must come before the origin is applied. If 640 by 480 is widened to 853, an origin
            // of 0.5 lands at 426 and not at 320.
            hud_gauge_adjust_base_resolution(settings, settings->force_scaling_above_w,
                settings->force_scaling_above_h, settings->scale_gauge);
            bool origin_given = false;
            if (accept_token("Origin:")) {
                float origin[2] = {0.0f, 0.0f};
                read_float_list(origin, 2);
                settings->origin_x = origin[0];
                settings->origin_y = origin[1];
                require_token("Offset:");
                read_int_pair(&settings->offset_x, &settings->offset_y);
                origin_given = true;
            }
            // The offset that belongs to an origin has been read above, so one found here stands
            // without it.
            if (accept_token("Offset:")) {
                report_error(LOCATION, "HUD gauges table: Offset must also have Origin defined");
                // The error returns when no one is asked; the entry cannot be
                // placed, so the file ends here.
                throw parse::ParseException("Offset without Origin");
            }
            // Coordinates set beforehand by the gauge's loader stay unless the entry names an
            // origin; without either, the origin and offset already in the settings are used.
            if (origin_given || !settings->use_coords) {
                settings->coords_x = static_cast<int>(settings->base_w * settings->origin_x) + settings->offset_x;
                settings->coords_y = static_cast<int>(settings->base_h * settings->origin_y) + settings->offset_y;
                settings->use_coords = true;
            }
        }
    } else {
        hud_gauge_adjust_base_resolution(settings, settings->force_scaling_above_w, settings->force_scaling_above_h,
            settings->scale_gauge);
    }

    bool on_display = false;
    if (settings->set_position) {
        if (accept_token("Cockpit Target:")) {
            // Cockpit displays belong to a ship class, so the target is read only when the
            // configuration names one.
            const bool default_list = settings->ship_classes == nullptr || settings->ship_classes->empty() ||
                                      (*settings->ship_classes)[0] < 0;
            if (!default_list) {
                stuff_string(keys->cockpit_target, F_NAME, HUD_GAUGE_NAME_LENGTH);
                if (accept_token("Canvas Size:")) {
                    read_int_pair(&keys->canvas_w, &keys->canvas_h);
                }
                if (accept_token("Display Offset:")) {
                    read_int_pair(&keys->display_offset_x, &keys->display_offset_y);
                }
                require_token("Display Size:");
                read_int_pair(&keys->display_w, &keys->display_h);
                on_display = keys->cockpit_target[0] != '\0';
            }
        }
        // A gauge on a cockpit display keeps its coordinates as read; the others are shifted into
        // the centre area of the screen.
        if (!on_display) {
            hud_gauge_scale_to_centre(settings, &settings->coords_x, &settings->coords_y);
        }
    }

    if (settings->set_colour) {
        // A colour from the configuration or the file wins: the entry's own key is tried only when
        // there is none.
        if (settings->color != nullptr) {
            keys->r = settings->color->red;
            keys->g = settings->color->green;
            keys->b = settings->color->blue;
            keys->colour_given = true;
        } else if (accept_token("Color:")) {
            int rgb[3] = {255, 255, 255};
            read_int_array(rgb, 3);
            keys->r = clamp_colour(rgb[0]);
            keys->g = clamp_colour(rgb[1]);
            keys->b = clamp_colour(rgb[2]);
            keys->colour_given = true;
        }
    }

    if (accept_token("Font:")) {
        // The order is the entry's font, then the one inherited from the configuration or file,
        // then font 0.
        settings->font = font_parse_index();
    } else if (settings->font < 0) {
        settings->font = 0;
    }
    if (accept_token("Chase View Only:")) {
        read_bool_token(&settings->chase_view_only);
    }
    if (settings->set_position && accept_token("Slew:")) {
        read_bool_token(&settings->slew);
    }
}

void apply_common_keys(const gauge_load_settings& settings, const common_keys& keys, HudGauge* gauge)
{
    gauge->setBaseResolution(settings.base_w, settings.base_h);
    gauge->setFontIndex(settings.font);
    gauge->setChaseViewOnly(settings.chase_view_only);
    if (settings.set_position) {
        gauge->setPosition(settings.coords_x, settings.coords_y);
        gauge->setSlew(settings.slew);
        if (keys.cockpit_target[0] != '\0') {
            // The canvas size counts only if both sides are at least 1; otherwise the display size
            // serves for both. A canvas of 0 by 0 on a display of 256 by 128 becomes 256 by 128.
            const bool canvas_given = keys.canvas_w >= 1 && keys.canvas_h >= 1;
            gauge->setCockpitTarget(keys.cockpit_target, keys.display_offset_x, keys.display_offset_y, keys.display_w,
                keys.display_h, canvas_given ? keys.canvas_w : keys.display_w,
                canvas_given ? keys.canvas_h : keys.display_h);
        }
    }
    if (settings.set_colour) {
        // The colour is set before the lock below, since a locked gauge would refuse it. The lock
        // then keeps a colour from the table when the player's configuration is applied.
        if (!gauge->isColorLocked() && !gauge->isColorOverridden()) {
            gauge->updateColor(clamp_colour(keys.r), clamp_colour(keys.g), clamp_colour(keys.b), 255);
        }
        // Gauges without a table colour are left unlocked, so apply_colour_and_pop_up can give
        // them the player's colour.
        gauge->setColorLocked(keys.colour_given);
    }
}

// Takes ownership of the gauge. The default list gets the gauge itself; ship classes each get a
// copy, and the original is destroyed on return. The copy function comes from the caller because
// only the base class is known here.
void add_to_lists(const gauge_load_settings& settings, std::unique_ptr<HudGauge> gauge,
    std::unique_ptr<HudGauge> (*copy)(const HudGauge&))
{
    if (settings.ship_classes == nullptr || settings.ship_classes->empty() || (*settings.ship_classes)[0] < 0) {
        hud_default_gauges.push_back(std::move(gauge));
        return;
    }
    for (int index : *settings.ship_classes) {
        if (index < 0 || index >= static_cast<int>(Ship_info.size())) {
            continue;
        }
        Ship_info[static_cast<std::size_t>(index)].hud_gauges.push_back(copy(*gauge));
    }
}

} // namespace hudparse

// Fits the base resolution to the shape of the screen's centre area, so that scaling by it does
// not distort the gauge. It either takes the screen size itself, which leaves the gauge unscaled,
// or makes one side of the base larger.
void hud_gauge_adjust_base_resolution(gauge_load_settings* settings, int force_w, int force_h, bool scale_gauge)
{
    const int w = gr_screen.center_width;
    const int h = gr_screen.center_height;
    int& bw = settings->base_w;
    int& bh = settings->base_h;
    if (!scale_gauge && w >= bw && h >= bh) {
        // Above both limits the unscaled case is refused. With limits of 1920 by 1080 and a screen
        // of 2560 by 1440, the code goes on, makes the limits the new base, and the ratio below is
        // then 1.
        if (!(force_w > 0 && force_h > 0 && w > force_w && h > force_h)) {
            bw = w;
            bh = h;
            return;
        }
    }
    // One side already matches, so the screen size can be taken directly: a base of 640 by 480 on
    // 854 by 480 becomes 854 by 480.
    if ((w >= bw && h == bh) || (w == bw && h >= bh)) {
        bw = w;
        bh = h;
        return;
    }
    if (!scale_gauge && force_w > bw && force_h > bh && w > force_w && h > force_h) {
        bw = force_w;
        bh = force_h;
    }
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) {
        return;
    }
    // Above 1 the screen is wider than the base. On 1920 by 1080, 640 by 480 gives about 1.333 and
    // the width becomes 853; on 1280 by 1024 it gives 0.9375 and the height becomes 512. Only one
    // side grows, so the authored layout still fits.
    const float ratio = (static_cast<float>(w) / static_cast<float>(h)) /
                        (static_cast<float>(bw) / static_cast<float>(bh));
    if (ratio >= 1.0f) {
        bw = static_cast<int>(static_cast<float>(bw) * ratio);
    } else {
        bh = static_cast<int>(static_cast<float>(bh) / ratio);
    }
}

// Extends the base from the centre area to the whole screen and moves the coordinates by the
// centre's own offset. With a centre of 1920 at x 1920 on a screen 5760 wide, a base width of 853
// becomes 2559 and x grows by 853. If the centre fills the screen, nothing changes.
void hud_gauge_scale_to_centre(gauge_load_settings* settings, int* coords_x, int* coords_y)
{
    if (gr_screen.center_width <= 0 || gr_screen.center_height <= 0 || settings->base_w <= 0 ||
        settings->base_h <= 0) {
        return;
    }
    // Copies of the old base, needed because the coordinate shifts below still use it after
    // settings has been overwritten.
    const float bw = static_cast<float>(settings->base_w);
    const float bh = static_cast<float>(settings->base_h);
    const float cw = static_cast<float>(gr_screen.center_width);
    const float ch = static_cast<float>(gr_screen.center_height);
    settings->base_w = nearest(static_cast<float>(gr_screen.width) / cw * bw);
    settings->base_h = nearest(static_cast<float>(gr_screen.height) / ch * bh);
    *coords_x += nearest(static_cast<float>(gr_screen.center_x) / (cw / bw));
    *coords_y += nearest(static_cast<float>(gr_screen.center_y) / (ch / bh));
}

// ---- The table ----

int hud_gauge_keyword_type()
{
    skip_blanks();
    for (const gauge_keyword& entry : Gauge_keywords) {
        // A match moves the parse position past the keyword. On -1 the position stays at the
        // unknown text, which hud_gauges_tbl_parse takes as the end of the gauge entries.
        if (accept_token(entry.keyword)) {
            return entry.type;
        }
    }
    return -1;
}

void load_gauge(int gauge, gauge_load_settings* settings)
{
    const std::vector<int> default_list{-1};
    if (settings->ship_classes == nullptr) {
        // The default class list is taken back from the settings before every return (an exception ends the
        // settings' own life too).
        // cppcheck-suppress autoVariables
        settings->ship_classes = &default_list;
    }
    if (gauge != -1 && (gauge < 0 || gauge >= NUM_HUD_GAUGE_TYPES)) {
        Assertion(gauge == -1, "Invalid value '%d' passed to load_gauge(); get a coder!\n", gauge);
    }
    // Each loader returns true if the type was its own, and the chain stops at the first that
    // does, so one entry is never read twice.
    if (hudparse::load_weapon_or_aiming_gauge(gauge, settings) || hudparse::load_status_gauge(gauge, settings) ||
        hudparse::load_target_gauge(gauge, settings)) {
        if (settings->ship_classes == &default_list) {
            settings->ship_classes = nullptr;
        }
        return;
    }
    // Only the custom and the scripted gauge are left for this function; any other number reads
    // nothing.
    switch (gauge) {
    case 0: load_custom(settings); break;
    case 56: load_scripted(settings); break;
    default: break;
    }
    if (settings->ship_classes == &default_list) {
        settings->ship_classes = nullptr;
    }
}

void hud_gauges_tbl_parse(const char* filename)
{
    try {
        if (filename == nullptr) {
            // Thrown inside the try block, so a null name ends in the same log line as a parse
            // error.
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // New for every file, so file-level colours do not carry over from one table to the next.
        // The globals set by the keys do.
        reader_state state;
        read_file_level_keys(&state.file_colour, &state.have_file_colour, &state.scale, &state.chase);

        const char* saved = nullptr;
        while (accept_token("#Gauge Config")) {
            if (!read_configuration(&state)) {
                continue;
            }
            // The configuration's colour comes before the file's; null lets each entry give its
            // own.
            const gr_color* colour = state.have_config_colour ? &state.config_colour
                                     : state.have_file_colour ? &state.file_colour
                                                              : nullptr;
            const int font = state.config_font >= 0 ? state.config_font : Hud_gauge_font;

            int base_w = 640;
            int base_h = 480;
            require_token("$Base:");
            read_int_pair(&base_w, &base_h);
            if (accept_token("$Scale Gauges:")) {
                read_bool_token(&state.scale);
            }
            // Starts from the file-level limits, so a configuration's own values end with it.
            int force_w = Hud_force_scaling_above_w;
            int force_h = Hud_force_scaling_above_h;
            if (accept_token("$Force Scaling Above:")) {
                read_int_pair(&force_w, &force_h);
            }
            bool skip = false;
            // A height of 0 gives an aspect of 0, which counts as not wide.
            const float aspect = gr_screen.center_height > 0 ? static_cast<float>(gr_screen.center_width) /
                                                                   static_cast<float>(gr_screen.center_height)
                                                             : 0.0f;
            if (accept_token("$Required Aspect:")) {
                if (accept_token("Full Screen")) {
                    // The limit is 1.5: a 4:3 screen, at about 1.33, counts as full and a 16:9
                    // screen, at about 1.78, as wide. Exactly 1.5 is full.
                    skip = skip || aspect > 1.5f;
                } else if (accept_token("Wide Screen")) {
                    skip = skip || aspect <= 1.5f;
                }
            }
            if (accept_token("$Min:")) {
                int w = 0;
                int h = 0;
                read_int_pair(&w, &h);
                // The height counts only when the width equals that of the centre area. A minimum
                // of 1920 by 1200 skips a single 1920 by 1080 screen but not one of 2560 by 1080.
                skip = skip || w > gr_screen.width || (w == gr_screen.center_width && h > gr_screen.center_height);
            }
            if (accept_token("$Max:")) {
                int w = 0;
                int h = 0;
                read_int_pair(&w, &h);
                // The mirror of the minimum: a smaller maximum width skips the configuration, and
                // the height decides only at equal width.
                skip = skip || w < gr_screen.width || (w == gr_screen.center_width && h < gr_screen.center_height);
            }
            if (skip) {
                skip_to_line_starting_with("#Gauge Config");
                continue;
            }

            require_token("$Gauges:");
            for (;;) {
                const int type = hud_gauge_keyword_type();
                if (type < 0) {
                    break;
                }
                // New for each entry, so a position, font or colour read for one gauge cannot
                // reach the next.
                gauge_load_settings settings;
                if (accept_token("default")) {
                    // Any base below 640 by 480 tells the loaders to use stock values instead of
                    // the configuration's base.
                    settings.base_w = -1;
                    settings.base_h = -1;
                } else {
                    settings.base_w = base_w;
                    settings.base_h = base_h;
                }
                settings.font = font;
                settings.color = colour;
                settings.scale_gauge = state.scale;
                settings.chase_view_only = state.chase;
                settings.force_scaling_above_w = force_w;
                settings.force_scaling_above_h = force_h;
                // Only borrowed: the list belongs to the reader state and is refilled for the next
                // configuration, so the loaders use it before load_gauge returns.
                settings.ship_classes = &state.ship_classes;
                load_gauge(type, &settings);

                // If a round ends where the previous one did, one character is stepped over so
                // that the loop cannot stay in place for ever.
                if (Mp == saved && Mp != nullptr && *Mp != '\0') {
                    ++Mp;
                }
                skip_blanks();
                // After an entry only a "+" keyword, a "$" token or the end of the text may
                // follow. Anything else is reported with up to 32 characters of its line, and
                // reading goes on at the next line that fits.
                if (*Mp != '$' && *Mp != '+' && *Mp != '\0') {
                    char line[33] = {};
                    std::size_t n = 0;
                    while (n < 32 && Mp[n] != '\0' && Mp[n] != '\n') {
                        line[n] = Mp[n];
                        ++n;
                    }
                    report_parse_problem(0, "Detected invalid tokens while parsing HUD gauges: [%.32s]", line);
                    skip_to_line_starting_with_either("$", "+");
                }
                saved = Mp;
            }
            require_token("$End Gauges");
            require_token("#End");
        }
    } catch (const parse::ParseException& e) {
        // The error stops only this file. Gauges and globals set before it stay in place, and the
        // caller goes on.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<none>",
            e.what());
    }
}

// ---- The player's HUD configuration ----

namespace {

// The flags are spread over two words of 32 bits: type 35 is bit 3 of flags2. A type out of range
// gives false, which also avoids an invalid shift.
bool config_bit(uint flags, uint flags2, int type)
{
    if (type < 0 || type >= NUM_HUD_GAUGES) {
        return false;
    }
    return type < 32 ? (flags & (1u << type)) != 0 : (flags2 & (1u << (type - 32))) != 0;
}

void apply_colour_and_pop_up(HudGauge& gauge)
{
    const int c = gauge.configType();
    gauge.setPopUp(config_bit(hud_gauge_config.popup_flags, hud_gauge_config.popup_flags2, c));
    // Colours locked by the table or overridden are left alone; the pop-up setting above applies
    // to them all the same.
    if (c >= 0 && c < NUM_HUD_GAUGES && !gauge.isColorLocked() && !gauge.isColorOverridden()) {
        const gr_color& colour = hud_gauge_config.colors[c];
        gauge.updateColor(colour.red, colour.green, colour.blue, colour.alpha);
    }
}

} // namespace

// Starts from the gauge's first state: one that starts inactive is switched off, whatever the
// player's show flags say. Compare hud_apply_config_to_gauges, which respects gauges switched on
// since.
void hud_gauges_init_from_config()
{
    for (auto& gauge : hud_gauges_in_use()) {
        if (gauge == nullptr) {
            continue;
        }
        const int c = gauge->configType();
        gauge->setActive(!gauge->startsInactive() && config_bit(hud_gauge_config.show_flags, hud_gauge_config.show_flags2, c));
        apply_colour_and_pop_up(*gauge);
    }
}

void hud_apply_config_to_gauges()
{
    // Cleared first, so the result reflects the current ship only and stays false without one. A
    // single ballistic primary bank is enough to set it.
    Hud_ballistic_primaries = false;
    if (Player_ship != nullptr) {
        const ship_weapon_state& swp = Player_ship->weapons;
        for (int bank = 0; bank < swp.num_primary_banks && bank < SHIP_BANK_PRIMARIES; ++bank) {
            const int index = swp.primary_bank_weapons[bank];
            if (index >= 0 && index < static_cast<int>(Weapon_info.size()) &&
                Weapon_info[static_cast<std::size_t>(index)].wi_flags[Weapon::Info_Flags::Ballistic]) {
                Hud_ballistic_primaries = true;
            }
        }
    }
    for (auto& gauge : hud_gauges_in_use()) {
        if (gauge == nullptr) {
            continue;
        }
        const int c = gauge->configType();
        // A gauge that starts inactive follows the show flags only if something has switched it on
        // and it is not hidden by a mission expression; otherwise it stays off.
        if (!gauge->startsInactive() || (gauge->isActiveFlag() && !gauge->isHiddenBySexp())) {
            gauge->setActive(config_bit(hud_gauge_config.show_flags, hud_gauge_config.show_flags2, c));
        } else {
            gauge->setActive(false);
        }
        apply_colour_and_pop_up(*gauge);
    }
}

void hud_gauges_tables_init()
{
    // The main table is optional. The modular tables go through the same parser after it, so their
    // file-level keys replace its values while their gauges are added to the lists.
    if (cfile_exists("hud_gauges.tbl", CF_TYPE_TABLES)) {
        hud_gauges_tbl_parse("hud_gauges.tbl");
    }
    parse_modular_table("*-hdg.tbm", hud_gauges_tbl_parse);
}

namespace {

// The mission reader applies the configuration once a mission is loaded.
// Its service record is constant-initialised, so this runs after it.
const bool Mission_hook_installed = [] {
    // Loading a mission thus runs the version that resets gauges to their first state, and those
    // that start inactive begin the mission switched off.
    Mission_parse_services.hud_config_apply_to_gauges = hud_gauges_init_from_config;
    return true;
}();

} // namespace
