#include "hud/hudparse.h"

bool Hud_load_retail_config = true;
int Hud_gauge_font = -1;
bool Hud_chase_view_only = false;
int Hud_max_directives = 5;
int Escort_list_limit = 3;
float Hud_length_unit_factor = 1.0f;
float Hud_speed_unit_factor = 1.0f;
int targetbox_wireframe_mode = 0;
int targetbox_shader_effect = -1;
bool Hud_lock_wireframe_mode = false;
bool Hud_scale_gauges = true;
int Hud_force_scaling_above_w = -1;
int Hud_force_scaling_above_h = -1;
int Hud_reticle_style = HUD_RETICLE_STYLE_MV2;
bool Hud_ballistic_primaries = false;
