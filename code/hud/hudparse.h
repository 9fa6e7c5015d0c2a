// Settings that hold for the whole HUD rather than for one gauge: unit
// multipliers of the read-outs, list lengths, the target box's drawing modes,
// the reticle style and defaults the HUD gauges table hands to its entries.
// The table's file-level keys set them; the gauges read them.
#pragma once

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
