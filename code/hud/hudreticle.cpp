#include "hud/hudreticle.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"

void hud_draw_triangle_filled(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float xy[6] = {x1 + gr_screen.offset_x, y1 + gr_screen.offset_y, x2 + gr_screen.offset_x,
        y2 + gr_screen.offset_y, x3 + gr_screen.offset_x, y3 + gr_screen.offset_y};
    material mat;
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_cull_mode(false);
    mat.set_color(gr_screen.current_color);
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(float) * 2, 0);
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRIS, &layout, 3, xy, sizeof(xy));
}
