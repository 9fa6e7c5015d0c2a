// One model draw for the HUD's 3D views (the target monitor and the
// hardpoints), kept apart from the ship headers: the gauges fill this plain
// record and the draw turns it into the model subsystem's parameters.
#pragma once

#include "graphics/2d.h"

#include <string>

struct matrix;
struct vec3d;

struct hud_model_draw {
    unsigned int flags = 0;
    int objnum = -1;
    int detail_level = -1;       // -1 the model's choice
    bool color_set = false;
    gr_color color = {};
    bool rgb_set = false;
    int rgb[3] = {};
    std::string team_color;      // empty: no team colours
    const int* replacement_textures = nullptr;
    int animated_effect = -1;
    float outline_thickness = 0.0f;
    float alpha = 1.0f;
    bool alpha_set = false;
    int submodel = -1;           // a single submodel of an instance
    int model_instance = -1;
};

void hud_model_draw_now(int model_num, const matrix* orient, const vec3d* pos, const hud_model_draw& d);
