/*
 * Draws lines, rectangles, circles, arcs and curves by building a short path for each and filling
 * or stroking it. A drawing function here either forwards to another or brackets its work with
 * gr_path_renderer_begin and gr_path_renderer_end, which open a frame with the clip area's
 * transform and flush it again. Between the two, the geometry is added first, then a colour or
 * paint is set, then fill or stroke is called. The line and circle versions are reached through
 * the Gr_path_shapes hooks.
 */
#include "graphics/paths/path_shapes.h"

#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/render.h"
#include "render/view_vertex.h"

#include "globalincs/pstypes.h"
#include "math/floating.h"

#include <algorithm>
#include <cmath>
#include <utility>

using graphics::paths::PathRenderer;

namespace {

constexpr float Shapes_dot_radius = 1.5f;

// A line whose ends coincide has no direction to give a stroke, so it becomes a filled dot
// instead. gr_draw_pixel relies on this by passing the same point twice.
void shapes_draw_line(float x1, float y1, float x2, float y2, int resize_mode)
{
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    if (x1 == x2 && y1 == y2) {
        path->circle(x1, y1, Shapes_dot_radius);
        path->useFillColor(&gr_screen.current_color);
        path->fill();
    } else {
        path->moveTo(x1, y1);
        path->lineTo(x2, y2);
        path->useStrokeColor(&gr_screen.current_color);
        path->stroke();
    }
    gr_path_renderer_end(path);
}

void shapes_draw_circle(int xc, int yc, int diameter, int resize_mode)
{
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    // Dividing by 2.0f keeps the half unit of an odd diameter: 5 gives a radius of 2.5.
    path->circle(static_cast<float>(xc), static_cast<float>(yc), diameter / 2.0f);
    path->useFillColor(&gr_screen.current_color);
    path->fill();
    gr_path_renderer_end(path);
}

} // namespace

namespace graphics {
namespace paths {

// PathRenderer::init and shutdown route the front end's lines and circles.
void path_shapes_install(bool on)
{
    Gr_path_shapes.line = on ? shapes_draw_line : nullptr;
    Gr_path_shapes.circle = on ? shapes_draw_circle : nullptr;
}

} // namespace paths
} // namespace graphics

// Each transform added below acts on a point before those added earlier, so the calls read from
// last to first: clip offset, scale, screen offset, then the flip. With a base clip offset of 10,
// a scale of 2 and a screen offset of 5, x = 3 lands on (3 + 10) * 2 + 5 = 31.
PathRenderer* gr_path_renderer_begin(int resize_mode)
{
    PathRenderer* path = PathRenderer::instance;
    Assertion(path != nullptr, "The path renderer is not running!");
    path->saveState();
    path->resetState();
    path->beginFrame();

    float offset_x = 0.0f, offset_y = 0.0f;
    float scale_x = 1.0f, scale_y = 1.0f;
    const bool scaled = gr_scale_screen_coords_f(&offset_x, &offset_y, &scale_x, &scale_y, resize_mode);

    // Render targets are drawn upside down.
    if (gr_screen.render_target != -1) {
        // Together the two calls map y to height - y: at a height of 768, y = 100 becomes 668.
        path->moveOrigin(0.0f, static_cast<float>(gr_screen.height));
        path->scale(1.0f, -1.0f);
    }
    path->moveOrigin(offset_x, offset_y);
    path->scale(scale_x, scale_y);
    if (scaled) {
        // The scale is already in the transform, so the clip offset and size are taken in base
        // units here and in pixels in the other branch.
        path->moveOrigin(static_cast<float>(gr_screen.offset_base_x), static_cast<float>(gr_screen.offset_base_y));
        path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_base_width),
            static_cast<float>(gr_screen.clip_base_height));
    } else {
        path->moveOrigin(static_cast<float>(gr_screen.offset_x), static_cast<float>(gr_screen.offset_y));
        path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_width), static_cast<float>(gr_screen.clip_height));
    }

    // beginFrame leaves the path points alone, so without this the previous shape would be drawn
    // again.
    path->beginPath();
    // In the units of the transform: stroke() multiplies it by the scale, so width 1 at scale 2 is
    // 2 pixels.
    path->setStrokeWidth(gr_screen.line_width);
    return path;
}

// Has to run for each begun shape, since the next beginFrame asserts that no frame is open.
void gr_path_renderer_end(PathRenderer* path)
{
    path->endFrame();
    path->restoreState();
}

