// Drawing of the legacy interface gadgets that have no bitmaps: flat boxes
// with one-pixel bevelled edges in three interface colours (a grey face, a
// white first edge and a black second edge), and text centred on a point.
// Corners are inclusive, in interface coordinates. Main thread only.
#pragma once

struct gr_color;

// The three interface colours.
gr_color* gadget_face_color();
gr_color* gadget_edge_color_1();
gr_color* gadget_edge_color_2();

// Top and left edges in top_left, bottom and right edges in bottom_right.
void draw_bevel_frame(int x1, int y1, int x2, int y2, gr_color* top_left, gr_color* bottom_right);
// Lines and boxes in the current colour.
void draw_hline(int x1, int x2, int y);
void draw_vline(int y1, int y2, int x);
void fill_box(int x1, int y1, int x2, int y2);
// A frame one pixel outside the rectangle.
void draw_list_frame(int x1, int y1, int x2, int y2);
// A w x h button face at the origin with a double edge.
void draw_button_face(int w, int h);
// A face whose double edge has the edge colours exchanged (a pressed look).
void draw_inverse_box(int x1, int y1, int x2, int y2);
// An eight-pixel frame: two sunken rings, four of the face, two raised.
void draw_thick_frame(int x1, int y1, int x2, int y2);
// Text in the current font and colour, centred on (cx, cy).
void draw_centered_text(int cx, int cy, const char* text);

// The boxes the gadgets draw, relative to the clip area.
// A face with a double edge, light at the top and left.
void ui_draw_raised_box(int x1, int y1, int x2, int y2);
// A face over (0, 0) .. (w, h) whose double edge is dark at the top and left.
void ui_draw_pressed_box(int w, int h);
// A double edge, dark at the top and left, around a rectangle; no face.
void ui_draw_sunken_frame(int x1, int y1, int x2, int y2);
// Text in the current font and colour centred on (x, y).
void ui_draw_centred_string(int x, int y, const char* text);
