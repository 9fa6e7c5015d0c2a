// Shapes the aiming gauges share. So far the filled triangle; the lead
// indicators and the reticle triangles build on it.
#pragma once

// A filled triangle in the current colour, in screen pixels.
void hud_draw_triangle_filled(float x1, float y1, float x2, float y2, float x3, float y3);