void gr_draw_line_int(int x1, int y1, int x2, int y2, int resize_mode)
{
    gr_draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
        resize_mode);
}

void gr_draw_pixel(int x, int y, int resize_mode)
{
    gr_draw_line_int(x, y, x, y, resize_mode);
}

void gr_draw_line_between_vertices(const view_vertex* a, const view_vertex* b)
{
    gr_draw_line(a->screen_x, a->screen_y, b->screen_x, b->screen_y, RESIZE_NONE);
}

void gr_draw_gradient_line(int x1, int y1, int x2, int y2, int resize_mode)
{
    // path_color ignores the alpha byte of an opaque colour, so the zero alpha set below would
    // have no effect and the line could not fade.
    if (!gr_screen.current_color.is_alphacolor) {
        gr_draw_line_int(x1, y1, x2, y2, resize_mode);
        return;
    }
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    gr_color end = gr_screen.current_color;
    end.alpha = 0;
    const auto paint = path->createLinearGradient(static_cast<float>(x1), static_cast<float>(y1),
        static_cast<float>(x2), static_cast<float>(y2), &gr_screen.current_color, &end);
    path->moveTo(static_cast<float>(x1), static_cast<float>(y1));
    path->lineTo(static_cast<float>(x2), static_cast<float>(y2));
    path->setStrokePaint(paint);
    path->stroke();
    gr_path_renderer_end(path);
}

void gr_fill_rect(int x, int y, int w, int h, int resize_mode)
{
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    path->rectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    path->useFillColor(&gr_screen.current_color);
    path->fill();
    gr_path_renderer_end(path);
}

void gr_draw_shaded_rect(int x, int y, int w, int h, int resize_mode)
{
    gr_color color;
    const gr_shader& shader = gr_screen.current_shader;
    gr_color_init_alpha(&color, shader.r, shader.g, shader.b, shader.c, 1);
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    path->rectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    path->useFillColor(&color);
    path->fill();
    gr_path_renderer_end(path);
}

void gr_draw_circle_outline(int xc, int yc, int diameter, int resize_mode)
{
    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    path->circle(static_cast<float>(xc), static_cast<float>(yc), diameter / 2.0f);
    path->useStrokeColor(&gr_screen.current_color);
    path->stroke();
    gr_path_renderer_end(path);
}

void gr_draw_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill)
{
    // The context's arc wraps a negative sweep into a positive one: from 90 to 0 degrees it would
    // draw the other 270 degrees instead of the quarter between them.
    if (angle_start > angle_end) {
        std::swap(angle_start, angle_end);
    }
    PathRenderer* path = gr_path_renderer_begin(RESIZE_NONE);
    const float x = static_cast<float>(xc);
    const float y = static_cast<float>(yc);
    path->arc(x, y, r, angle_start * PI / 180.0f, angle_end * PI / 180.0f);
    if (fill) {
        // The line to the centre turns the filled area from a circle segment into a pie slice.
        path->lineTo(x, y);
        path->useFillColor(&gr_screen.current_color);
        path->fill();
    } else {
        path->useStrokeColor(&gr_screen.current_color);
        path->stroke();
    }
    gr_path_renderer_end(path);
}

// x and y are the top left corner of the r by r box that holds the curve; 0 to 3 are its top left,
// top right, bottom left and bottom right corner pieces. Quadrant 0 with x = 10, y = 20, r = 8 has
// its centre at (18, 28) and runs from (10, 28) to (18, 20).
void gr_draw_curve(int x, int y, int r, int quadrant)
{
    float cx, cy, a0;
    switch (quadrant) {
    case 0:
        cx = static_cast<float>(x + r);
        cy = static_cast<float>(y + r);
        a0 = PI;
        break;
    case 1:
        cx = static_cast<float>(x);
        cy = static_cast<float>(y + r);
        a0 = 1.5f * PI;
        break;
    case 2:
        cx = static_cast<float>(x + r);
        cy = static_cast<float>(y);
        a0 = 0.5f * PI;
        break;
    case 3:
        cx = static_cast<float>(x);
        cy = static_cast<float>(y);
        a0 = 0.0f;
        break;
    default:
        // Returns before a frame is opened, so there is nothing to end.
        return;
    }
    PathRenderer* path = gr_path_renderer_begin(RESIZE_NONE);
    path->arc(cx, cy, static_cast<float>(r), a0, a0 + 0.5f * PI);
    path->useStrokeColor(&gr_screen.current_color);
    path->stroke();
    gr_path_renderer_end(path);
}
