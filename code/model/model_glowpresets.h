// Glow point presets: named settings (timing, texture, pulse, light) that a
// ship class may give a model's glow point banks in place of the model's own,
// read at start-up from "glowpoints.tbl" and "*-gpo.tbm".
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <vector>

// Pulse shapes (glow_point_preset::pulse_type).
enum : ubyte {
    GLOW_PULSE_NONE = 0,
    GLOW_PULSE_SINE = 1,
    GLOW_PULSE_COSINE = 2,
    GLOW_PULSE_TRIANGLE = 3,
    GLOW_PULSE_SHIFTED_TRIANGLE = 4,
};

struct glow_point_preset {
    char name[NAME_LENGTH] = {}; // the lookup key, compared exactly
    int type = 0;
    int on_time = 0; // milliseconds
    int off_time = 0;
    int display_time = 0;
    int bitmap = -1;
    int nebula_bitmap = -1; // used in nebulae
    bool is_on = true;
    bool type_override = false;
    bool on_time_override = false;
    bool off_time_override = false;
    bool display_time_override = false;
    bool texture_override = false;

    ubyte pulse_type = GLOW_PULSE_NONE;
    int pulse_period = 0; // milliseconds
    float pulse_amplitude = 1.0f;
    float pulse_bias = 0.0f;
    float pulse_exponent = 1.0f;

    bool is_lightsource = false;
    float light_radius_multiplier = 15.0f;
    float light_color[3] = {0.0f, 0.0f, 0.0f}; // red, green, blue in 0..1
    float light_mix_color[3] = {0.0f, 0.0f, 0.0f};
    bool is_cone_light = false;
    float cone_angle = 90.0f; // the cosine of the outer cone's angle once read
    float cone_inner_angle = 0.0f;
    bool cone_inner_angle_set = false;
    vec3d cone_direction = vmd_zero_vector;
    bool is_dual_cone = false;
    bool is_rotating = false;
    vec3d rotation_axis = vmd_zero_vector;
    float rotation_speed = 0.0f;
    bool pulse_period_override = false;
};

// In table order.
extern std::vector<glow_point_preset> glow_point_presets;

// Empties the list and reads "glowpoints.tbl", then every "*-gpo.tbm".
void glow_point_presets_init();
// Reads one table file; a file that does not exist is skipped.
void parse_glow_point_table(const char* filename);
// The first preset whose name is exactly name, or the end of the list.
std::vector<glow_point_preset>::iterator glow_point_preset_find(const char* name);
