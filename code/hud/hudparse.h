// Settings that hold for the whole HUD rather than for one gauge: unit
// multipliers of the read-outs, list lengths, the target box's drawing modes,
// the reticle style and defaults the HUD gauges table hands to its entries.
// The table's file-level keys set them; the gauges read them.
#pragma once

#include "graphics/2d.h"

#include <vector>

// Recorded from the table; nothing else reads it.
extern bool Hud_load_retail_config;
// The default font of each configuration, -1 none.
extern int Hud_gauge_font;
extern bool Hud_chase_view_only;
// Lines of the directives gauge.
extern int Hud_max_directives;
// Rows of the escort list.
extern int Escort_list_limit;
// Multipliers of distance and speed read-outs; always above 0.
extern float Hud_length_unit_factor;
extern float Hud_speed_unit_factor;
// The target box's model drawing (0..3) and shader effect (-1 none).
extern int targetbox_wireframe_mode;
extern int targetbox_shader_effect;
// While set, the control that cycles the wireframe mode is refused.
extern bool Hud_lock_wireframe_mode;
extern bool Hud_scale_gauges;
// Screens above this size scale the gauges; -1 none.
extern int Hud_force_scaling_above_w;
extern int Hud_force_scaling_above_h;

// Reticle styles.
constexpr int HUD_RETICLE_STYLE_MV1 = 0;
constexpr int HUD_RETICLE_STYLE_MV2 = 1;
extern int Hud_reticle_style;

// Whether a primary bank of the player's ship holds a ballistic weapon; set
// when the configuration is applied to the gauges.
extern bool Hud_ballistic_primaries;

// ---- The HUD gauges table ----

// The context of one gauge entry while it is read: the configuration's base
// resolution, font, colour and scaling, the ship classes it is for, and the
// placement the common keys build up.
struct gauge_load_settings {
    // Below 640 x 480 ("default" in the table): the gauge's built-in placement.
    int base_w = -1;
    int base_h = -1;
    int font = -1;
    bool scale_gauge = true;
    int force_scaling_above_w = -1;
    int force_scaling_above_h = -1;
    // Ship class indices; null or a first element below 0 is the default list.
    const std::vector<int>* ship_classes = nullptr;
    // A colour of the file or configuration; replaces the entry's "Color:".
    const gr_color* color = nullptr;
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    int offset_x = 0;
    int offset_y = 0;
    bool use_coords = false;
    int coords_x = 0;
    int coords_y = 0;
    bool set_position = true;
    bool set_colour = true;
    bool slew = false;
    bool chase_view_only = false;
};

// The number of gauge types the table knows (keyword types 0..56).
constexpr int NUM_HUD_GAUGE_TYPES = 57;

// Reads one table file ("hud_gauges.tbl" or a "-hdg.tbm" part) and appends its
// gauges to the default list or to the listed ship classes' lists. A parse
// failure ends the file and keeps what was built.
void hud_gauges_tbl_parse(const char* filename);
// Consumes the gauge keyword at the parse position: its type, or -1 (nothing
// consumed).
int hud_gauge_keyword_type();
// Builds and files one gauge of the type from the entry at the parse position.
void load_gauge(int gauge, gauge_load_settings* settings);

// Widens or heightens the base to the screen's aspect unless the gauge keeps
// its pixel size on a larger screen.
void hud_gauge_adjust_base_resolution(gauge_load_settings* settings, int force_w, int force_h, bool scale_gauge);
// Moves a layout made for the screen's centre area onto the whole screen.
void hud_gauge_scale_to_centre(gauge_load_settings* settings, int* coords_x, int* coords_y);

// Push the player's HUD configuration (shown, pop-up, colour by type) into the
// gauge list in use: once a mission is loaded, and after the player's ship
// changes class (which also re-decides Hud_ballistic_primaries).
void hud_gauges_init_from_config();
void hud_apply_config_to_gauges();
// Reads "hud_gauges.tbl" when present, then every "-hdg.tbm" part. The editor
// does not call it; the HUD shows only gauges some caller read.
void hud_gauges_tables_init();
