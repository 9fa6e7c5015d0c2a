/*
 * Collects 2D line ends as screen-space vertices with float colours and draws them together as one
 * line list. Position, clip offset and colour are all fixed when a vertex is added, so later
 * changes to gr_screen do not alter lines already waiting. PRIM_TYPE_LINES takes vertices in
 * pairs, so direct callers of add_vertex must add two for each line.
 */
#include "graphics/line_draw_list.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <cstddef>

void line_draw_list::add_vertex(int x, int y, int resize_mode, const gr_color* color)
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    // A size of 1 x 1 goes through the same scaling as the position and comes back as the scale
    // factors for the clip offset. If the mode doubles x, an x of 10 with an offset of 5 becomes
    // 20 + 5 * 2 = 30.
    float sx = 1.0f;
    float sy = 1.0f;
    const bool resized = gr_scale_screen_coords_f(&fx, &fy, &sx, &sy, resize_mode);

    // The clip offset in the units the position is in, scaled alike.
    const int origin_x = resized ? gr_screen.offset_base_x : gr_screen.offset_x;
    const int origin_y = resized ? gr_screen.offset_base_y : gr_screen.offset_y;

    line_vertex vertex;
    vertex.x = fx + static_cast<float>(origin_x) * sx;
    vertex.y = fy + static_cast<float>(origin_y) * sy;
    vertex.r = static_cast<float>(color->red) / 255.0f;
    vertex.g = static_cast<float>(color->green) / 255.0f;
    vertex.b = static_cast<float>(color->blue) / 255.0f;
    vertex.a = color->is_alphacolor ? static_cast<float>(color->alpha) / 255.0f : 1.0f;
    m_vertices.push_back(vertex);
}

void line_draw_list::add_line(int x1, int y1, int x2, int y2, int resize_mode)
{
    add_vertex(x1, y1, resize_mode, &gr_screen.current_color);
    add_vertex(x2, y2, resize_mode, &gr_screen.current_color);
}

void line_draw_list::add_gradient(int x1, int y1, int x2, int y2, int resize_mode)
{
    gr_color faded = gr_screen.current_color;
    // Without this flag add_vertex would ignore the alpha of 0 and make the far end opaque.
    faded.is_alphacolor = 1;
    faded.alpha = 0;
    add_vertex(x1, y1, resize_mode, &gr_screen.current_color);
    add_vertex(x2, y2, resize_mode, &faded);
}

void line_draw_list::flush()
{
    // Leaves before the debug group is opened, so each begin still meets its end.
    if (m_vertices.empty()) {
        return;
    }
    gr_begin_debug_group("Line draw list flush");
    {
        trace_scope_guard scope(tracing::LineDrawListFlush);

        material mat;
        mat.set_blend_mode(BLEND_ALPHA);
        mat.set_depth_mode(DEPTH_NONE);
        mat.set_cull_mode(false);
        mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);

        vertex_layout layout;
        layout.add_component(FORMAT_POSITION2, sizeof(line_vertex), offsetof(line_vertex, x));
        layout.add_component(FORMAT_COLOR4F, sizeof(line_vertex), offsetof(line_vertex, r));

        gr_draw_immediate_primitives(&mat, PRIM_TYPE_LINES, &layout, static_cast<int>(m_vertices.size()),
            m_vertices.data(), m_vertices.size() * sizeof(line_vertex));
        // The draw reads straight from the vector, so it is emptied only afterwards.
        m_vertices.clear();
    }
    gr_end_debug_group();
}
