/*
 * Draws lines, filled circles and other small primitives by appending their vertices to one GPU
 * buffer that grows on demand. A shape call first looks for an installed function in
 * Gr_path_shapes; without one it maps its points to pixels, builds a material and hands the
 * vertices to gr_draw_immediate_primitives. That call sets the 2D projection, appends the bytes
 * and renders from the offset the append returned. Handle, capacity, offset and signature are one
 * shared state: the append creates it on first use, and the reset rewinds it.
 */
#include "graphics/render.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <cmath>

gr_buffer_handle gr_immediate_buffer_handle;
gr_path_shape_functions Gr_path_shapes;

namespace {

// Zero makes the first append allocate storage, since any size then exceeds it.
std::size_t Gr_immediate_buffer_capacity = 0;
std::size_t Gr_immediate_buffer_offset = 0;
// The buffer belongs to the graphics session it was made in; a new start-up
// (which takes a new screen signature) has a back end without it.
int Gr_immediate_buffer_signature = 0;

// Growth step of the immediate buffer, in bytes.
constexpr std::size_t Gr_immediate_buffer_min_growth = 2048;

constexpr float Gr_dot_radius = 1.5f;
constexpr int Gr_circle_segments = 32;

// The pixel position of a point given in the resize mode's units relative to
// the clip area.
void gr_shape_to_pixels(float* x, float* y, int resize_mode)
{
    // With scaling, the base offset must go in before the scaling call, so that offset and point
    // are mapped together.
    const bool scaled =
        resize_mode != RESIZE_NONE && (gr_screen.scaling_active || gr_screen.render_target != -1);
    if (scaled) {
        *x += static_cast<float>(gr_screen.offset_base_x);
        *y += static_cast<float>(gr_screen.offset_base_y);
        gr_scale_screen_coords_f(x, y, nullptr, nullptr, resize_mode);
    } else {
        *x += static_cast<float>(gr_screen.offset_x);
        *y += static_cast<float>(gr_screen.offset_y);
    }
}

// Shapes are flat 2D primitives in the current colour: pairs of pixel
// coordinates, already mapped by gr_shape_to_pixels.
void gr_shape_draw(primitive_type prim_type, const float* xy, int n_points)
{
    material mat;
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    // With culling off, the winding of the points does not matter.
    mat.set_cull_mode(false);
    mat.set_color(gr_screen.current_color);

    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(float) * 2, 0);

    gr_draw_immediate_primitives(&mat, prim_type, &layout, n_points, xy, sizeof(float) * 2 * n_points);
}

// A filled circle around a pixel position, as a fan.
void gr_shape_fill_circle(float xc, float yc, float radius)
{
    float xy[(Gr_circle_segments + 2) * 2];
    xy[0] = xc;
    xy[1] = yc;
    // The bound is inclusive: i = 32 gives the full turn again, so the last rim point closes the
    // fan. With the centre that makes 34 points.
    for (int i = 0; i <= Gr_circle_segments; ++i) {
        const double angle = 2.0 * M_PI * i / Gr_circle_segments;
        xy[2 + i * 2] = xc + radius * static_cast<float>(std::cos(angle));
        xy[3 + i * 2] = yc + radius * static_cast<float>(std::sin(angle));
    }
    gr_shape_draw(PRIM_TYPE_TRI_FAN, xy, Gr_circle_segments + 2);
}

} // namespace

std::size_t gr_immediate_buffer_add(std::size_t size, const void* data)
{
    gr_begin_debug_group("Add data to immediate buffer");

    // A handle from an earlier session is replaced, not reused; zeroing the capacity forces a
    // fresh allocation below.
    if (!gr_immediate_buffer_handle.isValid() || Gr_immediate_buffer_signature != gr_screen.signature) {
        gr_immediate_buffer_handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
        Gr_immediate_buffer_capacity = 0;
        Gr_immediate_buffer_offset = 0;
        Gr_immediate_buffer_signature = gr_screen.signature;
    }

    Assert(size > 0 && data != NULL);
    if (size == 0 || data == nullptr) {
        gr_end_debug_group();
        return Gr_immediate_buffer_offset;
    }

    if (Gr_immediate_buffer_offset + size > Gr_immediate_buffer_capacity) {
        // Earlier contents are discarded: they have been drawn already.
        Gr_immediate_buffer_offset = 0;
        // Growing by at least size makes the request fit from offset 0. With capacity 2048, offset
        // 2000 and size 100, the capacity becomes 4096 and the append lands at 0.
        Gr_immediate_buffer_capacity += std::max(size, Gr_immediate_buffer_min_growth);
        gr_update_buffer_data(gr_immediate_buffer_handle, Gr_immediate_buffer_capacity, nullptr);
    }

    gr_screen.op_update_buffer_data_offset(gr_immediate_buffer_handle, Gr_immediate_buffer_offset, size, data);
    const std::size_t offset = Gr_immediate_buffer_offset;
    Gr_immediate_buffer_offset += size;

    gr_end_debug_group();
    return offset;
}

void gr_reset_immediate_buffer()
{
    if (!gr_immediate_buffer_handle.isValid() || Gr_immediate_buffer_signature != gr_screen.signature) {
        return;
    }
    // The capacity is kept, so a later frame of the same size needs no growth.
    gr_update_buffer_data(gr_immediate_buffer_handle, Gr_immediate_buffer_capacity, nullptr);
    Gr_immediate_buffer_offset = 0;
}

void gr_draw_immediate_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, const void* data, std::size_t size)
{
    gr_push_2d_projection();
    const std::size_t offset = gr_immediate_buffer_add(size, data);
    gr_render_primitives(material_info, prim_type, layout, 0, n_verts, gr_immediate_buffer_handle, offset);
    gr_pop_2d_projection();
}

void gr_draw_line(float x1, float y1, float x2, float y2, int resize_mode)
{
    // The installed function gets the caller's unmapped coordinates and the resize mode, so the
    // mapping below must not run first.
    if (Gr_path_shapes.line != nullptr) {
        Gr_path_shapes.line(x1, y1, x2, y2, resize_mode);
        return;
    }
    gr_shape_to_pixels(&x1, &y1, resize_mode);
    gr_shape_to_pixels(&x2, &y2, resize_mode);
    // Compared after mapping, because the dot's radius is in pixels too and is not scaled.
    if (x1 == x2 && y1 == y2) {
        gr_shape_fill_circle(x1, y1, Gr_dot_radius);
        return;
    }
    const float xy[4] = {x1, y1, x2, y2};
    gr_shape_draw(PRIM_TYPE_LINES, xy, 2);
}

void gr_draw_circle(int xc, int yc, int diameter, int resize_mode)
{
    if (Gr_path_shapes.circle != nullptr) {
        Gr_path_shapes.circle(xc, yc, diameter, resize_mode);
        return;
    }
    float x = static_cast<float>(xc);
    float y = static_cast<float>(yc);
    gr_shape_to_pixels(&x, &y, resize_mode);
    float radius = diameter * 0.5f;
    // The radius is scaled in the width slot alone, so the circle stays round even where the two
    // axes scale differently.
    gr_scale_screen_coords_f(nullptr, nullptr, &radius, nullptr, resize_mode);
    gr_shape_fill_circle(x, y, radius);
}
