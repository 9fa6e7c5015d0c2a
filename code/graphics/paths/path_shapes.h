// Vector shapes of the 2D front end, drawn through the path renderer in the
// current colour: each opens and closes its own path frame. gr_draw_line and
// gr_draw_circle (graphics/render.h) come here once the path renderer runs.
// Coordinates are relative to the clip area; a resize mode maps base units.
#pragma once

struct view_vertex;

namespace graphics {
namespace paths {
class PathRenderer;
}
} // namespace graphics

// Saves the path state and opens a frame whose transform maps the resize
// mode's units relative to the clip area onto pixels, scissored to the clip
// area. Pair with gr_path_renderer_end.
graphics::paths::PathRenderer* gr_path_renderer_begin(int resize_mode);
void gr_path_renderer_end(graphics::paths::PathRenderer* path);

void gr_draw_line_int(int x1, int y1, int x2, int y2, int resize_mode);
// A dot of radius 1.5.
void gr_draw_pixel(int x, int y, int resize_mode);
void gr_draw_line_between_vertices(const view_vertex* a, const view_vertex* b);
// From the current colour to the same colour fully transparent (a plain line
// for an opaque colour).
void gr_draw_gradient_line(int x1, int y1, int x2, int y2, int resize_mode);
void gr_fill_rect(int x, int y, int w, int h, int resize_mode);
// In the colour of gr_screen.current_shader.
void gr_draw_shaded_rect(int x, int y, int w, int h, int resize_mode);
void gr_draw_circle_outline(int xc, int yc, int diameter, int resize_mode);
// Degrees, clockwise from the smaller angle to the larger; filled draws a pie
// slice. In pixels.
void gr_draw_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill);
// A quarter circle in pixels; quadrant 0 to 3, anything else draws nothing.
void gr_draw_curve(int x, int y, int r, int quadrant);
