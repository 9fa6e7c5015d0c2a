/*
 * Builds gadget boxes from filled rectangles and one-pixel rings, handing colours over through the
 * renderer's current colour. draw_bevel_frame is the shared step: raised, pressed and sunken looks
 * differ in which edge colour it gets for the top and left, and thicker borders come from calling
 * it again one pixel further in. Functions that pick their own colours leave the last one set, so
 * a caller must set its colour again before drawing lines or text.
 */
#include "ui/gadgetdraw.h"

#include "alphacolors/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/render.h"
#include "graphics/software/font.h"

namespace {

void gadget_line(int x1, int y1, int x2, int y2)
{
    gr_draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
        RESIZE_MENU);
}

// A rectangle at (x, y) of w x h pixels in the current colour.
void gadget_fill(int x, int y, int w, int h)
{
    gr_fill_rect(x, y, w, h, RESIZE_MENU_RAW);
}

} // namespace

gr_color* gadget_face_color()
{
    return &Color_grey;
}

gr_color* gadget_edge_color_1()
{
    return &Color_white;
}

gr_color* gadget_edge_color_2()
{
    return &Color_black;
}

// The four lines share out the corners so that none is drawn twice: both left corners take
// top_left, both right corners take bottom_right.
void draw_bevel_frame(int x1, int y1, int x2, int y2, gr_color* top_left, gr_color* bottom_right)
{
    gr_set_current_color(top_left);
    gadget_line(x1, y1, x2 - 1, y1);
    gadget_line(x1, y1 + 1, x1, y2);
    gr_set_current_color(bottom_right);
    gadget_line(x1 + 1, y2, x2, y2);
    gadget_line(x2, y1, x2, y2 - 1);
}

void draw_hline(int x1, int x2, int y)
{
    gadget_line(x1, y, x2, y);
}

void draw_vline(int y1, int y2, int x)
{
    gadget_line(x, y1, x, y2);
}

void fill_box(int x1, int y1, int x2, int y2)
{
    // Both corners belong to the box, hence the + 1: x from 2 to 5 is four pixels.
    gadget_fill(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

void draw_list_frame(int x1, int y1, int x2, int y2)
{
    gr_set_current_color(gadget_edge_color_1());
    gadget_line(x1 - 1, y1 - 1, x2 + 1, y1 - 1);
    gadget_line(x1 - 1, y1 - 1, x1 - 1, y2 + 1);
    gr_set_current_color(gadget_edge_color_2());
    // Starts on the pixel where the left line ended, so drawing it later gives the bottom-left
    // corner the second edge colour.
    gadget_line(x1 - 1, y2 + 1, x2 + 1, y2 + 1);
    gadget_line(x2 + 1, y1, x2 + 1, y2 + 1);
}

void draw_button_face(int w, int h)
{
    gr_set_current_color(gadget_face_color());
    // Fills what the two rings leave free. With w = 20 the rings end at 20 and 19, and 17 pixels
    // from 2 reach 18.
    gadget_fill(2, 2, w - 3, h - 3);
    draw_bevel_frame(0, 0, w, h, gadget_edge_color_1(), gadget_edge_color_2());
    draw_bevel_frame(1, 1, w - 1, h - 1, gadget_edge_color_1(), gadget_edge_color_2());
}

void draw_inverse_box(int x1, int y1, int x2, int y2)
{
    gr_set_current_color(gadget_face_color());
    gadget_fill(x1 + 2, y1 + 2, x2 - x1 - 3, y2 - y1 - 3);
    draw_bevel_frame(x1, y1, x2, y2, gadget_edge_color_2(), gadget_edge_color_1());
    draw_bevel_frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, gadget_edge_color_2(), gadget_edge_color_1());
}

void draw_thick_frame(int x1, int y1, int x2, int y2)
{
    // Ring i lies i pixels inside the rectangle, so the box should be at least 16 pixels across
    // for the rings not to cross.
    for (int i = 0; i < 8; ++i) {
        gr_color* top_left = gadget_face_color();
        gr_color* bottom_right = gadget_face_color();
        if (i < 2) {
            top_left = gadget_edge_color_2();
            bottom_right = gadget_edge_color_1();
        } else if (i >= 6) {
            top_left = gadget_edge_color_1();
            bottom_right = gadget_edge_color_2();
        }
        draw_bevel_frame(x1 + i, y1 + i, x2 - i, y2 - i, top_left, bottom_right);
    }
}

void draw_centered_text(int cx, int cy, const char* text)
{
    int w = 0;
    int h = 0;
    gr_measure_string(&w, &h, text);
    // An odd size centres exactly: 21 pixels start at cx - 10. An even one leans right and down:
    // 20 pixels start at cx - 9.
    gr_string(static_cast<float>(cx - (w - 1) / 2), static_cast<float>(cy - (h - 1) / 2), text, RESIZE_MENU);
}

void ui_draw_raised_box(int x1, int y1, int x2, int y2)
{
    gr_set_current_color(gadget_face_color());
    fill_box(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
    draw_bevel_frame(x1, y1, x2, y2, gadget_edge_color_1(), gadget_edge_color_2());
    draw_bevel_frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, gadget_edge_color_1(), gadget_edge_color_2());
}

void ui_draw_pressed_box(int w, int h)
{
    draw_inverse_box(0, 0, w, h);
}

void ui_draw_sunken_frame(int x1, int y1, int x2, int y2)
{
    draw_bevel_frame(x1, y1, x2, y2, gadget_edge_color_2(), gadget_edge_color_1());
    draw_bevel_frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, gadget_edge_color_2(), gadget_edge_color_1());
}

void ui_draw_centred_string(int x, int y, const char* text)
{
    draw_centered_text(x, y, text);
}
