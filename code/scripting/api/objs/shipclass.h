// The scripts' ship class handle (an index into Ship_info, valid from 0 to
// below the number of classes) and the tech room's drawing of a class's
// model into a screen rectangle.
#pragma once

#include "math/vecmat.h"

class model_draw_params;
class ship_info;

// What the tech room's view of a class takes from the class.
struct shipclass_tech_view {
    vec3d closeup_pos = {};
    float closeup_zoom = 1.0f;
    bool no_lighting = false;
    // The default team colour's name; null when the class has no team colours.
    const char* team_color = nullptr;
};

// The orientation the tech room shows a class in: tilted forward by 0.6
// radians, then turned by the three percentages of a full turn, each first
// clamped into 0 to 100.
matrix shipclass_tech_orientation(float rotation_percent, float pitch_percent, float bank_percent);

// The draw parameters of the tech room's view: the most detailed level,
// centred on the model's declared centre, without fog, unlit for a class
// drawn without lighting, in the class's default team colours.
void shipclass_tech_draw_params(const shipclass_tech_view& view, model_draw_params* params);

// Draws a loaded model as the tech room shows it into the rectangle from
// (x1, y1) to (x2, y2) in screen pixels, turned by orient, seen from the
// view's close-up position with its close-up zoom times zoom, under one
// directional light. The clip area is the whole screen again afterwards.
void shipclass_tech_draw(int model_num, const shipclass_tech_view& view, int x1, int y1, int x2, int y2,
    float zoom, const matrix* orient);

// Loads the class's model (a missing file is a warning), keeps its number in
// the class and draws it with shipclass_tech_draw. False, drawing nothing,
// when the model cannot be loaded. Main thread.
bool shipclass_render_tech_model(ship_info& sip, int x1, int y1, int x2, int y2, float zoom, const matrix* orient);
